/*
 * Runs an SQL text with named parameters and turns its result into dataset records. Both execSQL
 * and internalOpen hand their work to runInTransaction, which picks the connection and either
 * joins an active transaction or opens and commits one for that call alone. Parameter values stay
 * in m_params between runs and are bound again for each statement. The setters for the connection
 * and data module, and clearSql, close the dataset before they change anything.
 */
#include "framework/data/SqlBuilderQuery.h"

#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace ld::fw {

SqlQuery::SqlQuery(QObject* owner) : TDataSet(owner) {}

SqlQuery::SqlQuery(TsysDataModules& modules, QObject* owner) : TDataSet(owner), m_modules(&modules) {}

SqlQuery::SqlQuery(db::Connection& connection, db::Transaction* transaction, QObject* owner)
    : TDataSet(owner), m_connection(&connection), m_transaction(transaction) {}

void SqlQuery::setConnection(db::Connection* connection, db::Transaction* transaction) {
  close();
  m_connection = connection;
  m_transaction = transaction;
}

void SqlQuery::setDataModules(TsysDataModules* modules) {
  close();
  m_modules = modules;
}

db::Connection& SqlQuery::connection() const {
  if (m_connection) return *m_connection;
  if (!m_modules) throw std::logic_error("SqlQuery: no connection and no data module");
  return m_modules->VantorServer();
}

const TsysControl* SqlQuery::session() const {
  if (m_session) return m_session;
  return m_modules ? &m_modules->control() : nullptr;
}

db::Transaction* SqlQuery::outerTransaction() const {
  db::Transaction* t = nullptr;
  // An explicit connection rules out the module's transaction even when m_transaction is null,
  // because a transaction has to belong to the connection that runs the statement.
  if (m_connection)
    t = m_transaction;
  else if (m_modules && m_modules->isConnected())
    t = &m_modules->transaction();
  return t && t->isActive() ? t : nullptr;
}

bool SqlQuery::hasOpenTransaction() const {
  return outerTransaction() != nullptr;
}

void SqlQuery::clearSql() {
  close();
  SQL.clear();
}

QStringList SqlQuery::paramNames() const {
  QStringList names;
  for (const QString& n : db::sqltext::toPositional(text()).names)
    if (!n.isEmpty() && !names.contains(n, Qt::CaseInsensitive)) names << n;
  return names;
}

bool SqlQuery::hasParam(const QString& name) const {
  return paramNames().contains(name.trimmed(), Qt::CaseInsensitive);
}

void SqlQuery::setParam(const QString& name, const db::Value& value) {
  if (!hasParam(name))
    throw std::invalid_argument(
        QStringLiteral("Parâmetro [%1] não existe na instrução.").arg(name).toStdString());
  // The key is the trimmed upper-case name, so " id " and "ID" share one entry. param() looks up
  // the same way and gives a default Value for a name never set.
  m_params.insert(name.trimmed().toUpper(), value);
}

db::Value SqlQuery::param(const QString& name) const {
  return m_params.value(name.trimmed().toUpper());
}

void SqlQuery::runInTransaction(const std::function<void(db::Connection&, db::Transaction&)>& work) {
  db::Connection& c = connection();
  if (db::Transaction* t = outerTransaction()) {
    work(c, *t);
    return;
  }
  // If work throws, commit() is skipped and the exception goes on to the caller.
  db::TransactionGuard own(c);
  work(c, own.transaction());
  own.commit();
}

quint64 SqlQuery::execSQL(const std::function<void(quint64)>& verify) {
  close();
  m_rowsAffected = 0;
  const QString sql = text();
  runInTransaction([&](db::Connection& c, db::Transaction& t) {
    db::Statement st(c, t, sql);
    for (const QString& n : st.paramNames())
      st.setParam(n, param(n));
    st.execute(t);
    m_rowsAffected = st.affectedRows();
    if (verify) verify(m_rowsAffected);
  });
  return m_rowsAffected;
}

void SqlQuery::internalOpen() {
  // open() calls this while the state is still Inactive, which both clearing and adding fields
  // require.
  fields().clear();
  const QString sql = text();
  // Rows and column names are gathered in locals because the statement, and perhaps its
  // transaction, ends with the lambda.
  std::vector<db::Row> rows;
  QStringList columns;
  runInTransaction([&](db::Connection& c, db::Transaction& t) {
    db::Statement st(c, t, sql);
    for (const QString& n : st.paramNames())
      st.setParam(n, param(n));
    st.open(t);
    for (int i = 0; i < st.columnCount(); ++i)
      columns << st.columnName(i);
    rows = st.fetchAll();
    st.close();
  });
  // The result carries no declared types: each column takes the type of
  // its first non-null value.
  for (int i = 0; i < columns.size(); ++i) {
    TFieldType type = TFieldType::Unknown;
    for (const db::Row& r : rows) {
      type = fieldTypeOf(r.value(i));
      if (type != TFieldType::Unknown) break;
    }
    QString name = columns[i];
    // A second column called ID at index 1 becomes ID_2, since fields().add() refuses a duplicate
    // name.
    if (fields().find(name)) name += QLatin1Char('_') + QString::number(i + 1);
    fields().add(name, type);
  }
  for (const db::Row& r : rows)
    appendLoadedRecord(r.values());
}

void SqlQuery::internalClose() {
  TDataSet::internalClose();
  // close() has already set the state to Inactive, so clearing the fields does not throw here.
  fields().clear();
}

} // namespace ld::fw
