#include "statements/ui/StatementsScreens.h"

#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FormFactory.h"
#include "statements/ui/DlgConfigDRE.h"
#include "statements/ui/DlgParametroConta.h"
#include "statements/ui/DlgRepDRE.h"

namespace ld::statements {

void registerStatementsScreens() {
  fw::RegisterScreenClass(QStringLiteral("TsysDlgConfigDRE"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgConfigDRE; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgParametroConta"), [](fw::TMenuSecurity* item) -> QWidget* {
    return new TsysDlgParametroConta(item);
  });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgRepDRE"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgRepDRE; });
}

} // namespace ld::statements
