#pragma once

#include "framework/data/SqlBuilderQuery.h"

#include <QString>

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::masterdata {

// The search of "Pesquisar Conta Origem": the company's accounts of one
// grade, found by name. The result's visible columns are "Nome Conta" and
// "Conta Pai" (the parent account's name); ID_EMPRESA, ID_PLANO,
// PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU and PL_DEPRECIACAO travel
// hidden. The result stays empty until the first search.
class DepreciationSourcePicker {
public:
  DepreciationSourcePicker(fw::TsysDataModules& modules, int company, int grade);

  int grade() const { return m_grade; }
  fw::SqlQuery& result() { return m_result; }
  const fw::SqlQuery& result() const { return m_result; }

  // A trimmed "*" lists every account of the grade; otherwise the accounts
  // whose name begins with the text ("Parcial") or contains it ("Contendo",
  // `contains` true), the text matched literally. Always by name. True when
  // rows were found.
  bool search(const QString& text, bool contains);

  // The reduced code of a result row; 0 when there is no such row.
  int accountAt(int row) const;
  // The name of a result row; empty when there is no such row.
  QString nameAt(int row) const;

private:
  fw::SqlQuery m_result;
  int m_company;
  int m_grade;
};

} // namespace ld::masterdata
