#pragma once

#include "framework/data/SqlBuilder.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTable.h"
#include "platform/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The search view of a record-maintenance screen: the columns and order
// taken from the table's settings file, the chosen field with its range or
// text, and the query that lists the table's records (the working
// company's, for a per-company table). Every typed value travels as a
// parameter; field names come from the table's own fields.
namespace ld::fw {

// How a text search compares: starts with (the default), contains, equals.
enum class LocateTextMode { Iniciado, Contendo, Somente };
// The range panel a field's type shows; None searches nothing.
enum class LocateRangeKind { None, Text, Date, Numeric, Integer };

LocateRangeKind locateKindOf(TFieldType type);

// Everything the search query is built from.
struct RecordLocateQuery {
  QString tableName;
  bool multiEmpresa = false;
  bool multiFilial = false;
  SessionFilter session;
  QStringList selectFields;
  QString field; // the chosen field
  TFieldType fieldType = TFieldType::Unknown;
  LocateTextMode mode = LocateTextMode::Iniciado;
  QString text;
  // A NULL bound of a number range leaves that side open.
  db::Value rangeStart;
  db::Value rangeEnd;
  QStringList keyFields;
  QList<db::Value> keyValues;
  QStringList notFields;
  QList<db::Value> notValues;
  QStringList orFields;
  QList<db::Value> orValues;
  QString extraSql;
  QStringList orderFields;
};

// The conditions the chosen field adds to a search (none without a field,
// or for the text "*"), comparing `column`: the field as the statement
// names it (a screen that joins gives it its table's alias). The values
// are appended to `params`. Throws std::invalid_argument for a field name
// that is not a plain identifier.
QStringList locateFieldConditions(const RecordLocateQuery& request, const QString& column,
                                  QList<QPair<QString, db::Value>>& params);

// The search statement. Throws std::runtime_error "CreateSQLSelect :
// parametros invalidos" when a filter's names and values differ in number,
// std::invalid_argument for a name that is not a plain identifier.
SqlCommand buildRecordLocateSQL(const RecordLocateQuery& request);

class RecordLocate {
public:
  RecordLocate(TSysTable& table, SqlQuery& result);

  // --- Search arrays ------------------------------------------------------------
  FieldLabels LocateFields;       // columns: name and label
  QStringList LocateSelectFields; // select list
  QStringList LocateOrderFields;  // order (empty: none)
  // Filters a screen may set before a search (names and values in pairs).
  QStringList LocateKeyFields;
  QList<db::Value> LocateKeyValues;
  QStringList LocateNotFields;
  QList<db::Value> LocateNotValues;
  QStringList LocateOrFields;
  QList<db::Value> LocateOrValues;
  QString LocateExtraSQL; // the screen's own text, appended to the query
  // A screen whose search lists more than its own table (a join) builds the
  // statement itself from the same request; typed values stay parameters.
  std::function<SqlCommand(const RecordLocateQuery&)> BuildLocateSQL;

  // Rebuilds the arrays from the table's Displays and OrderBy (reading the
  // settings file first when asked); the key fields always show.
  void LoadLocateFields(bool readSettings);

  // --- The chosen field and its values --------------------------------------------
  QStringList fieldLabels() const;
  int chosenField() const { return m_chosen; }
  void setChosenField(int index);
  TField* chosenTableField() const;
  LocateRangeKind rangeKind() const;

  QString text = QStringLiteral("*");
  LocateTextMode mode = LocateTextMode::Iniciado;
  QDate dateStart() const { return m_dateStart; }
  QDate dateEnd() const { return m_dateEnd; }
  // Number ranges start open on both sides (nullopt): a first search lists
  // every record; a bound the user gives limits that side.
  std::optional<Money> numericStart() const { return m_numStart; }
  std::optional<Money> numericEnd() const { return m_numEnd; }
  std::optional<qint64> integerStart() const { return m_intStart; }
  std::optional<qint64> integerEnd() const { return m_intEnd; }
  // A start beyond the end moves the end up to it (an invalid start date
  // clears the end date).
  void setDateStart(const QDate& date);
  void setDateEnd(const QDate& date) { m_dateEnd = date; }
  void setNumericStart(std::optional<Money> value);
  void setNumericEnd(std::optional<Money> value) { m_numEnd = value; }
  void setIntegerStart(std::optional<qint64> value);
  void setIntegerEnd(std::optional<qint64> value) { m_intEnd = value; }
  // Both dates: the first and the last day of the month of `day`.
  void setMonth(const QDate& day);

  // --- Running it ---------------------------------------------------------------------
  // Builds and opens the search; nothing happens without a chosen field or
  // for a field that has no range panel. Returns false then.
  bool ExecuteLocate();
  // A click on a column title: the column joins the order, or leaves it
  // when it is already there; then the search runs again.
  void toggleOrder(const QString& fieldName);
  bool isOrdered(const QString& fieldName) const;
  SqlQuery& result() const { return m_result; }

private:
  RecordLocateQuery request() const;
  void labelResult();

  TSysTable& m_table;
  SqlQuery& m_result;
  int m_chosen = -1;
  QDate m_dateStart = QDate::currentDate();
  QDate m_dateEnd = QDate::currentDate();
  std::optional<Money> m_numStart;
  std::optional<Money> m_numEnd;
  std::optional<qint64> m_intStart;
  std::optional<qint64> m_intEnd;
};

} // namespace ld::fw
