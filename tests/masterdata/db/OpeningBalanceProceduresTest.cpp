// The opening-balance procedures on a small chart: a balance typed at the
// lowest level climbs through cost centre, branch and account to grade 1
// with the accounts' signs; refusals change nothing; a sign change is
// carried up by posting the first sub-account again; one exercise is never
// touched by work on another; and the imbalance of assets, liabilities and
// results. After every change the levels must agree.

#include "tests/masterdata/db/OpeningBalanceFixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace ld;
using ld::test::OpeningBalanceFixture;

namespace {

class OpeningBalanceProceduresTest : public OpeningBalanceFixture {
protected:
  // 1 ATIVO (D)
  //   1.01 CIRCULANTE (D)
  //     1.01.001 CAIXA (D)        3
  //     1.01.002 PROVISAO (C)     4
  //   1.02 PERMANENTE (D)         5
  //     1.02.1 IMOVEIS (D)        6
  //     1.02.10 VEICULOS (D)      7   (its code starts with 1.02.1's)
  // 2 PASSIVO (C)                 8
  //   2.01 FORNECEDORES (C)       9
  // 10 COMPENSACAO (D)            10  (its code starts with 1's)
  //   10.01 CONTRATOS (D)         11
  void SetUp() override {
    OpeningBalanceFixture::SetUp();
    addBranch(1, 2, QStringLiteral("FILIAL NORTE"));
    addCostCentre(1, 1, QStringLiteral("ADMINISTRATIVO"));
    addCostCentre(1, 2, QStringLiteral("VENDAS"));
    // Accounts are written as debit accounts; credit ones are turned after.
    const auto add = [this](int id, const char* code, const char* name, const char* sign) {
      addAccount(1, id, QString::fromLatin1(code), QString::fromLatin1(name));
      exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = :S where ID_EMPRESA = 1 and ID_PLANO = :P"),
           {{"S", sign}, {"P", id}});
    };
    add(1, "1", "ATIVO", "D");
    add(2, "1.01", "CIRCULANTE", "D");
    add(3, "1.01.001", "CAIXA", "D");
    add(4, "1.01.002", "PROVISAO", "C");
    add(5, "1.02", "PERMANENTE", "D");
    add(6, "1.02.1", "IMOVEIS", "D");
    add(7, "1.02.10", "VEICULOS", "D");
    add(8, "2", "PASSIVO", "C");
    add(9, "2.01", "FORNECEDORES", "C");
    add(10, "10", "COMPENSACAO", "D");
    add(11, "10.01", "CONTRATOS", "D");
  }

  void TearDown() override {
    EXPECT_EQ(levelProblems(), std::vector<std::string>());
    OpeningBalanceFixture::TearDown();
  }

  // CAIXA linked to the head office with cost centre 1 and two assets there.
  void caixaWithTwoAssets() {
    linkBranch(3, 1);
    linkCentre(3, 1, 1, "N");
    ASSERT_EQ(addAsset(3, 1, 1, 0, QStringLiteral("COFRE")), 1);
    ASSERT_EQ(addAsset(3, 1, 1, 0, QStringLiteral("CAIXA REGISTRADORA")), 2);
  }
};

TEST_F(OpeningBalanceProceduresTest, AssetBalancesAddUpToCostCentreBranchAccountAndAncestors) {
  caixaWithTwoAssets();
  EXPECT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(100)), 1);
  EXPECT_EQ(typeAsset(3, 1, 1, 2, Money::fromInt(50)), 1);

  EXPECT_EQ(centreBalance(3, 1, 1), "150.00");
  EXPECT_EQ(branchBalance(3, 1), "150.00");
  EXPECT_EQ(accountBalance(3), "150.00");
  for (const int ancestor : {2, 1}) {
    SCOPED_TRACE(ancestor);
    EXPECT_EQ(accountBalance(ancestor), "150.00");
    EXPECT_EQ(branchBalance(ancestor, 1), "150.00");
    EXPECT_EQ(centreBalance(ancestor, 1, 1), "150.00");
  }
  EXPECT_EQ(accountBalance(10), "0.00");

  // Asset 1 down to 80; then a second cost centre of 20 under the branch.
  EXPECT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(80)), 1);
  EXPECT_EQ(centreBalance(3, 1, 1), "130.00");
  EXPECT_EQ(branchBalance(3, 1), "130.00");
  linkCentre(3, 1, 2);
  EXPECT_EQ(typeCentre(3, 1, 2, Money::fromInt(20)), 1);
  EXPECT_EQ(centreBalance(3, 1, 2), "20.00");
  EXPECT_EQ(branchBalance(3, 1), "150.00");
  EXPECT_EQ(accountBalance(3), "150.00");
  EXPECT_EQ(centreBalance(1, 1, 2), "20.00");
  EXPECT_EQ(accountBalance(1), "150.00");

  // A credit sub-account of 30 in branch 2 takes 30 off its debit parent.
  linkBranch(4, 2);
  linkCentre(4, 2, 1, "N");
  EXPECT_EQ(typeCentre(4, 2, 1, Money::fromInt(30)), 1);
  EXPECT_EQ(branchBalance(4, 2), "30.00");
  EXPECT_EQ(accountBalance(4), "30.00");
  EXPECT_EQ(accountBalance(2), "120.00");
  EXPECT_EQ(branchBalance(2, 2), "-30.00");
  EXPECT_EQ(centreBalance(2, 2, 1), "-30.00");
  EXPECT_EQ(branchBalance(2, 1), "150.00");
  EXPECT_EQ(accountBalance(1), "120.00");
}

TEST_F(OpeningBalanceProceduresTest, SignChangeOfAParentIsCarriedUpByPostingItsFirstSubAccountAgain) {
  // Debit CAIXA 100 and credit PROVISAO 30, both at head office / cost
  // centre 1: the debit parent CIRCULANTE holds 70.
  for (const int account : {3, 4}) {
    linkBranch(account, 1);
    linkCentre(account, 1, 1, "N");
  }
  ASSERT_EQ(typeCentre(3, 1, 1, Money::fromInt(100)), 1);
  ASSERT_EQ(typeCentre(4, 1, 1, Money::fromInt(30)), 1);
  EXPECT_EQ(accountBalance(2), "70.00");
  EXPECT_EQ(centreBalance(2, 1, 1), "70.00");
  EXPECT_EQ(accountBalance(1), "70.00");

  // The parent becomes a credit account, its balance untouched; posting the
  // first sub-account's balance again (check "N") recomputes it.
  exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_EMPRESA = 1 and ID_PLANO = 2"));
  EXPECT_EQ(typeAccount(3, Money::fromInt(100), "N"), 1);

  EXPECT_EQ(accountBalance(2), "-70.00");
  EXPECT_EQ(branchBalance(2, 1), "-70.00");
  EXPECT_EQ(centreBalance(2, 1, 1), "-70.00");
  // Seen from the debit grade-1 account a credit of -70 is still a debit of 70.
  EXPECT_EQ(accountBalance(1), "70.00");
  EXPECT_EQ(centreBalance(1, 1, 1), "70.00");
  EXPECT_EQ(accountBalance(3), "100.00");
}

TEST_F(OpeningBalanceProceduresTest, RefusalsChangeNothing) {
  caixaWithTwoAssets();
  ASSERT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(100)), 1);
  linkBranch(4, 2);
  linkCentre(4, 2, 1, "N");
  ASSERT_EQ(typeCentre(4, 2, 1, Money::fromInt(30)), 1);
  const std::vector<std::string> before = balanceRows();

  struct Case {
    const char* what;
    std::function<int()> type;
    int expected;
  };
  const std::vector<Case> cases = {
      {"cost centre holding assets", [&] { return typeCentre(3, 1, 1, Money::fromInt(5)); }, -3},
      {"branch with cost-centre links", [&] { return typeBranch(4, 2, Money::fromInt(5)); }, -3},
      {"synthetic account", [&] { return typeAccount(2, Money::fromInt(5)); }, -1},
      {"grade-1 account", [&] { return typeAccount(1, Money::fromInt(5)); }, -1},
      {"analytic account with branch links", [&] { return typeAccount(3, Money::fromInt(5)); }, -1},
      {"analytic account, its code a prefix of a sibling's", [&] { return typeAccount(6, db::Value()); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.type(), c.expected);
    if (c.expected < 0) {
      EXPECT_EQ(balanceRows(), before);
    }
  }
  // The last case wrote IMOVEIS's row (0) and its ancestors' rows, nothing else.
  EXPECT_EQ(accountBalance(6), "0.00");
  EXPECT_EQ(accountBalance(3), "100.00");
  EXPECT_EQ(accountBalance(1), "70.00");
}

TEST_F(OpeningBalanceProceduresTest, NullBalanceCountsAsZeroAtEveryLevel) {
  caixaWithTwoAssets();
  linkBranch(4, 2);
  linkCentre(4, 2, 1, "N");

  struct Case {
    const char* level;
    std::function<int(const db::Value&)> type;
    std::function<std::string()> read;
  };
  const std::vector<Case> cases = {
      {"asset", [&](const db::Value& v) { return typeAsset(3, 1, 1, 2, v); },
       [&] { return assetBalance(3, 1, 1, 2); }},
      {"cost centre", [&](const db::Value& v) { return typeCentre(4, 2, 1, v); },
       [&] { return centreBalance(4, 2, 1); }},
      {"branch", [&](const db::Value& v) { return typeBranch(4, 2, v, "N"); },
       [&] { return branchBalance(4, 2); }},
      {"account", [&](const db::Value& v) { return typeAccount(11, v); }, [&] { return accountBalance(11); }},
      {"account row",
       [&](const db::Value& v) {
         call(QStringLiteral("SP_INSERT_SALDO_PLANO"),
              {{"PID_EMPRESA", 1}, {"PID_PLANO", 9}, {"PSALDO_ANT", v}, {"PEXERCICIO", exercise()}});
         return 1;
       },
       [&] { return accountBalance(9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ASSERT_EQ(c.type(Money::fromInt(40)), 1);
    EXPECT_EQ(c.read(), "40.00");
    ASSERT_EQ(c.type(db::Value()), 1);
    EXPECT_EQ(c.read(), "0.00");
    // A stored null would be a hole in every sum.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from PLANO_SALDO_ANTERIOR where SD_SALDO_ANTERIOR is null")) +
            count(QStringLiteral(
                "select count(*) from FILIAL_SALDO_ANTERIOR where SD_SALDO_ANTERIOR is null")) +
            count(QStringLiteral(
                "select count(*) from CENTRO_CUSTO_SALDO_ANTERIOR where SD_SALDO_ANTERIOR is null")) +
            count(QStringLiteral(
                "select count(*) from PATRIMONIO_SALDO_ANTERIOR where SD_SALDO_ANTERIOR is null")),
        0);
  }
  // The branch-level 0 was passed up: PROVISAO and its ancestors are back at 0.
  EXPECT_EQ(accountBalance(4), "0.00");
  EXPECT_EQ(accountBalance(2), "0.00");
  EXPECT_EQ(accountBalance(10), "0.00");
}

TEST_F(OpeningBalanceProceduresTest, WorkOnOneExerciseLeavesAnotherUntouched) {
  caixaWithTwoAssets();
  linkBranch(4, 1);
  linkCentre(4, 1, 1, "N");
  for (const QDate ex : {lastExercise(), exercise()}) {
    ASSERT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(ex.year() - 2000), ex), 1);
    ASSERT_EQ(typeCentre(4, 1, 1, Money::fromInt(7), "S", ex), 1);
  }
  const std::vector<std::string> last = balanceRows(lastExercise());
  ASSERT_FALSE(last.empty());

  ASSERT_EQ(typeAsset(3, 1, 1, 2, Money::fromInt(500)), 1);
  ASSERT_EQ(typeAccount(3, Money::fromInt(900), "N"), 1);
  exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_EMPRESA = 1 and ID_PLANO = 2"));
  ASSERT_EQ(result(call(QStringLiteral("SP_RECALC_SALDO_ANTERIOR"),
                        {{"PID_EMPRESA", 1}, {"PID_PLANO", 3}, {"PEXERCICIO", exercise()}})),
            1);

  EXPECT_EQ(balanceRows(lastExercise()), last);
  EXPECT_EQ(accountBalance(2), "-517.00"); // 7 - (24 + 500 + 0 from the other asset)
  EXPECT_EQ(accountBalance(2, lastExercise()), "16.00");
  EXPECT_EQ(accountBalance(3), "524.00"); // recomputed from its branch
  // The sign change reaches the old exercise only when it is recomputed.
  (void)call(QStringLiteral("SP_RECALC_SALDO_ANTERIOR"),
             {{"PID_EMPRESA", 1}, {"PID_PLANO", 2}, {"PEXERCICIO", lastExercise()}});
  EXPECT_EQ(accountBalance(2, lastExercise()), "-16.00");
}

TEST_F(OpeningBalanceProceduresTest,
       AnalyticAccountWithoutLinkControlTakesItsBalanceAtHeadOfficeCostCentre1) {
  // With neither branch nor cost-centre control the editor types the
  // account's balance on the head office's cost centre 1.
  linkBranch(7, 1, "N");
  linkCentre(7, 1, 1, "N");
  EXPECT_EQ(typeCentre(7, 1, 1, Money::fromInt(500)), 1);
  EXPECT_EQ(centreBalance(7, 1, 1), "500.00");
  EXPECT_EQ(branchBalance(7, 1), "500.00");
  EXPECT_EQ(accountBalance(7), "500.00");
  EXPECT_EQ(accountBalance(5), "500.00");
  EXPECT_EQ(accountBalance(1), "500.00");
  EXPECT_EQ(accountBalance(6), "0.00");

  // Once cost centre 1 holds an asset the balance belongs to the asset.
  ASSERT_EQ(addAsset(7, 1, 1, 0, QStringLiteral("CAMINHAO")), 1);
  const std::vector<std::string> before = balanceRows();
  EXPECT_EQ(typeCentre(7, 1, 1, Money::fromInt(600)), -3);
  EXPECT_EQ(balanceRows(), before);
}

TEST_F(OpeningBalanceProceduresTest, AncestorsTakingACostCentreLinkTakeTheSumsTheirSubAccountsHold) {
  // CAIXA and PROVISAO at head office / cost centre 1; CAIXA and IMOVEIS
  // also hold cost centre 2 rows, in both exercises, before any account is
  // linked to it.
  for (const int account : {3, 4, 6}) {
    linkBranch(account, 1);
    linkCentre(account, 1, 1, "N");
  }
  for (const QDate ex : {lastExercise(), exercise()}) {
    const int64_t unit = ex == exercise() ? 1 : 2;
    ASSERT_EQ(typeCentre(3, 1, 1, Money::fromInt(100 * unit), "S", ex), 1);
    ASSERT_EQ(typeCentre(4, 1, 1, Money::fromInt(30 * unit), "S", ex), 1);
    ASSERT_EQ(typeCentre(3, 1, 2, Money::fromInt(20 * unit), "S", ex), 1);
    ASSERT_EQ(typeCentre(6, 1, 2, Money::fromInt(7 * unit), "S", ex), 1);
  }
  EXPECT_EQ(centreBalance(2, 1, 2), "0.00");
  EXPECT_EQ(branchBalance(2, 1), "70.00");

  // CAIXA's link climbs through CIRCULANTE to ATIVO: both take their sums.
  linkCentre(3, 1, 2);
  struct Row {
    int account;
    const char* centre2;
    const char* branch;
  };
  for (const auto& [ex, expected] : std::vector<std::pair<QDate, std::vector<Row>>>{
           {exercise(), {{2, "20.00", "90.00"}, {1, "20.00", "90.00"}}},
           {lastExercise(), {{2, "40.00", "180.00"}, {1, "40.00", "180.00"}}}}) {
    for (const Row& row : expected) {
      SCOPED_TRACE(std::to_string(row.account) + " in " + std::to_string(ex.year()));
      EXPECT_EQ(centreBalance(row.account, 1, 2, ex), row.centre2);
      EXPECT_EQ(branchBalance(row.account, 1, ex), row.branch);
    }
  }
  // IMOVEIS's link stops at ATIVO, which has it: PERMANENTE takes its sum,
  // and ATIVO, above it, the new total.
  linkCentre(6, 1, 2);
  EXPECT_EQ(centreBalance(5, 1, 2), "7.00");
  EXPECT_EQ(centreBalance(1, 1, 2), "27.00");
  EXPECT_EQ(branchBalance(1, 1), "97.00");
  EXPECT_EQ(centreBalance(1, 1, 2, lastExercise()), "54.00");

  // A balance typed afterwards moves only that cost centre of the ancestors.
  ASSERT_EQ(typeCentre(3, 1, 2, Money::fromInt(50)), 1);
  EXPECT_EQ(centreBalance(2, 1, 2), "50.00");
  EXPECT_EQ(centreBalance(1, 1, 2), "57.00");
  EXPECT_EQ(centreBalance(1, 1, 1), "70.00");
  EXPECT_EQ(branchBalance(1, 1), "127.00");
  EXPECT_EQ(accountBalance(1), "127.00");
}

TEST_F(OpeningBalanceProceduresTest, DifferenceOfAssetsLiabilitiesAndResults) {
  // Grade-1 result accounts by type: 3 expenses, 4 revenues, 5 costs, 6 other.
  addAccount(1, 20, QStringLiteral("3"), QStringLiteral("DESPESAS"));
  addAccount(1, 21, QStringLiteral("4"), QStringLiteral("RECEITAS"));
  addAccount(1, 22, QStringLiteral("5"), QStringLiteral("CUSTOS"));
  addAccount(1, 23, QStringLiteral("6"), QStringLiteral("OUTRAS"));
  for (const auto& [id, kind] : std::map<int, const char*>{{20, "2"}, {21, "1"}, {22, "0"}, {23, "3"}})
    exec(QStringLiteral("update PLANO_CONTA set PL_TIPO = :T where ID_EMPRESA = 1 and ID_PLANO = :P"),
         {{"T", kind}, {"P", id}});
  exec(QStringLiteral("update PLANO_CONTA set PL_TIPO = '2' where ID_EMPRESA = 1 and ID_PLANO = 10"));

  struct Case {
    const char* what;
    std::map<int, int> balances; // grade-1 account -> balance
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"nothing typed", {}, "0.00"},
      {"balanced", {{1, 1000}, {8, 1000}}, "0.00"},
      {"assets over liabilities", {{1, 1000}, {8, 900}}, "100.00"},
      {"liabilities over assets", {{1, 900}, {8, 1000}}, "-100.00"},
      {"revenues equal to the difference", {{1, 1000}, {8, 900}, {21, 100}}, "0.00"},
      {"expenses: results minus the difference", {{1, 1000}, {8, 900}, {20, 100}}, "-200.00"},
      {"costs count as expenses", {{1, 1000}, {8, 900}, {22, 30}}, "-130.00"},
      {"type 3 and other codes are left out", {{1, 1000}, {8, 900}, {23, 55}}, "100.00"},
      {"a grade-1 account of another code counts by its type", {{1, 1000}, {8, 900}, {10, 40}}, "-140.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(QStringLiteral("delete from PLANO_SALDO_ANTERIOR"));
    for (const auto& [account, value] : c.balances)
      call(QStringLiteral("SP_INSERT_SALDO_PLANO"), {{"PID_EMPRESA", 1},
                                                     {"PID_PLANO", account},
                                                     {"PSALDO_ANT", Money::fromInt(value)},
                                                     {"PEXERCICIO", exercise()}});
    // Another exercise and another company never count.
    call(QStringLiteral("SP_INSERT_SALDO_PLANO"), {{"PID_EMPRESA", 1},
                                                   {"PID_PLANO", 1},
                                                   {"PSALDO_ANT", Money::fromInt(777)},
                                                   {"PEXERCICIO", lastExercise()}});
    const Outputs out =
        call(QStringLiteral("SP_DIFERENCA_SALDO"), {{"PID_EMPRESA", 1}, {"PEXERCICIO", exercise()}});
    EXPECT_EQ(amount(out.value(QStringLiteral("RRESULT"))), c.expected);
  }
  exec(QStringLiteral("delete from PLANO_SALDO_ANTERIOR"));
}

} // namespace
