#include "journal/ui/JournalScreens.h"

#include "framework/ui/shell/FormFactory.h"
#include "journal/ui/DlgDesfazerImport.h"
#include "journal/ui/FrmUpdateSaldo.h"

namespace ld::journal {

void registerJournalScreens() {
  fw::RegisterScreenClass(QStringLiteral("TsysDlgDesfazerImport"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgDesfazerImport; });
  fw::RegisterScreenClass(QStringLiteral("TfrmUpdateSaldo"),
                          [](fw::TMenuSecurity*) -> QWidget* { return TfrmUpdateSaldo::createForSession(); });
}

} // namespace ld::journal
