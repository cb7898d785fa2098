#pragma once

#include "platform/Money.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

// The program's charts, drawn with QPainter on any device (a widget, an
// image that a report prints or a file keeps): horizontal bars marked with
// their values, and pies whose legend shows each value with its share.
namespace ld::report {

enum class ChartKind { Bar, Pie };

struct ChartPoint {
  QString label;
  Money value;
};

struct ChartData {
  ChartKind kind = ChartKind::Bar;
  QString title;                  // drawn above the chart when not empty
  std::vector<ChartPoint> points; // in the order they are drawn
  int decimals = 0;               // decimals of the values shown
};

// The value as the chart writes it: "1.234" or "1.234,50" (pt-BR separators).
QString chartValueText(const ChartData& chart, const Money& value);
// The share of a point in the sum of the positive values, "66,7%" (one
// decimal); "0,0%" for a point that is not positive or when nothing is.
QString chartShareText(const ChartData& chart, std::size_t index);
// A pie's legend line: "março: 2 (66,7%)".
QString chartLegendText(const ChartData& chart, std::size_t index);
// The colour of the n-th bar or slice (a fixed palette, repeated).
QColor chartColor(std::size_t index);

// Draws the chart into `area` of the painter's device, on white.
void paintChart(QPainter& painter, const QRectF& area, const ChartData& chart);
// The chart as an image of the given size.
QImage renderChart(const ChartData& chart, QSize size);
// Saves the chart as an image file in the format its suffix names (".png",
// ".bmp", ".jpg"). False when the file could not be written.
bool saveChart(const ChartData& chart, QSize size, const QString& fileName);

} // namespace ld::report
