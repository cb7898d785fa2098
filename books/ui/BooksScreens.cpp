/*
 * Fills the framework's screen registry with the windows of the books module, so that a window can
 * be opened from a text name. Each entry pairs a name with a small factory, and registering builds
 * no window: the factory does that when it is called. The factories capture nothing and share no
 * state, so each call gives a new, separate widget. They pass no parent, so whoever calls one has
 * to take charge of the returned pointer.
 */
#include "books/ui/BooksScreens.h"

#include "books/ui/DlgCadContador.h"
#include "books/ui/DlgRepAutomatizacao.h"
#include "books/ui/DlgRepContPatrimonio.h"
#include "books/ui/DlgRepTermoAbEn.h"
#include "books/ui/RepAnaliseHorizontal.h"
#include "books/ui/RepBalanceteVerificacao.h"
#include "books/ui/RepBalancoAbert.h"
#include "books/ui/RepBalancoEncerramento.h"
#include "books/ui/RepCentroCusto.h"
#include "books/ui/RepCentroCustoGerencial.h"
#include "books/ui/RepConfLanc.h"
#include "books/ui/RepConfiguracaoDRE.h"
#include "books/ui/RepContador.h"
#include "books/ui/RepDiario.h"
#include "books/ui/RepDlgLivroCaixa.h"
#include "books/ui/RepEmpresas.h"
#include "books/ui/RepHistoricoGeral.h"
#include "books/ui/RepListaAglutinacoes.h"
#include "books/ui/RepListaIntegracao.h"
#include "books/ui/RepListaSaldosPeriodicos.h"
#include "books/ui/RepPais.h"
#include "books/ui/RepPlanoConta.h"
#include "books/ui/RepRazao.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FormFactory.h"

namespace ld::books {

// Has to run before a screen listed here is looked up by name. A new screen needs two edits, its
// header above and a registration below; the full header is required because converting the class
// pointer to QWidget* needs the complete type. The name is plain text that the compiler does not
// compare with the class, so a misspelling still builds and shows up only when the screen is asked
// for.
void registerBooksScreens() {
  // For example, a request for "TRepCentroCusto" runs this lambda and gets a new TRepCentroCusto
  // back as a QWidget*. The stated return type gives the lambdas one common signature; without it
  // each would return a pointer to its own class.
  fw::RegisterScreenClass(QStringLiteral("TRepCentroCusto"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepCentroCusto; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepBalanceteVerificacao"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepBalanceteVerificacao; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepBalancoEncerramento"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepBalancoEncerramento; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepBalancoAbert"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepBalancoAbert; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepDlgLivroCaixa"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepDlgLivroCaixa; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepRazao"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepRazao; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepCentroCustoGerencial"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepCentroCustoGerencial; });
  // Spelled with a capital S in both the text and the class, unlike the entries around it.
  fw::RegisterScreenClass(QStringLiteral("TSysDlgRepContPatrimonio"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TSysDlgRepContPatrimonio; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepAnaliseHorizontal"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepAnaliseHorizontal; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepPlanoConta"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepPlanoConta; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepDiario"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepDiario; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgRepTermoAbEn"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgRepTermoAbEn; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepConfLanc"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepConfLanc; });
  // Company and simple listings.
  fw::RegisterScreenClass(QStringLiteral("TsysRepEmpresas"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepEmpresas; });
  // Names in this group begin with TRep, TsysRep, TsysDlgRep or TDlg, so a name has to be copied
  // from its class, not built from a pattern.
  fw::RegisterScreenClass(QStringLiteral("TRepContador"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepContador; });
  fw::RegisterScreenClass(QStringLiteral("TRepPais"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepPais; });
  fw::RegisterScreenClass(QStringLiteral("TRepListaIntegracao"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepListaIntegracao; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepConfiguracaoDRE"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepConfiguracaoDRE; });
  fw::RegisterScreenClass(QStringLiteral("TRepListaAglutinacoes"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepListaAglutinacoes; });
  fw::RegisterScreenClass(QStringLiteral("TRepListaSaldosPeriodicos"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepListaSaldosPeriodicos; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepHistoricoGeral"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepHistoricoGeral; });
  fw::RegisterScreenClass(QStringLiteral("TsysDlgRepAutomatizacao"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysDlgRepAutomatizacao; });
  // The one factory here that uses its argument: this constructor has no default for the menu
  // item, so the form cannot be built without passing it on.
  fw::RegisterScreenClass(QStringLiteral("TDlgCadContador"),
                          [](fw::TMenuSecurity* item) -> QWidget* { return new TDlgCadContador(item); });
}

} // namespace ld::books
