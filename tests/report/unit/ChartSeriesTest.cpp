// Columns, points and lines: their marks read without painting, the depth
// offset the view settings give, the zoom, and what each kind paints.

#include "platform/report/Chart.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace ld;
using namespace ld::report;

namespace {

Money units(qint64 whole, int cents = 0) {
  return Money::fromInt(whole) + Money::fromScaled(cents, 2, Rounding::HalfAwayFromZero);
}

ChartData series(ChartKind kind, ChartMarks marks = ChartMarks::Default) {
  ChartData c;
  c.kind = kind;
  c.marks = marks;
  c.decimals = 2;
  c.points = {{QStringLiteral("Receita"), units(1500, 50)},
              {QStringLiteral("Despesa"), -units(500)},
              {QStringLiteral("Outros"), units(1000)}};
  return c;
}

// Pixels of roughly the hue of `colour`, saturated and not dark.
int colouredPixels(const QImage& image, const QColor& colour, QRect within = {}) {
  if (within.isNull()) within = image.rect();
  int count = 0;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x) {
      const QColor c = QColor::fromRgb(image.pixel(x, y));
      if (c.hsvSaturation() < 90 || c.value() < 60) continue;
      const int d = std::abs(c.hsvHue() - colour.hsvHue());
      if (std::min(d, 360 - d) <= 12) ++count;
    }
  return count;
}

TEST(ChartSeriesTest, MarksAreReadableWithoutPainting) {
  // Percentages of the non-pie kinds are signed shares of the absolute sum
  // (3000,50 here); a pie's share counts only the positive values.
  struct Case {
    ChartKind kind;
    ChartMarks marks;
    const char* expected[3];
  };
  const Case cases[] = {
      {ChartKind::Column, ChartMarks::Default, {"1.500,50", "-500,00", "1.000,00"}},
      {ChartKind::Points, ChartMarks::Default, {"50,0%", "-16,7%", "33,3%"}},
      {ChartKind::Line, ChartMarks::Default, {"50,0%", "-16,7%", "33,3%"}},
      {ChartKind::Pie, ChartMarks::Percentage, {"60,0%", "0,0%", "40,0%"}},
      {ChartKind::Column, ChartMarks::Percentage, {"50,0%", "-16,7%", "33,3%"}},
      {ChartKind::Line, ChartMarks::None, {"", "", ""}},
  };
  for (const Case& c : cases) {
    const std::vector<ChartMarkRow> rows = chartMarkRows(series(c.kind, c.marks));
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].mark, QString::fromUtf8(c.expected[i])) << int(c.kind) << ' ' << i;
  }
  const std::vector<ChartMarkRow> rows = chartMarkRows(series(ChartKind::Line));
  EXPECT_EQ(rows[1].label, QStringLiteral("Despesa"));
  EXPECT_EQ(rows[1].value, -units(500));
  EXPECT_EQ(rows[1].valueText, QStringLiteral("-500,00"));
  EXPECT_EQ(rows[1].percentText, QStringLiteral("-16,7%"));
  EXPECT_EQ(chartMarkText(series(ChartKind::Line), 7), QString());
}

TEST(ChartSeriesTest, DepthOffsetFollowsTheViewSettings) {
  const QSizeF plot(400, 200);
  ChartData c = series(ChartKind::Column);
  EXPECT_TRUE(chartDepthOffset(c, plot).isNull()); // no depth while 3D is off

  c.view.enabled = true;
  c.view.percent = 40;
  const QPointF standard = chartDepthOffset(c, plot);
  EXPECT_GT(standard.x(), 0); // to the right
  EXPECT_LT(standard.y(), 0); // and up

  c.view.percent = 80;
  const QPointF deeper = chartDepthOffset(c, plot);
  EXPECT_NEAR(std::hypot(deeper.x(), deeper.y()), 2 * std::hypot(standard.x(), standard.y()), 0.01);

  c.view.orthogonal = true;
  const QPointF ortho = chartDepthOffset(c, plot);
  EXPECT_NEAR(ortho.x(), -ortho.y(), 1e-9); // a fixed 45 degree offset
  c.view.rotation = 200;
  EXPECT_EQ(chartDepthOffset(c, plot), ortho); // rotation does not shape it

  c.view.orthogonal = false;
  c.view.percent = 40;
  const QPointF turned = chartDepthOffset(c, plot);
  EXPECT_GT(std::abs(turned.x() - standard.x()), 1.0);
  c.view.rotation = 360;
  c.view.elevation = 300;
  EXPECT_GT(std::abs(chartDepthOffset(c, plot).y() - standard.y()), 1.0);
  c.view.elevation = 360;
  c.view.perspective = 0; // no shortening at 0 (or 180)
  EXPECT_GT(std::hypot(chartDepthOffset(c, plot).x(), chartDepthOffset(c, plot).y()),
            std::hypot(standard.x(), standard.y()) + 1.0);

  // Pies and horizontal bars keep their own look.
  for (const ChartKind kind : {ChartKind::Pie, ChartKind::Bar}) {
    c.kind = kind;
    EXPECT_TRUE(chartDepthOffset(c, plot).isNull()) << int(kind);
  }
}

TEST(ChartSeriesTest, ZoomScalesThePlotAroundItsCentre) {
  const QRectF area(0, 0, 400, 200);
  ChartData c = series(ChartKind::Points);
  EXPECT_EQ(chartZoomedArea(c, area), area);
  c.zoom = 50;
  EXPECT_EQ(chartZoomedArea(c, area), QRectF(100, 50, 200, 100));
  c.zoom = 0; // below the bar's range: the smallest zoom
  EXPECT_EQ(chartZoomedArea(c, area).width(), 4.0);
  c.kind = ChartKind::Pie;
  EXPECT_EQ(chartZoomedArea(c, area), area);

  // A zoomed chart leaves the border white.
  ChartData columns = series(ChartKind::Column);
  columns.zoom = 40;
  const QImage image = renderChart(columns, QSize(600, 400));
  int coloured = 0;
  for (std::size_t i = 0; i < 3; ++i)
    coloured += colouredPixels(image, chartColor(i), QRect(0, 0, 600, 100));
  EXPECT_EQ(coloured, 0);
}

TEST(ChartSeriesTest, EachKindPaintsItsSeries) {
  // Columns and points: one colour per point; the line: green only.
  for (const ChartKind kind : {ChartKind::Column, ChartKind::Points}) {
    for (const bool depth : {false, true}) {
      ChartData c = series(kind);
      c.view.enabled = depth;
      c.view.percent = 30;
      const QImage image = renderChart(c, QSize(600, 400));
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_GT(colouredPixels(image, chartColor(i)), kind == ChartKind::Column ? 800 : 40)
            << int(kind) << ' ' << depth << ' ' << i;
    }
  }
  ChartData line = series(ChartKind::Line);
  const QImage flat = renderChart(line, QSize(600, 400));
  const QColor green(0, 160, 0);
  const int flatGreen = colouredPixels(flat, green);
  EXPECT_GT(flatGreen, 300);
  EXPECT_EQ(colouredPixels(flat, chartColor(1)), 0);
  line.view.enabled = true;
  line.view.percent = 50;
  // With depth the line becomes a ribbon.
  EXPECT_GT(colouredPixels(renderChart(line, QSize(600, 400)), green), flatGreen * 3);

  // The taller column takes more of its colour than the shorter one.
  const QImage columns = renderChart(series(ChartKind::Column), QSize(600, 400));
  EXPECT_GT(colouredPixels(columns, chartColor(0)), colouredPixels(columns, chartColor(2)) * 1.2);
}

TEST(ChartSeriesTest, SavesAsBitmapWhateverTheName) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("grafico.Bmp"));
  ASSERT_TRUE(saveChart(series(ChartKind::Column), QSize(400, 300), file, "bmp"));
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_EQ(raw.read(2), QByteArray("BM"));
  raw.close();
  EXPECT_EQ(QImage(file, "BMP").size(), QSize(400, 300));
}

} // namespace
