// The chart's structural edits against the database: where new accounts go
// and what is written with them, moving, copying and deleting a subtree,
// with the opening balances checked against the reference model built for
// the chart as it stands afterwards, and the journal's balances against its
// entries.

#include "masterdata/ChartStructure.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/masterdata/db/OpeningBalanceFixture.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/OpeningBalanceModel.h"

#include <map>
#include <vector>

namespace ld::test {
namespace {

using masterdata::ChartStructure;
using masterdata::NewAccountData;

// The exercise that the tests edit in. All four journal entries of SetUp are dated in 2024, and so
// fall into it.
const QDate kStructureExercise(2024, 1, 1);
// The exercise before, in which account 5 alone has a typed balance, of 7. It shows that an edit
// made in 2024 keeps the balances of other exercises in step too, and that 7 stays out of the 2024
// sums.
const QDate kLastExercise(2023, 1, 1);
// Must agree with the PR_GRAU of '4' that SetUp stores for company 1. Accounts 5 and 6, with four
// segments, sit at this grade and can take no sub-account.
constexpr int kLastGrade = 4;

// Turns a list into one string, so that a failed comparison prints all its rows and an empty list
// of problems compares equal to "".
std::string joinedCodes(const QStringList& list) {
  return list.join(QStringLiteral("; ")).toStdString();
}

Money m(int64_t whole) {
  return Money::fromInt(whole);
}

struct ChartAccount {
  int id;
  QString code;
  char sign;
};

// Company 1, four grades, head office 1 and branch 2, cost centres 1 and 2:
//   1 "1" > 2 "1.01" > 3 "1.01.001", 4 "1.01.002" > 5 "1.01.002.0001",
//   6 "1.01.002.0002" (C); 7 "1.01.004"; 8 "1.02" > 9 "1.02.003";
//   10 "10" > 11 "10.01" (a grade-1 code that starts like "1");
//   12 "2" (C) > 13 "2.01" (C).
// Typed balances (the cost centre of each leaf at head office, cost centre
// 1; account 5 also at cost centre 2) in 2024 and, for 5, in 2023. Entries
// of 2024 on 3, 5 (both cost centres), 6, 11 and 13.
class ChartStructureTest : public OpeningBalanceFixture {
protected:
  // A balance typed at cost centre level. The fields are filled by position in `typings`, so their
  // order matters: two of the three leading integers swapped would still compile.
  struct Typing {
    int account, branch, centre;
    int64_t amount;
    QDate exercise;
  };

  // Builds the chart from the outside in: branches and cost centres, then accounts, then their
  // links, and last the balances and entries that rest on those links. A fatal assertion here
  // makes GoogleTest skip the test body.
  void SetUp() override {
    OpeningBalanceFixture::SetUp();
    exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU) values (1, '4')"));
    addBranch(1, 2, QStringLiteral("FILIAL 2"));
    addCostCentre(1, 1, QStringLiteral("ADM"));
    addCostCentre(1, 2, QStringLiteral("VENDAS"));
    for (const ChartAccount& a : chart) {
      addAccount(1, a.id, a.code, QStringLiteral("CONTA ") + a.code);
      // The sign is set before any balance is typed, because the sums depend on it: credit account
      // 6 takes its 30 off debit account 4 instead of adding it.
      exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = :S where ID_EMPRESA = 1 and ID_PLANO = :P"),
           {{"S", QString(QLatin1Char(a.sign))}, {"P", a.id}});
    }
    // These are the accounts without sub-accounts. modelOf repeats the same list, and the two must
    // change together, or the model and the database disagree before any edit. Account 7 is linked
    // but gets no balance.
    for (const int leaf : {3, 5, 6, 7, 9, 11, 13}) {
      linkBranch(leaf, 1);
      linkCentre(leaf, 1, 1);
    }
    // Account 5 alone has a second cost centre, so moving or copying it has to carry a link that
    // the accounts around it may lack.
    linkCentre(5, 1, 2);
    for (const Typing& t : typings)
      ASSERT_EQ(typeCentre(t.account, t.branch, t.centre, m(t.amount), "S", t.exercise), 1);
    grantChartEditor(chefe);
    // Between them the four entries touch both sides of the later moves: 5 is debited at two cost
    // centres, and the last entry debits 6 against 5, so it lies wholly inside the subtree of 4.
    post(5, 1, 13, "100.00", {2024, 3, 10});
    post(5, 2, 11, "10.00", {2024, 5, 5});
    post(3, 1, 13, "25.50", {2024, 4, 2});
    post(6, 1, 5, "4.00", {2024, 6, 1});
    // The journal has to agree with its entries before the edit, or a problem reported afterwards
    // would say nothing about the edit.
    ASSERT_EQ(journalProblems(), "");
  }

  // One entry of company 1 at the head office, debit on `centre`, credit on
  // cost centre 1.
  void post(int debit, int centre, int credit, const char* amount, QDate date) {
    // `amount` must be a number with '.' as its decimal mark, since the parsed value is used
    // without a check. The entry is committed at once, so the structural edits that follow find it
    // in the database.
    journal::Entry e;
    e.debit = {debit, 1, centre};
    e.credit = {credit, 1, 1};
    e.amount = *Money::parse(std::string_view(amount), '.');
    e.date = date;
    e.user = chefe;
    db::TransactionGuard tx(modules.VantorServer());
    journal::insertItem(*tx, e);
    tx.commit();
  }

  // An empty string means that the journal balances of company 1 agree with its entries.
  std::string journalProblems() { return joinedCodes(journalInvariantProblems(modules.VantorServer(), 1)); }

  // A depreciation account `id` (credit, at `code`) of `source`, given the
  // source's links and twin assets as the editor does.
  void addDepreciationAccount(int id, const QString& code, int source) {
    // The rate and the source account are stored with the account itself; the links and twin
    // assets come from the procedure called below. That procedure reads the source as it stands,
    // so assets the twins should mirror must exist by then.
    addAccount(1, id, code, QStringLiteral("DEPRECIACAO ") + code,
               {{"PL_TAXA", Money::fromInt(10)}, {"ID_PLANO_DEPRECIACAO", source}});
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_EMPRESA = 1 and ID_PLANO = :P"),
         {{"P", id}});
    // A failed assertion here leaves this helper only; the calling test carries on with an
    // incomplete account.
    ASSERT_EQ(
        result(call(QStringLiteral("SP_INSERT_CONTA_ORIGEM_DEP"), {{"PID_EMPRESA", 1},
                                                                   {"PID_CONTA_ORIGEM", source},
                                                                   {"PID_CONTA_DEP", id},
                                                                   {"PEXERCICIO", kStructureExercise}})),
        1);
  }

  // Gives a new object for every call, so nothing an edit keeps in memory can help the next one:
  // what a later edit sees has come through the database.
  ChartStructure structure() {
    return ChartStructure(modules, control, presenter, kLastGrade, kStructureExercise);
  }

  // The model of the chart as `codes` places it (id -> classified code;
  // accounts left out are gone), with the same links and typed balances.
  OpeningBalanceModel modelOf(const std::map<int, QString>& codes) {
    // Accounts go in first, then their links, then the amounts typed on those links. Ids that
    // `chart` doesn't list, such as copies and depreciation accounts made by a test, are left out
    // of the model even when `codes` holds them.
    OpeningBalanceModel model(1);
    model.addBranch(1, true);
    model.addBranch(2, false);
    model.addCostCentre(1);
    model.addCostCentre(2);
    for (const ChartAccount& a : chart) {
      if (!codes.count(a.id)) continue;
      OpeningBalanceModel::Account account;
      account.id = a.id;
      // The code comes from the map and the sign from `chart`, so the same account can be placed
      // elsewhere without touching the fixture's data.
      account.code = codes.at(a.id);
      account.sign = QLatin1Char(a.sign);
      model.addAccount(account);
    }
    for (const int leaf : {3, 5, 6, 7, 9, 11, 13}) {
      if (!codes.count(leaf)) continue;
      model.insertBranchLink(leaf, 1, QLatin1Char('S'));
      model.insertCostCentreLink(leaf, 1, 1, QLatin1Char('S'));
    }
    if (codes.count(5)) model.insertCostCentreLink(5, 1, 2, QLatin1Char('S'));
    // Replays the typed amounts against the new places, so the sums are worked out afresh and not
    // carried over from the chart before the edit.
    for (const Typing& t : typings)
      if (codes.count(t.account))
        model.updateCostCentre(t.account, t.branch, t.centre, m(t.amount), t.exercise, true);
    return model;
  }

  // Reads the chart as stored at this moment. A row arrives as text with '|' between its columns:
  // "4|1.01.002" becomes codes[4] = "1.01.002".
  std::map<int, QString> codesNow() {
    std::map<int, QString> codes;
    for (const QString& r :
         rows(QStringLiteral("select ID_PLANO, PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = 1")))
      codes[r.section(QLatin1Char('|'), 0, 0).toInt()] = r.section(QLatin1Char('|'), 1);
    return codes;
  }

  // Tests take this count before an edit and compare the difference, because SetUp may already
  // have left rows in the log.
  qint64 auditRows() { return count(QStringLiteral("select count(*) from LOG_RECORD")); }

  // Parents stand before their sub-accounts, and SetUp and modelOf both add the accounts in this
  // order.
  const std::vector<ChartAccount> chart{
      {1, "1", 'D'},        {2, "1.01", 'D'},          {3, "1.01.001", 'D'},
      {4, "1.01.002", 'D'}, {5, "1.01.002.0001", 'D'}, {6, "1.01.002.0002", 'C'},
      {7, "1.01.004", 'D'}, {8, "1.02", 'D'},          {9, "1.02.003", 'D'},
      {10, "10", 'D'},      {11, "10.01", 'D'},        {12, "2", 'C'},
      {13, "2.01", 'C'}};
  // In 2024 account 4 comes to 100 + 40 - 30 = 110, account 2 to 110 + 50 = 160, and account 8 to
  // the 20 of its only child. The expected figures in the tests below start from these sums.
  const std::vector<Typing> typings{{5, 1, 1, 100, kStructureExercise}, {5, 1, 2, 40, kStructureExercise},
                                    {6, 1, 1, 30, kStructureExercise},  {3, 1, 1, 50, kStructureExercise},
                                    {9, 1, 1, 20, kStructureExercise},  {11, 1, 1, 9, kStructureExercise},
                                    {13, 1, 1, 70, kStructureExercise}, {5, 1, 1, 7, kLastExercise}};
};

// Compares fixture and model with the chart untouched. If this fails, the differences reported by
// the other tests don't come from their edits alone.
TEST_F(ChartStructureTest, TheModelHoldsBeforeAnyEdit) {
  EXPECT_EQ(joinedCodes(openingBalanceDifferences(modules.VantorServer(), modelOf(codesNow()))), "");
  EXPECT_EQ(accountBalance(4), "110.00"); // 100 + 40 debit less 30 credit
  // The 110 of account 4 plus the 50 of account 3; account 7 has no typed balance.
  EXPECT_EQ(accountBalance(2), "160.00");
}

// Moves 4 with its children 5 and 6 from 1.01 to 1.02 and checks codes, parent codes, opening
// balances, journal totals and links in turn.
TEST_F(ChartStructureTest, MovingASubtreeRenumbersItAndMovesItsBalances) {
  const qint64 audits = auditRows();
  const masterdata::ChartEditResult r = structure().MoveAccount(4, 8);
  ASSERT_TRUE(r.done) << r.error.toStdString();
  // The account doesn't keep its number 002, though that is free under 1.02. It takes the one
  // after the highest there: 9 holds 003, so the result is 004.
  EXPECT_EQ(r.newCode, QStringLiteral("1.02.004"));
  // Counts the moved account along with its descendants: 4, 5 and 6.
  EXPECT_EQ(r.accounts, 3);
  EXPECT_EQ(
      joinedCodes(rows(QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE from PLANO_CONTA "
                                      "where ID_EMPRESA = 1 and ID_PLANO in (4, 5, 6) order by ID_PLANO"))),
      joinedCodes({"4|1.02.004|1.02", "5|1.02.004.0001|1.02.004", "6|1.02.004.0002|1.02.004"}));
  // "10" and its sub-account are not part of "1"'s subtree and stay.
  EXPECT_EQ(codesNow().at(11), QStringLiteral("10.01"));

  // The model is built from the codes just stored, so it checks the balances for that placement.
  // That the placement itself is right rests on the code comparisons above.
  std::map<int, QString> expected = codesNow();
  EXPECT_EQ(joinedCodes(openingBalanceDifferences(modules.VantorServer(), modelOf(expected))), "");
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
  // The entries of 5 and 6 now climb through 1.02: their totals went along.
  EXPECT_EQ(journalProblems(), "");
  // The new chain carries account 5's second cost centre.
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1 and ID_FILIAL = 1 "
                           "and ID_CUSTO = 2 and ID_PLANO in (8, 4)")),
      2);
  // One audit row for the whole move, not one for each of the three renumbered accounts.
  EXPECT_EQ(auditRows(), audits + 1);
}

TEST_F(ChartStructureTest, AnOldParentLeftWithoutSubAccountsLosesTheirSums) {
  // 8 "1.02" gives up its only child 9: it must hold 0, not the old sum.
  ASSERT_TRUE(structure().MoveAccount(9, 2).done);
  // Before the move account 8 held the 20 of account 9. With no child left there is nothing to
  // sum, so the stale total has to be cleared and not just left unvisited.
  EXPECT_EQ(accountBalance(8), "0.00");
  EXPECT_EQ(centreBalance(8, 1, 1), "0.00");
  EXPECT_EQ(joinedCodes(openingBalanceDifferences(modules.VantorServer(), modelOf(codesNow()))), "");
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
  EXPECT_EQ(journalProblems(), "");
}

// The source subtree holds 4, 5, 6 and the depreciation accounts 14 and 15. CARRO has number 7 on
// purpose: its copy is numbered 1, so a twin that kept the old origin number would point at an
// asset the copy doesn't have.
TEST_F(ChartStructureTest, CopyingGivesNewIdsAndNoBalancesAndKeepsThePairsOfAssets) {
  // CARRO (number 7) of 5 has its twin in 14; PREDIO of 9, outside the
  // copied subtree, has its twin in 15.
  ASSERT_EQ(addAsset(5, 1, 1, 7, QStringLiteral("CARRO")), 7);
  // Passing 0 lets the number be assigned, here 1 as the first asset of account 9, while CARRO
  // keeps the 7 it asked for.
  ASSERT_EQ(addAsset(9, 1, 1, 0, QStringLiteral("PREDIO")), 1);
  // Date and value are set before the depreciation accounts are made, because the twins take them
  // over at that moment: the copied twin is expected with 01/03/2022 and 1500.00 as well.
  exec(QStringLiteral("update PATRIMONIO set PA_VALOR_AQUISICAO = 1500, PA_AQUISICAO = '2022-03-01' "
                      "where ID_EMPRESA = 1 and ID_PLANO = 5"));
  exec(
      QStringLiteral("update PATRIMONIO set PA_VALOR_AQUISICAO = 900 where ID_EMPRESA = 1 and ID_PLANO = 9"));
  // Both codes lie under 1.01.002, so both depreciation accounts are copied with 4, though only
  // the first has its source inside the subtree.
  addDepreciationAccount(14, QStringLiteral("1.01.002.0003"), 5);
  addDepreciationAccount(15, QStringLiteral("1.01.002.0004"), 9);

  const masterdata::ChartEditResult r = structure().CopyAccount(4, 8);
  ASSERT_TRUE(r.done) << r.error.toStdString();
  // The highest id so far is 15, so the copies run on from 16 in the order of their codes: 4 to
  // 16, 5 to 17, 6 to 18, 14 to 19 and 15 to 20.
  ASSERT_EQ(r.newIds, std::vector<int>({16, 17, 18, 19, 20}));
  // The copy of 14 must name 17, the copy of its source, and not 5 itself. The copy of 15 gets 0,
  // since its source 9 has no copy.
  EXPECT_EQ(joinedCodes(rows(
                QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, "
                               "ID_PLANO_DEPRECIACAO from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO > 15 "
                               "order by ID_PLANO"))),
            joinedCodes({"16|1.02.004|1.02|3|D|<null>", "17|1.02.004.0001|1.02.004|4|D|<null>",
                         "18|1.02.004.0002|1.02.004|4|C|<null>", "19|1.02.004.0003|1.02.004|4|C|17",
                         "20|1.02.004.0004|1.02.004|4|C|0"}));
  // The assets keep their values; the copied twin mirrors the copy of CARRO,
  // the twin whose source stayed behind mirrors nothing.
  EXPECT_EQ(
      joinedCodes(rows(
          QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, ID_PATRIMONIO, PA_DESCRICAO, PA_AQUISICAO, "
                         "PA_VALOR_AQUISICAO, ID_PATRIMONIO_ORIGEM from PATRIMONIO where ID_EMPRESA = 1 and "
                         "ID_PLANO > 15 order by 1, 2, 3, 4"))),
      joinedCodes({"17|1|1|1|CARRO|01/03/2022|1500.00|0", "19|1|1|1|CARRO DEP. (-)|01/03/2022|1500.00|1",
                   "20|1|1|1|PREDIO DEP. (-)|<null>|900.00|0"}));
  // Links are copied even though balances are not: 17 has both cost centres of account 5.
  EXPECT_EQ(joinedCodes(rows(
                QStringLiteral("select ID_FILIAL, ID_CUSTO from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1 and "
                               "ID_PLANO = 17 order by 1, 2"))),
            joinedCodes({"1|1", "1|2"}));
  // The originals keep theirs; the copies hold none, and every sum holds.
  EXPECT_EQ(accountBalance(17), "0.00");
  EXPECT_EQ(accountBalance(4), "110.00");
  // Still the 20 of account 9 alone: the new subtree below 1.02 adds nothing to its parent.
  EXPECT_EQ(accountBalance(8), "20.00");
  EXPECT_EQ(joinedCodes(openingBalanceDifferences(modules.VantorServer(), modelOf(codesNow()))), "");
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
  EXPECT_EQ(journalProblems(), "");
}

// The twin lies outside the deleted subtree, so the delete has to reach beyond the accounts it
// removes and clear the references to them.
TEST_F(ChartStructureTest, DeletingASyntheticAccountTakesItsSubtreeAndFreesItsDepreciationAccounts) {
  // 8 "1.02" goes with 9, whose PREDIO has its twin in 15, outside.
  addAsset(9, 1, 1, 0, QStringLiteral("PREDIO"));
  addDepreciationAccount(15, QStringLiteral("1.01.002.0003"), 9);
  const qint64 audits = auditRows();
  // Neither 8 nor 9 has entries, so the journal doesn't stand in the way of this delete, as it
  // does for account 3 in the test of refused deletes.
  const masterdata::ChartEditResult r = structure().DeleteAccount(8);
  ASSERT_TRUE(r.done) << r.error.toStdString();
  EXPECT_EQ(r.accounts, 2);
  // Goes through the accounts, their links and assets, and the opening balances at each of these
  // levels; a row left in one of them would belong to an account that is gone.
  for (const char* table :
       {"PLANO_CONTA", "PLANO_FILIAL", "PLANO_CENTRO_CUSTO", "PATRIMONIO", "PLANO_SALDO_ANTERIOR",
        "FILIAL_SALDO_ANTERIOR", "CENTRO_CUSTO_SALDO_ANTERIOR", "PATRIMONIO_SALDO_ANTERIOR"})
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where ID_EMPRESA = 1 and ID_PLANO in (8, 9)")
                        .arg(QLatin1String(table))),
              0)
        << table;
  // The depreciation account stays, with neither source nor origin.
  EXPECT_EQ(
      joinedCodes(rows(QStringLiteral("select ID_PLANO_DEPRECIACAO from PLANO_CONTA where ID_EMPRESA = 1 "
                                      "and ID_PLANO = 15"))),
      "0");
  EXPECT_EQ(joinedCodes(rows(QStringLiteral("select PA_DESCRICAO, ID_PATRIMONIO_ORIGEM from PATRIMONIO where "
                                            "ID_EMPRESA = 1 and ID_PLANO = 15"))),
            "PREDIO DEP. (-)|0");
  EXPECT_EQ(joinedCodes(openingBalanceDifferences(modules.VantorServer(), modelOf(codesNow()))), "");
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
  EXPECT_EQ(journalProblems(), "");
  // One audit row, though two accounts were deleted and a third was changed.
  EXPECT_EQ(auditRows(), audits + 1);
}

// Runs each refusal against the same chart, one after the other. That works because a refused
// delete must leave the data as it was, which every pass checks.
TEST_F(ChartStructureTest, RefusedDeletesChangeNothing) {
  // Makes 9 a depreciation account of 3 by a direct update. This serves two cases: 9 is refused
  // because it has a source, and the refused delete of 3 must leave this reference standing.
  exec(QStringLiteral(
      "update PLANO_CONTA set ID_PLANO_DEPRECIACAO = 3 where ID_EMPRESA = 1 and ID_PLANO = 9"));
  struct Case {
    const char* name;
    int account;
    MessageKind kind;
    QString text;
  };
  const std::vector<Case> cases{
      {"the assets root", 1, MessageKind::Error, QStringLiteral("Não é possível excluir está conta !!! ")},
      {"the liabilities root", 12, MessageKind::Error,
       QStringLiteral("Não é possível excluir está conta !!! ")},
      {"an analytic account with a source", 9, MessageKind::Information,
       QStringLiteral("Você deve excluir a Conta de Origem!!!")},
      // 3 has entries; 9 keeps it as its source.
      {"an account with entries", 3, MessageKind::Error,
       QStringLiteral("Provavelmente existem Lançamentos ligados a esse Plano de Contas!")},
  };
  // 9 is at grade 3 here; the source check applies to the last grade only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a change shows up under the case that caused it.
    const std::vector<std::string> before = balanceRows();
    const qint64 audits = auditRows();
    // Without this the messages of earlier cases would still be counted, and the check for exactly
    // one message would fail from the second case on.
    presenter.clear();
    // Code "1.02.003" has three segments, so with a last grade of 3 account 9 counts as analytic
    // and reaches the source check.
    ChartStructure s(modules, control, presenter, c.account == 9 ? 3 : kLastGrade, kStructureExercise);
    EXPECT_FALSE(s.DeleteAccount(c.account).done);
    ASSERT_EQ(presenter.calls().size(), 1u);
    EXPECT_EQ(presenter.last().kind, c.kind);
    EXPECT_EQ(presenter.last().text, c.text);
    EXPECT_EQ(balanceRows(), before);
    EXPECT_EQ(auditRows(), audits);
    EXPECT_EQ(codesNow().size(), chart.size());
    // Deleting a source sets this column to 0 in its depreciation accounts, so a 3 here shows that
    // no part of a refused delete was kept.
    EXPECT_EQ(count(QStringLiteral(
                  "select ID_PLANO_DEPRECIACAO from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = 9")),
              3);
  }
  EXPECT_EQ(journalProblems(), "");
}

TEST_F(ChartStructureTest, AUserWithoutTheRightIsRefused) {
  // SetUp gave the chart rights to `chefe`; from here on the edits run as a user whose two rights
  // are set to "N".
  logIn(ana, QStringLiteral("ana"));
  grantChartEditor(ana, "N", "N");
  const std::vector<std::string> before = balanceRows();
  EXPECT_FALSE(structure().MoveAccount(4, 8).done);
  EXPECT_FALSE(structure().CopyAccount(4, 8).done);
  EXPECT_FALSE(structure().DeleteAccount(4).done);
  // One message for each of the three edits, so moving, copying and deleting each make the check
  // themselves.
  EXPECT_EQ(joinedCodes(presenter.texts()), "Acesso negado !; Acesso negado !; Acesso negado !");
  EXPECT_EQ(codesNow().size(), chart.size());
  EXPECT_EQ(balanceRows(), before);
}

} // namespace
} // namespace ld::test

// --- new accounts -------------------------------------------------------------

namespace ld::test {
namespace {

// Adds the two steps of creating an account to the same chart: placing, which works out a code or
// gives a reason to stop, and writing, which stores the account. Both run inside a transaction
// that the caller owns.
class ChartNewAccountTest : public ChartStructureTest {
protected:
  // The transaction isn't committed, as placing only proposes a code. `parent` must be an id in
  // the chart, or at() throws.
  masterdata::NewAccountPlace placeUnder(int parent, const QString& name, const QString& typed) {
    db::TransactionGuard tx(modules.VantorServer());
    const QString code = codesNow().at(parent);
    // The parent's grade is its number of dots plus one, so "1.01" gives 2. The label after it is
    // what the message about a repeated name quotes.
    return structure().PlaceUnderParent(*tx, code, static_cast<int>(code.count(QLatin1Char('.'))) + 1,
                                        code + QStringLiteral(" - CIRCULANTE"), name, typed);
  }

  // Writes and commits a new account; the stop text when refused.
  std::optional<int> write(const NewAccountData& data, QString* stop = nullptr) {
    db::TransactionGuard tx(modules.VantorServer());
    QString refused;
    const std::optional<int> id = structure().WriteNewAccount(*tx, data, refused);
    if (stop) *stop = refused;
    // Commits only when an id came back; a refused account leaves nothing behind.
    if (id) tx.commit();
    return id;
  }

  // Derives parent and grade from the code: "1.01.002.0003" gives parent "1.01.002" and grade 4.
  // The code needs a dot, since left() with -1 returns the whole string and the account would
  // become its own parent.
  static NewAccountData analytic(const QString& code, const QString& name) {
    NewAccountData data;
    data.name = name;
    data.code = code;
    data.parentCode = code.left(code.lastIndexOf(QLatin1Char('.')));
    data.grade = static_cast<int>(code.count(QLatin1Char('.'))) + 1;
    data.type = QStringLiteral("3");
    data.sign = QStringLiteral("D");
    return data;
  }
};

TEST_F(ChartNewAccountTest, PlacesUnderAParent) {
  struct Case {
    const char* name;
    const char* typed;
    const char* code;
    const char* stop;
  };
  // Under 1.01: 001, 002 and 004 are taken.
  const std::vector<Case> cases{
      {"NOVA", "", "1.01.005", ""},
      {"NOVA", "3", "1.01.003", ""},
      {"NOVA", "2", "1.01.005", ""},        // taken: the next after the highest
      {"NOVA", "1.01.003", "1.01.003", ""}, // a full code left by a refused save
      {"CONTA 1.01.001", "", "",
       "Não pode existir duas Sub-Contas: CONTA 1.01.001 na Conta : 1.01 - CIRCULANTE !!!"},
  };
  // The empty entry takes 004 + 1 = 005 and passes over the gap at 003, which is used only when
  // asked for. A typed "3" is widened to the three digits of its grade.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const masterdata::NewAccountPlace place =
        placeUnder(2, QString::fromUtf8(c.name), QString::fromUtf8(c.typed));
    EXPECT_EQ(place.stop.toStdString(), c.stop);
    EXPECT_EQ(place.code.toStdString(), c.code);
    if (place.stop.isEmpty()) {
      EXPECT_EQ(place.grade, 3);
    }
  }
  // Account 5 is at grade 4, so a sub-account would need a fifth grade.
  EXPECT_EQ(placeUnder(5, QStringLiteral("NOVA"), QString()).stop.toStdString(),
            "Só pode existir no máximo 4 Graus!");
}

TEST_F(ChartNewAccountTest, FirstGradeCodesCountAsNumbers) {
  db::TransactionGuard tx(modules.VantorServer());
  // The first-grade codes are "1", "10" and "2". As numbers the highest is 10 and the next is 11;
  // compared as text, "2" would come last and lead to 3.
  EXPECT_EQ(structure().PlaceFirstGrade(*tx, QStringLiteral("RECEITAS")).code, QStringLiteral("11"));
  EXPECT_EQ(structure().PlaceFirstGrade(*tx, QStringLiteral("CONTA 10")).stop.toStdString(),
            "Já existe uma conta com esta descrição [ CONTA 10 ] !!!");
}

TEST_F(ChartNewAccountTest, AnAnalyticAccountWithARateGetsItsLinksAndAnAutomaticAsset) {
  const qint64 audits = auditRows();
  NewAccountData data = analytic(QStringLiteral("1.01.002.0003"), QStringLiteral("VEICULOS"));
  // The rate is what asks for the asset checked below. The balance then belongs to that asset and
  // climbs from there to its cost centre, branch, account and parents.
  data.rate = m(10);
  data.balance = m(500);
  const std::optional<int> id = write(data);
  ASSERT_TRUE(id);
  // The chart ends at id 13, so the new account takes the next one.
  EXPECT_EQ(*id, 14);
  EXPECT_EQ(joinedCodes(
                rows(QStringLiteral("select ID_FILIAL, PF_EXIBIR from PLANO_FILIAL where ID_EMPRESA = 1 and "
                                    "ID_PLANO = 14"))),
            "1|N");
  EXPECT_EQ(
      joinedCodes(rows(QStringLiteral("select ID_FILIAL, ID_CUSTO, PC_EXIBIR from PLANO_CENTRO_CUSTO where "
                                      "ID_EMPRESA = 1 and ID_PLANO = 14"))),
      "1|1|N");
  // The asset gets number 1, uses the account's name as both description and reference, and takes
  // over the rate of 10.
  EXPECT_EQ(joinedCodes(rows(
                QStringLiteral("select ID_PATRIMONIO, PA_DESCRICAO, PA_REFERENCIA, PA_OBSERVACAO, PA_TAXA "
                               "from PATRIMONIO where ID_EMPRESA = 1 and ID_PLANO = 14"))),
            "1|VEICULOS|VEICULOS|PATRIMÔNIO CRIADO PELO SISTEMA|10.00");
  EXPECT_EQ(assetBalance(14, 1, 1, 1), "500.00");
  EXPECT_EQ(accountBalance(14), "500.00");
  EXPECT_EQ(accountBalance(4), "610.00"); // 110 + 500
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
  EXPECT_EQ(auditRows(), audits + 1);
  EXPECT_EQ(joinedCodes(
                rows(QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = 'PLANO_CONTA'"))),
            "Inclusão: [Conta:=1.01.002.0003 - VEICULOS; Código:=14]");
}

TEST_F(ChartNewAccountTest, ADepreciationAccountTakesItsSourcesLinksAndTwins) {
  addAsset(5, 1, 1, 0, QStringLiteral("CAMINHAO"));
  NewAccountData data = analytic(QStringLiteral("1.01.002.0003"), QStringLiteral("DEPRECIACAO"));
  data.depreciationSource = 5;
  // Replaces the "D" that analytic() fills in, because the depreciation account stands on the
  // credit side.
  data.sign = QStringLiteral("C");
  ASSERT_TRUE(write(data));
  // Both cost centres come from source account 5. An account without a source gets just 1|1, as
  // the test before this one shows.
  EXPECT_EQ(joinedCodes(rows(
                QStringLiteral("select ID_FILIAL, ID_CUSTO from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1 and "
                               "ID_PLANO = 14 order by 1, 2"))),
            "1|1; 1|2");
  EXPECT_EQ(joinedCodes(rows(QStringLiteral("select PA_DESCRICAO, ID_PATRIMONIO_ORIGEM from PATRIMONIO where "
                                            "ID_EMPRESA = 1 and ID_PLANO = 14"))),
            "CAMINHAO DEP. (-)|1");
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
  EXPECT_EQ(journalProblems(), "");
}

TEST_F(ChartNewAccountTest, ASubAccountUnderAnAccountWithBalancesTurnsItIntoTheirSum) {
  // 3 "1.01.001" holds 50 typed on it; a first sub-account with 20 leaves it 20.
  NewAccountData data = analytic(QStringLiteral("1.01.001.0001"), QStringLiteral("CAIXA"));
  data.balance = m(20);
  ASSERT_TRUE(write(data));
  // The 50 typed on account 3 is dropped and not added to: 20, not 70.
  EXPECT_EQ(accountBalance(3), "20.00");
  EXPECT_EQ(centreBalance(3, 1, 1), "20.00");
  EXPECT_EQ(accountBalance(2), "130.00"); // 20 + 110
  // Checked level by level, because modelOf leaves out accounts that are not in `chart` and would
  // miss the new one.
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
  // 3's entries still climb from 3, which now has a sub-account.
  EXPECT_EQ(journalProblems(), "");
}

} // namespace
} // namespace ld::test
