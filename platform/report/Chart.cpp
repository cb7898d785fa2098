/*
 * Paints charts with QPainter and works out the texts, colours and geometry they show. paintChart
 * clears the area, takes the title's strip off the top and hands the rest to the pie, bar or axis
 * painter; renderChart runs it on an image and saveChart writes that image to disk. Nothing is
 * kept between calls: the chart and the painter are passed along, and the drawing helpers rely on
 * the font their caller has set. The text functions work without a painter, so chartMarkRows
 * returns the same mark strings that the pie and axis painters draw.
 */
#include "platform/report/Chart.h"

#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ld::report {

namespace {

// Zero and negative values are left out, so 30, -10 and 20 give 50. The pie's slices and the share
// texts both divide by this sum, which keeps angles and printed percentages in step.
Money positiveSum(const ChartData& chart) {
  Money sum;
  for (const ChartPoint& p : chart.points)
    if (p.value.sign() > 0) sum += p.value;
  return sum;
}

// An area of 800 x 600 gives 600 / 36 = 16.7, so 17 pixels, and 22 for the title with its factor
// of 1.3. The limits of 9 and 48 apply before the factor.
QFont chartFont(const QRectF& area, double factor = 1.0, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  // Text grows with the chart, so that a large image printed small stays
  // readable.
  const double pixels = std::clamp(std::min(area.height(), area.width() * 0.75) / 36.0, 9.0, 48.0);
  font.setPixelSize(std::max(6, static_cast<int>(std::lround(pixels * factor))));
  font.setBold(bold);
  return font;
}

// Draws the title and returns the area left below it.
QRectF drawTitle(QPainter& painter, const QRectF& area, const ChartData& chart) {
  if (chart.title.isEmpty()) return area;
  const QFont font = chartFont(area, 1.3, true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // The same height comes off the top of the returned area. The painters size their own font from
  // what is left, so a title can make the other text slightly smaller.
  const double height = QFontMetricsF(font).height() * 1.6;
  painter.drawText(QRectF(area.left(), area.top(), area.width(), height), Qt::AlignCenter, chart.title);
  return area.adjusted(0, height, 0, 0);
}

// Works in two passes. The first measures the widest label and value and finds the extreme values,
// which fix the margins and the zero line; the second draws one bar in each equal slot from top to
// bottom. The zero line is drawn last, over the bars.
void paintBars(QPainter& painter, const QRectF& area, const ChartData& chart) {
  const QFont font = chartFont(area);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  double labelWidth = 0;
  double valueWidth = 0;
  // Both extremes start at zero, so zero stays in the range even when all values share a sign: 20
  // and 50 give a range of 50, not 30.
  Money positive;
  Money negative;
  for (const ChartPoint& p : chart.points) {
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(p.label));
    valueWidth = std::max(valueWidth, metrics.horizontalAdvance(chartValueText(chart, p.value)));
    positive = std::max(positive, p.value);
    negative = std::min(negative, p.value);
  }
  const double gap = metrics.height() * 0.5;
  // Long labels get at most 35% of the width, so the bars keep their room; the drawing below
  // elides them to fit.
  labelWidth = std::min(labelWidth, area.width() * 0.35);
  const QRectF plot = area.adjusted(labelWidth + 2 * gap, gap, -(valueWidth + 2 * gap), -gap);
  if (plot.width() <= 0 || plot.height() <= 0) return;
  // With values -20 and 60 on a plot 400 wide, the range is 80 and zero lies 100 from the left
  // edge. When every value is zero the range is 0, and the tests on it avoid the division.
  const double range = (positive - negative).toDouble();
  // Bars grow both ways from the zero line, which sits where the negative
  // values end.
  const double zeroX = range > 0 ? plot.left() + plot.width() * (-negative.toDouble()) / range : plot.left();
  const std::size_t n = chart.points.size();
  const double slot = n ? plot.height() / static_cast<double>(n) : plot.height();
  // A bar fills 65% of its slot, but the limit of 2.5 text lines keeps a chart with one or two
  // points from showing huge bars.
  const double barHeight = std::min(slot * 0.65, metrics.height() * 2.5);

  for (std::size_t i = 0; i < n; ++i) {
    const ChartPoint& p = chart.points[i];
    const double centre = plot.top() + slot * (static_cast<double>(i) + 0.5);
    // The length keeps the value's sign. For a negative value zeroX + length is the left edge,
    // which is why the rectangle takes the smaller x and the absolute length.
    const double length = range > 0 ? plot.width() * p.value.toDouble() / range : 0;
    const QRectF bar = QRectF(QPointF(std::min(zeroX, zeroX + length), centre - barHeight / 2),
                              QSizeF(std::abs(length), barHeight));
    // A cylinder: light along the middle, darker to the edges.
    const QColor colour = chartColor(i);
    QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
    shade.setColorAt(0, colour.darker(140));
    shade.setColorAt(0.45, colour.lighter(135));
    shade.setColorAt(1, colour.darker(160));
    painter.setPen(QPen(colour.darker(180), 0.8));
    painter.setBrush(shade);
    // A value of zero draws no bar, but its label and text still appear.
    if (bar.width() > 0) painter.drawRoundedRect(bar, barHeight / 6, barHeight / 6);

    painter.setPen(Qt::black);
    const QRectF labelBox(area.left() + gap, centre - slot / 2, labelWidth, slot);
    painter.drawText(labelBox, Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(p.label, Qt::ElideRight, labelWidth));
    const QString value = chartValueText(chart, p.value);
    const double valueLeft =
        p.value.sign() < 0 ? bar.left() - gap / 2 - metrics.horizontalAdvance(value) : bar.right() + gap / 2;
    painter.drawText(QRectF(valueLeft, centre - slot / 2, metrics.horizontalAdvance(value) + 1, slot),
                     Qt::AlignLeft | Qt::AlignVCenter, value);
  }
  painter.setPen(QPen(Qt::darkGray, 1));
  painter.drawLine(QPointF(zeroX, plot.top()), QPointF(zeroX, plot.bottom()));
}

// The legend is measured first because its width, held to 45% of the area, decides how much room
// the circle has. Every point gets a legend line, while only positive values get a slice.
void paintPie(QPainter& painter, const QRectF& area, const ChartData& chart) {
  const QFont font = chartFont(area);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const double gap = metrics.height() * 0.6;
  const double box = metrics.height() * 0.8;
  double legendWidth = 0;
  for (std::size_t i = 0; i < chart.points.size(); ++i)
    legendWidth = std::max(legendWidth, metrics.horizontalAdvance(chartLegendText(chart, i)));
  legendWidth = std::min(legendWidth + box + gap * 2, area.width() * 0.45);

  const QRectF pieArea = area.adjusted(gap, gap, -(legendWidth + gap), -gap);
  // Margins wider than the area would make this negative; it becomes 0 instead, and the slices are
  // then skipped.
  const double diameter = std::max(0.0, std::min(pieArea.width(), pieArea.height()));
  const QRectF circle(pieArea.left() + (pieArea.width() - diameter) / 2,
                      pieArea.top() + (pieArea.height() - diameter) / 2, diameter, diameter);
  const Money total = positiveSum(chart);
  if (total.sign() > 0 && diameter > 0) {
    // Slices clockwise from the top.
    double start = 90.0;
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
      const Money& value = chart.points[i].value;
      if (value.sign() <= 0) continue;
      // Values 2 and 1 give spans of 240 and 120 degrees: the first slice runs from 90 to -150 and
      // the second on to -270, which closes the circle.
      const double span = 360.0 * value.toDouble() / total.toDouble();
      // The colour follows the point's index, not the count of slices drawn, so it matches the
      // legend box even after a skipped point.
      const QColor colour = chartColor(i);
      painter.setPen(QPen(colour.darker(170), 0.8));
      painter.setBrush(colour);
      // Qt takes angles in sixteenths of a degree and counts them counter-clockwise, so the
      // negative span turns the slice clockwise.
      painter.drawPie(circle, static_cast<int>(std::lround(start * 16)),
                      -static_cast<int>(std::lround(span * 16)));
      // The value inside its slice, towards the rim.
      const double middle = (start - span / 2) * M_PI / 180.0;
      // The sine is subtracted because y grows downward on the device. A third of the diameter is
      // about two thirds of the radius.
      const QPointF at(circle.center().x() + std::cos(middle) * diameter * 0.33,
                       circle.center().y() - std::sin(middle) * diameter * 0.33);
      const QString text = chartMarkText(chart, i);
      if (!text.isEmpty()) {
        const double width = metrics.horizontalAdvance(text) + 4;
        const QRectF label(at.x() - width / 2, at.y() - metrics.height() / 2, width, metrics.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRoundedRect(label, 2, 2);
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignCenter, text);
      }
      // The exact span is subtracted, not the rounded one, so rounding errors do not build up from
      // slice to slice.
      start -= span;
    }
  }

  // The legend: a box of the slice's colour, its label, value and share.
  const double lineHeight = metrics.height() * 1.4;
  const double legendHeight = lineHeight * static_cast<double>(chart.points.size());
  // The legend is centred vertically, but it never starts closer than one gap to the top, however
  // many lines it has.
  double y = area.top() + std::max(gap, (area.height() - legendHeight) / 2);
  const double x = area.right() - legendWidth;
  for (std::size_t i = 0; i < chart.points.size(); ++i) {
    painter.setPen(QPen(chartColor(i).darker(170), 0.8));
    painter.setBrush(chartColor(i));
    painter.drawRect(QRectF(x, y + (lineHeight - box) / 2, box, box));
    painter.setPen(Qt::black);
    const double textWidth = legendWidth - box - gap;
    painter.drawText(QRectF(x + box + gap / 2, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(chartLegendText(chart, i), Qt::ElideRight, textWidth));
    y += lineHeight;
  }
}

// A readable step for about `wanted` divisions of `range`: 1, 2 or 5 times
// a power of ten.
double niceStep(double range, int wanted) {
  // The range must be above zero for the logarithm. For a range of 1200 and 5 divisions, raw is
  // 240 and power is 100; 100 and 200 are too small, so the step is 500.
  const double raw = range / std::max(1, wanted);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (raw <= factor * power) return factor * power;
  return 10.0 * power;
}

// The front face of a block and its depth: the top and the right side
// drawn darker, as the oblique offset shows them.
void drawBlock(QPainter& painter, const QRectF& front, const QPointF& depth, const QColor& colour) {
  // The receding faces are drawn before the front, so the front and its outline cover the edges
  // they share. Without depth only the front is drawn.
  if (!depth.isNull()) {
    painter.setPen(QPen(colour.darker(200), 0.6));
    // Each visible edge is swept along the offset into a parallelogram. An offset of (10, -10)
    // points right and up, so it uses the top and right edges.
    const QPointF d = depth;
    // Top (or bottom when the offset points down) and the side the offset shows.
    const QPointF topEdgeA = d.y() <= 0 ? front.topLeft() : front.bottomLeft();
    const QPointF topEdgeB = d.y() <= 0 ? front.topRight() : front.bottomRight();
    painter.setBrush(colour.lighter(115));
    painter.drawPolygon(QPolygonF({topEdgeA, topEdgeB, topEdgeB + d, topEdgeA + d}));
    const QPointF sideA = d.x() >= 0 ? front.topRight() : front.topLeft();
    const QPointF sideB = d.x() >= 0 ? front.bottomRight() : front.bottomLeft();
    painter.setBrush(colour.darker(135));
    painter.drawPolygon(QPolygonF({sideA, sideB, sideB + d, sideA + d}));
  }
  painter.setPen(QPen(colour.darker(180), 0.8));
  painter.setBrush(colour);
  painter.drawRect(front);
}

// A mark centred above (or below, for a negative value) `anchor`, on a pale box.
void drawMark(QPainter& painter, const QFontMetricsF& metrics, const QPointF& anchor, const QString& text,
              bool below) {
  if (text.isEmpty()) return;
  // The box is measured with `metrics` but the text uses the painter's current font, so the two
  // must belong together.
  const double width = metrics.horizontalAdvance(text) + 6;
  const double height = metrics.height() + 2;
  const QRectF box(anchor.x() - width / 2, below ? anchor.y() + 3 : anchor.y() - height - 3, width, height);
  painter.setPen(QPen(QColor(150, 150, 150), 0.6));
  painter.setBrush(QColor(255, 255, 225));
  painter.drawRect(box);
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, text);
}

// Columns, points and lines over a value axis, with the depth offset and
// the zoom of the chart's view.
void paintAxisChart(QPainter& painter, const QRectF& whole, const ChartData& chart) {
  // The zoom shrinks the plot and its margins, but the font is taken from the whole area, so text
  // keeps its size at any zoom.
  const QRectF area = chartZoomedArea(chart, whole);
  const QFont font = chartFont(whole);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const std::size_t n = chart.points.size();

  // Starting both bounds at zero keeps zero on the axis, where the columns have their base.
  double low = 0;
  double high = 0;
  for (const ChartPoint& p : chart.points) {
    low = std::min(low, p.value.toDouble());
    high = std::max(high, p.value.toDouble());
  }
  // With no points, or only zeros, the range would be empty; a height of 1 keeps niceStep and yOf
  // from working with zero.
  if (high - low <= 0) high = low + 1;
  // The bounds then move outward to whole steps. Values from -12 to 75 span 87 and get a step of
  // 20, so the axis runs from -20 to 80 with six ticks.
  const double step = niceStep(high - low, 5);
  low = std::floor(low / step) * step;
  high = std::ceil(high / step) * step;

  QStringList ticks;
  double tickWidth = 0;
  // Half a step of slack lets the top tick in even if repeated addition has drifted just above
  // `high`.
  for (double v = low; v <= high + step / 2; v += step) {
    // Passing through Money gives the ticks the same decimals and separators as the point values.
    ticks << chartValueText(chart, Money::fromUnits(std::llround(v * static_cast<double>(Money::Scale))));
    tickWidth = std::max(tickWidth, metrics.horizontalAdvance(ticks.back()));
  }
  const double gap = metrics.height() * 0.5;
  // The left margin holds the widest tick text, the top one leaves space for a mark above the
  // highest point, and the bottom one holds the labels.
  QRectF plot = area.adjusted(tickWidth + 2 * gap, metrics.height() * 1.6 + gap, -gap * 2,
                              -(metrics.height() * 1.5 + gap));
  // The offset is taken from the full plot, before the plot gives up room for it. With (20, -20)
  // the front face loses 20 at the right and 20 at the top, and the back wall reaches into those
  // strips.
  const QPointF depth = chartDepthOffset(chart, plot.size());
  // The front face leaves room for the offset inside the area.
  plot.adjust(std::max(0.0, -depth.x()), std::max(0.0, -depth.y()), -std::max(0.0, depth.x()),
              -std::max(0.0, depth.y()));
  if (plot.width() <= 4 || plot.height() <= 4) return;

  // Maps `low` to the bottom edge and `high` to the top, as y grows downward.
  const auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };
  const double slot = n ? plot.width() / static_cast<double>(n) : plot.width();
  const auto xOf = [&](std::size_t i) { return plot.left() + slot * (static_cast<double>(i) + 0.5); };

  // The back wall with its grid, then the floor and the left wall's edges.
  const QRectF back = plot.translated(depth);
  painter.setPen(QPen(QColor(190, 190, 190), 0.8));
  painter.setBrush(QColor(246, 246, 246));
  painter.drawRect(back);
  if (!depth.isNull()) {
    painter.drawLine(plot.bottomLeft(), back.bottomLeft());
    painter.drawLine(plot.bottomRight(), back.bottomRight());
    painter.drawLine(plot.topLeft(), back.topLeft());
  }
  painter.setPen(QPen(QColor(215, 215, 215), 0.6, Qt::DotLine));
  // Grid lines are shifted by the depth because they lie on the back wall; the tick texts in the
  // next loop stay level with the front face.
  for (qsizetype t = 0; t < ticks.size(); ++t) {
    const double y = yOf(low + step * static_cast<double>(t));
    painter.drawLine(QPointF(back.left(), y + depth.y()), QPointF(back.right(), y + depth.y()));
  }
  painter.setPen(Qt::black);
  for (qsizetype t = 0; t < ticks.size(); ++t) {
    const double y = yOf(low + step * static_cast<double>(t));
    painter.drawText(QRectF(area.left(), y - metrics.height() / 2, tickWidth + gap, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, ticks[t]);
  }
  painter.setPen(QPen(Qt::darkGray, 1));
  painter.drawLine(plot.topLeft(), plot.bottomLeft());
  // Zero lies between `low` and `high`, so this line falls within the plot. The columns start from
  // it.
  const double zeroY = yOf(0);
  painter.drawLine(QPointF(plot.left(), zeroY), QPointF(plot.right(), zeroY));

  // The labels under their slots.
  painter.setPen(Qt::black);
  for (std::size_t i = 0; i < n; ++i)
    painter.drawText(QRectF(xOf(i) - slot / 2, plot.bottom() + gap / 2, slot, metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(chart.points[i].label, Qt::ElideRight, slot - 2));

  // Front-face positions, worked out once and used by both the series and the marks.
  std::vector<QPointF> at;
  at.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    at.emplace_back(xOf(i), yOf(chart.points[i].value.toDouble()));

  if (chart.kind == ChartKind::Column) {
    const double width = slot * 0.6;
    // Goes from left to right, so where the depth points right a later column covers the receding
    // side of the one before it.
    for (std::size_t i = 0; i < n; ++i) {
      const QRectF bar(QPointF(at[i].x() - width / 2, std::min(zeroY, at[i].y())),
                       QPointF(at[i].x() + width / 2, std::max(zeroY, at[i].y())));
      drawBlock(painter, bar, depth * 0.6, chartColor(i));
    }
  } else if (chart.kind == ChartKind::Points) {
    const double side = std::clamp(slot * 0.25, 6.0, metrics.height() * 1.2);
    for (std::size_t i = 0; i < n; ++i)
      drawBlock(painter, QRectF(at[i].x() - side / 2, at[i].y() - side / 2, side, side), depth * 0.3,
                chartColor(i));
  } else {
    const QColor green(0, 160, 0);
    if (!depth.isNull()) {
      // A ribbon from the line back to its offset copy.
      painter.setPen(QPen(green.darker(150), 0.6));
      painter.setBrush(green.lighter(150));
      const QPointF d = depth * 0.6;
      // Each piece joins a point to the one before it, so a single point has no ribbon.
      for (std::size_t i = 1; i < n; ++i)
        painter.drawPolygon(QPolygonF({at[i - 1], at[i], at[i] + d, at[i - 1] + d}));
    }
    // The line follows the ribbon so that it stays visible on its front edge. A single point has
    // no line and is drawn as a dot.
    painter.setPen(QPen(green, 2));
    painter.setBrush(Qt::NoBrush);
    if (n > 1)
      painter.drawPolyline(at.data(), static_cast<int>(n));
    else if (n == 1)
      painter.drawPoint(at[0]);
  }

  // Marks are drawn after the whole series, so no block can cover them.
  for (std::size_t i = 0; i < n; ++i) {
    const bool negative = chart.points[i].value.sign() < 0;
    QPointF anchor = at[i];
    // Lifts the mark clear of a column's top face, which rises by the same 60% of the depth. A
    // depth pointing down adds nothing here.
    if (chart.kind == ChartKind::Column && !negative) anchor += QPointF(0, std::min(0.0, depth.y() * 0.6));
    // Only negative columns carry their mark below; negative values on points and lines keep it
    // above.
    drawMark(painter, metrics, anchor, chartMarkText(chart, i), negative && chart.kind == ChartKind::Column);
  }
}

} // namespace

QString chartPercentText(const ChartData& chart, std::size_t index) {
  if (chart.kind == ChartKind::Pie) return chartShareText(chart, index);
  if (index >= chart.points.size()) return QStringLiteral("0,0%");
  // Absolute values keep positive and negative points from cancelling out. For 30 and -10 the
  // total is 40, giving 75,0% and -25,0%.
  long double total = 0;
  for (const ChartPoint& p : chart.points)
    total += std::abs(static_cast<long double>(p.value.units()));
  long long tenths = 0;
  if (total > 0)
    tenths = std::llround(static_cast<long double>(chart.points[index].value.units()) * 1000.0L / total);
  // The sign is split off because integer division would lose it: -5 tenths has a whole part of 0,
  // yet must read "-0,5%". A share that rounds to zero gets no sign.
  const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
  tenths = std::llabs(tenths);
  return QStringLiteral("%1%2,%3%").arg(sign).arg(tenths / 10).arg(tenths % 10);
}

QString chartMarkText(const ChartData& chart, std::size_t index) {
  if (index >= chart.points.size()) return QString();
  ChartMarks marks = chart.marks;
  if (marks == ChartMarks::Default)
    marks = chart.kind == ChartKind::Points || chart.kind == ChartKind::Line ? ChartMarks::Percentage
                                                                             : ChartMarks::Value;
  switch (marks) {
  case ChartMarks::Value:
    return chartValueText(chart, chart.points[index].value);
  case ChartMarks::Percentage:
    return chartPercentText(chart, index);
  // None ends here, and the empty text makes the painters skip the mark and its box.
  default:
    return QString();
  }
}

std::vector<ChartMarkRow> chartMarkRows(const ChartData& chart) {
  std::vector<ChartMarkRow> rows;
  rows.reserve(chart.points.size());
  for (std::size_t i = 0; i < chart.points.size(); ++i) {
    const ChartPoint& p = chart.points[i];
    // The values follow the order in which ChartMarkRow declares its fields. The last three are
    // all strings, so reordering them there would mix them up without a compile error.
    rows.push_back({p.label, p.value, chartValueText(chart, p.value), chartPercentText(chart, i),
                    chartMarkText(chart, i)});
  }
  return rows;
}

QPointF chartDepthOffset(const ChartData& chart, const QSizeF& plot) {
  const bool axisKind =
      chart.kind == ChartKind::Column || chart.kind == ChartKind::Points || chart.kind == ChartKind::Line;
  if (!axisKind || !chart.view.enabled) return {};
  const double radians = M_PI / 180.0;
  // Full depth is half the plot's shorter side. A 400 x 200 plot at 15 percent gives 200 x 0.15 x
  // 0.5 = 15, and the orthogonal view turns that into about (10.6, -10.6).
  double depth = std::min(plot.width(), plot.height()) * std::clamp(chart.view.percent, 1, 100) / 100.0 * 0.5;
  if (chart.view.orthogonal) return {depth * std::cos(45 * radians), -depth * std::sin(45 * radians)};
  // Rotation and elevation turn the default 45 degree offset (360 and 0
  // are the same); perspective shortens it, most at 90 and 270.
  const auto signedTurn = [](int degrees) {
    // Adding 360 before the second remainder handles negative angles, as % keeps the sign in C++.
    // The result lies between -179 and 180: 270 becomes -90.
    const int d = ((degrees % 360) + 360) % 360;
    return d <= 180 ? d : d - 360;
  };
  // Half the turn is added to 45 degrees. A rotation of 90 gives 90, so no sideways shift, while
  // 270 gives 0, so the whole depth goes to the right.
  const double horizontal = (45 + signedTurn(chart.view.rotation) / 2.0) * radians;
  const double vertical = (45 + signedTurn(chart.view.elevation) / 2.0) * radians;
  // The factor runs from 1 at 0 and 180 degrees down to 0.5 at 90 and 270, so the default of 270
  // turns a depth of 15 into 7.5.
  depth *= 0.5 + 0.5 * std::abs(std::cos(chart.view.perspective * radians));
  return {depth * std::cos(horizontal), -depth * std::sin(vertical)};
}

QRectF chartZoomedArea(const ChartData& chart, const QRectF& area) {
  if (chart.kind == ChartKind::Pie || chart.kind == ChartKind::Bar) return area;
  // The factor applies to each side: a zoom of 50 turns 400 x 200 into 200 x 100 around the same
  // centre.
  const double factor = std::clamp(chart.zoom, 1, 100) / 100.0;
  const QSizeF size = area.size() * factor;
  return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QString chartValueText(const ChartData& chart, const Money& value) {
  return value.toString(std::clamp(chart.decimals, 0, 4), QLatin1Char(','), QLatin1Char('.'));
}

QString chartShareText(const ChartData& chart, std::size_t index) {
  const Money total = positiveSum(chart);
  // Stays 0 for an index out of range, a value that is not positive or an empty total, which also
  // rules out a division by zero.
  long long tenths = 0;
  if (index < chart.points.size() && total.sign() > 0 && chart.points[index].value.sign() > 0) {
    // Shares are only shown, never summed: the long double quotient is
    // exact enough for one decimal.
    const long double share = static_cast<long double>(chart.points[index].value.units()) * 1000.0L /
                              static_cast<long double>(total.units());
    tenths = std::llround(share);
  }
  // For values 2 and 1 the first share is 667 tenths, printed as "66,7%". Each share is rounded
  // alone, so they may not add up to 100: three equal points show 33,3% each.
  return QStringLiteral("%1,%2%").arg(tenths / 10).arg(tenths % 10);
}

QString chartLegendText(const ChartData& chart, std::size_t index) {
  if (index >= chart.points.size()) return QString();
  const ChartPoint& p = chart.points[index];
  // The three texts are put in by a single arg call, so a label that itself contains "%2" is left
  // as it is.
  return QStringLiteral("%1: %2 (%3)")
      .arg(p.label, chartValueText(chart, p.value), chartShareText(chart, index));
}

QColor chartColor(std::size_t index) {
  static const QColor palette[] = {
      QColor(220, 57, 18), QColor(51, 102, 204), QColor(255, 153, 0),  QColor(16, 150, 24),
      QColor(153, 0, 153), QColor(0, 153, 198),  QColor(221, 68, 119), QColor(102, 170, 0),
      QColor(184, 46, 46), QColor(49, 99, 149),  QColor(153, 68, 153), QColor(34, 170, 153),
  };
  // The index wraps around, so point 12 gets the colour of point 0 again.
  return palette[index % (sizeof(palette) / sizeof(palette[0]))];
}

void paintChart(QPainter& painter, const QRectF& area, const ChartData& chart) {
  // Saving and restoring gives the caller's painter back its pen, brush, font and hints, all of
  // which change below.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(area, Qt::white);
  const QRectF body = drawTitle(painter, area, chart);
  if (chart.kind == ChartKind::Pie)
    paintPie(painter, body, chart);
  else if (chart.kind == ChartKind::Bar)
    paintBars(painter, body, chart);
  else
    paintAxisChart(painter, body, chart);
  painter.restore();
}

QImage renderChart(const ChartData& chart, QSize size) {
  // A size below 1 x 1 is raised to it, because a painter cannot draw on a null image.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintChart(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), chart);
  painter.end();
  return image;
}

bool saveChart(const ChartData& chart, QSize size, const QString& fileName, const QByteArray& format) {
  // Written whole or not at all: a reader never sees half an image.
  QSaveFile file(fileName);
  // QSaveFile collects the data in a temporary file and replaces the target only on commit, so an
  // existing image survives a failure.
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, QByteArray());
  const QString suffix = fileName.section(QLatin1Char('.'), -1).toLower();
  // A format passed in wins over the suffix. Otherwise only jpg, jpeg and bmp are recognised, and
  // any other name, even one without a dot, is written as png.
  if (!format.isEmpty())
    writer.setFormat(format);
  else
    writer.setFormat(suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? QByteArray("jpg")
                     : suffix == QLatin1String("bmp")                                  ? QByteArray("bmp")
                                                                                       : QByteArray("png"));
  if (!writer.write(renderChart(chart, size))) {
    file.cancelWriting();
    return false;
  }
  // The result counts, as replacing the target can still fail after the image was written.
  return file.commit();
}

} // namespace ld::report
