// The managerial income statements' rows: one period with a branch or
// cost-centre selection (SP_LIST_DRE_GERENCIAL), six selections side by side
// (SP_LIST_DRE_GERENCIAL_C) and six periods side by side
// (SP_LIST_DRE_GERENCIAL_A), over the test company's result chart.

#include "statements/ManagerialDreReport.h"
#include "tests/statements/db/ManagerialDreFixture.h"

namespace ld::test::statements {
namespace {

QDate d(int year, int month, int day) {
  return {year, month, day};
}

// Configures one heading account for each group. The text given to configure comes back as the
// second field of the rows: "1" revenue, "0" costs, "2" expenses and "3" the non-operating group.
class ManagerialDreTest : public ManagerialDreDb {
protected:
  void SetUp() override {
    ManagerialDreDb::SetUp();
    configure(22, "1");
    configure(26, "0");
    configure(30, "2");
    configure(34, "3");
  }
};

// Follows one month through the groups: 1000 of sales less 400 of cost gives 600, less 100 of
// depreciation gives 500. If January were brought forward revenue would be 1500, and if the
// closing entry counted it would be 700.
TEST_F(ManagerialDreTest, PeriodMovementOnlyWithPercentagesOfSalesAndNetRevenue) {
  entry(d(2024, 1, 10), kCaixa, 24, "500"); // before the period: no balance is brought forward
  entry(d(2024, 2, 5), kCaixa, 24, "1000");
  entry(d(2024, 2, 8), 28, kCaixa, "400");
  entry(d(2024, 2, 12), 32, kCaixa, "100", "D"); // depreciation counts
  entry(d(2024, 2, 28), 24, kCaixa, "300", "E"); // closing never counts, whatever PTIPO3 says
  // Each group lists its accounts from the heading down, then a total with neither id nor
  // description, then a spacer with id 0. The total carries the running result, not the group's
  // own sum, so the costs end in 600.00. Percentages are on the 1000 of revenue: 400 of cost is
  // 40.00.
  const QStringList expected{
      "22|1|RECEITA BRUTA|1000.00/100.00/-",
      "23|1|    VENDAS|1000.00/100.00/-",
      "24|1|        VENDA DE MERCADORIAS|1000.00/100.00/-",
      "-|1|-|1000.00/100.00/100.00",
      "0|-|-|-/-/-",
      "26|0|CUSTO DAS VENDAS|400.00/40.00/40.00",
      "27|0|    CMV|400.00/40.00/40.00",
      "28|0|        CUSTO DAS MERCADORIAS|400.00/40.00/40.00",
      "-|0|-|600.00/60.00/60.00",
      "0|-|-|-/-/-",
      "30|2|DESPESAS GERAIS|100.00/10.00/10.00",
      "31|2|    OCUPACAO|100.00/10.00/10.00",
      "32|2|        ALUGUEL|100.00/10.00/10.00",
      "-|2|-|500.00/50.00/50.00",
      "0|-|-|-/-/-",
      // The non-operating group listed nothing: neither its total nor its spacer.
      "0|-|-|-/-/-",
      "999999|T|LUCRO LIQUIDO DO PERIODO = >|500.00/50.00/50.00",
  };
  EXPECT_EQ(plain(d(2024, 2, 1), d(2024, 2, 29)), expected);
}

TEST_F(ManagerialDreTest, SelectionsRestrictEveryFigureProvisionsIncluded) {
  // The first argument becomes the provision row of type S and the second the one of type R. Only
  // the first is used here.
  resultAccounts(44, 0);
  // Each entry lies in a chosen place so that the selections give different results: centre 1/1
  // holds 600 of sales, 1/2 holds 400 of sales, 400 of cost and the 30 provision, and 2/1 holds
  // the 100 expense.
  entryIn(d(2024, 1, 5), kCaixa, 24, "600", 1, 1);
  entryIn(d(2024, 1, 6), kCaixa, 24, "400", 1, 2);
  entryIn(d(2024, 1, 8), 28, kCaixa, "400", 1, 2);
  entryIn(d(2024, 1, 9), 32, kCaixa, "100", 2, 1);
  entryIn(d(2024, 1, 30), 44, kCaixa, "30", 1, 2);
  // The configured accounts' values and the provision, by selection.
  const struct {
    // The final lines can be worked out from the entries. The whole company gives 1000 - 400 - 100
    // - 30 = 470, centre 2 of branch 1 gives 400 - 400 - 30 = -30, and branch 1 alone gives 1000 -
    // 400 - 30 = 570. A heading without movement in the selection is missing from the list, while
    // provision row 44 stays with 0.00.
    Selection sel;
    std::vector<const char*> lines;
  } cases[] = {
      {{}, {"22|1000.00", "26|400.00", "30|100.00", "44|30.00", "999999|470.00"}},
      {{1, 1, 2, 2, "C"}, {"22|400.00", "26|400.00", "44|30.00", "999999|-30.00"}},
      {{1, 1, 1, 1, "C"}, {"22|600.00", "44|0.00", "999999|600.00"}},
      {{2, 2, 0, 0, "F"}, {"30|100.00", "44|0.00", "999999|-100.00"}},
      {{1, 1, 0, 0, "F"}, {"22|1000.00", "26|400.00", "44|30.00", "999999|570.00"}},
  };
  for (const auto& c : cases) {
    QStringList got;
    for (const QString& row : plain(d(2024, 1, 1), d(2024, 1, 31), c.sel)) {
      // Field 0 is the id and field 3 holds the joined figures, of which only the first, the
      // value, is kept. Detail accounts, totals and spacers drop out, so the comparison covers the
      // headings, the provision and the final result in their listed order.
      const QStringList f = row.split(QLatin1Char('|'));
      const QString& id = f[0];
      if (id == QLatin1String("22") || id == QLatin1String("26") || id == QLatin1String("30") ||
          id == QLatin1String("44") || id == QLatin1String("999999"))
        got << id + QLatin1Char('|') + f[3].section(QLatin1Char('/'), 0, 0);
    }
    QStringList want;
    for (const char* line : c.lines)
      want << QString::fromLatin1(line);
    // The selection is added to the message because all five cases share this one assertion.
    EXPECT_EQ(got, want) << c.sel.type << " " << c.sel.fi << "-" << c.sel.ff << " " << c.sel.ci << "-"
                         << c.sel.cf;
  }
  // The provision line is indented by five blanks; its result follows.
  const QStringList all = plain(d(2024, 1, 1), d(2024, 1, 31));
  EXPECT_TRUE(all.contains(QStringLiteral("44|S|     CSLL|30.00/3.00/3.00")))
      << all.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("-|S|-|470.00/47.00/47.00")));
}

// The period cuts through January and March, so the 100 of 10/01 and the 700 of 20/03 must not
// appear. That leaves 1000, 500 and 300 for centres 1, 2 and 3, and 1800 in column 1.
TEST_F(ManagerialDreTest, GroupedColumnsAreTheCompanyThenEachCostCentreOverPartialMonths) {
  resultAccounts(44, 45);
  entryIn(d(2024, 1, 10), kCaixa, 24, "100", 1, 1); // before 15/01
  entryIn(d(2024, 1, 20), kCaixa, 24, "1000", 1, 1);
  entryIn(d(2024, 2, 10), kCaixa, 24, "500", 1, 2);
  entryIn(d(2024, 3, 10), kCaixa, 24, "300", 1, 3);
  entryIn(d(2024, 3, 20), kCaixa, 24, "700", 1, 1); // after 15/03
  entryIn(d(2024, 2, 5), 28, kCaixa, "200", 1, 2);
  entryIn(d(2024, 3, 1), 44, kCaixa, "60", 1, 1);
  // Totals run down each column separately: centre 2 has 500 - 200 = 300, and centre 1 has 1000 -
  // 60 = 940 after the provision. The second provision is listed although it is zero in every
  // column. The two unused codes give 0.00, not empty values.
  const QStringList expected{
      "22|1|RECEITA BRUTA|1800.00/1000.00/500.00/300.00/0.00/0.00",
      "23|1|  VENDAS|1800.00/1000.00/500.00/300.00/0.00/0.00",
      "24|1|     VENDA DE MERCADORIAS|1800.00/1000.00/500.00/300.00/0.00/0.00",
      "-|1|-|1800.00/1000.00/500.00/300.00/0.00/0.00",
      "0|-|-|-/-/-/-/-/-",
      "26|0|CUSTO DAS VENDAS|200.00/0.00/200.00/0.00/0.00/0.00",
      "27|0|  CMV|200.00/0.00/200.00/0.00/0.00/0.00",
      "28|0|     CUSTO DAS MERCADORIAS|200.00/0.00/200.00/0.00/0.00/0.00",
      "-|0|-|1600.00/1000.00/300.00/300.00/0.00/0.00",
      "0|-|-|-/-/-/-/-/-",
      "44|S|CSLL|60.00/60.00/0.00/0.00/0.00/0.00",
      "-|S|-|1540.00/940.00/300.00/300.00/0.00/0.00",
      "0|-|-|-/-/-/-/-/-",
      "45|R|IRPJ|0.00/0.00/0.00/0.00/0.00/0.00",
      "-|R|-|1540.00/940.00/300.00/300.00/0.00/0.00",
      "0|-|-|-/-/-/-/-/-",
      "999999|T|LUCRO LIQUIDO DO PERIODO = >|1540.00/940.00/300.00/300.00/0.00/0.00",
  };
  EXPECT_EQ(grouped(d(2024, 1, 15), d(2024, 3, 15), {1, 2, 3, 0, 0}), expected);

  // The revenue total's sales percentages compare each column's net revenue
  // with column 1's; its gross percentages are empty. A cost row's gross
  // percentage is on column 1's net revenue.
  const QStringList sales = grouped(d(2024, 1, 15), d(2024, 3, 15), {1, 2, 3, 0, 0}, "C", "PL_PER_VENDAS_");
  // Index 3 is the revenue total, after the three revenue accounts. The divisor is 1800 for every
  // column: 1000 gives 55.56, 500 gives 27.78 and 300 gives 16.67.
  EXPECT_EQ(sales[3], QStringLiteral("-|1|-|100.00/55.56/27.78/16.67/0.00/0.00"));
  const QStringList gross = grouped(d(2024, 1, 15), d(2024, 3, 15), {1, 2, 3, 0, 0}, "C", "PL_PER_BRUTO_");
  EXPECT_EQ(gross[3], QStringLiteral("-|1|-|-/-/-/-/-/-"));
  // The 200 of cost in centre 2 is divided by the 1800 of column 1, giving 11.11; on that centre's
  // own 500 it would be 40.00.
  EXPECT_EQ(gross[5], QStringLiteral("26|0|CUSTO DAS VENDAS|11.11/0.00/11.11/0.00/0.00/0.00"));

  // "Por Filial": the codes are branches.
  entryIn(d(2024, 2, 20), kCaixa, 24, "250", 2, 1);
  // Column 1 grows to 1800 + 250 = 2050 with the new sale in branch 2. Branch 1 keeps 1800 over
  // all its cost centres, because the codes no longer select centres.
  EXPECT_EQ(grouped(d(2024, 1, 15), d(2024, 3, 15), {1, 2, 0, 0, 0}, "F")[0],
            QStringLiteral("22|1|RECEITA BRUTA|2050.00/1800.00/250.00/0.00/0.00/0.00"));
}

// Account 50 is configured in the cost group with credit nature, and the 50 posted to account 52
// has to be added. Treating it as an ordinary cost would give 1000 - 400 - 50 = 550.
TEST_F(ManagerialDreTest, ACreditNatureCostRaisesTheGrossResultInEveryStatement) {
  configure(50, "0", 1); // DEVOLUCOES DE COMPRAS, credit nature, among the costs
  entryIn(d(2024, 2, 5), kCaixa, 24, "1000", 1, 2);
  entryIn(d(2024, 2, 8), 28, kCaixa, "400", 1, 2);
  entryIn(d(2024, 2, 9), kCaixa, 52, "50", 1, 2);
  // Picks the first two figures of the cost group's total row. Without such a row it returns an
  // empty string, which makes the comparison fail instead of passing unnoticed.
  const auto costTotal = [](const QStringList& rows) {
    for (const QString& row : rows)
      if (row.startsWith(QLatin1String("-|0|")))
        return row.section(QLatin1Char('|'), 3).section(QLatin1Char('/'), 0, 1);
    return QString();
  };
  // Gross result 1000 - 400 + 50: value and sales percentage.
  EXPECT_EQ(costTotal(plain(d(2024, 2, 1), d(2024, 2, 29))), QStringLiteral("650.00/65.00"));
  // Here the second figure is column 2, not a percentage. All three entries lie in centre 2, so
  // the company and that centre both show 650.00.
  EXPECT_EQ(costTotal(grouped(d(2024, 2, 1), d(2024, 2, 29), {2, 0, 0, 0, 0})),
            QStringLiteral("650.00/650.00"));
  std::array<std::pair<QDate, QDate>, 6> list;
  const auto built = ld::statements::managerialPeriods(true, 2, 2024);
  for (std::size_t k = 0; k < 6; ++k)
    list[k] = {built[k].start, built[k].end};
  // Column 1 is February 2024 and column 2 is January, where nothing was posted, hence 0.00.
  EXPECT_EQ(costTotal(periods(list)), QStringLiteral("650.00/0.00"));
}

// Months run backwards from March 2024, so the columns read 300, 500 and 1000, followed by three
// months of 2023 without entries. No final result row is expected: the list stops at the spacer
// after the cost total.
TEST_F(ManagerialDreTest, SixPeriodsEndAfterTheNonOperatingGroup) {
  entry(d(2024, 1, 10), kCaixa, 24, "1000");
  entry(d(2024, 2, 10), kCaixa, 24, "500");
  entry(d(2024, 3, 10), kCaixa, 24, "300");
  entry(d(2024, 3, 12), 28, kCaixa, "150");
  std::array<std::pair<QDate, QDate>, 6> list;
  const auto built = ld::statements::managerialPeriods(true, 3, 2024);
  for (std::size_t k = 0; k < 6; ++k)
    list[k] = {built[k].start, built[k].end};
  const QStringList expected{
      "22|1|RECEITA BRUTA|300.00/500.00/1000.00/0.00/0.00/0.00",
      "23|1|  VENDAS|300.00/500.00/1000.00/0.00/0.00/0.00",
      "24|1|     VENDA DE MERCADORIAS|300.00/500.00/1000.00/0.00/0.00/0.00",
      "-|1|-|300.00/500.00/1000.00/0.00/0.00/0.00",
      "0|-|-|-/-/-/-/-/-",
      "26|0|CUSTO DAS VENDAS|150.00/0.00/0.00/0.00/0.00/0.00",
      "27|0|  CMV|150.00/0.00/0.00/0.00/0.00/0.00",
      "28|0|     CUSTO DAS MERCADORIAS|150.00/0.00/0.00/0.00/0.00/0.00",
      "-|0|-|150.00/500.00/1000.00/0.00/0.00/0.00",
      "0|-|-|-/-/-/-/-/-",
  };
  EXPECT_EQ(periods(list), expected);
  const QStringList gross = periods(list, "PL_PER_BRUTO_");
  // In this statement the revenue total does have gross percentages, each on its own column's
  // revenue. Months without revenue give 0.00, not an empty value.
  EXPECT_EQ(gross[3], QStringLiteral("-|1|-|100.00/100.00/100.00/0.00/0.00/0.00"));
  const QStringList sales = periods(list, "PL_PER_VENDAS_");
  // Sales percentages compare with column 1, the latest month, so older months can exceed 100: 500
  // / 300 gives 166.67 and 1000 / 300 gives 333.33.
  EXPECT_EQ(sales[3], QStringLiteral("-|1|-|100.00/166.67/333.33/0.00/0.00/0.00"));

  // "Anual": every column covers its twelve months.
  const auto yearly = ld::statements::managerialPeriods(false, 2, 2024);
  for (std::size_t k = 0; k < 6; ++k)
    list[k] = {yearly[k].start, yearly[k].end};
  // With February 2024 as the last month, column 1 takes January and February, 1000 + 500 = 1500,
  // and leaves out the 300 of March.
  EXPECT_EQ(periods(list)[0], QStringLiteral("22|1|RECEITA BRUTA|1500.00/0.00/0.00/0.00/0.00/0.00"));
}

} // namespace
} // namespace ld::test::statements
