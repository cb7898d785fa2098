#pragma once

#include <QString>

namespace Firebird {
class ITransaction;
}

namespace ld::db {

class Connection;

struct TransactionOptions {
  enum class Isolation { ReadCommitted, Snapshot };
  Isolation isolation = Isolation::ReadCommitted; // with record versions
  bool wait = true;                               // false: a lock conflict fails at once
  int lockTimeoutSeconds = 0;                     // with wait: 0 waits without limit
  bool readOnly = false;
};

// An explicit transaction. Not started on construction; a transaction still
// active when destroyed is rolled back, so forgotten work is never committed.
class Transaction {
public:
  explicit Transaction(Connection& connection, TransactionOptions options = {});
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void start();
  bool isActive() const { return m_handle != nullptr; }
  void commit();
  void rollback();
  // Commits and keeps the transaction context (cursors stay usable).
  void commitRetaining();

  Connection& connection() const { return m_connection; }
  Firebird::ITransaction* handle() const;

private:
  Connection& m_connection;
  TransactionOptions m_options;
  Firebird::ITransaction* m_handle = nullptr;
};

// Starts a transaction now and rolls it back when the scope ends without commit().
class TransactionGuard {
public:
  explicit TransactionGuard(Connection& connection, TransactionOptions options = {})
      : m_transaction(connection, options) {
    m_transaction.start();
  }
  Transaction& operator*() { return m_transaction; }
  Transaction* operator->() { return &m_transaction; }
  Transaction& transaction() { return m_transaction; }
  void commit() { m_transaction.commit(); }

private:
  Transaction m_transaction;
};

} // namespace ld::db
