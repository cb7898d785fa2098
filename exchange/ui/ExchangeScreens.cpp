/*
 * Makes the import/export dialogs known to the form factory by class name. Each entry is a
 * function that ignores its security argument and, when called, creates a dialog without a parent
 * and returns it to the caller.
 */
#include "exchange/ui/ExchangeScreens.h"

#include "exchange/ui/SysDlgImportExport.h"
#include "exchange/ui/SysDlgManadRovevozo.h"
#include "exchange/ui/SysDlgSinco.h"
#include "framework/ui/shell/FormFactory.h"

namespace ld::exchange {

void registerExchangeScreens() {
  fw::RegisterScreenClass(QStringLiteral("TsysDlgImportExport"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgImportExport; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgSinco"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgSinco; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgManadRovevozo"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgManadRovevozo; });
}

} // namespace ld::exchange
