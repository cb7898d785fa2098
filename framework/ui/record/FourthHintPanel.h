#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace ld::fw {

enum class TFourthHintPanelImage { piError, piInformation, piQuestion, piWarning, piWarning2, piCustom };
enum class TFourthHintPanelVertAlignment { vaTop, vaCenter, vaBottom };
enum class TFourthHintPanelHorzAlignment { haLeft, haCenter, haRight };

// How a notice panel draws itself.
struct TFourthHintPanelOptions {
  QColor BackgroundColor; // invalid: the tool-tip background colour
  QColor BorderColor;     // invalid: the button shadow colour
  int LeftBorder = 3;
  int TopBorder = 3;
  int RightBorder = 3;
  TFourthHintPanelImage PanelImage = TFourthHintPanelImage::piInformation;
  QImage CustomPanelImage;
  QColor TransparentColor; // invalid: none
  bool WordWrap = true;
  TFourthHintPanelVertAlignment VertAlignment = TFourthHintPanelVertAlignment::vaTop;
  TFourthHintPanelHorzAlignment HorzAlignment = TFourthHintPanelHorzAlignment::haLeft;
};

// A notice on a form: an icon and a wrapped text in a framed box, to
// explain a field or warn the user. Changing the text, an option, the font
// or the enabled state repaints it.
class TFourthHintPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
  explicit TFourthHintPanel(QWidget* parent = nullptr);

  QString Caption() const { return m_caption; }
  void setCaption(const QString& caption);
  const TFourthHintPanelOptions& Options() const { return m_options; }
  void setOptions(const TFourthHintPanelOptions& options);

  QSize sizeHint() const override { return {171, 36}; }
  // The rectangle the text is drawn in.
  QRect textRect() const;
  // The text as drawn (with an ellipsis when it does not fit on one line).
  QString shownText() const;

signals:
  void clicked();
  void mouseEntered();
  void mouseLeft();

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QPixmap panelImage() const;

  QString m_caption;
  TFourthHintPanelOptions m_options;
};

} // namespace ld::fw
