/*
 * Fills the form factory with one creator per master-data screen, so that a window can be opened
 * from its class name held as text. Each entry pairs a name with a lambda that takes the menu item
 * and returns the new dialog as a plain QWidget pointer. Registering runs none of these lambdas'
 * bodies itself; they just hold the constructor calls.
 */
#include "masterdata/ui/MasterdataScreens.h"

#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/DlgAssociarCustoPlano.h"
#include "masterdata/ui/DlgAssociarFilialPlano.h"
#include "masterdata/ui/DlgCadAglutinacaoConta.h"
#include "masterdata/ui/DlgCadAutomatizacaoLancamentos.h"
#include "masterdata/ui/DlgCadCentroCusto.h"
#include "masterdata/ui/DlgCadEmpresa.h"
#include "masterdata/ui/DlgCadHistorico.h"
#include "masterdata/ui/DlgCadMunicipio.h"
#include "masterdata/ui/DlgCadPais.h"
#include "masterdata/ui/DlgCadPlanoContas.h"
#include "masterdata/ui/DlgCadUsuario.h"

namespace ld::masterdata {

// The string is the lookup key, so it has to equal the class name by which the screen is
// requested, letter for letter. The explicit QWidget* return type gives the lambdas one common
// signature although they build different dialogs.
void registerMasterdataScreens() {
  fw::RegisterScreenClass(QStringLiteral("TDlgCadUsuario"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadUsuario(item); });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadEmpresa"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadEmpresa(item); });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadPais"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadPais(item); });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadPlanoContas"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadPlanoContas(item); });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadMunicipio"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadMunicipio(item); });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadAglutinacaoConta"), [](fw::TMenuSecurity* item) -> QWidget* {
    return new TDlgCadAglutinacaoConta(item);
  });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadCentroCusto"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadCentroCusto(item); });
  fw::RegisterScreenClass(QStringLiteral("TDlgCadHistorico"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadHistorico(item); });
  fw::RegisterScreenClass(
      QStringLiteral("TDlgCadAutomatizacaoLancamentos"),
      [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadAutomatizacaoLancamentos(item); });
  // The constructors of this dialog and the next are called without a menu item. The lambda still
  // accepts one, unnamed, to keep the creator signature, and the item goes no further.
  fw::RegisterScreenClass(QStringLiteral("TsysDlgAssociarCustoPlano"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgAssociarCustoPlano(); });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgAssociarFilialPlano"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgAssociarFilialPlano(); });
}

} // namespace ld::masterdata
