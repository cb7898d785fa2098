#pragma once

#include "platform/db/Row.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace ld::db {

class Connection;
class Transaction;

// A statement prepared once and run many times. Parameters are written
// ":NAME" in the SQL text (a name may occur several times) or "?" by
// position. Statements whose text is PSQL (CREATE, ALTER, RECREATE,
// EXECUTE BLOCK) keep their ":variables" untouched.
class Statement {
public:
  Statement(Connection& connection, Transaction& prepareIn, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters keep their values between runs until changed or cleared.
  void setParam(const QString& name, const Value& value);
  void setParam(int index, const Value& value);
  void clearParams();
  bool hasParam(const QString& name) const;
  int paramCount() const { return static_cast<int>(m_params.size()); }
  // Distinct parameter names in order of first appearance.
  QStringList paramNames() const;

  // Runs the statement. A statement that returns one row (EXECUTE PROCEDURE,
  // a singleton SELECT, INSERT ... RETURNING) leaves it readable by value().
  void execute(Transaction& transaction);
  // Opens a cursor; rows come with fetch().
  void open(Transaction& transaction);
  bool fetch();
  void close();
  bool isOpen() const;
  bool hasRow() const { return m_hasRow; }

  // Rows changed by the last execute (insert, update, delete).
  quint64 affectedRows() const;

  int columnCount() const { return static_cast<int>(m_columns.size()); }
  QString columnName(int index) const;
  int columnIndex(const QString& name) const; // -1 when absent
  Value value(int index) const;
  Value value(const QString& name) const;
  bool isNull(const QString& name) const { return value(name).isNull(); }
  Row row() const;
  // All remaining rows of an open cursor.
  std::vector<Row> fetchAll();

  const QString& sql() const { return m_sql; }

private:
  struct Param {
    QString name;
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
  };
  using Column = Param;
  void encodeParams(Transaction& transaction);
  void encodeParam(Transaction& transaction, const Param& p, const Value& v);
  [[noreturn]] void fail(const QString& text) const;

  Connection& m_connection;
  QString m_sql;
  Firebird::IStatement* m_statement = nullptr;
  Firebird::IMessageMetadata* m_inMeta = nullptr;
  Firebird::IMessageMetadata* m_outMeta = nullptr;
  Firebird::IResultSet* m_cursor = nullptr;
  unsigned m_type = 0;
  std::vector<unsigned char> m_inBuffer;
  std::vector<unsigned char> m_outBuffer;
  std::vector<Param> m_params;
  QHash<QString, QList<int>> m_paramIndex; // upper-case name -> positions
  std::vector<Value> m_values;
  std::vector<Column> m_columns;
  std::shared_ptr<QStringList> m_columnNames;
  Transaction* m_rowTransaction = nullptr;
  bool m_hasRow = false;
};

} // namespace ld::db
