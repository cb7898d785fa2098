/*
 * Holds its own chart and redraws it over the full widget area on each paint, so setChart just
 * stores the data and schedules a repaint.
 */
#include "platform/report/ui/ChartView.h"

#include <QPainter>

namespace ld::report::ui {

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 150);
  setAutoFillBackground(false);
}

void ChartView::setChart(ChartData chart) {
  m_chart = std::move(chart);
  update();
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintChart(painter, QRectF(rect()), m_chart);
}

} // namespace ld::report::ui
