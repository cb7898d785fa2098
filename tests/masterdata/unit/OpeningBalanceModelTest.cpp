// The reference model of links and opening balances on its own: the cases
// the database runs rely on it to get right.

#include "tests/support/OpeningBalanceModel.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace ld {
// GoogleTest looks this function up through the namespace of its argument, so it has to sit in ld
// beside Money. With it a failed comparison shows both amounts as decimals.
void PrintTo(const Money& value, std::ostream* os) {
  *os << value.toString(3).toStdString();
}
} // namespace ld

namespace ld::test {
namespace {

// Two exercises let a test post in one and check what happens in the other. acc() reads the first;
// the second is read through model.accountBalance().
const QDate kExercise(2024, 1, 1);
const QDate kOtherExercise(2025, 1, 1);

// Takes whole units, not a scaled integer: m(150) is the amount 150, and m(-70) is how the
// expected negative sums are written.
Money m(int64_t whole) {
  return Money::fromInt(whole);
}

// 1 (D) > 1.01 (D) > 1.01.001 (D), 1.01.002 (C); 2 (C) > 2.01 (C) > 2.01.001
// (C); 3 (D, type 2) > 3.01 > 3.01.001 with rate 10. Branches 1 (head
// office) and 2, cost centres 1 to 3; grade 3 is the last.
class ModelTest : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each TEST_F, so every test starts with this chart, no
  // links and no balances. Parents are added before their children, and the ids 1 to 10 given here
  // are the ones the tests use. An account added later needs a free id, as 11 in the depreciation
  // test.
  void SetUp() override {
    add(1, "1", 'D');
    add(2, "1.01", 'D');
    add(3, "1.01.001", 'D');
    add(4, "1.01.002", 'C');
    add(5, "2", 'C');
    add(6, "2.01", 'C');
    add(7, "2.01.001", 'C');
    add(8, "3", 'D', '2');
    add(9, "3.01", 'D', '2');
    // The one account of the chart with a rate. The bulk link test depends on that: it expects
    // assets for account 10 alone.
    add(10, "3.01.001", 'D', '2', m(10));
    model.addBranch(1, true);
    model.addBranch(2, false);
    for (int c = 1; c <= 3; ++c)
      model.addCostCentre(c);
  }
  // An account gets type '3' and a zero rate unless told otherwise, so the calls for groups 1 and
  // 2 give just the sign. The name is derived from the code and no test compares it.
  void add(int id, const char* code, char sign, char type = '3', Money rate = Money()) {
    OpeningBalanceModel::Account a;
    a.id = id;
    a.code = QString::fromLatin1(code);
    a.name = QStringLiteral("CONTA ") + a.code;
    a.sign = QLatin1Char(sign);
    a.type = QLatin1Char(type);
    a.rate = rate;
    model.addAccount(a);
  }
  // Returns the number the model gave the asset. updateAsset() needs it together with the same
  // account, branch and cost centre, so tests that post amounts keep it.
  int asset(int account, int branch, int costCentre, const QString& description) {
    return model.insertAsset(account, branch, costCentre, 0,
                             {description, description, QString(), Money(), 0});
  }
  Money acc(int id) const { return model.accountBalance(id, kExercise); }

  OpeningBalanceModel model;
};

// Amounts are typed on assets and read back at each level above: asset to cost centre, to branch,
// to account, to parent accounts. A child with its parent's sign adds to the parent, one with the
// opposite sign subtracts.
TEST_F(ModelTest, AssetsAddUpToCostCentreBranchAccountAndAncestorsWithTheirSigns) {
  model.insertBranchLink(3, 1, QLatin1Char('S'));
  model.insertCostCentreLink(3, 1, 1, QLatin1Char('N'));
  model.insertCostCentreLink(3, 1, 2, QLatin1Char('S'));
  const int a1 = asset(3, 1, 1, QStringLiteral("CARRO"));
  const int a2 = asset(3, 1, 1, QStringLiteral("MOTO"));
  // The update calls return 1 when they take the amount; refusals come back as negative codes.
  EXPECT_EQ(model.updateAsset(3, 1, 1, a1, m(100), kExercise), 1);
  EXPECT_EQ(model.updateAsset(3, 1, 1, a2, m(50), kExercise), 1);
  EXPECT_EQ(model.costCentreBalance(3, 1, 1, kExercise), m(150));
  EXPECT_EQ(model.branchBalance(3, 1, kExercise), m(150));
  EXPECT_EQ(acc(3), m(150));
  // Account 4 is a credit account under the debit account 1.01, so its 30 is taken off: 150 - 30 =
  // 120. Account 1 has 1.01 as its single child and shows the same 120.
  EXPECT_EQ(model.updateAccount(4, m(30), kExercise, true), 1); // credit sibling
  EXPECT_EQ(acc(2), m(120));
  EXPECT_EQ(acc(1), m(120));
  // The ancestors' own cost-centre and branch rows follow the link.
  EXPECT_EQ(model.costCentreBalance(2, 1, 1, kExercise), m(150));
  // Still 150 and not 120: the 30 was typed on account 4 itself, without a branch, so it has no
  // branch row to pass up.
  EXPECT_EQ(model.branchBalance(1, 1, kExercise), m(150));

  // Replaces the 100 of the first asset instead of adding to it, so cost centre 1 falls to 80 + 50
  // = 130. The 20 typed on cost centre 2 then brings the branch back to 150, and the totals above
  // end where they were.
  EXPECT_EQ(model.updateAsset(3, 1, 1, a1, m(80), kExercise), 1);
  EXPECT_EQ(model.costCentreBalance(3, 1, 1, kExercise), m(130));
  EXPECT_EQ(model.updateCostCentre(3, 1, 2, m(20), kExercise, true), 1);
  EXPECT_EQ(model.branchBalance(3, 1, kExercise), m(150));
  EXPECT_EQ(acc(3), m(150));
  EXPECT_EQ(model.branchBalance(2, 1, kExercise), m(150));
  EXPECT_EQ(acc(1), m(120));
  // ruleBreaches() returns one text per broken rule; joined by line breaks, they become the
  // failure message.
  EXPECT_TRUE(model.ruleBreaches(kExercise).isEmpty())
      << model.ruleBreaches(kExercise).join('\n').toStdString();
}

TEST_F(ModelTest, SignChangeRecomputesTheAccountAndItsAncestors) {
  model.updateAccount(3, m(100), kExercise, true);
  model.updateAccount(4, m(30), kExercise, true);
  EXPECT_EQ(acc(2), m(70));
  EXPECT_EQ(acc(1), m(70));
  // Both children are now seen from a credit parent: the debit 100 subtracts and the credit 30
  // adds, -100 + 30 = -70. The amounts typed on the children stay as they were.
  model.changeSign(2, QLatin1Char('C'), kExercise);
  EXPECT_EQ(acc(2), m(-70));
  EXPECT_EQ(acc(1), m(70)); // 1.01 now counts as credit in its debit parent: 0 - (-70)
  // With 1.01.001 on the credit side too, both children add up in 1.01: 100 + 30 = 130. Account 1
  // is still debit and takes it as 0 - 130 = -130.
  model.changeSign(3, QLatin1Char('C'), kExercise); // an analytic one: posted again itself
  EXPECT_EQ(acc(3), m(100));
  EXPECT_EQ(acc(2), m(130));
  EXPECT_EQ(acc(1), m(-130));
  EXPECT_TRUE(model.ruleBreaches(kExercise).isEmpty());
}

TEST_F(ModelTest, SignChangeReachesEveryExercise) {
  // The amounts differ between the exercises, so a sum built from the wrong one would show.
  for (const auto& [ex, debit, credit] :
       std::vector<std::tuple<QDate, int, int>>{{kExercise, 100, 30}, {kOtherExercise, 8, 5}}) {
    model.updateAccount(3, m(debit), ex, true);
    model.updateAccount(4, m(credit), ex, true);
  }
  // The call names kExercise, yet a sign belongs to the account and not to an exercise, so the
  // sums of the other one must follow: 5 - 8 = -3 in 1.01 and 0 - (-3) = 3 in account 1.
  model.changeSign(2, QLatin1Char('C'), kExercise);
  EXPECT_EQ(model.accountBalance(2, kOtherExercise), m(-3));
  EXPECT_EQ(model.accountBalance(1, kOtherExercise), m(3));
  // An analytic account: its parent is recomputed in the other exercise.
  model.changeSign(4, QLatin1Char('D'), kExercise);
  // Both children are now debit under a credit parent, so each subtracts: -(8 + 5) = -13 here and
  // -(100 + 30) = -130 in the first exercise.
  EXPECT_EQ(model.accountBalance(2, kOtherExercise), m(-13));
  EXPECT_EQ(model.accountBalance(2, kExercise), m(-130));
  for (const QDate ex : {kExercise, kOtherExercise})
    EXPECT_TRUE(model.ruleBreaches(ex).isEmpty()) << model.ruleBreaches(ex).join('\n').toStdString();
}

// A balance may be typed where nothing more detailed hangs below it. The setup gives account 3 a
// branch link, a cost-centre link and an asset, so it has something below at each level.
TEST_F(ModelTest, BalanceTypedAboveTheLowestLevelIsRefusedAndChangesNothing) {
  model.insertBranchLink(3, 2, QLatin1Char('S'));
  model.insertCostCentreLink(3, 2, 1, QLatin1Char('N'));
  asset(3, 2, 1, QStringLiteral("PRÉDIO"));
  // Puts an amount under accounts 6 and 5, so that a refused call on them has existing sums it
  // could have damaged.
  model.updateAccount(7, m(5), kExercise, true);
  // A copy, not a reference, so later calls on the model can't change what they are compared with.
  const auto before = model.exercises();
  struct Case {
    const char* what;
    std::function<int()> call;
    int result;
  };
  // The code tells the level: -3 for a cost centre or branch row, -1 for an account. The lambdas
  // defer the calls to the loop, after the snapshot is taken.
  const std::vector<Case> cases{
      {"cost centre with assets", [&] { return model.updateCostCentre(3, 2, 1, m(9), kExercise, true); }, -3},
      {"branch with cost-centre links", [&] { return model.updateBranch(3, 2, m(9), kExercise, true); }, -3},
      {"account with branch links", [&] { return model.updateAccount(3, m(9), kExercise, true); }, -1},
      {"account with sub-accounts", [&] { return model.updateAccount(6, m(9), kExercise, true); }, -1},
      {"grade 1 with sub-accounts", [&] { return model.updateAccount(5, m(9), kExercise, true); }, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.result) << c.what;
    // Checked after each call, so the case that let a change through is the one named.
    EXPECT_TRUE(model.exercises() == before) << c.what;
  }
}

// While the result is zero the difference is assets less liabilities: 1000 - 900 = 100. With
// expenses of 40 the result is -40 and that difference is taken from it: -40 - 100 = -140. In the
// last case the two cancel out: -40 - (1000 - 1040) = 0.
TEST_F(ModelTest, DifferenceOfTheOpeningBalances) {
  struct Case {
    int64_t assets, liabilities, expenses;
    int64_t difference;
  };
  // Account 3 is an expense ("2"): it subtracts from the result difference.
  for (const Case& c : std::vector<Case>{
           {1000, 1000, 0, 0}, {1000, 900, 0, 100}, {1000, 900, 40, -140}, {1000, 1040, 40, 0}}) {
    // Each case works on its own copy of the model, so no amount carries over from the case
    // before.
    OpeningBalanceModel fresh = model;
    fresh.updateAccount(3, m(c.assets), kExercise, true);
    fresh.updateAccount(7, m(c.liabilities), kExercise, true);
    fresh.updateAccount(10, m(c.expenses), kExercise, true);
    EXPECT_EQ(fresh.difference(kExercise), m(c.difference))
        << c.assets << "/" << c.liabilities << "/" << c.expenses;
  }
}

// Linking an account links its ancestors as well, going up until one already has the link.
TEST_F(ModelTest, LinksClimbUntilAnAncestorHasThem) {
  model.insertBranchLink(3, 2, QLatin1Char('S'));
  model.insertCostCentreLink(3, 2, 1, QLatin1Char('N'));
  EXPECT_EQ(model.branchLinks().size(), 3U); // 1.01.001, 1.01, 1
  EXPECT_EQ(model.costCentreLinks().size(), 3U);
  model.insertBranchLink(4, 2, QLatin1Char('S'));
  EXPECT_EQ(model.branchLinks().size(), 4U); // stops at 1.01
  // Linking again adds no second entry; it replaces the flag of that one link. The parent keeps
  // its own 'S'.
  model.insertBranchLink(3, 2, QLatin1Char('N'));
  EXPECT_EQ(model.branchLinks().at({3, 2}), QLatin1Char('N'));
  EXPECT_EQ(model.branchLinks().at({2, 2}), QLatin1Char('S'));
  // Cost centre 3 is new on this branch, so the climb goes through to account 1. The links for
  // cost centre 1 have a different key and do not stop it.
  model.checkBranchCostCentre(4, 2, 3);
  EXPECT_TRUE(model.costCentreLinks().count({4, 2, 3}));
  EXPECT_TRUE(model.costCentreLinks().count({1, 2, 3}));
}

TEST_F(ModelTest, AncestorsTakingACostCentreLinkTakeTheirSubAccountsSums) {
  // 1.01.001 and 1.01.002 hold cost centre 2 rows (typed without a link)
  // in both exercises before their ancestors are linked to it.
  for (const QDate ex : {kExercise, kOtherExercise}) {
    // Doubles the amounts in the second exercise, so the expected sums are 50 - 20 = 30 and 100 -
    // 40 = 60 and can't be confused.
    const int64_t unit = ex == kExercise ? 1 : 2;
    model.updateCostCentre(3, 1, 2, m(50 * unit), ex, true);
    model.updateCostCentre(4, 1, 2, m(20 * unit), ex, true);
  }
  // Until an ancestor has the link it holds no sum for the cost centre, even though its children
  // have rows.
  EXPECT_EQ(model.costCentreBalance(2, 1, 2, kExercise), Money());
  // Only 1.01.001 is linked here, yet the new ancestor rows also count the 20 of its unlinked
  // sibling, in both exercises.
  model.insertCostCentreLink(3, 1, 2, QLatin1Char('S'));
  for (const auto& [ex, sum] : std::vector<std::pair<QDate, int>>{{kExercise, 30}, {kOtherExercise, 60}})
    for (const int ancestor : {2, 1}) {
      SCOPED_TRACE(ancestor);
      EXPECT_EQ(model.costCentreBalance(ancestor, 1, 2, ex), m(sum));
      EXPECT_EQ(model.branchBalance(ancestor, 1, ex), m(sum));
      EXPECT_TRUE(model.ruleBreaches(ex, true).isEmpty());
    }
  // An analytic account alone taking the link moves nothing.
  const auto before = model.exercises();
  // The ancestors took their links in the step above, so nothing is left to sum up and the
  // balances must stay exactly equal.
  model.insertCostCentreLink(4, 1, 2, QLatin1Char('S'));
  EXPECT_EQ(model.exercises(), before);
}

// Deleting a link removes the balances below it, and the sums above must drop by that amount. The
// expected total is followed step by step: 170, 130, 30, 20, 0.
TEST_F(ModelTest, DeletesTakeWhatHangsUnderTheLinkAndRecompute) {
  for (int branch : {1, 2}) {
    model.insertBranchLink(3, branch, QLatin1Char('S'));
    for (int c : {1, 3})
      model.insertCostCentreLink(3, branch, c, QLatin1Char('S'));
  }
  const int a = asset(3, 1, 1, QStringLiteral("BEM"));
  model.updateAsset(3, 1, 1, a, m(100), kExercise);
  // The same asset also holds 7 in the other exercise. Deleting its link through kExercise has to
  // clear this too.
  model.updateAsset(3, 1, 1, a, m(7), kOtherExercise);
  model.updateCostCentre(3, 1, 3, m(10), kExercise, true);
  model.updateCostCentre(3, 2, 1, m(20), kExercise, true);
  model.updateCostCentre(3, 2, 3, m(40), kExercise, true);
  // Branch 1 holds 100 + 10 and branch 2 holds 20 + 40. Stops the test if it fails, because every
  // later total is derived from 170.
  ASSERT_EQ(acc(1), m(170));

  // Cost centre 3 of branch 2 goes with its rows; its ancestors' rows follow.
  EXPECT_EQ(model.deleteCostCentreLink(3, 2, 3, kExercise), 1);
  EXPECT_FALSE(model.costCentreLinks().count({3, 2, 3}));
  EXPECT_TRUE(model.costCentreLinks().count({2, 2, 3})); // the ancestor keeps its link
  // Of the 60 on this branch the 40 of cost centre 3 is gone, which also takes account 1 from 170
  // to 130.
  EXPECT_EQ(model.branchBalance(3, 2, kExercise), m(20));
  EXPECT_EQ(model.costCentreBalance(2, 2, 3, kExercise), Money());
  EXPECT_EQ(acc(1), m(130));

  // Cost centre 1 stays linked; its assets go.
  EXPECT_EQ(model.deleteCostCentreLink(3, 1, 1, kExercise), 1);
  // The link survives while its content goes: the 100 of the asset is dropped and account 1 falls
  // to 30. Code that relies on a deleted link being absent must allow for this case.
  EXPECT_TRUE(model.costCentreLinks().count({3, 1, 1}));
  EXPECT_TRUE(model.assets().empty());
  EXPECT_EQ(acc(1), m(30));
  // Its amount leaves every exercise that held rows under it.
  EXPECT_EQ(model.accountBalance(1, kOtherExercise), Money());
  EXPECT_EQ(model.deleteCostCentreLink(3, 1, 0, kExercise), -1);

  // The head office is disabled, not removed; branch 2 is removed.
  EXPECT_EQ(model.deleteBranchLink(3, 1, kExercise), 1);
  // Disabling sets the flag to 'N' on the branch link and on its cost centre 1 link. Cost centre 3
  // is removed with its 10, so 20 remains, the amount of branch 2.
  EXPECT_EQ(model.branchLinks().at({3, 1}), QLatin1Char('N'));
  EXPECT_EQ(model.costCentreLinks().at({3, 1, 1}), QLatin1Char('N'));
  EXPECT_FALSE(model.costCentreLinks().count({3, 1, 3}));
  EXPECT_EQ(acc(1), m(20));
  EXPECT_EQ(model.deleteBranchLink(3, 2, kExercise), 1);
  EXPECT_FALSE(model.branchLinks().count({3, 2}));
  EXPECT_EQ(acc(3), Money());
  EXPECT_EQ(acc(1), Money());
  for (QDate ex : {kExercise, kOtherExercise})
    EXPECT_TRUE(model.ruleBreaches(ex).isEmpty()) << model.ruleBreaches(ex).join('\n').toStdString();
}

TEST_F(ModelTest, RecomputingOneExerciseLeavesTheOtherAlone) {
  model.updateAccount(3, m(10), kExercise, true);
  model.updateAccount(3, m(99), kOtherExercise, true);
  // A sign change reaches every exercise, but account 4 has no amount in either, so both sums come
  // out as before.
  model.changeSign(4, QLatin1Char('D'), kExercise);
  model.recalc(3, kExercise);
  EXPECT_EQ(model.accountBalance(1, kOtherExercise), m(99));
  EXPECT_EQ(acc(1), m(10));
}

TEST_F(ModelTest, BranchTypedBeforeACostCentreWasLinkedKeepsItsBalance) {
  model.insertBranchLink(3, 1, QLatin1Char('S'));
  // Typed directly on the branch, which is allowed because no cost centre is linked to it yet.
  EXPECT_EQ(model.updateBranch(3, 1, m(40), kExercise, true), 1);
  model.insertCostCentreLink(3, 1, 2, QLatin1Char('S'));
  // A link alone brings no cost-centre row, so the recalculation has nothing to sum and must leave
  // the 40 instead of writing zero.
  model.recalc(3, kExercise);
  EXPECT_EQ(model.branchBalance(3, 1, kExercise), m(40));
  // The first cost-centre amount takes over: the branch becomes the sum of its cost centres, 10,
  // and not 40 + 10.
  EXPECT_EQ(model.updateCostCentre(3, 1, 2, m(10), kExercise, true), 1);
  EXPECT_EQ(model.branchBalance(3, 1, kExercise), m(10));
  EXPECT_EQ(acc(1), m(10));
}

// The target account receives the source's branch and cost-centre links, and for each asset a twin
// that points back to it.
TEST_F(ModelTest, DepreciationAccountGetsTheSourcesLinksAndTwins) {
  add(11, "3.01.002", 'C', '2', m(10));
  model.insertBranchLink(10, 2, QLatin1Char('S'));
  model.insertCostCentreLink(10, 2, 3, QLatin1Char('S'));
  // Long enough to force a cut: the suffix has 9 characters and 51 of the 58 are kept, 60 in
  // total.
  const QString longName(58, QLatin1Char('V'));
  const int a = asset(10, 2, 3, longName);
  model.updateAsset(10, 2, 3, a, m(500), kExercise);
  // A null date or a source account of 0 is refused before any link is written, which the check on
  // account 11 confirms.
  EXPECT_EQ(model.insertDepreciationLinks(10, 11, QDate()), -1);
  EXPECT_EQ(model.insertDepreciationLinks(0, 11, kExercise), -1);
  EXPECT_TRUE(model.branchLinks().count({10, 2}) && !model.branchLinks().count({11, 2}));
  EXPECT_EQ(model.insertDepreciationLinks(10, 11, kExercise), 1);
  EXPECT_EQ(model.insertDepreciationLinks(10, 11, kExercise), 1); // twice: no second twin
  EXPECT_EQ(model.branchLinks().at({11, 2}), QLatin1Char('S'));
  // The twin has the same asset number as its source; the account in the key tells them apart.
  ASSERT_TRUE(model.assets().count({11, 2, 3, a}));
  const auto& twin = model.assets().at({11, 2, 3, a});
  EXPECT_EQ(twin.description, QString(51, QLatin1Char('V')) + QStringLiteral(" DEP. (-)"));
  EXPECT_EQ(twin.origin, a);
  EXPECT_EQ(model.assets().size(), 2U);
  // The twin starts at zero: the 500 of the source is not copied.
  EXPECT_EQ(model.assetBalance(11, 2, 3, a, kExercise), Money());
  EXPECT_EQ(model.accountBalance(9, kExercise), m(500)); // both debit-side sums of 3.01: 500 - 0
}

TEST_F(ModelTest, BulkLinksAddOnlyWhatIsMissing) {
  model.importBranches(5, 3, 1, true);
  // Copies of the first import's outcome, to compare with after the second run.
  const auto links = model.branchLinks();
  const auto assets = model.assets();
  // Every analytic account on both branches; the one with a rate gets one
  // asset per new link.
  EXPECT_EQ(assets.size(), 2U);
  // Both assets have number 1, so a number identifies an asset only together with its account,
  // branch and cost centre.
  EXPECT_TRUE(assets.count({10, 1, 1, 1}) && assets.count({10, 2, 1, 1}));
  EXPECT_EQ(assets.at({10, 1, 1, 1}).observation, QStringLiteral("PATRIMÔNIO CRIADO PELO SISTEMA"));
  // With every link present already there is no new link, and so no further asset either.
  model.importBranches(5, 3, 1, true);
  EXPECT_TRUE(model.branchLinks() == links);
  EXPECT_EQ(model.assets().size(), 2U);

  // Cost centres on the head office only, for the group of expenses.
  model.importCostCentres(3, 3, true, 1, true);
  // Account 10 has type 2 and is taken; account 3 has type 3 and is not. Branch 2 is left out
  // because it isn't the head office.
  EXPECT_TRUE(model.costCentreLinks().count({10, 1, 3}));
  EXPECT_FALSE(model.costCentreLinks().count({10, 2, 3}));
  EXPECT_FALSE(model.costCentreLinks().count({3, 1, 3}));
  EXPECT_EQ(model.assets().size(), 4U);
  // This time both branches are covered, so account 3 gets its link on branch 2. The last argument
  // is false and the asset count stays at 4, although links are added.
  model.importCostCentres(5, 3, false, 1, false);
  EXPECT_TRUE(model.costCentreLinks().count({3, 2, 3}));
  EXPECT_EQ(model.assets().size(), 4U);
}

// Runs without the fixture because it needs accounts with types and flags the shared chart lacks.
TEST(OpeningBalanceModelGroups, GroupsOfTheLinkDialogs) {
  OpeningBalanceModel model;
  struct Case {
    const char* code;
    char type;
    int64_t rate;
    bool correction;
    // Position g tells whether the account belongs to group g.
    std::array<bool, 6> in;
  };
  // The first three rows differ only in rate and correction: either one is enough to bring a type
  // 3 account into group 0. Group 5 takes every account listed here.
  const std::vector<Case> cases{
      {"1.01.001", '3', 0, false, {false, false, false, false, false, true}},
      {"1.01.002", '3', 20, false, {true, false, false, false, false, true}},
      {"1.01.003", '3', 0, true, {true, false, false, false, false, true}},
      {"4.01.001", '1', 0, false, {true, true, true, false, false, true}},
      {"2.01.001", '2', 0, false, {false, true, false, true, false, true}},
      {"5.01.001", '0', 0, false, {true, false, false, false, true, true}},
  };
  int id = 0;
  for (const Case& c : cases) {
    OpeningBalanceModel::Account a;
    a.id = ++id;
    a.code = QString::fromLatin1(c.code);
    a.type = QLatin1Char(c.type);
    a.rate = Money::fromInt(c.rate);
    a.correction = c.correction;
    model.addAccount(a);
    for (int g = 0; g < 6; ++g)
      EXPECT_EQ(model.inGroup(id, g), c.in[static_cast<size_t>(g)]) << c.code << " group " << g;
  }
}

} // namespace
} // namespace ld::test
