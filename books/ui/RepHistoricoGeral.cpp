/*
 * Sets up a dialog without input controls of its own: the HistoryListing goes to the base form as
 * its editor, and only titles, help context and the text mode box are adjusted.
 */
#include "books/ui/RepHistoricoGeral.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QCheckBox>
#include <QLabel>

namespace ld::books {

TsysRepHistoricoGeral::TsysRepHistoricoGeral(QWidget* parent)
    : TsysRepHistoricoGeral(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepHistoricoGeral::TsysRepHistoricoGeral(fw::TsysControl& session, fw::TsysDataModules& modules,
                                             QWidget* parent)
    : TsysFormReport(std::make_unique<HistoryListing>(session, modules), parent) {
  setObjectName(QStringLiteral("RepHistoricoGeral"));
  setWindowTitle(QStringLiteral("Histórico"));
  setProperty("HelpContext", kHelpContext);
  def_labComentario->setText(QStringLiteral("Imprimir Histórico(s) da Empresa atual"));
  def_labDescComentario->clear();
  // Hiding the box takes the choice from the user but does not change its checked state.
  chkModoTexto->setVisible(false);
}

} // namespace ld::books
