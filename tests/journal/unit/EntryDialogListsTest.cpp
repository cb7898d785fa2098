// The rules of the entry-typing dialogs that need no window and no
// database: which list a side's branch/cost-centre/asset choice offers, how
// the dialogs' edits find a row and which keys a code edit takes, the check
// of the locate dialog and the caption of the period-difference dialog.

#include "tests/support/QStringPrinter.h"

#include "journal/AccountLinkChoice.h"
#include "journal/ChoiceLists.h"

#include <gtest/gtest.h>

#include <Qt>

using namespace ld::journal;
using LinkKind = AccountLinkList::Kind;

namespace {

// Checks plain functions against tables of inputs and expected results, with no state carried
// between tests. The first test passes each row of this type to accountLinkList under one company
// and account, then compares the kind, columns, texts and parameters of the list that comes back.
// The remaining tests keep small local tables or direct calls for the row searches, the key
// filter, the locate check and the caption. A new rule is covered by adding a row, and the failure
// output names the row or its inputs.
struct ListCase {
  const char* name;
  bool asset;
  bool costCentres;
  bool branches;
  // Zero in either fixed value means that nothing is fixed on that side.
  int fixedBranch;
  int fixedCostCentre;
  LinkKind kind;
  // Compared as a whole, so the order of the columns counts as well as their presence.
  QStringList columns;
  const char* caption;
  const char* comment;
  // Also compared in order: FILIAL comes before CUSTO when both filter.
  QStringList filterParams; // besides the company and the account
};

const QString FL = QStringLiteral("FL_NOME");
const QString CU = QStringLiteral("CU_DESCRICAO");
const QString PA = QStringLiteral("PA_DESCRICAO");
const QString IDF = QStringLiteral("ID_FILIAL");
const QString IDC = QStringLiteral("ID_CUSTO");
const QString IDP = QStringLiteral("ID_PATRIMONIO");
// These two are names of SQL parameters, not columns; they appear in filterParams and are looked
// for in the statement after a colon.
const QString FILIAL = QStringLiteral("FILIAL");
const QString CUSTO = QStringLiteral("CUSTO");

// The asset switch wins over the others. Without it, cost centres are listed if in use, except
// that a fixed cost centre with branches on and no fixed branch turns the choice into that cost
// centre's branches. Branches alone give the unfiltered branch list, whatever values are fixed. An
// asset list adds the branch name when branches are on and none is fixed, and the cost-centre name
// likewise: branch 2 fixed and cost centre 0 gives id, description and CU_DESCRICAO, filtered by
// FILIAL.
TEST(AccountLinkListTest, TheSwitchesAndFixedValuesChooseTheList) {
  const ListCase cases[] = {
      {"nothing in use", false, false, false, 0, 0, LinkKind::None, {}, "", "", {}},
      {"nothing in use, values fixed", false, false, false, 2, 3, LinkKind::None, {}, "", "", {}},
      {"branches only",
       false,
       false,
       true,
       0,
       0,
       LinkKind::Branch,
       {IDF, FL},
       "Filial",
       "Selecione uma Filial",
       {}},
      {"branches only, fixed values ignored",
       false,
       false,
       true,
       2,
       3,
       LinkKind::Branch,
       {IDF, FL},
       "Filial",
       "Selecione uma Filial",
       {}},
      {"cost centres in a fixed branch",
       false,
       true,
       true,
       2,
       0,
       LinkKind::CostCentre,
       {IDC, CU},
       "Centro de Custo",
       "Selecione um Centro de Custo",
       {FILIAL}},
      {"fixed branch wins over fixed cost centre",
       false,
       true,
       true,
       2,
       3,
       LinkKind::CostCentre,
       {IDC, CU},
       "Centro de Custo",
       "Selecione um Centro de Custo",
       {FILIAL}},
      {"cost centres, branches shown",
       false,
       true,
       true,
       0,
       0,
       LinkKind::CostCentre,
       {IDC, CU, FL},
       "Centro de Custo",
       "Selecione um Centro de Custo",
       {}},
      {"cost centres, branches off",
       false,
       true,
       false,
       0,
       0,
       LinkKind::CostCentre,
       {IDC, CU},
       "Centro de Custo",
       "Selecione um Centro de Custo",
       {}},
      {"the fixed cost centre's branches",
       false,
       true,
       true,
       0,
       3,
       LinkKind::Branch,
       {IDF, FL},
       "Filial",
       "Selecione uma Filial",
       {CUSTO}},
      {"asset in fixed branch and cost centre",
       true,
       true,
       true,
       2,
       3,
       LinkKind::Asset,
       {IDP, PA},
       "Patrimônio",
       "Selecione um Patrimônio",
       {FILIAL, CUSTO}},
      {"asset in a fixed branch",
       true,
       true,
       true,
       2,
       0,
       LinkKind::Asset,
       {IDP, PA, CU},
       "Patrimônio",
       "Selecione um Patrimônio",
       {FILIAL}},
      {"asset in a fixed branch, cost centres off",
       true,
       false,
       true,
       2,
       0,
       LinkKind::Asset,
       {IDP, PA},
       "Patrimônio",
       "Selecione um Patrimônio",
       {FILIAL}},
      {"asset, nothing fixed",
       true,
       true,
       true,
       0,
       0,
       LinkKind::Asset,
       {IDP, PA, FL, CU},
       "Patrimônio",
       "Selecione um Patrimônio",
       {}},
      {"asset, nothing fixed, links off",
       true,
       false,
       false,
       0,
       0,
       LinkKind::Asset,
       {IDP, PA},
       "Patrimônio",
       "Selecione um Patrimônio",
       {}},
      {"asset in a fixed cost centre",
       true,
       true,
       true,
       0,
       3,
       LinkKind::Asset,
       {IDP, PA, FL},
       "Patrimônio",
       "Selecione um Patrimônio",
       {CUSTO}},
      {"asset in a fixed cost centre, branches off",
       true,
       true,
       false,
       0,
       3,
       LinkKind::Asset,
       {IDP, PA},
       "Patrimônio",
       "Selecione um Patrimônio",
       {CUSTO}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Positional initialisation: company 7 and account 7005 come first, then the row's fixed
    // values, then its switches, in an order different from that of ListCase.
    const AccountLinkList list =
        accountLinkList({7, 7005, c.fixedBranch, c.fixedCostCentre, c.asset, c.costCentres, c.branches});
    EXPECT_EQ(list.kind, c.kind);
    EXPECT_EQ(list.columns, c.columns);
    EXPECT_EQ(list.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(list.comment, QString::fromUtf8(c.comment));
    // With nothing to offer, only the empty columns and texts are checked; titles, parameters and
    // statement are left unexamined.
    if (c.kind == LinkKind::None) continue;
    // One heading is needed for each column.
    EXPECT_EQ(list.titles.size(), list.columns.size());
    // The company and the account always travel as parameters, as do the
    // fixed values that filter, and nothing is spliced into the text.
    QStringList names;
    for (const auto& [name, value] : list.params)
      names << name;
    // For an asset with branch 2 and cost centre 3 fixed the full list is EMPRESA, PLANO, FILIAL,
    // CUSTO; an extra, missing or reordered parameter fails.
    EXPECT_EQ(names, QStringList({QStringLiteral("EMPRESA"), QStringLiteral("PLANO")}) + c.filterParams);
    EXPECT_EQ(list.params.at(0).second.toInt(), 7);
    EXPECT_EQ(list.params.at(1).second.toInt(), 7005);
    for (const auto& [name, value] : list.params)
      EXPECT_TRUE(list.sql.contains(QLatin1Char(':') + name)) << name.toStdString();
    // Four digits are distinctive enough to search for as text, which the company's single 7 is
    // not.
    EXPECT_FALSE(list.sql.contains(QStringLiteral("7005")));
  }
}

// Case is ignored and the first match in list order wins: "banco" stops at row 1, while "BANCO I"
// passes over "Banco do Brasil" and reaches row 2. Empty text finds nothing, although every name
// starts with it. Text longer than the name ("Caixa geral") and text from its middle ("anco") find
// nothing either.
TEST(ChoiceListsTest, NameEditsGoToTheFirstRowStartingWithTheText) {
  const QStringList names = {QStringLiteral("Caixa"), QStringLiteral("Banco do Brasil"),
                             QStringLiteral("banco Itaú"), QStringLiteral("Fornecedores")};
  const struct {
    const char* text;
    // Zero-based row, or -1 when no name matches.
    int row;
  } cases[] = {{"b", 1},  {"BANCO I", 2}, {"banco", 1},        {"forn", 3}, {"caixa", 0},
               {"x", -1}, {"", -1},       {"Caixa geral", -1}, {"anco", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(locateByPrefix(names, QString::fromUtf8(c.text)), c.row) << c.text;
}

// Codes are compared as text, not as numbers or prefixes: "12" does not stop at "120", and "01" is
// not the same as "1".
TEST(ChoiceListsTest, CodeEditsFindTheExactCode) {
  const QStringList codes = {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("120")};
  EXPECT_EQ(locateExact(codes, QStringLiteral("12")), 1);
  EXPECT_EQ(locateExact(codes, QStringLiteral("120")), 2);
  EXPECT_EQ(locateExact(codes, QStringLiteral("01")), -1);
  EXPECT_EQ(locateExact(codes, QStringLiteral("2")), -1);
}

// Printable characters other than digits are refused. Keys with no printable text pass too, so
// Down, Tab and Escape keep working for moving about and closing.
TEST(ChoiceListsTest, CodeEditsTakeDigitsBackspaceAndEnterOnly) {
  const struct {
    int key;
    const char* text;
    bool passes;
  } cases[] = {
      {Qt::Key_0, "0", true},       {Qt::Key_7, "7", true},         {Qt::Key_Backspace, "\b", true},
      {Qt::Key_Return, "\r", true}, {Qt::Key_Enter, "\r", true},    {Qt::Key_A, "a", false},
      {Qt::Key_A, "A", false},      {Qt::Key_Minus, "-", false},    {Qt::Key_Period, ".", false},
      {Qt::Key_Space, " ", false},  {Qt::Key_Comma, ",", false},    {Qt::Key_Down, "", true},
      {Qt::Key_Tab, "\t", true},    {Qt::Key_Escape, "\x1b", true}, {Qt::Key_Ccedilla, "ç", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isCodeEditKey(c.key, QString::fromUtf8(c.text)), c.passes) << c.key << " " << c.text;
}

// The batch is checked before the entry, so 0 and 0 with batches on reports the batch. With
// batches off its number is ignored: batch 0 with entry 1 is accepted, and batch 9 with entry -2
// complains about the entry only.
TEST(ChoiceListsTest, LocateNeedsAPositiveBatchWithBatchesAndAPositiveEntry) {
  const QString batch = QStringLiteral("Informe um número válido para o lote !!!");
  const QString item = QStringLiteral("Informe um número válido para o lançamento !!!");
  const struct {
    bool batches;
    int batch;
    int item;
    // Empty when the input is acceptable, otherwise the exact message.
    std::optional<QString> problem;
  } cases[] = {
      {true, 0, 5, batch},        {true, -1, 5, batch},        {true, 0, 0, batch}, {true, 3, 0, item},
      {true, 3, 1, std::nullopt}, {false, 0, 1, std::nullopt}, {false, 0, 0, item}, {false, 9, -2, item},
  };
  for (const auto& c : cases)
    EXPECT_EQ(locateEntryProblem(c.batches, c.batch, c.item), c.problem)
        << c.batches << " " << c.batch << " " << c.item;
}

// Batches are named only when both numbers are positive; 0 with 12, or -1 twice, leaves the base
// caption alone. Equal numbers give the single form and different ones the first and last. Numbers
// are padded to five digits but not cut, so 5 becomes 00005 and 123456 stays whole.
TEST(ChoiceListsTest, TheDifferenceCaptionNamesTheBatches) {
  const QString base = QStringLiteral("Diferença por Período");
  const struct {
    int first;
    int last;
    const char* caption;
  } cases[] = {
      {5, 5, "Diferença por Período Lote: 00005"},
      {5, 12, "Diferença por Período Lote Inicial: 00005 Lote Final: 00012"},
      {0, 12, "Diferença por Período"},
      {5, 0, "Diferença por Período"},
      {-1, -1, "Diferença por Período"},
      {123456, 123456, "Diferença por Período Lote: 123456"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(periodDifferenceCaption(base, c.first, c.last), QString::fromUtf8(c.caption));
}

} // namespace
