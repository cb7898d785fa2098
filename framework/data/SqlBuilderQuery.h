#pragma once

#include "framework/data/SysTableDataSet.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

namespace ld::fw {

// A query on the database: an SQL text kept as a list of lines, ":NAME"
// parameters taken from that text, and the rows of its result as a dataset
// (fields named after the result's columns, with visibility and labels for
// grids).
//
// Where it runs: the connection and transaction given, or else the main data
// module's connection (`VantorServer`) and its transaction. When that
// transaction is not active, each open or execute runs in a short
// transaction of its own that ends with it (committed, or rolled back on
// failure), as the database layer of the screens always did.
class SqlQuery : public TDataSet {
  Q_OBJECT

public:
  explicit SqlQuery(QObject* owner = nullptr);
  SqlQuery(db::Connection& connection, db::Transaction* transaction, QObject* owner = nullptr);

  void setConnection(db::Connection* connection, db::Transaction* transaction = nullptr);
  db::Connection& connection() const;

  // The statement's lines; the text is the lines joined by CR LF.
  QStringList SQL;
  QString text() const { return SQL.join(QStringLiteral("\r\n")); }
  // Closes the query and empties its text.
  void clearSql();

  // Parameter names of the current text, in order of first appearance.
  QStringList paramNames() const;
  bool hasParam(const QString& name) const;
  // Sets a parameter of the current text; throws std::invalid_argument when
  // the text has none of that name. Values survive text changes as long as
  // the new text keeps the name.
  void setParam(const QString& name, const db::Value& value);
  db::Value param(const QString& name) const;

  // Runs a statement that returns no rows and returns the rows it changed.
  // `verify` sees that count before the statement's own transaction (if it
  // has one) commits; an exception from it rolls that transaction back.
  quint64 execSQL(const std::function<void(quint64)>& verify = {});
  quint64 rowsAffected() const { return m_rowsAffected; }

  // Runs `work` where this query runs its statements (see above).
  void runInTransaction(const std::function<void(db::Connection&, db::Transaction&)>& work);
  // True when statements run in a transaction that outlives them.
  bool hasOpenTransaction() const;

protected:
  void internalOpen() override;
  void internalClose() override;

private:
  db::Transaction* outerTransaction() const;

  db::Connection* m_connection = nullptr;
  db::Transaction* m_transaction = nullptr;
  QMap<QString, db::Value> m_params; // by upper-case name
  quint64 m_rowsAffected = 0;
};

} // namespace ld::fw
