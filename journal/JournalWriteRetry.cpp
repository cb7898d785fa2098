#include "journal/JournalWriteRetry.h"

#include "platform/db/DbError.h"

#include <QString>

#include <array>

namespace ld::journal {

namespace {

// Tables whose keys two workstations may race for: the numbering keys of
// batches and entries, the month rows of the balance tables and their lock
// rows, and the opening balances.
bool isRacedKeyTable(const QString& table) {
  static const std::array<QLatin1StringView, 11> tables = {
      QLatin1StringView("LANCAMENTO"),
      QLatin1StringView("ITEM_LANCAMENTO"),
      QLatin1StringView("SALDO_PLANO"),
      QLatin1StringView("SALDO_FILIAL"),
      QLatin1StringView("SALDO_CENTRO_CUSTO"),
      QLatin1StringView("SALDO_PATRIMONIO"),
      QLatin1StringView("BLOQUEIO_SALDO"),
      QLatin1StringView("PLANO_SALDO_ANTERIOR"),
      QLatin1StringView("FILIAL_SALDO_ANTERIOR"),
      QLatin1StringView("CENTRO_CUSTO_SALDO_ANTERIOR"),
      QLatin1StringView("PATRIMONIO_SALDO_ANTERIOR"),
  };
  for (const QLatin1StringView t : tables)
    if (table.compare(t, Qt::CaseInsensitive) == 0) return true;
  return false;
}

} // namespace

db::TransactionOptions JournalWriteRetry::transactionOptions() {
  db::TransactionOptions o;
  o.isolation = db::TransactionOptions::Isolation::ReadCommitted;
  o.wait = true;
  o.lockTimeoutSeconds = 3;
  return o;
}

bool JournalWriteRetry::isRetryable(const db::DbError& error) {
  // Classified from the codes, not kind(): an error built by hand may carry
  // the codes alone.
  const db::ErrorKind kind = db::DbError::classify(error.codes());
  if (kind == db::ErrorKind::LockConflict) return true;
  if (kind != db::ErrorKind::UniqueViolation) return false;
  // The engine names the table of a violated constraint; for a bare unique
  // index only the index, which for these tables is their primary key.
  if (!error.tableName().isEmpty()) return isRacedKeyTable(error.tableName());
  const QString& name = error.constraintName();
  return name.startsWith(QLatin1StringView("PK_"), Qt::CaseInsensitive) && isRacedKeyTable(name.mid(3));
}

bool JournalWriteRetry::isChartCodeKeyViolation(const db::DbError& error) {
  return db::DbError::classify(error.codes()) == db::ErrorKind::UniqueViolation &&
         error.constraintName().compare(QLatin1StringView("IDX_COD_ORDEM"), Qt::CaseInsensitive) == 0;
}

int JournalWriteRetry::runUnit(const Unit& unit, bool commit) {
  for (int attempt = 1;; ++attempt) {
    db::Transaction transaction(m_connection, transactionOptions());
    try {
      transaction.start();
      unit(transaction);
      if (commit)
        transaction.commit();
      else
        transaction.rollback();
      return attempt;
    } catch (const db::DbError& e) {
      // Leaving this scope rolls the transaction back.
      const bool retryable = isRetryable(e) || (m_retryChartCodeKey && isChartCodeKeyViolation(e));
      if (attempt >= kMaxAttempts || !retryable) throw;
      ++m_retries;
    }
  }
}

int JournalWriteRetry::run(const Unit& unit) {
  return runUnit(unit, true);
}

void JournalWriteRetry::plan(const Unit& unit) {
  runUnit(unit, false);
}

} // namespace ld::journal
