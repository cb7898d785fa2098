/*
 * Turns a search on one chosen field of a table into a parameterised select and opens it in a
 * result query. RecordLocate holds the screen's choices; request() copies them into a plain
 * RecordLocateQuery, which buildRecordLocateSQL() or a bound replacement turns into SQL text and
 * parameters. LoadLocateFields() has to run first, since it fills the lists that the chosen index,
 * the select list and the result labels depend on. The type of the chosen field decides which
 * inputs count: text, dates, numbers or integers.
 */
#include "framework/record/RecordEditorLocate.h"

#include "framework/data/DefFile.h"

#include <stdexcept>

namespace ld::fw {

namespace {

const QString kParamsError = QStringLiteral("CreateSQLSelect : parametros invalidos");

// Puts a backslash before each character that like treats specially, and before the backslash
// itself since it is the escape character: 50%_a becomes 50\%\_a.
QString likeEscaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

} // namespace

// The kind picks both the bounds request() copies and the shape of the condition. A type that maps
// to None cannot be searched, and ExecuteLocate() refuses it.
LocateRangeKind locateKindOf(TFieldType type) {
  switch (type) {
  case TFieldType::String:
  case TFieldType::Memo:
  case TFieldType::FmtMemo:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
    return LocateRangeKind::Text;
  case TFieldType::Date:
  case TFieldType::DateTime:
    return LocateRangeKind::Date;
  case TFieldType::Float:
  case TFieldType::Currency:
  case TFieldType::BCD:
    return LocateRangeKind::Numeric;
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Bytes:
  case TFieldType::LargeInt:
    return LocateRangeKind::Integer;
  default:
    return LocateRangeKind::None;
  }
}

// Each condition is returned together with the parameters it names, appended to params. The column
// text goes into the SQL as given, because only r.field is checked here. With no field there is no
// condition.
QStringList locateFieldConditions(const RecordLocateQuery& r, const QString& column,
                                  QList<QPair<QString, db::Value>>& params) {
  QStringList conditions;
  if (r.field.isEmpty()) return conditions;
  checkSqlIdentifier(r.field);
  switch (locateKindOf(r.fieldType)) {
  case LocateRangeKind::Text:
    // A lone asterisk asks for all rows, so no condition is added. Trimming serves this test only;
    // the text is bound with its spaces.
    if (r.text.trimmed() != QLatin1String("*")) {
      switch (r.mode) {
      case LocateTextMode::Somente:
        conditions << column + QStringLiteral(" = ") + sizedTextParam(QStringLiteral("TEXTO"), r.text);
        params << qMakePair(QStringLiteral("TEXTO"), db::Value(r.text));
        break;
      case LocateTextMode::Iniciado:
        conditions << column + QStringLiteral(" starting with ") +
                          sizedTextParam(QStringLiteral("TEXTO"), r.text);
        params << qMakePair(QStringLiteral("TEXTO"), db::Value(r.text));
        break;
      case LocateTextMode::Contendo: {
        // The typed text is matched literally: its own % and _ are no wildcards.
        const QString pattern = QLatin1Char('%') + likeEscaped(r.text) + QLatin1Char('%');
        // The parameter is sized from the finished pattern, which is longer than the typed text:
        // 5% is bound as %5\%%. The escape clause is what makes the added backslashes count as
        // escapes.
        conditions << column + QStringLiteral(" like ") + sizedTextParam(QStringLiteral("TEXTO"), pattern) +
                          QStringLiteral(" escape '\\'");
        params << qMakePair(QStringLiteral("TEXTO"), db::Value(pattern));
        break;
      }
      }
    }
    break;
  case LocateRangeKind::Date:
    conditions << column + QStringLiteral(" >= :valorInicial");
    // An end date of 31 March becomes "before 1 April 00:00", so a row stamped 31 March 18:30 is
    // found. A plain date has no time part and can use an inclusive end.
    if (r.fieldType == TFieldType::DateTime) {
      // The whole last day counts, whatever the time of day.
      conditions << column + QStringLiteral(" < :valorFinal");
      params << qMakePair(QStringLiteral("valorInicial"), db::Value(r.rangeStart.toDate().startOfDay()));
      params << qMakePair(QStringLiteral("valorFinal"),
                          db::Value(r.rangeEnd.toDate().addDays(1).startOfDay()));
    } else {
      conditions << column + QStringLiteral(" <= :valorFinal");
      params.emplaceBack(QStringLiteral("valorInicial"), db::Value(r.rangeStart.toDate()));
      params.emplaceBack(QStringLiteral("valorFinal"), db::Value(r.rangeEnd.toDate()));
    }
    break;
  case LocateRangeKind::Numeric:
  case LocateRangeKind::Integer:
    // A bound left empty leaves its side open.
    if (!r.rangeStart.isNull()) {
      conditions << column + QStringLiteral(" >= :valorInicial");
      params << qMakePair(QStringLiteral("valorInicial"), r.rangeStart);
    }
    if (!r.rangeEnd.isNull()) {
      conditions << column + QStringLiteral(" <= :valorFinal");
      params << qMakePair(QStringLiteral("valorFinal"), r.rangeEnd);
    }
    break;
  case LocateRangeKind::None:
    break;
  }
  return conditions;
}

SqlCommand buildRecordLocateSQL(const RecordLocateQuery& r) {
  // Names are joined into the SQL text, so each one is checked first; the values travel as
  // parameters.
  checkSqlIdentifier(r.tableName);
  for (const QStringList* names : {&r.selectFields, &r.keyFields, &r.notFields, &r.orFields, &r.orderFields})
    for (const QString& n : *names)
      checkSqlIdentifier(n);
  // The loops below read names and values by the same index, so each pair of lists must have equal
  // length.
  if (r.keyFields.size() != r.keyValues.size() || r.notFields.size() != r.notValues.size() ||
      r.orFields.size() != r.orValues.size())
    throw std::runtime_error(kParamsError.toStdString());

  SqlCommand c;
  BuildSelectFieldList(c.lines, r.selectFields, r.multiEmpresa, r.multiFilial);
  c.lines << QStringLiteral("from ") + r.tableName;

  QStringList conditions;
  // The branch filter applies only inside the company filter; multiFilial alone adds nothing.
  if (r.multiEmpresa) {
    conditions << QStringLiteral("Id_Empresa = :ID_EMPRESA_SESSAO");
    c.params << qMakePair(QStringLiteral("ID_EMPRESA_SESSAO"),
                          db::Value(static_cast<long long>(r.session.empresa)));
    if (r.multiFilial) {
      conditions << QStringLiteral("Id_Filial = :ID_FILIAL_SESSAO");
      c.params << qMakePair(QStringLiteral("ID_FILIAL_SESSAO"),
                            db::Value(static_cast<long long>(r.session.estabelecimento)));
    }
  }
  // One counter runs through all three lists, so a field used more than once still gets distinct
  // parameters. Excluding Id, matching Id and offering Status twice gives __Id1, _Id2, Status3 and
  // Status4.
  int n = 0;
  for (int i = 0; i < r.notFields.size(); ++i) {
    const QString param = QStringLiteral("__") + r.notFields[i] + QString::number(++n);
    conditions << r.notFields[i] + QStringLiteral(" <> :") + param;
    c.params << qMakePair(param, r.notValues[i]);
  }
  for (int i = 0; i < r.keyFields.size(); ++i) {
    const QString param = QStringLiteral("_") + r.keyFields[i] + QString::number(++n);
    conditions << r.keyFields[i] + QStringLiteral(" = :") + param;
    c.params << qMakePair(param, r.keyValues[i]);
  }
  if (!r.orFields.isEmpty()) {
    QStringList alternatives;
    for (int i = 0; i < r.orFields.size(); ++i) {
      const QString param = r.orFields[i] + QString::number(++n);
      alternatives << r.orFields[i] + QStringLiteral(" = :") + param;
      c.params << qMakePair(param, r.orValues[i]);
    }
    // The brackets are needed because "and" binds tighter than "or"; without them one alternative
    // could bypass the other conditions.
    conditions << QStringLiteral("(") + alternatives.join(QStringLiteral(" or ")) + QStringLiteral(")");
  }

  conditions << locateFieldConditions(r, r.field, c.params);

  for (int i = 0; i < conditions.size(); ++i)
    c.lines << (i == 0 ? QStringLiteral("where ") : QStringLiteral("and ")) + conditions[i];
  // The extra text is appended as written, so it must bring its own "and", or "where" when no
  // condition came before it.
  if (!r.extraSql.trimmed().isEmpty()) c.lines << QLatin1Char(' ') + r.extraSql;

  if (!r.orderFields.isEmpty()) {
    QStringList order;
    // Company and branch lead the sort whenever they are filtered on, ahead of the requested
    // fields.
    if (r.multiEmpresa) {
      order << QStringLiteral("Id_Empresa");
      if (r.multiFilial) order << QStringLiteral("Id_Filial");
    }
    order << r.orderFields;
    c.lines << QStringLiteral("order by ") + order.join(QLatin1Char(','));
  }
  return c;
}

// --- RecordLocate -----------------------------------------------------------------------

RecordLocate::RecordLocate(TSysTable& table, SqlQuery& result) : m_table(table), m_result(result) {}

// Key fields missing from the displayed ones are added to the table's own Displays list, so every
// result row carries its key. The lists are then rebuilt from it; a name the table does not know
// serves as its own label.
void RecordLocate::LoadLocateFields(bool readSettings) {
  if (readSettings) LoadDisplays(m_table);
  for (const QString& key : m_table.KeyFields)
    if (!m_table.Displays.contains(key, Qt::CaseInsensitive)) m_table.Displays << key.toLower();
  LocateFields.clear();
  LocateSelectFields.clear();
  for (const QString& name : m_table.Displays) {
    const TField* f = m_table.findField(name);
    LocateFields << FieldLabel{name, f ? f->displayLabel() : name};
    LocateSelectFields << name;
  }
  LocateOrderFields = m_table.OrderBy;
  // If the list has shrunk below the chosen index, the choice falls back to the first field, or to
  // none when the list is empty. A choice of none (-1) stays none.
  if (m_chosen >= LocateFields.size()) m_chosen = LocateFields.isEmpty() ? -1 : 0;
}

QStringList RecordLocate::fieldLabels() const {
  QStringList labels;
  for (const FieldLabel& l : LocateFields)
    labels << l.label;
  return labels;
}

void RecordLocate::setChosenField(int index) {
  m_chosen = (index >= 0 && index < LocateFields.size()) ? index : -1;
}

// Null when nothing is chosen, and also when the chosen name is not a field of the table; callers
// must handle both.
TField* RecordLocate::chosenTableField() const {
  if (m_chosen < 0 || m_chosen >= LocateFields.size()) return nullptr;
  return m_table.findField(LocateFields.at(m_chosen).name);
}

LocateRangeKind RecordLocate::rangeKind() const {
  const TField* f = chosenTableField();
  return f ? locateKindOf(f->dataType()) : LocateRangeKind::None;
}

// The end follows the start so the range never turns round: with an end of 10 May, a start of 15
// May moves the end to 15 May. Clearing the start clears the end too, while an end not yet set
// stays unset.
void RecordLocate::setDateStart(const QDate& date) {
  m_dateStart = date;
  if (!date.isValid())
    m_dateEnd = QDate();
  else if (m_dateEnd.isValid() && date > m_dateEnd)
    m_dateEnd = date;
}

// A start of 500 over an end of 200 raises the end to 500. Unlike the dates, clearing the start
// leaves the end alone, which gives a range open below.
void RecordLocate::setNumericStart(std::optional<Money> value) {
  m_numStart = value;
  if (value && m_numEnd && *value > *m_numEnd) m_numEnd = value;
}

void RecordLocate::setIntegerStart(std::optional<qint64> value) {
  m_intStart = value;
  if (value && m_intEnd && *value > *m_intEnd) m_intEnd = value;
}

// Going to the next month and back one day finds the last day whatever the month's length: any day
// in February 2024 gives 1 to 29 February.
void RecordLocate::setMonth(const QDate& day) {
  if (!day.isValid()) return;
  m_dateStart = QDate(day.year(), day.month(), 1);
  m_dateEnd = m_dateStart.addMonths(1).addDays(-1);
}

RecordLocateQuery RecordLocate::request() const {
  RecordLocateQuery r;
  r.tableName = m_table.TableName;
  r.multiEmpresa = m_table.MultiEmpresa;
  r.multiFilial = m_table.MultiFilial;
  r.session = SessionFilter::of(m_table.session());
  r.selectFields = LocateSelectFields;
  if (const TField* f = chosenTableField()) {
    r.field = f->fieldName();
    r.fieldType = f->dataType();
  }
  r.mode = mode;
  r.text = text;
  // Only the bounds of the chosen field's kind are copied, so values left from another kind have
  // no effect. An unset number leaves its bound empty, which opens that side of the range.
  switch (rangeKind()) {
  case LocateRangeKind::Date:
    r.rangeStart = db::Value(m_dateStart);
    r.rangeEnd = db::Value(m_dateEnd);
    break;
  case LocateRangeKind::Numeric:
    if (m_numStart) r.rangeStart = db::Value(*m_numStart);
    if (m_numEnd) r.rangeEnd = db::Value(*m_numEnd);
    break;
  case LocateRangeKind::Integer:
    if (m_intStart) r.rangeStart = db::Value(static_cast<long long>(*m_intStart));
    if (m_intEnd) r.rangeEnd = db::Value(static_cast<long long>(*m_intEnd));
    break;
  default:
    break;
  }
  r.keyFields = LocateKeyFields;
  r.keyValues = LocateKeyValues;
  r.notFields = LocateNotFields;
  r.notValues = LocateNotValues;
  r.orFields = LocateOrFields;
  r.orValues = LocateOrValues;
  r.extraSql = LocateExtraSQL;
  r.orderFields = LocateOrderFields;
  return r;
}

// False means no search was run and the result query was left untouched. A bound BuildLocateSQL
// replaces the default builder entirely, but its command is run and labelled the same way.
bool RecordLocate::ExecuteLocate() {
  if (!chosenTableField() || rangeKind() == LocateRangeKind::None) return false;
  SqlWaitCursor wait;
  const RecordLocateQuery r = request();
  const SqlCommand command = BuildLocateSQL ? BuildLocateSQL(r) : buildRecordLocateSQL(r);
  m_result.clearSql();
  m_result.SQL = command.lines;
  for (const auto& p : command.params)
    m_result.setParam(p.first, p.second);
  m_result.open();
  labelResult();
  return true;
}

// A column is recognised by field name or by label, so SQL that names a column after its label
// still works. Columns matching neither are hidden.
void RecordLocate::labelResult() {
  for (const auto& f : m_result.fields()) {
    QString label;
    for (const FieldLabel& l : LocateFields)
      if (f->fieldName().compare(l.name, Qt::CaseInsensitive) == 0 ||
          f->fieldName().compare(l.label, Qt::CaseInsensitive) == 0)
        label = l.label;
    f->setVisible(!label.isEmpty());
    if (!label.isEmpty()) f->setDisplayLabel(label);
  }
}

// A field not yet in the order is added as the last sort key; one already there is removed. With
// order "nome", toggling "Codigo" gives nome,codigo, and toggling it again gives nome.
void RecordLocate::toggleOrder(const QString& fieldName) {
  const QString name = fieldName.toLower();
  const qsizetype at = m_table.OrderBy.indexOf(name);
  if (at >= 0)
    m_table.OrderBy.removeAt(at);
  else
    m_table.OrderBy << name;
  // This copies the changed order into LocateOrderFields, which the search reads, so it must come
  // before ExecuteLocate().
  LoadLocateFields(false);
  ExecuteLocate();
}

// Answers from the copy made by LoadLocateFields(), not from the table's own list.
bool RecordLocate::isOrdered(const QString& fieldName) const {
  return LocateOrderFields.contains(fieldName, Qt::CaseInsensitive);
}

} // namespace ld::fw
