// The ledger and trial-balance pages without a database: the "Cód" column,
// the selection kind and its ranges, the typed codes, the cash account's
// red rows and the fixed argument lists of the books procedures (which
// bind by position).

#include "journal/LedgerPage.h"
#include "journal/WorkbenchContext.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ld;
using namespace ld::journal;

namespace {

// Runs tables of literal cases through functions that need no open page. A WorkbenchContext filled
// by hand supplies the switches, company and dates; SelectionOf combines it with the typed ranges,
// and the three call builders turn the same inputs into a procedure name and an argument vector
// that is compared whole. The tests share no state, so their order does not matter.
TEST(LedgerPageTest, TrialBalanceCodeIsPaddedWithItsDigitSumUnderCheckDigitEntry) {
  struct Case {
    qint64 account;
    bool checkDigit;
    const char* expected;
  };
  // With the check digit the code is padded to five places and its digits are summed until one is
  // left: 1234 gives 10, then 1, so 01234-1. Longer codes are not cut, and without the check digit
  // nothing is padded.
  const Case cases[] = {
      {123, true, "00123-6"},      {1234, true, "01234-1"},        {9999999, true, "9999999-9"},
      {5, true, "00005-5"},        {12345678, true, "12345678-9"}, {123, false, "123"},
      {9999999, false, "9999999"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrialBalanceCodeText(c.account, c.checkDigit), QString::fromUtf8(c.expected))
        << c.account << " " << c.checkDigit;
}

// Kind F needs the branch switch and both branch ends non-zero, kind C needs both cost-centre ends
// non-zero, and N is the rest. So {2, 2, 0, 3} is F: its cost range starts at 0 and does not
// count, yet the 3 is passed on unchanged.
TEST(LedgerPageTest, SelectionKindAndRanges) {
  struct Case {
    bool useBranches;
    BalanceRanges typed;
    const char* kind;
    BalanceRanges passed;
  };
  const Case cases[] = {
      {false, {0, 0, 0, 0}, "N", {0, 0, 0, 0}},
      // Branch edits count only with the branch switch.
      {false, {1, 2, 0, 0}, "N", {1, 2, 0, 0}},
      {true, {1, 2, 0, 0}, "F", {1, 2, 0, 0}},
      {true, {1, 0, 0, 0}, "N", {1, 0, 0, 0}},
      {true, {2, 2, 0, 3}, "F", {2, 2, 0, 3}},
      // "C" wins over "F".
      {true, {1, 2, 1, 3}, "C", {1, 2, 1, 3}},
      // Without branches the head office is read at both ends.
      {false, {0, 0, 2, 3}, "C", {7, 7, 2, 3}},
      {false, {4, 5, 2, 3}, "C", {7, 7, 2, 3}},
  };
  for (const Case& c : cases) {
    WorkbenchContext ctx;
    ctx.UseBranches = c.useBranches;
    // No case types a 7, so a 7 in the result can only come from the context.
    ctx.HeadOfficeBranch = 7;
    const BalanceSelection s = SelectionOf(c.typed, ctx);
    EXPECT_EQ(s.kind, QString::fromLatin1(c.kind));
    EXPECT_EQ(s.ranges.branchFrom, c.passed.branchFrom);
    EXPECT_EQ(s.ranges.branchTo, c.passed.branchTo);
    EXPECT_EQ(s.ranges.costFrom, c.passed.costFrom);
    EXPECT_EQ(s.ranges.costTo, c.passed.costTo);
  }
}

TEST(LedgerPageTest, TypedCodesDropAndCheckTheirDigitUnderCheckDigitEntry) {
  struct Case {
    const char* typed;
    bool checkDigit;
    int code;
    bool digitOk;
  };
  // Under check-digit entry the last digit is split off and compared with the digit sum of the
  // rest: 1235 still reduces to 123, but 5 is not 6. The code alone therefore does not tell a
  // caller that the entry was wrong.
  const Case cases[] = {
      {"1236", true, 123, true}, {"123-6", true, 123, true}, {"1235", true, 123, false}, {"", true, 0, false},
      {"123", false, 123, true}, {"12a3", false, 123, true}, {"", false, 0, true},
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(LedgerPage::ReducedCode(typed, c.checkDigit), c.code) << c.typed;
    EXPECT_EQ(LedgerPage::CheckDigitOk(typed, c.checkDigit), c.digitOk) << c.typed;
  }
}

TEST(LedgerPageTest, OnlyTheCashAccountsRowsWithANegativeBalanceAreRed) {
  const auto row = [](const char* balance) {
    auto names = std::make_shared<const QStringList>(QStringList{QStringLiteral("IT_SALDO_ATUAL")});
    // The parse result is dereferenced at once, so the balances in the table must be valid numbers
    // with a point as decimal separator.
    return db::Row(names, {db::Value(*Money::parse(std::string_view(balance), '.'))});
  };
  struct Case {
    const char* name;
    const char* balance;
    bool red;
  };
  const Case cases[] = {
      {"CAIXA", "-0.01", true},      {"caixa geral", "-10", true}, {" Caixa ", "-1", true},
      {"CAIXA", "0", false},         {"CAIXA", "5", false},        {"CAIXA E BANCOS", "-1", false},
      {"FORNECEDOR A", "-1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LedgerRowInRed(QString::fromUtf8(c.name), row(c.balance)), c.red) << c.name << " " << c.balance;
}

TEST(LedgerPageTest, ProcedureArgumentsInTheirPositions) {
  WorkbenchContext ctx;
  ctx.Company = 3;
  ctx.LastGrau = 5;
  ctx.UseBranches = true;
  ctx.ExerciseStart = QDate(2024, 1, 1);
  const QDate from(2024, 3, 1);
  const QDate to(2024, 3, 31);
  const BalanceRanges ranges{1, 2, 0, 0};
  const QString n = QStringLiteral("N");
  const QString s = QStringLiteral("S");

  const ProcedureCall ledger = LedgerCall(QStringLiteral("1.1.01"), {QString(), from, to, ranges}, ctx);
  EXPECT_EQ(ledger.procedure, QStringLiteral("SP_LIST_LIVRO_RAZAO"));
  // The one account code fills two neighbouring positions, and the last grade 5 travels as text.
  // Two swapped arguments of one type would still bind, so the whole vector is compared in order.
  const std::vector<db::Value> ledgerArgs{3,
                                          Money::fromInt(1),
                                          QStringLiteral("1.1.01"),
                                          QStringLiteral("1.1.01"),
                                          1,
                                          2,
                                          0,
                                          0,
                                          ctx.ExerciseStart,
                                          from,
                                          to,
                                          n,
                                          n,
                                          QStringLiteral("E"),
                                          QStringLiteral("D"),
                                          QStringLiteral("F"),
                                          s,
                                          s,
                                          QStringLiteral("5"),
                                          db::Value()};
  EXPECT_EQ(ledger.args, ledgerArgs);

  const ProcedureCall totals = LedgerTotalsCall(1005, {QString(), from, to, ranges}, ctx);
  EXPECT_EQ(totals.procedure, QStringLiteral("SP_TOTAL_LANCAMENTO"));
  // The three letters run D, E, F here but E, D, F in the ledger call, and the ranges come last.
  const std::vector<db::Value> totalsArgs{
      3, 1005, from, to, n, QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), 1, 2, 0, 0};
  EXPECT_EQ(totals.args, totalsArgs);

  const ProcedureCall trial = TrialBalanceCall(QStringLiteral("1"), QStringLiteral("2.2.01"),
                                               {QString(), QString(), from, to, ranges}, ctx);
  EXPECT_EQ(trial.procedure, QStringLiteral("SP_LIST_BALANCETE"));
  std::vector<db::Value> trialArgs{3, 1, 2, 0, 0, Money::fromInt(1)};
  // Fills positions 7 to 14 with default-constructed values; the 14 values appended below bring
  // the total to 28.
  trialArgs.resize(14);
  for (const db::Value& v :
       {db::Value(QStringLiteral("1")), db::Value(QStringLiteral("2.2.01")), db::Value("5"),
        db::Value(ctx.ExerciseStart), db::Value(from), db::Value(to), db::Value("N"), db::Value("D"),
        db::Value("E"), db::Value("S"), db::Value("S"), db::Value("F"), db::Value("N"), db::Value()})
    trialArgs.push_back(v);
  ASSERT_EQ(trial.args.size(), 28U);
  EXPECT_EQ(trial.args, trialArgs);
}

} // namespace
