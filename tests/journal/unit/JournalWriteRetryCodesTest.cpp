// Which engine failures re-run a unit of journal work.

#include "journal/JournalWriteRetry.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

#include <ibase.h>

using namespace ld;
using ld::journal::JournalWriteRetry;

namespace {

// The kind is worked out in its own statement because codes is moved into the constructor call.
// Arguments have no fixed order of evaluation there, so classifying inside the call could see an
// emptied list.
db::DbError error(std::vector<long> codes, const char* constraint = "", const char* table = "") {
  const db::ErrorKind kind = db::DbError::classify(codes);
  return db::DbError(QStringLiteral("falha"), QStringLiteral("teste"), std::move(codes), QString(), kind,
                     QString::fromLatin1(constraint), QString::fromLatin1(table));
}

TEST(JournalWriteRetryCodes, ConflictsAnywhereInTheStatusAndRacedKeysAreRetried) {
  struct Case {
    const char* what;
    db::DbError error;
    bool retried;
  };
  // Conflict codes count wherever they stand in the list, as the third entry in the procedure row
  // does. A unique key violation is retried only for particular key names: PK_SALDO_PLANO
  // qualifies even without a table name, while PK_SALDO on SALDO_PLANO_X does not.
  const Case cases[] = {
      {"lock conflict", error({isc_lock_conflict}), true},
      {"deadlock", error({isc_deadlock}), true},
      {"update conflict", error({isc_update_conflict, isc_concurrent_transaction}), true},
      {"concurrent transaction alone", error({isc_concurrent_transaction}), true},
      {"lock time-out", error({isc_lock_timeout}), true},
      {"deadlock deep in a procedure's status", error({isc_except, isc_random, isc_deadlock}), true},
      {"new batch number", error({isc_unique_key_violation}, "PK_LANCAMENTO", "LANCAMENTO"), true},
      {"new entry number", error({isc_unique_key_violation}, "PK_ITEM_LANCAMENTO", "ITEM_LANCAMENTO"), true},
      {"new month row", error({isc_unique_key_violation}, "PK_SALDO_CENTRO_CUSTO", "SALDO_CENTRO_CUSTO"),
       true},
      {"new month lock", error({isc_unique_key_violation}, "PK_BLOQUEIO_SALDO", "BLOQUEIO_SALDO"), true},
      {"new opening balance",
       error({isc_unique_key_violation}, "PK_PLANO_SALDO_ANTERIOR", "PLANO_SALDO_ANTERIOR"), true},
      {"bare index of a balance key", error({isc_no_dup}, "PK_SALDO_PLANO"), true},
      {"another table's key", error({isc_unique_key_violation}, "PK_ITEM_GRUPO", "ITEM_GRUPO"), false},
      {"a unique description", error({isc_no_dup}, "IDX_CENTRO_CUSTO_DESCRICAO"), false},
      {"a name that only looks alike", error({isc_unique_key_violation}, "PK_SALDO", "SALDO_PLANO_X"), false},
      {"foreign key", error({isc_foreign_key}, "FK_ITEM_LANCAMENTO_PLANO_D", "ITEM_LANCAMENTO"), false},
      {"a refused entry", error({isc_except}), false},
      {"no codes at all", error({}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JournalWriteRetry::isRetryable(c.error), c.retried) << c.what;

  // The concurrent-transaction code alone counts as a lock conflict too.
  EXPECT_EQ(db::DbError::classify({isc_concurrent_transaction}), db::ErrorKind::LockConflict);
}

// Two things must come together: a uniqueness code, in either of its two forms, and the index name
// compared without regard to case. A foreign key error that carries the same name does not count.
TEST(JournalWriteRetryCodes, OnlyTheChartsCodeKeyIsTheChartCodeViolation) {
  struct Case {
    const char* what;
    db::DbError error;
    bool chartCode;
  };
  const Case cases[] = {
      {"the code key", error({isc_no_dup}, "IDX_COD_ORDEM"), true},
      {"the code key in lower case", error({isc_unique_key_violation}, "idx_cod_ordem", "PLANO_CONTA"), true},
      {"the chart's primary key", error({isc_unique_key_violation}, "XPKPLANO_CONTA", "PLANO_CONTA"), false},
      {"a foreign key naming the index", error({isc_foreign_key}, "IDX_COD_ORDEM"), false},
  };
  for (const Case& c : cases) {
    // Even the rows that are recognised here must be refused by isRetryable(), so a caller has to
    // ask for this violation separately.
    EXPECT_EQ(JournalWriteRetry::isChartCodeKeyViolation(c.error), c.chartCode) << c.what;
    // Without the option a unit never retries it.
    EXPECT_FALSE(JournalWriteRetry::isRetryable(c.error)) << c.what;
  }
}

TEST(JournalWriteRetryCodes, UnitsRunReadCommittedWaitingThreeSeconds) {
  // A blocked statement waits up to three seconds and then fails with a lock time-out, which the
  // first table counts as retryable. Read committed lets a statement see what other transactions
  // have committed in the meantime, and the unit must be able to write.
  const db::TransactionOptions o = JournalWriteRetry::transactionOptions();
  EXPECT_EQ(o.isolation, db::TransactionOptions::Isolation::ReadCommitted);
  EXPECT_TRUE(o.wait);
  EXPECT_EQ(o.lockTimeoutSeconds, 3);
  EXPECT_FALSE(o.readOnly);
}

} // namespace
