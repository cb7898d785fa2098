#pragma once

#include "books/CostCentreResultReport.h"
#include "books/ui/RepDefPlanoContas.h"

namespace ld::books {

// "Centro de Custo Gerencial": the managerial result's dialog. The
// account-range dialog with the result accounts as the range; it prints
// through its template only ("Modo Texto" and "Relatório Analítico" hidden).
class TsysRepCentroCustoGerencial : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepCentroCustoGerencial(QWidget* parent = nullptr);
  TsysRepCentroCustoGerencial(fw::TsysControl& session, fw::TsysDataModules& modules,
                              QWidget* parent = nullptr);
  ~TsysRepCentroCustoGerencial() override;

  CostCentreResultReport& gerencial() const { return static_cast<CostCentreResultReport&>(editor()); }
};

} // namespace ld::books
