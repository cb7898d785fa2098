/*
 * Reads query results completely into memory and hands them to reports as data sources.
 * procedureSelect builds the call text, readProcedureRows passes it to the first readQueryRows,
 * and that one starts a read-only transaction and delegates to the overload that does the reading.
 * rowsOfDataSet produces the same kind of source from an open data set. openReportRows wraps such
 * a read for a report, so that a failure ends in a message and a false result.
 */
#include "books/ProcedureRows.h"

#include "framework/base/Messages.h"
#include "framework/data/SysTableDataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportEngine.h"

#include <exception>

namespace ld::books {

// Parameters P1 and P2 on procedure X give "select * from X (:P1, :P2)". The procedure name goes
// in as plain text; values are bound later by name.
QString procedureSelect(const QString& procedure, const std::vector<std::pair<QString, db::Value>>& params) {
  QString sql = QStringLiteral("select * from ") + procedure + QStringLiteral(" (");
  for (std::size_t i = 0; i < params.size(); ++i)
    sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + params[i].first;
  sql += QLatin1Char(')');
  return sql;
}

std::unique_ptr<report::MemoryDataSource>
readProcedureRows(db::Connection& connection, const QString& procedure,
                  const std::vector<std::pair<QString, db::Value>>& params) {
  return readQueryRows(connection, procedureSelect(procedure, params), params);
}

std::unique_ptr<report::MemoryDataSource>
readQueryRows(db::Connection& connection, const QString& sql,
              const std::vector<std::pair<QString, db::Value>>& params) {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction transaction(connection, options);
  transaction.start();
  return readQueryRows(connection, transaction, sql, params);
}

std::unique_ptr<report::MemoryDataSource>
readQueryRows(db::Connection& connection, db::Transaction& transaction, const QString& sql,
              const std::vector<std::pair<QString, db::Value>>& params) {
  db::Statement query(connection, transaction, sql);
  for (const auto& param : params)
    query.setParam(param.first, param.second);
  // Parameters must be set before this point, because the query runs with the values bound when it
  // opens.
  query.open(transaction);
  QStringList names;
  for (int i = 0; i < query.columnCount(); ++i)
    names << query.columnName(i);
  auto rows = std::make_unique<report::MemoryDataSource>(names);
  for (const db::Row& row : query.fetchAll())
    rows->addRow(row.values());
  query.close();
  return rows;
}

std::unique_ptr<report::MemoryDataSource> rowsOfDataSet(const fw::TDataSet& data) {
  QStringList names;
  for (int i = 0; i < data.fields().count(); ++i)
    names << data.fields().at(i).fieldName();
  auto rows = std::make_unique<report::MemoryDataSource>(names);
  for (int record = 0; record < data.recordCount(); ++record) {
    std::vector<db::Value> values;
    values.reserve(static_cast<std::size_t>(names.size()));
    // Values follow the order of names, so column i of a row belongs to heading i.
    for (int i = 0; i < names.size(); ++i)
      values.push_back(data.recordValue(record, i));
    rows->addRow(std::move(values));
  }
  return rows;
}

bool openReportRows(report::Report& report, const QString& name, report::DataSource& closed,
                    std::unique_ptr<report::MemoryDataSource>& rows,
                    const std::function<std::unique_ptr<report::MemoryDataSource>()>& read,
                    const QString& errorText) {
  rows.reset();
  // The report keeps only a bare pointer, so it must leave the rows just freed before read() runs;
  // a throw then leaves it on `closed`.
  report.setDataSource(name, &closed);
  try {
    rows = read();
    report.setDataSource(name, rows.get());
    return true;
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    ShowErrorMessage(errorText.isEmpty() ? message : errorText + QLatin1Char('\n') + message);
    return false;
  }
}

QString yesNo(bool on, const char* yes) {
  return on ? QString::fromLatin1(yes) : QStringLiteral("N");
}

} // namespace ld::books
