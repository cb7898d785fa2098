#pragma once

#include "books/BalanceSheetReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace ld::books {

// "Balanço Patrimonial": the closing balance sheet's dialog. Its twin, the
// opening sheet ("Balanço Abertura", TsysRepBalancoAbert), is this form with
// one date and the base's display switches shown.
class TsysRepBalancoEncerramento : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepBalancoEncerramento(QWidget* parent = nullptr);
  TsysRepBalancoEncerramento(fw::TsysControl& session, fw::TsysDataModules& modules,
                             QWidget* parent = nullptr);
  ~TsysRepBalancoEncerramento() override;

  BalanceSheetReport& sheet() const { return static_cast<BalanceSheetReport&>(editor()); }

  void copyToEditor() override;

  QCheckBox* chePuloPagina = nullptr;
  QGroupBox* RGImpressao = nullptr;
  QButtonGroup* RGImpressaoItems = nullptr;
  QCheckBox* CkDataAbertura = nullptr;

protected:
  TsysRepBalancoEncerramento(BalanceSheetKind kind, fw::TsysControl& session, fw::TsysDataModules& modules,
                             QWidget* parent);

private:
  void buildOptions();
};

} // namespace ld::books
