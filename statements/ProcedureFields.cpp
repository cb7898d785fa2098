/*
 * Composes a select over a stored procedure, runs it in its own read-only transaction and copies
 * the rows into an in-memory source, so the result no longer needs the query or the connection.
 */
#include "statements/ProcedureFields.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::statements {

std::unique_ptr<report::MemoryDataSource>
readProcedureFields(db::Connection& connection, const QString& procedure, const QStringList& fields,
                    const std::vector<std::pair<QString, db::Value>>& params) {
  QString sql = QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                procedure + QStringLiteral(" (");
  // Params named P1 and P2 give "(:P1, :P2)". The place in the list decides which procedure
  // argument a value feeds, although the binding below goes by name.
  for (std::size_t i = 0; i < params.size(); ++i)
    sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + params[i].first;
  sql += QLatin1Char(')');
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction transaction(connection, options);
  transaction.start();
  db::Statement query(connection, transaction, sql);
  for (const auto& [name, value] : params)
    query.setParam(name, value);
  query.open(transaction);
  auto result = std::make_unique<report::MemoryDataSource>(fields);
  for (const db::Row& row : query.fetchAll())
    result->addRow(row.values());
  query.close();
  return result;
}

} // namespace ld::statements
