// The MANAD registers' lines, their field rules, the month walk of the
// balances, the account natures and the amounts.

#include "tests/support/QStringPrinter.h"

#include "exchange/ManadFile.h"
#include "exchange/ManadRegisters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ld;
using namespace ld::exchange;

namespace {

// Checks the text the MANAD registers produce and the rules that feed them. A register's setters
// clean and cut each value, field() reads it back by position, and BuildLine() joins the fields
// with bars and, for most data, clears them. The line table pairs a small builder with the exact
// line it must give. The later tests leave the registers and call ManadFile's own functions for
// months, nature codes and amounts.
struct LineCase {
  const char* what;
  // Each builder makes its own register, so no case can see values left by another.
  std::function<QString()> build;
  // Decoded as UTF-8 when compared.
  const char* line;
};

TEST(ManadRegisters, LinesOfTheCountAndOpeningRegisters) {
  const LineCase cases[] = {
      {"0001 ends in a bar",
       [] {
         // The closing bar is not common to all registers: 0001, I001 and I990 have it, while 0990
         // and 9001 end with their value.
         TRegistro0001 r;
         r.setIndMov(QStringLiteral("0"));
         return r.BuildLine();
       },
       "0001|0|"},
      {"I001 ends in a bar",
       [] {
         TRegistroI001 r;
         r.setIndMov(QStringLiteral("0"));
         return r.BuildLine();
       },
       "I001|0|"},
      {"I990 ends in a bar",
       [] {
         TRegistroI990 r;
         r.setQtdLin(QStringLiteral("42"));
         return r.BuildLine();
       },
       "I990|42|"},
      {"0990 does not",
       [] {
         TRegistro0990 r;
         r.setQtdLin(QStringLiteral("5"));
         return r.BuildLine();
       },
       "0990|5"},
      {"9001 keeps every digit",
       [] {
         TRegistro9001 r;
         r.setIndMov(QStringLiteral("0"));
         return r.BuildLine();
       },
       "9001|0"},
      {"9900 keeps the count's digits",
       [] {
         TRegistro9900 r;
         r.setRegBlc(QStringLiteral("I200"));
         // The thousands dot is dropped and no digit is cut, so "1.234" is written as 1234.
         r.setQtdRegBlc(QStringLiteral("1.234"));
         return r.BuildLine();
       },
       "9900|I200|1234"},
      {"9900 cuts the code to four characters",
       [] {
         TRegistro9900 r;
         // Five characters go in and the fifth is cut, leaving I200.
         r.setRegBlc(QStringLiteral("I200X"));
         r.setQtdRegBlc(QStringLiteral("7"));
         return r.BuildLine();
       },
       "9900|I200|7"},
      {"I050 cuts nature and indicator to one character",
       [] {
         TRegistroI050 r;
         // Dates are written as ddMMyyyy without separators, 5 January 2024 as 05012024.
         r.setDtInc(QDate(2024, 1, 5));
         r.setCodNat(QStringLiteral("12"));
         r.setIndCta(QStringLiteral("AS"));
         r.setNivel(QStringLiteral("5"));
         // Account codes keep their dots, unlike the counts and document numbers.
         r.setCodCta(QStringLiteral("1.1.01.001.0001"));
         r.setCodCtaSup(QStringLiteral("1.1.01.001"));
         r.setCta(QStringLiteral("CAIXA"));
         return r.BuildLine();
       },
       "I050|05012024|1|A|5|1.1.01.001.0001|1.1.01.001|CAIXA"},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(c.build(), QString::fromUtf8(c.line)) << c.what;
}

TEST(ManadRegisters, DigitRulesKeepTheDigitsBeforeCutting) {
  TRegistro0050 accountant;
  // The order matters. The text has 18 characters and 14 digits; cut to 14 first, it would be
  // "12.345.678/000" and keep only 11 digits.
  accountant.setCnpj(QStringLiteral("12.345.678/0001-99"));
  accountant.setCpf(QStringLiteral("123.456.789-01"));
  // Letters and signs go but the leading zero stays, because the value is kept as text and not as
  // a number.
  accountant.setCrc(QStringLiteral("BA-012345/O"));
  accountant.setNumero(QStringLiteral("nº 12-A"));
  accountant.setCep(QStringLiteral("40.000-000"));
  EXPECT_EQ(accountant.field(2), QStringLiteral("12345678000199"));
  EXPECT_EQ(accountant.field(3), QStringLiteral("12345678901"));
  EXPECT_EQ(accountant.field(4), QStringLiteral("012345"));
  EXPECT_EQ(accountant.field(8), QStringLiteral("12"));
  EXPECT_EQ(accountant.field(11), QStringLiteral("40000000"));

  TRegistro0100 supplier;
  // The word after the number must not take up room or reach the field.
  supplier.setCnpj(QStringLiteral("98.765.432/0001-10 (matriz)"));
  EXPECT_EQ(supplier.field(5), QStringLiteral("98765432000110"));

  // 0000's CNPJ is only cut; the head office's FL_CGC is stored as digits.
  TRegistro0000 company;
  // Fifteen digits go in and the last is cut. This setter takes no separators out, so its caller
  // has to pass bare digits.
  company.setCnpj(QStringLiteral("123456780001990"));
  company.setUf(QStringLiteral("BAHIA"));
  company.setCodMun(QStringLiteral("29274080"));
  EXPECT_EQ(company.field(2), QStringLiteral("12345678000199"));
  EXPECT_EQ(company.field(6), QStringLiteral("BA"));
  EXPECT_EQ(company.field(8), QStringLiteral("2927408"));
}

TEST(ManadRegisters, FieldsClearAfterTheLineExceptTheCounts) {
  TRegistroI200 item;
  item.setDtLcto(QDate(2024, 3, 1));
  item.setCodCta(QStringLiteral("1.1"));
  item.setIdItem(QStringLiteral("7"));
  item.setHistLcto(QStringLiteral("VENDA"));
  EXPECT_EQ(item.BuildLine(), QStringLiteral("I200|01032024|1.1|||||7|||VENDA"));
  // The second call shows that the first one emptied the fields. The ten bars remain, so the
  // number of fields does not depend on what is filled in.
  EXPECT_EQ(item.BuildLine(), QStringLiteral("I200||||||||||"));

  TRegistro9999 total;
  total.setQtdLin(QStringLiteral("30"));
  EXPECT_EQ(total.BuildLine(), QStringLiteral("9999|30"));
  // A total survives its own line and goes only with ClearFields().
  EXPECT_EQ(total.BuildLine(), QStringLiteral("9999|30"));
  total.ClearFields();
  EXPECT_EQ(total.BuildLine(), QStringLiteral("9999|"));
}

TEST(ManadRegisters, TextsCannotAddFieldsOrLines) {
  TRegistroI200 item;
  // A bar would open a new field and a line end a new record, so each such character becomes one
  // space. CR LF therefore leaves two spaces before the C.
  item.setHistLcto(QStringLiteral("A|B\r\nC"));
  item.setCodCta(QStringLiteral("1|2"));
  const QString line = item.BuildLine();
  // Ten bars is the count of an empty I200, so neither the text nor the account code has added
  // one.
  EXPECT_EQ(line.count(QLatin1Char('|')), 10);
  EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
  EXPECT_TRUE(line.endsWith(QStringLiteral("|A B  C"))) << line.toStdString();
}

TEST(ManadFileRules, MonthsCoverEveryCalendarMonthTheRangeTouches) {
  struct Case {
    QDate start, end;
    QStringList months; // MMyyyy first-last
  };
  // Both ends of a month are put in the text, so a wrong first or last day fails as clearly as a
  // missing month.
  const auto span = [](const ManadMonth& m) {
    return m.first.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('-') +
           m.last.toString(QStringLiteral("dd/MM/yyyy"));
  };
  // Only the outer months are trimmed: 10 February to 5 March gives 10 to 29 February and 1 to 5
  // March. A range may cross the year's end, and one whose end lies before its start gives no
  // month at all.
  const Case cases[] = {
      {QDate(2024, 1, 1), QDate(2024, 1, 31), {"01/01/2024-31/01/2024"}},
      {QDate(2024, 1, 1), QDate(2024, 1, 14), {"01/01/2024-14/01/2024"}},
      {QDate(2024, 11, 1),
       QDate(2025, 2, 28),
       {"01/11/2024-30/11/2024", "01/12/2024-31/12/2024", "01/01/2025-31/01/2025", "01/02/2025-28/02/2025"}},
      {QDate(2024, 2, 10), QDate(2024, 3, 5), {"10/02/2024-29/02/2024", "01/03/2024-05/03/2024"}},
      {QDate(2024, 5, 2), QDate(2024, 5, 1), {}},
  };
  for (const Case& c : cases) {
    QStringList got;
    for (const ManadMonth& m : ManadFile::months(c.start, c.end))
      got << span(m);
    EXPECT_EQ(got, c.months) << c.start.toString(Qt::ISODate).toStdString();
  }
  EXPECT_EQ(ManadFile::months(QDate(2024, 1, 1), QDate(2024, 12, 31)).size(), 12u);
}

TEST(ManadFileRules, NatureCodes) {
  const struct {
    const char* nature;
    const char* type;
    // Natures 01, 02 and 03 give their own digit whatever the type, and 05 and 09 give 9. For 04
    // or a blank nature the type's first character decides: 0 or 2 gives 4, 1 gives 5 and anything
    // else 9. Thus "2X" counts as 2, and two spaces count as blank.
    const char* code;
  } cases[] = {{"01", "", "1"},  {"02", "1", "2"}, {"03", "", "3"},  {"05", "", "9"},
               {"09", "0", "9"}, {"04", "0", "4"}, {"04", "2", "4"}, {"04", "1", "5"},
               {"04", "A", "9"}, {"", "", "9"},    {"", "2X", "4"},  {"  ", "1", "5"}};
  for (const auto& c : cases)
    EXPECT_EQ(ManadFile::natureCode(QString::fromLatin1(c.nature), QString::fromLatin1(c.type)),
              QString::fromLatin1(c.code))
        << c.nature << "/" << c.type;
}

TEST(ManadFileRules, AmountsUseTheGivenSeparator) {
  const struct {
    const char* amount;
    QChar separator;
    // Two decimals are always written, halves are rounded away from zero (1234.565 to 1234,57 and
    // -0.005 to -0,01), and thousands are not grouped.
    const char* text;
  } cases[] = {{"1234.565", QLatin1Char(','), "1234,57"},
               {"0", QLatin1Char(','), "0,00"},
               {"-0.005", QLatin1Char(','), "-0,01"},
               {"1000000.1", QLatin1Char('.'), "1000000.10"}};
  // The input is always parsed with a dot; the separator under test affects only the output. The
  // parse result is used unchecked, so every amount in the table must be a valid number.
  for (const auto& c : cases)
    EXPECT_EQ(ManadFile::amount(*Money::parse(std::string_view(c.amount), '.'), c.separator),
              QString::fromLatin1(c.text))
        << c.amount;
}

} // namespace
