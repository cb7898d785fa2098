// The income statement's rows (SP_LIST_DRE with SP_LIST_DRE_AN) and the
// group configuration's insert procedure, over a January of the test
// company's result chart.

#include "tests/statements/db/DreFixture.h"

namespace ld::test::statements {
namespace {

QDate jan(int day) {
  return {2024, 1, day};
}

// Revenue 1000 (credit), cost 400 (debit), expense 100 (debit) and a
// non-operating gain of 50 (credit) in January, each group configured with
// one grade-3 account; the non-operating group also holds "3.4.02", which
// has no movement and is read last.
class JanuaryTest : public DreDb {
protected:
  void SetUp() override {
    DreDb::SetUp();
    entry(jan(5), kCaixa, 24, "1000");
    entry(jan(8), 28, kCaixa, "400");
    entry(jan(12), 32, kCaixa, "100");
    entry(jan(20), kCaixa, 36, "50");
    configure(22, "1");
    configure(26, "0");
    configure(30, "2");
    configure(34, "3");
    configure(38, "3");
  }
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }
};

TEST_F(JanuaryTest, GroupsTotalsSpacersAndTheFinalLine) {
  const QStringList expected{
      "22|1|1000.00|RECEITA BRUTA|3",
      "-|1|1000.00|-|-",
      "0|-|-|-|-",
      "26|0|400.00|CUSTO DAS VENDAS|3",
      "-|0|600.00|-|-",
      "0|-|-|-|-",
      "30|2|100.00|DESPESAS GERAIS|3",
      "-|2|500.00|-|-",
      "0|-|-|-|-",
      "34|3|50.00|GANHOS DE CAPITAL|3",
      // "3.4.02" is at 0 and read last: not listed, yet the group's total is.
      "-|3|550.00|-|-",
      "0|-|-|-|-",
      "0|-|-|-|-",
      "999999|T|550.00|LUCRO LIQUIDO DO PERIODO = >|-",
  };
  EXPECT_EQ(dre(), expected);

  // Kept zero lines show the silent account; nothing else moves.
  Run keep;
  keep.keepZero = QStringLiteral("S");
  QStringList withZero = expected;
  withZero.insert(10, QStringLiteral("38|3|0.00|OUTROS RESULTADOS|3"));
  EXPECT_EQ(dre(keep), withZero);
}

TEST_F(JanuaryTest, CurrencyFactorConvertsEveryAmountProvisionsIncluded) {
  entry(jan(31), 44, kFornecedor, "60");
  entry(jan(31), 45, kFornecedor, "90");
  resultAccounts(44, 45);
  const struct {
    const char* op;
    std::vector<const char*> amounts; // revenue, cost, gross, expense, operating, non-op, period,
                                      // CSLL, after CSLL, IRPJ, after IRPJ
  } cases[] = {
      {"*",
       {"1000.00", "400.00", "600.00", "100.00", "500.00", "50.00", "550.00", "60.00", "490.00", "90.00",
        "400.00"}},
      {"/",
       {"500.00", "200.00", "300.00", "50.00", "250.00", "25.00", "275.00", "30.00", "245.00", "45.00",
        "200.00"}},
      {"x",
       {"2000.00", "800.00", "1200.00", "200.00", "1000.00", "100.00", "1100.00", "120.00", "980.00",
        "180.00", "800.00"}},
  };
  for (const auto& c : cases) {
    Run r;
    r.op = QString::fromLatin1(c.op);
    r.factor = c.op[0] == '*' ? db::Value() : db::Value(journal::money("2"));
    const auto& a = c.amounts;
    const QStringList expected{
        QStringLiteral("22|1|%1|RECEITA BRUTA|3").arg(QLatin1String(a[0])),
        QStringLiteral("-|1|%1|-|-").arg(QLatin1String(a[0])),
        QStringLiteral("0|-|-|-|-"),
        QStringLiteral("26|0|%1|CUSTO DAS VENDAS|3").arg(QLatin1String(a[1])),
        QStringLiteral("-|0|%1|-|-").arg(QLatin1String(a[2])),
        QStringLiteral("0|-|-|-|-"),
        QStringLiteral("30|2|%1|DESPESAS GERAIS|3").arg(QLatin1String(a[3])),
        QStringLiteral("-|2|%1|-|-").arg(QLatin1String(a[4])),
        QStringLiteral("0|-|-|-|-"),
        QStringLiteral("34|3|%1|GANHOS DE CAPITAL|3").arg(QLatin1String(a[5])),
        QStringLiteral("-|3|%1|-|-").arg(QLatin1String(a[6])),
        QStringLiteral("0|-|-|-|-"),
        QStringLiteral("44|S|%1|        CSLL|5").arg(QLatin1String(a[7])),
        QStringLiteral("-|S|%1|-|-").arg(QLatin1String(a[8])),
        QStringLiteral("0|-|-|-|-"),
        QStringLiteral("45|R|%1|        IRPJ|5").arg(QLatin1String(a[9])),
        QStringLiteral("-|R|%1|-|-").arg(QLatin1String(a[10])),
        QStringLiteral("0|-|-|-|-"),
        QStringLiteral("999999|T|%1|LUCRO LIQUIDO DO PERIODO = >|-").arg(QLatin1String(a[10])),
    };
    EXPECT_EQ(dre(r), expected) << "operator " << c.op;
  }
}

TEST_F(JanuaryTest, ProvisionAccountNotInTheChartGivesNoLines) {
  entry(jan(31), 45, kFornecedor, "90");
  resultAccounts(99, 45); // 1099 is no account of the chart
  EXPECT_EQ(dre().mid(12), (QStringList{"45|R|90.00|        IRPJ|5", "-|R|460.00|-|-", "0|-|-|-|-",
                                        "999999|T|460.00|LUCRO LIQUIDO DO PERIODO = >|-"}));
}

TEST_F(JanuaryTest, FinalCaptionComesFromTheResultAccountsOrTheDefaults) {
  // A loss: the January expenses grow by 900.
  entry(jan(25), 32, kCaixa, "900");
  const struct {
    bool row;
    const char* profit;
    const char* loss;
    std::string expected;
  } cases[] = {
      {false, nullptr, nullptr, "PREJUIZO LIQUIDO DO PERIODO = >"},
      {true, nullptr, nullptr, "PREJUIZO LIQUIDO DO PERIODO = >"},
      {true, "LUCRO DO EXERCICIO", "", "PREJUIZO LIQUIDO DO PERIODO = >"},
      {true, "LUCRO DO EXERCICIO", "PREJUÍZO DO EXERCÍCIO", "PREJUÍZO DO EXERCÍCIO = >"},
  };
  for (const auto& c : cases) {
    exec(QStringLiteral("delete from PARAMETRO_CONTA"));
    if (c.row) resultAccounts(0, 0, c.profit, c.loss);
    const QStringList rows = dre();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().toStdString(), "999999|T|-350.00|" + c.expected + "|-");
  }
  // Back to a profit with a caption of the company's own.
  entry(jan(26), kCaixa, 32, "900");
  exec(QStringLiteral("update PARAMETRO_CONTA set PL_DESCRICAO_LUCRO_DRE = 'LUCRO DO EXERCICIO'"));
  EXPECT_EQ(dre().last(), QStringLiteral("999999|T|550.00|LUCRO DO EXERCICIO = >|-"));
}

TEST_F(JanuaryTest, CreditNatureCostRaisesTheGrossResult) {
  entry(jan(15), kFornecedor, 52, "30"); // goods returned to the supplier
  configure(50, "0");
  const QStringList rows = dre();
  ASSERT_GE(rows.size(), 6);
  EXPECT_EQ(rows.mid(3, 3), (QStringList{"26|0|400.00|CUSTO DAS VENDAS|3",
                                         "50|0|30.00|DEVOLUCOES DE COMPRAS|3", "-|0|630.00|-|-"}));
  EXPECT_EQ(rows.last(), QStringLiteral("999999|T|580.00|LUCRO LIQUIDO DO PERIODO = >|-"));
}

TEST_F(JanuaryTest, BalancesBelowHalfAUnitAreHiddenButCountedExceptNonOperating) {
  entry(jan(15), kCaixa, 53, "0.40"); // revenue under 3.1.01: 1000.40
  configure(50, "0");
  entry(jan(15), kFornecedor, 52, "0.30"); // a cost line of 0.30: hidden
  entry(jan(16), kCaixa, 40, "0.20");      // a non-operating line of 0.20: shown
  const QStringList expected{
      "22|1|1000.40|RECEITA BRUTA|3",
      "-|1|1000.40|-|-",
      "0|-|-|-|-",
      "26|0|400.00|CUSTO DAS VENDAS|3",
      "-|0|600.70|-|-",
      "0|-|-|-|-",
      "30|2|100.00|DESPESAS GERAIS|3",
      "-|2|500.70|-|-",
      "0|-|-|-|-",
      "34|3|50.00|GANHOS DE CAPITAL|3",
      "38|3|0.20|OUTROS RESULTADOS|3",
      "-|3|550.90|-|-",
      "0|-|-|-|-",
      "0|-|-|-|-",
      "999999|T|550.90|LUCRO LIQUIDO DO PERIODO = >|-",
  };
  EXPECT_EQ(dre(), expected);
}

TEST_F(JanuaryTest, NonOperatingTotalOnlyWhenTheGroupListedAnAccount) {
  exec(QStringLiteral("delete from CONFIGURACAO_DRE where ID_PLANO = :P"), {{QStringLiteral("P"), acc(34)}});
  // Only the silent "3.4.02" is left: no total, the spacer stays, and the
  // gain (no longer configured) is out of the result.
  QStringList rows = dre();
  EXPECT_EQ(rows.mid(8), (QStringList{"0|-|-|-|-", "0|-|-|-|-", "0|-|-|-|-",
                                      "999999|T|500.00|LUCRO LIQUIDO DO PERIODO = >|-"}));
  // Without any non-operating account: the same shape.
  exec(QStringLiteral("delete from CONFIGURACAO_DRE where CD_TIPO = '3'"));
  EXPECT_EQ(dre().mid(8), rows.mid(8));
}

TEST_F(JanuaryTest, PeriodStartsFromTheBalanceOfTheDayBefore) {
  // From 15 January: what came before is the opening of the period (the
  // closing entry of the 6th included); in the period a closing entry does
  // not count.
  entry(jan(6), 24, kCaixa, "5", "E");
  entry(jan(18), kCaixa, 24, "200");
  entry(jan(25), kCaixa, 24, "70", "E");
  Run r;
  r.from = jan(15);
  const QStringList rows = dre(r);
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.first(), QStringLiteral("22|1|1195.00|RECEITA BRUTA|3"));
  EXPECT_EQ(rows.at(3), QStringLiteral("26|0|400.00|CUSTO DAS VENDAS|3"));
}

// Sub-account detail: "3.1" lists its accounts of the last two grades,
// indented, in code order, rounding-hidden ones left out, never those of
// "3.10", and none of them enters the totals.
TEST_F(DreDb, DetailListsTheLastTwoGradesUnderTheConfiguredCodeOnly) {
  entry(jan(5), kCaixa, 24, "1000");
  entry(jan(6), kCaixa, 53, "0.40");
  entry(jan(7), kCaixa, 49, "7");
  configure(21, "1");
  Run r;
  r.detail = QStringLiteral("S");
  const QStringList expected{
      "21|1|1000.40|RECEITAS|2",
      "23|1|1000.40|    VENDAS|4",
      "24|1|1000.00|        VENDA DE MERCADORIAS|5",
      "-|1|1000.40|-|-",
      "0|-|-|-|-",
  };
  EXPECT_EQ(dre(r).mid(0, 5), expected);
  EXPECT_EQ(dre(r).last(), QStringLiteral("999999|T|1000.40|LUCRO LIQUIDO DO PERIODO = >|-"));
  EXPECT_EQ(invariant(), QString());
}

// Sub-accounts over a period inside the month are valued as the configured
// account is: the balance of the day before the start (a closing entry
// before it counts) plus the period's movement (a closing entry in it, and
// anything after the end, does not).
TEST_F(DreDb, DetailValuesSubAccountsFromTheDayBeforeTheStart) {
  entry(jan(5), kCaixa, 24, "1000");
  entry(jan(6), 24, kCaixa, "5", "E");
  entry(jan(15), kCaixa, 24, "11");
  entry(jan(18), kCaixa, 24, "200");
  entry(jan(20), kCaixa, 53, "3");
  entry(jan(25), kCaixa, 24, "70", "E");
  entry(jan(29), kCaixa, 53, "500");
  configure(21, "1");
  Run r;
  r.from = jan(15);
  r.to = jan(28);
  r.detail = QStringLiteral("S");
  const QStringList expected{
      "21|1|1209.00|RECEITAS|2",
      "23|1|1209.00|    VENDAS|4",
      "24|1|1206.00|        VENDA DE MERCADORIAS|5",
      "53|1|3.00|        VENDA DE SUCATA|5",
      "-|1|1209.00|-|-",
  };
  EXPECT_EQ(dre(r).mid(0, 5), expected);
  EXPECT_EQ(invariant(), QString());
}

// Rows of a group come by their order, then by classified code, whatever
// order they were stored in.
TEST_F(DreDb, GroupRowsFollowOrderThenCode) {
  entry(jan(5), kCaixa, 24, "10");
  entry(jan(5), kFornecedor, 52, "20");
  entry(jan(5), kCaixa, 36, "30");
  configure(34, "1");
  configure(50, "1");
  configure(22, "1");
  EXPECT_EQ(dre().mid(0, 3), (QStringList{"22|1|10.00|RECEITA BRUTA|3", "50|1|20.00|DEVOLUCOES DE COMPRAS|3",
                                          "34|1|30.00|GANHOS DE CAPITAL|3"}));
  exec(QStringLiteral("update CONFIGURACAO_DRE set CD_ORDEM = -1 where ID_PLANO = :P"),
       {{QStringLiteral("P"), acc(34)}});
  EXPECT_EQ(dre().first(), QStringLiteral("34|1|30.00|GANHOS DE CAPITAL|3"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DreDb, InsertConfigurationWritesOneRowAndTheKeyRefusesASecond) {
  const auto insert = [this](const char* group) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_INSERT_CONFIGURACAO_DRE"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_PLANO"), acc(21));
    sp.setParam(QStringLiteral("PCD_GRAU"), QStringLiteral("2"));
    sp.setParam(QStringLiteral("PCD_ORDEM"), 0);
    sp.setParam(QStringLiteral("PID_PLANO_PAI"), acc(20));
    sp.setParam(QStringLiteral("PCD_TIPO"), QString::fromLatin1(group));
    sp.execute(*tx);
    tx.commit();
  };
  insert("1");
  const auto table = [this] {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, ID_PLANO_PAI "
                                   "from CONFIGURACAO_DRE"));
    s.open(*tx);
    QStringList rows;
    while (s.fetch()) {
      QStringList cells;
      for (int i = 0; i < 6; ++i)
        cells << s.value(i).toString();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  };
  const QStringList one{QStringLiteral("1|1021|1|2|0|1020")};
  EXPECT_EQ(table(), one);
  EXPECT_ANY_THROW(insert("0"));
  EXPECT_EQ(table(), one);
}

} // namespace
} // namespace ld::test::statements
