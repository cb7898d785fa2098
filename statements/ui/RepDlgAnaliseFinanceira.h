#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "statements/FinancialRatiosReport.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QSpinBox;

namespace Ui {
class RepDlgAnaliseFinanceira;
}

namespace ld::statements {

class RangeEdits;

// "Análise Financeira": the period, the first page, the branch and
// cost-centre ranges and the two entry-kind boxes; "Imprimir" checks them
// and prints the ten ratios through rbAnaliseFinanceira.rtm.
class TsysRepDlgAnaliseFinanceira : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysRepDlgAnaliseFinanceira(QWidget* parent = nullptr);
  TsysRepDlgAnaliseFinanceira(fw::TsysControl& session, fw::TsysDataModules& modules,
                              QWidget* parent = nullptr);
  ~TsysRepDlgAnaliseFinanceira() override;

  FinancialRatiosReport& analysis() const { return static_cast<FinancialRatiosReport&>(editor()); }

  void copyToEditor();
  void printClicked();

  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QCheckBox* def_cheImpSaldosCorrigidosDep = nullptr;
  QCheckBox* def_cheSaldosEncerrados = nullptr;

private:
  std::unique_ptr<Ui::RepDlgAnaliseFinanceira> m_ui;
  RangeEdits* m_edits = nullptr;
};

} // namespace ld::statements
