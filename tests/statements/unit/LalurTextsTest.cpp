// The LALUR book's periods, the captions of its computation rows and the
// height of a row by its history.

#include "statements/LalurReport.h"

#include <gtest/gtest.h>

namespace ld::test::statements {
namespace {

using namespace ld::statements;

// Expects a valid amount with a decimal point, since the result is dereferenced without a check.
Money m(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

TEST(LalurPeriods, CurrentAndPreviousPeriodsByYearAndQuarter) {
  // Quarters count from 0, so 1 means April to June. Without the quarterly flag the quarter is
  // ignored: the first case passes 2 and still gets the whole year. Before quarter 0 of 2010 comes
  // the last quarter of 2009, so the year has to step back too.
  const struct {
    int year;
    bool quarterly;
    int quarter;
    LalurPeriod current, previous;
  } cases[] = {
      {2010, false, 2, {{2010, 1, 1}, {2010, 12, 31}}, {{2009, 1, 1}, {2009, 12, 31}}},
      {2010, true, 0, {{2010, 1, 1}, {2010, 3, 31}}, {{2009, 10, 1}, {2009, 12, 31}}},
      {2010, true, 1, {{2010, 4, 1}, {2010, 6, 30}}, {{2010, 1, 1}, {2010, 3, 31}}},
      {2010, true, 2, {{2010, 7, 1}, {2010, 9, 30}}, {{2010, 4, 1}, {2010, 6, 30}}},
      {2012, true, 3, {{2012, 10, 1}, {2012, 12, 31}}, {{2012, 7, 1}, {2012, 9, 30}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lalurCurrentPeriod(c.year, c.quarterly, c.quarter), c.current) << c.year << " " << c.quarter;
    EXPECT_EQ(lalurPreviousPeriod(c.year, c.quarterly, c.quarter), c.previous) << c.year << " " << c.quarter;
  }
  // A quarter is named after its last month, in the order of the quarter numbers.
  EXPECT_EQ(lalurQuarterNames(), (QStringList{"Março", "Junho", "Setembro", "Dezembro"}));
  // The expected quarter is (month - 1) / 3 in whole numbers: March gives 0 and April gives 1.
  const int quarters[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  for (int month = 1; month <= 12; ++month)
    EXPECT_EQ(lalurQuarterOfMonth(month), quarters[month - 1]) << month;
}

TEST(LalurCaptions, ComputationRowsByTypeAndSign) {
  const QDate end(2010, 6, 30);
  // Profit needs an amount above zero, so "L" with 0 reads PREJUÍZO. Types "N" and "0" print the
  // description passed in. Only "T" and "D" are bold, and "D" adds the period's end date.
  const struct {
    const char* type;
    const char* amount;
    const char* text;
    bool bold;
  } cases[] = {
      {"T", "0", "TOTAIS", true},
      {"D", "0", "DEMONSTRAÇÃO DO LUCRO REAL EM 30/06/2010", true},
      {"L", "10", "1 - LUCRO LÍQUIDO ANTES DO IRPJ", false},
      {"L", "0", "1 - PREJUÍZO ANTES DO IRPJ", false},
      {"A", "0", "2 - ADIÇÕES", false},
      {"E", "0", "3 - EXCLUSÕES", false},
      {"R", "0.01", "4 - LUCRO ANTES DAS COMPENSAÇÕES", false},
      {"R", "-5", "4 - PREJUÍZO ANTES DAS COMPENSAÇÕES", false},
      {"U", "1", "5 - LUCRO REAL TRIBUTÁVEL", false},
      {"U", "0", "5 - PREJUÍZO REAL TRIBUTÁVEL", false},
      {"N", "0", "2.1 - MULTAS", false},
      {"0", "0", "2.1 - MULTAS", false},
  };
  for (const auto& c : cases) {
    // The flag is passed to the call and can be changed by it. It starts false for each case, so
    // one row cannot change the number of another.
    bool compensation = false;
    const LalurRowText row = lalurRowText(QString::fromLatin1(c.type), QStringLiteral("2.1 - MULTAS"),
                                          m(c.amount), end, compensation);
    EXPECT_EQ(row.text, QString::fromUtf8(c.text)) << c.type << " " << c.amount;
    EXPECT_EQ(row.bold, c.bold) << c.type;
    EXPECT_FALSE(compensation) << c.type;
  }
  // A compensation row numbers the taxable profit 6.
  bool compensation = false;
  EXPECT_EQ(lalurRowText(QStringLiteral("C"), {}, m("30"), end, compensation).text,
            QStringLiteral("5 - COMPENSAÇÃO (30% DO LUCRO DO PERÍODO)"));
  // The "C" row takes number 5 and sets the flag, and the "U" row then reads it and becomes 6. The
  // rows must therefore be handled in print order with one shared flag.
  EXPECT_TRUE(compensation);
  EXPECT_EQ(lalurRowText(QStringLiteral("U"), {}, m("70"), end, compensation).text,
            QStringLiteral("6 - LUCRO REAL TRIBUTÁVEL"));
}

TEST(LalurLayout, RowHeightGrowsPast80And160Characters) {
  // Lengths of 80 and 160 still belong to the lower step. At each step the amount moves down to
  // the height of the step before: 81 characters give height 7 with the amount at 4, and 161 give
  // height 11 with the amount at 7.
  const struct {
    qsizetype length;
    double height, top;
  } cases[] = {{0, 4, 0}, {80, 4, 0}, {81, 7, 4}, {160, 7, 4}, {161, 11, 7}, {220, 11, 7}};
  for (const auto& c : cases) {
    const LalurRowLayout layout = lalurRowLayout(c.length);
    EXPECT_EQ(layout.height, c.height) << c.length;
    EXPECT_EQ(layout.amountTop, c.top) << c.length;
  }
}

TEST(LalurYears, FromNineteenNinetyToTheLatestOfTheSpanTheNextYearAndTheWorkingYear) {
  // The arguments are the working year and today's date. The list ends with the largest of 2030,
  // the year after today's and the working year. Here 2027 and 2010 are both below 2030.
  const QStringList normal = LalurReport::yearChoices(2010, QDate(2026, 5, 1));
  EXPECT_EQ(normal.front(), QStringLiteral("1990"));
  EXPECT_EQ(normal.back(), QStringLiteral("2030"));
  // A working year past the other two extends the list, so that it can still be chosen.
  EXPECT_EQ(LalurReport::yearChoices(2035, QDate(2026, 5, 1)).back(), QStringLiteral("2035"));
  // The year after 2031 passes 2030, so the list grows by itself as time goes on.
  EXPECT_EQ(LalurReport::yearChoices(2010, QDate(2031, 5, 1)).back(), QStringLiteral("2032"));
}

} // namespace
} // namespace ld::test::statements
