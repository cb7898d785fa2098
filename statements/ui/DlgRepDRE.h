#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "statements/IncomeStatementReport.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace Ui {
class DlgRepDRE;
}

namespace ld::statements {

// "D.R.E. (Demonstrativo de Resultado do Exercício)": the period, the first
// page, the grades shown, the model, the DLPA and its prior balance, the
// opening date; "Imprimir" checks the dates and prints through the device
// menu or in text mode.
class TsysDlgRepDRE : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysDlgRepDRE(QWidget* parent = nullptr);
  TsysDlgRepDRE(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysDlgRepDRE() override;

  IncomeStatementReport& statement() const { return static_cast<IncomeStatementReport&>(editor()); }

  // The controls' values into the report.
  void copyToEditor();
  // "Imprimir": the controls, then the report's own click.
  void printClicked();
  // Both DLPA check boxes: the amount and the second box follow the first.
  void chkImprimirDLPAClick();

  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QComboBox* cboGrau = nullptr;
  QGroupBox* rdgModeloDRE = nullptr;
  QRadioButton* rdbModelo1 = nullptr;
  QRadioButton* rdbModelo2 = nullptr;
  QCheckBox* chkImprimirDLPA = nullptr;
  QCheckBox* chkInfoSaldoAntDLPA = nullptr;
  QLineEdit* edtDLPA = nullptr;
  QCheckBox* CkDataAbertura = nullptr;

private:
  // The typed amount into the report, shown again in the display format.
  void showAmount();
  void displayAmount();

  std::unique_ptr<Ui::DlgRepDRE> m_ui;
};

} // namespace ld::statements
