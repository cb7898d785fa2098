// The value table of the management charts from a statement's lines: which
// lines are drawn, how often, with what value, and what a group line is
// worth to the lines that name it.

#include "statements/StatementChartBuilder.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace ld;
using namespace ld::statements;

namespace {

// Answers by account number alone, whatever period is asked, and with an opening value of zero.
// The dates go nowhere but into calls, so a test that cares about the period has to compare that
// list as well.
class Accounts : public StatementAccountSource {
public:
  std::map<int, Money> closing;
  QStringList calls;
  std::optional<AccountValues> lookup(int account, const QDate& start, const QDate& end) override {
    calls << QStringLiteral("%1 %2..%3")
                 .arg(account)
                 .arg(start.toString(QStringLiteral("dd/MM/yyyy")),
                      end.toString(QStringLiteral("dd/MM/yyyy")));
    const auto found = closing.find(account);
    // An account without an entry gives no value rather than a zero. Its call is already recorded
    // by then, which is why C(99) still shows among the expected calls.
    if (found == closing.end()) return std::nullopt;
    return AccountValues{found->second, Money()};
  }
};

StatementFormula formula(int id, const QString& text, QDate start = {}, QDate end = {}) {
  return {id, text, start, end};
}

StatementLine chartLine(int id, std::optional<int> parent, std::vector<StatementFormula> formulas = {}) {
  StatementLine l;
  l.id = id;
  l.parent = parent;
  // A line made without formulas is a group: its value is the sum of the lines that name it as
  // parent.
  l.analytic = !formulas.empty();
  l.order = QString::number(id);
  l.formulas = std::move(formulas);
  return l;
}

// The text must be a valid number with a point as decimal sign, because the parse result is
// dereferenced without a check.
Money chartMoney(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

// "name|expression|value|item" per row.
QStringList table(const std::vector<ChartValueRow>& rows) {
  // The balance is printed with three decimals, so a difference from the fourth decimal on does
  // not show in these texts.
  QStringList out;
  for (const ChartValueRow& r : rows)
    out << QStringLiteral("%1|%2|%3|%4")
               .arg(r.description, r.expression, r.balance.toString(3, QLatin1Char('.')))
               .arg(r.itemId);
  return out;
}

const QDate kChartStart(2024, 3, 1);
const QDate kChartEnd(2024, 3, 31);

TEST(StatementChartRows, GroupLinesAreNotDrawnButTheirSumReachesTheLinesNamingThem) {
  Accounts accounts;
  accounts.closing[15] = chartMoney("1200");
  accounts.closing[16] = chartMoney("-300.25");
  const QHash<int, QString> names{{1, QStringLiteral("RECEITAS")},   {2, QStringLiteral("Vendas")},
                                  {3, QStringLiteral("Serviços")},   {4, QStringLiteral("Margem %")},
                                  {5, QStringLiteral("Devoluções")}, {6, QStringLiteral("Sem valor")},
                                  {7, QStringLiteral("Orçado")}};
  std::vector<StatementLine> lines = {
      chartLine(1, std::nullopt), // group: never drawn, worth 1.000 to others
      chartLine(2, 1, {formula(1, QStringLiteral("( C(15) )"))}),
      chartLine(3, 1, {formula(1, QStringLiteral("( -200 )"))}),
      // A ratio over the group: with the group read as 0 it would divide by zero.
      chartLine(4, std::nullopt, {formula(1, QStringLiteral("( I(2) * 100 / I(1) )"))}),
      chartLine(5, std::nullopt, {formula(1, QStringLiteral("( C(16) )"))}), // negative: drawn as it is
      chartLine(6, std::nullopt, {formula(1, QStringLiteral("( C(99) )"))}), // no row: 0, removed
      // Two formulas for different exercise ranges: both drawn, both on the period.
      chartLine(7, std::nullopt,
                {formula(1, QStringLiteral("( 10 )"), QDate(2020, 1, 1), QDate(2020, 12, 1)),
                 formula(2, QStringLiteral("( 20 )"), QDate(2030, 1, 1))}),
  };
  // chartLine takes no name, so the names are set here; they come back as the description of the
  // rows.
  for (StatementLine& l : lines)
    l.name = names.value(l.id);
  const auto rows = buildChartRows(accounts, lines, kChartStart, kChartEnd);
  EXPECT_EQ(table(rows), (QStringList{
                             "Vendas|( C(15) )|1200.000|2",
                             "Serviços|( -200 )|-200.000|3",
                             "Margem %|( I(2) * 100 / I(1) )|120.000|4",
                             "Devoluções|( C(16) )|-300.250|5",
                             "Orçado|( 10 )|10.000|7",
                             "Orçado|( 20 )|20.000|7",
                         }));
  // One lookup per account for the chosen period only.
  EXPECT_EQ(accounts.calls, (QStringList{"15 01/03/2024..31/03/2024", "16 01/03/2024..31/03/2024",
                                         "99 01/03/2024..31/03/2024"}));
}

TEST(StatementChartRows, ValuesKeepThreeDecimalsAndLongFormulasAreEvaluatedWhole) {
  Accounts accounts;
  QString longFormula = QStringLiteral("( 0,0004");
  // Far past 100 characters; a cut would leave an unbalanced text.
  for (int i = 0; i < 40; ++i)
    longFormula += QStringLiteral(" + 1");
  longFormula += QStringLiteral(" )");
  // The text has 8 + 40 * 4 + 2 = 170 characters; the check keeps the test meaningful if the loop
  // is ever shortened.
  ASSERT_GT(longFormula.size(), 150);
  const std::vector<StatementLine> lines = {
      chartLine(1, std::nullopt, {formula(1, QStringLiteral("( 1 / 3 )"))}),
      chartLine(2, std::nullopt, {formula(1, QStringLiteral("( 0,0004 )"))}), // 0 at three decimals: removed
      chartLine(3, std::nullopt, {formula(1, longFormula)}),
      chartLine(4, std::nullopt, {formula(1, QStringLiteral("( 2 - 2 )"))}),
  };
  const auto rows = buildChartRows(accounts, lines, kChartStart, kChartEnd);
  // An assertion, because the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  // Four decimals are needed to see the shortening: a value kept in full would read 0.3333, while
  // at three decimals both look alike.
  EXPECT_EQ(rows[0].balance.toString(4, QLatin1Char('.')), QStringLiteral("0.3330"));
  EXPECT_EQ(rows[1].itemId, 3);
  EXPECT_EQ(rows[1].balance.toString(3, QLatin1Char('.')), QStringLiteral("40.000"));
}

TEST(StatementChartRows, AFailingLineStopsTheBuildWithTheChartsMessage) {
  Accounts accounts;
  const std::vector<StatementLine> lines = {
      chartLine(1, std::nullopt, {formula(1, QStringLiteral("( 5 )"))}),
      chartLine(2, std::nullopt, {formula(1, QStringLiteral("( I(1) / 0 )"))}),
  };
  // Handed in as the last argument, since the return value is lost when the build throws. The
  // lines here have no name, so the description in the expected row is empty.
  std::vector<ChartValueRow> before;
  try {
    buildChartRows(accounts, lines, kChartStart, kChartEnd, &before);
    FAIL() << "no error";
  } catch (const StatementFormulaError& e) {
    EXPECT_EQ(e.lineId(), 2);
    // The rows of the lines before the failing one stay.
    EXPECT_EQ(table(before), QStringList{"|( 5 )|5.000|1"});
    // The chart's sentence runs straight into the engine's message, with no blank or line break
    // between. The comparison stops at the line id; the formula texts and the reason follow it.
    const QString shown = chartErrorText(e.message());
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Ocorreu um erro na geração do gráfico.Erro na Fórmula "
                                                   "da Expressão : 2")))
        << shown.toStdString();
  }
}

TEST(StatementChartRows, EveryPageDrawsTheTableTitledWithTheStatement) {
  // The negative row decides the expected marks. The pie leaves it out, so the first row is 1234.5
  // / 1234.5 = 100,0%. The points and the line count its absolute value: 1234.5 / (1234.5 + 10) =
  // 99,2%.
  const std::vector<ChartValueRow> rows = {{QStringLiteral("Vendas"), QString(), chartMoney("1234.5"), 2},
                                           {QStringLiteral("Custos"), QString(), chartMoney("-10"), 3}};
  for (const report::ChartKind kind : {report::ChartKind::Pie, report::ChartKind::Column,
                                       report::ChartKind::Points, report::ChartKind::Line}) {
    const report::ChartData chart = chartOfRows(rows, kind, QStringLiteral("Fluxo"));
    EXPECT_EQ(chart.title, QStringLiteral("Fluxo"));
    ASSERT_EQ(chart.points.size(), 2u);
    EXPECT_EQ(report::chartValueText(chart, chart.points[0].value), QStringLiteral("1.234,50"));
    EXPECT_EQ(chart.points[1].label, QStringLiteral("Custos"));
    // Values on the columns, percentages on the pie, the points and the line.
    EXPECT_EQ(report::chartMarkText(chart, 0), kind == report::ChartKind::Column ? QStringLiteral("1.234,50")
                                               : kind == report::ChartKind::Pie  ? QStringLiteral("100,0%")
                                                                                 : QStringLiteral("99,2%"));
  }
}

} // namespace
