/*
 * Sets up the dialog that runs a CounterEntryListing: the constructor hands the listing to the
 * report form, then fills in the titles and the help context.
 */
#include "books/ui/DlgRepAutomatizacao.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QCheckBox>
#include <QLabel>

namespace ld::books {

TsysDlgRepAutomatizacao::TsysDlgRepAutomatizacao(QWidget* parent)
    : TsysDlgRepAutomatizacao(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysDlgRepAutomatizacao::TsysDlgRepAutomatizacao(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                 QWidget* parent)
    : TsysFormReport(std::make_unique<CounterEntryListing>(session, modules), parent) {
  setObjectName(QStringLiteral("DlgRepAutomatizacao"));
  setWindowTitle(QStringLiteral("Automatização de Lançamentos"));
  setProperty("HelpContext", kHelpContext);
  def_labComentario->setText(QStringLiteral("Imprimir Automatização de Lançamentos"));
  def_labDescComentario->clear();
  // Hides the box without unchecking it, so its checked state stays whatever the base form gave
  // it.
  chkModoTexto->setVisible(false);
}

} // namespace ld::books
