/*
 * Sets up the dialog for the statement configuration listing. It has no listing class of its own:
 * the constructor passes a SimpleListing built from dreConfigurationListing() to the base form,
 * and listing() casts back to that type.
 */
#include "books/ui/RepConfiguracaoDRE.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QLabel>

namespace ld::books {

TsysRepConfiguracaoDRE::TsysRepConfiguracaoDRE(QWidget* parent)
    : TsysRepConfiguracaoDRE(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepConfiguracaoDRE::TsysRepConfiguracaoDRE(fw::TsysControl& session, fw::TsysDataModules& modules,
                                               QWidget* parent)
    : TsysFormReport(std::make_unique<SimpleListing>(session, modules, dreConfigurationListing()), parent) {
  setObjectName(QStringLiteral("sysRepConfiguraDRE"));
  setWindowTitle(QString::fromUtf8("Listagem de Configuração de DRE"));
  // Reads the title back, so it must follow setWindowTitle.
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Listagem de Configuração de DRE"));
  def_labDescComentario->setText(QString::fromUtf8("Imprimir Listagem"));
}

} // namespace ld::books
