#include "masterdata/ui/MasterdataScreens.h"

#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/DlgCadCentroCusto.h"

namespace ld::masterdata {

void RegisterMasterdataScreens() {
  fw::RegisterScreenClass(QStringLiteral("TDlgCadCentroCusto"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadCentroCusto(item); });
}

} // namespace ld::masterdata
