// Many workstations guessing one user's password at the same time, through a
// real Firebird server: the lock-out must count every checked guess and stop
// checking once the user is locked.

#include "framework/base/Password.h"
#include "framework/session/Login.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace ld;
using namespace ld::fw;
using ld::test::FirebirdServer;

namespace {

class LoginLockoutServer : public ::testing::Test {
protected:
  void SetUp() override { FirebirdServer::ensureRunning(); }

  std::unique_ptr<db::Connection> connect() const {
    db::ConnectOptions o;
    o.serverName = FirebirdServer::serverName(database.path());
    o.password = FirebirdServer::sysdbaPassword();
    return db::Connection::open(o);
  }

  // A user of a group, locked after `lockCount` wrong passwords.
  int addUser(db::Connection& c, const QString& login, const QString& password, int group, int lockCount) {
    db::TransactionGuard tx(c);
    db::StoredProc sp(c, QStringLiteral("SP_INSERT_USUARIO"));
    sp.setParam(QStringLiteral("PUS_LOGIN"), login);
    sp.setParam(QStringLiteral("PUS_NOME"), login.toUpper());
    if (!password.isEmpty()) sp.setParam(QStringLiteral("PUS_SENHA"), HashPassword(password, 1000));
    sp.setParam(QStringLiteral("PUS_LOCKUSER"), lockCount > 0 ? QStringLiteral("S") : QStringLiteral("N"));
    sp.setParam(QStringLiteral("PUS_LOCKCOUNT"), lockCount);
    sp.setParam(QStringLiteral("PUS_LOCKED"), QStringLiteral("N"));
    if (group > 0) sp.setParam(QStringLiteral("PUS_GRUPO"), group);
    sp.execute(*tx);
    const int id = static_cast<int>(sp.value(QStringLiteral("RID_USUARIO")).toInt());
    tx.commit();
    return id;
  }

  db::Value userColumn(db::Connection& c, int id, const QString& column) {
    db::TransactionGuard tx(c);
    db::Statement s(c, *tx, QStringLiteral("select * from USUARIO where ID_USUARIO = :ID"));
    s.setParam(QStringLiteral("ID"), id);
    s.open(*tx);
    return s.fetch() ? s.value(column) : db::Value();
  }

  test::TestDatabase database;
};

// One workstation: its own session, data module and server connection.
struct Workstation {
  explicit Workstation(std::unique_ptr<db::Connection> connection) {
    modules.setMainConnection(std::move(connection));
  }
  TsysControl control;
  TsysDataModules modules{control};
};

TEST_F(LoginLockoutServer, TwentyGuessesAtOnceCheckNoMoreThanTheLockOutAllows) {
  constexpr int kAttempts = 20;
  constexpr int kRight = 11; // the one attempt with the right password
  int maria = 0;
  {
    auto c = connect();
    const int group = addUser(*c, QStringLiteral("contabil"), QString(), 0, 0);
    maria = addUser(*c, QStringLiteral("maria"), QStringLiteral("certa"), group, 3);
  }

  std::vector<std::unique_ptr<Workstation>> stations;
  stations.reserve(kAttempts);
  for (int i = 0; i < kAttempts; ++i)
    stations.push_back(std::make_unique<Workstation>(connect()));
  std::vector<int> results(kAttempts, 99);
  std::vector<std::string> errors(kAttempts);
  std::latch start(kAttempts);
  std::vector<std::thread> threads;
  threads.reserve(kAttempts);
  for (int i = 0; i < kAttempts; ++i) {
    threads.emplace_back([&, i] {
      const QString password = i == kRight ? QStringLiteral("certa") : QStringLiteral("errada%1").arg(i);
      start.arrive_and_wait();
      try {
        results[static_cast<size_t>(i)] =
            CheckUserPassword(stations[static_cast<size_t>(i)]->modules, QStringLiteral("maria"), password)
                .Result;
      } catch (const std::exception& e) {
        errors[static_cast<size_t>(i)] = e.what();
      }
    });
  }
  for (std::thread& t : threads)
    t.join();

  for (int i = 0; i < kAttempts; ++i)
    EXPECT_TRUE(errors[static_cast<size_t>(i)].empty())
        << "attempt " << i << ": " << errors[static_cast<size_t>(i)];
  // Wrong guesses that were checked answer the attempts left (2, 1, then 0
  // when the guess locked the user); every other one was refused unchecked.
  std::map<int, int> checked;
  for (int i = 0; i < kAttempts; ++i) {
    if (i == kRight) continue;
    const int r = results[static_cast<size_t>(i)];
    if (r == lrUserLocked) continue;
    ASSERT_TRUE(r >= 0 && r <= 2) << "attempt " << i << " answered " << r;
    ++checked[r];
  }
  EXPECT_EQ(checked[0], 1) << "the user was locked once";
  const int right = results[static_cast<size_t>(kRight)];
  if (right == lrUserLocked) {
    // The right password came after the lock: three wrong guesses were
    // checked, no more, and it did not open a session.
    EXPECT_EQ(checked[1], 1);
    EXPECT_EQ(checked[2], 1);
  } else {
    // Accepted before the lock: it started the count afresh, so the lock
    // took three more wrong guesses after it (and at most two came before).
    ASSERT_EQ(right, lrLoginOk);
    const std::pair<int, int> twosAndOnes{checked[2], checked[1]};
    EXPECT_TRUE(twosAndOnes == std::make_pair(1, 1) || twosAndOnes == std::make_pair(2, 1) ||
                twosAndOnes == std::make_pair(2, 2))
        << checked[2] << " guesses answered 2, " << checked[1] << " answered 1";
  }
  int total = 0;
  for (const auto& [left, n] : checked)
    total += n;
  EXPECT_LE(total, right == lrUserLocked ? 3 : 5);

  auto c = connect();
  EXPECT_EQ(userColumn(*c, maria, QStringLiteral("US_LOCKED")).toString(), QStringLiteral("S"));
  EXPECT_EQ(userColumn(*c, maria, QStringLiteral("US_FAILCOUNT")).toInt(), 3);
  // Locked now: the right password opens nothing.
  Workstation later(std::move(c));
  EXPECT_EQ(CheckUserPassword(later.modules, QStringLiteral("maria"), QStringLiteral("certa")).Result,
            lrUserLocked);
}

} // namespace
