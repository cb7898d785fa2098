#include "books/ui/BooksScreens.h"

#include "books/ui/RepCentroCusto.h"
#include "framework/ui/shell/FormFactory.h"

namespace ld::books {

void registerBooksScreens() {
  fw::RegisterScreenClass(QStringLiteral("TRepCentroCusto"),
                          [](fw::TMenuSecurity*) -> QWidget* { return new TRepCentroCusto; });
}

} // namespace ld::books
