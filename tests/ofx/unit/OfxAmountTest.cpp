/*
 * Checks how the text of a statement's amount and date fields is turned into values. parseAmount()
 * has to decide from the text alone whether a comma or a point is the decimal separator, and it
 * returns no value for a text it can't read whole. parseOfxDate() reports the same through an
 * invalid QDate. Each text is put into the failure trace, so a failing case can be found by its
 * input.
 */
#include "ofx/OfxAmount.h"
#include "tests/ofx/unit/OfxTestData.h"

#include <gtest/gtest.h>

using ld::Money;
using ld::ofx::parseAmount;
using ld::ofx::parseOfxDate;
using ld::ofx::test::amount;

TEST(OfxAmount, ReadsEitherDecimalPointWithoutTheLocale) {
  struct Case {
    const char* text;
    const char* expected; // with "." as the decimal point
  };
  // With both separators present the last one is the decimal one. A single separator is decimal
  // too, so "1.234" is 1.234 and not 1234. The last case is the largest 64-bit integer with four
  // decimals.
  const Case cases[] = {
      {"-150,50", "-150.50"},
      {"-150.50", "-150.50"},
      {" 1.234,56 ", "1234.56"},
      {"1,234.56", "1234.56"},
      {"+12", "12"},
      {"- 7,5", "-7.5"},
      {"6.000.000,00", "6000000"},
      {"1,000,000.25", "1000000.25"},
      {"0.0001", "0.0001"},
      {"-0,01", "-0.01"},
      {"1.234", "1.234"},
      {"120", "120"},
      {"-33.3", "-33.3"},
      {"00012.5", "12.5"},
      {"\t99,9900 ", "99.99"},
      {"922337203685477.5807", "922337203685477.5807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = parseAmount(QString::fromLatin1(c.text));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, amount(c.expected));
  }
  EXPECT_EQ(parseAmount(u"-150,50"), parseAmount(u"-150.50"));
}

TEST(OfxAmount, AnythingElseIsMalformed) {
  // Grouping needs a decimal part after it, groups of three digits and one kind of separator. More
  // than four decimals are refused, not rounded, and the value one step above the largest fails
  // instead of wrapping.
  for (const char* text : {"",
                           " ",
                           "-",
                           "+",
                           "$120",
                           "1,2,3",
                           "1.234.567",
                           "12,345678",
                           "1.5.",
                           "1.",
                           ",",
                           "1 234,56",
                           "1.23,45",
                           "12.345,6.7",
                           "1,23.456,78",
                           "--5",
                           "+-5",
                           "5-",
                           "1e3",
                           "0x10",
                           "12 34",
                           "1.234,5678,9",
                           "922337203685477.5808",
                           "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseAmount(QString::fromLatin1(text)).has_value());
  }
}

TEST(OfxDate, FirstEightDigitsWithTimeAndZoneIgnored) {
  EXPECT_EQ(parseOfxDate(u"20240304"), QDate(2024, 3, 4));
  EXPECT_EQ(parseOfxDate(u"20240304120000.000[-3:BRT]"), QDate(2024, 3, 4));
  EXPECT_EQ(parseOfxDate(u" 20240229 "), QDate(2024, 2, 29));
  // Eight digits are not enough, they must form a real date: 2023 had no 29 February, and
  // "201120000000" starts with month 20.
  for (const char16_t* text : {u"", u"2024030", u"20120231", u"20230229", u"20241301", u"2024-03-04",
                               u"201120000000", u"ABCDEFGH", u"00000000"}) {
    SCOPED_TRACE(QString::fromUtf16(text).toStdString());
    EXPECT_FALSE(parseOfxDate(text).isValid());
  }
}
