/*
 * Sets up a dialog without input controls of its own: a SimpleListing goes to the base form as its
 * editor, and only the titles are set here.
 */
#include "books/ui/RepPais.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QLabel>

namespace ld::books {

TRepPais::TRepPais(QWidget* parent) : TRepPais(fw::sysControl(), fw::sysDataModules(), parent) {}

// The general SimpleListing becomes the countries' listing through the countryListing() argument.
TRepPais::TRepPais(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<SimpleListing>(session, modules, countryListing()), parent) {
  setObjectName(QStringLiteral("sysRepPais"));
  setWindowTitle(QString::fromUtf8("Países"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Imprimir Relatório"));
  def_labDescComentario->setText(QString::fromUtf8("Listagem de Países"));
}

} // namespace ld::books
