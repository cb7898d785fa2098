#pragma once

#include "framework/data/SqlBuilder.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTableDataSet.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

// The record-search dialog's logic: the search context that the caller
// fills, the search itself ("*" lists every row, "Exata" compares the
// chosen field with the typed text, "Parcial" finds the values that begin
// with it), the choice of a row and the hand-over of the chosen values to
// the caller's dataset.
namespace ld::fw {

struct LocateSearch {
  QString TableName;
  bool MultiEmpresa = false;
  bool MultiFilial = false;
  // The searchable fields, in the order of the field list; also the select list.
  QStringList FieldNames;
  // One entry per searchable field: name and display label.
  FieldLabels Labels;
  // A fixed filter and alternative conditions applied to every search.
  QStringList WhereFields;
  QList<db::Value> WhereValues;
  QStringList OrFields;
  QList<db::Value> OrValues;
  QString OrderField;
  // The fields whose values are returned, and the values (one per field,
  // NULL where the result had no such column), set by a choice.
  QStringList ReturnFields;
  QList<db::Value> ReturnValues;
};

// "Pesquisa inválida!!!", a line break, "Erro original: " and the message.
QString LocateInvalidText(const QString& originalError);

// Fills the context's searchable fields from the searched dataset (visible,
// not read-only, data fields, in field order) and returns the index to
// preselect: the last field named like OrderField, else the last one.
int FillLocateFields(LocateSearch& search, const TDataSet& source);

// Runs one search into the query. `fieldIndex` is the chosen entry of
// FieldNames; the text is compared as typed (a trimmed "*" asks for every
// row). Throws (std::runtime_error and database errors) for an invalid
// search, including no chosen field. Returns true when rows were found.
bool RunLocateSearch(const LocateSearch& search, SqlQuery& query, int fieldIndex, const QString& text,
                     bool partial);

// The choice of a result row: sets ReturnValues from that row. False, and
// nothing set, when the result holds no row.
bool ChooseLocateRow(LocateSearch& search, const SqlQuery& result, int row);

// Writes the returned values into the caller's dataset: the master (when
// given) and the target go into edit when browsing, then each target field
// takes the value of the same position. A NULL value (nothing returned for
// it) is never written, so a choice without a row leaves the fields as
// they were. Returns true when a value was written.
bool ApplyLocateResult(TDataSet* master, TDataSet& target, const QStringList& targetFields,
                       const QList<db::Value>& values);

} // namespace ld::fw
