/*
 * Feeds report passes from rows in memory or from a database statement. Each first() starts a
 * fresh pass: the memory source resets its index, and the query source closes and reopens its
 * statement. next() moves one row on, and row() reads the current position without moving it.
 */
#include "platform/report/DataSource.h"

#include "platform/db/Statement.h"

namespace ld::report {

DataSource::~DataSource() = default;

MemoryDataSource::MemoryDataSource(QStringList fieldNames)
    : m_names(std::make_shared<QStringList>(std::move(fieldNames))) {}

void MemoryDataSource::addRow(std::vector<db::Value> values) {
  // Values beyond the field count are dropped.
  values.resize(static_cast<std::size_t>(m_names->size()));
  m_rows.push_back(std::move(values));
}

void MemoryDataSource::clear() {
  m_rows.clear();
  m_pos = 0;
}

bool MemoryDataSource::first() {
  m_pos = 0;
  return !m_rows.empty();
}

bool MemoryDataSource::next() {
  // The index stops one past the last row, so further calls keep returning false.
  if (m_pos < m_rows.size()) ++m_pos;
  return m_pos < m_rows.size();
}

db::Row MemoryDataSource::row() const {
  // Past the end, the row still has every field name, with NULL values.
  if (m_pos >= m_rows.size())
    return db::Row(m_names, std::vector<db::Value>(static_cast<std::size_t>(m_names->size())));
  return db::Row(m_names, m_rows[m_pos]);
}

QueryDataSource::QueryDataSource(db::Statement& statement, db::Transaction& transaction)
    : m_statement(&statement), m_transaction(transaction) {}

// m_owned is declared before m_statement, so it exists when get() is called.
QueryDataSource::QueryDataSource(db::Connection& connection, db::Transaction& transaction, const QString& sql)
    : m_owned(std::make_unique<db::Statement>(connection, transaction, sql)), m_statement(m_owned.get()),
      m_transaction(transaction) {}

QueryDataSource::~QueryDataSource() = default;

void QueryDataSource::setParam(const QString& name, const db::Value& value) {
  m_statement->setParam(name, value);
}

bool QueryDataSource::first() {
  if (m_statement->isOpen()) m_statement->close();
  m_statement->open(m_transaction);
  return m_statement->fetch();
}

bool QueryDataSource::next() {
  return m_statement->isOpen() && m_statement->fetch();
}

db::Row QueryDataSource::row() const {
  return m_statement->row();
}

} // namespace ld::report
