#pragma once

#include "platform/report/PreviewDocument.h"

#include <QImage>
#include <QScrollArea>
#include <QTimer>

#include <memory>

class QLabel;

namespace ld::report::ui {

// Shows the pages of a preview document one at a time, zoomed to the whole
// page, the page width or a percentage, and drives the document's page
// generation in small steps so the window stays responsive (and generation
// can be cancelled). The docked report previewer and the template editor are
// built on it.
class PageViewer : public QScrollArea {
  Q_OBJECT
public:
  enum class ZoomMode { WholePage, PageWidth, Percent };

  explicit PageViewer(QWidget* parent = nullptr);
  ~PageViewer() override;

  // Shows a document and starts generating its pages.
  void setDocument(std::shared_ptr<PreviewDocument> document);
  std::shared_ptr<PreviewDocument> document() const { return m_document; }

  int currentPage() const { return m_page + 1; } // 1-based; 0 when there is no page
  int pageCount() const;
  bool isGenerating() const;
  void cancelGeneration();
  // Generates every remaining page now (tests, printing).
  void finishGeneration();

  ZoomMode zoomMode() const { return m_zoomMode; }
  void setZoomMode(ZoomMode mode);
  // Sets a percentage (10 to 800) and the Percent mode.
  void setZoomPercent(int percent);
  // The percentage in effect (also for the whole-page and page-width modes).
  int zoomPercent() const;
  QString statusText() const { return m_status; }
  // The image shown (for tests).
  QImage currentImage() const { return m_image; }

  // Page Up/Down, Home/End with Ctrl change pages; without Ctrl, Page Up/Down
  // and the Up/Down arrows scroll by one view height, Left/Right by one view
  // width. Returns whether the key was one of these. Edits of a previewer may
  // pass their keys here.
  bool handleNavigationKey(int key, Qt::KeyboardModifiers modifiers);

public slots:
  void goToPage(int page); // 1-based; clamped
  void firstPage();
  void priorPage();
  void nextPage();
  void lastPage();
  void scrollViews(int vertical, int horizontal);

signals:
  void pageChanged(int page);
  void zoomChanged(int percent);
  void statusChanged(const QString& text);
  void generatingChanged(bool generating);
  // An exception stopped the generation; the message is its text.
  void generationFailed(const QString& message);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void generateStep();
  void render();
  void setStatus(const QString& text);
  void updateStatus();

  std::shared_ptr<PreviewDocument> m_document;
  QLabel* m_label;
  QTimer m_timer;
  QImage m_image;
  QString m_status;
  ZoomMode m_zoomMode = ZoomMode::Percent;
  int m_percent = 100;
  int m_page = -1;
  bool m_wasGenerating = false;
};

} // namespace ld::report::ui
