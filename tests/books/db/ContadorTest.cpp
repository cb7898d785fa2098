// The accountants' table: its insert procedure's code rule, two workstations
// inserting at once, the municipality triggers and the person-type check.

#include "tests/support/QStringPrinter.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

using namespace ld;

namespace {

// The municipality that insert() uses unless a test passes another, so that the triggers let the
// row through.
constexpr int kContadorSalvador = 2927408;

// The test framework builds a new fixture, and with it a new TestDatabase, for each test. The
// expected codes count on this, as they start from an empty CONTADOR table.
class ContadorTest : public ::testing::Test {
protected:
  void SetUp() override { conn = database.connect(); }

  // sp_insert_contador in the given transaction; returns RID_CONTADOR.
  static int insert(db::Transaction& tx, const db::Value& code, const QString& name,
                    const db::Value& municipality = kContadorSalvador) {
    // Works on the connection of the given transaction and leaves the commit to the caller. That
    // lets the two-workstation test run it on a second connection and hold a row uncommitted.
    db::StoredProc sp(tx.connection(), QStringLiteral("SP_INSERT_CONTADOR"));
    sp.setParam(QStringLiteral("PID_CONTADOR"), code);
    sp.setParam(QStringLiteral("PID_MUNICIPIO"), municipality);
    sp.setParam(QStringLiteral("PCO_NOME"), name);
    sp.setParam(QStringLiteral("PCO_CRC"), QStringLiteral("BA-012345/O"));
    sp.setParam(QStringLiteral("PCO_CPF"), QStringLiteral("12345678909"));
    sp.setParam(QStringLiteral("PID_USUARIO"), 7);
    sp.setParam(QStringLiteral("PDT_UPDATE"), QDate(2024, 5, 2));
    sp.setParam(QStringLiteral("PCO_TIPO_PESSOA"), QStringLiteral("3"));
    sp.setParam(QStringLiteral("PCO_EMAIL"), QStringLiteral("contador@example.com"));
    sp.execute(tx);
    // The code that was really used is an output of the procedure, so it can be read only after
    // execute().
    return static_cast<int>(sp.value(QStringLiteral("RID_CONTADOR")).toInt());
  }

  // Commits before returning, so the next insert sees this code when it looks for the highest.
  int insertCommitted(const db::Value& code, const QString& name) {
    db::TransactionGuard tx(*conn);
    const int id = insert(*tx, code, name);
    tx.commit();
    return id;
  }

  // For queries that give exactly one row: it takes the first column straight after execute() and
  // does not test for an empty result.
  db::Value scalar(const QString& sql) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    s.execute(*tx);
    return s.value(0);
  }

  void exec(const QString& sql) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    s.execute(*tx);
    tx.commit();
  }

  // Declared before the connection, so it is destroyed after it.
  test::TestDatabase database;
  std::unique_ptr<db::Connection> conn;
};

// The cases build on one another and must keep their order. 40 is free and kept, the second 40 is
// taken and becomes 41, then null and -5 give 42 and 43. 7 is free and kept although it is lower,
// and the last 0 gives 44, since the highest is still 43.
TEST_F(ContadorTest, AGivenFreeCodeIsKeptAnyOtherBecomesTheHighestPlusOne) {
  struct Case {
    const char* what;
    db::Value code;
    int expected;
  } cases[] = {
      {"empty table, code 0", 0, 1},
      {"free code kept", 40, 40},
      {"taken code moves past the highest", 40, 41},
      {"null", db::Value(), 42},
      {"negative", -5, 43},
      {"free code below the highest kept", 7, 7},
      {"after it the highest still counts", 0, 44},
  };
  // The name carries the expected code, not the one passed. The second insert with 40 is thus
  // named CONTADOR 41, and the check below shows that it did not overwrite row 40.
  for (const Case& c : cases)
    EXPECT_EQ(insertCommitted(c.code, QStringLiteral("CONTADOR %1").arg(c.expected)), c.expected) << c.what;

  // Stored as given; the CRC data stay for the register to fill.
  EXPECT_EQ(
      scalar(QStringLiteral("select CO_NOME || '|' || CO_CPF || '|' || CO_TIPO_PESSOA || '|' || CO_EMAIL || "
                            "'|' || coalesce(CO_UF_CRC, 'null') from CONTADOR where ID_CONTADOR = 40"))
          .toString(),
      QStringLiteral("CONTADOR 40|12345678909|3|contador@example.com|null"));
}

TEST_F(ContadorTest, TwoWorkstationsInsertingWithCodeZeroBothSucceed) {
  // Takes code 1, so both workstations start from the same highest code.
  insertCommitted(0, QStringLiteral("PRIMEIRO"));
  // Workstation A picks 2 and holds it uncommitted; B picks 2 as well, waits
  // for A's row, and moves on to 3 once A commits.
  db::Transaction a(*conn);
  a.start();
  EXPECT_EQ(insert(a, 0, QStringLiteral("ESTAÇÃO A")), 2);

  // The second workstation needs its own connection, because it works in another thread while the
  // first transaction is open. It is declared before the future, whose destructor waits for the
  // thread, so the connection outlives its use there.
  auto other = database.connect();
  db::TransactionOptions waiting;
  // Lets B wait up to 30 seconds for A's row, far longer than the 300 milliseconds for which A is
  // held open below.
  waiting.lockTimeoutSeconds = 30;
  auto b = std::async(std::launch::async, [&other, waiting] {
    db::Transaction tx(*other, waiting);
    tx.start();
    const int id = insert(tx, 0, QStringLiteral("ESTAÇÃO B"));
    tx.commit();
    return id;
  });
  // B is waiting on A's row now (or has not reached it yet: either way it
  // ends with a code A does not have).
  EXPECT_EQ(b.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  a.commit();
  // get() also rethrows anything thrown in the thread, so a lock error in B would fail the test
  // here.
  EXPECT_EQ(b.get(), 3);
  EXPECT_EQ(scalar(QStringLiteral("select count(distinct ID_CONTADOR) from CONTADOR")).toInt(), 3);
}

TEST_F(ContadorTest, AMunicipalityThatDoesNotExistIsRefusedOnInsertAndUpdate) {
  const int id = insertCommitted(0, QStringLiteral("SEM MUNICIPIO CONHECIDO"));
  {
    db::TransactionGuard tx(*conn);
    // Caught by hand because the engine's message is checked too: it names the trigger that
    // refused the row, one for inserts and another for updates.
    try {
      insert(*tx, 0, QStringLiteral("OUTRO"), 999);
      ADD_FAILURE() << "insert with municipality 999 passed";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.engineMessage().contains(QStringLiteral("ERWIN_CHILD_INSERT_RESTRICT")))
          << e.engineMessage().toStdString();
    }
  }
  try {
    exec(QStringLiteral("update CONTADOR set ID_MUNICIPIO = 999 where ID_CONTADOR = %1").arg(id));
    ADD_FAILURE() << "update to municipality 999 passed";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.engineMessage().contains(QStringLiteral("ERWIN_CHILD_UPDATE_RESTRICT")))
        << e.engineMessage().toStdString();
  }
  // A change of another column passes; no municipality at all is accepted.
  exec(QStringLiteral("update CONTADOR set CO_NOME = 'NOVO NOME', ID_MUNICIPIO = null where ID_CONTADOR = %1")
           .arg(id));
  // Exactly one row: the refused insert left nothing, and the first accountant now has no
  // municipality.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from CONTADOR where ID_MUNICIPIO is null")).toInt(), 1);
}

TEST_F(ContadorTest, PersonTypeDefaultsToCpfAndAcceptsOnlyOneTwoOrThree) {
  // A plain insert that bypasses the procedure and leaves the person type out, so the "3" read
  // back comes from the table's own default.
  exec(QStringLiteral("insert into CONTADOR (ID_CONTADOR, CO_NOME, ID_USUARIO, DT_UPDATE) "
                      "values (1, 'PADRAO', 7, '2024-05-02')"));
  EXPECT_EQ(scalar(QStringLiteral("select CO_TIPO_PESSOA from CONTADOR where ID_CONTADOR = 1")).toString(),
            QStringLiteral("3"));
  // Apart from its code and name this row differs from the accepted one only in the type "4", so
  // the error can be put down to that value.
  EXPECT_THROW(exec(QStringLiteral("insert into CONTADOR (ID_CONTADOR, CO_NOME, ID_USUARIO, DT_UPDATE, "
                                   "CO_TIPO_PESSOA) values (2, 'ERRADO', 7, '2024-05-02', '4')")),
               db::DbError);
}

} // namespace
