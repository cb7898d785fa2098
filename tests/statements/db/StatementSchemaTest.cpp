// The statement tables' procedures and triggers on a fresh database: how
// the insert procedures number, what a delete takes with it, the refused
// inserts and key changes, and two workstations adding a line at once.

#include "tests/statements/db/StatementFixture.h"

#include "platform/db/DbError.h"

#include <thread>

using namespace ld;
using ld::test::StatementFixture;

namespace {

// Calls the insert procedures and raw SQL against a fresh database, then compares the returned
// codes, the rows left over or the error text with literal expectations. Rows that only serve as
// background come from the fixture's own add helpers; the procedures under test go through the
// insert helpers here, which hand back the code the procedure reports. Two of those helpers commit
// by themselves, while the line helper works inside a transaction owned by the caller, so a test
// can keep a line uncommitted. Codes build on one another within a test, so the order of the calls
// matters.
class StatementSchemaTest : public StatementFixture {
protected:
  // The code goes in as a db::Value so that a null can be passed as well as a number. The return
  // value is the code the procedure settled on, which can differ from the one asked for.
  int insertStatement(int company, const db::Value& code) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_DEMONSTRATIVO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PID_DEMONSTRATIVO"), code);
    sp.setParam(QStringLiteral("PDE_NOME"), QStringLiteral("D"));
    sp.setParam(QStringLiteral("PDE_TIPO"), QStringLiteral("00"));
    sp.setParam(QStringLiteral("PDE_RELATORIO"), QStringLiteral("rbPersonalizado.rtm"));
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    sp.execute(*tx);
    const int id = static_cast<int>(sp.value(QStringLiteral("RID_DEMONSTRATIVO")).toInt());
    tx.commit();
    return id;
  }

  // Connection and transaction come from the caller because the workstation test needs two of
  // each, one insert staying open while the other runs. Nothing is committed here, and the company
  // is fixed at 1.
  static int insertLine(db::Connection& c, db::Transaction& tx, int statement, const db::Value& item) {
    db::StoredProc sp(c, QStringLiteral("SP_INSERT_DEMONSTRATIVO_ITEM"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_ITEM"), item);
    sp.setParam(QStringLiteral("PID_DEMONSTRATIVO"), statement);
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    sp.setParam(QStringLiteral("PDI_ORDEM"), QStringLiteral("01"));
    sp.setParam(QStringLiteral("PDI_NOME"), QStringLiteral("LINHA"));
    sp.execute(tx);
    return static_cast<int>(sp.value(QStringLiteral("RID_ITEM")).toInt());
  }

  // Runs in a transaction of its own, so the line it refers to has to be committed before the
  // call. The formula text and its date are fixed, as only the numbering is of interest.
  int insertFormula(int statement, int item, const db::Value& number) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_EXPRESSAO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_ITEM"), item);
    sp.setParam(QStringLiteral("PID_EXPRESSAO"), number);
    sp.setParam(QStringLiteral("PID_DEMONSTRATIVO"), statement);
    sp.setParam(QStringLiteral("PDE_EXPRESSAO"), QStringLiteral("( 0 )"));
    sp.setParam(QStringLiteral("PDE_EXERCICIO"), QDate(2024, 5, 1));
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    sp.execute(*tx);
    const int id = static_cast<int>(sp.value(QStringLiteral("RID_EXPRESSAO")).toInt());
    tx.commit();
    return id;
  }

  // The text of the engine error a statement raises ("" when none).
  QString errorOf(const QString& sql) {
    // Only a DbError is turned into text; another kind of exception escapes and fails the test. An
    // accepted statement really takes effect, so its changes are there for whatever follows.
    try {
      exec(sql);
    } catch (const db::DbError& e) {
      return e.message();
    }
    return {};
  }
};

TEST_F(StatementSchemaTest, InsertProceduresKeepAFreeCodeAboveTheHighestElseTakeTheNext) {
  // Company 1 holds statements 1 and 5; company 2 holds 9 (another company's
  // codes do not count).
  addStatement(1, 1, QStringLiteral("A"));
  addStatement(1, 5, QStringLiteral("B"));
  addStatement(2, 9, QStringLiteral("C"));
  struct Case {
    db::Value given;
    int expected;
  };
  // The cases form a chain, each starting from the highest code the one before it left. From 5,
  // null gives 6 and 0 gives 7; 3 is below 7, so 8; 8 equals the highest, so 9; 20 and 21 lie
  // above and are kept, leaving a gap; -4 gives 22.
  const QList<Case> cases{{db::Value(), 6}, {0, 7}, {3, 8}, {8, 9}, {20, 20}, {21, 21}, {-4, 22}};
  for (const Case& c : cases)
    EXPECT_EQ(insertStatement(1, c.given), c.expected) << c.given.toString().toStdString();
  // Company 1 has reached 22 by now, yet company 2 goes on from its own 9.
  EXPECT_EQ(insertStatement(2, db::Value()), 10);

  // Lines number within their statement, formulas within their line.
  {
    // The four lines share one transaction, and each call already counts the uncommitted lines
    // before it: 1, then 4 kept, then 2 turned into 5 because 4 is the highest. Statement 5 starts
    // again at 1.
    db::TransactionGuard tx(modules.VantorServer());
    EXPECT_EQ(insertLine(modules.VantorServer(), *tx, 1, db::Value()), 1);
    EXPECT_EQ(insertLine(modules.VantorServer(), *tx, 1, 4), 4);
    EXPECT_EQ(insertLine(modules.VantorServer(), *tx, 1, 2), 5);
    EXPECT_EQ(insertLine(modules.VantorServer(), *tx, 5, db::Value()), 1);
    // Without this commit the formulas below, inserted in other transactions, would not find their
    // lines.
    tx.commit();
  }
  EXPECT_EQ(insertFormula(1, 4, 0), 1);
  EXPECT_EQ(insertFormula(1, 4, 0), 2);
  EXPECT_EQ(insertFormula(1, 5, db::Value()), 1);
  EXPECT_EQ(insertFormula(1, 4, 7), 7);
}

TEST_F(StatementSchemaTest, DeletesTakeTheSubtreeFormulasStatementsAndCompany) {
  addStatement(1, 1, QStringLiteral("A"));
  addStatement(1, 2, QStringLiteral("B"));
  // 1 > 2 > 3 (formulas on 3); 4 is a sibling of 1 with a formula; 10 in
  // statement 2 has the same codes as a line of statement 1.
  addLine(1, 1, 1, db::Value(), QStringLiteral("01"), QStringLiteral("ATIVO"));
  addLine(1, 1, 2, 1, QStringLiteral("01.01"), QStringLiteral("CIRCULANTE"));
  addLine(1, 1, 3, 2, QStringLiteral("01.01.01"), QStringLiteral("CAIXA"), QStringLiteral("1"));
  addLine(1, 1, 4, db::Value(), QStringLiteral("02"), QStringLiteral("PASSIVO"), QStringLiteral("1"));
  addLine(1, 2, 2, db::Value(), QStringLiteral("01"), QStringLiteral("OUTRO"), QStringLiteral("1"));
  addFormula(1, 1, 3, 1, QStringLiteral("( C(1) )"), QDate(2024, 1, 1));
  addFormula(1, 1, 3, 2, QStringLiteral("( C(2) )"), QDate(2024, 1, 1));
  addFormula(1, 1, 4, 1, QStringLiteral("( C(3) )"), QDate(2024, 1, 1));
  addFormula(1, 2, 2, 1, QStringLiteral("( C(4) )"), QDate(2024, 1, 1));

  exec(QStringLiteral(
      "delete from DEMONSTRATIVO_ITEM where ID_EMPRESA = 1 and ID_DEMONSTRATIVO = 1 and ID_ITEM = 1"));
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_DEMONSTRATIVO, ID_ITEM from DEMONSTRATIVO_ITEM order by 1, 2")),
            (QStringList{"1|4", "2|2"}));
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO from DEMONSTRATIVO_EXP "
                                  "order by 1, 2, 3")),
            (QStringList{"1|4|1", "2|2|1"}));

  exec(QStringLiteral("delete from DEMONSTRATIVO where ID_EMPRESA = 1 and ID_DEMONSTRATIVO = 1"));
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_ITEM where ID_DEMONSTRATIVO = 1")), 0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_EXP where ID_DEMONSTRATIVO = 1")), 0);

  // Company 3 reuses statement code 2 on purpose: the surviving 1|2 shows that deleting a company
  // leaves the same code of another company alone.
  addCompany(3, QStringLiteral("TERCEIRA"));
  addStatement(3, 2, QStringLiteral("DA TERCEIRA"));
  addLine(3, 2, 1, db::Value(), QStringLiteral("01"), QStringLiteral("L"), QStringLiteral("1"));
  addFormula(3, 2, 1, 1, QStringLiteral("( 1 )"), QDate(2024, 1, 1));
  exec(QStringLiteral("delete from EMPRESA where ID_EMPRESA = 3"));
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_EMPRESA, ID_DEMONSTRATIVO from DEMONSTRATIVO")),
            (QStringList{"1|2"}));
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_ITEM where ID_EMPRESA = 3")), 0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_EXP where ID_EMPRESA = 3")), 0);
}

TEST_F(StatementSchemaTest, RefusedInsertsAndKeyChanges) {
  addStatement(1, 1, QStringLiteral("A"));
  addLine(1, 1, 1, db::Value(), QStringLiteral("01"), QStringLiteral("L"), QStringLiteral("1"));
  addFormula(1, 1, 1, 1, QStringLiteral("( 1 )"), QDate(2024, 1, 1));
  addStatement(1, 3, QStringLiteral("SEM LINHAS"));
  // Closes each insert below with its last two columns, ID_USUARIO and DT_UPDATE, which is why
  // their value lists stop short.
  const QString stamp = QStringLiteral(", 1, current_timestamp)");
  struct Case {
    QString sql;
    QString exception;
  };
  const QList<Case> cases{
      {QStringLiteral(
           "insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, DE_RELATORIO, "
           "ID_USUARIO, DT_UPDATE) values (99, 1, 'X', '00', 'r'") +
           stamp,
       QStringLiteral("ERWIN_CHILD_INSERT_RESTRICT")},
      {QStringLiteral("insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, ID_PARENT, DE_NOME, DE_TIPO, "
                      "DE_RELATORIO, ID_USUARIO, DT_UPDATE) values (1, 2, 42, 'X', '00', 'r'") +
           stamp,
       QStringLiteral("ERWIN_CHILD_INSERT_RESTRICT")},
      {QStringLiteral(
           "insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, DI_ORDEM, DI_NOME, "
           "DI_ANALITICO, ID_USUARIO, DT_UPDATE) values (1, 2, 1, '01', 'X', '0'") +
           stamp,
       QStringLiteral("ERWIN_CHILD_INSERT_RESTRICT")},
      {QStringLiteral("insert into DEMONSTRATIVO_EXP (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO, "
                      "ID_USUARIO, DT_UPDATE) values (1, 1, 2, 1") +
           stamp,
       QStringLiteral("ERWIN_CHILD_INSERT_RESTRICT")},
      {QStringLiteral("update DEMONSTRATIVO set ID_DEMONSTRATIVO = 7 where ID_DEMONSTRATIVO = 1"),
       QStringLiteral("ERWIN_PARENT_UPDATE_RESTRICT")},
      {QStringLiteral("update DEMONSTRATIVO_ITEM set ID_ITEM = 7 where ID_ITEM = 1"),
       QStringLiteral("ERWIN_PARENT_UPDATE_RESTRICT")},
      {QStringLiteral("update DEMONSTRATIVO set ID_PARENT = 42 where ID_DEMONSTRATIVO = 3"),
       QStringLiteral("ERWIN_CHILD_UPDATE_RESTRICT")},
      {QStringLiteral("update DEMONSTRATIVO_EXP set ID_ITEM = 5"),
       QStringLiteral("ERWIN_CHILD_UPDATE_RESTRICT")},
      {QStringLiteral("update EMPRESA set ID_EMPRESA = 77 where ID_EMPRESA = 1"),
       QStringLiteral("ERWIN_PARENT_UPDATE_RESTRICT")},
  };
  // The exception name is searched for within the engine's message, not compared with all of it.
  // An accepted statement yields an empty text and fails. The streamed part is evaluated only on
  // failure, and then runs the statement a second time.
  for (const Case& c : cases)
    EXPECT_TRUE(errorOf(c.sql).contains(c.exception))
        << c.sql.toStdString() << " -> " << errorOf(c.sql).toStdString();
  // A statement without lines may change its code; appending to an existing
  // statement is accepted.
  EXPECT_EQ(errorOf(QStringLiteral("update DEMONSTRATIVO set ID_DEMONSTRATIVO = 4, ID_PARENT = 1 "
                                   "where ID_DEMONSTRATIVO = 3")),
            QString());
}

TEST_F(StatementSchemaTest, TwoWorkstationsAddingALineAtOnceGetDistinctCodes) {
  addStatement(1, 1, QStringLiteral("A"));
  addLine(1, 1, 1, db::Value(), QStringLiteral("01"), QStringLiteral("L"));
  // Each workstation needs a connection of its own, so that the two transactions are independent
  // and can block each other.
  auto first = database.connect();
  auto second = database.connect();
  db::TransactionOptions waiting;
  // Twenty seconds is far longer than the pause below, so the second insert waits for the first
  // transaction instead of giving up.
  waiting.lockTimeoutSeconds = 20;
  db::Transaction a(*first, waiting);
  db::Transaction b(*second, waiting);
  a.start();
  b.start();
  // The first workstation's line is written, not yet committed: the second
  // picks the same number, waits for it, and moves on once it is committed.
  EXPECT_EQ(insertLine(*first, a, 1, db::Value()), 2);
  int secondCode = 0;
  // The blocked insert needs its own thread: on this one it would wait for a commit that could no
  // longer be reached. The result is read only after the join, so the two threads never touch it
  // at the same time.
  std::thread other([&] { secondCode = insertLine(*second, b, 1, db::Value()); });
  // Gives the other thread time to reach its insert while the first line is still uncommitted.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The commit must come before the join, since the other thread may be waiting for exactly this
  // transaction.
  a.commit();
  other.join();
  b.commit();
  EXPECT_EQ(secondCode, 3);
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_ITEM from DEMONSTRATIVO_ITEM order by 1")),
            (QStringList{"1", "2", "3"}));
}

} // namespace
