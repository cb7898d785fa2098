#pragma once

#include "framework/record/RecordEditor.h"
#include "statements/ParametroContaEditor.h"

#include <QList>
#include <QString>

#include <vector>

// The company's one row of CONFIGURACAO_AN_FINANCEIRA: the five accounts the
// financial ratios are built from (current assets, current liabilities,
// long-term receivables, long-term liabilities, total assets). The key is
// the company, so a second row for it is a duplicate; the screen shows only
// the working company's row. The accounts are chosen from one list: every
// account of the company by name, or after F5 the last-grade ones.
namespace ld::statements {

class FinancialRatiosConfigEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  FinancialRatiosConfigEditor(fw::TsysDataModules& modules, fw::TsysControl& session,
                              MessagePresenter& presenter, QObject* parent = nullptr);

  // The five account columns with their captions on the form, in form order.
  static const std::vector<ParametroAccountField>& accountFields();

  // Shows the working company's row when it has one; without it the record
  // stays empty, ready for a new one. Errors are shown; false then.
  bool LoadCompanyRow();

  const QList<ParametroAccount>& accounts() const { return m_accounts; }
  bool lastGradeOnly() const { return m_lastGradeOnly; }
  // Every account (the form opening) or, with lastGradeOnly (F5), the
  // last-grade ones.
  bool RefreshAccounts(bool lastGradeOnly);

signals:
  void accountsChanged();

private:
  int m_lastGrau = 5;
  bool m_lastGradeOnly = false;
  QList<ParametroAccount> m_accounts;
};

} // namespace ld::statements
