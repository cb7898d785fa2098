// Values of the chart editor's small dialogs: the integration codes as
// typed and shown, and the rate of a depreciation account rounded the way
// its checks round it.

#include "masterdata/DepreciationSource.h"
#include "masterdata/IntegrationCodes.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::masterdata;

namespace {

// Empty input is accepted and stored as a null value, while nullopt means refused. The limit
// applies to the number, not its length: twenty digits with leading zeros still give 12.
TEST(IntegrationCodes, TypedCodesAreNumbersOfTheIntegerColumn) {
  const struct {
    const char* typed;
    std::optional<db::Value> stored;
  } cases[] = {
      {"12", db::Value(12)},
      {"00000000000000000012", db::Value(12)},
      {" 7 ", db::Value(7)},
      {"0", db::Value(0)},
      {"2147483647", db::Value(2147483647)},
      {"", db::Value()},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseIntegrationCode(QString::fromLatin1(c.typed)), c.stored) << c.typed;
}

// A null code shows as empty text, not as twenty zeros, which would read as code 0.
TEST(IntegrationCodes, ShownPaddedToTwentyDigits) {
  EXPECT_EQ(IntegrationCodeText(db::Value(12)), QStringLiteral("00000000000000000012"));
  EXPECT_EQ(IntegrationCodeText(db::Value(2147483647)), QStringLiteral("00000000002147483647"));
  EXPECT_EQ(IntegrationCodeText(db::Value()), QString());
}

// Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The parse result is
// dereferenced unchecked, so a new row needs a rate that parses with a point as its decimal sign.
TEST(DepreciationRate, RoundsHalfToEven) {
  const struct {
    const char* rate;
    qint64 rounded;
  } cases[] = {{"0.5", 0}, {"0.6", 1}, {"1.5", 2}, {"2.5", 2}, {"0.49", 0}, {"10", 10}, {"0", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(RoundedRate(*Money::parse(QString::fromLatin1(c.rate), QLatin1Char('.'))), c.rounded) << c.rate;
}

} // namespace
