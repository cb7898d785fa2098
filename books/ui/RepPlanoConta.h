#pragma once

#include "books/ChartListingReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;

namespace ld::books {

// "Plano de Contas": the chart-of-accounts listing's dialog. Of the
// account-range dialog it keeps the account range and "Página Inicial"; it
// adds the code choice with the check digit, the report model, which kinds
// of account show and the row fonts.
class TsysRepPlanoConta : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepPlanoConta(QWidget* parent = nullptr);
  TsysRepPlanoConta(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepPlanoConta() override;

  ChartListingReport& listing() const { return static_cast<ChartListingReport&>(editor()); }

  void copyToEditor() override;

  QGroupBox* RGImpressao = nullptr;
  QButtonGroup* RGImpressaoItems = nullptr;
  QGroupBox* rdgModeloRelatorio = nullptr;
  QButtonGroup* rdgModeloRelatorioItems = nullptr;
  QCheckBox* chkVisualizarSinteticas = nullptr;
  QCheckBox* chkVisualizarAnaliticas = nullptr;

private:
  void buildOptions();
};

} // namespace ld::books
