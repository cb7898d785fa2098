/*
 * Links a screen's class name to a function that builds a new TsysCadIntegracao for the menu item
 * it is given.
 */
#include "integration/ui/IntegrationScreens.h"

#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FormFactory.h"
#include "integration/ui/CadIntegracao.h"

namespace ld::integration {

void registerIntegrationScreens() {
  fw::RegisterScreenClass(QStringLiteral("TsysCadIntegracao"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TsysCadIntegracao(item); });
}

} // namespace ld::integration
