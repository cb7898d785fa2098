/*
 * Sets up the accountants' listing dialog, using a SimpleListing that accountantListing() defines.
 * The base form receives it as its editor, and listing() relies on that type.
 */
#include "books/ui/RepContador.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QLabel>

namespace ld::books {

TRepContador::TRepContador(QWidget* parent) : TRepContador(fw::sysControl(), fw::sysDataModules(), parent) {}

TRepContador::TRepContador(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<SimpleListing>(session, modules, accountantListing()), parent) {
  setObjectName(QStringLiteral("sysRepContador"));
  setWindowTitle(QString::fromUtf8("Contador"));
  // The caption copies the window title, so the title is set first.
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Imprimir Relatório"));
  def_labDescComentario->setText(QString::fromUtf8("Relatório de Contador"));
}

} // namespace ld::books
