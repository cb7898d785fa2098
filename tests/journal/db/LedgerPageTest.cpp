// The workbench's ledger and trial balance on a database: the checks of
// both runs in order with their texts, a quiet account's ledger, a ledger
// with entries (totals, running balance, the cash account in red), and the
// trial balance over the whole chart.

#include "journal/LedgerPage.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Each test gets its own database fixture and page, posts entries through entry(), runs a report
// and then checks both the returned outcome and the boxes the presenter recorded. Local account
// numbers map to typed codes: local 5 is entered as 1005, local 13 as 1013.
class LedgerPageTest : public JournalSessionDb {
protected:
  void SetUp() override {
    // The exercise start set below is what makes 31/12/2023 an out-of-range date in the check
    // tables, while every date in 2024 used here passes.
    JournalDb::SetUp();
    openSession(1, false);
    context.ExerciseStart = QDate(2024, 1, 1);
    context.HeadOfficeBranch = 1;
  }

  // Posts one entry for company 1 with a single debit and a single credit account, given by their
  // local numbers. A local number of 0 leaves that side's account at 0 instead of looking one up.
  void entry(int debitLocal, int creditLocal, const char* amount, QDate date) {
    Entry e;
    e.company = 1;
    e.debit = {debitLocal ? account(1, debitLocal) : 0};
    e.credit = {creditLocal ? account(1, creditLocal) : 0};
    e.amount = money(amount);
    e.date = date;
    post(e);
  }

  // The boxes shown, as "E:" or "I:" and the text.
  QStringList boxes() const {
    QStringList out;
    for (const MessageRequest& r : presenter.calls())
      out << (r.kind == MessageKind::Error ? QStringLiteral("E:") : QStringLiteral("I:")) + r.text;
    return out;
  }

  // Built with the fixture object, before SetUp() opens the session, so it is handed modules and
  // presenter while no session is open yet.
  LedgerPage page{modules, presenter};
  const QDate march1{2024, 3, 1};
  const QDate march31{2024, 3, 31};
};

TEST_F(LedgerPageTest, LedgerChecksInOrderWithTheirTexts) {
  struct Case {
    const char* code;
    QDate from;
    BalanceRanges ranges;
    bool useBranches;
    bool checkDigit;
    LedgerTrigger trigger;
    const char* box; // nullptr: none
    bool cleared;
  };
  const QDate before(2023, 12, 31);
  const QDate ok(2024, 3, 1);
  const auto run = LedgerTrigger::RunButton;
  const auto enter = LedgerTrigger::CodeEnter;
  // Some rows break two rules at once to pin the order: an empty code with a date before the
  // exercise reports the date, so that check comes first. An empty code alone is silent from the
  // button and an error on Enter. The digit sum of 1005 is 6, so "10055" fails. Ranges read first
  // and last branch, then first and last cost centre: {0, 0, 1, 2} asks for cost centres without a
  // branch.
  const Case cases[] = {
      {"", ok, {}, false, false, run, nullptr, false},
      {"", ok, {}, false, false, enter, "E:Informe a Conta corretamente !!!", false},
      {"", before, {}, false, false, enter, "E:Data está fora do exercício !!!", false},
      {"1005", before, {}, false, false, run, "E:Data está fora do exercício !!!", false},
      {"10055", ok, {}, false, true, run, "I:Digito verificador inválido !!!", true},
      {"1099", ok, {}, false, false, run, "I:Conta Inicial não encontrada !!!", true},
      {"1005",
       ok,
       {2, 1, 0, 0},
       true,
       false,
       run,
       "I:Filial Final näo pode ser menor que Filial Inicial !!!",
       true},
      {"1005",
       ok,
       {1, 1, 3, 2},
       true,
       false,
       run,
       "I:Custo Final näo pode ser menor que Custo Inicial !!!",
       true},
      {"1005", ok, {0, 0, 1, 2}, true, false, run, "E:Informe uma Filial !!!", true},
  };
  for (const Case& c : cases) {
    // The presenter and context are shared by all cases, so recorded boxes are dropped and both
    // switches set again on each pass; otherwise a case would see its predecessor's state.
    presenter.clear();
    context.UseBranches = c.useBranches;
    context.CheckDigitEntry = c.checkDigit;
    const LedgerOutcome o =
        page.RunLedger({QString::fromUtf8(c.code), c.from, march31, c.ranges}, context, c.trigger);
    const QStringList expected = c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList{};
    EXPECT_EQ(boxes(), expected) << c.code;
    // Clearing doesn't follow the box kind: the date and empty-code errors leave the page as it
    // is, while the missing-branch error clears it like the informational boxes do.
    EXPECT_EQ(o.cleared, c.cleared) << c.code;
    EXPECT_FALSE(o.result) << c.code;
  }
}

TEST_F(LedgerPageTest, TrialBalanceChecksInOrderWithTheirTexts) {
  struct Case {
    const char* first;
    const char* last;
    QDate from;
    BalanceRanges ranges;
    bool useBranches;
    const char* box;
  };
  const QDate before(2023, 12, 31);
  const QDate ok(2024, 3, 1);
  // The second row has both an empty last account and an early date, and expects the date text, so
  // the date is checked before the accounts. {0, 2, 0, 3} isn't an inverted range, yet it fails
  // because the first branch is 0.
  const Case cases[] = {
      {"", "1013", ok, {}, false, "E:Informe a Conta Inicial e Final corretamente !!!"},
      {"1001", "", before, {}, false, "E:Data está fora do exercício !!!"},
      {"1001", "1013", before, {}, false, "E:Data está fora do exercício !!!"},
      {"1099", "1013", ok, {}, false, "I:Conta Inicial não encontrada"},
      {"1001", "1099", ok, {}, false, "I:Conta Final não encontrada"},
      {"1001", "1013", ok, {2, 1, 0, 0}, true, "I:Filial Final náo pode ser meno que Filial Inicial"},
      {"1001", "1013", ok, {1, 1, 2, 1}, true, "I:Custo Final näo pode ser menor que Custo Incial"},
      {"1001", "1013", ok, {0, 2, 0, 3}, true, "E:Informe uma Filial !!!"},
      {"1001", "1013", ok, {0, 0, 1, 3}, true, "E:Informe uma Filial !!!"},
  };
  for (const Case& c : cases) {
    presenter.clear();
    context.UseBranches = c.useBranches;
    const TrialBalanceOutcome o = page.RunTrialBalance(
        {QString::fromUtf8(c.first), QString::fromUtf8(c.last), c.from, march31, c.ranges}, context);
    EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(c.box)}) << c.first << " " << c.last;
    EXPECT_FALSE(o.result);
  }
}

TEST_F(LedgerPageTest, QuietAccountShowsOneLineWithItsOpeningBalance) {
  // Dated before March, so it counts only towards the opening balance.
  entry(5, 13, "300", QDate(2024, 2, 10));
  const LedgerOutcome o = page.RunLedger({QStringLiteral("1005"), march1, march31, {}}, context);
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(o.result);
  ASSERT_EQ(o.result->rows.size(), 1U);
  // The single row carries no entry, which its null item id shows; a ledger without movement still
  // returns a result rather than none.
  EXPECT_TRUE(o.result->rows.front().value(QStringLiteral("ID_ITEM")).isNull());
  EXPECT_EQ(o.result->previousBalance, money("300"));
  EXPECT_EQ(o.result->currentBalance, money("300"));
  EXPECT_EQ(o.result->totalDebit, Money());
  EXPECT_EQ(o.result->totalCredit, Money());
  EXPECT_EQ(o.result->parentName, QStringLiteral("CAIXA E BANCOS"));
  EXPECT_EQ(o.accountName, QStringLiteral("CAIXA"));
}

TEST_F(LedgerPageTest, LedgerTotalsRunningBalanceAndTheCashAccountInRed) {
  // Debits raise the balance and credits lower it: 100 is carried in from February, 40 brings it
  // to 140, and 250 takes it to -110. The last two entries must change nothing.
  entry(5, 13, "100", QDate(2024, 2, 20));
  entry(5, 11, "40", QDate(2024, 3, 5));
  entry(11, 5, "250", QDate(2024, 3, 10));
  entry(6, 11, "999", QDate(2024, 3, 12)); // another account
  entry(5, 13, "7", QDate(2024, 4, 1));    // after the range
  context.CheckDigitEntry = true;
  // 1005 is typed with its digit sum.
  const LedgerOutcome o = page.RunLedger({QStringLiteral("10056"), march1, march31, {}}, context);
  ASSERT_TRUE(o.result) << boxes().join(QLatin1Char('\n')).toStdString();
  const LedgerResult& r = *o.result;
  ASSERT_EQ(r.rows.size(), 2U);
  EXPECT_EQ(r.totalDebit, money("40"));
  EXPECT_EQ(r.totalCredit, money("250"));
  EXPECT_EQ(r.previousBalance, money("100"));
  EXPECT_EQ(r.currentBalance, money("-110"));
  // The first row stands at 140 and stays plain; the second stands at -110 and turns red.
  EXPECT_FALSE(LedgerRowInRed(r.account.name, r.rows[0]));
  EXPECT_TRUE(LedgerRowInRed(r.account.name, r.rows[1]));
  EXPECT_EQ(r.rows[1].value(QStringLiteral("IT_SALDO_ATUAL")).toMoney(), money("-110"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(LedgerPageTest, TrialBalanceOverTheWholeChartAddsTheAnalyticRowsUp) {
  // Each entry has one side under ATIVO (accounts 5 and 6) and the other outside it (11 and 13),
  // so a total that picked up the wrong side would show.
  entry(5, 13, "100", QDate(2024, 3, 2));
  entry(6, 11, "25.50", QDate(2024, 3, 3));
  entry(11, 5, "10", QDate(2024, 3, 4));
  context.CheckDigitEntry = true;
  // 1001 ATIVO (digit sum 2) to 1013 CAPITAL SOCIAL (5).
  const TrialBalanceOutcome o =
      page.RunTrialBalance({QStringLiteral("10012"), QStringLiteral("10135"), march1, march31, {}}, context);
  ASSERT_TRUE(o.result) << boxes().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(o.firstName, QStringLiteral("ATIVO"));
  EXPECT_EQ(o.lastName, QStringLiteral("CAPITAL SOCIAL"));
  const std::vector<TrialBalanceLine>& lines = o.result->lines;
  ASSERT_FALSE(lines.empty());
  // Returns a copy of the account's line. A missing account is recorded as a failure without
  // stopping the test, and the default line lets the remaining checks run.
  const auto find = [&](int local) {
    for (const TrialBalanceLine& l : lines)
      if (l.account == account(1, local)) return l;
    ADD_FAILURE() << "no line for " << local;
    return TrialBalanceLine{};
  };
  const TrialBalanceLine ativo = find(1);
  EXPECT_EQ(ativo.grade, 1);
  // The group's debit is 100 + 25.50 = 125.50 from its two accounts, and its credit is the 10
  // taken from account 5, which is left with 100 - 10 = 90.
  EXPECT_EQ(ativo.debit, find(5).debit + find(6).debit);
  EXPECT_EQ(ativo.debit, money("125.50"));
  EXPECT_EQ(ativo.credit, money("10"));
  // Accounts that receive entries sit at the deepest grade, while ATIVO is at grade 1.
  EXPECT_EQ(find(5).grade, context.LastGrau);
  EXPECT_EQ(find(5).current, money("90"));
}

} // namespace
