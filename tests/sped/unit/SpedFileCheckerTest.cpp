/*
 * Tests the checker of finished SPED files against one small valid sample. That sample must pass
 * untouched, and copies with one piece altered must each produce the matching problem text. Two
 * further tests cover a block that appears twice and input that is empty or missing. The last test
 * builds the sample again with the line builder and compares the bytes, which ties the checker's
 * idea of a valid file to what the writer's own code produces. A change to the sample therefore
 * also has to be made in the altered cases and in that last test.
 */
#include "tests/support/SpedFileChecker.h"

#include "sped/TxtClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ld::test::checkSpedBytes;
using ld::test::checkSpedFile;

namespace {

// A small well-formed file: block 0 with one register, an empty block C and
// block 9.
const QByteArray good = "|0000|LECF|0009|\r\n"
                        "|0001|0|\r\n"
                        "|0010|X|\r\n"
                        "|0990|4|\r\n"
                        "|C001|1|\r\n"
                        "|C990|2|\r\n"
                        "|9001|0|\r\n"
                        "|9900|0000|1|||\r\n"
                        "|9900|0001|1|||\r\n"
                        "|9900|0010|1|||\r\n"
                        "|9900|0990|1|||\r\n"
                        "|9900|C001|1|||\r\n"
                        "|9900|C990|1|||\r\n"
                        "|9900|9001|1|||\r\n"
                        "|9900|9900|10|||\r\n"
                        "|9900|9990|1|||\r\n"
                        "|9900|9999|1|||\r\n"
                        "|9990|13|\r\n"
                        "|9999|19|\r\n";

// Changes the first match and leaves later ones alone. This matters for "|C001|1|", which also
// occurs inside "|9900|C001|1|||": the register line comes first, so its total stays as it was.
// The check on the position catches a case whose text no longer occurs in the sample.
QByteArray replaced(const QByteArray& from, const QByteArray& to) {
  QByteArray bytes = good;
  const qsizetype at = bytes.indexOf(from);
  EXPECT_GE(at, 0) << from.toStdString();
  return bytes.replace(at, from.size(), to);
}

} // namespace

TEST(SpedFileChecker, AWellFormedFilePasses) {
  // The sample's counts agree: block 0 has 4 lines, C has 2, and block 9 has 13, namely 9001, ten
  // entries, 9990 and 9999, which makes 19 for the file.
  EXPECT_EQ(checkSpedBytes(good), QStringList());
}

TEST(SpedFileChecker, EachFaultIsFound) {
  struct Case {
    QByteArray from;
    QByteArray to;
    QString problem; // a piece of the expected problem's text
  };
  // Byte positions in the messages count from 1: in "|0010|\x81|" six bytes precede the bad one,
  // so it is byte 7. The bytes C3 A9 would each be valid in Windows-1252, so that case needs a
  // check for UTF-8 sequences of its own.
  const Case cases[] = {
      {"|0990|4|", "|0990|5|", "line 4: 0990 holds \"5\", the block has 4 lines"},
      {"|9990|13|", "|9990|12|", "9990 holds \"12\""},
      {"|9999|19|", "|9999|18|", "9999 holds \"18\", the file has 19 lines"},
      {"|9900|0010|1|", "|9900|0010|2|", "9900 gives 0010 \"2\", the file holds 1"},
      {"|9900|C990|1|||\r\n", "", "9900 has no entry for C990"},
      {"|9900|0010|1|", "|9900|K030|1|", "9900 lists K030, which the file does not hold"},
      {"|9900|0010|1|", "|9900|0001|1|", "9900 lists 0001 a second time"},
      {"|C001|1|", "|C001|0|", "C001 holds 0 but the block has none"},
      {"|0001|0|", "|0001|1|", "0001 holds 1 but the block has registers"},
      {"|C001|1|", "|C001|2|", "C001 indicator \"2\" is neither 0 nor 1"},
      {"|9999|19|\r\n", "|9999|19|", "the last line does not end in CR LF"},
      {"|0010|X|\r\n", "|0010|X|\n", "line 3: ends in LF without CR"},
      {"|0010|X|", "|0010|Com\xC3\xA9rcio|", "line 3: UTF-8 sequence"},
      {"|0010|X|", "|0010|\x81|", "line 3: byte 0x81 at byte 7 is not Windows-1252"},
      {"|0010|X|", "|0010|A\tB|", "line 3: control byte 0x09"},
      {"|0010|X|", "|0010|A\rB|", "line 3: a line break inside the line"},
      {"|0010|X|", "|0010|X", "line 3: not \"|CODE|...|\""},
      {"|0010|X|", "|010|X|", "line 3: not \"|CODE|...|\""},
      {"|0010|X|", "|0o10|X|", "line 3: not \"|CODE|...|\""},
      {"|C001|1|\r\n|C990|2|\r\n", "", "9900 lists C001, which the file does not hold"},
      {"|C990|2|", "|0020|2|", "block C does not close with C990"},
      {"|0000|LECF|0009|", "|0100|LECF|0009|", "the file does not start with 0000"},
  };
  for (const Case& c : cases) {
    const QStringList problems = checkSpedBytes(replaced(c.from, c.to));
    // One change can upset several rules. Removing the entry for C990 also makes the counts in
    // 9900, 9990 and 9999 wrong, so the expected text may stand anywhere among the problems.
    const bool found = std::any_of(problems.cbegin(), problems.cend(),
                                   [&](const QString& p) { return p.contains(c.problem); });
    EXPECT_TRUE(found) << "expected \"" << c.problem.toStdString() << "\" among:\n"
                       << problems.join(QLatin1Char('\n')).toStdString();
  }
}

TEST(SpedFileChecker, ABlockSplitInTwoIsFound) {
  QByteArray bytes = good;
  // Puts a complete block C after 0990 and then returns to block 0 with a 0001 line, so block 0
  // occurs in two separate places.
  bytes.replace("|0990|4|\r\n", "|0990|4|\r\n|C001|1|\r\n|C990|2|\r\n|0001|1|\r\n");
  const QStringList problems = checkSpedBytes(bytes);
  EXPECT_TRUE(std::any_of(problems.cbegin(), problems.cend(), [](const QString& p) {
    return p.contains(QStringLiteral("block 0 appears again"));
  })) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST(SpedFileChecker, MissingOrEmptyFilesAreProblems) {
  EXPECT_EQ(checkSpedBytes(QByteArray()), QStringList(QStringLiteral("the file is empty")));
  // A file that cannot be read comes back as a single problem and not as an empty list, which
  // would mean it had passed.
  EXPECT_EQ(checkSpedFile(QStringLiteral("/nonexistent/SPED_ECF.txt")).size(), 1);
}

// The builder's own output is what the checker reads: the same lines built
// field by field and flushed in slices give exactly the bytes above.
TEST(SpedFileChecker, TheLineBuildersOutputPasses) {
  QTemporaryDir dir;
  ld::sped::TACBrTXTClass txt;
  txt.setDelimitador(QStringLiteral("|"));
  txt.setTrimString(true);
  txt.setReplaceDelimitador(true);
  // A buffer smaller than the 19 lines forces several writes, so the slices must join without a
  // gap or a repeat.
  txt.setLinhasBuffer(3);
  txt.setNomeArquivo(dir.filePath(QStringLiteral("SPED_ECF.txt")));
  // The width of 4 pads "9" with zeros on the left, giving the sample's "0009".
  txt.Add(txt.LFill(QStringLiteral("0000")) + txt.LFill(QStringLiteral("LECF")) +
          txt.LFill(QStringLiteral("9"), 4));
  txt.Add(txt.LFill(QStringLiteral("0001")) + txt.LFill(int64_t{0}));
  // Trimming removes the blank and the delimiter inside the text is dropped, so " X|" becomes "X"
  // and cannot add a field to the line.
  txt.Add(txt.LFill(QStringLiteral("0010")) + txt.LFill(QStringLiteral(" X|")));
  txt.Add(txt.LFill(QStringLiteral("0990")) + txt.LFill(int64_t{4}));
  txt.Add(txt.LFill(QStringLiteral("C001")) + txt.LFill(int64_t{1}));
  txt.Add(txt.LFill(QStringLiteral("C990")) + txt.LFill(int64_t{2}));
  txt.Add(txt.LFill(QStringLiteral("9001")) + txt.LFill(int64_t{0}));
  const char* codes[] = {"0000", "0001", "0010", "0990", "C001", "C990", "9001", "9900", "9990", "9999"};
  for (const char* code : codes) {
    // The ten codes give ten 9900 lines, so the entry for 9900 says 10; the others occur once.
    const int64_t count = QByteArray(code) == "9900" ? 10 : 1;
    // The two empty fields still get their delimiters, which produces the "|||" at the end of each
    // entry.
    txt.Add(txt.LFill(QStringLiteral("9900")) + txt.LFill(QString::fromLatin1(code)) + txt.LFill(count) +
            txt.LFill(QString()) + txt.LFill(QString()));
  }
  txt.Add(txt.LFill(QStringLiteral("9990")) + txt.LFill(int64_t{13}));
  txt.Add(txt.LFill(QStringLiteral("9999")) + txt.LFill(int64_t{19}));
  // 19 is not a multiple of 3, so lines can still be waiting in the buffer; this puts them in the
  // file before it is read back.
  txt.WriteBuffer();

  QFile file(txt.NomeArquivo());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), good.toStdString());
  EXPECT_EQ(checkSpedFile(txt.NomeArquivo()), QStringList());
}
