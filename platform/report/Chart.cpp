#include "platform/report/Chart.h"

#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace ld::report {

namespace {

Money positiveSum(const ChartData& chart) {
  Money sum;
  for (const ChartPoint& p : chart.points)
    if (p.value.sign() > 0) sum += p.value;
  return sum;
}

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
  const double height = QFontMetricsF(font).height() * 1.6;
  painter.drawText(QRectF(area.left(), area.top(), area.width(), height), Qt::AlignCenter, chart.title);
  return area.adjusted(0, height, 0, 0);
}

void paintBars(QPainter& painter, const QRectF& area, const ChartData& chart) {
  const QFont font = chartFont(area);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  double labelWidth = 0;
  double valueWidth = 0;
  Money positive;
  Money negative;
  for (const ChartPoint& p : chart.points) {
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(p.label));
    valueWidth = std::max(valueWidth, metrics.horizontalAdvance(chartValueText(chart, p.value)));
    positive = std::max(positive, p.value);
    negative = std::min(negative, p.value);
  }
  const double gap = metrics.height() * 0.5;
  labelWidth = std::min(labelWidth, area.width() * 0.35);
  const QRectF plot = area.adjusted(labelWidth + 2 * gap, gap, -(valueWidth + 2 * gap), -gap);
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const double range = (positive - negative).toDouble();
  // Bars grow both ways from the zero line, which sits where the negative
  // values end.
  const double zeroX = range > 0 ? plot.left() + plot.width() * (-negative.toDouble()) / range : plot.left();
  const std::size_t n = chart.points.size();
  const double slot = n ? plot.height() / static_cast<double>(n) : plot.height();
  const double barHeight = std::min(slot * 0.65, metrics.height() * 2.5);

  for (std::size_t i = 0; i < n; ++i) {
    const ChartPoint& p = chart.points[i];
    const double centre = plot.top() + slot * (static_cast<double>(i) + 0.5);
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
      const double span = 360.0 * value.toDouble() / total.toDouble();
      const QColor colour = chartColor(i);
      painter.setPen(QPen(colour.darker(170), 0.8));
      painter.setBrush(colour);
      painter.drawPie(circle, static_cast<int>(std::lround(start * 16)),
                      -static_cast<int>(std::lround(span * 16)));
      // The value inside its slice, towards the rim.
      const double middle = (start - span / 2) * M_PI / 180.0;
      const QPointF at(circle.center().x() + std::cos(middle) * diameter * 0.33,
                       circle.center().y() - std::sin(middle) * diameter * 0.33);
      const QString text = chartValueText(chart, value);
      const double width = metrics.horizontalAdvance(text) + 4;
      const QRectF label(at.x() - width / 2, at.y() - metrics.height() / 2, width, metrics.height());
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(255, 255, 255, 200));
      painter.drawRoundedRect(label, 2, 2);
      painter.setPen(Qt::black);
      painter.drawText(label, Qt::AlignCenter, text);
      start -= span;
    }
  }

  // The legend: a box of the slice's colour, its label, value and share.
  const double lineHeight = metrics.height() * 1.4;
  const double legendHeight = lineHeight * static_cast<double>(chart.points.size());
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

} // namespace

QString chartValueText(const ChartData& chart, const Money& value) {
  return value.toString(std::clamp(chart.decimals, 0, 4), QLatin1Char(','), QLatin1Char('.'));
}

QString chartShareText(const ChartData& chart, std::size_t index) {
  const Money total = positiveSum(chart);
  long long tenths = 0;
  if (index < chart.points.size() && total.sign() > 0 && chart.points[index].value.sign() > 0) {
    // Shares are only shown, never summed: the long double quotient is
    // exact enough for one decimal.
    const long double share = static_cast<long double>(chart.points[index].value.units()) * 1000.0L /
                              static_cast<long double>(total.units());
    tenths = std::llround(share);
  }
  return QStringLiteral("%1,%2%").arg(tenths / 10).arg(tenths % 10);
}

QString chartLegendText(const ChartData& chart, std::size_t index) {
  if (index >= chart.points.size()) return QString();
  const ChartPoint& p = chart.points[index];
  return QStringLiteral("%1: %2 (%3)")
      .arg(p.label, chartValueText(chart, p.value), chartShareText(chart, index));
}

QColor chartColor(std::size_t index) {
  static const QColor palette[] = {
      QColor(220, 57, 18), QColor(51, 102, 204), QColor(255, 153, 0),  QColor(16, 150, 24),
      QColor(153, 0, 153), QColor(0, 153, 198),  QColor(221, 68, 119), QColor(102, 170, 0),
      QColor(184, 46, 46), QColor(49, 99, 149),  QColor(153, 68, 153), QColor(34, 170, 153),
  };
  return palette[index % (sizeof(palette) / sizeof(palette[0]))];
}

void paintChart(QPainter& painter, const QRectF& area, const ChartData& chart) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(area, Qt::white);
  const QRectF body = drawTitle(painter, area, chart);
  if (chart.kind == ChartKind::Pie)
    paintPie(painter, body, chart);
  else
    paintBars(painter, body, chart);
  painter.restore();
}

QImage renderChart(const ChartData& chart, QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintChart(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), chart);
  painter.end();
  return image;
}

bool saveChart(const ChartData& chart, QSize size, const QString& fileName) {
  // Written whole or not at all: a reader never sees half an image.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, QByteArray());
  const QString suffix = fileName.section(QLatin1Char('.'), -1).toLower();
  writer.setFormat(suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? QByteArray("jpg")
                   : suffix == QLatin1String("bmp")                                  ? QByteArray("bmp")
                                                                                     : QByteArray("png"));
  if (!writer.write(renderChart(chart, size))) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

} // namespace ld::report
