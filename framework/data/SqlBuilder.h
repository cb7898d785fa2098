#pragma once

#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTableDataSet.h"
#include "platform/db/Value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Statements for one table, built from field lists: the select used by the
// checks, the screens and the reports, the record search, the last-code
// query, and the update, insert and delete of a record. Conditions carry
// the session's company and branch filter and parameters named after their
// fields; every value travels as a parameter, and every table and field
// name must be a plain identifier (letters, digits, "_" and "$"), so
// nothing typed by a user ever becomes SQL text.
//
// Lists of names or values that are empty mean "none". The statement text
// is the lines joined by CR LF; callers read fields and parameters by the
// names given here.
namespace ld::fw {

class TsysControl;

// A label for a field of a result: a field whose label is missing or blank
// is hidden.
struct FieldLabel {
  QString name;
  QString label;
};
using FieldLabels = QList<FieldLabel>;

// The company and branch a statement is limited to.
struct SessionFilter {
  qint64 empresa = 0;
  qint64 estabelecimento = 0;
  // A session's working company and branch.
  static SessionFilter of(const TsysControl& session);
};

// A built statement: its lines and its parameters in the order set.
struct SqlCommand {
  QStringList lines;
  QList<QPair<QString, db::Value>> params;
  QString text() const { return lines.join(QStringLiteral("\r\n")); }
  db::Value param(const QString& name) const;
};

// --- Statement texts (no database) ---------------------------------------------

SqlCommand buildSelectSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const QStringList& fields, const QStringList& whereFields,
                          const QList<db::Value>& whereValues, const QStringList& orFields,
                          const QList<db::Value>& orValues, const QStringList& orderBy,
                          const SessionFilter& session);
SqlCommand buildLocateSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const QStringList& fields, const QStringList& whereFields,
                          const QList<db::Value>& whereValues, const QStringList& orFields,
                          const QList<db::Value>& orValues, const QStringList& orderBy, bool partial,
                          const SessionFilter& session);
SqlCommand buildLastCodeSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                            const QStringList& fields, const SessionFilter& session);
// Sets every data field with a tag of 0 or more (NULL stays NULL, zero
// stays zero); finds the row by the key fields' original values: the field
// "OLD_" + key when the dataset has one, else the key's value before the
// edit under way.
SqlCommand buildUpdateSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const TDataSet& dataSet, const QStringList& keyFields,
                          const SessionFilter& session);
// Inserts the data fields that are not null and have a tag of 0 or more.
SqlCommand buildInsertSQL(const QString& tableName, const TDataSet& dataSet);
SqlCommand buildDeleteSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const QStringList& keyFields, const QList<db::Value>& keyValues,
                          const SessionFilter& session);

// --- Builders that run the statement ------------------------------------------
//
// A statement limited to the company takes the company and branch of the
// query's session (std::logic_error when the query has none).

// Opens the select; true when it returned a row. With labels, result fields
// take them (and fields without one are hidden).
bool CreateSQLSelect(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                     const QStringList& fields, const QStringList& whereFields,
                     const QList<db::Value>& whereValues, const QStringList& orFields = {},
                     const QList<db::Value>& orValues = {}, const QStringList& orderBy = {},
                     const FieldLabels& labels = {});
// The search: like the select, but the last where field is matched as a
// prefix (or anywhere, with partial) of the value.
bool CreateSQLLocate(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                     const QStringList& fields, const QStringList& whereFields,
                     const QList<db::Value>& whereValues, const QStringList& orFields,
                     const QList<db::Value>& orValues, const QStringList& orderBy, const FieldLabels& labels,
                     bool partial);
bool CreateSQLLastCode(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                       const QStringList& fields);
// Writes the record; raises EsysDatabaseError "Registro não encontrado !"
// when no row has the key (and refuses to change more than one row).
bool CreateSQLUpdate(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                     const TDataSet& dataSet, const QStringList& keyFields);
bool CreateSQLInsert(SqlQuery& query, const QString& tableName, const TDataSet& dataSet);
// Deletes the rows with the key values; raises EsysDatabaseError "Registro
// não encontrado !" when there was none. Returns the rows deleted.
quint64 DeleteSQL(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                  const QStringList& keyFields, const QList<db::Value>& keyValues);

// --- Small functions ------------------------------------------------------------

// "select", the names in lower case each on its line (",", between them),
// then ",Id_Empresa" / ",Id_Filial" when asked and not yet listed.
void BuildSelectFieldList(QStringList& lines, const QStringList& fields, bool withEmpresa, bool withFilial);
// Index of the first element equal to the text (case ignored), -1 when none.
int IndexOfText(const QString& text, const QStringList& list);
// The label of the first entry naming the field (or labelled with that text).
QString GetFieldLabel(const QString& fieldName, const FieldLabels& labels);
bool IsEmptyString(const QString& text);
// A text parameter compared with a column: ":NAME" cast to the length of
// the value it will hold ("cast(:NAME as varchar(<length>))"). A bare
// parameter takes the column's length, and a search text as long as the
// column no longer fits once wildcards or escapes are added to it; cast,
// any text fits (one longer than the column simply finds nothing).
QString sizedTextParam(const QString& name, const QString& value);
// True for a name that may be written into SQL: a plain identifier.
bool isSqlIdentifier(const QString& name);
// Throws std::invalid_argument "Identificador inválido [name]" otherwise.
void checkSqlIdentifier(const QString& name);

// The mouse cursor the builders show while they work: the user interface
// installs the two operations (show the SQL-wait cursor, restore the
// previous one); without them nothing happens.
struct SqlCursorHooks {
  std::function<void()> begin;
  std::function<void()> end;
};
void setSqlCursorHooks(SqlCursorHooks hooks);

// Shows the SQL-wait cursor for its lifetime.
class SqlWaitCursor {
public:
  SqlWaitCursor();
  ~SqlWaitCursor();
  SqlWaitCursor(const SqlWaitCursor&) = delete;
  SqlWaitCursor& operator=(const SqlWaitCursor&) = delete;
};

} // namespace ld::fw
