/*
 * Checks how amounts, integers, dates and database values become report text under a format string
 * and a FormatSettings. Separators travel in the settings object passed to each call, so reports
 * with different conventions can be formatted side by side. Amounts enter through formatMoneyOf,
 * which reads '.' as the decimal point whatever the output uses.
 */
#include "platform/report/ReportFormat.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::report;

namespace {

Money formatMoneyOf(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

struct NumberCase {
  const char* amount;
  const char* format;
  const char* expected;
};

TEST(ReportFormat, NumberFormatsWithBrazilianSeparators) {
  const FormatSettings br; // ',' decimal, '.' thousands
  // Sections split by ';' serve positive, negative and zero amounts. The section is chosen after
  // rounding, so -0.004 prints without parentheses. A negative section brings its own sign, hence
  // a single minus for -5. '#' digits vanish when not needed, '0' digits pad without cutting
  // longer numbers, and '%' does not multiply by 100. The largest amount rules out a detour
  // through double, whose steps at that size are 0.125.
  const NumberCase cases[] = {
      {"1234567.891", "#,0.00;(#,0.00)", "1.234.567,89"},
      {"-1234567.891", "#,0.00;(#,0.00)", "(1.234.567,89)"},
      {"-0.004", "#,0.00;(#,0.00)", "0,00"}, // rounds to zero: no parentheses
      {"0", "#,0.00;(#,0.00)", "0,00"},
      {"0.005", ",0.00", "0,01"}, // half away from zero
      {"-0.005", ",0.00", "-0,01"},
      {"-1234.5", ",0.00", "-1.234,50"},
      {"999.999", ",0.00", "1.000,00"},
      {"-5", ",0.00;-,0.00", "-5,00"},
      {"12.3456", ",0.####", "12,3456"},
      {"12.3", ",0.####", "12,3"},
      {"12", ",0.####", "12"},
      {"0.1234", ",0.00 %", "0,12 %"},
      {"7", "0000", "0007"},
      {"12345", "0000", "12345"},
      {"1.5", "0000", "0002"},
      {"1234.5", "", "1234,5"},
      {"0", "#,0.00;(#,0.00);\"zero\"", "zero"},
      {"922337203685477.5807", "#,0.00", "922.337.203.685.477,58"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatMoney(formatMoneyOf(c.amount), c.format, br), QString::fromUtf8(c.expected))
        << c.amount << " with " << c.format;
}

TEST(ReportFormat, SeparatorsComeFromEachReport) {
  FormatSettings us;
  us.decimalSeparator = u'.';
  us.thousandSeparator = u',';
  FormatSettings none;
  // A null thousand separator turns grouping off rather than printing a character.
  none.thousandSeparator = QChar();
  EXPECT_EQ(formatMoney(formatMoneyOf("-1234567.891"), "#,0.00;(#,0.00)", us), "(1,234,567.89)");
  EXPECT_EQ(formatMoney(formatMoneyOf("1234567.891"), ",0.00", none), "1234567,89");
  // The two settings live side by side: nothing process-wide changed.
  EXPECT_EQ(formatMoney(formatMoneyOf("1234.5"), ",0.00", FormatSettings()), "1.234,50");
  EXPECT_EQ(formatInt(42, "00000", us), "00042");
}

TEST(ReportFormat, DatesAndTimes) {
  // Letter case does not matter, and mm means month unless it follows hours; nn is minutes in
  // either place. Quoted text is copied as is, otherwise the d in 'de' would count as a day. The
  // '/' stands for the date separator of the settings, so it can print as '-'.
  const FormatSettings s;
  const QDateTime moment(QDate(2024, 3, 7), QTime(9, 5, 3));
  EXPECT_EQ(formatDate(moment.date(), "dd/mm/yyyy", s), "07/03/2024");
  EXPECT_EQ(formatDate(moment.date(), "DD/MM/YYYY", s), "07/03/2024");
  EXPECT_EQ(formatDate(moment.date(), "mm/dd/yyyy", s), "03/07/2024");
  EXPECT_EQ(formatDate(moment.date(), "ddmmyyyy", s), "07032024");
  EXPECT_EQ(formatDateTime(moment, "dd/mm/yyyy hh:mm:ss", s), "07/03/2024 09:05:03"); // mm after hh = minutes
  EXPECT_EQ(formatDateTime(moment, "d/m/yy h:nn", s), "7/3/24 9:05");
  EXPECT_EQ(formatDate(moment.date(), "dd 'de' mmmm 'de' yyyy", s), QString::fromUtf8("07 de março de 2024"));
  FormatSettings dashed;
  dashed.dateSeparator = u'-';
  EXPECT_EQ(formatDate(moment.date(), "dd/mm/yyyy", dashed), "07-03-2024");
}

TEST(ReportFormat, ValuesOfEveryKind) {
  const FormatSettings s;
  // A null value prints nothing, and text ignores a numeric format.
  EXPECT_EQ(formatValue(db::Value(), "#,0.00", s), "");
  EXPECT_EQ(formatValue(db::Value(formatMoneyOf("0")), "#,0.00", s, true), "");
  EXPECT_EQ(formatValue(db::Value(formatMoneyOf("0")), "#,0.00", s, false), "0,00");
  EXPECT_EQ(formatValue(db::Value(0), "0000", s, true), "");
  EXPECT_EQ(formatValue(db::Value(12), "0000", s), "0012");
  EXPECT_EQ(formatValue(db::Value(2.5), ",0.00", s), "2,50");
  EXPECT_EQ(formatValue(db::Value(QDate(2024, 1, 31)), "", s), "31/01/2024");
  EXPECT_EQ(formatValue(db::Value(QString::fromUtf8("Administração")), "#,0.00", s),
            QString::fromUtf8("Administração"));
  EXPECT_EQ(toDecimal(db::Value(formatMoneyOf("-12.5")))->toPlainString(), "-12.5000");
}

} // namespace
