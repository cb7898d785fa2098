/*
 * Checks a table's current record against its field rules before it is saved or deleted, and
 * gathers what fails through AddError so that several problems can be shown together.
 * ValidateRecord walks the rules in order: range, emptiness, then a database search for duplicates
 * or missing references, drawing a new code when an automatic one is already taken. Duplicates the
 * database itself refuses are turned back into the same message by ReportUniqueViolation. Most of
 * the work goes through the table's one Query, whose text and rows each helper replaces, so a
 * result must be read before the next helper runs.
 */
#include "framework/data/RecordValidation.h"

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilder.h"
#include "platform/db/StoredProc.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <stdexcept>

namespace ld::fw {

namespace {

// Both names must stay in upper case: withoutCompanyColumns compares them with names it has
// already upper-cased.
const QString kCompanyColumn = QStringLiteral("ID_EMPRESA");
const QString kBranchColumn = QStringLiteral("ID_FILIAL");

// Midnight, false, blank text and the text "0" count as zero, but the text "0.0" does not. A held
// type not listed here counts as non-zero, so IsFieldEmpty tests for null separately.
bool isZero(const db::Value& value) {
  const auto& v = value.variant();
  if (auto b = std::get_if<bool>(&v)) return !*b;
  if (auto i = std::get_if<std::int64_t>(&v)) return *i == 0;
  if (auto d = std::get_if<double>(&v)) return *d == 0.0;
  if (auto m = std::get_if<Money>(&v)) return m->isZero();
  if (auto t = std::get_if<QTime>(&v)) return t->msecsSinceStartOfDay() == 0;
  if (auto s = std::get_if<QString>(&v)) return s->trimmed().isEmpty() || s->trimmed() == QLatin1String("0");
  if (auto b = std::get_if<QByteArray>(&v)) return b->isEmpty();
  return false;
}

// Two values equal as the database compares them (CHAR columns come back
// padded with blanks, numbers in whatever numeric form).
bool sameValue(const db::Value& a, const db::Value& b) {
  // Null equals only null, unlike in SQL, so a missing key never matches a stored one.
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  auto numeric = [](const db::Value& v) {
    const auto& x = v.variant();
    return std::holds_alternative<std::int64_t>(x) || std::holds_alternative<double>(x) ||
           std::holds_alternative<Money>(x) || std::holds_alternative<bool>(x);
  };
  // Going through Money lets an integer 5 equal a floating 5.0. A number against a text is
  // compared as text further down.
  if (numeric(a) && numeric(b)) return a.toMoney() == b.toMoney();
  auto text = [](const db::Value& v) {
    QString s = v.toString();
    // Only trailing blanks go: "AB  " equals "AB", while " AB" and "ab" remain different values.
    while (s.endsWith(QLatin1Char(' ')))
      s.chop(1);
    return s;
  };
  return text(a) == text(b);
}

// The rules that make up a rule's combined value: its group, or itself.
QList<const TValidCommand*> groupOf(const TValidCommand& rule) {
  QList<const TValidCommand*> out;
  // Index 0 means ungrouped, so two rules with index 0 are not combined. With indexes 0, 2 and 2,
  // asking for either of the last two gives both, in collection order.
  if (rule.GroupIndex == 0) {
    out << &rule;
    return out;
  }
  for (const auto& c : rule.collection())
    if (c->GroupIndex == rule.GroupIndex) out << c.get();
  return out;
}

// The rule's own table comes first, which is how a reference is looked up in another table. The
// result is an empty string when the rule has neither its own table nor an owning one.
QString checkedTable(const TValidCommand& rule) {
  if (!rule.ValidTable.trimmed().isEmpty()) return rule.ValidTable.trimmed();
  // A duplicate rule without its own table checks the record's table.
  const TSysTable* t = rule.table();
  return t ? t->TableName : QString();
}

// A select for the value (or combined value) of a rule, with the rule's own
// company and branch filter. True when a row was found.
bool searchValue(const TValidCommand& rule, SqlQuery& query, const QStringList& selectFields) {
  QStringList whereFields;
  QList<db::Value> whereValues;
  for (const TValidCommand* c : groupOf(rule)) {
    const TField* f = c->field();
    // An empty member adds no condition, so a group with one blank field is searched by its filled
    // fields alone.
    if (!f || IsFieldEmpty(*f)) continue;
    whereFields << c->FieldName;
    whereValues << f->value();
  }
  return CreateSQLSelect(query, checkedTable(rule), rule.has(voMultiEmpresa), rule.has(voMultiFilial),
                         selectFields, whereFields, whereValues);
}

// True when every row found is the record being edited itself.
bool onlyTheRecordItself(const TSysTable& table, const SqlQuery& result) {
  // Every key column found in the result must match on every row. A record read with code 5 and
  // changed to 7 is compared as 5, so a found row with code 7 counts as another record.
  for (int row = 0; row < result.recordCount(); ++row) {
    for (const auto& key : table.Commands) {
      if (!key->has(voKey)) continue;
      const TField* mine = key->field();
      const int column = result.fields().indexOf(key->FieldName);
      if (!mine || column < 0) continue;
      // The stored row still has the key the record was read with.
      if (!sameValue(result.recordValue(row, column), mine->oldValue())) return false;
    }
  }
  return true;
}

// Makes column lists comparable as sets: upper case, no repeats, sorted. Company and branch drop
// out because rules express them as options rather than as group members. Both "Serie, ID_EMPRESA,
// Numero" and "NUMERO, SERIE" become NUMERO, SERIE.
QStringList withoutCompanyColumns(QStringList columns) {
  QStringList out;
  for (QString& c : columns) {
    c = c.trimmed().toUpper();
    if (c != kCompanyColumn && c != kBranchColumn && !out.contains(c)) out << c;
  }
  out.sort();
  return out;
}

// The columns that a unique index must cover, no more and no fewer, to enforce this rule.
QStringList ruleColumns(const TValidCommand& rule) {
  QStringList names;
  for (const TValidCommand* c : groupOf(rule))
    names << c->FieldName;
  return withoutCompanyColumns(names);
}

// The sets must be equal: an index on NUMERO and SERIE still allows one NUMERO in two series, so
// it does not back a rule on NUMERO alone. The empty test stops a rule with no columns left from
// matching an index on company columns only.
bool backs(const UniqueKey& key, const TValidCommand& rule) {
  const QStringList wanted = ruleColumns(rule);
  return !wanted.isEmpty() && withoutCompanyColumns(key.columns) == wanted;
}

// The highest numeric value of the rule's field among the rows of the
// record's own group (company, branch and the other fields of its group).
qint64 highestCode(const TValidCommand& rule, SqlQuery& query, const QString& table,
                   const TsysControl& session) {
  const TField& field = *rule.field();
  QStringList groupFields;
  QList<db::Value> groupValues;
  for (const TValidCommand* c : groupOf(rule)) {
    const TField* f = c->field();
    // The rule's own field is left out because its present value is what gets replaced; filtering
    // by it would find just that code instead of the highest.
    if (c == &rule || !f || IsFieldEmpty(*f)) continue;
    groupFields << c->FieldName;
    groupValues << f->value();
  }
  const bool me = rule.has(voMultiEmpresa);
  const bool mf = rule.has(voMultiFilial);
  SqlCommand cmd = buildSelectSQL(table, me, mf, {rule.FieldName}, groupFields, groupValues, {}, {}, {},
                                  me || mf ? SessionFilter::of(session) : SessionFilter{});
  // In a text column the database would rank "9" above "10", so there each row is read and
  // converted here. Text that is not a number converts to 0 and cannot raise the result.
  const bool numeric = isIntegerType(field.dataType());
  if (numeric) {
    // Let the database find the largest number instead of reading every row.
    qsizetype from = 0;
    // The column list may take several lines; all of them give way to the max, while the
    // conditions and their parameters stay. This depends on buildSelectSQL starting a line with
    // "from " in lower case.
    while (!cmd.lines[from].startsWith(QLatin1String("from ")))
      ++from;
    cmd.lines = QStringList{QStringLiteral("select max(%1)").arg(rule.FieldName)} + cmd.lines.mid(from);
  }
  query.clearSql();
  query.SQL = cmd.lines;
  for (const auto& p : cmd.params)
    query.setParam(p.first, p.second);
  query.open();
  // Starting at 0 means that a group with no positive code gives 0, from which the caller derives
  // 1 as the first code.
  qint64 highest = 0;
  for (int row = 0; row < query.recordCount(); ++row) {
    const db::Value& v = query.recordValue(row, 0);
    const qint64 n = numeric ? v.toInt() : v.toString().trimmed().toLongLong();
    highest = std::max(highest, n);
  }
  query.close();
  return highest;
}

// The counter row's key: the group the code is counted in.
QString groupKey(const TValidCommand& rule, const TsysControl& session) {
  // Company 1, branch 2 and series A give "ID_EMPRESA=1;ID_FILIAL=2;SERIE=A". A rule limited by
  // branch also names the company. Empty members are skipped just as in highestCode, so the
  // counter and its minimum describe the same group. The text identifies the counter, so a change
  // in its format would point existing groups at different ones.
  QStringList parts;
  if (rule.has(voMultiEmpresa) || rule.has(voMultiFilial)) {
    const SessionFilter s = SessionFilter::of(session);
    parts << kCompanyColumn + QLatin1Char('=') + QString::number(s.empresa);
    if (rule.has(voMultiFilial))
      parts << kBranchColumn + QLatin1Char('=') + QString::number(s.estabelecimento);
  }
  for (const TValidCommand* c : groupOf(rule)) {
    const TField* f = c->field();
    if (c == &rule || !f || IsFieldEmpty(*f)) continue;
    parts << c->FieldName.toUpper() + QLatin1Char('=') + f->asString();
  }
  QString key = parts.join(QLatin1Char(';'));
  // A long key is replaced by its 40-digit hash, which bounds the length while the same group
  // still gives the same key each time.
  if (key.size() > 250)
    key = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
  return key;
}

// The next code from the database's counter: it hands out every number
// once, across all workstations, and never less than the group's highest
// stored code plus one.
qint64 nextCodeFromServer(const TValidCommand& rule) {
  TSysTable* t = rule.table();
  if (!t || !t->Query) throw std::runtime_error("no query for automatic codes");
  SqlQuery& query = *t->Query;
  const QString table = checkedTable(rule);
  // Table and column names become part of the SQL text and cannot be passed as parameters, so they
  // are checked before highestCode builds its select.
  checkSqlIdentifier(table);
  checkSqlIdentifier(rule.FieldName);
  // Codes typed in by hand can run ahead of the counter. With 41 as the highest stored code, 42 is
  // passed as the lowest acceptable answer.
  const qint64 minimum = highestCode(rule, query, table, t->session()) + 1;
  qint64 code = 0;
  query.runInTransaction([&](db::Connection& c, db::Transaction& tx) {
    db::StoredProc sp(c, QStringLiteral("SP_GENERATE_CODIGO"));
    // Upper case makes rules that spell the same table or field differently share one counter.
    sp.setParam(QStringLiteral("PCA_TABELA"), table.toUpper());
    sp.setParam(QStringLiteral("PCA_CAMPO"), rule.FieldName.toUpper());
    sp.setParam(QStringLiteral("PCA_GRUPO"), groupKey(rule, t->session()));
    sp.setParam(QStringLiteral("PCA_MINIMO"), static_cast<long long>(minimum));
    sp.execute(tx);
    code = sp.value(QStringLiteral("RCODIGO")).toInt();
  });
  return code;
}

// The trigger itself is not altered: a variable is set in the Firebird transaction's own context,
// for the trigger's code to read. Other transactions do not see it, and it disappears when this
// one ends.
void setTriggerSwitch(SqlQuery& query, const QString& triggerName, bool off) {
  checkSqlIdentifier(triggerName);
  // Without an open transaction the variable would not last until the statement it is meant for.
  if (!query.hasOpenTransaction())
    throw std::runtime_error(
        QStringLiteral("O gatilho [%1] só pode ser ligado ou desligado dentro de uma transação.")
            .arg(triggerName)
            .toStdString());
  query.clearSql();
  query.SQL << QStringLiteral("select rdb$set_context('USER_TRANSACTION', :NOME, :VALOR) from rdb$database");
  query.setParam(QStringLiteral("NOME"), TriggerSwitchVariable(triggerName));
  // Setting a context variable to null removes it, which is how the trigger is switched on again.
  query.setParam(QStringLiteral("VALOR"), off ? db::Value(QStringLiteral("1")) : db::Value());
  // Opening the select is what runs the function and sets the variable; the returned row is of no
  // use.
  query.open();
  query.close();
}

} // namespace

// --- Emptiness ----------------------------------------------------------------------------

bool IsFieldEmpty(const TField& field) {
  // Text, dates and blobs are empty when blank, numbers and times also when zero. A mandatory
  // numeric field therefore rejects 0, and a mandatory boolean rejects false.
  const db::Value v = field.value();
  switch (field.dataType()) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
  case TFieldType::Memo:
  case TFieldType::FmtMemo:
  case TFieldType::Date:
  case TFieldType::Blob:
    return v.isNull() || field.asString().trimmed().isEmpty();
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
  case TFieldType::AutoInc:
  case TFieldType::Boolean:
  case TFieldType::Float:
  case TFieldType::Currency:
  case TFieldType::BCD:
  case TFieldType::Time:
  case TFieldType::DateTime:
  case TFieldType::Bytes:
  case TFieldType::VarBytes:
    return v.isNull() || isZero(v);
  case TFieldType::Graphic:
    return v.isNull();
  // A field of unknown type always counts as empty, so its value is never searched for in the
  // database.
  case TFieldType::Unknown:
    return true;
  }
  return true;
}

// Each label is followed by a comma and the last comma becomes a blank, so a group of Série and
// Número reads "[Série,Número ]".
QString DuplicateMessage(const TValidCommand& rule) {
  QString labels;
  if (rule.GroupIndex > 0) {
    for (const TValidCommand* c : groupOf(rule))
      labels += c->label() + QLatin1Char(',');
    if (!labels.trimmed().isEmpty() && labels.endsWith(QLatin1Char(','))) labels.back() = QLatin1Char(' ');
  } else {
    labels = rule.label();
  }
  return formatMessage(
      QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [%s]"), {labels});
}

// --- Record validation ------------------------------------------------------------------------

void TSysTable::ValidateRecord() {
  // Each run starts with an empty list, so errors of an earlier attempt do not linger.
  // ValidateDelete does not clear it and adds to what is there.
  PendingErrors.clear();
  for (const auto& rule : Commands) {
    TValidCommand& c = *rule;
    TField* f = c.field();
    if (!c.DataSet || !f) continue;
    // A handler that sets accept to false takes over the rule completely: none of the checks below
    // run for it.
    if (OnValidate) {
      bool accept = true;
      OnValidate(c, accept, veValidate);
      if (!accept) continue;
    }
    const QString label = f->displayLabel();
    QObject* control = c.Control();

    const TFieldType type = f->dataType();
    const bool rangeType = type == TFieldType::SmallInt || type == TFieldType::Integer ||
                           type == TFieldType::Word || type == TFieldType::LargeInt;
    // Equal limits, such as 0 and 0, mean that no range is set. With limits 1 and 99 an empty
    // field fails as 0, and if it is also mandatory it gets a second error below.
    if (rangeType && c.MinValue != c.MaxValue) {
      const qint64 n = f->asInteger(); // an empty field counts as 0
      if (n < c.MinValue)
        AddError(formatMessage(QStringLiteral("O contéudo no campo [%s] deve ser maior ou igual a [%d]"),
                               {label, c.MinValue}),
                 control, RecordErrorKind::BelowMinimum, false);
      if (n > c.MaxValue)
        AddError(formatMessage(QStringLiteral("O contéudo no campo [%s] deve ser menor ou igual a [%d]"),
                               {label, c.MaxValue}),
                 control, RecordErrorKind::AboveMaximum, false);
    }

    const bool empty = IsFieldEmpty(*f);
    if (empty) {
      // The mandatory option wins over the advisory one. The last argument of AddError tells
      // whether the user may ignore the error, so only the advice can be passed over.
      if (c.has(voNotEmpty))
        AddError(formatMessage(QStringLiteral("É obrigatório o preenchimento do campo [%s]"), {label}),
                 control, RecordErrorKind::Empty, false);
      else if (c.has(voAlertEmpty))
        AddError(formatMessage(QStringLiteral("É aconselhável que o campo [%s] seja preenchido"), {label}),
                 control, RecordErrorKind::Empty, true);
    }

    // A table without a query still gets the range and emptiness checks above. Empty values stop
    // here too, so an optional reference left blank is not reported as missing.
    if (!Query) continue;
    Query->clearSql();
    if (empty) continue;
    if (!c.has(voCheckDuplic) && !c.has(voForeign)) continue;

    // A lookup needs only its own columns; a duplicate search also reads the
    // key, to tell the record itself from another row.
    QStringList selectFields;
    if (c.has(voCheckDuplic)) {
      selectFields = KeyFields;
      if (c.GroupIndex == 0 && IndexOfText(c.FieldName, selectFields) < 0 && !selectFields.isEmpty())
        selectFields << c.FieldName;
    } else {
      for (const TValidCommand* g : groupOf(c))
        selectFields << g->FieldName;
    }
    // The rows found stay in Query for onlyTheRecordItself further down, so nothing may reuse
    // Query in between.
    const bool found = searchValue(c, *Query, selectFields);

    if (!found && c.has(voForeign))
      AddError(formatMessage(
                   QStringLiteral("O valor digitado no campo [%s] não existe no cadastro correspondente"),
                   {label}),
               control, RecordErrorKind::NotFound, false);
    if (!found || !c.has(voCheckDuplic)) continue;

    // A duplicate in a key field can never be ignored, even when the rule carries voCanIgnore.
    const bool ignorable = c.has(voCanIgnore) && !c.has(voKey);
    // A record being inserted is not stored yet, so any row found belongs to another one. In other
    // states the record may have found itself and its key has to be compared.
    if (c.DataSet->state() == TDataSetState::Insert) {
      if (c.has(voAutoIncrement)) {
        // The old value must be taken first, because GenerateCode overwrites the field; the
        // message can then say that 12 became 13. GenerateCode also clears Query, so the rows
        // found are gone afterwards.
        const QString before = f->asString();
        c.GenerateCode();
        if (c.has(voDisplayAuto))
          AddError(
              formatMessage(
                  QStringLiteral("O valor no campo [%s] estava duplicado e foi alterado de [%s] para [%s]"),
                  {label, before, f->asString()}),
              control, RecordErrorKind::AutoCode, true);
      } else {
        AddError(DuplicateMessage(c), control, RecordErrorKind::Duplicate, ignorable);
      }
    } else if (!onlyTheRecordItself(*this, *Query)) {
      AddError(DuplicateMessage(c), control, RecordErrorKind::Duplicate, ignorable);
    }
  }
}

// --- Automatic codes ----------------------------------------------------------------------------

void TValidCommand::GenerateCode() {
  try {
    TSysTable* t = table();
    if (t && t->Query) t->Query->clearSql();
    int next = 0;
    if (t && t->OnGenerate) t->OnGenerate(*this, next);
    // A handler may supply the code itself: 7 is used as given, while anything below 1, including
    // an untouched 0, leaves the choice to the database counter.
    if (next < 1) next = static_cast<int>(nextCodeFromServer(*this));
    TField* f = field();
    if (!f) throw std::runtime_error("no field");
    f->setValue(next);
  } catch (...) {
    // Any failure, whether in the handler, the counter or the assignment, ends in this one
    // message, which names the field but not the cause.
    RaiseSysDatabaseErrorFmt(QStringLiteral("Impossível gerar código automaticamente. Campo [%s]"),
                             {FieldName});
  }
}

// --- Delete check ----------------------------------------------------------------------------------

void TSysTable::ValidateDelete() {
  for (const auto& rule : Commands) {
    for (const auto& item : rule->ReferentialIntegrity()) {
      // A missing query is a setup mistake rather than a problem with the record, so it throws
      // instead of joining the error list, even when the field is empty.
      if (!item->ReferentialQuery)
        throw std::runtime_error(
            formatMessage(QStringLiteral("Query referencial para o campo [%s] não setada."),
                          {rule->FieldName})
                .toStdString());
      SqlQuery& q = *item->ReferentialQuery;
      q.clearSql();
      const TField* f = rule->field();
      if (!f || IsFieldEmpty(*f)) continue;
      // The referring table must hold the value in a column of the same name as the rule's field.
      // The rule's company and branch options restrict this search as well.
      const bool found =
          CreateSQLSelect(q, item->ReferentialTable, rule->has(voMultiEmpresa), rule->has(voMultiFilial),
                          {rule->FieldName}, {rule->FieldName}, {f->value()});
      q.close();
      if (found)
        AddError(formatMessage(QStringLiteral("Existem registros referenciados ao campo [%s] na tabela [%s]"),
                               {f->displayLabel(), item->ReferentialTable}),
                 rule->Control(), RecordErrorKind::Referenced, false);
    }
  }
}

// --- Trigger switches ----------------------------------------------------------------------------

QString TriggerSwitchVariable(const QString& triggerName) {
  // " tr_item " becomes "TRIGGER_OFF_TR_ITEM". The trigger has to read exactly this name, so the
  // prefix and the upper case are part of the agreement with the database.
  return QStringLiteral("TRIGGER_OFF_") + triggerName.trimmed().toUpper();
}

// The switch depends on the trigger's name alone, so the delete and update pairs act identically
// and differ only in what they tell the reader. Each needs an open transaction on the query.
void DisableDeleteTrigger(SqlQuery& query, const QString& triggerName) {
  setTriggerSwitch(query, triggerName, true);
}
void EnableDeleteTrigger(SqlQuery& query, const QString& triggerName) {
  setTriggerSwitch(query, triggerName, false);
}
void DisableUpdateTrigger(SqlQuery& query, const QString& triggerName) {
  setTriggerSwitch(query, triggerName, true);
}
void EnableUpdateTrigger(SqlQuery& query, const QString& triggerName) {
  setTriggerSwitch(query, triggerName, false);
}

// --- Unique constraints ---------------------------------------------------------------------------

QList<UniqueKey> UniqueKeysOf(SqlQuery& query, const QString& tableName) {
  query.clearSql();
  // The left join keeps unique indexes that were created without a constraint, and inactive ones
  // are left out because they enforce nothing. The ordering matters: the loop below relies on the
  // rows of one index being adjacent.
  query.SQL << QStringLiteral(
                   "select trim(i.rdb$index_name) as INDICE, trim(rc.rdb$constraint_name) as RESTRICAO,")
            << QStringLiteral("trim(s.rdb$field_name) as CAMPO") << QStringLiteral("from rdb$indices i")
            << QStringLiteral("join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name")
            << QStringLiteral("left join rdb$relation_constraints rc on rc.rdb$index_name = i.rdb$index_name")
            << QStringLiteral("where i.rdb$relation_name = :TABELA and i.rdb$unique_flag = 1")
            << QStringLiteral("and coalesce(i.rdb$index_inactive, 0) = 0")
            << QStringLiteral("order by i.rdb$index_name, s.rdb$field_position");
  // Firebird stores unquoted names in upper case, so a name in mixed case would find nothing.
  query.setParam(QStringLiteral("TABELA"), tableName.trimmed().toUpper());
  query.open();
  QList<UniqueKey> keys;
  QString current;
  for (int row = 0; row < query.recordCount(); ++row) {
    const QString index = query.recordValue(row, 0).toString();
    // There is one row per index column, so a new key starts when the index name changes. Rows
    // IX_A/NUMERO, IX_A/SERIE, IX_B/ID give two keys, with two columns and one. The empty test
    // makes the first row open a key, so back() below has one to extend.
    if (index != current || keys.isEmpty()) {
      current = index;
      UniqueKey key;
      // Both names are kept because the engine's error may quote either the constraint or the
      // index.
      key.names << index;
      const QString constraint = query.recordValue(row, 1).toString();
      if (!constraint.isEmpty()) key.names << constraint;
      keys << key;
    }
    keys.back().columns << query.recordValue(row, 2).toString();
  }
  query.close();
  return keys;
}

// Returns true only when an error was added to the table; on false nothing was reported and the
// caller still has to deal with the database error.
bool ReportUniqueViolation(TSysTable& table, const db::DbError& error) {
  if (error.kind() != db::ErrorKind::UniqueViolation || !table.Query) return false;
  // From a text such as: violation of PRIMARY or UNIQUE KEY constraint "UK_NUMERO" on table, this
  // captures UK_NUMERO.
  static const QRegularExpression named(QStringLiteral("(?:constraint|index)\\s+\"([^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = named.match(error.engineMessage());
  if (!m.hasMatch()) return false;
  const QString name = m.captured(1);

  for (const auto& rule : table.Commands) {
    if (!rule->has(voCheckDuplic)) continue;
    const QString ruleTable = checkedTable(*rule);
    if (!isSqlIdentifier(ruleTable)) continue;
    for (const UniqueKey& key : UniqueKeysOf(*table.Query, ruleTable)) {
      // The name finds the index that was violated and the columns tie it to a rule. Without the
      // second test, the first duplicate rule on that table would be blamed for any of its
      // indexes.
      if (!key.names.contains(name, Qt::CaseInsensitive) || !backs(key, *rule)) continue;
      // Never ignorable, whatever the rule's options say, because the database has already refused
      // the record.
      table.AddError(DuplicateMessage(*rule), rule->Control(), RecordErrorKind::Duplicate, false);
      return true;
    }
  }
  return false;
}

QStringList UnbackedDuplicateRules(TSysTable& table) {
  QStringList unbacked;
  if (!table.Query) throw std::runtime_error("no query to read the table's constraints");
  for (const auto& rule : table.Commands) {
    // Rules whose duplicates the user may accept are passed over, since a unique index would
    // forbid exactly those records. Key rules are examined regardless.
    if (!rule->has(voCheckDuplic) || (rule->has(voCanIgnore) && !rule->has(voKey))) continue;
    const QString ruleTable = checkedTable(*rule);
    bool backed = false;
    if (isSqlIdentifier(ruleTable))
      for (const UniqueKey& key : UniqueKeysOf(*table.Query, ruleTable))
        backed = backed || backs(key, *rule);
    // A rule whose table name is not a valid identifier also ends up here. Members of a group are
    // judged one by one, so an unbacked group is listed once for each member that checks
    // duplicates.
    if (!backed) unbacked << rule->FieldName;
  }
  return unbacked;
}

} // namespace ld::fw
