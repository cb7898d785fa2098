#pragma once

#include "platform/db/Value.h"
#include "platform/report/DataSource.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace ld::db {
class Connection;
}

namespace ld::statements {

// Every row of "select <fields> from <procedure> (:P1, ...)" with the
// parameters bound by name in the given order, read at once in a read-only
// transaction of its own, so each run sees what was posted since the form
// opened. The procedure raises its errors as rows are fetched: reading them
// all here lets the report show the error before anything prints. Throws
// what the database throws.
std::unique_ptr<report::MemoryDataSource>
readProcedureFields(db::Connection& connection, const QString& procedure, const QStringList& fields,
                    const std::vector<std::pair<QString, db::Value>>& params);

} // namespace ld::statements
