#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace ld::db {

// What a retry loop or a caller needs to know about a failure.
enum class ErrorKind {
  LockConflict,    // lock conflict, deadlock, update or concurrent-transaction conflict, lock time-out
  UniqueViolation, // primary or unique key violated
  ForeignKey,      // foreign key violated
  Connection,      // cannot attach or create: missing file, login, network
  Other,
};

// An error raised by the database engine (or by this layer on its behalf).
// It keeps the engine's text, its status codes and SQLSTATE, and names the
// database it happened on. A key violation also keeps the name of the
// constraint (or unique index) and, when the engine gives it, of the table.
class DbError : public std::runtime_error {
public:
  DbError(QString engineMessage, QString database, std::vector<long> codes = {}, QString sqlState = {},
          ErrorKind kind = ErrorKind::Other, QString constraintName = {}, QString tableName = {});

  ErrorKind kind() const { return m_kind; }
  bool isLockConflict() const { return m_kind == ErrorKind::LockConflict; }
  const std::vector<long>& codes() const { return m_codes; }
  bool hasCode(long code) const;
  const QString& sqlState() const { return m_sqlState; }
  // The engine's own text, without the database name.
  const QString& engineMessage() const { return m_engineMessage; }
  const QString& database() const { return m_database; }
  // Engine text followed by the database: what a user or a log should see.
  QString message() const;
  // The violated constraint or unique index ("PK_LANCAMENTO"); empty unless
  // the error is a unique or foreign key violation.
  const QString& constraintName() const { return m_constraintName; }
  // The table of that constraint; empty when the engine names only an index.
  const QString& tableName() const { return m_tableName; }

  static ErrorKind classify(const std::vector<long>& codes);

private:
  QString m_engineMessage;
  QString m_database;
  std::vector<long> m_codes;
  QString m_sqlState;
  ErrorKind m_kind;
  QString m_constraintName;
  QString m_tableName;
};

// The text to show for a failure: the database's message for a DbError,
// what() for anything else.
QString errorMessage(const std::exception& e);

} // namespace ld::db
