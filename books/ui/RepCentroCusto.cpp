/*
 * Sets up the dialog that prints the cost-centre listing. The constructor gives the base form a
 * CostCentreListing as its editor, the type that the cast in listing() depends on, and then sets
 * the names and labels.
 */
#include "books/ui/RepCentroCusto.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QLabel>

namespace ld::books {

TRepCentroCusto::TRepCentroCusto(QWidget* parent)
    : TRepCentroCusto(fw::sysControl(), fw::sysDataModules(), parent) {}

TRepCentroCusto::TRepCentroCusto(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<CostCentreListing>(session, modules), parent) {
  setObjectName(QStringLiteral("RepCentroCusto"));
  setWindowTitle(QStringLiteral("Centro Custo"));
  def_labComentario->setText(QString::fromUtf8("Imprimir Relatório "));
  def_labDescComentario->setText(QString::fromUtf8("Relatório de Centro de Custo"));
}

} // namespace ld::books
