#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "statements/ManagerialDreReport.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace Ui {
class DlgRepDREGerencialA;
}

namespace ld::statements {

class RangeEdits;

// "Demonstração de Resultado Gerencial ( Análise Horizontal )": month, year,
// how many periods the template shows and the model ("Anual", "Mensal"),
// the branch and cost-centre ranges and the options. "Imprimir" checks the
// ranges and prints six periods through the chosen template.
class TsysDlgRepDREGerencial_A : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysDlgRepDREGerencial_A(QWidget* parent = nullptr);
  TsysDlgRepDREGerencial_A(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysDlgRepDREGerencial_A() override;

  ManagerialDreReport& statement() const { return static_cast<ManagerialDreReport&>(editor()); }

  void cboAnosChange();
  void copyToEditor();
  void printClicked();

  QComboBox* cboMes = nullptr;
  QComboBox* cboAno = nullptr;
  QComboBox* cboAnos = nullptr;
  QRadioButton* rdbAnual = nullptr;
  QRadioButton* rdbMensal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QCheckBox* def_cheSaldosZerados = nullptr;
  QCheckBox* chkAnalitico = nullptr;

private:
  std::unique_ptr<Ui::DlgRepDREGerencialA> m_ui;
  RangeEdits* m_edits = nullptr;
};

} // namespace ld::statements
