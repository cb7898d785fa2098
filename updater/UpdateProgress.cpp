/*
 * Keeps the progress rows both in the table and in a map keyed by trimmed version and item number,
 * so lookups need no query. load fills the map, and find and hasVersion answer from it alone.
 * record and forgetOlderVersions change the table first, within the caller's transaction, and the
 * map afterwards, so an exception from the database leaves the map as it was. Neither commits: if
 * the caller rolls back, the map is ahead of the table until load runs again.
 */
#include "updater/UpdateProgress.h"

#include "platform/db/Statement.h"
#include "updater/VersionOrder.h"

#include <QDateTime>
#include <QStringList>

namespace ld::updater {

namespace {

// The failed statements are kept as their numbers separated by blanks.
std::set<int> parseNumbers(const QString& text) {
  std::set<int> out;
  for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // Pieces that are not positive numbers are dropped and duplicates merge: "7 3 x 0 3" gives {3,
    // 7}.
    bool ok = false;
    const int n = part.toInt(&ok);
    if (ok && n > 0) out.insert(n);
  }
  return out;
}

// The set iterates in ascending order, so {7, 3} is stored as "3 7"; an empty set gives an empty
// text, which parseNumbers turns back into an empty set.
QString numbersText(const std::set<int>& numbers) {
  QStringList parts;
  for (const int n : numbers)
    parts << QString::number(n);
  return parts.join(QLatin1Char(' '));
}

} // namespace

void UpdateProgress::load(db::Connection& connection, db::Transaction& transaction) {
  m_items.clear();
  // Without the table the map stays empty, which reads as no progress at all.
  if (!connection.tableExists(transaction, QLatin1String(TableName))) return;
  db::Statement q(connection, transaction,
                  QStringLiteral("select VERSAO, ITEM, COMANDOS, CONCLUIDO, FALHAS from VTNVersionItem"));
  q.open(transaction);
  while (q.fetch()) {
    ItemState s;
    // The indexes follow the column order of the select above; change both together.
    s.statementsDone = static_cast<int>(q.value(2).toInt());
    s.complete = q.value(3).toString() == QLatin1String("S");
    s.failed = parseNumbers(q.value(4).toString());
    // The version is trimmed here as in record and find; a key stored with padding would never be
    // found.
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
                                             " FALHAS VARCHAR(8000),"
                                             " CONCLUIDO CHAR(1) NOT NULL,"
                                             " DATA_UPDATE TIMESTAMP NOT NULL,"
                                             " CONSTRAINT PK_VTNVERSIONITEM PRIMARY KEY (VERSAO, ITEM))"));
  // Returning early above leaves the transaction uncommitted, which loses nothing because only a
  // lookup ran in it.
  tx.commit();
}

// The pointer leads into the map: record for the same item changes what it shows, and load or
// forgetOlderVersions can leave it dangling.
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
  // Matching on the primary key keeps one row per item, so each call replaces the item's previous
  // counts instead of adding a row.
  db::Statement q(
      connection, transaction,
      QStringLiteral(
          "update or insert into VTNVersionItem (VERSAO, ITEM, COMANDOS, FALHAS, CONCLUIDO, DATA_UPDATE)"
          " values (:VERSAO, :ITEM, :COMANDOS, :FALHAS, :CONCLUIDO, :DATA_UPDATE)"
          " matching (VERSAO, ITEM)"));
  q.setParam(QStringLiteral("VERSAO"), version.trimmed());
  q.setParam(QStringLiteral("ITEM"), ordinal);
  q.setParam(QStringLiteral("COMANDOS"), state.statementsDone);
  q.setParam(QStringLiteral("FALHAS"), numbersText(state.failed));
  q.setParam(QStringLiteral("CONCLUIDO"), state.complete ? QStringLiteral("S") : QStringLiteral("N"));
  q.setParam(QStringLiteral("DATA_UPDATE"), QDateTime::currentDateTime());
  q.execute(transaction);
  m_items[{version.trimmed(), ordinal}] = state;
}

void UpdateProgress::forgetOlderVersions(db::Connection& connection, db::Transaction& transaction,
                                         const QString& version) {
  // Versions order as numbers, which SQL cannot compare: the older versions
  // are picked here and removed one by one.
  std::set<QString> older;
  for (const auto& [key, state] : m_items)
    if (compareVersions(key.first, version) < 0) older.insert(key.first);
  for (const QString& v : older) {
    db::Statement q(connection, transaction,
                    QStringLiteral("delete from VTNVersionItem where VERSAO = :VERSAO"));
    q.setParam(QStringLiteral("VERSAO"), v);
    q.execute(transaction);
  }
  std::erase_if(m_items, [&](const auto& entry) { return older.count(entry.first.first) > 0; });
}

} // namespace ld::updater
