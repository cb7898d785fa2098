/*
 * Exercises connections that go through a Firebird server, and the kinds and messages of the
 * errors they raise. The fixture makes sure the server runs and builds the connect options for its
 * scratch database; the last test stands outside the fixture because it needs an address where no
 * server answers.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/ScratchDatabase.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::db;
using ld::test::FirebirdServer;

namespace {

class Server : public ::testing::Test {
protected:
  void SetUp() override { FirebirdServer::ensureRunning(); }
  ConnectOptions serverOptions() const {
    ConnectOptions o;
    o.serverName = FirebirdServer::serverName(database.path());
    o.password = FirebirdServer::sysdbaPassword();
    return o;
  }
  test::ScratchDatabase database;
};

TEST_F(Server, TwoWorkstationsMeetALockConflict) {
  auto a = Connection::open(serverOptions());
  auto b = Connection::open(serverOptions());
  {
    TransactionGuard tx(*a);
    a->executeImmediate(*tx, QStringLiteral("create table T (ID integer not null primary key, N integer)"));
    // The table is committed before rows go in, and the row before the conflict, so that the
    // second connection can see both.
    tx.commit();
  }
  {
    TransactionGuard tx(*a);
    a->executeImmediate(*tx, QStringLiteral("insert into T values (1, 0)"));
    tx.commit();
  }
  TransactionGuard holder(*a);
  Statement upA(*a, *holder, QStringLiteral("update T set N = N + 1 where ID = :ID"));
  upA.setParam(QStringLiteral("ID"), 1);
  // From here the open transaction holds the changed row until its commit at the end of the test.
  upA.execute(*holder);

  TransactionOptions noWait;
  // With waiting on, the second update would block on a lock that this same thread releases only
  // later, and the test would hang.
  noWait.wait = false;
  TransactionGuard other(*b, noWait);
  Statement upB(*b, *other, QStringLiteral("update T set N = N + 10 where ID = :ID"));
  upB.setParam(QStringLiteral("ID"), 1);
  try {
    upB.execute(*other);
    FAIL() << "the second workstation should meet the lock";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::LockConflict) << e.what();
    EXPECT_TRUE(e.isLockConflict());
  }
  holder.commit();
}

TEST_F(Server, WrongPasswordNamesTheServer) {
  ConnectOptions o = serverOptions();
  o.password = QStringLiteral("wrong-password");
  try {
    Connection::open(o);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Connection);
    EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.what();
    EXPECT_FALSE(e.engineMessage().isEmpty());
  }
}

TEST(ServerUnreachable, FailsQuicklyAndNamesTheServer) {
  ConnectOptions o;
  o.serverName = QStringLiteral("127.0.0.1/1:/nowhere/x.fdb"); // nothing listens on port 1
  o.password = QStringLiteral("x");
  o.connectTimeoutSeconds = 5;
  QElapsedTimer t;
  t.start();
  try {
    Connection::open(o);
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Connection);
    EXPECT_TRUE(e.message().contains(o.serverName)) << e.what();
  }
  // The bound is looser than the 5 second connect timeout, to leave room for a slow machine.
  EXPECT_LT(t.elapsed(), 20000);
}

} // namespace
