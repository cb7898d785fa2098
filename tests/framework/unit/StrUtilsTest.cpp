/*
 * Fixes the exact results of the text helpers for padding, digits, rounding, replacing, tokenising
 * and line wrapping. Most calls stand alone and are compared with a literal result. The tokenizers
 * and the line wrapper work in steps instead: a tokenizer moves the position passed to it, and the
 * rest returned by one wrap is the text for the next. Both signal the end with a single blank,
 * which must not be confused with an empty field or line.
 */
#include "framework/base/StrUtils.h"

#include <gtest/gtest.h>

#include <QDir>

namespace ld {
namespace {

// The second argument is the decimal separator, so "1234,5" means one thousand two hundred
// thirty-four and a half.
Money money(const char* text) {
  return Money::parse(std::string_view(text), ',').value();
}

// The helpers differ when the text is longer than the width. PadRight, PadLeft, ZeroFill and
// IntToZeroStr cut and keep the first characters, so 12345 at width 2 gives "12"; PadZeros and
// ZeroPadInt return the text whole.
TEST(StrUtilsTest, PaddingCutsOrFillsAsEachFunctionSays) {
  struct Case {
    QString actual;
    QString expected;
  };
  // Zeros go in front of a minus sign, which takes one place of the width: -42 at width 6 gives
  // "000-42". ZeroFill drops the outer blanks first, so " 42 " becomes "00042". Negative widths
  // and counts give an empty text.
  const Case cases[] = {
      {PadRight("ABC", " ", 2), "AB"},
      {PadRight("ABC", "*", 5), "ABC**"},
      {PadRight("ABC", "*", 3), "ABC"},
      {PadRight("ABC", "*", -1), ""},
      {PadRight("", "-", 3), "---"},
      {PadLeft(5, "ABCDEFG"), "ABCDE"},
      {PadLeft(5, "AB"), "   AB"},
      {PadLeft(0, "AB"), ""},
      {PadLeftChar("7", 3, QLatin1Char('*')), "**7"},
      {PadLeftChar("ABC", 3, QLatin1Char('*')), "ABC"},
      {PadZeros("123456", 3), "123456"},
      {PadZeros("-12", 6), "000-12"},
      {ZeroFill(" 42 ", 5), "00042"},
      {ZeroFill("123456", 3), "123"},
      {IntToZeroStr(6, 42), "000042"},
      {IntToZeroStr(6, -42), "000-42"},
      {IntToZeroStr(2, 12345), "12"},
      {ZeroPadInt(42, 6), "000042"},
      {ZeroPadInt(-1234, 15), "0000000000-1234"},
      {ZeroPadInt(123456, 3), "123456"},
      {LeftStr("ABCDEF", 3), "ABC"},
      {LeftStr("ABC", -2), ""},
      {AddSpaces(2, "AB"), "AB  "},
      {Spaces(3), "   "},
      {Spaces(-3), ""},
      {Replicate("ab", 3), "ababab"},
      {ReplicateStr("ab", 0), ""},
      {ReplicateStr("ab", -5), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.actual, c.expected);
  // Results have upper limits: a width of 300 is reduced to 255, and 70000 repetitions stop at
  // 65535 characters.
  EXPECT_EQ(ZeroPadInt(7, 300).size(), 255);
  EXPECT_EQ(Replicate("x", 70000).size(), 65535);
}

TEST(StrUtilsTest, CurrencyToDigitsKeepsTwoImpliedDecimalsAndTheSign) {
  // The amount is written in hundredths and then filled: 1234,5 becomes 123450, and four zeros
  // bring it to width 10.
  EXPECT_EQ(CurrencyToDigits(10, money("1234,5")), "0000123450");
  // A width that is too small does not cut the digits, so the caller must allow for a longer
  // result.
  EXPECT_EQ(CurrencyToDigits(3, money("1234,5")), "123450");
  EXPECT_EQ(CurrencyToDigits(8, money("1234567,89")), "123456789");
  EXPECT_EQ(CurrencyToDigits(15, money("-12,34")), "0000000000-1234");
  EXPECT_EQ(CurrencyToDigits(6, money("0,005")), "000001"); // half away from zero
  EXPECT_EQ(CurrencyToDigits(4, Money()), "0000");
}

TEST(StrUtilsTest, RoundDecimalsRoundsHalfAwayFromZero) {
  EXPECT_EQ(RoundDecimals(2, money("2,345")), money("2,35"));
  EXPECT_EQ(RoundDecimals(2, money("-2,345")), money("-2,35"));
  // Rounding happens once, from the full value. Going through 2,345 first would wrongly end at
  // 2,35.
  EXPECT_EQ(RoundDecimals(2, money("2,3449")), money("2,34"));
  EXPECT_EQ(RoundDecimals(0, money("2,5")), money("3"));
  EXPECT_EQ(RoundDecimals(6, money("2,3449")), money("2,3449"));
  // A negative number of places is refused; it does not round to tens or hundreds.
  EXPECT_THROW(RoundDecimals(-1, money("1")), std::invalid_argument);
}

TEST(StrUtilsTest, TextTests) {
  EXPECT_TRUE(IsEmptyStr(""));
  EXPECT_TRUE(IsEmptyStr(" \t\r\n "));
  EXPECT_FALSE(IsEmptyStr(" a "));

  // An empty text has no character that is not a digit and so passes. A caller that needs at least
  // one digit must test for emptiness itself.
  EXPECT_TRUE(IsNumeric(""));
  EXPECT_TRUE(IsNumeric("0123456789"));
  EXPECT_FALSE(IsNumeric(" 1"));
  EXPECT_FALSE(IsNumeric("-1"));
  EXPECT_FALSE(IsNumeric("1,5"));

  EXPECT_EQ(OnlyDigits("12.345.678/0001-90"), "12345678000190");
  EXPECT_EQ(ExtractDigits("a1b2"), "12");

  // The text looked for comes first and the text searched second. An empty search text counts as
  // not found.
  EXPECT_TRUE(ContainsStr("BC", "ABCD"));
  EXPECT_FALSE(ContainsStr("bc", "ABCD"));
  EXPECT_FALSE(ContainsStr("", "ABCD"));

  EXPECT_EQ(IndexOfStr("b", {"a", "b", "b"}), 1);
  EXPECT_EQ(IndexOfStr("B", {"a", "b"}), -1);

  EXPECT_EQ(BoolToSN(true), "S");
  EXPECT_EQ(BoolToSN(false), "N");
  EXPECT_TRUE(SNToBool("S"));
  EXPECT_TRUE(SNToBool("s"));
  // The single letter "S" in either case is true; a longer word beginning with it is not.
  EXPECT_FALSE(SNToBool("Sim"));
  EXPECT_FALSE(SNToBool("N"));
  EXPECT_FALSE(SNToBool(""));

  EXPECT_EQ(IfInt(true, 1, 2), 1);
  EXPECT_EQ(IfInt(false, 1, 2), 2);

  const QString sep = QDir::separator();
  // An empty path stays empty, since a lone separator would turn it into the root folder. A path
  // that already ends in either kind of slash gets no second one.
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("dir"), "dir" + sep);
  EXPECT_EQ(AddBackslash("dir/"), "dir/");
  EXPECT_EQ(AddBackslash("dir\\"), "dir\\");
}

TEST(StrUtilsTest, ReplaceAllGoesOnAfterTheInsertedText) {
  EXPECT_EQ(ReplaceAll("a", "b", "banana"), "bbnbnb");
  // Removing "ab" from "aabb" leaves "ab". The pair formed by the removal is not looked at again,
  // because the search moves on.
  EXPECT_EQ(ReplaceAll("ab", "", "aabb"), "ab");
  // A new text that holds the old one is inserted once per occurrence.
  EXPECT_EQ(ReplaceAll("a", "aa", "banana"), "baanaanaa");
  EXPECT_EQ(ReplaceAll("'", "''", "d'agua'"), "d''agua''");
  EXPECT_EQ(ReplaceAll("", "x", "abc"), "abc");
  EXPECT_EQ(ReplaceAll("A", "b", "abc"), "abc");
}

TEST(StrUtilsTest, GetTokenWalksTheFieldsOfADelimitedLine) {
  int position = 1;
  const QString line = "|a||ccc|";
  // The position counts from 1 and points at the delimiter before the next field. From 1 the call
  // returns "a" and moves to the delimiter at 3; the empty field moves it to 4, and "ccc" to 8.
  EXPECT_EQ(GetToken(position, line, '|'), "a");
  EXPECT_EQ(position, 3);
  EXPECT_EQ(GetToken(position, line, '|'), "");
  EXPECT_EQ(position, 4);
  EXPECT_EQ(GetToken(position, line, '|'), "ccc");
  EXPECT_EQ(position, 8);
  // Nothing follows the delimiter at 8, so the end marker is returned and the position stays,
  // which makes further calls harmless.
  EXPECT_EQ(GetToken(position, line, '|'), " ");
  EXPECT_EQ(position, 8);

  position = 1;
  EXPECT_EQ(GetToken(position, "no delimiter", '|'), " ");
  EXPECT_EQ(position, 1);

  // An unclosed last field runs to the end of the line.
  position = 1;
  EXPECT_EQ(GetToken(position, ";x;rest", ';'), "x");
  EXPECT_EQ(GetToken(position, ";x;rest", ';'), "rest");
  EXPECT_EQ(GetToken(position, ";x;rest", ';'), " ");
}

TEST(StrUtilsTest, GetTokenPipedFramesTheLine) {
  int position = 1;
  // The same unframed line is passed on each call; the position alone carries the progress.
  EXPECT_EQ(GetTokenPiped(position, "a|b|c", '|'), "a");
  EXPECT_EQ(GetTokenPiped(position, "a|b|c", '|'), "b");
  EXPECT_EQ(GetTokenPiped(position, "a|b|c", '|'), "c");
  EXPECT_EQ(GetTokenPiped(position, "a|b|c", '|'), " ");

  // A line that opens with its own delimiter (SPED style) gives an empty
  // first field, also from position 0.
  position = 0;
  const QString sped = "|0000|LECD|";
  EXPECT_EQ(GetTokenPiped(position, sped, '|'), "");
  EXPECT_EQ(GetTokenPiped(position, sped, '|'), "0000");
  EXPECT_EQ(GetTokenPiped(position, sped, '|'), "LECD");
  // The line's own closing delimiter is followed by the added one, so an empty last field comes
  // before the end marker.
  EXPECT_EQ(GetTokenPiped(position, sped, '|'), "");
  EXPECT_EQ(GetTokenPiped(position, sped, '|'), " ");

  position = 1;
  EXPECT_EQ(GetTokenPiped(position, "1;2", ';'), "1");
  EXPECT_EQ(GetTokenPiped(position, "1;2", ';'), "2");
}

TEST(StrUtilsTest, ReplaceTagReplacesEveryTagOfTheName) {
  EXPECT_EQ(ReplaceTag("Pagina <<N>> de <<N>>.", "N", "7"), "Pagina 7 de 7.");
  // "<<Name" matches a longer tag too, which is why callers replace the
  // longer one first.
  EXPECT_EQ(ReplaceTag("<<Zodad2>>/<<Zodad>>", "Zodad", "X"), "X/X");
  EXPECT_EQ(ReplaceTag(ReplaceTag("<<Zodad2>>/<<Zodad>>", "Zodad2", "0012"), "Zodad", "12"), "0012/12");
  // Case-sensitive.
  EXPECT_EQ(ReplaceTag("<<n>>", "N", "7"), "<<n>>");
  // No ">" after the tag: the text stays as it is from there on.
  EXPECT_EQ(ReplaceTag("<<N>> <<N", "N", "7"), "7 <<N");
  // A single closing ">" at the end still ends the tag.
  EXPECT_EQ(ReplaceTag("x<<N>", "N", "7"), "x7");
  // A value holding the tag is inserted once and not replaced again.
  EXPECT_EQ(ReplaceTag("<<N>>-<<N>>", "N", "<<N>>!"), "<<N>>!-<<N>>!");
}

TEST(StrUtilsTest, WrapLineSplitsOffOnePrintableLine) {
  struct Case {
    QString text;
    int width;
    QString line;
    QString rest;
  };
  const Case cases[] = {
      {"ABC DEF", 5, "ABC", "DEF"},
      {"ABC DEF", 4, "ABC ", "DEF"},         // blank exactly at the width stays
      {"ABC DEF", 7, "ABC DEF", " "},        // fits
      {"AB CD EF GH", 8, "AB CD", "EF GH"},  // last blank within the width
      {"AB\r\nCD EF", 5, "AB", "CD EF"},     // carriage return within the width
      {"AB\r\nCD EF", 2, "AB", "\r\nCD EF"}, // CR beyond the width: blank rule, no blank: cut
      {"ABCDEFGH", 3, "ABC", "DEFGH"},       // no blank: cut at the width
      {"", 5, "", " "},
      {"ABC DEF", 0, "ABC DEF", " "},
  };
  for (const Case& c : cases) {
    // The preset text shows whether both outputs are assigned, even where the expected line is
    // empty.
    QString rest = "unset";
    QString line = "unset";
    WrapLine(c.text, rest, c.width, line);
    EXPECT_EQ(line, c.line) << c.text.toStdString() << " / " << c.width;
    EXPECT_EQ(rest, c.rest) << c.text.toStdString() << " / " << c.width;
  }
}

TEST(StrUtilsTest, WrapLineLoopPrintsALongHistoryInFullWidthLines) {
  QString text = "PAGAMENTO DA NF 1234567890123456789012345 DO FORNECEDOR";
  QStringList lines;
  // The final " " counts as empty and ends the loop. The guard ends it after 20 rounds if the rest
  // should stop shrinking.
  for (int guard = 0; guard < 20 && !IsEmptyStr(text); ++guard) {
    QString line;
    QString rest;
    WrapLine(text, rest, 20, line);
    EXPECT_LE(line.size(), 20);
    lines << line;
    text = rest;
  }
  // The first 20 characters end in "1234", so the line breaks at the blank before the number. The
  // 25 digits have no blank to break at and are cut after 20, and the remaining 19 characters fit.
  EXPECT_EQ(lines.join('|'), "PAGAMENTO DA NF|12345678901234567890|12345 DO FORNECEDOR");
}

} // namespace
} // namespace ld
