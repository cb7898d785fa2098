// The macros of a standard history: what each is replaced by, when it is
// left alone, and that inserted text is never expanded again.

#include "masterdata/HistoryMacros.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace ld::masterdata;

namespace {

// Inserted text is not scanned again. "Pago {UD}" with the debit text "X {UD}" ends as "Pago X
// {UD}", and "{{NF}D}" with invoice "U" leaves "{UD}" standing, although a debit text is given.
// Replacing one macro after another over the whole string would break these rows.
TEST(HistoryMacros, Expansion) {
  // The start decides by the entry date alone. An entry on 15 January 2024 is inside the exercise,
  // so {MAnt} still becomes 12/2023, a month before the start; one on 31 December 2023 leaves both
  // month macros as typed. A null start sets no limit.
  const QDate exercise(2024, 1, 1);
  const struct {
    const char* name;
    const char* text;
    const char* debit;
    const char* credit;
    const char* invoice;
    QDate entry;
    QDate start;
    const char* expected;
  } cases[] = {
      {"months", "Ref. {MAtu} e {MAnt}", "", "", "", QDate(2024, 1, 15), exercise, "Ref. 01/2024 e 12/2023"},
      {"month before a short one", "{MAnt}", "", "", "", QDate(2024, 3, 31), exercise, "02/2024"},
      {"on the exercise start", "{MAtu}", "", "", "", exercise, exercise, "01/2024"},
      {"before the exercise start", "{MAtu} {MAnt}", "", "", "", QDate(2023, 12, 31), exercise,
       "{MAtu} {MAnt}"},
      {"no exercise start", "{MAtu}", "", "", "", QDate(2024, 6, 3), QDate(), "06/2024"},
      {"no entry date", "{MAtu}", "", "", "", QDate(), exercise, "{MAtu}"},
      {"accounts and invoice", "NF {NF} de {UD} para {UC}", "CAIXA", "BANCO", "123", QDate(2024, 2, 1),
       exercise, "NF 123 de CAIXA para BANCO"},
      {"every occurrence", "{UD}/{UD}", "CAIXA", "", "", QDate(), QDate(), "CAIXA/CAIXA"},
      {"empty texts leave their macros", "{NF} {UD} {UC}", "", "", "", QDate(), QDate(), "{NF} {UD} {UC}"},
      {"lower case is no macro", "{matu} {ud} {Uc} {nf}", "CAIXA", "BANCO", "9", QDate(2024, 2, 1), exercise,
       "{matu} {ud} {Uc} {nf}"},
      {"the cursor stop stays", "Pago a @ ref. {MAtu}", "", "", "", QDate(2024, 2, 1), exercise,
       "Pago a @ ref. 02/2024"},
      {"a debit text holding its own macro", "Pago {UD}", "X {UD}", "", "", QDate(), QDate(), "Pago X {UD}"},
      {"a debit text holding a later macro", "{UD} / {UC}", "A{UC}{MAtu}", "B", "", QDate(2024, 2, 1),
       exercise, "A{UC}{MAtu} / B"},
      {"an invoice holding a macro", "NF {NF}", "CAIXA", "", "{UD}", QDate(), QDate(), "NF {UD}"},
      {"a macro made across an insertion", "{{NF}D}", "CAIXA", "", "U", QDate(), QDate(), "{UD}"},
  };
  // The previous month is taken from the calendar month, so 31 March gives 02/2024 although
  // February has no 31st.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpandHistoryMacros(QString::fromUtf8(c.text), QString::fromUtf8(c.debit),
                                  QString::fromUtf8(c.credit), QString::fromUtf8(c.invoice), c.entry,
                                  c.start),
              QString::fromUtf8(c.expected));
  }
}

// Compared as one string, so the order of the entries, the spaces around each colon and the line
// breaks all count; no break follows the last entry.
TEST(HistoryMacros, Legend) {
  EXPECT_EQ(HistoryMacroLegend(), QStringLiteral("{MAnt} : Mês/Ano anterior do lançamento\n"
                                                 "{MAtu} : Mês/Ano atual do lançamento\n"
                                                 "{UD} : Conta para débito\n"
                                                 "{UC} : Conta para crédito\n"
                                                 "@ : Parar o cursor na posição indicada"));
}

} // namespace
