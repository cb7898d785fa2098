/*
 * Turns field lists and record values into SQL for one table and runs it through a SqlQuery. The
 * build functions work on text alone: they check names and list sizes, then return a SqlCommand
 * without touching a query. The functions that run a statement show the wait cursor, clear the
 * query, build the command, hand it to loadCommand, and then open or execute it. Select and locate
 * share buildQuery; the last-code, update, insert and delete texts are assembled separately. Bad
 * arguments and missing rows surface as exceptions, so a false from a CreateSQL function means
 * that the query opened without rows.
 */
#include "framework/data/SqlBuilder.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"

#include <algorithm>
#include <stdexcept>

namespace ld::fw {

namespace {

const QString kMultiFilialError = QStringLiteral("CreateSQLSelect:parametro invalido para multifilial");
const QString kSelectParamsError = QStringLiteral("CreateSQLSelect : parametros invalidos");

// Reports a wrong combination of arguments as std::runtime_error; a bad name gives
// std::invalid_argument and a missing session std::logic_error, so a caller can tell the three
// apart.
[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

// The number goes into the text itself, not into a parameter; being a qint64, it can add nothing
// but digits and a sign.
QString companyLine(const SessionFilter& s) {
  return QStringLiteral("Id_Empresa=") + QString::number(s.empresa);
}
// Starts with "and", so it must directly follow companyLine. This is why the builders refuse a
// branch filter without the company filter.
QString branchLine(const SessionFilter& s) {
  return QStringLiteral("and Id_Filial =") + QString::number(s.estabelecimento);
}

void checkNames(const QStringList& names) {
  for (const QString& n : names)
    checkSqlIdentifier(n);
}

// True when a line of the select list already names the column.
bool listsColumn(const QStringList& lines, const QString& name) {
  // Handles both forms found in a select list: a bare name on its own line, and a name with its
  // comma in front, such as ",Id_Empresa". The comparison is on the whole name, so "nome" does not
  // hide "nome_curto".
  for (QString line : lines) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char(','))) line = line.mid(1).trimmed();
    if (line.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// One set of hooks for the whole process, created on first use, so installing them does not depend
// on the order in which static objects are initialised.
SqlCursorHooks& cursorHooks() {
  static SqlCursorHooks hooks;
  return hooks;
}

// The company filter of a statement run by the query: its session's company
// and branch (a branch filter without the company is refused later on).
SessionFilter sessionFor(const SqlQuery& query, bool multiEmpresa) {
  // The zero filter returned here never reaches a statement: the builders write the company and
  // branch only when multiEmpresa is set.
  if (!multiEmpresa) return SessionFilter{};
  const TsysControl* session = query.session();
  if (!session) throw std::logic_error("SqlQuery: a company filter needs the query's session");
  return SessionFilter::of(*session);
}

// The select and the search share everything but the last where condition.
SqlCommand buildQuery(const QString& table, bool me, bool mf, const QStringList& fields,
                      const QStringList& whereFields, const QList<db::Value>& whereValues,
                      const QStringList& orFields, const QList<db::Value>& orValues,
                      const QStringList& orderBy, const SessionFilter& s, bool locate, bool partial) {
  checkSqlIdentifier(table);
  checkNames(fields);
  checkNames(whereFields);
  checkNames(orFields);
  checkNames(orderBy);
  // Checked before any text is built; from here on mf implies me, and the later steps rely on it.
  if (mf && !me) fail(kMultiFilialError);
  if (whereFields.size() != whereValues.size() || orFields.size() != orValues.size())
    fail(kSelectParamsError);

  SqlCommand c;
  // Decides whether "where" is written at all. The branch needs no mention here because it comes
  // with the company.
  const bool anyCondition = me || !whereFields.isEmpty() || !orFields.isEmpty();
  if (fields.isEmpty()) {
    c.lines << (anyCondition ? QStringLiteral("select * from %1 where ")
                             : QStringLiteral("select * from %1 "))
                   .arg(table);
  } else {
    BuildSelectFieldList(c.lines, fields, me, mf);
    // The columns used in conditions and ordering are added to the result as well, each one once.
    // With fields NOME, where field CODIGO and the company filter, the list reads select, nome,
    // ",Id_Empresa", ",CODIGO"; a later order by CODIGO finds it already there and adds nothing.
    for (const QStringList* extra : {&whereFields, &orFields, &orderBy})
      for (const QString& name : *extra)
        if (!listsColumn(c.lines, name)) c.lines << QLatin1Char(',') + name;
    c.lines << (anyCondition ? QStringLiteral("from %1 where") : QStringLiteral("from %1 ")).arg(table);
  }

  // Numbers the parameters across the where and the or fields together, so one field may appear
  // several times: CODIGO in both lists, one entry each, becomes CODIGO1 and CODIGO2.
  int n = 0;
  // True until a condition has been written; it decides whether the next one needs a leading
  // "and".
  bool first = true;
  if (me) {
    c.lines << companyLine(s);
    first = false;
  }
  if (mf) c.lines << branchLine(s);

  for (int i = 0; i < whereFields.size(); ++i) {
    const QString& name = whereFields[i];
    const QString param = name + QString::number(++n);
    // Only a search takes this branch, and only for its last where field; the fields before it
    // still compare for equality. A search without where fields therefore has no "like" at all.
    if (locate && i == whereFields.size() - 1) {
      // The typed text only ever travels as the parameter's value.
      const QString text = whereValues[i].toString();
      // For the text MAR the pattern is "MAR%", or "%MAR%" with partial. The cast is sized from
      // the pattern, not from the typed text, giving varchar(4) and varchar(5), so that the
      // wildcards fit.
      const QString pattern = partial ? QLatin1Char('%') + text + QLatin1Char('%') : text + QLatin1Char('%');
      c.lines << (first ? QString() : QStringLiteral(" and ")) + name + QStringLiteral(" like ") +
                     sizedTextParam(param, pattern);
      c.params << qMakePair(param, db::Value(pattern));
    } else {
      c.lines << (first ? QStringLiteral(" ( ") : QStringLiteral(" and ( ")) + name + QStringLiteral(" =:") +
                     param + QStringLiteral(" ) ");
      c.params << qMakePair(param, whereValues[i]);
    }
    first = false;
  }

  if (!orFields.isEmpty()) {
    // The or group needs its own brackets when conditions precede it, because "and" binds tighter
    // than "or". Without them, "Id_Empresa=1 and A or B" would also return rows of other companies
    // that match B. With where field A and or fields B and C, the tail reads and ( ( B =:B2 ) or (
    // C =:C3 ) ).
    const bool wrap = !first;
    if (wrap) c.lines << QStringLiteral(" and ( ");
    for (int i = 0; i < orFields.size(); ++i) {
      const QString& name = orFields[i];
      const QString param = name + QString::number(++n);
      c.lines << (i == 0 ? QStringLiteral(" ( ") : QStringLiteral(" or ( ")) + name + QStringLiteral(" =:") +
                     param + QStringLiteral(" ) ");
      c.params << qMakePair(param, orValues[i]);
    }
    if (wrap) c.lines << QStringLiteral(" ) ");
  }

  // An empty list leaves the statement unordered, even with the company filter. Otherwise company
  // and branch lead the ordering, and preceded tells whether the first requested name needs a
  // comma.
  if (!orderBy.isEmpty()) {
    c.lines << QStringLiteral("order by");
    bool preceded = false;
    if (me) {
      c.lines << QStringLiteral("Id_Empresa ");
      preceded = true;
    }
    if (mf) c.lines << QStringLiteral(",Id_Filial");
    for (const QString& name : orderBy) {
      c.lines << (preceded ? QLatin1Char(',') + name : name);
      preceded = true;
    }
  }
  return c;
}

void loadCommand(SqlQuery& query, const SqlCommand& command) {
  // Closes first, so that no result of the previous statement stays open under the new text; the
  // parameters follow once the text is in place.
  query.close();
  query.SQL = command.lines;
  for (const auto& p : command.params)
    query.setParam(p.first, p.second);
}

// Must run after the query is opened, since it walks the fields of the result. An empty label list
// means no labelling was asked for and leaves the fields as they are, instead of hiding them all.
void applyLabels(SqlQuery& query, const FieldLabels& labels) {
  if (labels.isEmpty()) return;
  for (const auto& f : query.fields()) {
    const QString label = GetFieldLabel(f->fieldName(), labels);
    if (IsEmptyString(label))
      f->setVisible(false);
    else
      f->setDisplayLabel(label);
  }
}

// Shared by update and delete. The noreturn promise holds because RaiseSysDatabaseError throws; if
// that ever returned, the behaviour would be undefined.
[[noreturn]] void rowNotFound() {
  RaiseSysDatabaseError(QStringLiteral("Registro não encontrado !"));
}

} // namespace

// Takes the two numbers at the moment of the call; a statement already built does not follow a
// later change of the session's company or branch.
SessionFilter SessionFilter::of(const TsysControl& session) {
  return SessionFilter{session.Empresa, session.Estabelecimento};
}

// Returns the first match, case ignored, and a default value when the name is absent; a caller
// cannot tell that from a parameter that holds such a value. Names must be given as built, for
// example CODIGO1 for a select or WCODIGO for an update.
db::Value SqlCommand::param(const QString& name) const {
  for (const auto& p : params)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
  return {};
}

// --- Statement texts ---------------------------------------------------------------

SqlCommand buildSelectSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const QStringList& fields, const QStringList& whereFields,
                          const QList<db::Value>& whereValues, const QStringList& orFields,
                          const QList<db::Value>& orValues, const QStringList& orderBy,
                          const SessionFilter& session) {
  // The last argument, partial, has no effect while locate is false.
  return buildQuery(tableName, multiEmpresa, multiFilial, fields, whereFields, whereValues, orFields,
                    orValues, orderBy, session, false, false);
}

SqlCommand buildLocateSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const QStringList& fields, const QStringList& whereFields,
                          const QList<db::Value>& whereValues, const QStringList& orFields,
                          const QList<db::Value>& orValues, const QStringList& orderBy, bool partial,
                          const SessionFilter& session) {
  return buildQuery(tableName, multiEmpresa, multiFilial, fields, whereFields, whereValues, orFields,
                    orValues, orderBy, session, true, partial);
}

SqlCommand buildLastCodeSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                            const QStringList& fields, const SessionFilter& session) {
  checkSqlIdentifier(tableName);
  checkNames(fields);
  if (multiFilial && !multiEmpresa) fail(kMultiFilialError);
  SqlCommand c;
  BuildSelectFieldList(c.lines, fields, multiEmpresa, multiFilial);
  c.lines << (multiEmpresa ? QStringLiteral("from %1 where") : QStringLiteral("from %1 ")).arg(tableName);
  if (multiEmpresa) c.lines << companyLine(session);
  if (multiFilial) c.lines << branchLine(session);
  // Company and branch are fixed by the filter, so leading the order with them does not change
  // which row comes first. For the field CODIGO the text ends in order by Id_Empresa ,CODIGO desc,
  // which puts the highest code on the first row.
  bool preceded = false;
  for (int i = 0; i < fields.size(); ++i) {
    if (i == 0) {
      c.lines << QStringLiteral(" order by ");
      if (multiEmpresa) {
        c.lines << QStringLiteral("Id_Empresa");
        preceded = true;
      }
      if (multiFilial) c.lines << QStringLiteral(",Id_Filial");
    }
    c.lines << (preceded ? QLatin1Char(',') + fields[i] : fields[i]);
    preceded = true;
  }
  if (!fields.isEmpty()) c.lines << QStringLiteral("desc");
  return c;
}

SqlCommand buildUpdateSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const TDataSet& dataSet, const QStringList& keyFields,
                          const SessionFilter& session) {
  const QString invalid = QStringLiteral("CreateSQLUpdate : parametros invalidos");
  checkSqlIdentifier(tableName);
  checkNames(keyFields);
  if (multiFilial && !multiEmpresa) fail(kMultiFilialError);
  // Without a key the statement would rewrite every row of the table.
  if (keyFields.isEmpty()) fail(invalid);

  SqlCommand c;
  c.lines << QStringLiteral("update %1 set ").arg(tableName);
  bool firstField = true;
  for (const auto& f : dataSet.fields()) {
    // Skips fields that are not columns of the table, and those the program has excluded with a
    // negative tag.
    if (!f->isDataField() || f->tag() < 0) continue;
    const QString& name = f->fieldName();
    checkSqlIdentifier(name);
    c.lines << (firstField ? QString() : QStringLiteral(",")) + name + QStringLiteral("=:") + name;
    c.params << qMakePair(name, f->value());
    firstField = false;
  }
  // Still true when every field was skipped; the statement would have nothing between "set" and
  // "where".
  if (firstField) fail(invalid);

  c.lines << QStringLiteral("where");
  if (multiEmpresa) c.lines << companyLine(session);
  if (multiFilial) c.lines << branchLine(session);
  // The company line comes without "and", so the first key needs one just when that line was
  // written.
  bool preceded = multiEmpresa;
  for (const QString& key : keyFields) {
    // The W prefix keeps the key's search value apart from its new value. When CODIGO changes from
    // 5 to 7, the text has CODIGO=:CODIGO with 7 and CODIGO =:WCODIGO with 5; under one name the
    // row would be looked up by its new key.
    const QString param = QLatin1Char('W') + key;
    c.lines << (preceded ? QStringLiteral(" and ") : QString()) + key + QStringLiteral(" =:") + param;
    preceded = true;
    const TField* old = dataSet.findField(QStringLiteral("OLD_") + key);
    c.params << qMakePair(param, old ? old->value() : dataSet.fieldByName(key).oldValue());
  }
  return c;
}

// Takes no company filter: Id_Empresa and Id_Filial reach the new row only when the dataset has
// them as filled fields. Null fields are left out of the column list, so the database applies the
// column's default to them rather than an explicit NULL.
SqlCommand buildInsertSQL(const QString& tableName, const TDataSet& dataSet) {
  checkSqlIdentifier(tableName);
  QList<const TField*> included;
  for (const auto& f : dataSet.fields())
    if (f->isDataField() && f->tag() >= 0 && !f->isNull()) {
      checkSqlIdentifier(f->fieldName());
      included << f.get();
    }
  if (included.isEmpty()) fail(QStringLiteral("CreateSQLInsert : parametros invalidos"));

  SqlCommand c;
  c.lines << QStringLiteral("insert into %1 ").arg(tableName) << QStringLiteral("(");
  // Both loops walk the same list in the same order, which keeps each value under its column.
  for (int i = 0; i < included.size(); ++i)
    c.lines << (i == 0 ? QString() : QStringLiteral(",")) + included[i]->fieldName();
  c.lines << QStringLiteral(") values (");
  for (int i = 0; i < included.size(); ++i) {
    c.lines << (i == 0 ? QStringLiteral(":") : QStringLiteral(",:")) + included[i]->fieldName();
    c.params << qMakePair(included[i]->fieldName(), included[i]->value());
  }
  c.lines << QStringLiteral(")");
  return c;
}

SqlCommand buildDeleteSQL(const QString& tableName, bool multiEmpresa, bool multiFilial,
                          const QStringList& keyFields, const QList<db::Value>& keyValues,
                          const SessionFilter& session) {
  checkSqlIdentifier(tableName);
  checkNames(keyFields);
  SqlCommand c;
  c.lines << QStringLiteral("delete from %1 where ").arg(tableName);
  if (multiEmpresa) c.lines << companyLine(session);
  if (multiFilial) {
    if (!multiEmpresa) fail(kMultiFilialError);
    c.lines << branchLine(session);
  }
  // An empty key list would delete every row (of the company).
  if (keyFields.size() != keyValues.size() || keyFields.isEmpty())
    fail(QStringLiteral("DeleteSQL : parametros invalidos"));
  bool preceded = multiEmpresa;
  for (int i = 0; i < keyFields.size(); ++i) {
    const QString& key = keyFields[i];
    // The parameter has the plain name of the key, without a number or prefix, as no other value
    // in this statement uses that name.
    c.lines << (preceded ? QStringLiteral(" and ") : QString()) + key + QStringLiteral(" =:") + key;
    c.params << qMakePair(key, keyValues[i]);
    preceded = true;
  }
  return c;
}

// --- Builders that run the statement -------------------------------------------------

bool CreateSQLSelect(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                     const QStringList& fields, const QStringList& whereFields,
                     const QList<db::Value>& whereValues, const QStringList& orFields,
                     const QList<db::Value>& orValues, const QStringList& orderBy,
                     const FieldLabels& labels) {
  SqlWaitCursor cursor;
  query.clearSql();
  loadCommand(query, buildSelectSQL(tableName, multiEmpresa, multiFilial, fields, whereFields, whereValues,
                                    orFields, orValues, orderBy, sessionFor(query, multiEmpresa)));
  query.open();
  // Labels are applied even when no row came back, so an empty grid still has its headings.
  applyLabels(query, labels);
  return !query.isEmpty();
}

bool CreateSQLLocate(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                     const QStringList& fields, const QStringList& whereFields,
                     const QList<db::Value>& whereValues, const QStringList& orFields,
                     const QList<db::Value>& orValues, const QStringList& orderBy, const FieldLabels& labels,
                     bool partial) {
  SqlWaitCursor cursor;
  query.clearSql();
  loadCommand(query, buildLocateSQL(tableName, multiEmpresa, multiFilial, fields, whereFields, whereValues,
                                    orFields, orValues, orderBy, partial, sessionFor(query, multiEmpresa)));
  query.open();
  applyLabels(query, labels);
  return !query.isEmpty();
}

bool CreateSQLLastCode(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                       const QStringList& fields) {
  SqlWaitCursor cursor;
  query.clearSql();
  // Sets no limit on the rows returned; the last code is on the first row after opening.
  loadCommand(
      query, buildLastCodeSQL(tableName, multiEmpresa, multiFilial, fields, sessionFor(query, multiEmpresa)));
  query.open();
  return !query.isEmpty();
}

bool CreateSQLUpdate(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                     const TDataSet& dataSet, const QStringList& keyFields) {
  SqlWaitCursor cursor;
  query.clearSql();
  loadCommand(query, buildUpdateSQL(tableName, multiEmpresa, multiFilial, dataSet, keyFields,
                                    sessionFor(query, multiEmpresa)));
  // The row count is judged in the callback given to execSQL, so a wrong count raises from inside
  // the execution and the caller never sees a normal return. Zero rows means the key was not
  // found; more than one means the key fields do not identify a single record.
  query.execSQL([&](quint64 rows) {
    if (rows == 0) rowNotFound();
    if (rows > 1)
      RaiseSysDatabaseErrorFmt(
          QStringLiteral(
              "Alteração cancelada: a chave informada corresponde a [%d] registros da tabela [%s]."),
          {static_cast<qlonglong>(rows), tableName});
  });
  // The only normal result; every failure leaves as an exception.
  return true;
}

bool CreateSQLInsert(SqlQuery& query, const QString& tableName, const TDataSet& dataSet) {
  SqlWaitCursor cursor;
  query.clearSql();
  loadCommand(query, buildInsertSQL(tableName, dataSet));
  // No row count is checked here, unlike in update and delete.
  query.execSQL();
  return true;
}

quint64 DeleteSQL(SqlQuery& query, const QString& tableName, bool multiEmpresa, bool multiFilial,
                  const QStringList& keyFields, const QList<db::Value>& keyValues) {
  SqlWaitCursor cursor;
  query.clearSql();
  loadCommand(query, buildDeleteSQL(tableName, multiEmpresa, multiFilial, keyFields, keyValues,
                                    sessionFor(query, multiEmpresa)));
  // Refuses zero rows but accepts several, unlike the update: key fields that cover part of a key
  // remove the whole group, and the count tells the caller how many went.
  return query.execSQL([](quint64 rows) {
    if (rows == 0) rowNotFound();
  });
}

// --- Small functions ---------------------------------------------------------------------

QString sizedTextParam(const QString& name, const QString& value) {
  constexpr qsizetype kLongestVarchar = 32765;
  // The length stays between 1 and kLongestVarchar: an empty value still gives varchar(1), as a
  // length of 0 is not valid SQL, and 40000 characters give varchar(32765). The name is written
  // unchecked, so callers must pass one built from a checked identifier.
  return QStringLiteral("cast(:%1 as varchar(%2))")
      .arg(name)
      .arg(std::clamp<qsizetype>(value.size(), 1, kLongestVarchar));
}

void BuildSelectFieldList(QStringList& lines, const QStringList& fields, bool withEmpresa, bool withFilial) {
  // Whatever the caller had in the list is discarded, so this must come before any other line is
  // added.
  lines.clear();
  lines << QStringLiteral("select");
  for (int i = 0; i < fields.size(); ++i) {
    if (i > 0) lines << QStringLiteral(",");
    lines << fields[i].toLower();
  }
  // Compares whole lines, and the requested names stand alone on theirs. A requested Id_Empresa
  // was stored as "id_empresa" and is found, so the column is not selected twice.
  if (withEmpresa && IndexOfText(QStringLiteral("id_empresa"), lines) < 0)
    lines << QStringLiteral(",Id_Empresa");
  if (withFilial && IndexOfText(QStringLiteral("id_filial"), lines) < 0)
    lines << QStringLiteral(",Id_Filial");
}

int IndexOfText(const QString& text, const QStringList& list) {
  for (int i = 0; i < list.size(); ++i)
    if (list[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The first matching entry wins. An empty result means no entry matched or the label itself is
// empty; applyLabels treats both as a field to hide.
QString GetFieldLabel(const QString& fieldName, const FieldLabels& labels) {
  for (const FieldLabel& l : labels)
    if (l.name.compare(fieldName, Qt::CaseInsensitive) == 0 ||
        l.label.compare(fieldName, Qt::CaseInsensitive) == 0)
      return l.label;
  return {};
}

bool IsEmptyString(const QString& text) {
  return text.trimmed().isEmpty();
}

bool isSqlIdentifier(const QString& name) {
  if (name.isEmpty() || name.size() > 63) return false;
  // isLetter alone would accept letters such as É, hence the second test. Digits, "_" and "$" are
  // allowed after the first character: A_1$ passes, 1A and _A do not. Blanks and dots fail too, so
  // an order by entry cannot carry "desc" or a table prefix.
  if (!(name[0].isLetter() && name[0].unicode() < 128)) return false;
  for (QChar ch : name) {
    const char16_t u = ch.unicode();
    const bool ok =
        (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$';
    if (!ok) return false;
  }
  return true;
}

void checkSqlIdentifier(const QString& name) {
  if (!isSqlIdentifier(name))
    throw std::invalid_argument(QStringLiteral("Identificador inválido [%1]").arg(name).toStdString());
}

void setSqlCursorHooks(SqlCursorHooks hooks) {
  cursorHooks() = std::move(hooks);
}

SqlWaitCursor::SqlWaitCursor() {
  // Either hook may be missing. Nested cursors call begin once each, so the installed hooks must
  // cope with several begins before the matching ends.
  if (cursorHooks().begin) cursorHooks().begin();
}

SqlWaitCursor::~SqlWaitCursor() {
  // Also runs when a builder throws, so the cursor is restored after a failed statement. The hook
  // must not throw, because an exception leaving a destructor ends the program.
  if (cursorHooks().end) cursorHooks().end();
}

} // namespace ld::fw
