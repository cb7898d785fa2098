#pragma once

#include "platform/db/Row.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ld::db {
class Connection;
class Statement;
class Transaction;
} // namespace ld::db

namespace ld::report {

// Rows a report reads forward, fields by name. The engine calls first() at the
// start of every pass over the rows (each run of the report; each start of a
// sub-report), then next() until it returns false.
class DataSource {
public:
  virtual ~DataSource();
  // Goes to the first row (running the query again where there is one).
  // False when there are no rows.
  virtual bool first() = 0;
  virtual bool next() = 0;
  // The current row; meaningful only after first()/next() returned true.
  virtual db::Row row() const = 0;
};

// Rows kept in memory: for data a report form computes itself.
class MemoryDataSource : public DataSource {
public:
  explicit MemoryDataSource(QStringList fieldNames);
  const QStringList& fieldNames() const { return *m_names; }
  // Values by position, as many as there are fields (missing ones are NULL).
  void addRow(std::vector<db::Value> values);
  void clear();
  int rowCount() const { return static_cast<int>(m_rows.size()); }

  bool first() override;
  bool next() override;
  db::Row row() const override;

private:
  std::shared_ptr<QStringList> m_names;
  std::vector<std::vector<db::Value>> m_rows;
  std::size_t m_pos = 0;
};

// A query read forward. first() closes the statement if it is open and runs it
// again with the parameters it holds, so a hook may change the parameters (for
// instance at the start of a sub-report) and the rows follow.
class QueryDataSource : public DataSource {
public:
  // Reads through a statement owned by the caller.
  QueryDataSource(db::Statement& statement, db::Transaction& transaction);
  // Prepares and owns the statement.
  QueryDataSource(db::Connection& connection, db::Transaction& transaction, const QString& sql);
  ~QueryDataSource() override;

  db::Statement& statement() { return *m_statement; }
  void setParam(const QString& name, const db::Value& value);

  bool first() override;
  bool next() override;
  db::Row row() const override;

private:
  std::unique_ptr<db::Statement> m_owned;
  db::Statement* m_statement;
  db::Transaction& m_transaction;
};

} // namespace ld::report
