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

class TsysControl;
class TsysDataModules;

// A query on the database: an SQL text kept as a list of lines, ":NAME"
// parameters taken from that text, and the rows of its result as a dataset
// (fields named after the result's columns, with visibility and labels for
// grids).
//
// Where it runs: the connection and transaction given, or else the main
// connection (`VantorServer`) and transaction of the data module it was
// given; a query with neither cannot run. When that transaction is not
// active, each open or execute runs in a short transaction of its own that
// ends with it (committed, or rolled back on failure), as the database
// layer of the screens always did.
//
// Its session (the data module's, or one set apart) is the company and
// branch that the SQL builders limit its statements to.
class SqlQuery : public TDataSet {
  Q_OBJECT

public:
  // Bound to nothing yet: give it a data module or a connection.
  explicit SqlQuery(QObject* owner = nullptr);
  explicit SqlQuery(TsysDataModules& modules, QObject* owner = nullptr);
  // On that connection, without a session.
  SqlQuery(db::Connection& connection, db::Transaction* transaction, QObject* owner = nullptr);

  // The data module whose connection, transaction and session the query
  // uses (an explicit connection or session still comes first).
  void setDataModules(TsysDataModules* modules);
  TsysDataModules* dataModules() const { return m_modules; }
  void setConnection(db::Connection* connection, db::Transaction* transaction = nullptr);
  // Throws std::logic_error when the query has neither a connection nor a
  // data module (and as VantorServer does when the module has none open).
  db::Connection& connection() const;
  void setSession(const TsysControl* session) { m_session = session; }
  // The session set, else the data module's; nullptr when it has neither.
  const TsysControl* session() const;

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

  TsysDataModules* m_modules = nullptr;
  const TsysControl* m_session = nullptr;
  db::Connection* m_connection = nullptr;
  db::Transaction* m_transaction = nullptr;
  QMap<QString, db::Value> m_params; // by upper-case name
  quint64 m_rowsAffected = 0;
};

} // namespace ld::fw
