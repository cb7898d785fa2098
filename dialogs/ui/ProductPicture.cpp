/*
 * Paints the product pictures in code and installs them as labels in a window. productPicture()
 * uses one drawing for all products, and only the colours from coloursOf() differ.
 * addProductPictures() stacks one picture for each requested product, all hidden, and leaves it to
 * the window to show the right one.
 */
#include "dialogs/ui/ProductPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ld::dialogs {

namespace {

// The first two are the ends of the vertical background gradient; the accent colours the ruled
// lines and the chart bars.
struct Colours {
  QColor top;
  QColor bottom;
  QColor accent;
};

Colours coloursOf(Product product) {
  switch (product) {
  case Product::Rovevozo:
    return {QColor(0x0b, 0x2e, 0x59), QColor(0x1d, 0x6f, 0xa8), QColor(0xf2, 0xc1, 0x4e)};
  case Product::StewardStandard:
    return {QColor(0x1f, 0x3a, 0x2b), QColor(0x3f, 0x8f, 0x5a), QColor(0xe8, 0xe3, 0x6b)};
  case Product::Fiscal:
    return {QColor(0x4a, 0x12, 0x12), QColor(0xa8, 0x34, 0x2a), QColor(0xf5, 0xd0, 0x8a)};
  case Product::Zodad:
    return {QColor(0x2d, 0x1b, 0x4e), QColor(0x6c, 0x4a, 0xa6), QColor(0xb8, 0xe0, 0xf5)};
  case Product::Automacao:
    return {QColor(0x3b, 0x2a, 0x10), QColor(0xb0, 0x72, 0x1c), QColor(0xff, 0xf1, 0xc9)};
  }
  // Reached only by a value outside the enum; a new product needs its own case above, or it is
  // drawn in greys.
  return {Qt::darkGray, Qt::gray, Qt::white};
}

} // namespace

QString pictureName(Product product) {
  switch (product) {
  case Product::Rovevozo:
    return QStringLiteral("def_img_rovevozo");
  case Product::StewardStandard:
    return QStringLiteral("def_img_stewardstandard");
  case Product::Fiscal:
    return QStringLiteral("def_img_fiscal");
  case Product::Zodad:
    return QStringLiteral("def_img_zodad");
  case Product::Automacao:
    return QStringLiteral("def_img_automacao");
  }
  return QString();
}

QPixmap productPicture(Product product, QSize size) {
  const Colours c = coloursOf(product);
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient background(0, 0, 0, size.height());
  background.setColorAt(0, c.top);
  background.setColorAt(1, c.bottom);
  p.fillRect(pixmap.rect(), background);

  // Ruled ledger lines on the right half.
  QColor rule = c.accent;
  // Alpha runs from 0 to 255, so the lines are faint and the bars below, at 150, stand out more.
  rule.setAlpha(40);
  p.setPen(QPen(rule, 1));
  for (int y = size.height() / 6; y < size.height(); y += 14)
    p.drawLine(size.width() / 2, y, size.width() - 16, y);

  // A rising column chart in the lower right corner.
  QColor bar = c.accent;
  bar.setAlpha(150);
  // One 28th of the width, but at least 6 pixels so that small pictures keep visible bars: a width
  // of 553 gives 19.
  const int barWidth = qMax(6, size.width() / 28);
  const int base = size.height() - 24;
  for (int i = 0; i < 6; ++i) {
    // Integer steps from 2/8 to 7/8 of a third of the height: at height 299 the third is 99, so
    // the first bar is 24 high and the last 86.
    const int h = (size.height() / 3) * (i + 2) / 8;
    // Counted back from the right edge: at width 553 the first bar starts at 379 and the last at
    // 504, ending at 523.
    p.fillRect(QRect(size.width() - 24 - (6 - i) * (barWidth + 6), base - h, barWidth, h), bar);
  }

  // A sweeping band across the picture.
  QPainterPath band;
  // The curve uses fractions of the size so that it scales; the two lines after it close the area
  // along the bottom edge.
  band.moveTo(0, size.height() * 0.72);
  band.cubicTo(size.width() * 0.35, size.height() * 0.55, size.width() * 0.6, size.height() * 0.95,
               size.width(), size.height() * 0.7);
  band.lineTo(size.width(), size.height());
  band.lineTo(0, size.height());
  band.closeSubpath();
  QColor bandColour = Qt::white;
  bandColour.setAlpha(28);
  p.fillPath(band, bandColour);
  return pixmap;
}

// Both arrays must hold at least count entries. The labels belong to the window, which deletes
// them; the caller's array only points to them.
void addProductPictures(QWidget* window, QSize size, const Product* products, QLabel** labels, int count) {
  window->setFixedSize(size);
  window->setAutoFillBackground(true);
  QPalette pal = window->palette();
  pal.setColor(QPalette::Window, QColor(0x0b, 0x2e, 0x59));
  window->setPalette(pal);
  for (int i = 0; i < count; ++i) {
    auto* label = new QLabel(window);
    label->setObjectName(pictureName(products[i]));
    label->setGeometry(QRect(QPoint(0, 0), size));
    label->setPixmap(productPicture(products[i], size));
    // An explicit hide keeps the label hidden when the window itself is shown.
    label->hide();
    labels[i] = label;
  }
}

} // namespace ld::dialogs
