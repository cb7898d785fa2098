#pragma once

#include "books/AssetControlReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QCheckBox;

namespace ld::books {

// "Controle de Patrimônio": the fixed-asset control's dialog. The
// account-range dialog without branch and cost-centre selection (each asset
// is read on its own branch and cost centre), with "Exibir conta de
// depreciação"; "Relatório Analítico" chooses the analytic template. It
// prints through its templates only ("Modo Texto" hidden).
class TSysDlgRepContPatrimonio : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TSysDlgRepContPatrimonio(QWidget* parent = nullptr);
  TSysDlgRepContPatrimonio(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TSysDlgRepContPatrimonio() override;

  AssetControlReport& patrimonio() const { return static_cast<AssetControlReport&>(editor()); }

  void copyToEditor() override;
  // "Relatório Analítico" or "Exibir conta de depreciação" clicked: the
  // template follows "Relatório Analítico".
  void chkAnaliticoClick();

  QCheckBox* chkExibirContaDep = nullptr;
};

} // namespace ld::books
