#pragma once

#include "platform/report/Chart.h"

#include <QWidget>

namespace ld::report::ui {

// A chart on screen: draws its ChartData over the whole widget.
class ChartView : public QWidget {
  Q_OBJECT

public:
  explicit ChartView(QWidget* parent = nullptr);

  void setChart(ChartData chart);
  const ChartData& chart() const { return m_chart; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  ChartData m_chart;
};

} // namespace ld::report::ui
