// Day balance of an account for a branch, cost-centre and asset range
// (SP_SALDO_CONTA_DIA_PATRIMONIO): the assets' opening rows of the exercise,
// month rows for whole months, the asset sides' entries for the days of a
// month that is not over, the entry kinds, the side, and null for nothing.

#include "tests/books/db/DayBalanceFixture.h"

namespace ld::test::books {
namespace {

QDate d(int y, int m, int day) {
  return {y, m, day};
}

constexpr int kCaixa = 5;
constexpr int kVeiculos = 6; // asset 1 (branch 1 / cost centre 1), 2 (same owner), 3 (branch 2)
constexpr int kFornecedor = 11;

// Branches and assets asked for (cost centre 1 always).
struct Range {
  int branchFrom = 1;
  int branchTo = 1;
  int assetFrom = 1;
  int assetTo = 1;
};

// VEÍCULOS' assets: openings of 2024 (1: 1000, 2: 50) and of 2023 (1: 99999),
// and entries of every kind on them, on the account without an asset, and
// in the earlier exercise.
class AssetDayBalanceTest : public DayBalanceDb {
protected:
  void SetUp() override {
    DayBalanceDb::SetUp();
    for (const auto& [branch, asset] : {std::pair{1, 2}, std::pair{2, 3}})
      exec(QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                          "PA_DESCRICAO) values (1, :F, :P, 1, :A, :D)"),
           {{QStringLiteral("F"), branch},
            {QStringLiteral("P"), acc(kVeiculos)},
            {QStringLiteral("A"), asset},
            {QStringLiteral("D"), QStringLiteral("BEM %1").arg(asset)}});
    opening(1, 1, exercise(), "1000");
    opening(1, 2, exercise(), "50");
    opening(1, 1, d(2023, 1, 1), "99999");
    assetEntry(d(2023, 12, 20), true, 1, 1, "3", "N");
    assetEntry(d(2024, 1, 10), true, 1, 1, "200", "N");
    assetEntry(d(2024, 2, 5), false, 1, 1, "30", "N");
    assetEntry(d(2024, 2, 8), true, 1, 0, "500", "N"); // the account, no asset
    assetEntry(d(2024, 2, 10), true, 1, 1, "40", "D");
    assetEntry(d(2024, 2, 12), false, 1, 1, "5", "E");
    assetEntry(d(2024, 2, 15), true, 1, 2, "7", "I");
    assetEntry(d(2024, 2, 20), true, 2, 3, "11", "N");
  }

  void opening(int branch, int asset, QDate ex, const char* amount) {
    exec(QStringLiteral("insert into PATRIMONIO_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                        "ID_PATRIMONIO, SD_EXERCICIO, SD_SALDO_ANTERIOR) values (1, :F, :P, 1, :A, :X, :S)"),
         {{QStringLiteral("F"), branch},
          {QStringLiteral("P"), acc(kVeiculos)},
          {QStringLiteral("A"), asset},
          {QStringLiteral("X"), ex},
          {QStringLiteral("S"), journal::money(amount)}});
  }

  // VEÍCULOS debited (or credited) on an asset, against CAIXA or FORNECEDOR.
  void assetEntry(QDate date, bool debit, int branch, int asset, const char* amount, const char* type) {
    Entry e;
    const Side vehicles{acc(kVeiculos), branch, 1, asset};
    e.debit = debit ? vehicles : Side{acc(kCaixa), 1, 1, 0};
    e.credit = debit ? Side{acc(kFornecedor), 1, 1, 0} : vehicles;
    e.amount = journal::money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    post(e);
  }

  std::string balance(QDate date, const Range& r = {}, const Kinds& k = {}, const char* side = "A",
                      QDate ex = exercise(), int local = kVeiculos) {
    Params p{{QStringLiteral("PID_EMPRESA"), 1},
             {QStringLiteral("PID_PLANO"), acc(local)},
             {QStringLiteral("PID_FILIAL_INI"), r.branchFrom},
             {QStringLiteral("PID_FILIAL_FIM"), r.branchTo},
             {QStringLiteral("PID_CUSTO_INI"), 1},
             {QStringLiteral("PID_CUSTO_FIM"), 1},
             {QStringLiteral("PID_PATRIMONIO_INI"), r.assetFrom},
             {QStringLiteral("PID_PATRIMONIO_FIM"), r.assetTo},
             {QStringLiteral("PEXERCICIO"), ex},
             {QStringLiteral("PDATA"), date},
             {QStringLiteral("PTIPOPLANO"), QString::fromLatin1(side)}};
    p << kinds(k);
    return text(run(QStringLiteral("SP_SALDO_CONTA_DIA_PATRIMONIO"), p).value(0));
  }
};

TEST_F(AssetDayBalanceTest, CountsTheExerciseOpeningMonthsAndDaysOfTheAsset) {
  const Kinds normalOnly{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")};
  const Kinds withDepreciation{QStringLiteral("N"), QStringLiteral("D"), db::Value()};
  const struct {
    const char* name;
    QDate date;
    Range range;
    Kinds kinds;
    const char* side;
    std::string expected;
  } cases[] = {
      {"day before the exercise: its opening", d(2023, 12, 31), {}, {}, "A", "1000.00"},
      {"days of January", d(2024, 1, 15), {}, {}, "A", "1200.00"},
      {"whole January", d(2024, 1, 31), {}, {}, "A", "1200.00"},
      {"days of February, D counted", d(2024, 2, 11), {}, {}, "A", "1210.00"},
      {"whole February", d(2024, 2, 29), {}, {}, "A", "1205.00"},
      {"normal kinds only", d(2024, 2, 29), {}, normalOnly, "A", "1170.00"},
      {"normal and depreciation", d(2024, 2, 29), {}, withDepreciation, "A", "1210.00"},
      {"days, normal kinds only", d(2024, 2, 13), {}, normalOnly, "A", "1170.00"},
      // The opening row is kept as stored; the movements count on the given side.
      {"liability side", d(2024, 2, 29), {}, {}, "P", "795.00"},
      {"assets 1 and 2 (imported counts)", d(2024, 2, 29), {1, 1, 1, 2}, {}, "A", "1262.00"},
      {"both branches, every asset", d(2024, 2, 29), {1, 2, 1, 3}, {}, "A", "1273.00"},
      {"days, both branches", d(2024, 2, 21), {1, 2, 1, 3}, {}, "A", "1273.00"},
      {"an asset with nothing", d(2024, 2, 29), {1, 2, 9, 9}, {}, "A", "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(balance(c.date, c.range, c.kinds, c.side), c.expected);
  }
  // The earlier exercise, on its own.
  EXPECT_EQ(balance(d(2023, 12, 31), {}, {}, "A", d(2023, 1, 1)), "100002.00");
  // An account without assets has nothing at all.
  EXPECT_EQ(balance(d(2024, 2, 29), {}, {}, "A", exercise(), kCaixa), "<null>");
  EXPECT_EQ(invariant(), QString());
}

TEST_F(AssetDayBalanceTest, WholeMonthsComeFromTheMonthRows) {
  // A January row that no entry explains shows for whole months only.
  exec(QStringLiteral("update SALDO_PATRIMONIO set SD_DEBITO = SD_DEBITO + 1000 where ID_EMPRESA = 1 "
                      "and ID_PLANO = :P and ID_PATRIMONIO = 1 and SD_EXERCICIO = '2024-01-31'"),
       {{QStringLiteral("P"), acc(kVeiculos)}});
  EXPECT_EQ(balance(d(2024, 1, 30)), "1200.00");
  EXPECT_EQ(balance(d(2024, 1, 31)), "2200.00");
  EXPECT_EQ(balance(d(2024, 2, 11)), "2210.00");
}

} // namespace
} // namespace ld::test::books
