/*
 * Ties class names, given as strings, to factories that build the matching screens. Registering
 * constructs no screen: each lambda runs its new only when it is called, and it returns a raw
 * pointer that it does not keep. Three of the factories pass the menu item on to the screen's
 * constructor; the others ignore it.
 */
#include "statements/ui/StatementsScreens.h"

#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FormFactory.h"
#include "statements/ui/DlgAnaliseFinanceira.h"
#include "statements/ui/DlgCadDemonstrativo.h"
#include "statements/ui/DlgConfigDOAR.h"
#include "statements/ui/DlgConfigDRE.h"
#include "statements/ui/DlgCorrecaoMonetaria.h"
#include "statements/ui/DlgFluxoCaixa.h"
#include "statements/ui/DlgParametroConta.h"
#include "statements/ui/DlgRepDRE.h"
#include "statements/ui/DlgRepDREGerencial.h"
#include "statements/ui/DlgRepDREGerencialA.h"
#include "statements/ui/RepDlgAnaliseFinanceira.h"
#include "statements/ui/RepDlgLALUR.h"
#include "statements/ui/ReportDOAR.h"
#include "statements/ui/ReportDemonstrativo.h"

namespace ld::statements {

// The strings are lookup keys, not derived from the C++ types, so renaming a class here does not
// change its key. The written return type gives every lambda the same signature although each
// creates a different class.
void registerStatementsScreens() {
  fw::RegisterScreenClass(QStringLiteral("TDlgCadDemonstrativo"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadDemonstrativo(item); });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgConfigDRE"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgConfigDRE; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgParametroConta"), [](fw::TMenuSecurity* item) -> QWidget* {
    return new TsysDlgParametroConta(item);
  });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgRepDRE"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgRepDRE; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgRepDREGerencial"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgRepDREGerencial; });
  // A screen of its own beside TsysDlgRepDREGerencial; the keys differ only in the suffix.
  fw::RegisterScreenClass(QStringLiteral("TsysDlgRepDREGerencial_A"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgRepDREGerencial_A; });
  fw::RegisterScreenClass(
      QStringLiteral("TsysDlgAnaliseFinanceira"),
      [](fw::TMenuSecurity* item) -> QWidget* { return new TsysDlgAnaliseFinanceira(item); });
  // The key differs from the one above only by "Rep", and this factory does not use the menu item.
  fw::RegisterScreenClass(QStringLiteral("TsysRepDlgAnaliseFinanceira"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepDlgAnaliseFinanceira; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgFluxoCaixa"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgFluxoCaixa; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgConfigDOAR"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgConfigDOAR; });
  fw::RegisterScreenClass(QStringLiteral("TsysReportDOAR"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysReportDOAR; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepDlgLALUR"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepDlgLALUR; });
  fw::RegisterScreenClass(QStringLiteral("TDlgCorrecaoMonetaria"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TDlgCorrecaoMonetaria; });
  // Uses the constructor without a session, so fw::sysControl() and fw::sysDataModules() are asked
  // when the screen is opened, not at registration.
  fw::RegisterScreenClass(QStringLiteral("TsysReportDemonstrativo"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysReportDemonstrativo; });
}

} // namespace ld::statements
