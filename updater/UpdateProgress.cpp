#include "updater/UpdateProgress.h"

#include "platform/db/Statement.h"

#include <QDateTime>

namespace ld::updater {

void UpdateProgress::load(db::Connection& connection, db::Transaction& transaction) {
  m_items.clear();
  if (!connection.tableExists(transaction, QLatin1String(TableName))) return;
  db::Statement q(connection, transaction,
                  QStringLiteral("select VERSAO, ITEM, COMANDOS, CONCLUIDO from VTNVersionItem"));
  q.open(transaction);
  while (q.fetch()) {
    ItemState s;
    s.statementsDone = static_cast<int>(q.value(2).toInt());
    s.complete = q.value(3).toString() == QLatin1String("S");
    m_items[{q.value(0).toString().trimmed(), static_cast<int>(q.value(1).toInt())}] = s;
  }
}

void UpdateProgress::ensureTable(db::Connection& connection) {
  db::TransactionGuard tx(connection);
  if (connection.tableExists(*tx, QLatin1String(TableName))) return;
  connection.executeImmediate(*tx,
                              QStringLiteral("CREATE TABLE VTNVersionItem ("
                                             " VERSAO VARCHAR(15) NOT NULL,"
                                             " ITEM INTEGER NOT NULL,"
                                             " COMANDOS INTEGER NOT NULL,"
                                             " CONCLUIDO CHAR(1) NOT NULL,"
                                             " DATA_UPDATE TIMESTAMP NOT NULL,"
                                             " CONSTRAINT PK_VTNVERSIONITEM PRIMARY KEY (VERSAO, ITEM))"));
  tx.commit();
}

const UpdateProgress::ItemState* UpdateProgress::find(const QString& version, int ordinal) const {
  const auto it = m_items.find({version.trimmed(), ordinal});
  return it == m_items.end() ? nullptr : &it->second;
}

bool UpdateProgress::hasVersion(const QString& version) const {
  const QString v = version.trimmed();
  for (const auto& [key, state] : m_items)
    if (key.first == v) return true;
  return false;
}

void UpdateProgress::record(db::Connection& connection, db::Transaction& transaction, const QString& version,
                            int ordinal, const ItemState& state) {
  db::Statement q(
      connection, transaction,
      QStringLiteral("update or insert into VTNVersionItem (VERSAO, ITEM, COMANDOS, CONCLUIDO, DATA_UPDATE)"
                     " values (:VERSAO, :ITEM, :COMANDOS, :CONCLUIDO, :DATA_UPDATE)"
                     " matching (VERSAO, ITEM)"));
  q.setParam(QStringLiteral("VERSAO"), version.trimmed());
  q.setParam(QStringLiteral("ITEM"), ordinal);
  q.setParam(QStringLiteral("COMANDOS"), state.statementsDone);
  q.setParam(QStringLiteral("CONCLUIDO"), state.complete ? QStringLiteral("S") : QStringLiteral("N"));
  q.setParam(QStringLiteral("DATA_UPDATE"), QDateTime::currentDateTime());
  q.execute(transaction);
  m_items[{version.trimmed(), ordinal}] = state;
}

void UpdateProgress::forgetOtherVersions(db::Connection& connection, db::Transaction& transaction,
                                         const QString& version) {
  db::Statement q(connection, transaction,
                  QStringLiteral("delete from VTNVersionItem where VERSAO <> :VERSAO"));
  q.setParam(QStringLiteral("VERSAO"), version.trimmed());
  q.execute(transaction);
  for (auto it = m_items.begin(); it != m_items.end();) {
    if (it->first.first != version.trimmed())
      it = m_items.erase(it);
    else
      ++it;
  }
}

} // namespace ld::updater
