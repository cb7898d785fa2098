#include "masterdata/FormulaEditorLists.h"

#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"

namespace ld::masterdata {

namespace {

// The rows of an open query into a pick list: one cell per column (the
// column's field as text) and the key field as the row's key; rows whose
// key is in leftOut are skipped.
void readRows(fw::SqlQuery& query, const QString& keyField, PickList& list, const QList<int>& leftOut = {}) {
  list.clear();
  list.rows.reserve(static_cast<size_t>(query.recordCount()));
  list.keys.reserve(static_cast<size_t>(query.recordCount()));
  const fw::TField& key = query.fieldByName(keyField);
  std::vector<const fw::TField*> cells;
  cells.reserve(list.columns.size());
  for (const PickColumn& column : list.columns)
    cells.push_back(&query.fieldByName(column.field));
  for (query.first(); !query.eof(); query.next()) {
    const int id = static_cast<int>(key.asInteger());
    if (leftOut.contains(id)) continue;
    QStringList row;
    row.reserve(static_cast<qsizetype>(cells.size()));
    for (const fw::TField* field : cells)
      row << field->asString().trimmed();
    list.rows.push_back(row);
    list.keys.push_back(id);
  }
}

} // namespace

FormulaEditorLists::FormulaEditorLists(fw::TsysDataModules& modules) : m_modules(modules) {
  m_accounts.columns = accountPickColumns();
  m_items.columns = itemPickColumns();
}

void FormulaEditorLists::OpenAccountList() {
  OpenAccountList(m_modules.control().Empresa);
}

bool FormulaEditorLists::OpenAccountList(int company) {
  fw::SqlQuery query(m_modules);
  // The list by name ignores the grade count, which only the tree kind uses.
  const AccountingLib lib(m_modules, 0);
  lib.OpenAccountList(query, company, QString(), QString(), QString(), QString(), 0);
  readRows(query, QStringLiteral("ID_PLANO"), m_accounts);
  return !m_accounts.isEmpty();
}

void FormulaEditorLists::OpenItemList(int company, int statement, const QList<int>& leftOut) {
  fw::SqlQuery query(m_modules);
  query.SQL =
      QStringList{QStringLiteral("SELECT ID_ITEM, DI_NOME"), QStringLiteral("FROM DEMONSTRATIVO_ITEM "),
                  QStringLiteral("WHERE ID_EMPRESA=:ID_EMPRESA AND"),
                  QStringLiteral("ID_DEMONSTRATIVO=:ID_DEMONSTRATIVO"), QStringLiteral("ORDER BY ID_ITEM")};
  query.setParam(QStringLiteral("ID_EMPRESA"), company);
  query.setParam(QStringLiteral("ID_DEMONSTRATIVO"), statement);
  query.open();
  readRows(query, QStringLiteral("ID_ITEM"), m_items, leftOut);
}

} // namespace ld::masterdata
