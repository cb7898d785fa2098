/*
 * Builds the error text once for what() and again on demand for message(), and sorts engine status
 * codes into the kinds that callers act on.
 */
#include "platform/db/DbError.h"

#include <ibase.h>

#include <algorithm>

namespace ld::db {

namespace {
QString composeMessage(const QString& engine, const QString& database) {
  if (database.isEmpty()) return engine;
  return engine + QStringLiteral("\nBanco de dados: ") + database;
}
} // namespace

// The base class is initialised before the members, so the text is composed while the parameters
// are still intact; they are moved from afterwards. what() holds UTF-8, which errorMessage()
// relies on.
DbError::DbError(QString engineMessage, QString database, std::vector<long> codes, QString sqlState,
                 ErrorKind kind, QString constraintName, QString tableName)
    : std::runtime_error(composeMessage(engineMessage, database).toStdString()),
      m_engineMessage(std::move(engineMessage)), m_database(std::move(database)), m_codes(std::move(codes)),
      m_sqlState(std::move(sqlState)), m_kind(kind), m_constraintName(std::move(constraintName)),
      m_tableName(std::move(tableName)) {}

bool DbError::hasCode(long code) const {
  return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

QString DbError::message() const {
  return composeMessage(m_engineMessage, m_database);
}

QString errorMessage(const std::exception& e) {
  if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->message();
  return QString::fromUtf8(e.what());
}

// The order decides when several codes are present: a duplicate key together with a deadlock is a
// LockConflict. No match, or an empty list, gives Other, which fb::raise replaces with its
// fallback.
ErrorKind DbError::classify(const std::vector<long>& codes) {
  auto has = [&](long c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
  if (has(isc_lock_conflict) || has(isc_deadlock) || has(isc_update_conflict) || has(isc_lock_timeout) ||
      has(isc_concurrent_transaction))
    return ErrorKind::LockConflict;
  if (has(isc_unique_key_violation) || has(isc_no_dup)) return ErrorKind::UniqueViolation;
  if (has(isc_foreign_key)) return ErrorKind::ForeignKey;
  return ErrorKind::Other;
}

} // namespace ld::db
