/*
 * Gives dialogs their decoration: a band painted as a left-to-right gradient over the widget's
 * whole area, and sunken rules owned by the parent passed in.
 */
#include "framework/ui/base/DialogParts.h"

#include <QLinearGradient>
#include <QPainter>

namespace ld::fw {

void GradientShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(rect().topLeft(), rect().topRight());
  g.setColorAt(0, QColor(0, 51, 128));
  g.setColorAt(1, QColor(166, 202, 240));
  p.fillRect(rect(), g);
}

QFrame* sunkenLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

} // namespace ld::fw
