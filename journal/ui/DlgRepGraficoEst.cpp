/*
 * Sets the captions of a report form and hands it a StatisticsChartReport built over the session.
 */
#include "journal/ui/DlgRepGraficoEst.h"

#include "framework/session/SysControl.h"

#include <QLabel>

namespace ld::journal {

TsysDlgRepGraficoEst::TsysDlgRepGraficoEst(QWidget* parent)
    : TsysDlgRepGraficoEst(fw::sysControl(), parent) {}

// The report given here must stay a StatisticsChartReport, because chartReport() casts the form's
// editor to that type without a check.
TsysDlgRepGraficoEst::TsysDlgRepGraficoEst(fw::TsysControl& session, QWidget* parent)
    : TsysFormReport(std::make_unique<StatisticsChartReport>(session), parent) {
  setObjectName(QStringLiteral("sysDlgRepGraficoEst"));
  setWindowTitle(QStringLiteral("Imprimir Gráfico"));
  def_labComentario->setText(QStringLiteral("Imprimir Gráfico"));
  def_labDescComentario->setText(QStringLiteral("Clique em imprimir para visualizar o gráfico"));
}

} // namespace ld::journal
