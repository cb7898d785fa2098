/*
 * Turns a filled search context into one query and carries the chosen row back to the caller's
 * dataset. FillLocateFields sets the list that RunLocateSearch indexes into, so the list must not
 * change between the two. ChooseLocateRow then copies values out of the open result into
 * ReturnValues, and ApplyLocateResult pairs such values with target fields purely by position.
 */
#include "framework/record/RecordSearch.h"

#include <stdexcept>

namespace ld::fw {

QString LocateInvalidText(const QString& originalError) {
  return QStringLiteral("Pesquisa inválida!!!\nErro original: ") + originalError;
}

int FillLocateFields(LocateSearch& search, const TDataSet& source) {
  search.FieldNames.clear();
  search.Labels.clear();
  for (const auto& f : source.fields()) {
    if (!f->visible() || f->readOnly() || f->kind() == TFieldKind::Calculated) continue;
    search.FieldNames << f->fieldName();
    search.Labels << FieldLabel{f->fieldName(), f->displayLabel()};
  }
  // Without a match the last field stays: three fields give 2. An empty list gives -1, which
  // RunLocateSearch refuses with an exception.
  int chosen = static_cast<int>(search.FieldNames.size()) - 1;
  for (int i = 0; i < search.FieldNames.size(); ++i)
    if (search.FieldNames[i].compare(search.OrderField, Qt::CaseInsensitive) == 0) chosen = i;
  return chosen;
}

bool RunLocateSearch(const LocateSearch& search, SqlQuery& query, int fieldIndex, const QString& text,
                     bool partial) {
  if (fieldIndex < 0 || fieldIndex >= search.FieldNames.size())
    throw std::runtime_error("Nenhum campo escolhido para a pesquisa.");
  const bool everyRow = text.trimmed() == QLatin1String("*");
  const QString chosen = search.FieldNames.at(fieldIndex);

  // Copies, so that the typed condition joins the fixed filter for this run only and does not pile
  // up in the context.
  QStringList whereFields = search.WhereFields;
  QList<db::Value> whereValues = search.WhereValues;
  if (!everyRow) {
    whereFields << chosen;
    whereValues << db::Value(text);
  }
  const QStringList order = search.OrderField.isEmpty() ? QStringList() : QStringList{search.OrderField};
  if (!everyRow && partial)
    return CreateSQLLocate(query, search.TableName, search.MultiEmpresa, search.MultiFilial,
                           search.FieldNames, whereFields, whereValues, search.OrFields, search.OrValues,
                           order, search.Labels, false);
  return CreateSQLSelect(query, search.TableName, search.MultiEmpresa, search.MultiFilial, search.FieldNames,
                         whereFields, whereValues, search.OrFields, search.OrValues, order, search.Labels);
}

bool ChooseLocateRow(LocateSearch& search, const SqlQuery& result, int row) {
  // Checked before the clear, so a refused row leaves the values of an earlier choice in place.
  if (!result.isActive() || row < 0 || row >= result.recordCount()) return false;
  search.ReturnValues.clear();
  for (const QString& name : search.ReturnFields) {
    const int column = result.fields().indexOf(name);
    // The NULL holds the position: were a missing column skipped, the values after it would move
    // to the wrong target fields.
    search.ReturnValues << (column >= 0 ? result.recordValue(row, column) : db::Value());
  }
  return true;
}

bool ApplyLocateResult(TDataSet* master, TDataSet& target, const QStringList& targetFields,
                       const QList<db::Value>& values) {
  // This first pass only looks, so that neither dataset goes into edit when there is nothing to
  // write.
  bool any = false;
  for (int i = 0; i < targetFields.size() && i < values.size(); ++i)
    any = any || (!values[i].isNull() && target.findField(targetFields[i]));
  if (!any) return false;
  if (master && master->isActive() && !master->isEditing()) master->edit();
  if (!target.isEditing()) target.edit();
  for (int i = 0; i < targetFields.size() && i < values.size(); ++i) {
    if (values[i].isNull() || targetFields[i].trimmed().isEmpty()) continue;
    if (TField* f = target.findField(targetFields[i])) f->setValue(values[i]);
  }
  return true;
}

} // namespace ld::fw
