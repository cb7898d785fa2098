#pragma once

#include "books/TrialBalanceReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;

namespace ld::books {

// "Balancete de Verificação": the trial balance's dialog. Adds to the
// account-range dialog the page break per first-grade group, the branch and
// cost-centre lines, the code style, the opening-date period, the report
// fonts and, on the toolbar, "Arquivo" (text mode into a ".txt" file).
class TsysRepBalanceteVerificacao : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepBalanceteVerificacao(QWidget* parent = nullptr);
  TsysRepBalanceteVerificacao(fw::TsysControl& session, fw::TsysDataModules& modules,
                              QWidget* parent = nullptr);
  ~TsysRepBalanceteVerificacao() override;

  TrialBalanceReport& balancete() const { return static_cast<TrialBalanceReport&>(editor()); }

  void copyToEditor() override;

  QCheckBox* chePuloPagina = nullptr;
  QCheckBox* chkFiliais = nullptr;
  QCheckBox* chkCustos = nullptr;
  QGroupBox* RGImpressao = nullptr;
  QButtonGroup* RGImpressaoItems = nullptr;
  QCheckBox* CkDataAbertura = nullptr;
  QCheckBox* chkModoTextoArquivo = nullptr;

private:
  void buildOptions();
  // The check boxes' enabled and checked states from the editor.
  void showCheckStates();
};

} // namespace ld::books
