#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "statements/FinancialRatiosConfig.h"

#include <QHash>
#include <QList>

#include <memory>

class QComboBox;

namespace Ui {
class DlgAnaliseFinanceira;
}

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::statements {

// "Configuração para Analise Financeira": the company's five ratio accounts,
// each a reduced code beside a lookup of the account's name ("Conta
// Analítica", with its parent as "Conta Sintética"). The lookups list every
// account; F5 lists the last-grade ones. The search is off: the screen
// always shows the company's row.
class TsysDlgAnaliseFinanceira : public fw::TDlgDefault {
  Q_OBJECT

public:
  explicit TsysDlgAnaliseFinanceira(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  TsysDlgAnaliseFinanceira(std::unique_ptr<FinancialRatiosConfigEditor> editor,
                           const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  ~TsysDlgAnaliseFinanceira() override;

  FinancialRatiosConfigEditor& config() const { return static_cast<FinancialRatiosConfigEditor&>(editor()); }

  // Called by the command after creating the form.
  Q_INVOKABLE void LoadCompanyRow();

  struct AccountRow {
    QString field;
    fw::TDBEdit* code = nullptr;
    QComboBox* lookup = nullptr;
  };
  QList<AccountRow> accountRows;
  fw::TDBEdit* edtID_EMPRESA = nullptr;

protected:
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void fillLookups();
  void showLookups();
  void showLookup(const AccountRow& row);
  void chooseFromLookup(const AccountRow& row, int index);

  std::unique_ptr<Ui::DlgAnaliseFinanceira> m_ui;
  bool m_showing = false;
  QHash<int, int> m_row;
};

} // namespace ld::statements
