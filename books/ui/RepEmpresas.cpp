/*
 * Sets up a dialog without input controls of its own: the CompanyListing goes to the base form as
 * its editor, and only the titles are set here.
 */
#include "books/ui/RepEmpresas.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QLabel>

namespace ld::books {

TsysRepEmpresas::TsysRepEmpresas(QWidget* parent)
    : TsysRepEmpresas(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepEmpresas::TsysRepEmpresas(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<CompanyListing>(session, modules), parent) {
  setObjectName(QStringLiteral("sysRepEmpresas"));
  setWindowTitle(QStringLiteral("Empresas"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Imprimir Listagem das Empresa(s)"));
  // The instruction line stays blank, as there is nothing to fill in.
  def_labDescComentario->setText(QString());
}

} // namespace ld::books
