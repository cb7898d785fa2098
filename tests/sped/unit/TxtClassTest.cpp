/*
 * Checks how values become delimited fields, fields become lines and lines become bytes in a file.
 * A fill call returns one field that starts with the delimiter and has no closing one, so a test
 * can join several of them and hand the result to Add, which closes the line and buffers it until
 * WriteBuffer. One table of fill cases runs under two process locales and must give the same text
 * in both. Texts that would break a line are cleaned on the way and reported through the error
 * handler.
 */
#include "sped/TxtClass.h"

#include "platform/Money.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

using ld::Money;
using ld::sped::EACBrTXTClassErro;
using ld::sped::SpedVariant;
using ld::sped::TACBrTXTClass;

namespace {

// The text must be a valid number with "." as its decimal separator, since the parse result is
// used without a check.
Money money(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

// Opened without text mode, so the CR LF pairs reach the comparison as they are on disk. A file
// that cannot be opened reads as empty.
QByteArray txtBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings the SPED writers run the builder with.
void configure(TACBrTXTClass& txt) {
  // The mask set here applies when an amount fill passes none of its own: 1234.5 becomes
  // "1234,50".
  txt.setDelimitador(QStringLiteral("|"));
  txt.setTrimString(true);
  txt.setCurMascara(QStringLiteral("#0.00"));
}

// The fill is kept as a function and not as a finished text, so it runs under the locale set at
// the time of the check.
struct FillCase {
  const char* name;
  std::function<QString(TACBrTXTClass&)> fill;
  QString expected;
};

std::vector<FillCase> fillCases() {
  // With the mask "#" an amount loses its separator and is padded: 1234.5 with two decimals is
  // 123450, in 10 places "0000123450". The zeros go before a minus sign, so -1.5 in 6 places is
  // "00-150". Under a decimal mask the width does not pad. Halves round away from zero: 2.345
  // gives "2,35" and -2.345 gives "-2,35". Where the null flag is true, a zero or an empty text
  // leaves just the delimiter.
  return {
      {"text padded", [](TACBrTXTClass& t) { return t.LFill(QStringLiteral("ABC"), 5); }, "|00ABC"},
      {"text cut", [](TACBrTXTClass& t) { return t.LFill(QStringLiteral("ABCDEF"), 3); }, "|ABC"},
      {"text trimmed", [](TACBrTXTClass& t) { return t.LFill(QStringLiteral(" A "), 0); }, "|A"},
      {"empty null", [](TACBrTXTClass& t) { return t.LFill(QString(), 0, true); }, "|"},
      {"empty width 2", [](TACBrTXTClass& t) { return t.LFill(QString(), 2); }, "|00"},
      {"right fill ?", [](TACBrTXTClass& t) { return t.RFill(QStringLiteral("A B"), 5, u'?'); }, "|A?B??"},
      {"right fill blank", [](TACBrTXTClass& t) { return t.RFill(QStringLiteral("AB"), 4); }, "|AB  "},
      {"amount mask", [](TACBrTXTClass& t) { return t.LFill(money("1234.5"), 19, 2); }, "|1234,50"},
      {"amount no grouping", [](TACBrTXTClass& t) { return t.LFill(money("1234567.891"), 19); },
       "|1234567,89"},
      {"amount half up", [](TACBrTXTClass& t) { return t.LFill(money("2.345"), 19); }, "|2,35"},
      {"amount half away negative", [](TACBrTXTClass& t) { return t.LFill(money("-2.345"), 19); }, "|-2,35"},
      {"amount four decimals mask",
       [](TACBrTXTClass& t) {
         // Four decimals need both the argument and a matching mask: 1.23456 rounds to "1,2346",
         // which stays unpadded although the width is 8.
         return t.LFill(money("1.23456"), 8, 4, false, u'0', QStringLiteral("0.0000"));
       },
       "|1,2346"},
      {"amount bare digits",
       [](TACBrTXTClass& t) { return t.LFill(money("1234.5"), 10, 2, false, u'0', QStringLiteral("#")); },
       "|0000123450"},
      {"amount bare negative",
       [](TACBrTXTClass& t) { return t.LFill(money("-1.5"), 6, 2, false, u'0', QStringLiteral("#")); },
       "|00-150"},
      {"amount bare six decimals",
       [](TACBrTXTClass& t) { return t.LFill(money("1.5"), 10, 6, false, u'0', QStringLiteral("#")); },
       "|0001500000"},
      {"amount zero null", [](TACBrTXTClass& t) { return t.LFill(Money(), 19, 2, true); }, "|"},
      {"amount zero written", [](TACBrTXTClass& t) { return t.LFill(Money(), 19, 2); }, "|0,00"},
      {"dfill", [](TACBrTXTClass& t) { return t.DFill(money("2.5"), 2); }, "|2,50"},
      {"dfill no decimals", [](TACBrTXTClass& t) { return t.DFill(money("2.6"), 0); }, "|3"},
      {"dfill negative half", [](TACBrTXTClass& t) { return t.DFill(money("-0.005"), 2); }, "|-0,01"},
      {"integer width 3", [](TACBrTXTClass& t) { return t.LFill(int64_t{0}, 3); }, "|000"},
      {"integer null zero", [](TACBrTXTClass& t) { return t.LFill(int64_t{0}, 3, true); }, "|"},
      {"integer negative", [](TACBrTXTClass& t) { return t.LFill(int64_t{-5}); }, "|-5"},
      {"date", [](TACBrTXTClass& t) { return t.LFill(QDate(2023, 12, 31)); }, "|31122023"},
      {"date other mask",
       [](TACBrTXTClass& t) { return t.LFill(QDate(2024, 2, 5), QStringLiteral("dd/mm/yy")); }, "|05/02/24"},
      {"zero date null", [](TACBrTXTClass& t) { return t.LFill(QDate()); }, "|"},
      {"vlfill number", [](TACBrTXTClass& t) { return t.VLFill(SpedVariant(money("12.3"))); }, "|12,30"},
      {"vlfill unassigned", [](TACBrTXTClass& t) { return t.VLFill(SpedVariant()); }, "|"},
      {"vlfill null", [](TACBrTXTClass& t) { return t.VLFill(SpedVariant::null()); }, "|"},
      {"vlfill bare width 5",
       [](TACBrTXTClass& t) { return t.VLFill(SpedVariant(money("7.5")), 5, 2, u'0', QStringLiteral("#")); },
       "|00750"},
      {"vdfill", [](TACBrTXTClass& t) { return t.VDFill(SpedVariant(money("-3")), 2); }, "|-3,00"},
      {"vdfill null", [](TACBrTXTClass& t) { return t.VDFill(SpedVariant::null()); }, "|"},
      {"variant amount unassigned",
       [](TACBrTXTClass& t) {
         // An unassigned variant counts as zero in this overload, while VLFill leaves the field
         // empty. The two names serve the error message and do not appear in the field.
         return t.LFill(SpedVariant(), QStringLiteral("K155"), QStringLiteral("VL_SLD_INI"));
       },
       "|0,00"},
  };
}

// Each case gets a fresh object, so no setting or state passes from one to the next. The locale
// name is used for the failure message alone.
void expectFillCases(const char* localeName) {
  for (const FillCase& c : fillCases()) {
    TACBrTXTClass txt;
    configure(txt);
    EXPECT_EQ(c.fill(txt), c.expected) << c.name << " under " << localeName;
  }
}

} // namespace

// The fields must come out the same whatever the process locale says: the
// SPED layouts always want "," as the decimal separator and no grouping.
TEST(TxtClassFill, SameBytesUnderCAndBrazilianLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const QLocale savedQt;

  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
  expectFillCases("C");

  // When the C library lacks this locale the call returns null and "C" stays active; the Qt
  // default is still switched, so the second run is worth doing either way.
  const bool haveBrazilian = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  expectFillCases(haveBrazilian ? "pt_BR.UTF-8" : "pt_BR (Qt only; the C library lacks the locale)");

  // Both locales belong to the whole process, and later tests would inherit them. The cases use
  // EXPECT, so a mismatch does not return before this point.
  std::setlocale(LC_ALL, saved.c_str());
  QLocale::setDefault(savedQt);
}

TEST(TxtClassFill, ValuesThatAreNoNumberAreRefused) {
  TACBrTXTClass txt;
  configure(txt);
  // Turns the outcome into a text that can be compared. An exception of another type is not caught
  // and fails the test.
  const auto message = [](const std::function<void()>& fill) {
    try {
      fill();
    } catch (const EACBrTXTClassErro& e) {
      return e.message();
    }
    return QStringLiteral("(no error)");
  };
  // The three fill functions must refuse with the same text, whether the variant came from
  // unreadable text or was made as no number.
  const QString notANumber = QStringLiteral("Parâmetro \"Value\" não possui um valor numérico.");
  EXPECT_EQ(message([&] { txt.VLFill(SpedVariant::fromText(QStringLiteral("12a"))); }), notANumber);
  EXPECT_EQ(message([&] { txt.VDFill(SpedVariant::notANumber(QStringLiteral("x"))); }), notANumber);
  EXPECT_EQ(message([&] {
              txt.LFill(SpedVariant::notANumber(QStringLiteral("x")), QStringLiteral("K155"),
                        QStringLiteral("VL_SLD_FIN"));
            }),
            notANumber);
  // A null in an amount field names the register and the field.
  const QString null =
      message([&] { txt.LFill(SpedVariant::null(), QStringLiteral("K155"), QStringLiteral("VL_SLD_FIN")); });
  EXPECT_TRUE(null.contains(QStringLiteral("K155")) && null.contains(QStringLiteral("VL_SLD_FIN")))
      << null.toStdString();
  EXPECT_NE(null, QStringLiteral("(no error)"));
  // A mask the writers never use is refused rather than misread.
  EXPECT_NE(message([&] { txt.LFill(money("1"), 19, 2, false, u'0', QStringLiteral("#,##0.00")); }),
            QStringLiteral("(no error)"));
}

TEST(TxtClassFill, VariantReadsBrazilianText) {
  // The dots group thousands and are dropped, the comma marks the decimals: "1.234,56" is 1234.56.
  EXPECT_EQ(SpedVariant::fromText(QStringLiteral("1.234,56")), SpedVariant(money("1234.56")));
  // A blank text is null and not zero, which matters later: VLFill writes a null as an empty
  // field.
  EXPECT_TRUE(SpedVariant::fromText(QStringLiteral(" ")).isNull());
  // Reading bad text does not throw. The state records it, and the refusal comes when the value is
  // filled.
  EXPECT_EQ(SpedVariant::fromText(QStringLiteral("abc")).state(), SpedVariant::State::NotANumber);
}

TEST(TxtClassLines, AddClosesTrimsAndSkipsEmptyLines) {
  TACBrTXTClass txt;
  configure(txt);
  EXPECT_EQ(txt.Add(QStringLiteral("|A")), 0);
  // A line of blanks is not stored and returns -1, so the next line gets index 1. Its false
  // argument tells Add not to append a delimiter, as that line is already closed.
  EXPECT_EQ(txt.Add(QStringLiteral("   ")), -1);
  EXPECT_EQ(txt.Add(QStringLiteral("|B|"), false), 1);
  EXPECT_EQ(txt.Conteudo(), QStringList({QStringLiteral("|A|"), QStringLiteral("|B|")}));
}

// What a company name may hold must never break the "|CODE|...|" framing:
// the delimiter goes, line breaks become blanks, and each clean-up is
// reported with the register it happened in.
TEST(TxtClassLines, TextsAreCleanedAndReportedWithTheirRegister) {
  // Declared before the writer, so the folder is removed after the writer is gone.
  QTemporaryDir dir;
  TACBrTXTClass txt;
  configure(txt);
  txt.setReplaceDelimitador(true);
  QStringList errors;
  txt.setOnError([&](const QString& message) { errors << message; });
  txt.setNomeArquivo(dir.filePath(QStringLiteral("out.txt")));

  txt.Add(txt.LFill(QStringLiteral("0000")) + txt.LFill(QStringLiteral("Alfa|Beta Comércio")));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("Registro 0000:"))) << errors.at(0).toStdString();

  // Two fields are cleaned, hence two reports. CR, LF and tab each become one blank, which leaves
  // two blanks after "Rua A", yet the field is reported once.
  txt.Add(txt.LFill(QStringLiteral("0010")) + txt.LFill(QStringLiteral("Rua A\r\nSala\t2")) +
          txt.RFill(QStringLiteral("x|y"), 4));
  ASSERT_EQ(errors.size(), 3);
  EXPECT_TRUE(errors.at(1).startsWith(QStringLiteral("Registro 0010:")));
  EXPECT_TRUE(errors.at(2).startsWith(QStringLiteral("Registro 0010:")));

  // "€" is in Windows-1252 (0x80); the snowman and the emoji are not.
  txt.Add(txt.LFill(QStringLiteral("0030")) + txt.LFill(QStringLiteral("€ ☃ 😀 fim")));
  // Two characters were replaced but the field gives a single report. The emoji takes two UTF-16
  // units and still becomes one "?".
  ASSERT_EQ(errors.size(), 4);
  EXPECT_TRUE(errors.at(3).startsWith(QStringLiteral("Registro 0030:")));
  EXPECT_TRUE(errors.at(3).contains(QStringLiteral("☃")));

  // A writer that puts a raw line break into a line still gets one line.
  txt.Add(QStringLiteral("|0035|a\nb"));
  // No fill call was involved here, so Add itself cleans the line and takes the register code from
  // its text.
  ASSERT_EQ(errors.size(), 5);
  EXPECT_TRUE(errors.at(4).startsWith(QStringLiteral("Registro 0035:")));

  // No buffer size was set, so the four lines wait in memory until this call.
  txt.WriteBuffer();
  // The file holds one byte per character, \xE9 for "é" and \x80 for "€". In the literals a hex
  // escape ends at the first character that is no hex digit; changing the letter after it can
  // change the byte.
  const QByteArray expected = QByteArray("|0000|AlfaBeta Com\xE9rcio|\r\n"
                                         "|0010|Rua A  Sala 2|xy|\r\n" // Add trims the line before closing it
                                         "|0030|\x80 ? ? fim|\r\n"
                                         "|0035|a b|\r\n");
  EXPECT_EQ(txtBytes(txt.NomeArquivo()).toStdString(), expected.toStdString());
}

TEST(TxtClassLines, WithoutReplacementTheDelimiterIsKept) {
  TACBrTXTClass txt;
  configure(txt);
  // The kept delimiter would read as the start of another field. The switch takes effect on the
  // next fill of the same object.
  EXPECT_EQ(txt.LFill(QStringLiteral("A|B")), QStringLiteral("|A|B"));
  txt.setReplaceDelimitador(true);
  EXPECT_EQ(txt.LFill(QStringLiteral("A|B")), QStringLiteral("|AB"));
}

TEST(TxtClassChecks, CheckFormatsAndReachesOnErrorOnly) {
  TACBrTXTClass txt;
  txt.Check(false, QStringLiteral("sem evento")); // no handler: silent
  QStringList errors;
  txt.setOnError([&](const QString& message) { errors << message; });
  // A true condition reports nothing, even with a handler set.
  txt.Check(true, QStringLiteral("nunca"));
  // The list fills the placeholders in order, %s with a text and %d with a number, and %% stands
  // for one percent sign, so 5 comes out as "5%".
  txt.Check(false, QStringLiteral("A data final \"%s\" não pode ser superior a \"%s\"! %d%%"),
            {QStringLiteral("31/12/2099"), QStringLiteral("01/01/2024"), 5});
  // Reaches the handler without any condition or formatting arguments.
  txt.AssignError(QStringLiteral("direto"));
  EXPECT_EQ(
      errors,
      QStringList({QStringLiteral("A data final \"31/12/2099\" não pode ser superior a \"01/01/2024\"! 5%"),
                   QStringLiteral("direto")}));
  // A negative size is stored as 0, which means no flushing by line count.
  txt.setLinhasBuffer(-3);
  EXPECT_EQ(txt.LinhasBuffer(), 0);
}
