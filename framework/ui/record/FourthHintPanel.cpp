/*
 * Paints a bordered hint box with an optional icon and a caption, and signals clicks and the mouse
 * entering or leaving. The setters store their value and request a repaint; nothing is cached, so
 * paintEvent() works out the icon, text area and shown text afresh from m_options and m_caption.
 * panelImage() feeds both the painting and textRect(), which keeps the text clear of the icon.
 * shownText() in turn depends on textRect() for the width at which it shortens the caption.
 */
#include "framework/ui/record/FourthHintPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace ld::fw {

TFourthHintPanel::TFourthHintPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FourthHintPanel"));
  m_caption = objectName();
  setFocusPolicy(Qt::StrongFocus);
  resize(171, 36);
}

void TFourthHintPanel::setCaption(const QString& caption) {
  m_caption = caption;
  update();
}

void TFourthHintPanel::setOptions(const TFourthHintPanelOptions& options) {
  m_options = options;
  update();
}

QPixmap TFourthHintPanel::panelImage() const {
  if (m_options.PanelImage == TFourthHintPanelImage::piCustom) {
    // A custom image that was not supplied gives a null pixmap: no icon is drawn and the text area
    // reserves no width for one.
    if (m_options.CustomPanelImage.isNull()) return {};
    QPixmap pixmap = QPixmap::fromImage(m_options.CustomPanelImage);
    if (m_options.TransparentColor.isValid())
      pixmap.setMask(pixmap.createMaskFromColor(m_options.TransparentColor, Qt::MaskInColor));
    return pixmap;
  }
  // Kinds without a case of their own in the switch keep this information icon.
  QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
  switch (m_options.PanelImage) {
  case TFourthHintPanelImage::piError:
    icon = QStyle::SP_MessageBoxCritical;
    break;
  case TFourthHintPanelImage::piQuestion:
    icon = QStyle::SP_MessageBoxQuestion;
    break;
  case TFourthHintPanelImage::piWarning:
  case TFourthHintPanelImage::piWarning2:
    icon = QStyle::SP_MessageBoxWarning;
    break;
  default:
    break;
  }
  return style()->standardIcon(icon).pixmap(16, 16);
}

QRect TFourthHintPanel::textRect() const {
  // LeftBorder and TopBorder apply on both opposite sides, and the extra 1 leaves room for the
  // frame line. RightBorder is the gap before the text. For a 171x36 panel with borders left 4,
  // top 2, right 4 and a 16-wide icon, inner is 161x30 at (5,3) and the text gets 141x30 at
  // (25,3).
  const QRect inner = rect().adjusted(m_options.LeftBorder + 1, m_options.TopBorder + 1,
                                      -(m_options.LeftBorder + 1), -(m_options.TopBorder + 1));
  const QPixmap image = panelImage();
  // Pixmap width is in device pixels while the layout is in logical ones: 32 pixels at ratio 2
  // take up 16.
  const int imageWidth = image.isNull() ? 0 : qRound(image.width() / image.devicePixelRatio());
  return inner.adjusted(imageWidth + m_options.RightBorder, 0, 0, 0);
}

QString TFourthHintPanel::shownText() const {
  QString text = m_caption;
  // Tabs become eight spaces before measuring, so the width used for shortening is that of the
  // text really drawn.
  text.replace(QLatin1Char('\t'), QStringLiteral("        "));
  if (m_options.WordWrap) return text;
  return fontMetrics().elidedText(text, Qt::ElideRight, textRect().width());
}

void TFourthHintPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  const QColor background =
      m_options.BackgroundColor.isValid() ? m_options.BackgroundColor : pal.color(QPalette::ToolTipBase);
  const QColor border = m_options.BorderColor.isValid() ? m_options.BorderColor : pal.color(QPalette::Dark);
  p.fillRect(rect(), background);
  p.setPen(border);
  // A one-pixel pen draws the right and bottom lines at x+width and y+height. Without the -1, a
  // 171-wide panel would have its right line at 171, outside the last column, 170.
  p.drawRect(rect().adjusted(0, 0, -1, -1));

  // Must match the inner rectangle in textRect(), or icon and text drift apart. The icon sits in
  // its top left corner whatever the alignment options say, as they affect the text alone.
  const QRect inner = rect().adjusted(m_options.LeftBorder + 1, m_options.TopBorder + 1,
                                      -(m_options.LeftBorder + 1), -(m_options.TopBorder + 1));
  const QPixmap image = panelImage();
  if (!image.isNull()) p.drawPixmap(inner.topLeft(), image);

  int flags = 0;
  switch (m_options.HorzAlignment) {
  case TFourthHintPanelHorzAlignment::haLeft:
    flags |= Qt::AlignLeft;
    break;
  case TFourthHintPanelHorzAlignment::haCenter:
    flags |= Qt::AlignHCenter;
    break;
  case TFourthHintPanelHorzAlignment::haRight:
    flags |= Qt::AlignRight;
    break;
  }
  switch (m_options.VertAlignment) {
  case TFourthHintPanelVertAlignment::vaTop:
    flags |= Qt::AlignTop;
    break;
  case TFourthHintPanelVertAlignment::vaCenter:
    flags |= Qt::AlignVCenter;
    break;
  case TFourthHintPanelVertAlignment::vaBottom:
    flags |= Qt::AlignBottom;
    break;
  }
  if (m_options.WordWrap) flags |= Qt::TextWordWrap;
  p.setPen(isEnabled() ? pal.color(QPalette::ToolTipText) : pal.color(QPalette::Disabled, QPalette::Text));
  p.drawText(textRect(), flags, shownText());
}

void TFourthHintPanel::changeEvent(QEvent* event) {
  // The font decides where the caption is cut and the enabled state decides the text colour, so
  // both need a repaint.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void TFourthHintPanel::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing the left button outside the panel emits nothing, so dragging off it cancels the
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(event);
}

void TFourthHintPanel::enterEvent(QEnterEvent* event) {
  emit mouseEntered();
  QWidget::enterEvent(event);
}

void TFourthHintPanel::leaveEvent(QEvent* event) {
  emit mouseLeft();
  QWidget::leaveEvent(event);
}

} // namespace ld::fw
