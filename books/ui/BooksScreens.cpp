#include "books/ui/BooksScreens.h"

#include "books/ui/RepBalanceteVerificacao.h"
#include "books/ui/RepBalancoAbert.h"
#include "books/ui/RepBalancoEncerramento.h"
#include "books/ui/RepCentroCusto.h"
#include "framework/ui/shell/FormFactory.h"

namespace ld::books {

void registerBooksScreens() {
  fw::RegisterScreenClass(QStringLiteral("TRepCentroCusto"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepCentroCusto; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepBalanceteVerificacao"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepBalanceteVerificacao; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepBalancoEncerramento"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepBalancoEncerramento; });
  fw::RegisterScreenClass(QStringLiteral("TsysRepBalancoAbert"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TsysRepBalancoAbert; });
}

} // namespace ld::books
