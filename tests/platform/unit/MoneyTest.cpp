/*
 * Pins the arithmetic and text forms of Money, an amount kept as a 64-bit count of units, 10,000
 * to the whole. Amounts come in from text, whole numbers or scaled integers, and leave through
 * toScaled, toString or units. Where digits must be dropped, the caller names a Rounding mode,
 * except in parse and toString, which round half away from zero. Results that do not fit throw,
 * while parse answers unusable text with an empty optional.
 */
#include "platform/Money.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

using ld::Money;
using ld::Rounding;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Takes the raw count, not whole amounts: units(1) is 0.0001 and units(10000) is 1.
Money units(int64_t value) {
  return Money::fromUnits(value);
}

// Throws with the offending text when the input does not parse, so a typo in a test is reported
// instead of an empty optional being read.
Money parsed(const char* text, char separator = '.') {
  const std::optional<Money> value = Money::parse(text, separator);
  if (!value) throw std::invalid_argument(std::string("test input does not parse: ") + text);
  return *value;
}

} // namespace

TEST(Money, DecimalFractionsAddExactly) {
  // In binary floating point 0.1 + 0.2 differs from 0.3; here it is 1000 + 2000 = 3000 units.
  EXPECT_EQ(parsed("0.1") + parsed("0.2"), parsed("0.3"));
  EXPECT_EQ((parsed("0.1") + parsed("0.2")).units(), 3000);
  // Starts from zero and adds 100 units a thousand times: 100,000 units, which is 10 with no
  // drift.
  Money sum;
  for (int i = 0; i < 1000; ++i)
    sum += parsed("0,01", ',');
  EXPECT_EQ(sum, Money::fromInt(10));
}

// The separator argument names the decimal mark; the other one of '.' and ',' then serves as
// grouping.
TEST(Money, ParseAcceptsEitherSeparatorConvention) {
  EXPECT_EQ(parsed("1.234,56", ','), parsed("1234.56", '.'));
  EXPECT_EQ(parsed("1,234.56", '.'), parsed("1234,56", ','));
  EXPECT_EQ(parsed("1234.56").units(), 12345600);
}

TEST(Money, ParseTable) {
  // An empty units field means that parse must refuse the text.
  struct Case {
    const char* text;
    char separator;
    std::optional<int64_t> units;
  };
  // Grouping is optional, but once used it must form groups of three before the decimal mark.
  // Parentheses make an amount negative and cannot be combined with a minus sign. Decimals past
  // the fourth are rounded: "-1,23455" is -12345.5 units and becomes -12346.
  const std::vector<Case> cases = {
      {"  -1.234,56 ", ',', -12345600},
      {"+3,5", ',', 35000},
      {"(1,00)", ',', -10000},
      {" (1.234,5) ", ',', -12345000},
      {"1234", ',', 12340000},
      {"007", ',', 70000},
      {",5", ',', 5000},
      {"5,", ',', 50000},
      {"-0", ',', 0},
      {"1.234.567,8", ',', 12345678000},
      {"1,234,567.8", '.', 12345678000},
      {"1,23456", ',', 12346}, // fifth decimal rounds half away from zero
      {"-1,23455", ',', -12346},
      {"0,00004999", ',', 0},
      {"0,000050", ',', 1},
      {"922337203685477.5807", '.', kMax},
      {"", ',', std::nullopt},
      {"   ", ',', std::nullopt},
      {"-", ',', std::nullopt},
      {"()", ',', std::nullopt},
      {"(-1)", ',', std::nullopt},
      {"(1", ',', std::nullopt},
      {"--1", ',', std::nullopt},
      {"1-", ',', std::nullopt},
      {"1 234", ',', std::nullopt},
      {"abc", ',', std::nullopt},
      {"1e3", '.', std::nullopt},
      {"1,2,3", ',', std::nullopt},   // two decimal separators
      {"1,234.5", ',', std::nullopt}, // grouping after the decimals
      {"1.5", ',', std::nullopt},     // not a group of three: refused, not 15
      {"1.2345,6", ',', std::nullopt},
      {"1234.567,8", ',', std::nullopt},
      {".123", ',', std::nullopt},
      {"1..234", ',', std::nullopt},
      {"922337203685477.5808", '.', std::nullopt},
      {"99999999999999999999", '.', std::nullopt},
      {"1.5", ';', std::nullopt}, // only '.' and ',' are separators
  };
  for (const Case& c : cases) {
    const std::optional<Money> value = Money::parse(c.text, c.separator);
    // Tests whether a result is expected, not whether it is non-zero: "-0" expects 0 units and
    // still belongs in this branch.
    if (c.units) {
      ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(value->units(), *c.units) << '"' << c.text << '"';
    } else {
      // The message reads the optional, which is fine because it is evaluated only when the check
      // fails, and then a value is present.
      EXPECT_FALSE(value.has_value()) << '"' << c.text << "\" gave " << value->units();
    }
  }
}

TEST(Money, ParseQString) {
  EXPECT_EQ(Money::parse(QStringLiteral("\t1.234,56\n"), QLatin1Char(',')), parsed("1234.56"));
  // A no-break space is not accepted as grouping, though some locales print it so. The escape
  // takes exactly four hex digits, so "234" after it is plain text.
  EXPECT_EQ(Money::parse(QString::fromUtf8("1\u00A0234,56"), QLatin1Char(',')), std::nullopt);
  EXPECT_EQ(Money::parse(QStringLiteral("1,5"), QChar(0x066B)), std::nullopt);
}

TEST(Money, RoundingTable) {
  // Value in units, then the result at two decimals for each mode:
  // HalfAwayFromZero, HalfEven, TowardZero, Down, Up.
  struct Case {
    int64_t value;
    // The positions follow the modes array below, and the two must be kept in the same order.
    int64_t expected[5];
  };
  const Rounding modes[] = {Rounding::HalfAwayFromZero, Rounding::HalfEven, Rounding::TowardZero,
                            Rounding::Down, Rounding::Up};
  // 23450 units are 234.5 hundredths: half even picks 234, half away from zero 235. With negative
  // values Down moves away from zero and Up towards it, so -50 gives -1 and 0.
  const std::vector<Case> cases = {
      {23450, {235, 234, 234, 234, 235}},
      {-23450, {-235, -234, -234, -235, -234}},
      {23550, {236, 236, 235, 235, 236}},
      {-23550, {-236, -236, -235, -236, -235}},
      {23451, {235, 235, 234, 234, 235}},
      {-23449, {-234, -234, -234, -235, -234}},
      {23400, {234, 234, 234, 234, 234}},
      {-50, {-1, 0, 0, -1, 0}},
      {49, {0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    for (int m = 0; m < 5; ++m) {
      const Money value = units(c.value);
      EXPECT_EQ(value.toScaled(2, modes[m]), c.expected[m]) << c.value << " mode " << m;
      // toScaled counts hundredths while rounded stays in units, and a hundredth is 100 units.
      EXPECT_EQ(value.rounded(2, modes[m]).units(), c.expected[m] * 100) << c.value << " mode " << m;
    }
  }
  // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(units(25000).rounded(0, Rounding::HalfEven), Money::fromInt(2));
  EXPECT_EQ(units(35000).rounded(0, Rounding::HalfEven), Money::fromInt(4));
  EXPECT_EQ(units(12345).rounded(4, Rounding::Up), units(12345));
}

TEST(Money, ScaledConversions) {
  // NUMERIC(15,3) raw value 1234567890.125.
  const int64_t raw = 1234567890125;
  const Money amount = Money::fromScaledExact(raw, 3);
  EXPECT_EQ(amount.units(), 12345678901250);
  EXPECT_EQ(amount.toScaledExact(3), raw);
  EXPECT_EQ(amount.toString(3, QLatin1Char('.')), QStringLiteral("1234567890.125"));

  EXPECT_EQ(Money::fromScaled(7, 0, Rounding::TowardZero), Money::fromInt(7));
  // 1.23455 is 12345.5 units and goes up to the even 12346; 1.23465 is 12346.5 and goes down to
  // the same number.
  EXPECT_EQ(Money::fromScaled(123455, 5, Rounding::HalfEven).units(), 12346);
  EXPECT_EQ(Money::fromScaled(123465, 5, Rounding::HalfEven).units(), 12346);
  EXPECT_EQ(Money::fromScaled(-123455, 5, Rounding::Down).units(), -12346);
  EXPECT_EQ(Money::fromScaled(-123455, 5, Rounding::TowardZero).units(), -12345);
  // At 18 decimals one unit is 10^14 raw steps, so this is 12345.67… units and rounds to 12346.
  // The next case divides evenly.
  EXPECT_EQ(Money::fromScaled(1'234'567'890'123'456'789, 18, Rounding::HalfEven).units(), 12346);
  EXPECT_EQ(Money::fromScaled(1'234'500'000'000'000'000, 18, Rounding::HalfEven).units(), 12345);
  EXPECT_EQ(Money::fromScaledExact(kMin, 4).units(), kMin);
  // 0.001 at 18 decimals is 10^15, which still fits in 64 bits.
  EXPECT_EQ(units(10).toScaledExact(18), 1'000'000'000'000'000);
  EXPECT_EQ(units(-12350).toScaled(2, Rounding::HalfAwayFromZero), -124);
}

// The Exact forms refuse to lose a digit. 12350 units are 1.235: two decimals throw, three give
// 1235.
TEST(Money, ExactConversionsThrowInsteadOfRounding) {
  EXPECT_THROW(Money::fromScaledExact(123455, 5), std::domain_error);
  EXPECT_THROW(Money::fromScaledExact(1, 18), std::domain_error);
  EXPECT_NO_THROW(Money::fromScaledExact(123450, 5));
  EXPECT_THROW(units(12350).toScaledExact(2), std::domain_error);
  EXPECT_THROW(units(-1).toScaledExact(3), std::domain_error);
  EXPECT_EQ(units(12350).toScaledExact(3), 1235);
}

// Scaled integers may have 0 to 18 decimals, but rounded and toString stop at 4, the precision
// Money itself holds.
TEST(Money, DecimalsOutOfRangeAreRefused) {
  EXPECT_THROW(Money::fromScaled(1, 19, Rounding::HalfEven), std::invalid_argument);
  EXPECT_THROW(Money::fromScaled(1, -1, Rounding::HalfEven), std::invalid_argument);
  EXPECT_THROW(units(1).toScaled(19, Rounding::HalfEven), std::invalid_argument);
  EXPECT_THROW(units(1).rounded(5, Rounding::HalfEven), std::invalid_argument);
  EXPECT_THROW(static_cast<void>(units(1).toString(5)), std::invalid_argument);
}

TEST(Money, OverflowThrows) {
  const Money max = units(kMax);
  const Money min = units(kMin);
  EXPECT_THROW(max + units(1), std::overflow_error);
  EXPECT_THROW(min - units(1), std::overflow_error);
  // The lowest 64-bit value has no positive counterpart, so negation, abs and division by -1 all
  // overflow.
  EXPECT_THROW(-min, std::overflow_error);
  EXPECT_THROW(min.abs(), std::overflow_error);
  EXPECT_THROW(max * 2, std::overflow_error);
  EXPECT_THROW(Money::fromInt(kMax / 1000), std::overflow_error);
  EXPECT_THROW(Money::fromScaled(kMax, 0, Rounding::HalfEven), std::overflow_error);
  // 1000 times 10^18 passes the 64-bit limit of about 9.2 times 10^18, although the amount itself
  // is small.
  EXPECT_THROW(Money::fromInt(1000).toScaled(18, Rounding::HalfEven), std::overflow_error);
  EXPECT_THROW(max.mulRate(Money::fromInt(2), Rounding::HalfEven), std::overflow_error);
  // The largest amount ends in .5807, and the next whole number above it no longer fits.
  EXPECT_THROW(max.rounded(0, Rounding::Up), std::overflow_error);
  EXPECT_THROW(min.divided(-1, Rounding::HalfEven), std::overflow_error);
  Money total = max;
  EXPECT_THROW(total += units(1), std::overflow_error);
  EXPECT_EQ(total, max); // unchanged after the failed addition
}

TEST(Money, MulRateUsesWideIntermediate) {
  // The raw values are multiplied and then divided by 10,000: 12345678 * 15000 / 10000 = 18518517
  // units.
  EXPECT_EQ(parsed("1234.5678").mulRate(parsed("1.5"), Rounding::HalfEven), parsed("1851.8517"));
  // The product of the raw values passes 64 bits; the result does not.
  EXPECT_EQ(Money::fromInt(500'000'000'000).mulRate(parsed("0.5"), Rounding::HalfEven),
            Money::fromInt(250'000'000'000));
  const Money tiny = units(1);
  const Money half = parsed("0.5");
  // The exact result is half a unit, so the rounding mode alone decides between 0 and 1.
  EXPECT_EQ(tiny.mulRate(half, Rounding::HalfAwayFromZero), units(1));
  EXPECT_EQ(tiny.mulRate(half, Rounding::HalfEven), units(0));
  EXPECT_EQ((-tiny).mulRate(half, Rounding::Down), units(-1));
  EXPECT_EQ((-tiny).mulRate(half, Rounding::Up), units(0));
}

TEST(Money, DividedAndPercent) {
  const Money hundred = Money::fromInt(100);
  EXPECT_EQ(hundred.divided(3, Rounding::HalfAwayFromZero), parsed("33.3333"));
  EXPECT_EQ(hundred.divided(3, Rounding::Up), parsed("33.3334"));
  EXPECT_EQ((-hundred).divided(3, Rounding::Down), parsed("-33.3334"));
  // The direction follows the sign of the quotient, not that of the amount: -333333.33… units go
  // down to -333334.
  EXPECT_EQ(hundred.divided(-3, Rounding::Down), parsed("-33.3334"));
  EXPECT_EQ(hundred.divided(-3, Rounding::TowardZero), parsed("-33.3333"));
  EXPECT_EQ(units(5).divided(2, Rounding::HalfEven), units(2));
  EXPECT_EQ(units(-7).divided(2, Rounding::HalfEven), units(-4));
  EXPECT_THROW(hundred.divided(0, Rounding::HalfEven), std::domain_error);

  // Both operands carry four decimals, and percent adds a factor of 100: 10,000,000 * 75,000 /
  // 1,000,000 = 750,000 units, or 75.
  EXPECT_EQ(Money::fromInt(1000).percent(parsed("7.5"), Rounding::HalfEven), Money::fromInt(75));
  EXPECT_EQ(units(1).percent(Money::fromInt(50), Rounding::HalfAwayFromZero), units(1));
  EXPECT_EQ(units(1).percent(Money::fromInt(50), Rounding::HalfEven), units(0));
  EXPECT_EQ(parsed("-200").percent(parsed("12.3456"), Rounding::HalfEven), parsed("-24.6912"));
}

TEST(Money, SignsAndComparison) {
  EXPECT_TRUE(Money().isZero());
  EXPECT_EQ(Money().sign(), 0);
  EXPECT_EQ(units(-1).sign(), -1);
  EXPECT_EQ(units(1).sign(), 1);
  EXPECT_EQ(units(-5).abs(), units(5));
  EXPECT_LT(parsed("-0.0001"), Money());
  EXPECT_GT(parsed("10"), parsed("9.9999"));
  EXPECT_EQ(Money::fromInt(3) * -2, Money::fromInt(-6));
  EXPECT_EQ(2 * Money::fromInt(3), Money::fromInt(6));
  // Also holds fromUnits and the comparison to constexpr: the build breaks if either stops being
  // usable at compile time.
  static_assert(Money::fromUnits(3) > Money::fromUnits(2));
  EXPECT_DOUBLE_EQ(parsed("-1234.5").toDouble(), -1234.5);
}

TEST(Money, ToStringTable) {
  struct Case {
    int64_t value;
    int decimals;
    char decimalSeparator;
    char thousandSeparator; // 0: no grouping
    const char* expected;
  };
  // Rounding comes before the sign is written, so -49 units give "0,00" without a minus while -50
  // give "-0,01". The kMin row needs its digits printed even though its magnitude does not fit a
  // signed 64-bit value.
  const std::vector<Case> cases = {
      {12345678, 2, ',', '.', "1.234,57"},
      {-12345678, 2, ',', '.', "-1.234,57"},
      {-12345678, 2, ',', 0, "-1234,57"},
      {12345678901250, 3, ',', '.', "1.234.567.890,125"},
      {1234567890000, 2, '.', ',', "123,456,789.00"},
      {1000000, 2, ',', '.', "100,00"},
      {999, 0, ',', '.', "0"},
      {5000, 0, ',', '.', "1"},
      {-5000, 0, ',', '.', "-1"},
      {-49, 2, ',', '.', "0,00"}, // no "-0,00"
      {-50, 2, ',', '.', "-0,01"},
      {1234, 4, '.', 0, "0.1234"},
      {kMax, 2, ',', 0, "922337203685477,58"},
      {kMin, 4, ',', '.', "-922.337.203.685.477,5808"},
  };
  for (const Case& c : cases) {
    // A null QChar stands for no grouping, so the table's 0 must become one.
    const QChar grouping = c.thousandSeparator ? QChar(QLatin1Char(c.thousandSeparator)) : QChar();
    EXPECT_EQ(units(c.value).toString(c.decimals, QLatin1Char(c.decimalSeparator), grouping).toStdString(),
              c.expected);
  }
  // Called without arguments, toString gives two decimals and a decimal comma.
  EXPECT_EQ(Money::fromInt(5).toString(), QStringLiteral("5,00"));
}
