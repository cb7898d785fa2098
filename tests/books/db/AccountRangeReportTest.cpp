// The account-range report base without its form: creation from the
// company, the whole chart as the default range, choosing accounts, the
// branch and cost-centre edits, the nine checks, the selection the report
// procedures get, the text page header and the accountant's block.

#include "tests/books/db/RangeReportFixture.h"

#include "books/AccountRangeReport.h"
#include "masterdata/AccountTreeModel.h"

#include <limits>

using namespace ld;
using books::AccountRangeReport;
using books::RangeEdit;

namespace {

// Keeps one report alive per test. Tests set the company's properties first, then call created(),
// or ready() when they need the default account range, and read any message from the presenter.
class AccountRangeReportTest : public test::RangeReportFixture {
protected:
  // Each call replaces the report, so a reference from an earlier call is no longer valid.
  // Properties must be set before it, because FormCreate reads them. EXPECT is used since gtest's
  // ASSERT macros cannot stand in a function that returns a value.
  AccountRangeReport& created() {
    report = std::make_unique<AccountRangeReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    return *report;
  }
  // Created with the whole chart as the range.
  AccountRangeReport& ready() {
    created().InitAccountRange();
    return *report;
  }
  // Gives an empty string when nothing was shown, so a missing message fails the comparison
  // instead of reading the last of no calls.
  QString lastError() const { return presenter.calls().empty() ? QString() : presenter.last().text; }

  std::unique_ptr<AccountRangeReport> report;
};

TEST_F(AccountRangeReportTest, CreationReadsTheCompanySwitchesPeriodAndHeadOffice) {
  setProperty(QStringLiteral("PR_FILIAL"), QStringLiteral("S"));
  setProperty(QStringLiteral("PR_CENTRO_CUSTO"), QStringLiteral("s")); // only "S" counts
  setProperty(QStringLiteral("PR_ASSINATURA"), QStringLiteral("S"));
  setProperty(QStringLiteral("PR_VALOR_MOEDA"), QStringLiteral("2.5"));
  setProperty(QStringLiteral("PR_SINAL_MOEDA"), QStringLiteral("/"));
  setProperty(QStringLiteral("PR_MOEDA"), QStringLiteral("DÓLAR"));
  AccountRangeReport& r = created();
  EXPECT_TRUE(r.UseBranches);
  EXPECT_FALSE(r.UseCostCentres);
  EXPECT_TRUE(r.SignReports);
  // The expected rate is parsed with '.' as its decimal separator and compared as Money, without a
  // detour through floating point.
  EXPECT_EQ(r.CurrencyRate, *Money::parse(std::string_view("2.5"), '.'));
  EXPECT_EQ(r.CurrencySign, QStringLiteral("/"));
  EXPECT_EQ(r.CurrencyName, QString::fromUtf8("DÓLAR"));
  EXPECT_EQ(r.ExerciseStart, QDate(2024, 1, 1));
  EXPECT_EQ(r.def_datInicial, QDate(2024, 5, 1));
  EXPECT_EQ(r.def_datFinal, QDate(2024, 5, 31));
  EXPECT_EQ(r.def_edtZodadInicial, 1);
  EXPECT_EQ(r.HeadOfficeBranch, 1);
  EXPECT_EQ(r.HeadOfficeName, QStringLiteral("FILIAL 1"));
  EXPECT_EQ(r.InitialBranch, 0); // branches on: the range starts empty
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(AccountRangeReportTest, WithoutBranchesBothBranchEndsAreTheHeadOffice) {
  // Moves the head office from branch 1 to branch 2, so the expected 2 cannot come from simply
  // taking the first branch.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = case when ID_FILIAL = 2 then 'S' else 'N' end "
                      "where ID_EMPRESA = 1"));
  AccountRangeReport& r = created();
  EXPECT_FALSE(r.UseBranches);
  EXPECT_EQ(r.InitialBranch, 2);
  EXPECT_EQ(r.FinalBranch, 2);
}

TEST_F(AccountRangeReportTest, ACompanyWithoutHeadOfficeIsRefused) {
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  // Built directly, because created() would itself report the failed FormCreate as a test failure.
  AccountRangeReport r(session, modules);
  EXPECT_FALSE(r.FormCreate());
  ASSERT_EQ(presenter.calls().size(), 1u);
  // The space after the exclamation marks is part of the message.
  EXPECT_EQ(presenter.last().text, QString::fromUtf8("Você precisa informar uma matriz !!! "));
  EXPECT_EQ(presenter.last().caption, QStringLiteral("Erro"));
}

TEST_F(AccountRangeReportTest, TheDefaultRangeIsTheWholeChartInTreeOrder) {
  AccountRangeReport& r = ready();
  EXPECT_EQ(r.InitialCode, QStringLiteral("1"));
  EXPECT_EQ(r.InitialAccountId, test::journal::account(1, 1));
  // The last row of the tree order: the last account above the analytic
  // grade by code ("2.2.01" has no analytic accounts under it).
  EXPECT_EQ(r.FinalCode, QStringLiteral("2.2.01"));
  EXPECT_EQ(r.FinalAccountId, test::journal::account(1, 13));
  // Both trees show the chosen account's path, the code edits stay empty.
  EXPECT_EQ(r.initialTree().currentIndex().data().toString(), QStringLiteral("ATIVO"));
  // The default range sets codes, ids and tree positions, but not the text of the code edit;
  // choosing an account does fill it, as the test of choosing accounts shows.
  EXPECT_TRUE(r.initialCodeText.isEmpty());
  // The name list is alphabetical.
  ASSERT_EQ(r.accountNames().size(), 13u);
  EXPECT_EQ(r.accountNames().front().description, QStringLiteral("ATIVO"));
  EXPECT_EQ(r.accountNames().back().description, QString::fromUtf8("VEÍCULOS"));
}

TEST_F(AccountRangeReportTest, AChartWithoutAccountsStopsAtTheFourthCheck) {
  // The accounts go last, so no row of the three other tables still names one when it is deleted.
  exec(QStringLiteral("delete from PATRIMONIO where ID_EMPRESA = 1"));
  exec(QStringLiteral("delete from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1"));
  exec(QStringLiteral("delete from PLANO_FILIAL where ID_EMPRESA = 1"));
  exec(QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA = 1"));
  // Setting the default range on an empty chart does not fail; it leaves both codes empty.
  AccountRangeReport& r = ready();
  EXPECT_TRUE(r.InitialCode.isEmpty());
  EXPECT_TRUE(r.FinalCode.isEmpty());
  // This check needs both codes to be empty. With only the final one missing, the fifth check
  // answers with another message.
  EXPECT_FALSE(r.ValidateParameters());
  EXPECT_EQ(lastError(), QString::fromUtf8("Você precisa informa Conta Inicial e Conta Final !!!"));
}

TEST_F(AccountRangeReportTest, ChoosingAccountsByCodeAndByName) {
  AccountRangeReport& r = ready();
  // An unknown or non-numeric code changes nothing on that side.
  for (const char* text : {"999", "abc", ""}) {
    r.chooseFinalByCode(QString::fromLatin1(text));
    EXPECT_EQ(r.FinalCode, QStringLiteral("2.2.01")) << text;
    EXPECT_EQ(r.FinalAccountId, test::journal::account(1, 13)) << text;
  }
  // The text is the account's numeric id, not its dotted order code: the id of account 11 leads to
  // 2.1.01.001.0001. The name text and the tree follow the choice.
  r.chooseFinalByCode(QString::number(test::journal::account(1, 11)));
  EXPECT_EQ(r.FinalCode, QStringLiteral("2.1.01.001.0001"));
  EXPECT_EQ(r.finalNameText, QStringLiteral("FORNECEDOR A"));
  EXPECT_EQ(r.finalTree().currentIndex().data().toString(), QStringLiteral("FORNECEDOR A"));

  // The initial side fills the final side while the final tree is empty.
  r.clearFinalSide();
  // A cleared side is an empty code together with id 0.
  EXPECT_TRUE(r.FinalCode.isEmpty());
  EXPECT_EQ(r.FinalAccountId, 0);
  // Choosing by name also passes the id, and the code edit then shows that id as text.
  r.chooseInitialByName(test::journal::account(1, 3));
  EXPECT_EQ(r.InitialCode, QStringLiteral("1.1.01"));
  EXPECT_EQ(r.initialCodeText, QString::number(test::journal::account(1, 3)));
  EXPECT_EQ(r.FinalCode, QStringLiteral("1.1.01"));
  // ... but not once the final side holds an account.
  r.chooseInitialByCode(QString::number(test::journal::account(1, 1)));
  // The initial side moves back to "1" while the final side keeps the 1.1.01 copied to it before.
  EXPECT_EQ(r.InitialCode, QStringLiteral("1"));
  EXPECT_EQ(r.FinalCode, QStringLiteral("1.1.01"));

  // Clearing the final side and printing: the fifth check.
  r.clearFinalSide();
  // The initial code is still "1" here, so the fourth check passes and the fifth one stops the
  // run.
  EXPECT_FALSE(r.ValidateParameters());
  EXPECT_EQ(lastError(), QStringLiteral("Informe a conta FINAL  !!!"));
}

TEST_F(AccountRangeReportTest, BranchAndCostCentreEditsLookUpOnlyChangedNumbers) {
  AccountRangeReport& r = ready();
  // One visit to an edit: its text on entering, its text on leaving, whether exitRangeEdit should
  // report a change, and the name then shown. The steps share one report, so later ones build on
  // the numbers left by earlier ones.
  struct Step {
    RangeEdit edit;
    const char* entered;
    const char* left;
    bool changed;
    const char* name;
  } steps[] = {
      {RangeEdit::FinalBranch, "", "2", true, "FILIAL 2"},
      {RangeEdit::FinalBranch, "2", " 2 ", false, "FILIAL 2"}, // same number: not even the name moves
      {RangeEdit::InitialBranch, "", "9", true, "<<>>"},       // no such branch: the number stays
      {RangeEdit::InitialBranch, "9", "x", true, "<<>>"},      // not a number: 0
      {RangeEdit::InitialCostCentre, "", "3", true, "CENTRO 3"},
      {RangeEdit::FinalCostCentre, "", "-1", true, "<<>>"},
  };
  for (const Step& s : steps) {
    r.enterRangeEdit(s.edit, QString::fromLatin1(s.entered));
    // The comparison is by number, not by text: "2" and " 2 " are equal, so the result is false.
    EXPECT_EQ(r.exitRangeEdit(s.edit, QString::fromLatin1(s.left)), s.changed) << s.left;
    EXPECT_EQ(r.rangeName(s.edit), QString::fromUtf8(s.name)) << s.left;
  }
  EXPECT_EQ(r.FinalBranch, 2);
  // The initial branch was 9 after the third step; the "x" of the fourth turned it into 0.
  EXPECT_EQ(r.InitialBranch, 0);
  EXPECT_EQ(r.InitialCostCentre, 3);
  // A negative number is still a number: no centre is found for -1, yet the value stays, unlike
  // "x", which becomes 0.
  EXPECT_EQ(r.FinalCostCentre, -1);
}

TEST_F(AccountRangeReportTest, TheNineChecksFireInOrder) {
  // Both switches must be on, otherwise the branch and cost-centre checks are skipped and their
  // cases would pass.
  setProperty(QStringLiteral("PR_FILIAL"), QStringLiteral("S"));
  setProperty(QStringLiteral("PR_CENTRO_CUSTO"), QStringLiteral("S"));
  // Some cases break a later rule as well, which proves the order: the one without accounts also
  // has branches 3 to 1, and the one with bad branches also has cost centres 5 to 1. The "Informe
  // uma filial" case has cost centres 1 to 2 but blank branch edits, where a single space counts
  // as blank. The last case sits on the limits: it starts on the first day of the exercise and has
  // equal cost-centre ends.
  struct Case {
    const char* expected; // nullptr: every check passes
    QDate start, end;
    const char* initialCode;
    const char* finalCode;
    const char* branches[2];
    const char* costCentres[2];
  } cases[] = {
      // Check 1 comes before checks 2 and 3 (3 cannot fire once 1 and 2 passed:
      // a final date on or after an initial one on or after the exercise).
      {"Data Final menor que data Inicial !!!", {2024, 1, 1}, {2023, 12, 31}, "1", "2", {"", ""}, {"", ""}},
      {"Data Inicial Inferior ao ano Exercício !!!",
       {2023, 12, 31},
       {2024, 1, 31},
       "1",
       "2",
       {"", ""},
       {"", ""}},
      {"Você precisa informa Conta Inicial e Conta Final !!!",
       {2024, 5, 1},
       {2024, 5, 31},
       "",
       "",
       {"3", "1"},
       {"", ""}},
      {"Informe a conta FINAL  !!!", {2024, 5, 1}, {2024, 5, 31}, "1", "", {"", ""}, {"", ""}},
      // Plain character order: 1.2 sorts after 1.10.
      {"CONTA inicial maior que CONTA Final ( Código de Ordem ) !!!",
       {2024, 5, 1},
       {2024, 5, 31},
       "1.2",
       "1.10",
       {"", ""},
       {"", ""}},
      {"Preencha a seleção de filiais corretamente !!!",
       {2024, 5, 1},
       {2024, 5, 31},
       "1",
       "2",
       {"3", "1"},
       {"5", "1"}},
      {"Preencha a seleção de centro de custo corretamente !!!",
       {2024, 5, 1},
       {2024, 5, 31},
       "1",
       "2",
       {"1", "2"},
       {"5", "1"}},
      {"Informe uma filial !!!", {2024, 5, 1}, {2024, 5, 31}, "1", "2", {"", " "}, {"1", "2"}},
      // An empty initial code with a final one passes; empty branch edits read 0.
      {nullptr, {2024, 5, 1}, {2024, 5, 31}, "", "2", {"", ""}, {"", ""}},
      {nullptr, {2024, 1, 1}, {2024, 12, 31}, "1.10", "1.2", {"1", "2"}, {"2", "2"}},
  };
  AccountRangeReport& r = created();
  for (const Case& c : cases) {
    // Forgets the previous case's message, so that the count below covers this case alone.
    presenter.clear();
    // The fields are written directly, bypassing the choosing methods, which allows combinations
    // such as an initial code without a final one.
    r.def_datInicial = c.start;
    r.def_datFinal = c.end;
    r.InitialCode = QString::fromLatin1(c.initialCode);
    r.FinalCode = QString::fromLatin1(c.finalCode);
    r.setRangeText(RangeEdit::InitialBranch, QString::fromLatin1(c.branches[0]));
    r.setRangeText(RangeEdit::FinalBranch, QString::fromLatin1(c.branches[1]));
    r.setRangeText(RangeEdit::InitialCostCentre, QString::fromLatin1(c.costCentres[0]));
    r.setRangeText(RangeEdit::FinalCostCentre, QString::fromLatin1(c.costCentres[1]));
    const bool passed = r.ValidateParameters();
    if (c.expected) {
      EXPECT_FALSE(passed) << c.expected;
      // Exactly one message: the first check that fails ends the validation. ASSERT also keeps
      // last() from being read when there was no call.
      ASSERT_EQ(presenter.calls().size(), 1u) << c.expected;
      EXPECT_EQ(presenter.last().text, QString::fromUtf8(c.expected));
      EXPECT_EQ(presenter.last().caption, QStringLiteral("Erro"));
    } else {
      EXPECT_TRUE(passed) << presenter.texts().join('|').toStdString();
    }
  }
}

// The ends run backwards, 3 to 1, on both pairs; with the switches on, the seventh and eighth
// checks would refuse them.
TEST_F(AccountRangeReportTest, WithoutTheSwitchesTheRangeChecksAreSkipped) {
  AccountRangeReport& r = ready();
  r.setRangeText(RangeEdit::InitialBranch, QStringLiteral("3"));
  r.setRangeText(RangeEdit::FinalBranch, QStringLiteral("1"));
  r.setRangeText(RangeEdit::InitialCostCentre, QStringLiteral("3"));
  r.setRangeText(RangeEdit::FinalCostCentre, QStringLiteral("1"));
  EXPECT_TRUE(r.ValidateParameters()) << presenter.texts().join('|').toStdString();
}

TEST_F(AccountRangeReportTest, EveryRunTakesTheFourEndsFromTheEditsAsTheyAreNow) {
  // An empty final edit becomes the largest int and an empty initial one 0, so an open end
  // excludes no positive number.
  constexpr int highest = std::numeric_limits<int>::max();
  // The expected type is "N" with all four edits empty, "F" with only branches given, and "C" as
  // soon as a cost centre is given, even next to a branch, as in the fourth case. With branches
  // off, both branch ends are the head office, 1.
  struct Case {
    bool branches;
    const char* edits[4]; // branch from, to, cost centre from, to
    const char* type;
    int ends[4];
  } cases[] = {
      {true, {"", "", "", ""}, "N", {0, highest, 0, highest}},
      {true, {"1", "2", "", ""}, "F", {1, 2, 0, highest}},
      {true, {"", "", "1", "3"}, "C", {0, highest, 1, 3}},
      {true, {"2", "", "1", ""}, "C", {2, highest, 1, highest}},
      {false, {"", "", "", ""}, "N", {1, 1, 0, highest}},
      {false, {"", "", "2", "3"}, "C", {1, 1, 2, 3}},
  };
  AccountRangeReport& r = created();
  for (const Case& c : cases) {
    // Set on the report itself, so one report serves all cases without going through the property
    // and FormCreate again.
    r.UseBranches = c.branches;
    // A value left over from an earlier edit must not survive.
    r.InitialBranch = r.FinalBranch = r.InitialCostCentre = r.FinalCostCentre = 77;
    // The cast relies on RangeEdit numbering its values from 0 in the order of the edits array:
    // branch from, branch to, cost centre from, cost centre to.
    for (int i = 0; i < 4; ++i)
      r.setRangeText(static_cast<RangeEdit>(i), QString::fromLatin1(c.edits[i]));
    r.assignRangeValues();
    const books::RangeSelection s = r.rangeSelection();
    EXPECT_EQ(s.type, QLatin1String(c.type)) << c.edits[0] << c.edits[1] << c.edits[2] << c.edits[3];
    // The parentheses around each array keep the macro from splitting its arguments at the commas
    // inside the template list and the braces.
    EXPECT_EQ((std::array<int, 4>{s.initialBranch, s.finalBranch, s.initialCostCentre, s.finalCostCentre}),
              (std::array<int, 4>{c.ends[0], c.ends[1], c.ends[2], c.ends[3]}));
  }
}

TEST_F(AccountRangeReportTest, TheTextPageHeaderStartsAtTheFirstPageNumber) {
  AccountRangeReport& r = ready();
  // A fixed clock makes the date and time in the header predictable.
  r.setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5)); });
  r.TextTitle = QStringLiteral("TITULO");
  r.TextCompany = QStringLiteral("EMPRESA 1 LTDA");
  r.def_edtZodadInicial = 12;
  r.PrintTextMode();
  r.def_TextPrint.open();
  r.def_TextPrint.newPage();
  r.def_TextPrint.close();
  const auto pages = r.def_TextPrint.takePages();
  // open() starts the first page and newPage() the second.
  ASSERT_EQ(pages.size(), 2u);
  // The printed number is the first page number plus the pages before this one, padded to five
  // digits: 12 on page 1, 12 + 1 = 13 on page 2.
  EXPECT_EQ(textAt(pages, 1, 2, 70), QStringLiteral("Fol.: 00012"));
  EXPECT_EQ(textAt(pages, 2, 2, 70), QStringLiteral("Fol.: 00013"));
  EXPECT_EQ(textAt(pages, 1, 2, 4), QStringLiteral("TITULO"));
  EXPECT_EQ(textAt(pages, 1, 4, 4), QStringLiteral("0001 - EMPRESA 1 LTDA"));
  EXPECT_EQ(textAt(pages, 1, 4, 65), QStringLiteral("10/05/2024 14:30:05"));
  EXPECT_EQ(r.TextLine, 7);
}

TEST_F(AccountRangeReportTest, TheAccountantsBlockMovesToANewPageNearTheEnd) {
  setProperty(QStringLiteral("PR_ASSINATURA"), QStringLiteral("S"));
  // The block starts three lines below the given line: 20 gives 23 and 57 gives 60, the last start
  // that stays on the page, while 58 would give 61. The CPF is printed when there is one, even
  // beside a CNPJ; the CNPJ only when the CPF is null.
  struct Case {
    const char* cpf;
    const char* cnpj;
    int line;
    int page;
    int firstLine;
    const char* document;
  } cases[] = {
      {"12345678909", "11222333000181", 20, 1, 23, "123.456.789-09"},
      {nullptr, "11222333000181", 57, 1, 60, "11.222.333/0001-81"},
      // Line 58: past line 60, the block starts on the next page's line 7 + 3.
      {"12345678909", nullptr, 58, 2, 10, "123.456.789-09"},
  };
  for (const Case& c : cases) {
    // The company has to let go of its accountant first, since the database refuses to delete one
    // that a company names.
    exec(QStringLiteral("update PROPRIEDADE_EMPRESA set ID_CONTADOR = null"));
    exec(QStringLiteral("delete from CONTADOR"));
    addAccountant(c.cpf, c.cnpj);
    AccountRangeReport& r = created();
    r.def_TextPrint.open();
    r.PrintSignature(r.def_TextPrint, c.line, 4);
    r.def_TextPrint.close();
    const auto pages = r.def_TextPrint.takePages();
    // The expected page is also the expected page count, because the block stands on the last
    // page.
    ASSERT_EQ(static_cast<int>(pages.size()), c.page) << c.line;
    // Four lines in a row are checked: the line to sign on, the name, the document and the CRC.
    EXPECT_EQ(textAt(pages, c.page, c.firstLine, 4), QString(46, u'_')) << c.line;
    EXPECT_EQ(textAt(pages, c.page, c.firstLine + 1, 4), QStringLiteral("Contador: JOSE DA SILVA")) << c.line;
    EXPECT_EQ(textAt(pages, c.page, c.firstLine + 2, 4),
              QStringLiteral("CPF/CNPJ: ") + QLatin1String(c.document));
    EXPECT_EQ(textAt(pages, c.page, c.firstLine + 3, 4), QStringLiteral("CRC     : BA-012345/O"));
  }
}

TEST_F(AccountRangeReportTest, NoBlockWithoutTheSigningSwitch) {
  // An accountant exists, so the missing block can only be due to the switch.
  addAccountant("12345678909", nullptr);
  AccountRangeReport& r = created();
  r.def_TextPrint.open();
  // Counted while the first page is still open; one more page after closing means that
  // PrintSignature started no other.
  const auto before = r.def_TextPrint.pages().size();
  r.PrintSignature(r.def_TextPrint, 20, 4);
  r.def_TextPrint.close();
  const auto pages = r.def_TextPrint.takePages();
  ASSERT_EQ(pages.size(), before + 1);
  EXPECT_EQ(usedLines(pages.front()), (QList<int>{2, 3, 4}));
}

} // namespace
