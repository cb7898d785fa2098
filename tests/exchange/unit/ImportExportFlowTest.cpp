// The import/export wizard's page flow without widgets: the pages each
// action passes forwards and backwards by the company's switches, what the
// finish page shows, and the rules of the look-up and company pages.

#include "tests/support/QStringPrinter.h"

#include "exchange/ImportExportFlow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ld::exchange;

namespace {

// Checks the wizard's page rules as plain functions: page, action and company switches go in, and
// a page, a caption or a page's look comes out, with no state kept between calls. Most tests are
// tables of cases run through one loop, whose failure text names the action. The forward test
// chains single steps through forwardPath, while the backward test checks one step at a time. The
// company constants are shared by nearly all of them and differ only in which switches are on.
constexpr CompanySwitches kPlain{};
// The values are positional: the second turns branches on and the third cost centres, as the
// labels of the company page below confirm.
constexpr CompanySwitches kBranches{false, true, false};
constexpr CompanySwitches kCostCentres{false, false, true};
constexpr CompanySwitches kBoth{false, true, true};

// The captions "&Avançar >" shows from "Principal" until it leads nowhere.
QStringList forwardPath(int action, const CompanySwitches& company) {
  // The starting page counts as part of the path, so an action that leads nowhere still gives one
  // caption.
  QStringList path{importExportPageCaption(pgPrincipal)};
  int page = pgPrincipal;
  // The longest expected path takes three steps. The limit of six keeps a rule that goes round in
  // circles from hanging the test; the surplus captions then fail the comparison.
  for (int step = 0; step < 6; ++step) {
    // The rule has no special end value: it returns the page it was given when there is nowhere to
    // go.
    const int next = nextImportExportPage(page, action, company);
    if (next == page) break;
    page = next;
    path << importExportPageCaption(page);
  }
  return path;
}

TEST(ImportExportFlowTest, ForwardPathsByActionAndSwitches) {
  struct Case {
    int action;
    CompanySwitches company;
    QStringList path;
  };
  // The two commonest paths, named once so that the table shows at a glance which rows leave them.
  const QStringList viaCompanies{"Principal", "Empresas", "Finalizar"};
  const QStringList viaFile{"Principal", "SelecionarArquivo", "Finalizar"};
  // Copies and the export pass "Empresas" whatever the switches. Fiscal entries pass it after the
  // file only when branches or cost centres are on; one of the two is enough. Payroll skips it
  // even with both on.
  const std::vector<Case> cases = {
      {acCopyChart, kPlain, viaCompanies},
      {acCopyChart, kBoth, viaCompanies},
      {acCopyHistory, kBranches, viaCompanies},
      {acExchangeFileExport, kPlain, viaCompanies},
      {acCopyAll, kCostCentres, viaCompanies},
      {acFiscalEntries, kPlain, viaFile},
      {acFiscalEntries, kBranches, {"Principal", "SelecionarArquivo", "Empresas", "Finalizar"}},
      {acFiscalEntries, kCostCentres, {"Principal", "SelecionarArquivo", "Empresas", "Finalizar"}},
      {acPayrollEntries, kBoth, viaFile},
      {acExchangeFileImport, kBranches, viaFile},
      {acOtherSystems, kBoth, {"Principal", "OutrosDoravive", "Finalizar"}},
      {-1, kPlain, {"Principal"}}, // no action chosen
  };
  for (const Case& c : cases)
    EXPECT_EQ(forwardPath(c.action, c.company), c.path) << "action " << c.action;
}

TEST(ImportExportFlowTest, BackwardSteps) {
  struct Case {
    int page;
    int action;
    CompanySwitches company;
    int expected;
  };
  // The way back is a rule of its own, not the forward path reversed. With plain switches a chart
  // copy goes forward through "Empresas" but returns from the finish page straight to "Principal";
  // with branches on it returns to "Empresas". On "Principal" the step gives the same page again.
  const std::vector<Case> cases = {
      // From the finish page: back to the choice page of the action.
      {pgFinalizar, acCopyChart, kPlain, pgPrincipal},
      {pgFinalizar, acCopyChart, kBranches, pgEmpresas},
      {pgFinalizar, acExchangeFileExport, kCostCentres, pgEmpresas},
      {pgFinalizar, acFiscalEntries, kBoth, pgEmpresas},
      {pgFinalizar, acFiscalEntries, kPlain, pgSelecionarArquivo},
      {pgFinalizar, acExchangeFileImport, kPlain, pgSelecionarArquivo},
      // The payroll and exchange-file imports never saw "Empresas".
      {pgFinalizar, acPayrollEntries, kBranches, pgSelecionarArquivo},
      {pgFinalizar, acExchangeFileImport, kBoth, pgSelecionarArquivo},
      {pgFinalizar, acOtherSystems, kBoth, pgOutrosDoravive},
      {pgEmpresas, acFiscalEntries, kBranches, pgSelecionarArquivo},
      {pgEmpresas, acCopyStatements, kBranches, pgPrincipal},
      {pgSelecionarArquivo, acPayrollEntries, kPlain, pgPrincipal},
      {pgOutrosDoravive, acOtherSystems, kPlain, pgPrincipal},
      {pgPrincipal, acCopyChart, kPlain, pgPrincipal},
  };
  for (const Case& c : cases)
    EXPECT_EQ(priorImportExportPage(c.page, c.action, c.company), c.expected)
        << "page " << c.page << " action " << c.action;
}

TEST(ImportExportFlowTest, FinishPageControlsByAction) {
  // undo, entries, first date, last date, file, batch, batch from file, balance
  struct Case {
    int action;
    // The only switch varied in this table; the others keep their defaults.
    bool batches;
    // Eight flags in the order of the comment above. The vector built from the look in the loop
    // must keep the same order, or the rows compare the wrong controls.
    std::vector<bool> shown;
  };
  // Batches add the batch number to the four imports only. For fiscal entries the sixth flag goes
  // from false to true, and the exchange-file import gains the seventh as well. Copies and the
  // export show no batch control even with batches on.
  const std::vector<Case> cases = {
      {acCopyChart, true, {false, false, false, false, false, false, false, false}},
      {acCopyHistory, true, {false, false, false, false, false, false, false, false}},
      {acFiscalEntries, false, {true, false, false, false, false, false, false, false}},
      {acFiscalEntries, true, {true, false, false, false, false, true, false, false}},
      {acPayrollEntries, true, {true, false, true, false, false, true, false, false}},
      {acExchangeFileImport, false, {true, false, false, false, false, false, false, false}},
      {acExchangeFileImport, true, {true, false, false, false, false, true, true, false}},
      {acOtherSystems, true, {true, true, false, false, true, true, false, false}},
      {acExchangeFileExport, true, {false, false, true, true, true, false, false, false}},
      {acCopyStatements, false, {false, false, false, false, false, false, false, false}},
      {acCopyAll, true, {false, false, false, false, false, false, false, true}},
  };
  const QDate march(2024, 3, 1);
  for (const Case& c : cases) {
    // Made anew for each case, so no switch carries over from the row before.
    CompanySwitches company;
    company.batches = c.batches;
    const FinishPageLook look = finishPageLook(c.action, company, march);
    const std::vector<bool> shown = {look.undoImported,   look.entries,      look.firstExportDate,
                                     look.lastExportDate, look.exportFile,   look.batchNumber,
                                     look.batchFromFile,  look.importBalance};
    EXPECT_EQ(shown, c.shown) << "action " << c.action << " batches " << c.batches;
  }

  const FinishPageLook payroll = finishPageLook(acPayrollEntries, kPlain, march);
  EXPECT_EQ(payroll.firstExportDateCaption, QStringLiteral("Data 2° parcela do 13° Salario"));
  // The payroll date is moved to the 20th of the month given: 1 March becomes 20 March.
  EXPECT_EQ(payroll.firstExportDateValue, QDate(2024, 3, 20));
  const FinishPageLook exportFile = finishPageLook(acExchangeFileExport, kPlain, march);
  EXPECT_EQ(exportFile.firstExportDateCaption, QStringLiteral("Data Inicial"));
  // The export proposes the first day of the month, here the same as the date passed in.
  EXPECT_EQ(exportFile.firstExportDateValue, QDate(2024, 3, 1));
  // An action whose table row hides the first date leaves its caption empty too.
  EXPECT_TRUE(finishPageLook(acCopyChart, kPlain, march).firstExportDateCaption.isEmpty());
}

TEST(ImportExportFlowTest, CompanyPageLabelAndSiblingNextRule) {
  // With both switches on the label asks for both choices, and with one it names that one. A copy
  // asks for a source company and ignores the switches.
  EXPECT_EQ(companyPageLabel(acFiscalEntries, kBoth),
            QStringLiteral("Selecione uma Filial e o Centro de Custo"));
  EXPECT_EQ(companyPageLabel(acFiscalEntries, kBranches), QStringLiteral("Selecione uma Filial"));
  EXPECT_EQ(companyPageLabel(acFiscalEntries, kCostCentres), QStringLiteral("Selecione um Centro de Custo"));
  EXPECT_EQ(companyPageLabel(acCopyChart, kBoth), QStringLiteral("Escolha uma empresa de origem"));

  struct Case {
    int action;
    // Whether a company and a branch are chosen, then whether the next button may be used.
    bool company, branch, enabled;
  };
  // Payroll needs only the company, and a branch alone does not do. Fiscal entries need both. The
  // exchange-file import stays disabled even with both chosen.
  const std::vector<Case> cases = {
      {acPayrollEntries, true, false, true},     {acPayrollEntries, false, true, false},
      {acFiscalEntries, true, false, false},     {acFiscalEntries, true, true, true},
      {acExchangeFileImport, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextEnabledForSibling(c.action, c.company, c.branch), c.enabled) << "action " << c.action;
}

TEST(ImportExportFlowTest, ListsAndSiblingPageLooks) {
  const auto& items = exportTypeItems();
  std::vector<int> images;
  images.reserve(items.size());
  for (const ExportTypeItem& item : items)
    images.push_back(item.image);
  // Picture indexes in list order. The values 7 and 0 each occur twice, so an index cannot be used
  // to find its item.
  EXPECT_EQ(images, (std::vector<int>{0, 1, 2, 3, 8, 7, 10, 7, 0, 0}));
  EXPECT_EQ(actionCaption(acExchangeFileExport), QStringLiteral(">>>Exportar Lançamentos Contábeis"));
  const QStringList descriptions = listDesc();
  // There is one description more than there are export types. The assertion guards the last()
  // that follows.
  ASSERT_EQ(descriptions.size(), 11);
  EXPECT_EQ(descriptions.last(), QStringLiteral("Permite importar dados do Sped Davazedu"));
  EXPECT_EQ(doraviveEntries().size(), kOtherSystemCount);
  // Twelve months plus the thirteenth salary, which must come last.
  EXPECT_EQ(importExportMonths().size(), 13);
  EXPECT_EQ(importExportMonths().last(), QStringLiteral("13. Salário"));

  // Years from 2000 to the latest of 2021, the next year and the working one.
  EXPECT_EQ(importExportYears(2019, 2018).last(), QStringLiteral("2021"));
  // Here the next year wins: 2026 + 1 = 2027, later than both 2021 and 2024.
  EXPECT_EQ(importExportYears(2026, 2024).last(), QStringLiteral("2027"));
  // A working year beyond the next one extends the list, so that it can still be picked.
  EXPECT_EQ(importExportYears(2026, 2031).last(), QStringLiteral("2031"));
  // The second entry is 2001, so the list rises from 2000 without a gap at its start.
  EXPECT_EQ(importExportYears(2026, 2024).value(1), QStringLiteral("2001"));

  const SiblingPageLook fiscal = siblingPageLook(acFiscalEntries);
  EXPECT_TRUE(fiscal.connectsSibling);
  EXPECT_EQ(fiscal.moduleKind, 1);
  EXPECT_EQ(fiscal.systemColour, 0x0000FFu);
  EXPECT_FALSE(fiscal.monthLists);
  // Payroll works with months instead of dates: the first label reads "Mês Inicial" and the month
  // lists are on, while for fiscal entries they are off.
  const SiblingPageLook payroll = siblingPageLook(acPayrollEntries);
  EXPECT_EQ(payroll.moduleKind, 2);
  EXPECT_EQ(payroll.firstDateLabel, QStringLiteral("Mês Inicial"));
  EXPECT_EQ(payroll.optionPage, 1);
  EXPECT_TRUE(payroll.monthLists);
  // The only one of the three looks that connects to no sibling system. Import from file is preset
  // and its control disabled, so the user cannot switch it off.
  const SiblingPageLook exchangeFile = siblingPageLook(acExchangeFileImport);
  EXPECT_FALSE(exchangeFile.connectsSibling);
  EXPECT_TRUE(exchangeFile.importFromFile);
  EXPECT_FALSE(exchangeFile.importFromFileEnabled);
  EXPECT_EQ(exchangeFile.systemLabel, QStringLiteral("VN Rarorivu"));
}

} // namespace
