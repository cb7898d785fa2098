/*
 * Checks the exact texts written for amounts, dates and months, and the answers of the date
 * checks. An amount case goes from a Brazilian-style literal through wordsMoney to Money and then
 * through reais to AmountInWords, so a wrong parse also shows up as wrong words. Blanks, accents
 * and letter case are part of each expected text. The cases share no state and may run in any
 * order.
 */
#include "framework/base/Words.h"

#include <gtest/gtest.h>

namespace ld {
namespace {

Money wordsMoney(const char* text) {
  // The comma is the decimal mark here, so the dots in "1.501.020,35" only group thousands.
  return Money::parse(std::string_view(text), ',').value();
}

QString reais(const char* amount, bool oldForm = false) {
  return AmountInWords("REAL", "REAIS", oldForm, wordsMoney(amount));
}

TEST(WordsTest, AmountInWordsKeepsTheBlanksOfItsRules) {
  struct Case {
    const char* amount;
    const char* words;
  };
  // Two blanks stand before the currency name when the last three whole digits are not zero, and
  // one when they are: "1.001" ends in "UM  REAIS", "2.000" in "MIL REAIS". Without cents, a blank
  // stays after the name. A whole part of exactly one takes the singular; a whole part of zero
  // writes no currency name.
  const Case cases[] = {
      {"1.501.020,35", "UM MILHAO, QUINHENTOS e UM MIL, VINTE  REAIS e TRINTA e CINCO CENTAVOS"},
      {"100", "CEM  REAIS "},
      {"1", "UM  REAL "},
      {"0,01", "UM CENTAVO"},
      {"0,35", "TRINTA e CINCO CENTAVOS"},
      {"2.000", "DOIS MIL REAIS "},
      {"101", "CENTO e UM  REAIS "},
      {"110", "CENTO e DEZ  REAIS "},
      {"999", "NOVECENTOS e NOVENTA e NOVE  REAIS "},
      {"1.000.000", "UM MILHAO REAIS "},
      {"2.100.000.000", "DOIS BILHOES, CEM MILHOES REAIS "},
      {"1.001", "UM MIL, UM  REAIS "},
      {"19,19", "DEZENOVE  REAIS e DEZENOVE CENTAVOS"},
      {"1,01", "UM  REAL e UM CENTAVO"},
      {"999.999.999.999,99",
       "NOVECENTOS e NOVENTA e NOVE BILHOES, NOVECENTOS e NOVENTA e NOVE MILHOES, "
       "NOVECENTOS e NOVENTA e NOVE MIL, NOVECENTOS e NOVENTA e NOVE  REAIS e NOVENTA e NOVE CENTAVOS"},
      {"0", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reais(c.amount), QString::fromLatin1(c.words)) << c.amount;
}

TEST(WordsTest, AmountInWordsOldFormWritesHumForOne) {
  EXPECT_EQ(reais("1", true), "HUM  REAL ");
  EXPECT_EQ(reais("21,21", true), "VINTE e HUM  REAIS e VINTE e HUM CENTAVOS");
  EXPECT_EQ(reais("1.001.000", true), "HUM MILHAO, HUM MIL REAIS ");
  // One centavo keeps its fixed wording.
  EXPECT_EQ(reais("0,01", true), "UM CENTAVO");
}

TEST(WordsTest, AmountInWordsIgnoresFractionsOfACent) {
  // No "e CENTAVOS" without a number, with or without a whole part.
  EXPECT_EQ(reais("5,001"), "CINCO  REAIS ");
  // Fractions are cut, not rounded: 0.99 of a cent leaves no cents and so no text, 1.99 cents
  // leave one.
  EXPECT_EQ(reais("0,0099"), "");
  EXPECT_EQ(reais("0,0199"), "UM CENTAVO");
}

// Empty currency names still leave their blanks, two before and one after, hence the three that
// end the page count.
TEST(WordsTest, AmountInWordsOfPageCountsAndLimits) {
  // The books' terms write page counts with empty currency names.
  EXPECT_EQ(AmountInWords("", "", false, wordsMoney("250")), "DUZENTOS e CINQUENTA   ");
  EXPECT_EQ(reais("-3"), "TRES  REAIS ");
  EXPECT_THROW(reais("1.000.000.000.000"), std::out_of_range);
}

TEST(WordsTest, DatesAndMonths) {
  EXPECT_EQ(DateInWords(QDate(2024, 3, 5)), "05 de Março de 2024");
  EXPECT_EQ(DateInWords(QDate(2010, 12, 31)), "31 de Dezembro de 2010");

  EXPECT_EQ(MonthName(1), "Janeiro");
  // Month numbers run from 1 to 13 here; 0 and 14 give an empty text instead of an error.
  EXPECT_EQ(MonthName(13), "13º Salário");
  EXPECT_EQ(MonthName(0), "");
  EXPECT_EQ(MonthName(14), "");
  EXPECT_EQ(MonthName(QDate(2024, 3, 31)), "Março");
  EXPECT_EQ(MonthName(QString("12")), "Dezembro");
  EXPECT_EQ(MonthName(QString(" 2 ")), "Fevereiro");
  // The comma is read as a decimal mark and 2.6 is rounded to month 3.
  EXPECT_EQ(MonthName(QString("2,6")), "Março");
  EXPECT_EQ(MonthName(QString("abc")), "");
  EXPECT_EQ(MonthName(QString("")), "");
}

TEST(WordsTest, SameDateTimeIgnoresMilliseconds) {
  const QDateTime a(QDate(2024, 3, 5), QTime(10, 20, 30, 100));
  EXPECT_TRUE(SameDateTime(a, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 999))));
  EXPECT_FALSE(SameDateTime(a, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 31, 100))));
  EXPECT_FALSE(SameDateTime(a, QDateTime(QDate(2024, 3, 6), QTime(10, 20, 30, 100))));
}

TEST(WordsTest, IsValidDateStrReadsDayMonthYear) {
  EXPECT_TRUE(IsValidDateStr("05032024"));
  EXPECT_TRUE(IsValidDateStr("29022024"));
  EXPECT_FALSE(IsValidDateStr("29022023"));
  EXPECT_FALSE(IsValidDateStr("31042024"));
  EXPECT_FALSE(IsValidDateStr("00012024"));
  EXPECT_FALSE(IsValidDateStr("0503202"));
  // This text has eight characters too, so the length alone does not make a date valid.
  EXPECT_FALSE(IsValidDateStr("05/03/24"));
  EXPECT_FALSE(IsValidDateStr(""));
}

} // namespace
} // namespace ld

TEST(WordsTest, StampTextUsesBrazilianShortNamesAndTheTwentyFourHourClock) {
  EXPECT_EQ(ld::StampText(QDateTime(QDate(2024, 5, 2), QTime(9, 30, 0))),
            QString::fromUtf8("qui, 02 de mai de 2024 às 09:30:00"));
  // Midnight and the afternoon: no "am"/"pm", hours 00 to 23.
  EXPECT_EQ(ld::StampText(QDateTime(QDate(2024, 3, 16), QTime(0, 5, 7))),
            QString::fromUtf8("sáb, 16 de mar de 2024 às 00:05:07"));
  EXPECT_EQ(ld::StampText(QDateTime(QDate(2024, 3, 17), QTime(13, 0, 0))),
            QString::fromUtf8("dom, 17 de mar de 2024 às 13:00:00"));
  EXPECT_EQ(ld::StampText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
            QString::fromUtf8("ter, 31 de dez de 2024 às 23:59:59"));
}
