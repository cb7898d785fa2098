#pragma once

#include "platform/db/Value.h"
#include "platform/report/DataSource.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db
namespace ld::report {
class Report;
}
namespace ld::fw {
class TDataSet;
}

namespace ld::books {

// "select * from <procedure> (:P1, ...)" with the parameters' names in order.
QString procedureSelect(const QString& procedure, const std::vector<std::pair<QString, db::Value>>& params);

// Every row of "select * from <procedure> (:P1, ...)" with the parameters
// bound by name in the given order, read at once in a read-only transaction
// of its own (read committed, so each run sees what was posted since the
// form opened). The procedure raises its errors while the rows are fetched:
// reading them all here lets a report show the error before anything runs.
// Throws what the database throws.
std::unique_ptr<report::MemoryDataSource>
readProcedureRows(db::Connection& connection, const QString& procedure,
                  const std::vector<std::pair<QString, db::Value>>& params);

// Every row of a query with the parameters bound by name, read at once in a
// read-only transaction of its own (read committed). Throws what the
// database throws.
std::unique_ptr<report::MemoryDataSource>
readQueryRows(db::Connection& connection, const QString& sql,
              const std::vector<std::pair<QString, db::Value>>& params);

// Every row of a query with the parameters bound by name, read at once in the
// given (started) transaction. Throws what the database throws.
std::unique_ptr<report::MemoryDataSource>
readQueryRows(db::Connection& connection, db::Transaction& transaction, const QString& sql,
              const std::vector<std::pair<QString, db::Value>>& params);

// Every record an open data set holds, as report rows under its field names.
std::unique_ptr<report::MemoryDataSource> rowsOfDataSet(const fw::TDataSet& data);

// Opens a report's rows: while read() runs the report's data source `name`
// is `closed`, then the rows read() returned (kept in `rows`). When read()
// throws, shows errorText, a line break and the message (the message alone
// for an empty errorText), leaves `rows` empty and returns false: nothing
// is then previewed, printed or written.
bool openReportRows(report::Report& report, const QString& name, report::DataSource& closed,
                    std::unique_ptr<report::MemoryDataSource>& rows,
                    const std::function<std::unique_ptr<report::MemoryDataSource>()>& read,
                    const QString& errorText);

// A switch as the report procedures take it: `yes` when on, else "N".
QString yesNo(bool on, const char* yes = "S");

} // namespace ld::books
