/*
 * Checks how an SQL script is cut into statements and how those statements run against a scratch
 * database. The split tests look only at texts and starting lines; the run test sends scripts
 * through the runner and reads the effects back in transactions of its own.
 */
#include "platform/db/ScriptRunner.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::db;

namespace {

TEST(ScriptSplit, TerminatorsStringsAndComments) {
  // Semicolons sit in both comment forms, in both string literals and in the procedure body, so a
  // plain cut at each one would give too many pieces. The two SET TERM lines switch the terminator
  // and yield no entry, which leaves four statements.
  const QString script = QStringLiteral("-- a comment; with a semicolon\n"
                                        "create table A (X varchar(10) default 'a;b');\n"
                                        "/* block ; comment */ insert into A values ('it''s;');\n"
                                        "SET TERM ^ ;\n"
                                        "create procedure P as begin\n  insert into A values (';');\nend^\n"
                                        "SET TERM ; ^\n"
                                        "commit;\n");
  const auto s = splitScript(script);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].line, 2);
  EXPECT_TRUE(s[0].text.startsWith(QStringLiteral("create table A")));
  EXPECT_EQ(s[1].text, QStringLiteral("insert into A values ('it''s;')"));
  EXPECT_EQ(s[1].line, 3);
  EXPECT_TRUE(s[2].text.endsWith(QStringLiteral("end")));
  EXPECT_EQ(s[2].line, 5);
  EXPECT_EQ(s[3].text, QStringLiteral("commit"));
}

TEST(ScriptSplit, TextAfterTheLastTerminatorIsAnError) {
  EXPECT_THROW(splitScript(QStringLiteral("select 1 from rdb$database;\nselect 2 from rdb$database")),
               DbError);
  EXPECT_NO_THROW(splitScript(QStringLiteral("select 1 from rdb$database;\n-- trailing comment\n")));
}

TEST(ScriptRun, RunsDdlAndDataAndNamesTheFailingLine) {
  test::ScratchDatabase database;
  auto conn = database.connect();
  ScriptRunner runner(*conn);
  runner.run(QStringLiteral(
      "create table A (X integer);\n"
      "insert into A values (1);\n"
      "SET TERM ^ ;\n"
      "create procedure P returns (R integer) as begin select count(*) from A into :R; suspend; end^\n"
      "SET TERM ; ^\n"));
  TransactionGuard tx(*conn);
  Statement q(*conn, *tx, QStringLiteral("select R from P"));
  q.execute(*tx);
  EXPECT_EQ(q.value(0).toInt(), 1);
  tx.commit();

  try {
    runner.run(QStringLiteral("insert into A values (2);\n\ninsert into NOPE values (1);\n"),
               QStringLiteral("x.sql"));
    FAIL();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.engineMessage().contains(QStringLiteral("x.sql, linha 3"))) << e.what();
  }
  TransactionGuard tx2(*conn);
  Statement c(*conn, *tx2, QStringLiteral("select count(*) from A"));
  c.execute(*tx2);
  // The one row comes from the first run; a count of 2 would mean the insert before the failing
  // line had survived.
  EXPECT_EQ(c.value(0).toInt(), 1) << "the failed run's data work must be rolled back";
}

} // namespace
