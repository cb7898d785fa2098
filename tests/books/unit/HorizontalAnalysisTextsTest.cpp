// The horizontal analysis's percentages and its year list.

#include "books/HorizontalAnalysisReport.h"

#include <gtest/gtest.h>

using namespace ld;
using books::HorizontalAnalysisReport;
using books::horizontalPercentText;

namespace {

// The parse result is dereferenced unchecked, so the text must be a number Money accepts, with "."
// as its decimal mark.
Money m(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

// Negative results print in parentheses, whichever side brings the minus sign. A zero base gives
// "0,00" instead of a division, while a null balance gives empty text. The row ending in 900,00
// has more digits than a double holds exactly, so it fails if the calculation goes through
// floating point.
TEST(HorizontalPercentText, BalanceAsAPercentageOfTheOldestPeriod) {
  const report::FormatSettings brazil; // "," decimals, "." thousands
  struct Case {
    std::optional<const char*> balance; // none: a null balance
    const char* base;
    const char* expected;
  } cases[] = {
      {"1000", "1000", "100,00"},
      {"1500", "1000", "150,00"},
      {"-500", "1000", "(50,00)"},
      {"500", "-1000", "(50,00)"},
      {"1", "3", "33,33"},
      {"2", "3", "66,67"},
      {"-2", "3", "(66,67)"},
      {"1234567.89", "0.01", "12.345.678.900,00"},
      {"999999999999.999", "0.001", "99.999.999.999.999.900,00"},
      {"0", "1000", "0,00"},
      {"1000", "0", "0,00"},
      {std::nullopt, "1000", ""},
  };
  for (const Case& c : cases) {
    const db::Value balance = c.balance ? db::Value(m(*c.balance)) : db::Value();
    EXPECT_EQ(horizontalPercentText(balance, m(c.base), brazil).toStdString(), c.expected)
        << (c.balance ? *c.balance : "null") << " / " << c.base;
  }
}

// Each row lets another candidate win: 2026 + 1 = 2027 beats 2024, the working year 2031 beats
// 2027, and 2020 beats both 2016 and 2010.
TEST(HorizontalAnalysisYears, RunFrom1990ToTheLatestOf2020NextYearAndTheWorkingYear) {
  struct Case {
    int workingYear;
    QDate today;
    const char* last;
  } cases[] = {{2024, {2026, 12, 17}, "2027"}, {2031, {2026, 12, 17}, "2031"}, {2010, {2015, 6, 1}, "2020"}};
  for (const Case& c : cases) {
    const QStringList years = HorizontalAnalysisReport::yearList(c.workingYear, c.today);
    EXPECT_EQ(years.first(), QStringLiteral("1990"));
    EXPECT_EQ(years.last().toStdString(), c.last);
    EXPECT_TRUE(years.contains(QString::number(c.workingYear)));
  }
}

} // namespace
