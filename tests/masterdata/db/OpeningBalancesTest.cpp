// The chart editor's opening-balance operations against the database's
// procedures: which level a typed balance goes to, the refusals with their
// texts, the readers, the group letter and the imbalance label.

#include "masterdata/OpeningBalances.h"
#include "tests/masterdata/db/ChartFixture.h"
#include "tests/support/OpeningBalanceModel.h"

#include <functional>
#include <tuple>
#include <vector>

namespace ld::test {
namespace {

using masterdata::DetailState;
using masterdata::OpeningBalanceRows;
using masterdata::OpeningBalances;
using masterdata::OpeningBalanceSave;
using masterdata::OpeningBalanceSwitches;
using Level = OpeningBalanceSave::Level;

const QDate kOpeningExercise(2024, 1, 1);

Money openingAmount(int64_t whole) {
  return Money::fromInt(whole);
}

// Company 1: head office 1 and branch 2, cost centres 1 and 2. Accounts:
// 1 "1" (D) > 2 "1.01" (D) > 3 "1.01.001" (D), 4 "1.01.002" (C);
// 5 "2" (C) > 6 "2.01" (C) > 7 "2.01.001" (C). Grade 3 is the last.
// Account 3 is linked to branch 1, cost centres 1 and 2, with one asset
// under cost centre 1; account 4 has no links.
class OpeningBalancesTest : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    addBranch(1, 2, QStringLiteral("FILIAL 2"));
    addCostCentre(1, 1, QStringLiteral("ADM"));
    addCostCentre(1, 2, QStringLiteral("VENDAS"));
    const std::vector<std::pair<QString, char>> chart{{"1", 'D'},        {"1.01", 'D'}, {"1.01.001", 'D'},
                                                      {"1.01.002", 'C'}, {"2", 'C'},    {"2.01", 'C'},
                                                      {"2.01.001", 'C'}};
    int id = 0;
    for (const auto& [code, sign] : chart) {
      addAccount(1, ++id, code, QStringLiteral("CONTA ") + code);
      exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = :S where ID_EMPRESA = 1 and ID_PLANO = :P"),
           {{"S", QString(QLatin1Char(sign))}, {"P", id}});
    }
    call(QStringLiteral("SP_INSERT_PLANO_FILIAL"),
         {{"PID_EMPRESA", 1}, {"PID_FILIAL", 1}, {"PID_PLANO", 3}, {"PPF_EXIBIR", "S"}});
    for (int c : {1, 2})
      call(QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"),
           {{"PID_EMPRESA", 1}, {"PID_FILIAL", 1}, {"PID_PLANO", 3}, {"PID_CUSTO", c}, {"PPC_EXIBIR", "S"}});
    exec(QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                        "PA_DESCRICAO, PA_REFERENCIA) values (1, 1, 3, 1, 1, 'CARRO', 'CARRO')"));
  }

  // Every balance row of the company, as text, read in `tx`.
  QStringList balanceRows(db::Transaction& tx) {
    QStringList out;
    for (const char* table : {"PLANO_SALDO_ANTERIOR", "FILIAL_SALDO_ANTERIOR", "CENTRO_CUSTO_SALDO_ANTERIOR",
                              "PATRIMONIO_SALDO_ANTERIOR"}) {
      db::Statement s(modules.VantorServer(), tx,
                      QStringLiteral("select * from %1 where ID_EMPRESA = 1").arg(QLatin1String(table)));
      s.open(tx);
      while (s.fetch()) {
        QStringList cells{QLatin1String(table)};
        for (int i = 0; i < s.columnCount(); ++i)
          cells << s.value(i).toString();
        out << cells.join(QLatin1Char('|'));
      }
    }
    out.sort();
    return out;
  }

  OpeningBalanceSwitches switches(bool branchControl = true, bool costCentreControl = true) const {
    OpeningBalanceSwitches s;
    s.branchControl = branchControl;
    s.costCentreControl = costCentreControl;
    s.headOffice = 1;
    s.lastGrade = 3;
    return s;
  }
};

TEST_F(OpeningBalancesTest, EachBranchOfTheDecisionTable) {
  struct Case {
    const char* what;
    std::function<void(OpeningBalanceRows&, OpeningBalanceSwitches&)> rows;
    Level level;
    QString stop;
    // Checked inside the save's transaction when it was not stopped.
    std::function<void(OpeningBalances&)> check;
  };
  const QString costCentreText =
      QStringLiteral("Saldo do Centro de Custo não pode ser alterado !!! Há sub-contas.");
  const QString branchText = QStringLiteral("Saldo da Filial não pode ser alterado !!! Há sub-contas.");
  const QString accountText =
      QStringLiteral("Saldo Anterior do Plano de Contas não pode ser alterado !!! Há sub-contas.");
  const std::vector<Case> cases{
      {"no node selected",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.selectedCode.clear();
         r.account.balanceChanged = true;
       },
       Level::None, QStringLiteral("O Sistema não pôde verificar o Tipo da conta !!!"), nullptr},
      {"asset typed",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.asset = {DetailState::Insert, true, 3, 1, 1, 1, openingAmount(100)};
         r.costCentre = {DetailState::Edit, true, 3, 1, 2, openingAmount(5)}; // an asset row comes first
       },
       Level::Asset, QString(),
       [](OpeningBalances& ob) {
         EXPECT_EQ(ob.assetBalance(3, 1, 1, 1), openingAmount(100));
         EXPECT_EQ(ob.costCentreBalance(3, 1, 1), openingAmount(100));
         EXPECT_EQ(ob.costCentreBalance(3, 1, 2), Money());
         EXPECT_EQ(ob.branchBalance(3, 1), openingAmount(100));
         EXPECT_EQ(ob.accountBalance(1), openingAmount(100));
       }},
      {"asset row not posted by a typing: the cost centre's turn",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.asset = {DetailState::Browse, true, 3, 1, 1, 1, openingAmount(100)};
         r.costCentre = {DetailState::Edit, true, 3, 1, 2, openingAmount(20)};
       },
       Level::CostCentre, QString(),
       [](OpeningBalances& ob) {
         EXPECT_EQ(ob.assetBalance(3, 1, 1, 1), Money());
         EXPECT_EQ(ob.costCentreBalance(3, 1, 2), openingAmount(20));
         EXPECT_EQ(ob.branchBalance(3, 1), openingAmount(20));
         EXPECT_EQ(ob.accountBalance(2), openingAmount(20));
       }},
      {"cost centre with assets",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.costCentre = {DetailState::Edit, true, 3, 1, 1, openingAmount(20)};
       },
       Level::CostCentre, costCentreText, nullptr},
      {"cost centre, balance not changed: the branch's turn",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.costCentre = {DetailState::Edit, false, 3, 1, 2, openingAmount(20)};
         r.branch = {DetailState::Edit, true, 3, 1, openingAmount(9)};
       },
       Level::Branch, branchText, nullptr},
      {"branch without cost-centre control: cost centre 1, which has assets",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches& s) {
         s.costCentreControl = false;
         r.branch = {DetailState::Insert, true, 3, 1, openingAmount(9)};
       },
       Level::Branch, branchText, nullptr},
      {"branch without cost-centre control on an account without links",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches& s) {
         s.costCentreControl = false;
         r.branch = {DetailState::Insert, true, 4, 2, openingAmount(9)};
       },
       Level::Branch, QString(),
       [](OpeningBalances& ob) {
         EXPECT_EQ(ob.costCentreBalance(4, 2, 1), openingAmount(9));
         EXPECT_EQ(ob.branchBalance(4, 2), openingAmount(9));
         EXPECT_EQ(ob.accountBalance(2), openingAmount(-9)); // a credit sub-account of a debit account
       }},
      {"branch of an account without cost-centre links, with the control on",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.branch = {DetailState::Edit, true, 4, 2, openingAmount(7)};
       },
       Level::Branch, QString(),
       [](OpeningBalances& ob) {
         EXPECT_EQ(ob.branchBalance(4, 2), openingAmount(7));
         EXPECT_EQ(ob.accountBalance(4), openingAmount(7));
       }},
      {"a detail row's save never types the account",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.account.itemSave = true;
         r.account.balanceChanged = true;
       },
       Level::None, QString(), [](OpeningBalances& ob) { EXPECT_EQ(ob.accountBalance(4), Money()); }},
      {"synthetic account",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.selectedCode = QStringLiteral("1.01");
         r.account = {false, true, false, 2, QStringLiteral("1.01"), openingAmount(5)};
       },
       Level::Account, accountText, nullptr},
      {"analytic account with branch links",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.account = {false, true, false, 3, QStringLiteral("1.01.001"), openingAmount(5)};
       },
       Level::Account, accountText, nullptr},
      {"analytic account without controls whose cost centre 1 has assets",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches& s) {
         s = {false, false, 1, 3};
         r.account = {false, true, false, 3, QStringLiteral("1.01.001"), openingAmount(5)};
       },
       Level::Account, accountText, nullptr},
      {"analytic account without controls",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches& s) {
         s = {false, false, 1, 3};
         r.account = {false, true, false, 4, QStringLiteral("1.01.002"), openingAmount(30)};
       },
       Level::Account, QString(),
       [](OpeningBalances& ob) {
         EXPECT_EQ(ob.costCentreBalance(4, 1, 1), openingAmount(30));
         EXPECT_EQ(ob.branchBalance(4, 1), openingAmount(30));
         EXPECT_EQ(ob.accountBalance(4), openingAmount(30));
         EXPECT_EQ(ob.accountBalance(1), openingAmount(-30));
       }},
      {"analytic account without links, controls on",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.selectedCode = QStringLiteral("2.01.001");
         r.account = {false, true, false, 7, QStringLiteral("2.01.001"), std::nullopt};
       },
       Level::Account, QString(), [](OpeningBalances& ob) { EXPECT_EQ(ob.accountBalance(5), Money()); }},
      {"nothing changed",
       [](OpeningBalanceRows& r, OpeningBalanceSwitches&) {
         r.account = {false, false, false, 4, QStringLiteral("1.01.002"), openingAmount(30)};
       },
       Level::None, QString(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpeningBalanceRows rows;
    rows.selectedCode = QStringLiteral("1.01.001");
    OpeningBalanceSwitches s = switches();
    c.rows(rows, s);
    db::TransactionGuard tx(modules.VantorServer());
    const QStringList before = balanceRows(*tx);
    OpeningBalances ob(modules.VantorServer(), *tx, 1, kOpeningExercise);
    const OpeningBalanceSave result = ob.SaveOpeningBalances(rows, s);
    EXPECT_EQ(result.level, c.level);
    EXPECT_EQ(result.stop, c.stop);
    if (c.check)
      c.check(ob);
    else
      EXPECT_EQ(balanceRows(*tx), before);
  } // each case rolls back
}

TEST_F(OpeningBalancesTest, NullBalanceCountsAsZeroAtEveryLevel) {
  struct Case {
    const char* what;
    std::function<void(OpeningBalanceRows&, std::optional<Money>)> type;
    std::function<Money(OpeningBalances&)> read;
  };
  const std::vector<Case> cases{
      {"asset",
       [](OpeningBalanceRows& r, std::optional<Money> v) {
         r.asset = {DetailState::Edit, true, 3, 1, 1, 1, v};
       },
       [](OpeningBalances& ob) { return ob.assetBalance(3, 1, 1, 1); }},
      {"cost centre",
       [](OpeningBalanceRows& r, std::optional<Money> v) {
         r.costCentre = {DetailState::Edit, true, 3, 1, 2, v};
       },
       [](OpeningBalances& ob) { return ob.costCentreBalance(3, 1, 2); }},
      {"branch",
       [](OpeningBalanceRows& r, std::optional<Money> v) {
         r.branch = {DetailState::Edit, true, 4, 2, v};
       },
       [](OpeningBalances& ob) { return ob.branchBalance(4, 2); }},
      {"account",
       [](OpeningBalanceRows& r, std::optional<Money> v) {
         r.account = {false, true, false, 7, QStringLiteral("2.01.001"), v};
       },
       [](OpeningBalances& ob) { return ob.accountBalance(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::TransactionGuard tx(modules.VantorServer());
    OpeningBalances ob(modules.VantorServer(), *tx, 1, kOpeningExercise);
    for (const std::optional<Money>& value :
         {std::optional<Money>(openingAmount(50)), std::optional<Money>()}) {
      OpeningBalanceRows rows;
      rows.selectedCode = QStringLiteral("1.01.001");
      c.type(rows, value);
      const OpeningBalanceSave result = ob.SaveOpeningBalances(rows, switches());
      ASSERT_FALSE(result.stopped()) << result.stop.toStdString();
      EXPECT_EQ(c.read(ob), value.value_or(Money()));
    }
    EXPECT_EQ(ob.accountBalance(1), Money());
    EXPECT_EQ(ob.accountBalance(5), Money());
  }
}

TEST_F(OpeningBalancesTest, SignChangeRecomputesFromTheFirstSubAccount) {
  // 1.01.001 (D) 100 and 1.01.002 (C) 30 under the debit 1.01: 70.
  OpeningBalanceRows rows;
  rows.selectedCode = QStringLiteral("1.01.001");
  rows.costCentre = {DetailState::Edit, true, 3, 1, 2, openingAmount(100)};
  db::TransactionGuard tx(modules.VantorServer());
  OpeningBalances ob(modules.VantorServer(), *tx, 1, kOpeningExercise);
  ASSERT_FALSE(ob.SaveOpeningBalances(rows, switches()).stopped());
  rows = {};
  rows.selectedCode = QStringLiteral("1.01.002");
  rows.account = {false, true, false, 4, QStringLiteral("1.01.002"), openingAmount(30)};
  ASSERT_FALSE(ob.SaveOpeningBalances(rows, switches()).stopped());
  ASSERT_EQ(ob.accountBalance(2), openingAmount(70));

  // The account is saved with the sign "C", its balance untouched.
  db::Statement(modules.VantorServer(), *tx,
                QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_EMPRESA = 1 and ID_PLANO = 2"))
      .execute(*tx);
  rows = {};
  rows.selectedCode = QStringLiteral("1.01");
  rows.account = {false, false, true, 2, QStringLiteral("1.01"), openingAmount(70)};
  const OpeningBalanceSave result = ob.SaveOpeningBalances(rows, switches());
  EXPECT_FALSE(result.stopped()) << result.stop.toStdString();
  EXPECT_EQ(ob.accountBalance(2), openingAmount(-70));
  EXPECT_EQ(ob.accountBalance(1), openingAmount(70)); // the credit 1.01 in the debit 1: 0 - (-70)
  EXPECT_EQ(ob.costCentreBalance(2, 1, 2), openingAmount(-100));
  EXPECT_EQ(ob.accountBalance(3), openingAmount(100));
  tx.commit();

  // An analytic account posts its own balance again.
  exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'D' where ID_EMPRESA = 1 and ID_PLANO = 4"));
  db::TransactionGuard tx2(modules.VantorServer());
  OpeningBalances ob2(modules.VantorServer(), *tx2, 1, kOpeningExercise);
  rows.selectedCode = QStringLiteral("1.01.002");
  rows.account = {false, false, true, 4, QStringLiteral("1.01.002"), openingAmount(30)};
  EXPECT_FALSE(ob2.SaveOpeningBalances(rows, switches()).stopped());
  EXPECT_EQ(ob2.accountBalance(4), openingAmount(30));
  EXPECT_EQ(ob2.accountBalance(2), openingAmount(-130)); // 1.01 (C): credits 0 minus debits 100 + 30
}

TEST_F(OpeningBalancesTest, SignChangeReachesTheCompanysOtherExercises) {
  // 1.01.001 (D) and 1.01.002 (C) under the debit 1.01, in three exercises.
  const QDate previous(2023, 1, 1);
  const QDate next(2025, 1, 1);
  db::TransactionGuard tx(modules.VantorServer());
  for (const auto& [ex, caixa, provisao] : std::vector<std::tuple<QDate, int, int>>{
           {previous, 40, 10}, {kOpeningExercise, 100, 30}, {next, 5, 8}}) {
    OpeningBalances ob(modules.VantorServer(), *tx, 1, ex);
    OpeningBalanceRows rows;
    rows.selectedCode = QStringLiteral("1.01.001");
    rows.costCentre = {DetailState::Edit, true, 3, 1, 2, openingAmount(caixa)};
    ASSERT_FALSE(ob.SaveOpeningBalances(rows, switches()).stopped());
    rows = {};
    rows.selectedCode = QStringLiteral("1.01.002");
    rows.account = {false, true, false, 4, QStringLiteral("1.01.002"), openingAmount(provisao)};
    ASSERT_FALSE(ob.SaveOpeningBalances(rows, switches()).stopped());
  }

  // 1.01 becomes a credit account, saved in the editor's exercise.
  db::Statement(modules.VantorServer(), *tx,
                QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_EMPRESA = 1 and ID_PLANO = 2"))
      .execute(*tx);
  OpeningBalances editor(modules.VantorServer(), *tx, 1, kOpeningExercise);
  OpeningBalanceRows rows;
  rows.selectedCode = QStringLiteral("1.01");
  rows.account = {false, false, true, 2, QStringLiteral("1.01"), openingAmount(70)};
  ASSERT_FALSE(editor.SaveOpeningBalances(rows, switches()).stopped());

  for (const auto& [ex, credit, centre] : std::vector<std::tuple<QDate, int, int>>{
           {previous, -30, -40}, {kOpeningExercise, -70, -100}, {next, 3, -5}}) {
    SCOPED_TRACE(ex.year());
    OpeningBalances ob(modules.VantorServer(), *tx, 1, ex);
    EXPECT_EQ(ob.accountBalance(2), openingAmount(credit));
    EXPECT_EQ(ob.costCentreBalance(2, 1, 2), openingAmount(centre));
    EXPECT_EQ(ob.accountBalance(1), openingAmount(-credit)); // the credit 1.01 seen from the debit 1
  }
}

TEST_F(OpeningBalancesTest, ErrorWhileRecomputingAfterASignChangeStopsTheSave) {
  db::TransactionOptions readOnly;
  readOnly.readOnly = true;
  db::TransactionGuard tx(modules.VantorServer(), readOnly);
  OpeningBalances ob(modules.VantorServer(), *tx, 1, kOpeningExercise);
  OpeningBalanceRows rows;
  rows.selectedCode = QStringLiteral("1.01");
  rows.account = {false, false, true, 2, QStringLiteral("1.01"), Money()};
  const OpeningBalanceSave result = ob.SaveOpeningBalances(rows, switches());
  EXPECT_EQ(result.level, Level::Account);
  EXPECT_TRUE(result.stop.startsWith(
      QStringLiteral("Saldo Anterior do Plano de Contas não pode ser alterado !!! [ ")))
      << result.stop.toStdString();
  EXPECT_TRUE(result.stop.endsWith(QStringLiteral(" ]")));
  EXPECT_GT(result.stop.size(), 70);
}

TEST_F(OpeningBalancesTest, SavedBalancesAgreeWithTheModel) {
  OpeningBalanceModel model(1);
  const std::vector<std::pair<QString, char>> chart{{"1", 'D'},        {"1.01", 'D'}, {"1.01.001", 'D'},
                                                    {"1.01.002", 'C'}, {"2", 'C'},    {"2.01", 'C'},
                                                    {"2.01.001", 'C'}};
  int id = 0;
  for (const auto& [code, sign] : chart) {
    OpeningBalanceModel::Account a;
    a.id = ++id;
    a.code = code;
    a.sign = QLatin1Char(sign);
    model.addAccount(a);
  }
  model.addBranch(1, true);
  model.addBranch(2, false);
  model.insertBranchLink(3, 1, QLatin1Char('S'));
  for (int c : {1, 2})
    model.insertCostCentreLink(3, 1, c, QLatin1Char('S'));
  model.insertAsset(3, 1, 1, 1, {QStringLiteral("CARRO"), QStringLiteral("CARRO"), QString(), Money(), 0});

  db::TransactionGuard tx(modules.VantorServer());
  OpeningBalances ob(modules.VantorServer(), *tx, 1, kOpeningExercise);
  OpeningBalanceRows rows;
  rows.selectedCode = QStringLiteral("1.01.001");
  rows.asset = {DetailState::Edit, true, 3, 1, 1, 1, openingAmount(150)};
  ob.SaveOpeningBalances(rows, switches());
  model.updateAsset(3, 1, 1, 1, openingAmount(150), kOpeningExercise);
  rows = {};
  rows.selectedCode = QStringLiteral("1.01.001");
  rows.costCentre = {DetailState::Edit, true, 3, 1, 2, std::nullopt};
  ob.SaveOpeningBalances(rows, switches());
  model.updateCostCentre(3, 1, 2, Money(), kOpeningExercise, true);
  rows = {};
  rows.selectedCode = QStringLiteral("2.01.001");
  rows.account = {false, true, false, 7, QStringLiteral("2.01.001"), openingAmount(120)};
  ob.SaveOpeningBalances(rows, switches());
  model.updateAccount(7, openingAmount(120), kOpeningExercise, true);
  rows = {};
  rows.selectedCode = QStringLiteral("1.01.002");
  rows.branch = {DetailState::Insert, true, 4, 2, openingAmount(30)};
  ob.SaveOpeningBalances(rows, switches());
  model.updateBranch(4, 2, openingAmount(30), kOpeningExercise, true);
  tx.commit();

  EXPECT_EQ(openingBalanceDifferences(modules.VantorServer(), model), QStringList());
  EXPECT_EQ(model.ruleBreaches(kOpeningExercise), QStringList());
  EXPECT_EQ(model.accountBalance(1, kOpeningExercise), openingAmount(120));
}

TEST_F(OpeningBalancesTest, DifferenceLabel) {
  // Grade 1: assets 1000 and liabilities 1000, then 900.
  db::TransactionGuard tx(modules.VantorServer());
  OpeningBalances ob(modules.VantorServer(), *tx, 1, kOpeningExercise);
  OpeningBalanceRows rows;
  rows.selectedCode = QStringLiteral("1.01.002");
  rows.account = {false, true, false, 4, QStringLiteral("1.01.002"), openingAmount(-1000)};
  ob.SaveOpeningBalances(rows, switches());
  rows.selectedCode = QStringLiteral("2.01.001");
  rows.account = {false, true, false, 7, QStringLiteral("2.01.001"), openingAmount(1000)};
  ob.SaveOpeningBalances(rows, switches());
  EXPECT_EQ(ob.difference(), Money());
  EXPECT_EQ(OpeningBalances::differenceLabel(ob.difference(), QLatin1Char(','), QLatin1Char('.')), QString());
  rows.account.balance = openingAmount(900);
  ob.SaveOpeningBalances(rows, switches());
  EXPECT_EQ(OpeningBalances::differenceLabel(ob.difference(), QLatin1Char(','), QLatin1Char('.')),
            QStringLiteral("Existe uma diferença de : 100,00\nNo saldo anterior das contas"));

  struct Case {
    Money amount;
    const char* decimal;
    const char* thousand;
    QString text;
  };
  for (const Case& c :
       std::vector<Case>{{Money::fromUnits(12345675000), ",", ".", QStringLiteral("1.234.567,50")},
                         {Money::fromUnits(12345675000), ".", ",", QStringLiteral("1,234,567.50")},
                         {openingAmount(-100), ",", ".", QStringLiteral("-100,00")}}) {
    control.DecimalSeparator = c.decimal;
    control.ThousandSeparator = c.thousand;
    EXPECT_EQ(OpeningBalances::differenceLabel(c.amount, control),
              QStringLiteral("Existe uma diferença de : ") + c.text +
                  QStringLiteral("\nNo saldo anterior das contas"));
  }
}

TEST(OpeningBalanceKind, LetterOfTheAccountGroup) {
  for (const auto& [code, letter] : std::vector<std::pair<const char*, const char*>>{
           {"1", "A"}, {"1.01.001", "A"}, {"2.01", "O"}, {"3", "O"}, {"", "O"}, {"10", "O"}, {"10.01", "O"}})
    EXPECT_EQ(OpeningBalances::kindLetter(QString::fromLatin1(code)), QLatin1String(letter)) << code;
}

TEST_F(OpeningBalancesTest, ReadersGiveZeroWithoutARow) {
  db::TransactionGuard tx(modules.VantorServer());
  OpeningBalances ob(modules.VantorServer(), *tx, 1, kOpeningExercise);
  EXPECT_EQ(ob.accountBalance(3), Money());
  EXPECT_EQ(ob.branchBalance(3, 1), Money());
  EXPECT_EQ(ob.costCentreBalance(3, 1, 1), Money());
  EXPECT_EQ(ob.assetBalance(3, 1, 1, 1), Money());
  // Another exercise's rows are not read.
  OpeningBalances next(modules.VantorServer(), *tx, 1, QDate(2025, 1, 1));
  OpeningBalanceRows rows;
  rows.selectedCode = QStringLiteral("1.01.001");
  rows.asset = {DetailState::Edit, true, 3, 1, 1, 1, openingAmount(8)};
  next.SaveOpeningBalances(rows, switches());
  EXPECT_EQ(next.assetBalance(3, 1, 1, 1), openingAmount(8));
  EXPECT_EQ(next.accountBalance(1), openingAmount(8));
  EXPECT_EQ(ob.assetBalance(3, 1, 1, 1), Money());
  EXPECT_EQ(ob.accountBalance(1), Money());
}

} // namespace
} // namespace ld::test
