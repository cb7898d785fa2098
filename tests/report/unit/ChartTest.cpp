/*
 * Builds small charts in memory and checks the texts, the picture and the saved file that the
 * chart functions make of them. The text test compares exact strings. The drawing tests count
 * pixels by hue in a rendered image, so they judge proportions and sides and depend on no exact
 * coordinate. The last test writes into a temporary folder that goes away with the test.
 */
#include "platform/report/Chart.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::report;

namespace {

Money chartUnits(qint64 whole, int cents = 0) {
  return Money::fromInt(whole) + Money::fromScaled(cents, 2, Rounding::HalfAwayFromZero);
}

ChartData chart(ChartKind kind, std::vector<ChartPoint> points, int decimals = 0) {
  ChartData c;
  c.kind = kind;
  c.points = std::move(points);
  c.decimals = decimals;
  return c;
}

// Pixels of the image whose hue and saturation are those of `colour`
// (shading changes lightness, not hue), and the mean x of those pixels.
struct Coloured {
  // Stays 0 when no pixel matches, so a caller that divides by it must assert a minimum first.
  int count = 0;
  double meanX = 0;
};
Coloured coloured(const QImage& image, const QColor& colour) {
  Coloured out;
  double sumX = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = QColor::fromRgb(image.pixel(x, y));
      // Black text, the white background and grey lines have no useful hue, so weakly saturated or
      // very dark pixels are passed over before hues are compared.
      if (c.hsvSaturation() < 90 || c.value() < 60) continue;
      const int d = std::abs(c.hsvHue() - colour.hsvHue());
      // Hue is a circle of 360 degrees, so the shorter way round counts: hues 355 and 5 differ by
      // 350 directly but by 10 across zero, and match.
      if (std::min(d, 360 - d) > 12) continue;
      ++out.count;
      sumX += x;
    }
  // Without a matching pixel the mean stays 0 instead of becoming a division by zero.
  if (out.count) out.meanX = sumX / out.count;
  return out;
}

TEST(ChartTest, ValuesSharesAndLegendTexts) {
  // Only the positive values form the whole: 2 + 1 = 3, so the shares are 2/3 and 1/3. Counting -3
  // as well would bring the sum to 0.
  const ChartData counts = chart(ChartKind::Pie, {{QString::fromUtf8("março"), chartUnits(2)},
                                                  {QStringLiteral("junho"), chartUnits(1)},
                                                  {QStringLiteral("setembro"), chartUnits(0)},
                                                  {QStringLiteral("dezembro"), chartUnits(-3)}});
  struct Case {
    std::size_t index;
    const char* share;
    const char* legend;
  };
  const Case cases[] = {
      {0, "66,7%", "março: 2 (66,7%)"},
      {1, "33,3%", "junho: 1 (33,3%)"},
      {2, "0,0%", "setembro: 0 (0,0%)"},
      // A negative value has no share of the pie; its legend still shows it.
      {3, "0,0%", "dezembro: -3 (0,0%)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chartShareText(counts, c.index), QString::fromUtf8(c.share)) << c.index;
    EXPECT_EQ(chartLegendText(counts, c.index), QString::fromUtf8(c.legend)) << c.index;
  }
  // Index 9 lies past the four points; the answer is an empty text, not a failure.
  EXPECT_EQ(chartLegendText(counts, 9), QString());

  const ChartData amounts = chart(ChartKind::Bar, {{QStringLiteral("a"), chartUnits(1234, 50)}}, 2);
  EXPECT_EQ(chartValueText(amounts, chartUnits(1234, 50)), QStringLiteral("1.234,50"));
  EXPECT_EQ(chartValueText(amounts, -chartUnits(150)), QStringLiteral("-150,00"));
  // The only positive value is the whole, whatever its amount.
  EXPECT_EQ(chartShareText(amounts, 0), QStringLiteral("100,0%"));
  // Nothing positive: no shares at all, and no division by zero.
  const ChartData zeros =
      chart(ChartKind::Pie, {{QStringLiteral("a"), Money()}, {QStringLiteral("b"), Money()}});
  EXPECT_EQ(chartShareText(zeros, 1), QStringLiteral("0,0%"));
}

TEST(ChartTest, BarsAreAsLongAsTheirValuesAndNegativeBarsGoLeft) {
  const QImage bars = renderChart(chart(ChartKind::Bar, {{QStringLiteral("um"), chartUnits(10)},
                                                         {QStringLiteral("dois"), chartUnits(5)}}),
                                  QSize(600, 300));
  const Coloured first = coloured(bars, chartColor(0));
  const Coloured second = coloured(bars, chartColor(1));
  // Keeps the ratio below from dividing by zero or resting on a handful of pixels.
  ASSERT_GT(second.count, 200);
  // Area stands in for length: both bars are expected to be equally thick, so 10 against 5 gives
  // about twice the pixels. The tolerance leaves room for what is not in proportion, such as
  // edges.
  EXPECT_NEAR(double(first.count) / second.count, 2.0, 0.2);

  const QImage signs = renderChart(chart(ChartKind::Bar, {{QStringLiteral("mais"), chartUnits(5)},
                                                          {QStringLiteral("menos"), -chartUnits(5)}}),
                                   QSize(600, 300));
  const Coloured plus = coloured(signs, chartColor(0));
  const Coloured minus = coloured(signs, chartColor(1));
  ASSERT_GT(minus.count, 200);
  EXPECT_NEAR(double(plus.count) / minus.count, 1.0, 0.15);
  // Equal pixel counts alone would also pass if both bars went right; the mean x shows that they
  // lie on different sides.
  EXPECT_GT(plus.meanX, minus.meanX + 50);
}

TEST(ChartTest, PieSlicesFollowTheValuesAndAnEmptyChartDrawsNoSlice) {
  const QImage pie = renderChart(
      chart(ChartKind::Pie, {{QStringLiteral("três"), chartUnits(3)}, {QStringLiteral("um"), chartUnits(1)}}),
      QSize(600, 400));
  const Coloured big = coloured(pie, chartColor(0));
  const Coloured small = coloured(pie, chartColor(1));
  // The slice of 1 out of 4 must be clearly there before it serves as the divisor.
  ASSERT_GT(small.count, 500);
  // The legend boxes add the same few pixels to both.
  EXPECT_NEAR(double(big.count) / small.count, 3.0, 0.35);

  // With no points the image still has the size asked for, but nothing in the first series colour.
  const QImage empty = renderChart(chart(ChartKind::Pie, {}), QSize(300, 200));
  EXPECT_EQ(coloured(empty, chartColor(0)).count, 0);
  EXPECT_EQ(empty.size(), QSize(300, 200));
}

TEST(ChartTest, SavesAnImageOrReportsTheFailureLeavingNoFile) {
  QTemporaryDir dir;
  const ChartData c = chart(ChartKind::Bar, {{QStringLiteral("um"), chartUnits(1)}});
  for (const char* name : {"grafico.png", "grafico.bmp"}) {
    const QString file = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(saveChart(c, QSize(320, 200), file)) << name;
    EXPECT_EQ(QImage(file).size(), QSize(320, 200)) << name;
  }
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const QString nowhere = dir.filePath(QStringLiteral("missing/grafico.png"));
  EXPECT_FALSE(saveChart(c, QSize(320, 200), nowhere));
  EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
