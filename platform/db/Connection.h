#pragma once

#include "platform/db/DbError.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace Firebird {
class IAttachment;
}

namespace ld::db {

class Transaction;

// How to reach a database. `serverName` is the "SERVER NAME" of an alias:
// a plain path opens the file in-process with the embedded engine;
// "host:path" and "host/port:path" go to a Firebird server.
struct ConnectOptions {
  QString serverName;
  QString user = QStringLiteral("SYSDBA");
  QString password;
  QString role;
  int connectTimeoutSeconds = 15;
  int pageSize = 8192; // used when creating
};

// One attachment to a database, with the WIN1252 connection character set.
// Texts cross the boundary as QString and are converted by this layer.
class Connection {
public:
  static std::unique_ptr<Connection> open(const ConnectOptions& options);
  // Creates a new dialect-3 database whose default character set is WIN1252.
  static std::unique_ptr<Connection> create(const ConnectOptions& options);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const QString& serverName() const { return m_options.serverName; }
  const ConnectOptions& options() const { return m_options; }
  bool isOpen() const { return m_attachment != nullptr; }
  void close();
  // Drops the database this connection is attached to, then closes.
  void dropDatabase();

  // Runs one statement without parameters or results (DDL, SET GENERATOR...).
  void executeImmediate(Transaction& transaction, const QString& sql);

  // True when a table, procedure, generator or index of that name exists.
  bool tableExists(Transaction& transaction, const QString& name);
  bool procedureExists(Transaction& transaction, const QString& name);
  bool indexExists(Transaction& transaction, const QString& name);
  QStringList tableNames(Transaction& transaction);

  // Input parameter names of a stored procedure, in declaration order
  // (cached per connection).
  const QStringList& procedureInputs(Transaction& transaction, const QString& procedure);

  Firebird::IAttachment* attachment() const { return m_attachment; }

private:
  explicit Connection(ConnectOptions options);
  bool exists(Transaction& transaction, const QString& sql, const QString& name);

  ConnectOptions m_options;
  Firebird::IAttachment* m_attachment = nullptr;
  QHash<QString, QStringList> m_procedureInputs;
};

} // namespace ld::db
