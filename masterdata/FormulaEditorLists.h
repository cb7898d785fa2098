#pragma once

#include "masterdata/FormulaEditor.h"

#include <QList>

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::masterdata {

// The formula editor's two lists, the picker's drop-down sources, read for
// the session of a data module:
// - the company's accounts by name (sp_list_plano with no kind, grade or
//   range), with their parent's name and their grade, keyed by ID_PLANO;
// - the lines of one statement (DEMONSTRATIVO_ITEM) by number, keyed by
//   ID_ITEM. The query is fixed; the lines a formula may not reference are
//   given as a list of line numbers and left out of the rows, so no caller
//   adds SQL of its own.
class FormulaEditorLists {
public:
  explicit FormulaEditorLists(fw::TsysDataModules& modules);

  // Reads the accounts of the session's working company again.
  void OpenAccountList();
  // Reads the accounts of a company; true when it has any.
  bool OpenAccountList(int company);
  // Reads the lines of a company's statement, without the ones in leftOut.
  void OpenItemList(int company, int statement, const QList<int>& leftOut = {});

  const PickList& accounts() const { return m_accounts; }
  const PickList& items() const { return m_items; }

private:
  fw::TsysDataModules& m_modules;
  PickList m_accounts;
  PickList m_items;
};

} // namespace ld::masterdata
