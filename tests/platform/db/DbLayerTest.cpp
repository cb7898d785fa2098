/*
 * Runs the database layer against a scratch database, covering connections, transactions,
 * statements, stored procedures and the DbError they throw. The DbLayer fixture connects and
 * commits a T_ROW table before each of its tests. Work follows one path: start a transaction,
 * prepare a statement on the connection, set parameters by name, execute or open it within the
 * transaction, read values, then commit or let the guard roll back. The last test does without the
 * fixture because it needs a database file that does not exist.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::db;

namespace {

class DbLayer : public ::testing::Test {
protected:
  void SetUp() override {
    conn = database.connect();
    TransactionGuard tx(*conn);
    conn->executeImmediate(
        *tx, QStringLiteral(
                 "create table T_ROW (ID integer not null primary key, QTD smallint, VALOR numeric(15,3), "
                 "NOME varchar(200), SIGLA char(3), DATA date, MOMENTO timestamp, OBS blob sub_type text, "
                 "TAXA double precision, HORA time)"));
    // Without the commit the guard would roll the table back on leaving SetUp, and the tests would
    // find no T_ROW.
    tx.commit();
  }
  // Declared before conn, so it is destroyed after it: the connection closes before the scratch
  // database object goes away.
  test::ScratchDatabase database;
  std::unique_ptr<Connection> conn;
};

TEST_F(DbLayer, TypedValuesRoundTripExactly) {
  // 1234567890125 at scale 3 is 1234567890.125, which uses all three decimals of numeric(15,3).
  const Money big = Money::fromScaledExact(1234567890125, 3);
  const QString accents = QStringLiteral("ÇÃÕÉ ação");
  const QDate day(2024, 2, 29);
  const QDateTime moment(QDate(2024, 3, 1), QTime(23, 59, 58, 123));
  // 40009 characters in total, with the accents last so that a lost or badly decoded tail shows
  // up.
  const QString longText = QString(40000, QLatin1Char('x')) + accents;
  {
    TransactionGuard tx(*conn);
    Statement ins(
        *conn, *tx,
        QStringLiteral("insert into T_ROW (ID, QTD, VALOR, NOME, SIGLA, DATA, MOMENTO, OBS, TAXA, HORA) "
                       "values (:ID, :QTD, :VALOR, :NOME, :SIGLA, :DATA, :MOMENTO, :OBS, :TAXA, :HORA)"));
    ins.setParam(QStringLiteral("ID"), 1);
    ins.setParam(QStringLiteral("QTD"), 7);
    ins.setParam(QStringLiteral("VALOR"), big);
    ins.setParam(QStringLiteral("NOME"), accents);
    ins.setParam(QStringLiteral("SIGLA"), QStringLiteral("SP"));
    ins.setParam(QStringLiteral("DATA"), day);
    ins.setParam(QStringLiteral("MOMENTO"), moment);
    ins.setParam(QStringLiteral("OBS"), longText);
    ins.setParam(QStringLiteral("TAXA"), 1.5);
    ins.setParam(QStringLiteral("HORA"), QTime(8, 30, 0));
    ins.execute(*tx);
    EXPECT_EQ(ins.affectedRows(), 1u);
    // The same prepared statement again, with NULLs this time.
    ins.clearParams();
    // ID is the one parameter set for this row; the other nine must reach the table as NULL, which
    // the loop over the second row checks.
    ins.setParam(QStringLiteral("ID"), 2);
    ins.execute(*tx);
    tx.commit();
  }
  TransactionGuard tx(*conn);
  // The order is fixed because the checks rely on it: the filled row comes first, the NULL row
  // second.
  Statement sel(*conn, *tx, QStringLiteral("select * from T_ROW order by ID"));
  sel.open(*tx);
  ASSERT_TRUE(sel.fetch());
  // The lower-case name finds column QTD, so lookup by name ignores case.
  EXPECT_EQ(sel.value(QStringLiteral("qtd")).toInt(), 7);
  EXPECT_EQ(sel.value(QStringLiteral("VALOR")).toMoney(), big);
  EXPECT_EQ(sel.value(QStringLiteral("NOME")).toString(), accents);
  EXPECT_EQ(sel.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("SP")); // CHAR comes back trimmed
  EXPECT_EQ(sel.value(QStringLiteral("DATA")).toDate(), day);
  EXPECT_EQ(sel.value(QStringLiteral("MOMENTO")).toDateTime(), moment);
  EXPECT_EQ(sel.value(QStringLiteral("OBS")).toString(), longText);
  EXPECT_DOUBLE_EQ(sel.value(QStringLiteral("TAXA")).toDouble(), 1.5);
  EXPECT_EQ(sel.value(QStringLiteral("HORA")).toTime(), QTime(8, 30, 0));
  EXPECT_EQ(sel.value(0).toInt(), 1);
  // Taken before the next fetch and read after the last one, so the Row must keep its own values
  // while the statement moves on.
  const Row first = sel.row();
  ASSERT_TRUE(sel.fetch());
  for (const char* f : {"QTD", "VALOR", "NOME", "SIGLA", "DATA", "MOMENTO", "OBS", "TAXA", "HORA"})
    EXPECT_TRUE(sel.value(QString::fromLatin1(f)).isNull()) << f;
  EXPECT_FALSE(sel.fetch());
  EXPECT_EQ(first.value(QStringLiteral("nome")).toString(), accents);
}

TEST_F(DbLayer, NamedParameterUsedTwiceAndQuotesLeftAlone) {
  TransactionGuard tx(*conn);
  Statement ins(*conn, *tx, QStringLiteral("insert into T_ROW (ID, NOME) values (:ID, :NOME)"));
  for (int i = 1; i <= 3; ++i) {
    ins.setParam(QStringLiteral("ID"), i);
    // The quote and the colon word are part of the value and must be stored as data, not parsed as
    // SQL or as a parameter.
    ins.setParam(QStringLiteral("NOME"), QStringLiteral("o'brien :NOTAPARAM %1").arg(i));
    ins.execute(*tx);
  }
  // ID appears twice but is listed and set once. The colon words inside the quoted literal and the
  // comment are not parameters. With ID = 2 the condition matches rows 2 and 3 of the three
  // inserted, hence a count of 2.
  Statement sel(
      *conn, *tx,
      QStringLiteral(
          "select count(*) from T_ROW where (ID = :ID or ID = :ID + 1) and NOME <> ':NOME' -- :X\n"));
  EXPECT_EQ(sel.paramNames(), QStringList{QStringLiteral("ID")});
  sel.setParam(QStringLiteral("id"), 2);
  sel.execute(*tx);
  // After execute the single result row can be read at once, with no fetch; open is the call that
  // is followed by fetch.
  EXPECT_EQ(sel.value(0).toInt(), 2);
  // A Statement refuses an unknown name as soon as it is set, whereas a StoredProc accepts it and
  // fails on execute.
  EXPECT_THROW(sel.setParam(QStringLiteral("NOPE"), 1), DbError);
}

TEST_F(DbLayer, BadInputIsRefusedWithAClearError) {
  TransactionGuard tx(*conn);
  Statement ins(*conn, *tx,
                QStringLiteral("insert into T_ROW (ID, SIGLA, VALOR) values (:ID, :SIGLA, :VALOR)"));
  ins.setParam(QStringLiteral("ID"), 1);
  // Eight characters for a char(3) column: this must raise an error, not be cut to fit.
  ins.setParam(QStringLiteral("SIGLA"), QStringLiteral("TOO LONG"));
  EXPECT_THROW(ins.execute(*tx), DbError);
  // A value that fits, so the next failure can be blamed on VALOR alone.
  ins.setParam(QStringLiteral("SIGLA"), QStringLiteral("OK"));
  ins.setParam(QStringLiteral("VALOR"), QStringLiteral("abc"));
  EXPECT_THROW(ins.execute(*tx), DbError);

  try {
    // The constructor prepares the SQL, so an unknown column throws here, before any execute.
    Statement bad(*conn, *tx, QStringLiteral("select NO_SUCH_COLUMN from T_ROW"));
    FAIL() << "prepare should fail";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Other);
    EXPECT_TRUE(e.engineMessage().contains(QStringLiteral("NO_SUCH_COLUMN"))) << e.what();
    EXPECT_TRUE(e.message().contains(database.path())) << e.what();
    EXPECT_FALSE(e.sqlState().isEmpty());
  }
}

TEST_F(DbLayer, UniqueAndForeignKeyViolationsAreClassified) {
  TransactionGuard tx(*conn);
  conn->executeImmediate(*tx, QStringLiteral("create table T_CHILD (ID integer references T_ROW(ID))"));
  // T_CHILD is committed first so that tx2, started afterwards, can use it.
  tx.commit();
  TransactionGuard tx2(*conn);
  Statement ins(*conn, *tx2, QStringLiteral("insert into T_ROW (ID) values (1)"));
  ins.execute(*tx2);
  try {
    // The SQL holds the literal ID 1, so running it again breaks the primary key, which is
    // classified as a unique violation.
    ins.execute(*tx2);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::UniqueViolation) << e.what();
    // The primary key was declared without a name, so the engine generates one; the check is
    // limited to the prefix and does not depend on the number.
    EXPECT_TRUE(e.constraintName().startsWith(QLatin1String("INTEG_"))) << e.what();
    EXPECT_EQ(e.tableName(), QStringLiteral("T_ROW"));
  }
  // T_ROW holds no ID 99, so the reference fails. The same transaction is still usable after the
  // failed insert above.
  Statement child(*conn, *tx2, QStringLiteral("insert into T_CHILD (ID) values (99)"));
  try {
    child.execute(*tx2);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::ForeignKey) << e.what();
    EXPECT_FALSE(e.constraintName().isEmpty()) << e.what();
    // The table reported is the one being inserted into, not the referenced T_ROW.
    EXPECT_EQ(e.tableName(), QStringLiteral("T_CHILD"));
  }
}

TEST_F(DbLayer, GuardRollsBackWhatWasNotCommitted) {
  {
    // The guard leaves this block without a commit, so row 5 must be undone and the count below
    // must be 0.
    TransactionGuard tx(*conn);
    Statement ins(*conn, *tx, QStringLiteral("insert into T_ROW (ID) values (5)"));
    ins.execute(*tx);
  }
  Transaction t(*conn);
  // Unlike the guard, a plain Transaction is started by hand.
  t.start();
  Statement count(*conn, t, QStringLiteral("select count(*) from T_ROW"));
  count.execute(t);
  EXPECT_EQ(count.value(0).toInt(), 0);
  t.rollback();
  EXPECT_FALSE(t.isActive());
  t.rollback(); // harmless when nothing is open
  t.commit();
}

TEST_F(DbLayer, StoredProceduresExecutableAndSelectable) {
  {
    TransactionGuard tx(*conn);
    // The two suspend calls make the procedure return two rows, the second with RID one higher.
    // The coalesce defaults make a NULL input visible in the result.
    conn->executeImmediate(
        *tx,
        QStringLiteral("create procedure SP_TESTE (PID integer, PNOME varchar(20), PVALOR numeric(15,3)) "
                       "returns (RID integer, RNOME varchar(40), RVALOR numeric(15,3)) as begin "
                       "  RID = coalesce(:PID, -1) * 10; RNOME = 'Olá ' || coalesce(:PNOME, 'nulo'); "
                       "  RVALOR = :PVALOR * 2; suspend; RID = RID + 1; suspend; end"));
    tx.commit();
  }
  TransactionGuard tx(*conn);
  StoredProc sp(*conn, QStringLiteral("sp_teste"));
  // The list holds the inputs in declared order and leaves out the RID, RNOME and RVALOR outputs.
  // The lower-case name given above still finds the procedure.
  EXPECT_EQ(sp.paramNames(*tx),
            (QStringList{QStringLiteral("PID"), QStringLiteral("PNOME"), QStringLiteral("PVALOR")}));
  sp.setParam(QStringLiteral("PID"), 4);
  sp.setParam(QStringLiteral("PNOME"), QStringLiteral("ação"));
  sp.setParam(QStringLiteral("PVALOR"), *Money::parse("0.1", '.'));
  sp.execute(*tx);
  // execute gives the first row: 4 * 10 = 40, before RID is raised by one.
  EXPECT_EQ(sp.value(QStringLiteral("RID")).toInt(), 40);
  EXPECT_EQ(sp.value(QStringLiteral("RNOME")).toString(), QStringLiteral("Olá ação"));
  EXPECT_EQ(sp.value(QStringLiteral("RVALOR")).toMoney(), *Money::parse("0.2", '.'));

  sp.clearParams(); // unset inputs travel as NULL
  sp.open(*tx);
  std::vector<Row> rows = sp.fetchAll();
  ASSERT_EQ(rows.size(), 2u);
  // A NULL PID becomes -1, so the rows carry -10 and then -9. RVALOR has no default, and NULL * 2
  // stays NULL.
  EXPECT_EQ(rows[1].value(QStringLiteral("RID")).toInt(), -9);
  EXPECT_EQ(rows[0].value(QStringLiteral("RNOME")).toString(), QStringLiteral("Olá nulo"));
  EXPECT_TRUE(rows[0].value(QStringLiteral("RVALOR")).isNull());

  sp.setParam(QStringLiteral("PNOPE"), 1);
  EXPECT_THROW(sp.execute(*tx), DbError);
  // Text that is not a plain procedure name is refused by the constructor, before it can become
  // part of any SQL.
  EXPECT_THROW(StoredProc(*conn, QStringLiteral("X; drop table T_ROW")), DbError);
  // A well-formed name is not looked up on construction; a procedure that does not exist is
  // reported by execute.
  StoredProc missing(*conn, QStringLiteral("SP_NAO_EXISTE"));
  EXPECT_THROW(missing.execute(*tx), DbError);
}

TEST(DbConnection, MissingFileNamesTheFile) {
  ConnectOptions o;
  o.serverName = test::scratchPath(QStringLiteral("-missing.fdb"));
  try {
    Connection::open(o);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Connection);
    // The path travels in serverName and must appear in the error text, so a user can tell which
    // file could not be opened.
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(o.serverName)) << e.what();
    EXPECT_FALSE(e.engineMessage().isEmpty());
  }
}

} // namespace
