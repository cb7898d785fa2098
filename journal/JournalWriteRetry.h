#pragma once

#include "platform/db/Transaction.h"

#include <functional>

namespace ld::db {
class Connection;
class DbError;
} // namespace ld::db

namespace ld::journal {

// Runs one unit of journal work (an entry saved or deleted, one step of a
// period run) in a transaction of its own and commits it. Workstations
// writing the same company meet on the same balance rows, batch and entry
// numbers and month rows; the engine then fails one of them, and the whole
// unit is rolled back and run again from the start, at once, up to 100
// attempts in all. Any other error is thrown at once, after the rollback.
//
// The unit must do nothing but database work in the transaction it is given
// (no questions to the user, no state outside that it cannot repeat): it may
// run more than once.
class JournalWriteRetry {
public:
  static constexpr int kMaxAttempts = 100;
  using Unit = std::function<void(db::Transaction&)>;

  explicit JournalWriteRetry(db::Connection& connection) : m_connection(connection) {}

  // Runs the unit until its transaction commits and returns the number of
  // attempts it took. When the hundredth attempt fails on a retryable error,
  // that error is thrown (isRetryable() still answers true for it).
  int run(const Unit& unit);

  // Runs the unit as run() does, retrying the same errors, and rolls its
  // transaction back at the end instead of committing: the plan of a run
  // whose question comes before anything is written. The unit keeps what
  // the question needs (counts, the rows it read and their versions); the
  // run that follows the answer is a unit of its own that checks them.
  void plan(const Unit& unit);

  // In a unit that creates accounts, two workstations may create the same
  // new account: with this on, a unique violation of the chart's code key
  // (company and classified code) runs the unit again as well.
  void setRetryChartCodeKey(bool on) { m_retryChartCodeKey = on; }
  bool retryChartCodeKey() const { return m_retryChartCodeKey; }

  // Attempts beyond the first, over every run of this object.
  int retries() const { return m_retries; }

  // READ COMMITTED with record versions, WAIT with a 3-second lock timeout.
  static db::TransactionOptions transactionOptions();

  // A lock conflict, deadlock, update conflict, concurrent-transaction
  // conflict or lock time-out anywhere in the engine's status, or a unique
  // violation on a key of the batches, entries, balance rows, month rows
  // or opening balances (two workstations took the same number or created
  // the same new row).
  static bool isRetryable(const db::DbError& error);

  // A unique violation of the chart's code key (IDX_COD_ORDEM).
  static bool isChartCodeKeyViolation(const db::DbError& error);

private:
  int runUnit(const Unit& unit, bool commit);

  db::Connection& m_connection;
  int m_retries = 0;
  bool m_retryChartCodeKey = false;
};

} // namespace ld::journal
