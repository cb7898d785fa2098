// Two workstations numbering new accounts and histories at the same time,
// through a real Firebird server: a number the procedure chose moves on when
// the other workstation holds it (its row not yet committed), while a
// number the caller gave is never changed behind its back.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

using namespace ld;
using ld::test::FirebirdServer;

namespace {

// The two numbering procedures, each with what a new row needs.
struct Numbering {
  const char* procedure;
  const char* idInput;
  const char* idOutput;
  const char* table;
  const char* idColumn;
  // Inputs of the n-th new row besides the company and the number.
  QList<std::pair<QString, db::Value>> (*inputs)(int n);
};

void PrintTo(const Numbering& kind, std::ostream* os) {
  *os << kind.procedure;
}

QList<std::pair<QString, db::Value>> accountInputs(int n) {
  return {{"PPL_DESCRICAO", QStringLiteral("CONTA %1").arg(n)},
          {"PPL_COD_ORDEM_PARENTE", "1"},
          {"PPL_COD_ORDEM", QStringLiteral("1.%1").arg(n, 2, 10, QLatin1Char('0'))},
          {"PPL_GRAU", "2"}};
}

QList<std::pair<QString, db::Value>> historyInputs(int n) {
  return {{"PHI_DESCRICAO", QStringLiteral("HISTORICO %1").arg(n)}};
}

const Numbering kAccounts{"SP_INSERT_PLANO", "PID_PLANO", "RID_PLANO",
                          "PLANO_CONTA",     "ID_PLANO",  accountInputs};
const Numbering kHistories{"SP_INSERT_HISTORICO", "PID_HISTORICO", "RID_HISTORICO",
                           "HISTORICO",           "ID_HISTORICO",  historyInputs};

class ChartNumberingServer : public ::testing::TestWithParam<Numbering> {
protected:
  void SetUp() override {
    FirebirdServer::ensureRunning();
    auto c = connect();
    db::TransactionGuard tx(*c);
    for (const char* sql :
         {"insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO) values (1, 'MODELO LTDA')",
          "insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, PL_GRAU, PL_DESCRICAO) "
          "values (1, 1, '1', '1', 'ATIVO')",
          "insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) values (1, 1, 'PAGAMENTO')"}) {
      db::Statement s(*c, *tx, QString::fromLatin1(sql));
      s.execute(*tx);
    }
    tx.commit();
  }

  std::unique_ptr<db::Connection> connect() const {
    db::ConnectOptions o;
    o.serverName = FirebirdServer::serverName(database.path());
    o.password = FirebirdServer::sysdbaPassword();
    return db::Connection::open(o);
  }

  // One workstation's save: its own connection and transaction (no wait,
  // as the record screens save; or waiting without limit, as the journal's
  // writers do).
  struct Workstation {
    Workstation(std::unique_ptr<db::Connection> c, bool wait)
        : connection(std::move(c)), tx(*connection, db::TransactionOptions{.wait = wait}) {
      tx.start();
    }
    std::unique_ptr<db::Connection> connection;
    db::Transaction tx;
  };

  // Inserts the n-th new row asking for `number` and returns the number used.
  static int insert(Workstation& w, const Numbering& kind, int n, int number) {
    db::StoredProc sp(*w.connection, QString::fromLatin1(kind.procedure));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QString::fromLatin1(kind.idInput), number);
    sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    for (const auto& [name, value] : kind.inputs(n))
      sp.setParam(name, value);
    sp.execute(w.tx);
    return static_cast<int>(sp.value(QString::fromLatin1(kind.idOutput)).toInt());
  }

  QList<int> committedNumbers(const Numbering& kind) {
    auto c = connect();
    db::TransactionGuard tx(*c);
    db::Statement s(*c, *tx,
                    QStringLiteral("select %1 from %2 where ID_EMPRESA = 1 order by 1")
                        .arg(QString::fromLatin1(kind.idColumn), QString::fromLatin1(kind.table)));
    s.open(*tx);
    QList<int> out;
    while (s.fetch())
      out << static_cast<int>(s.value(0).toInt());
    return out;
  }

  test::TestDatabase database;
};

TEST_P(ChartNumberingServer, ChosenNumbersMoveOnPastTheOtherWorkstations) {
  const Numbering& kind = GetParam();
  Workstation first(connect(), false);
  Workstation second(connect(), false);
  const int a = insert(first, kind, 10, 0);
  const int b = insert(second, kind, 11, 0); // "first"'s row is not visible to it yet
  first.tx.commit();
  second.tx.commit();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(committedNumbers(kind), (QList<int>{1, 2, 3}));
}

// A waiting workstation sees the other one's row once it commits, and
// then moves on as well.
TEST_P(ChartNumberingServer, AWaitingWorkstationMovesOnOnceTheOtherCommits) {
  const Numbering& kind = GetParam();
  Workstation first(connect(), true);
  Workstation second(connect(), true);
  const int a = insert(first, kind, 10, 0);
  std::optional<int> b;
  std::string error;
  std::thread other([&] {
    try {
      b = insert(second, kind, 11, 0);
      second.tx.commit();
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  first.tx.commit();
  other.join();
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_TRUE(b);
  EXPECT_NE(*b, a);
  EXPECT_EQ(committedNumbers(kind), (QList<int>{1, 2, 3}));
}

TEST_P(ChartNumberingServer, AGivenNumberHeldByTheOtherWorkstationIsRefused) {
  const Numbering& kind = GetParam();
  Workstation first(connect(), false);
  Workstation second(connect(), false);
  EXPECT_EQ(insert(first, kind, 10, 70), 70);
  try {
    insert(second, kind, 11, 70);
    ADD_FAILURE() << "the held number was changed";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.kind() == db::ErrorKind::UniqueViolation || e.isLockConflict())
        << e.message().toStdString();
  }
  second.tx.rollback();
  first.tx.commit();
  EXPECT_EQ(committedNumbers(kind), (QList<int>{1, 70}));
}

INSTANTIATE_TEST_SUITE_P(AccountsAndHistories, ChartNumberingServer, ::testing::Values(kAccounts, kHistories),
                         [](const auto& param) { return std::string(param.param.table); });

} // namespace
