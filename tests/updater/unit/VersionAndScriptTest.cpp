/*
 * Checks the parts of the updater that need no database: version comparison, script splitting,
 * directive lookup, the multi-client switch and the compiled-in update collection. The first four
 * tests of these use small literal inputs, and the last runs the real scripts through the same
 * splitter and comparison the update engine uses. A malformed script or a misplaced item in the
 * collection thus fails here before it can stop an update. No state is shared between the tests,
 * so they can run in any order.
 */
#include "updater/DatabaseCreator.h"
#include "updater/SysUpdateVersion.h"
#include "updater/UpdateSettings.h"
#include "updater/VersionOrder.h"
#include "updater/VersionScript.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace ld::updater;

namespace {

// Folds a comparison result to -1, 0 or 1, so the cases below depend on its sign and not on its
// size.
int sign(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

TEST(VersionOrder, ComparesPartByPartAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"2.0.10.0", "2.0.9.0", 1}, {"2.0.9.0", "2.0.10.0", -1}, {"2.0.4.4", "2.0.4.4", 0},
      {"1.0.4.6", "1.0.4.5", 1},  {"1.1.0.0", "1.0.9.9", 1},   {"10.0.0.0", "9.9.9.9", 1},
      {"2.0", "2.0.0.0", 0},      {"2.0.0.1", "2.0", 1},       {" 2.0.4.4 ", "2.0.4.4", 0},
      {"1.0.2.3", "", 1},         {"", "1.0.2.3", -1},         {"", "", 0},
      {"2.0.4.x", "2.0.4.9", 1},  {"02.0.4.4", "2.0.4.4", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.expected)
        << c.a << " vs " << c.b;
  }
  EXPECT_TRUE(isNewerVersion(QStringLiteral("2.0.10.0"), QStringLiteral("2.0.9.0")));
  EXPECT_FALSE(isNewerVersion(QStringLiteral("2.0.4.4"), QStringLiteral("2.0.4.4")));
}

TEST(VersionScript, SplitsAtLinesHoldingTheTerminator) {
  // Three statements come out of these eight lines. A terminator ends its statement wherever it
  // stands in the line: text before it is kept and text after it is dropped. The blank last line
  // starts no fourth statement.
  const QStringList sql = {
      QStringLiteral("/*Criando um novo campo*/"),
      QStringLiteral("ALTER TABLE T ADD C INTEGER"),
      QStringLiteral("@ anything after the terminator is dropped"),
      QString(),
      QStringLiteral("  "),
      QStringLiteral("CREATE OR ALTER PROCEDURE P AS BEGIN EXIT; END @ dropped too"),
      QStringLiteral("UPDATE T SET C = 1@"),
      QStringLiteral("   "),
  };
  const auto statements = splitVersionScript(sql, QStringLiteral("1.0.0.1"));
  ASSERT_EQ(statements.size(), 3u);

  EXPECT_EQ(statements[0].number, 1);
  EXPECT_EQ(statements[0].firstLineNo, 1);
  // The line that begins with the terminator still contributes the empty text before it, hence the
  // empty third entry.
  EXPECT_EQ(statements[0].lines, QStringList({QStringLiteral("/*Criando um novo campo*/"),
                                              QStringLiteral("ALTER TABLE T ADD C INTEGER"), QString()}));
  EXPECT_EQ(statements[0].caption, QStringLiteral("/*Criando um novo campo*/"));

  // Blank lines before a statement belong to it; its caption is its first
  // non-blank line, shown whole, and its head the first 50 characters.
  EXPECT_EQ(statements[1].number, 2);
  // Line numbers count from 1 over the whole script, so the blank line at index 3 makes this 4,
  // although the SQL text starts two lines later.
  EXPECT_EQ(statements[1].firstLineNo, 4);
  EXPECT_EQ(statements[1].lines.last(), QStringLiteral("CREATE OR ALTER PROCEDURE P AS BEGIN EXIT; END "));
  // The caption comes from the line as written, so it keeps the "@ dropped too" that the
  // statement's lines lose.
  EXPECT_EQ(statements[1].caption, sql[5]);
  EXPECT_EQ(statements[1].head, sql[5].left(50));

  EXPECT_EQ(statements[2].text(), QStringLiteral("UPDATE T SET C = 1"));
}

TEST(VersionScript, EmptyScriptHasNoStatements) {
  EXPECT_TRUE(splitVersionScript({}).empty());
  EXPECT_TRUE(splitVersionScript({QString(), QStringLiteral(" \t")}).empty());
}

TEST(VersionScript, TextAfterTheLastTerminatorIsAnError) {
  // The second case has no terminator at all and gets the same message as text after the last one.
  // In the third, even a comment counts as text, while the blank line before it does not.
  const QStringList cases[] = {
      {QStringLiteral("CREATE TABLE A (X INTEGER)@"), QStringLiteral("CREATE TABLE B (X INTEGER)")},
      {QStringLiteral("CREATE TABLE A (X INTEGER)")},
      {QStringLiteral("CREATE TABLE A (X INTEGER)@"), QString(), QStringLiteral("/* forgotten */")},
  };
  for (const QStringList& sql : cases) {
    try {
      splitVersionScript(sql, QStringLiteral("1.0.0.9"));
      // Reached only when the split did not throw; without it an accepted script would let the
      // test pass unnoticed.
      ADD_FAILURE() << "accepted: " << sql.join(QLatin1Char('|')).toStdString();
    } catch (const ScriptFormatError& e) {
      EXPECT_TRUE(
          e.message().startsWith(QStringLiteral("Script da versão 1.0.0.9: texto após o último \"@\"")))
          << e.message().toStdString();
    }
  }
}

TEST(VersionScript, FindsTheFirstDirectiveAndItsObjectName) {
  const auto index = findScriptDirective({QStringLiteral("/*Criando indice*/"),
                                          QStringLiteral("/*#EXIST_INDICE: IDX7_ITEM_LANCAMENTO*/"),
                                          QStringLiteral("/*#EXIST_PROCEDURE: SP_X*/"),
                                          QStringLiteral("CREATE INDEX IDX7_ITEM_LANCAMENTO ON T (C)")});
  ASSERT_TRUE(index);
  EXPECT_EQ(index->kind, ScriptDirective::Kind::Index);
  EXPECT_EQ(index->objectName, QStringLiteral("IDX7_ITEM_LANCAMENTO"));
  // The index counts from 0 within the statement, unlike firstLineNo, because withoutDirective()
  // takes it to drop that line. The procedure directive on the next line is ignored: the first one
  // wins.
  EXPECT_EQ(index->lineIndex, 1);

  const auto procedure = findScriptDirective({QStringLiteral("  /*#EXIST_PROCEDURE:   SP_DELETE_X  */  ")});
  ASSERT_TRUE(procedure);
  EXPECT_EQ(procedure->kind, ScriptDirective::Kind::Procedure);
  EXPECT_EQ(procedure->objectName, QStringLiteral("SP_DELETE_X"));
  EXPECT_EQ(procedure->lineIndex, 0);

  EXPECT_FALSE(findScriptDirective({QStringLiteral("CREATE INDEX X ON T (C)")}));
  EXPECT_EQ(withoutDirective({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1),
            QStringList({QStringLiteral("a"), QStringLiteral("c")}));
  // The engine passes -1 when a statement has no directive, and the lines must then come back
  // unchanged.
  EXPECT_EQ(withoutDirective({QStringLiteral("a")}, -1), QStringList({QStringLiteral("a")}));
}

TEST(UpdateSettings, ReadsTheMultiClientSwitchFromAnyLine) {
  struct Case {
    QStringList lines;
    QString expected;
  };
  // Section headers, letter case and spaces around the value do not matter. The name must match
  // whole, so neither "MultiAlias" nor "AliasWeb" counts. With two matching lines the first
  // decides, which gives "2" here, and no match gives an empty string.
  const Case cases[] = {
      {{QStringLiteral("[Davazedu]"), QStringLiteral("MultiAliasWeb=1")}, QStringLiteral("1")},
      {{QStringLiteral("[Outra]"), QStringLiteral("multialiasweb = 1 ")}, QStringLiteral("1")},
      {{QStringLiteral("MultiAliasWeb=0")}, QStringLiteral("0")},
      {{QStringLiteral("MultiAlias=1"), QStringLiteral("AliasWeb=1")}, QString()},
      {{QStringLiteral("MultiAliasWeb=2"), QStringLiteral("MultiAliasWeb=1")}, QStringLiteral("2")},
      {{}, QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateSettings::multiAliasWebValue(c.lines), c.expected)
        << c.lines.join(QLatin1Char('|')).toStdString();
}

TEST(BuiltInCollection, HoldsEveryVersionInOrder) {
  const TSysUpdateVersion collection = TSysUpdateVersion::builtIn();
  const TQueryList& items = collection.Querys;
  // The exact count makes an item added to or lost from the list show up here, so it has to change
  // along with items.txt.
  ASSERT_EQ(items.size(), 128u);
  EXPECT_EQ(items.front().Version, QStringLiteral("1.0.2.3"));
  EXPECT_EQ(items.back().Version, programVersion());
  EXPECT_EQ(items.front().Name, QStringLiteral("ver 1.0.2.3"));

  QStringList repeated;
  for (size_t i = 1; i < items.size(); ++i) {
    // Equal neighbours are allowed because one version may have several items. Each pair of equal
    // neighbours adds one entry to the list, so the expected result means exactly two items for
    // each of the three versions.
    EXPECT_LE(compareVersions(items[i - 1].Version, items[i].Version), 0) << items[i].Version.toStdString();
    if (items[i - 1].Version == items[i].Version) repeated << items[i].Version;
  }
  EXPECT_EQ(repeated,
            QStringList({QStringLiteral("1.0.4.6"), QStringLiteral("1.0.6.2"), QStringLiteral("1.0.7.0")}));

  // Every script splits cleanly and stays away from the system tables.
  static const QRegularExpression systemWrite(
      QStringLiteral("\\b(update|insert\\s+into|delete\\s+from)\\s+rdb\\$"),
      QRegularExpression::CaseInsensitiveOption);
  int withStatements = 0;
  for (const TQueryItem& item : items) {
    // Throws on text after the last terminator, which fails the test for the whole collection.
    const auto statements = splitVersionScript(item.Sql, item.Version);
    if (!statements.empty()) ++withStatements;
    for (const auto& s : statements)
      EXPECT_FALSE(systemWrite.match(s.text()).hasMatch())
          << item.Version.toStdString() << ": " << s.head.toStdString();
  }
  // Keeps the loop above from passing on a collection without any statements.
  EXPECT_GE(withStatements, 2);

  // The twelve items that only record their version are not "pending".
  for (const char* v : {"1.0.3.2", "1.0.3.8", "1.0.4.1", "1.0.4.3", "1.0.4.4", "1.0.5.4", "1.0.5.6",
                        "1.0.5.7", "1.0.5.9", "1.0.6.8", "1.0.6.9", "1.0.8.7"})
    EXPECT_FALSE(collection.pendingVersions().contains(QString::fromUtf8(v))) << v;
}
