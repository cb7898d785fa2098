#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "statements/ManagerialDreReport.h"

#include <array>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace Ui {
class DlgRepDREGerencial;
}

namespace ld::statements {

class RangeEdits;

// "Demonstração de Resultado Gerencial": the period, the first page, the
// branch and cost-centre ranges and the options; the grouped command turns
// it into "Demonstração de Resultado Gerencial Agrupado" (SetGroupedMode),
// whose "Modelo" and five codes choose the columns. "Imprimir" checks the
// parameters and prints through the device menu.
class TsysDlgRepDREGerencial : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysDlgRepDREGerencial(QWidget* parent = nullptr);
  TsysDlgRepDREGerencial(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysDlgRepDREGerencial() override;

  ManagerialDreReport& statement() const { return static_cast<ManagerialDreReport&>(editor()); }

  Q_INVOKABLE void SetGroupedMode();
  void RadioGroup1Click();
  void copyToEditor();
  void printClicked();

  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QCheckBox* def_cheSaldosZerados = nullptr;
  QCheckBox* chkAnalitico = nullptr;
  QRadioButton* rdbPorFilial = nullptr;
  QRadioButton* rdbPorCusto = nullptr;
  std::array<QSpinBox*, 5> custo{};

private:
  std::unique_ptr<Ui::DlgRepDREGerencial> m_ui;
  RangeEdits* m_edits = nullptr;
};

} // namespace ld::statements
