/*
 * Links class names to functions that create the journal's windows, so that a window is built when
 * its name is requested rather than at registration. The string is the lookup key and has to match
 * the name the caller asks for.
 */
#include "journal/ui/JournalScreens.h"

#include "framework/ui/shell/FormFactory.h"
#include "journal/ui/DlgAgruparLancamento.h"
#include "journal/ui/DlgCadLancamentosContabeis.h"
#include "journal/ui/DlgDepreciacao.h"
#include "journal/ui/DlgDesfazerImport.h"
#include "journal/ui/DlgEncerramento.h"
#include "journal/ui/FrmUpdateSaldo.h"

namespace ld::journal {

void registerJournalScreens() {
  // The factories ignore their TMenuSecurity argument and pass no parent to the window they
  // create.
  fw::RegisterScreenClass(QStringLiteral("TsysDlgDesfazerImport"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgDesfazerImport; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgEncerramento"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgEncerramento; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgDepreciacao"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgDepreciacao; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgAgruparLancamento"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgAgruparLancamento; });
  // This constructor needs the data modules, so the factory goes through createForSession(), which
  // supplies the session's.
  fw::RegisterScreenClass(QStringLiteral("TfrmUpdateSaldo"),
                          [](fw::TMenuSecurity*) -> QWidget* { return TfrmUpdateSaldo::createForSession(); });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadLancamentosContabeis"), [](fw::TMenuSecurity*) -> QWidget* {
    return TDlgCadLancamentosContabeis::createForSession();
  });
}

} // namespace ld::journal
