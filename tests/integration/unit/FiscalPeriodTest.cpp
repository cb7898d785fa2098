// When a tax's period falls due, and where its period starts.
#include "integration/FiscalExport.h"

#include <gtest/gtest.h>

namespace {

using ld::integration::FiscalExport;

// A kind "T" period is due only in the month that closes its quarter and only if its number
// matches: month 6 is due for period 2, not for 1. Kinds D, M and Q are due with whatever period
// text they carry, while "A" and an empty kind are refused even in month 3.
TEST(FiscalPeriod, IsPeriodDue) {
  struct Case {
    int month;
    const char* kind;
    const char* period;
    bool due;
  };
  const Case cases[] = {
      {3, "T", "1", true},  {6, "T", "2", true},  {9, "T", "3", true},  {12, "T", "4", true},
      {3, "T", "2", false}, {6, "T", "1", false}, {1, "T", "1", false}, {2, "T", "1", false},
      {4, "T", "2", false}, {1, "D", "", true},   {7, "M", "x", true},  {11, "Q", "1", true},
      {3, "A", "1", false}, {3, "", "1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FiscalExport::IsPeriodDue(c.month, QString::fromLatin1(c.kind), QString::fromLatin1(c.period)),
              c.due)
        << c.month << " " << c.kind << " " << c.period;
}

// Closing months of a "T" quarter go back two months (12 gives 10) and even months of "D" go back
// one (12 gives 11). The other months in the table start at themselves.
TEST(FiscalPeriod, PeriodStartMonth) {
  struct Case {
    int month;
    const char* kind;
    int start;
  };
  const Case cases[] = {
      {3, "T", 1}, {6, "T", 4}, {9, "T", 7},   {12, "T", 10}, {2, "T", 2}, {4, "T", 4},
      {2, "D", 1}, {4, "D", 3}, {12, "D", 11}, {3, "D", 3},   {1, "D", 1}, {6, "M", 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FiscalExport::PeriodStartMonth(c.month, QString::fromLatin1(c.kind)), c.start)
        << c.month << " " << c.kind;
}

} // namespace
