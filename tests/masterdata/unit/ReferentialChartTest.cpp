// The referential chart file beside the executable and the panel's rows:
// which file a company's plan code names, how lines become rows (blank lines
// skipped, short lines padded with empty pieces, long values cut), and the
// description filter, which is a literal text, never a pattern.

#include "masterdata/ReferentialChart.h"
#include "platform/Win1252.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace ld::masterdata;

namespace {

// Gives each test its own temporary folder, deleted with the fixture, so files written by one test
// can't be found by another.
class ReferentialChartTest : public ::testing::Test {
protected:
  // Opening with WriteOnly empties an existing file, so a name can be written again within a test.
  // The file is closed when the function returns, which puts the bytes on disk before the caller
  // loads them. EXPECT is used because ASSERT can't return from a function that has a result.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir;
};

// The code becomes part of a path, so only one or two digits, after trimming, give a name.
// Everything else, "../x" included, gives an empty one.
TEST_F(ReferentialChartTest, FileNameOnlyForOneOrTwoDigits) {
  const struct {
    const char* code;
    const char* file;
  } cases[] = {
      {"10", "/exe/10.txt"},
      {"1", "/exe/1.txt"},
      {" 7 ", "/exe/7.txt"},
      {"", ""},
      {"100", ""},
      {"../x", ""},
      {"1a", ""},
      {"-1", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReferentialFileName(QStringLiteral("/exe"), QString::fromLatin1(c.code)),
              QString::fromLatin1(c.file))
        << c.code;
  // A folder that already ends in a slash must not get a second one.
  EXPECT_EQ(ReferentialFileName(QStringLiteral("/exe/"), QStringLiteral("10")),
            QStringLiteral("/exe/10.txt"));
}

TEST_F(ReferentialChartTest, EveryLineWithTextBecomesARow) {
  // Pieces 1, 2 and 6 make up the row; the three between are dropped, and so is what follows the
  // sixth. CR LF and plain LF are mixed, and the line of spaces counts as blank.
  const QString path = write(QStringLiteral("1.txt"), "1.01|Ativo Circulante|x|y|z|S\r\n"
                                                      "|Sem codigo|a|b|c|A|mais|pecas\r\n"
                                                      "\r\n"
                                                      "2.01|Curta\n"
                                                      "3\n"
                                                      "   \n"
                                                      "4.01|Ultima|1|2|3|A\n"
                                                      "\n");
  EXPECT_EQ(LoadReferentialFile(path), (QList<ReferentialRow>{{"1.01", "Ativo Circulante", "S"},
                                                              {"", "Sem codigo", "A"},
                                                              {"2.01", "Curta", ""},
                                                              {"3", "", ""},
                                                              {"4.01", "Ultima", "A"}}));
}

TEST_F(ReferentialChartTest, LongValuesAreCutAndAccentsRead) {
  // The code goes from 90 to 80 characters and the name from 12 + 100 = 112 to 100. The limits
  // count characters, not bytes: "ç" and "ã" take two bytes each in UTF-8.
  const QString code(90, QLatin1Char('9'));
  const QString name = QStringLiteral("Depreciação ") + QString(100, QLatin1Char('x'));
  // The four bars leave pieces 3 to 5 empty and put "SX" in sixth place, where it is cut to "S".
  const QString line = code + QLatin1Char('|') + name + QStringLiteral("||||SX");
  // The same line in both encodings must give the same row; the loader isn't told which one it
  // gets.
  for (const QByteArray& bytes : {line.toUtf8(), ld::win1252::encode(line)}) {
    const QList<ReferentialRow> rows = LoadReferentialFile(write(QStringLiteral("10.txt"), bytes));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).code, code.left(80));
    EXPECT_EQ(rows.at(0).name, name.left(100));
    EXPECT_EQ(rows.at(0).type, QStringLiteral("S"));
  }
}

// Neither a missing file nor an empty path is an error to the caller: both give an empty list.
TEST_F(ReferentialChartTest, MissingFileGivesNoRows) {
  EXPECT_TRUE(LoadReferentialFile(dir.filePath(QStringLiteral("99.txt"))).isEmpty());
  EXPECT_TRUE(LoadReferentialFile(QString()).isEmpty());
}

TEST_F(ReferentialChartTest, FilterIsALiteralCaseInsensitiveSubstringOfTheDescription) {
  ReferentialChartModel model;
  model.setRows({{"1", "Ativo Circulante", "S"},
                 {"2", "Caixa e Equivalentes", "A"},
                 {"3", "Perdas [estimadas] 100%", "A"},
                 {"4", "Ativo*Total", "S"},
                 {"ATIVO", "Passivo", "S"}});
  // Sets the filter and collects the codes of the rows still visible, in order. Each call replaces
  // the previous filter.
  const auto shown = [&model](const char* filter) {
    model.setFilter(QString::fromUtf8(filter));
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
      codes << model.index(row, 0).data().toString();
    return codes;
  };
  EXPECT_EQ(shown("ativo"), (QStringList{"1", "4"})); // the code column is not searched
  // Spaces around the filter are trimmed and case is ignored.
  EXPECT_EQ(shown(" CIRC "), QStringList{"1"});
  // As a wildcard this would match all five rows; as text it is found in "Ativo*Total" alone.
  EXPECT_EQ(shown("*"), QStringList{"4"});
  EXPECT_EQ(shown("[estimadas]"), QStringList{"3"});
  EXPECT_EQ(shown("100%"), QStringList{"3"});
  EXPECT_EQ(shown("a_v"), QStringList{});
  EXPECT_EQ(shown(""), (QStringList{"1", "2", "3", "4", "ATIVO"}));
  model.setFilter(QStringLiteral("caixa"));
  // Row numbers count the visible rows: row 0 is the second row that was set.
  EXPECT_EQ(model.rowAt(0).code, QStringLiteral("2"));
  model.setRows({{"9", "Outra Caixa", "A"}}); // the filter stays for a new file
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cód. Referencial"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
}

} // namespace
