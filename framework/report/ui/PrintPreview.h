#pragma once

#include "platform/report/PreviewDocument.h"
#include "platform/report/ui/PageViewer.h"
#include "platform/report/ui/ReportPrinting.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QStatusBar;
class QToolButton;

namespace ld::fw {

// The report previewer: the pages of one run of a report, with print, zoom
// (whole page, page width, 100 % or a typed percentage) and paging (buttons,
// a typed page, Ctrl+Page Up/Down/Home/End), over the engine's page viewer.
// Report forms dock it as a page of the main window, one per report. While
// pages are generated its close button reads "Cancelar" and stops the
// generation (the pages made so far stay); closing it frees it.
class TrbPrintPreview : public QWidget {
  Q_OBJECT

public:
  explicit TrbPrintPreview(QWidget* parent = nullptr);
  ~TrbPrintPreview() override;

  // Shows the document and starts generating its pages.
  void setDocument(std::shared_ptr<report::PreviewDocument> document);
  std::shared_ptr<report::PreviewDocument> document() const { return ppViewer1->document(); }
  // After Print printed, `afterPrint` runs, while `owner` exists: the
  // report form that owns this preview.
  void setOwner(QObject* owner, std::function<void()> afterPrint);
  QObject* owner() const { return m_owner; }
  // How Print asks for the printer (the system dialog by default).
  void setPrinterChooser(report::ui::PrinterChooser chooser) { m_chooser = std::move(chooser); }

  // --- Handlers ----------------------------------------------------------------------
  // Prints every page (generating the rest first); false when the dialog was
  // cancelled or the pages could not all be made (an error was shown).
  bool spbPreviewPrintClick();
  // Cancels the generation while it runs, otherwise closes the preview.
  void spbPreviewCloseClick();
  void spbPreviewWholeClick();
  void spbPreviewWidthClick();
  void spbPreview100PercentClick();
  // Enter in the page edit: goes to the typed page.
  void mskPreviewPageEnter();
  // Enter in the zoom edit: the typed percentage (100 when it is not a
  // number); the zoom buttons are released.
  void mskPreviewPercentageEnter();

  // --- Components ------------------------------------------------------------------------
  QWidget* pnlPreviewBar = nullptr;
  QToolButton* spbPreviewPrint = nullptr;
  QToolButton* spbPreviewWhole = nullptr;
  QToolButton* spbPreviewWidth = nullptr;
  QToolButton* spbPreview100Percent = nullptr;
  QToolButton* spbPreviewFirst = nullptr;
  QToolButton* spbPreviewPrior = nullptr;
  QToolButton* spbPreviewNext = nullptr;
  QToolButton* spbPreviewLast = nullptr;
  QToolButton* spbPreviewClose = nullptr;
  QLineEdit* mskPreviewPage = nullptr;
  QLineEdit* mskPreviewPercentage = nullptr;
  report::ui::PageViewer* ppViewer1 = nullptr;
  QStatusBar* statusBar = nullptr;

signals:
  // The preview is closing (it is freed right after).
  void closed();

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void generatingChanged(bool generating);
  void pageChanged(int page);
  void showZoom();
  // Presses the zoom button that matches the viewer's zoom (none for a
  // percentage other than 100).
  void syncZoomButtons();
  void releaseZoomButtons();

  QButtonGroup* m_zoomGroup = nullptr;
  QPointer<QObject> m_owner;
  std::function<void()> m_afterPrint;
  report::ui::PrinterChooser m_chooser = report::ui::systemPrintDialog;
  // The document's generation stopped on an error.
  bool m_failed = false;
};

} // namespace ld::fw
