/*
 * Searches the audit log and lists the users its filter offers. BuildAuditLogQuery turns a filter
 * and a company list into SQL text with named parameters, without touching the database;
 * SearchAuditLog binds them and reads the rows. Both readers open a statement inside a
 * ScopedTransaction, fetch to the end, close and then commit. Columns are read by position, so a
 * select list and its value indexes must change together.
 */
#include "framework/services/AuditLogQuery.h"

#include "framework/session/Login.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"

#include <QSet>
#include <QTime>

#include <algorithm>

namespace ld::fw {

namespace {

// Firebird limits the number of values in one IN list; longer lists are
// split into several joined with OR.
constexpr qsizetype kInListChunk = 500;

// Drops the milliseconds: 10:15:30.750 becomes 10:15:30.000.
QDateTime wholeSecond(const QDateTime& value) {
  const QTime t = value.time();
  return QDateTime(value.date(), QTime(t.hour(), t.minute(), t.second()));
}

// Keeps a null column apart from a stored 0.
std::optional<int> optionalInt(const db::Value& value) {
  if (value.isNull()) return std::nullopt;
  return static_cast<int>(value.toInt());
}

} // namespace

// For 17 March the range runs from 1 March 00:00:00 to 17 March 23:59:59.
AuditLogFilter AuditLogFilter::defaults(QDate today) {
  AuditLogFilter filter;
  filter.start = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0, 0));
  filter.end = QDateTime(today, QTime(23, 59, 59));
  return filter;
}

AuditLogSql BuildAuditLogQuery(const AuditLogFilter& filter, const QList<int>& companies) {
  AuditLogSql sql;
  // The end is included to the end of its second: workstation times carry
  // fractions of a second.
  sql.text = QStringLiteral(
      "select id_usuario, lg_data_maq, lg_tabela, lg_historico, id_empresa, id_filial, lg_data_srv"
      " from log_record where lg_data_maq >= :dataini and lg_data_maq < :datafinal");
  sql.params.emplace_back(QStringLiteral("DATAINI"), db::Value(wholeSecond(filter.start)));
  // An end of 23:59:59 becomes "before 00:00:00 of the next day", so a row stamped 23:59:59.400 is
  // still found.
  sql.params.emplace_back(QStringLiteral("DATAFINAL"), db::Value(wholeSecond(filter.end).addSecs(1)));

  if (filter.userId) {
    sql.text += QStringLiteral(" and id_usuario = :us");
    sql.params.emplace_back(QStringLiteral("US"), db::Value(*filter.userId));
  }
  if (!filter.table.isEmpty()) {
    sql.text += QStringLiteral(" and lg_tabela = :tb");
    sql.params.emplace_back(QStringLiteral("TB"), db::Value(filter.table));
  }

  // The set removes duplicates but has no fixed order; sorting makes the same companies give the
  // same text and parameters.
  QList<int> ids = QSet<int>(companies.begin(), companies.end()).values();
  std::sort(ids.begin(), ids.end());
  // Leaving the condition out would list the rows of every company, so an empty list gets one that
  // is false for each row.
  if (ids.isEmpty()) {
    sql.text += QStringLiteral(" and 1 = 0");
  } else {
    QStringList lists;
    // With 1200 companies this makes three lists, of 500, 500 and 200. Names use the index in the
    // whole list, EMP0 to EMP1199, so they stay unique across lists.
    for (qsizetype first = 0; first < ids.size(); first += kInListChunk) {
      QStringList names;
      for (qsizetype i = first; i < std::min(ids.size(), first + kInListChunk); ++i) {
        const QString name = QStringLiteral("EMP%1").arg(i);
        names.append(QLatin1Char(':') + name);
        sql.params.emplace_back(name, db::Value(ids.at(i)));
      }
      lists.append(QStringLiteral("id_empresa in (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    // AND binds tighter than OR, so without the outer parentheses the second and later lists would
    // escape the date, user and table conditions.
    sql.text += QStringLiteral(" and (") + lists.join(QStringLiteral(" or ")) + QLatin1Char(')');
  }

  switch (filter.order) {
  case AuditLogOrder::DataHora:
    sql.text += QStringLiteral(" order by lg_data_maq");
    break;
  case AuditLogOrder::Usuario:
    sql.text += QStringLiteral(" order by id_usuario");
    break;
  // No order by is added, so rows come in whatever order the database returns them.
  case AuditLogOrder::Inclusao:
    break;
  }
  return sql;
}

std::vector<AuditLogRow> SearchAuditLog(TsysDataModules& modules, const AuditLogFilter& filter,
                                        const QList<int>& companies) {
  std::vector<AuditLogRow> rows;
  // Returns before a transaction or statement is opened.
  if (companies.isEmpty()) return rows;
  const AuditLogSql sql = BuildAuditLogQuery(filter, companies);
  ScopedTransaction tx(modules);
  // Declared after tx, so it is destroyed first, also when an exception leaves the function.
  db::Statement query(modules.VantorServer(), tx.transaction(), sql.text);
  for (const auto& [name, value] : sql.params)
    query.setParam(name, value);
  query.open(tx.transaction());
  while (query.fetch()) {
    AuditLogRow row;
    row.userId = optionalInt(query.value(0));
    row.dataMaq = query.value(1).toDateTime();
    row.tabela = query.value(2).toString();
    row.historico = query.value(3).toString();
    row.empresa = optionalInt(query.value(4));
    row.filial = optionalInt(query.value(5));
    row.dataSrv = query.value(6).toDate();
    rows.push_back(std::move(row));
  }
  query.close();
  tx.commit();
  return rows;
}

std::vector<AuditLogUser> ListAuditLogUsers(TsysDataModules& modules) {
  std::vector<AuditLogUser> users;
  ScopedTransaction tx(modules);
  db::Statement query(modules.VantorServer(), tx.transaction(),
                      QStringLiteral("select id_usuario, us_login, us_nome from usuario"
                                     " where us_login <> :master order by us_login"));
  // In SQL a null login compared with <> isn't true, so users without a login are left out too.
  query.setParam(QStringLiteral("MASTER"), db::Value(QString::fromLatin1(kMasterLogin)));
  query.open(tx.transaction());
  while (query.fetch())
    users.push_back(
        {static_cast<int>(query.value(0).toInt()), query.value(1).toString(), query.value(2).toString()});
  query.close();
  tx.commit();
  return users;
}

} // namespace ld::fw
