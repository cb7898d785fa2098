/*
 * Checks the text file made from printed pages: its bytes, how overlapping texts settle on a line,
 * and the writing to disk. Small helpers build pages and items and cut the bytes back into lines.
 * Most checks go through pagedTextFileBytes in memory, and the last test compares the file on disk
 * with those same bytes. Lines and columns count from 1 in the items, while the lines read back
 * are indexed from 0.
 */
#include "platform/report/TextPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld::report;

namespace {

TextPage page(int number, std::vector<TextItem> items) {
  // The items are moved in, so their order stays the order of printing, which the overlap cases
  // depend on.
  return TextPage{number, std::move(items)};
}

TextItem at(int line, int column, const QString& text, Pitch pitch = Pitch::Cpi17) {
  // The column is given twice, as a whole number and as a double, so both fields agree in every
  // item.
  return TextItem{line, column, double(column), pitch, text};
}

QList<QByteArray> fileLines(const QByteArray& bytes) {
  // Bytes that end in a line break leave an empty last piece, which is checked and dropped. The
  // '\r' stays on each line so that the tests can see it.
  QList<QByteArray> lines = bytes.split('\n');
  EXPECT_TRUE(lines.last().isEmpty()) << "the file ends with a line break";
  lines.removeLast();
  return lines;
}

} // namespace

TEST(PagedTextFile, EveryPageHasExactlyItsLinesEndingInCrLfWithoutFormFeed) {
  const std::vector<TextPage> pages{
      page(1, {at(2, 4, QStringLiteral("TITULO")), at(70, 1, QStringLiteral("fora"))}), page(2, {}),
      page(3, {at(66, 1, QStringLiteral("fim"))})};
  const QByteArray bytes = pagedTextFileBytes(pages, TextPrinterOptions{});
  EXPECT_FALSE(bytes.contains('\f'));
  const QList<QByteArray> lines = fileLines(bytes);
  // The pages follow one another without a separator, so their fixed length of 66 lines is all
  // that tells them apart: 198 lines in all. The index sums below rely on it.
  ASSERT_EQ(lines.size(), 3 * 66);
  for (const QByteArray& line : lines)
    ASSERT_TRUE(line.endsWith('\r'));
  EXPECT_EQ(lines[1], QByteArray("   TITULO\r"));
  EXPECT_EQ(lines[0], QByteArray("\r"));
  EXPECT_EQ(lines[66 + 65], QByteArray("\r")); // an empty page stays 66 empty lines
  EXPECT_EQ(lines[2 * 66 + 65], QByteArray("fim\r"));
  EXPECT_FALSE(bytes.contains("fora")); // beyond the page's last line
}

TEST(PagedTextFile, TextsApplyByColumnThenTextEachCuttingTheLineAtItsColumn) {
  struct Case {
    const char* name;
    std::vector<TextItem> items; // in the order they were printed
    QByteArray expected;
  };
  // Longer than the header it meets. At the fourth character a blank sorts before 'C', so the
  // header is applied last and wins although it was printed first.
  const QString blanks(30, u' ');
  // Items are applied in order of column, then pitch, then text, and each one drops what the line
  // holds from its column on. In the first case "xy" at column 5 keeps "ABCD" and removes
  // "EFGHIJ". In the pitch case text order alone would leave "doze" last, so the pitch has to be
  // compared before the text.
  const std::vector<Case> cases{
      {"a later column cuts the rest of the line",
       {at(5, 1, QStringLiteral("ABCDEFGHIJ")), at(5, 5, QStringLiteral("xy"))},
       "ABCDxy"},
      {"printed out of column order",
       {at(5, 8, QStringLiteral("direita")), at(5, 1, QStringLiteral("esq"))},
       "esq    direita"},
      {"a wide early text is cut by a later column",
       {at(5, 8, QStringLiteral("B")), at(5, 1, QStringLiteral("AAAAAAAAAAAA"))},
       "AAAAAAAB"},
      {"same place: the text sorting last stays",
       {at(5, 3, QStringLiteral("zeta")), at(5, 3, QStringLiteral("Alfa"))},
       "  zeta"},
      {"case is folded: 'b' sorts after 'A'",
       {at(5, 3, QStringLiteral("b")), at(5, 3, QStringLiteral("A"))},
       "  b"},
      {"blanks lose to a header at the same place",
       {at(5, 2, QStringLiteral("   CONTA")), at(5, 2, blanks)},
       "    CONTA"},
      {"same place, lower pitch first",
       {at(5, 1, QStringLiteral("doze"), Pitch::Cpi12), at(5, 1, QStringLiteral("dezessete"), Pitch::Cpi17)},
       "dezessete"},
      {"written twice is seen once",
       {at(5, 4, QStringLiteral("0001ATIVO")), at(5, 4, QStringLiteral("0001ATIVO"))},
       "   0001ATIVO"},
      {"accents become plain letters",
       {at(5, 1, QString::fromUtf8("Relatório Ação nº 1"))},
       "Relatorio Acao no 1"},
  };
  for (const Case& c : cases) {
    const QList<QByteArray> lines = fileLines(pagedTextFileBytes({page(1, c.items)}, TextPrinterOptions{}));
    ASSERT_EQ(lines.size(), 66) << c.name;
    EXPECT_EQ(lines[4], c.expected + '\r') << c.name;
  }
}

TEST(PagedTextFile, WritesTheFileAndRefusesOneThatCannotBeCreated) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("balancete.txt"));
  const std::vector<TextPage> pages{page(1, {at(11, 4, QString::fromUtf8("Caixa e Equivalentes Ação"))})};
  // Reports trouble by throwing, not by a return value, so an unexpected error here fails the test
  // by itself.
  writePagedTextFile(name, pages, TextPrinterOptions{});
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), pagedTextFileBytes(pages, TextPrinterOptions{}));

  const QString bad = dir.filePath(QStringLiteral("nao/existe/x.txt"));
  try {
    writePagedTextFile(bad, pages, TextPrinterOptions{});
    // Reached only if the call returns normally; without it a missing exception would go
    // unnoticed.
    FAIL() << "no error for a folder that does not exist";
  } catch (const TextFileError& e) {
    // The message carries the full path as it was given, after a blank line.
    EXPECT_EQ(e.message(), QStringLiteral("Erro na abertura do arquivo...\n\nArquivo: ") + bad);
  }
  EXPECT_FALSE(QFile::exists(bad));
}
