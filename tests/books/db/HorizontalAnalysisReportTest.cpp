// The horizontal analysis without its form, over the journal's test company
// (exercise from 1 January 2024): the periods it asks for, what
// SP_LIST_ANALISE_H returns for them, the printed titles and percentages,
// the template per period count and a failed open.

#include "tests/books/db/RangeReportFixture.h"

#include "books/HorizontalAnalysisReport.h"
#include "platform/report/PageDrawing.h"

using namespace ld;
using books::HorizontalAnalysisReport;
using test::journal::account;
using test::journal::Entry;
using test::journal::money;

namespace {

constexpr int kHorizCaixa = 5;
constexpr int kHorizVeiculos = 6;
constexpr int kHorizFornecedor = 11;
constexpr int kHorizCapital = 13;

class HorizontalAnalysisReportTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    RangeReportFixture::SetUp();
    // January: capital of 1,000.00 into the cash; February: 500.00 bought
    // on credit; March: 200.00 paid to the supplier.
    postMoved(kHorizCaixa, kHorizCapital, "1000", QDate(2024, 1, 10));
    postMoved(kHorizCaixa, kHorizFornecedor, "500", QDate(2024, 2, 5));
    postMoved(kHorizFornecedor, kHorizCaixa, "200", QDate(2024, 3, 12));
  }
  void TearDown() override {
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  void postMoved(int debit, int credit, const char* amount, const QDate& date) {
    Entry e;
    e.debit.account = account(1, debit);
    e.credit.account = account(1, credit);
    e.amount = money(amount);
    e.date = date;
    post(e);
  }

  HorizontalAnalysisReport& analysis() {
    report = std::make_unique<HorizontalAnalysisReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->InitAccountRange();
    return *report;
  }

  // The line of an account after a run: "balance6|...|balance1" with "-"
  // for a null balance, then the six debit and credit pairs; empty when the
  // account is not listed.
  QString line(int local) {
    report::DataSource* source =
        report->report().dataSource(QString::fromLatin1(HorizontalAnalysisReport::kLines));
    for (bool any = source->first(); any; any = source->next()) {
      const db::Row row = source->row();
      if (row.value(QStringLiteral("ID_PLANO")).toInt() != account(1, local)) continue;
      QStringList balances, moves;
      for (int k = 6; k >= 1; --k) {
        const db::Value b = row.value(QStringLiteral("IT_SALDO_ATUAL_%1").arg(k));
        balances << (b.isNull() ? QStringLiteral("-") : b.toMoney().toString(0, QLatin1Char('.'), QChar()));
        moves << row.value(QStringLiteral("IT_DEBITO_%1").arg(k))
                         .toMoney()
                         .toString(0, QLatin1Char('.'), QChar()) +
                     QLatin1Char('/') +
                     row.value(QStringLiteral("IT_CREDITO_%1").arg(k))
                         .toMoney()
                         .toString(0, QLatin1Char('.'), QChar());
      }
      return balances.join(u'|') + QStringLiteral(" ") + moves.join(u'|');
    }
    return QString();
  }

  bool run(HorizontalAnalysisReport& r) {
    const bool opened = r.def_btnPreviewClick();
    EXPECT_TRUE(opened) << presenter.texts().join('|').toStdString();
    return opened;
  }

  // The texts one component printed, page after page, with the template of
  // the source tree for the report's period count.
  QStringList printed(HorizontalAnalysisReport& r, const char* component) {
    report::Report& rep = r.report();
    rep.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") +
                            HorizontalAnalysisReport::templateName(r.cboAnos));
    rep.loadTemplate();
    rep.setFormatSettings(report::FormatSettings{}); // Brazilian separators
    QStringList texts;
    const auto producer = rep.start();
    report::PageDrawing page;
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          if (text->component == QLatin1String(component)) texts << text->text.trimmed();
    return texts;
  }

  std::unique_ptr<HorizontalAnalysisReport> report;
};

TEST_F(HorizontalAnalysisReportTest, MonthModeLeavesThePeriodsBeforeTheExerciseEmpty) {
  HorizontalAnalysisReport& r = analysis();
  r.cboMes = 3;
  r.cboAnos = 6;
  ASSERT_TRUE(run(r));
  QStringList titles;
  for (int k = 6; k >= 1; --k)
    titles << r.periodTitle(k);
  EXPECT_EQ(titles, (QStringList{"Outubro/2023", "Novembro/2023", "Dezembro/2023", "Janeiro/2024",
                                 "Fevereiro/2024", QString::fromUtf8("Março/2024")}));
  // Oldest first: the three 2023 months null without movement, then the
  // running balances of the cash and the supplier.
  EXPECT_EQ(line(kHorizCaixa), "-|-|-|1000|1500|1300 0/0|0/0|0/0|1000/0|500/0|0/200");
  EXPECT_EQ(line(kHorizFornecedor), "-|-|-|0|500|300 0/0|0/0|0/0|0/0|0/500|200/0");
  EXPECT_EQ(line(4), "-|-|-|1000|1500|1300 0/0|0/0|0/0|1000/0|500/0|0/200") << "the subtree's sums";
}

TEST_F(HorizontalAnalysisReportTest, PercentagesAreOfTheOldestPeriodShown) {
  HorizontalAnalysisReport& r = analysis();
  r.cboMes = 3;
  r.cboAnos = 3;
  ASSERT_TRUE(run(r));
  // January is the oldest of three: it reads 100,00 on every line with a
  // January balance; the supplier had none in January and reads 0,00.
  EXPECT_EQ(printed(r, "pp4"), QStringList{"Janeiro/2024"});
  const QStringList january = printed(r, "ppLabel19");
  const QStringList march = printed(r, "ppLabel22");
  const QStringList codes = printed(r, "ppLabCodConta");
  ASSERT_EQ(january.size(), codes.size());
  for (int i = 0; i < codes.size(); ++i) {
    const bool supplier = codes[i] == QStringLiteral("1011") || codes[i] == QStringLiteral("1010") ||
                          codes[i] == QStringLiteral("1009") || codes[i] == QStringLiteral("1008");
    EXPECT_EQ(january[i], supplier ? QStringLiteral("0,00") : QStringLiteral("100,00"))
        << codes[i].toStdString();
  }
  EXPECT_EQ(march.value(codes.indexOf(QStringLiteral("1005"))), QStringLiteral("130,00"));
}

TEST_F(HorizontalAnalysisReportTest, YearModeTakesTwelveMonthsEndingInTheChosenMonth) {
  HorizontalAnalysisReport& r = analysis();
  r.chkPesqAno = true;
  r.cboAno = 2024;
  r.cboMes = 12;
  r.cboAnos = 2;
  const auto p = r.periods();
  EXPECT_EQ(p[0], std::make_pair(QDate(2024, 1, 1), QDate(2024, 12, 31)));
  EXPECT_EQ(p[1], std::make_pair(QDate(2023, 1, 1), QDate(2023, 12, 31)));
  ASSERT_TRUE(run(r));
  EXPECT_EQ(r.periodTitle(1), QStringLiteral("2024"));
  EXPECT_EQ(r.periodTitle(2), QStringLiteral("2023"));
  EXPECT_EQ(r.monthText(), QString::fromUtf8("Mês: Dezembro"));
  EXPECT_EQ(line(kHorizCaixa), "-|-|-|-|-|1300 0/0|0/0|0/0|0/0|0/0|1500/200");

  r.cboMes = 3; // twelve months to March: April 2023 to March 2024
  EXPECT_EQ(r.periods()[0], std::make_pair(QDate(2023, 4, 1), QDate(2024, 3, 31)));
  EXPECT_EQ(r.periods()[1], std::make_pair(QDate(2022, 4, 1), QDate(2023, 3, 31)));
  // That year starts before the exercise: no movements, but the balance it
  // closes with.
  ASSERT_TRUE(run(r));
  EXPECT_EQ(line(kHorizCaixa), "-|-|-|-|-|1300 0/0|0/0|0/0|0/0|0/0|0/0");
}

TEST_F(HorizontalAnalysisReportTest, AmountsFollowTheCurrency) {
  HorizontalAnalysisReport& r = analysis();
  r.cboMes = 3;
  r.cboAnos = 2;
  r.CurrencyRate = money("2");
  r.CurrencySign = QStringLiteral("/");
  ASSERT_TRUE(run(r));
  EXPECT_EQ(line(kHorizCaixa), "-|-|-|-|750|650 0/0|0/0|0/0|0/0|250/0|0/100");
  r.CurrencySign = QStringLiteral("*");
  ASSERT_TRUE(run(r));
  EXPECT_EQ(line(kHorizCaixa), "-|-|-|-|3000|2600 0/0|0/0|0/0|0/0|1000/0|0/400");
}

TEST_F(HorizontalAnalysisReportTest, APeriodStartingOnTheExerciseStartCountsItsMovements) {
  HorizontalAnalysisReport& r = analysis();
  r.ExerciseStart = QDate(2024, 3, 1);
  r.cboMes = 3;
  r.cboAnos = 2;
  ASSERT_TRUE(run(r));
  // Only March counts (nothing before the exercise): its 200.00 paid.
  EXPECT_EQ(line(kHorizCaixa), "-|-|-|-|-|-200 0/0|0/0|0/0|0/0|0/0|0/200");
  EXPECT_EQ(line(kHorizFornecedor), "-|-|-|-|-|-200 0/0|0/0|0/0|0/0|0/0|200/0");
}

TEST_F(HorizontalAnalysisReportTest, WithoutThePreviousBalanceEachPeriodShowsItsOwnMovement) {
  HorizontalAnalysisReport& r = analysis();
  r.cboMes = 3;
  r.cboAnos = 3;
  r.chkSaldoAnt = false;
  ASSERT_TRUE(run(r));
  EXPECT_EQ(line(kHorizCaixa), "-|-|-|1000|500|-200 0/0|0/0|0/0|1000/0|500/0|0/200");
  // No movement and no balance: left out unless zero balances are shown.
  EXPECT_EQ(line(kHorizVeiculos), QString());
  r.def_cheSaldosZerados = true;
  ASSERT_TRUE(run(r));
  EXPECT_EQ(line(kHorizVeiculos), "-|-|-|0|0|0 0/0|0/0|0/0|0/0|0/0|0/0");
}

TEST_F(HorizontalAnalysisReportTest, ASyntheticAccountLeftOutTakesItsAnalyticAccountsWithIt) {
  // April: 100.00 moved from the cash to the vehicles, so their parent
  // moved nothing in April and May.
  postMoved(kHorizVeiculos, kHorizCaixa, "100", QDate(2024, 4, 2));
  HorizontalAnalysisReport& r = analysis();
  r.cboMes = 5;
  r.cboAnos = 2;
  r.chkSaldoAnt = false;
  ASSERT_TRUE(run(r));
  EXPECT_EQ(line(4), QString());
  EXPECT_EQ(line(kHorizCaixa), QString()) << "left out with its parent";
  EXPECT_EQ(line(kHorizVeiculos), QString()) << "left out with its parent";
  r.def_cheSaldosZerados = true;
  ASSERT_TRUE(run(r));
  EXPECT_EQ(line(4), "-|-|-|-|0|0 0/0|0/0|0/0|0/0|100/100|0/0");
  EXPECT_EQ(line(kHorizVeiculos), "-|-|-|-|100|0 0/0|0/0|0/0|0/0|100/0|0/0");
}

TEST_F(HorizontalAnalysisReportTest, ParametersMatchTheProcedureInOrder) {
  HorizontalAnalysisReport& r = analysis();
  QStringList sent;
  for (const auto& param : r.analysisParams())
    sent << param.first;
  QStringList declared;
  {
    db::TransactionGuard tx(*conn);
    db::Statement q(*conn, *tx,
                    QStringLiteral("select trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS where "
                                   "RDB$PROCEDURE_NAME = 'SP_LIST_ANALISE_H' and RDB$PARAMETER_TYPE = 0 "
                                   "order by RDB$PARAMETER_NUMBER"));
    q.open(*tx);
    while (q.fetch())
      declared << q.value(0).toString();
  }
  EXPECT_EQ(sent, declared);
  EXPECT_EQ(declared.size(), 40);
}

TEST_F(HorizontalAnalysisReportTest, ThePeriodCountChoosesTheTemplate) {
  HorizontalAnalysisReport& r = analysis();
  EXPECT_TRUE(r.report().templateFileName().endsWith(QStringLiteral("rbAnaliseH_2.rtm")));
  r.cboAnosChange(4);
  EXPECT_EQ(r.report().templateFileName(), r.reportsFolder() + QStringLiteral("rbAnaliseH_4.rtm"));
  // Every template carries a title and a percentage for each of its periods.
  for (int n = 2; n <= 6; ++n) {
    report::Report rep;
    rep.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") +
                            HorizontalAnalysisReport::templateName(n));
    rep.loadTemplate();
    const char* const percents[] = {"ppLabel22", "ppLabel20", "ppLabel19",
                                    "ppLabel18", "ppLabel17", "ppLabel16"};
    for (int k = 1; k <= 6; ++k) {
      const bool shown = k <= n;
      EXPECT_EQ(rep.reportTemplate().findComponent(QStringLiteral("pp%1").arg(7 - k)) != nullptr, shown) << n;
      EXPECT_EQ(rep.reportTemplate().findComponent(QLatin1String(percents[k - 1])) != nullptr, shown) << n;
    }
  }
}

TEST_F(HorizontalAnalysisReportTest, YearModeWithoutAYearShowsTheErrorAndOpensNothing) {
  HorizontalAnalysisReport& r = analysis();
  r.chkPesqAno = true;
  r.cboAno = 0;
  EXPECT_FALSE(r.def_btnPreviewClick());
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().first().startsWith(QStringLiteral("Erro ao exibir o Balancete !!! \n")))
      << presenter.texts().first().toStdString();
}

} // namespace
