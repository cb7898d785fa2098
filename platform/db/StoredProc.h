#pragma once

#include "platform/db/Statement.h"

#include <QHash>

#include <memory>

namespace ld::db {

// A stored procedure called by name. Inputs are set by their names (the
// P-prefixed names of the procedure); an input left unset travels as NULL.
// Outputs (R-prefixed) are read back by name after execute(), or row by row
// from a selectable procedure after open().
class StoredProc {
public:
  StoredProc(Connection& connection, const QString& name);

  const QString& name() const { return m_name; }
  void setParam(const QString& name, const Value& value);
  Value param(const QString& name) const { return m_inputs.value(name.toUpper()); }
  bool hasParam(Transaction& transaction, const QString& name);
  QStringList paramNames(Transaction& transaction);
  void clearParams() { m_inputs.clear(); }

  // EXECUTE PROCEDURE: the outputs (if any) are then readable.
  void execute(Transaction& transaction);
  // SELECT * FROM procedure(...): rows come with fetch().
  void open(Transaction& transaction);
  bool fetch();
  void close();

  Value value(const QString& name) const;
  Value value(int index) const;
  Row row() const;
  std::vector<Row> fetchAll();
  int columnCount() const;
  Statement& statement();

private:
  Statement& prepare(Transaction& transaction, bool selectable);

  Connection& m_connection;
  QString m_name;
  QHash<QString, Value> m_inputs;
  std::unique_ptr<Statement> m_execute;
  std::unique_ptr<Statement> m_select;
  Statement* m_last = nullptr;
};

} // namespace ld::db
