// The income statement's report over the database: what the form reads when
// it opens (provision accounts, exercise, working month), the statement's
// rows and the DLPA's earlier result from SP_LIST_DRE, in text mode.

#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/TextPrinter.h"
#include "statements/IncomeStatementReport.h"
#include "tests/statements/db/DreFixture.h"
#include "tests/support/RecordingPresenter.h"

namespace ld::test::statements {
namespace {

Money dreDbAmount(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

// January: revenue 1000, cost 400; February: revenue 500, the social
// contribution provision 20. The four groups hold one grade-3 account each.
class IncomeStatementDb : public DreDb {
protected:
  void SetUp() override {
    DreDb::SetUp();
    entry({2024, 1, 5}, kCaixa, 24, "1000");
    entry({2024, 1, 8}, 28, kCaixa, "400");
    entry({2024, 2, 10}, kCaixa, 24, "500");
    entry({2024, 2, 28}, 44, kFornecedor, "20");
    configure(22, "1");
    configure(26, "0");
    configure(30, "2");
    configure(34, "3");
    resultAccounts(44, 45);
    header.LastGrau = 5;
    header.CompanyLegalName = QStringLiteral("EMPRESA TESTE");
    session.Empresa = 1;
    session.Ano = 2024;
    session.Mes = 2;
    modules.setMainConnection(database.connect());
  }

  fw::CompanyHeader header;
  fw::ScopedCompanyHeader scopedHeader{header};
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
};

TEST_F(IncomeStatementDb, OpensOnTheWorkingMonthAndPrintsTheDlpaFromTheEarlierResult) {
  ld::statements::IncomeStatementReport dre(session, modules);
  dre.FormCreate();
  EXPECT_EQ(dre.ProvisionCs, acc(44));
  EXPECT_EQ(dre.ProvisionIr, acc(45));
  EXPECT_EQ(dre.ExerciseStart, QDate(2024, 1, 1));
  EXPECT_EQ(dre.def_datInicial, QDate(2024, 2, 1));
  EXPECT_EQ(dre.def_datFinal, QDate(2024, 2, 29));
  EXPECT_EQ(dre.cboGrau, QStringLiteral("3;4"));

  dre.chkImprimirDLPA = true;
  dre.chkInfoSaldoAntDLPA = true;
  dre.edtDLPA = dreDbAmount("100");
  ASSERT_TRUE(dre.OpenReportData()) << presenter.texts().join(u'|').toStdString();
  dre.PrintTextMode();
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
  // The accounts' balances count from the exercise start: 1500 of revenue
  // less 400 of cost and the provision of 20.
  EXPECT_EQ(dre.periodResult(), dreDbAmount("1080"));
  // 100 typed + January's 600.
  EXPECT_EQ(dre.dlpa().prior, dreDbAmount("700"));
  // The final line already holds January, so the DLPA's period line is
  // February alone (500 less the provision of 20) and January counts once
  // in the accumulated line: 100 + 1080.
  EXPECT_EQ(dre.dlpa().period, dreDbAmount("480"));
  EXPECT_EQ(dre.dlpa().accumulated(), dreDbAmount("1180"));
  const auto& pages = dre.def_TextPrint.pages();
  ASSERT_EQ(pages.size(), 2u);
  const QString first = report::toPlainText(pages[0], dre.def_TextPrint.options());
  EXPECT_TRUE(first.contains(QStringLiteral("RECEITA BRUTA")));
  EXPECT_TRUE(first.contains(QStringLiteral("RECEITA LIQUIDA  = >")));
  EXPECT_TRUE(first.contains(QStringLiteral("LUCRO LIQUIDO DO PERIODO = >")));
  const QString dlpa = report::toPlainText(pages[1], dre.def_TextPrint.options());
  EXPECT_TRUE(dlpa.contains(QStringLiteral("LUCRO ACUMULADO EXERCICIO ANTERIOR  = >")));
  EXPECT_TRUE(dlpa.contains(QStringLiteral("LUCROS ACUMULADOS  = >")));

  // From the exercise start nothing comes before the period.
  dre.def_datInicial = QDate(2024, 1, 1);
  ASSERT_TRUE(dre.OpenReportData()) << presenter.texts().join(u'|').toStdString();
  dre.PrintTextMode();
  EXPECT_EQ(dre.dlpa().prior, dreDbAmount("100"));
  EXPECT_EQ(dre.dlpa().period, dreDbAmount("1080"));
  EXPECT_EQ(dre.dlpa().accumulated(), dreDbAmount("1180"));
}

TEST_F(IncomeStatementDb, PrintedPagesCaptionTheTotalsAndFilterGradesButNotTheProvisions) {
  // An expense, so that the expenses' total follows an account row (a
  // group without rows prints its total uncaptioned).
  entry({2024, 2, 15}, 32, kCaixa, "100");
  ld::statements::IncomeStatementReport dre(session, modules);
  dre.FormCreate();
  report::Report& r = dre.report();
  r.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/statements/reports/rbDRE.rtm"));
  r.loadTemplate();
  r.setFormatSettings(dre.formatSettings());
  const auto printed = [&](const char* component) {
    EXPECT_TRUE(dre.OpenReportData()) << presenter.texts().join(u'|').toStdString();
    QStringList texts;
    const auto producer = r.start();
    report::PageDrawing page;
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          if (text->component == QLatin1String(component)) texts << text->text.trimmed();
    return texts;
  };
  const QStringList rows = printed("ppDBDescricao");
  // The revenue's sub-accounts of grade 4 print, the grade-5 ones do not;
  // the provision account is of grade 5 and prints.
  EXPECT_TRUE(rows.contains(QStringLiteral("RECEITA BRUTA"))) << rows.join(u'|').toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("VENDAS"))) << rows.join(u'|').toStdString();
  EXPECT_FALSE(rows.contains(QStringLiteral("VENDA DE MERCADORIAS"))) << rows.join(u'|').toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("CSLL"))) << rows.join(u'|').toStdString();
  const QStringList totals = printed("ppTotal");
  EXPECT_EQ(totals.value(0), QStringLiteral("RECEITA LIQUIDA  = >"));
  EXPECT_EQ(totals.value(1), QStringLiteral("LUCRO BRUTO  = >"));
  EXPECT_EQ(totals.value(2), QStringLiteral("LUCRO OPERACIONAL = >"));

  dre.rdgModeloDRE = ld::statements::DreModel::Modelo2;
  EXPECT_EQ(printed("ppTotal").value(2), QStringLiteral("RESULTADO ANTES DO IR E CSLL = >"));
}

} // namespace
} // namespace ld::test::statements
