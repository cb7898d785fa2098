#pragma once

#include "platform/db/Value.h"
#include "platform/report/DataSource.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace ld::db {
class Connection;
}

namespace ld::books {

// Every row of "select * from <procedure> (:P1, ...)" with the parameters
// bound by name in the given order, read at once in a read-only transaction
// of its own (read committed, so each run sees what was posted since the
// form opened). The procedure raises its errors while the rows are fetched:
// reading them all here lets a report show the error before anything runs.
// Throws what the database throws.
std::unique_ptr<report::MemoryDataSource>
readProcedureRows(db::Connection& connection, const QString& procedure,
                  const std::vector<std::pair<QString, db::Value>>& params);

} // namespace ld::books
