#include "masterdata/ui/MasterdataScreens.h"

#include "framework/MenuSecurity.h"
#include "framework/ui/FormFactory.h"
#include "masterdata/ui/DlgCadCentroCusto.h"

namespace ld::masterdata {

void RegisterMasterdataScreens() {
  fw::RegisterScreenClass(QStringLiteral("TDlgCadCentroCusto"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadCentroCusto(item); });
}

} // namespace ld::masterdata
