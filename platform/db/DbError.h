#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace ld::db {

// What a retry loop or a caller needs to know about a failure.
enum class ErrorKind {
  LockConflict,    // lock conflict, deadlock, update conflict, lock time-out
  UniqueViolation, // primary or unique key violated
  ForeignKey,      // foreign key violated
  Connection,      // cannot attach or create: missing file, login, network
  Other,
};

// An error raised by the database engine (or by this layer on its behalf).
// It keeps the engine's text, its status codes and SQLSTATE, and names the
// database it happened on.
class DbError : public std::runtime_error {
public:
  DbError(QString engineMessage, QString database, std::vector<long> codes = {}, QString sqlState = {},
          ErrorKind kind = ErrorKind::Other);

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

  static ErrorKind classify(const std::vector<long>& codes);

private:
  QString m_engineMessage;
  QString m_database;
  std::vector<long> m_codes;
  QString m_sqlState;
  ErrorKind m_kind;
};

} // namespace ld::db
