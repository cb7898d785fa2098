// Units of journal work run, rolled back and run again in their own
// transactions, against the real engine.

#include "journal/JournalWriteRetry.h"
#include "tests/journal/db/JournalFixture.h"

#include <ibase.h>

#include <chrono>
#include <thread>

using namespace ld;
using namespace ld::test::journal;
using ld::journal::JournalWriteRetry;

namespace {

class JournalWriteRetryDb : public JournalDb {
protected:
  Entry cash(int company, QDate date) {
    Entry e;
    e.company = company;
    e.debit = {account(company, 5)};
    e.credit = {account(company, 11)};
    e.amount = money("10");
    e.date = date;
    return e;
  }

  // Runs `held` on a second connection and keeps it uncommitted while the
  // retry wrapper runs `unit`; the holder commits a moment later. Returns
  // the attempts the wrapper took.
  int runAgainstHolder(const JournalWriteRetry::Unit& held, const JournalWriteRetry::Unit& unit) {
    auto other = database.connect();
    db::TransactionGuard holder(*other);
    held(*holder);
    JournalWriteRetry retry(*conn);
    int attempts = 0;
    std::string failure;
    std::thread writer([&] {
      try {
        attempts = retry.run(unit);
      } catch (const std::exception& e) {
        failure = e.what();
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.commit();
    writer.join();
    EXPECT_EQ(failure, std::string());
    EXPECT_EQ(retry.retries(), attempts - 1);
    return attempts;
  }
  int postAgainstHolder(const Entry& held, const Entry& entry) {
    return runAgainstHolder([&](db::Transaction& tx) { insertItem(tx, held); },
                            [&](db::Transaction& tx) { insertItem(tx, entry); });
  }
};

TEST_F(JournalWriteRetryDb, ARetryableFailureRollsBackAndRunsTheWholeUnitAgain) {
  JournalWriteRetry retry(*conn);
  int calls = 0;
  const int attempts = retry.run([&](db::Transaction& tx) {
    ++calls;
    insertBatch(tx, 1, 0);
    if (calls < 3) throw db::DbError(QStringLiteral("deadlock"), QString(), {isc_deadlock});
  });
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(retry.retries(), 2);
  // Only the last attempt's batch was committed.
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 1")), 1);
}

TEST_F(JournalWriteRetryDb, APlanRetriesLikeARunAndAlwaysRollsBack) {
  JournalWriteRetry retry(*conn);
  int calls = 0;
  int seen = 0;
  retry.plan([&](db::Transaction& tx) {
    ++calls;
    insertBatch(tx, 1, 100);
    if (calls < 3) throw db::DbError(QStringLiteral("deadlock"), QString(), {isc_deadlock});
    // Its own work is visible inside the plan's transaction.
    db::Statement s(*conn, tx, QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 1"));
    s.execute(tx);
    seen = static_cast<int>(s.value(0).toInt());
  });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(retry.retries(), 2);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 1")), 0);
  // A failure that is not retried is thrown.
  EXPECT_THROW(
      retry.plan([&](db::Transaction&) { throw db::DbError(QStringLiteral("erro"), QString(), {}); }),
      db::DbError);
}

TEST_F(JournalWriteRetryDb, AnyOtherFailureIsThrownAtOnceAndLeavesNothing) {
  JournalWriteRetry retry(*conn);
  int calls = 0;
  Entry refused = cash(1, QDate(2024, 3, 1));
  refused.debit.costCentre = 3; // not linked
  try {
    retry.run([&](db::Transaction& tx) {
      ++calls;
      insertItem(tx, cash(1, QDate(2024, 3, 1)));
      insertItem(tx, refused);
    });
    ADD_FAILURE() << "not refused";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.engineMessage().contains(QLatin1String("ERWIN_CHILD_INSERT_RESTRICT"))) << e.what();
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO")), 0);
  EXPECT_EQ(balanceRows(1), 0);
}

TEST_F(JournalWriteRetryDb, TheHundredthConflictIsThrown) {
  JournalWriteRetry retry(*conn);
  int calls = 0;
  try {
    retry.run([&](db::Transaction&) {
      ++calls;
      throw db::DbError(QStringLiteral("conflito"), QString(), {isc_lock_conflict}, QString(),
                        db::ErrorKind::LockConflict);
    });
    ADD_FAILURE() << "not thrown";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(JournalWriteRetry::isRetryable(e));
  }
  EXPECT_EQ(calls, JournalWriteRetry::kMaxAttempts);
}

TEST_F(JournalWriteRetryDb, AnUpdateConflictWithAnotherWorkstationRunsTheUnitAgain) {
  const int batch = newBatch(2);
  const auto retype = [&](const char* type) {
    return [=](db::Transaction& tx) {
      db::Statement s(
          tx.connection(), tx,
          QStringLiteral("update LANCAMENTO set LA_TIPO = :T where ID_EMPRESA = 2 and ID_LANCAMENTO = :L"));
      s.setParam(QStringLiteral("T"), QString::fromLatin1(type));
      s.setParam(QStringLiteral("L"), batch);
      s.execute(tx);
    };
  };
  EXPECT_EQ(runAgainstHolder(retype("I"), retype("E")), 2);
  EXPECT_EQ(scalar(QStringLiteral("select LA_TIPO from LANCAMENTO where ID_EMPRESA = 2")).toString(),
            QStringLiteral("E"));
}

TEST_F(JournalWriteRetryDb, WritersOfOneMonthOrOneNumberQueueWithoutStartingOver) {
  // By batch, in one batch and one month: the second waits for the month
  // and for the entry number, then takes the next number.
  Entry held = cash(2, QDate(2024, 3, 3));
  held.byBatch = true;
  held.batch = newBatch(2);
  EXPECT_EQ(postAgainstHolder(held, held), 1);
  EXPECT_EQ(count(QStringLiteral("select max(ID_ITEM) from ITEM_LANCAMENTO where ID_EMPRESA = 2")), 2);

  // Without batches, different months: both want the same new batch
  // number; the second moves on and numbers its entry after the first's.
  EXPECT_EQ(postAgainstHolder(cash(1, QDate(2024, 3, 3)), cash(1, QDate(2024, 7, 3))), 1);
  EXPECT_EQ(count(QStringLiteral("select count(distinct ID_ITEM) from ITEM_LANCAMENTO where ID_EMPRESA = 1")),
            2);
  EXPECT_EQ(
      count(QStringLiteral("select count(distinct ID_LANCAMENTO) from ITEM_LANCAMENTO where ID_EMPRESA = 1")),
      2);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalWriteRetryDb, AKeyViolationNamesItsConstraintAndTable) {
  auto duplicate = [&](const QString& sql) -> db::DbError {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    s.execute(*tx);
    try {
      s.execute(*tx);
    } catch (const db::DbError& e) {
      return e;
    }
    throw std::runtime_error("no violation");
  };
  const db::DbError batch = duplicate(
      QStringLiteral("insert into LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, LA_TIPO) values (1, 50, 'N')"));
  EXPECT_EQ(batch.constraintName(), QStringLiteral("PK_LANCAMENTO"));
  EXPECT_EQ(batch.tableName(), QStringLiteral("LANCAMENTO"));
  EXPECT_TRUE(JournalWriteRetry::isRetryable(batch));

  const db::DbError group =
      duplicate(QStringLiteral("insert into ITEM_GRUPO (ID_EMPRESA, ID_ITEM_GRUPO, ID_USUARIO, DT_UPDATE) "
                               "values (1, 50, 1, current_timestamp)"));
  EXPECT_EQ(group.constraintName(), QStringLiteral("PK_ITEM_GRUPO"));
  EXPECT_FALSE(JournalWriteRetry::isRetryable(group));
}

TEST_F(JournalWriteRetryDb, AUnitThatCreatesAccountsRetriesTheChartsCodeKey) {
  // Another workstation created the account "1.9" meanwhile: the engine
  // names the chart's code key.
  const auto createAccount = [&](db::Transaction& tx, int id) {
    db::Statement s(*conn, tx,
                    QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, "
                                   "PL_COD_ORDEM_PARENTE, PL_GRAU) values (1, :P, '1.9', '1', '2')"));
    s.setParam(QStringLiteral("P"), id);
    s.execute(tx);
  };
  {
    db::TransactionGuard tx(*conn);
    createAccount(*tx, 9001);
    tx.commit();
  }
  for (const bool createsAccounts : {false, true}) {
    SCOPED_TRACE(createsAccounts);
    JournalWriteRetry retry(*conn);
    retry.setRetryChartCodeKey(createsAccounts);
    int calls = 0;
    try {
      // The second attempt finds the account there and uses it.
      retry.run([&](db::Transaction& tx) {
        if (++calls == 1) createAccount(tx, 9002);
      });
      EXPECT_TRUE(createsAccounts);
      EXPECT_EQ(calls, 2);
    } catch (const db::DbError& e) {
      EXPECT_FALSE(createsAccounts);
      EXPECT_EQ(calls, 1);
      EXPECT_TRUE(JournalWriteRetry::isChartCodeKeyViolation(e)) << e.what();
      EXPECT_FALSE(JournalWriteRetry::isRetryable(e));
    }
  }
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA where PL_COD_ORDEM = '1.9'")), 1);
}

} // namespace
