#pragma once

#include "books/CostCentreListing.h"
#include "framework/report/ui/SysFormReport.h"

namespace ld::books {

// "Centro Custo": the cost-centre listing's dialog (no parameters; the
// device menu and "Imprimir" run it).
class TRepCentroCusto : public fw::TsysFormReport {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TRepCentroCusto(QWidget* parent = nullptr);
  TRepCentroCusto(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  CostCentreListing& listing() const { return static_cast<CostCentreListing&>(editor()); }
};

} // namespace ld::books
