#pragma once

#include "platform/Money.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

// The program's charts, drawn with QPainter on any device (a widget, an
// image that a report prints or a file keeps): horizontal bars marked with
// their values, pies whose legend shows each value with its share, and
// columns, points and lines over a value axis. Columns, points and lines
// may be drawn with depth: an oblique offset of the series and the back
// wall (no true 3D projection), shaped by the view settings.
namespace ld::report {

// Bar: horizontal bars; Column: vertical bars, one colour per point;
// Points: rectangular markers, one colour per point; Line: a green line
// through the points.
enum class ChartKind { Bar, Pie, Column, Points, Line };

// What is written at each point: Default is the value for bars, columns
// and pie slices and the percentage for points and lines.
enum class ChartMarks { Default, None, Value, Percentage };

// The depth view of columns, points and lines (pies and bars ignore it).
struct ChartView3D {
  bool enabled = false;
  int percent = 15;        // depth as a percentage of the plot (1 to 100)
  bool orthogonal = false; // a fixed 45 degree offset; rotation and the rest unused
  int rotation = 360;      // 0 to 360: turns the offset left or right
  int elevation = 360;     // 0 to 360: tilts the offset up or down
  int perspective = 270;   // 0 to 360: how much the back wall shrinks
};

struct ChartPoint {
  QString label;
  Money value;
};

struct ChartData {
  ChartKind kind = ChartKind::Bar;
  QString title;                  // drawn above the chart when not empty
  std::vector<ChartPoint> points; // in the order they are drawn
  int decimals = 0;               // decimals of the values shown
  ChartMarks marks = ChartMarks::Default;
  ChartView3D view;
  int zoom = 100; // 1 to 100: the plot's share of the area (columns, points, lines)
};

// A point as the chart shows it, without painting.
struct ChartMarkRow {
  QString label;
  Money value;
  QString valueText;   // chartValueText
  QString percentText; // chartPercentText
  QString mark;        // what is written at the point ("" without marks)
};

// The value as the chart writes it: "1.234" or "1.234,50" (pt-BR separators).
QString chartValueText(const ChartData& chart, const Money& value);
// The share of a point in the sum of the positive values, "66,7%" (one
// decimal); "0,0%" for a point that is not positive or when nothing is.
QString chartShareText(const ChartData& chart, std::size_t index);
// A pie's legend line: "março: 2 (66,7%)".
QString chartLegendText(const ChartData& chart, std::size_t index);
// The percentage mark of a point: its share of the pie (chartShareText) on
// a pie; on the other kinds its signed share of the sum of the absolute
// values, "-25,0%".
QString chartPercentText(const ChartData& chart, std::size_t index);
// The text written at a point as the chart's marks ask ("" for None).
QString chartMarkText(const ChartData& chart, std::size_t index);
// Every point with its texts, in drawing order.
std::vector<ChartMarkRow> chartMarkRows(const ChartData& chart);
// The depth offset of the series' back face from its front face for a plot
// of the given size: (0, 0) without depth, to the right and up (y < 0) at
// the default view.
QPointF chartDepthOffset(const ChartData& chart, const QSizeF& plot);
// The plot area inside `area` after the zoom (centred, scaled by zoom/100).
QRectF chartZoomedArea(const ChartData& chart, const QRectF& area);

// The colour of the n-th bar or slice (a fixed palette, repeated).
QColor chartColor(std::size_t index);

// Draws the chart into `area` of the painter's device, on white.
void paintChart(QPainter& painter, const QRectF& area, const ChartData& chart);
// The chart as an image of the given size.
QImage renderChart(const ChartData& chart, QSize size);
// Saves the chart as an image file in the format given ("bmp", "png",
// "jpg") or, without one, the format its suffix names (".png", ".bmp",
// ".jpg"). False when the file could not be written; a file that fails
// halfway is not left behind.
bool saveChart(const ChartData& chart, QSize size, const QString& fileName,
               const QByteArray& format = QByteArray());

} // namespace ld::report
