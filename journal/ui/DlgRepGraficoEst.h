#pragma once

#include "framework/report/ui/SysFormReport.h"
#include "journal/StatisticsChartReport.h"

namespace ld::fw {
class TsysControl;
} // namespace ld::fw

namespace ld::journal {

// "Imprimir Gráfico": prints a chart of the statistics page under the
// company header (the device menu and "Imprimir" run it).
class TsysDlgRepGraficoEst : public fw::TsysFormReport {
  Q_OBJECT

public:
  // Over the running session.
  explicit TsysDlgRepGraficoEst(QWidget* parent = nullptr);
  explicit TsysDlgRepGraficoEst(fw::TsysControl& session, QWidget* parent = nullptr);

  StatisticsChartReport& chartReport() const { return static_cast<StatisticsChartReport&>(editor()); }
};

} // namespace ld::journal
