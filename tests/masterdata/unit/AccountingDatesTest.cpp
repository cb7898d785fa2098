// The month key of the balance tables and the date comparison of the
// accounting helpers.

#include "masterdata/AccountingLib.h"

#include <gtest/gtest.h>

using namespace ld::masterdata;

namespace {

// February carries the leap rule: 2024 ends on the 29th, but 2100, a century not divisible by 400,
// on the 28th. A date already at the month's end maps to itself.
TEST(AccountingDatesTest, LastDayOfMonthIsTheMonthKey) {
  const std::pair<QDate, QDate> cases[] = {
      {QDate(2024, 2, 1), QDate(2024, 2, 29)},    {QDate(2023, 2, 28), QDate(2023, 2, 28)},
      {QDate(2100, 2, 10), QDate(2100, 2, 28)},   {QDate(2024, 4, 30), QDate(2024, 4, 30)},
      {QDate(2024, 12, 31), QDate(2024, 12, 31)}, {QDate(2025, 1, 1), QDate(2025, 1, 31)},
  };
  for (const auto& [date, key] : cases)
    EXPECT_EQ(LastDayOfMonth(date), key) << date.toString(Qt::ISODate).toStdString();
  // A null date must not turn into some month's key.
  EXPECT_FALSE(LastDayOfMonth(QDate()).isValid());
}

// Equal dates count as on or after; the neighbours one day either side fix the boundary.
TEST(AccountingDatesTest, IsOnOrAfterComparesTheFirstWithTheSecond) {
  const QDate start(2024, 1, 1);
  EXPECT_TRUE(IsOnOrAfter(start, start));
  EXPECT_TRUE(IsOnOrAfter(QDate(2024, 1, 2), start));
  EXPECT_FALSE(IsOnOrAfter(QDate(2023, 12, 31), start));
}

} // namespace
