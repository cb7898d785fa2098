// The chart-of-accounts listing without its form, over the journal's test
// company (five grades): the rows it lists, what its templates print for
// each code choice and kind of account, the model switch and a failed open.

#include "tests/books/db/RangeReportFixture.h"

#include "books/ChartListingReport.h"
#include "platform/report/PageDrawing.h"

using namespace ld;
using books::ChartCodeStyle;
using books::ChartListingReport;

namespace {

// Tests change the fields of one listing and call printed(), which previews and renders again on
// each call, so a single instance can go through several choices in turn. The account numbers they
// expect, 1001 to 1013, are those of the base fixture's company.
class ChartListingReportTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    RangeReportFixture::SetUp();
    // Set before listing() builds a report and removed in TearDown(), so it does not stay behind
    // for other tests in the same process.
    qputenv("LD_REGISTRY_FILE", QByteArray("/nonexistent/ld-chart-listing-registry.ini"));
    // Account 1006 gets a value in each of the type, depreciation and correction columns and 1005
    // only in type and correction, so the text tests meet both filled and blank columns.
    exec(QStringLiteral("update PLANO_CONTA set PL_TIPO = '4', PL_DEPRECIACAO = '1', PL_CORRECAO = 'S', "
                        "PL_TAXA = 20 where ID_PLANO = 1006"));
    exec(QStringLiteral("update PLANO_CONTA set PL_TIPO = '2', PL_CORRECAO = 'N' where ID_PLANO = 1005"));
  }
  void TearDown() override {
    RangeReportFixture::TearDown();
    qunsetenv("LD_REGISTRY_FILE");
  }

  // A second call in one test replaces the report and leaves the earlier reference dangling. Tests
  // that alter properties or the header do so before calling it, so that FormCreate() already runs
  // with them.
  ChartListingReport& listing() {
    report = std::make_unique<ChartListingReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->InitAccountRange();
    return *report;
  }

  // The texts a component printed, row after row (untrimmed), with the
  // source tree's template of the chosen model.
  QStringList printed(ChartListingReport& r, const char* component, int model = 0) {
    // The click opens the rows. Its check is not fatal, so after a failed open the function still
    // goes on to render.
    EXPECT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    report::Report& rep = r.report();
    // Set after the click and loaded explicitly, so the source tree's file is the one rendered,
    // whatever name was set before.
    rep.setTemplateFileName(
        QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") +
        (model == 1 ? QStringLiteral("rbPlanoContas2.rtm") : QStringLiteral("rbPlanoContas.rtm")));
    rep.loadTemplate();
    QStringList texts;
    const auto producer = rep.start();
    report::PageDrawing page;
    // Pages are pulled until none is left. A draw operation is a variant, and get_if yields null
    // for the kinds that are not text. A component of the row band gives one entry per row, while
    // a heading gives one per page.
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          if (text->component == QLatin1String(component)) texts << text->text;
    return texts;
  }

  // Stays alive until the next listing() or the fixture's destruction, so it still exists while
  // TearDown() runs.
  std::unique_ptr<ChartListingReport> report;
};

TEST_F(ChartListingReportTest, ListsTheRangeInTreeOrderWhateverTheHiddenDates) {
  ChartListingReport& r = listing();
  // The dates are hidden here: a working month before the exercise is no
  // reason to refuse the listing.
  r.def_datInicial = QDate(2020, 1, 1);
  r.def_datFinal = QDate(2019, 1, 31);
  EXPECT_EQ(printed(r, "ppCodigo"), (QStringList{"1001", "1002", "1003", "1004", "1005", "1006", "1007",
                                                 "1008", "1009", "1010", "1011", "1012", "1013"}));
  // A refusal over the inverted dates would have left a message here.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

TEST_F(ChartListingReportTest, TheKindsShownFollowTheLastGradeEvenWithABlankGradeProperty) {
  // Both spellings are blanked before listing(), so neither can supply the grade.
  setProperty(QStringLiteral("pr_grau"), QString());
  setProperty(QStringLiteral("PR_GRAU"), QString());
  ChartListingReport& r = listing();
  // Without the analytic accounts ten rows remain. The opposite choice below gives the other
  // three, 1005, 1006 and 1011, and together they make up the thirteen of the full listing.
  r.chkVisualizarAnaliticas = false;
  EXPECT_EQ(printed(r, "ppCodigo"),
            (QStringList{"1001", "1002", "1003", "1004", "1007", "1008", "1009", "1010", "1012", "1013"}));
  r.chkVisualizarAnaliticas = true;
  r.chkVisualizarSinteticas = false;
  EXPECT_EQ(printed(r, "ppCodigo"), (QStringList{"1005", "1006", "1011"}));
  // With both kinds off the list is empty, yet printed() still expects the click to succeed: no
  // rows is not an error.
  r.chkVisualizarAnaliticas = false;
  EXPECT_EQ(printed(r, "ppCodigo"), QStringList());
}

TEST_F(ChartListingReportTest, CodeAndDescriptionFollowTheChosenCode) {
  exec(QStringLiteral("update PLANO_CONTA set PL_COD_PERSONALIZADO = 'CX-01' where ID_PLANO = 1005"));
  struct Case {
    ChartCodeStyle style;
    const char* cashCode;
    // Grade 3 is indented by 12 blanks in the reduced style and by 9 in the other three, which is
    // why printed() must not trim.
    int disponivelIndent; // blanks before "DISPONÍVEL" (grade 3)
  } cases[] = {
      {ChartCodeStyle::Reduced, "1005", 12},
      {ChartCodeStyle::Ordered, "1005 -  ", 9},
      {ChartCodeStyle::Custom, "CX-01", 9},
      {ChartCodeStyle::CheckDigit, "1005-6", 9},
  };
  ChartListingReport& r = listing();
  // The style is changed on the same report, and each pass previews twice, once for each component
  // read.
  for (const Case& c : cases) {
    r.RGImpressao = c.style;
    // Empty texts draw nothing: only the cash has a code of its own.
    const QStringList codes = printed(r, "ppCodigo");
    // Account 1005 is the fifth row, index 4. In the custom style the rows without a code leave no
    // entry, so it moves to index 0. If the row is missing, value() gives an empty text and the
    // check fails without an index error.
    const QString cash = codes.value(c.style == ChartCodeStyle::Custom ? 0 : 4);
    EXPECT_TRUE(cash.startsWith(QString::fromUtf8(c.cashCode))) << cash.toStdString();
    const QStringList descriptions = printed(r, "ppDescricao");
    EXPECT_EQ(descriptions.value(2), QString(c.disponivelIndent, u' ') + QString::fromUtf8("DISPONÍVEL"));
  }
  // Account 38 with its check digit.
  const auto row =
      db::Row(std::make_shared<const QStringList>(QStringList{"ID_PLANO"}), {db::Value(std::int64_t(38))});
  // codeText() is called directly on a hand-made row with the single column ID_PLANO. The number
  // is padded to four places before the digit is added: 38 becomes 0038-2.
  r.RGImpressao = ChartCodeStyle::CheckDigit;
  EXPECT_EQ(r.codeText(row), QStringLiteral("0038-2"));
}

TEST_F(ChartListingReportTest, TypeDepreciationAndCorrectionTexts) {
  ChartListingReport& r = listing();
  // Leaves only the three analytic accounts 1005, 1006 and 1011, in that order.
  r.chkVisualizarSinteticas = false;
  // CAIXA (type 2, correction N), VEÍCULOS (type 4, industry, S),
  // FORNECEDOR A (nothing); empty texts draw nothing.
  EXPECT_EQ(printed(r, "ppTipo"), (QStringList{"Despesas"}));
  EXPECT_EQ(printed(r, "ppDepreciacao"), (QStringList{QString::fromUtf8("Indústria")}));
  EXPECT_EQ(printed(r, "ppCorrecao"), (QStringList{QString::fromUtf8("Não"), "Sim"}));
  // The same value goes through both decoders, whose lists are independent: "0" is Custo as a type
  // and Comércio as a depreciation. "4" and the empty value decode to nothing, so VEÍCULOS, of
  // type 4, has no entry in ppTipo above.
  struct Case {
    const char* value;
    const char* tipo;
    const char* depreciacao;
  } cases[] = {{"0", "Custo", "Comércio"},
               {"1", "Receitas", "Indústria"},
               {"2", "Despesas", "Serviços"},
               {"3", "Outras", "Não faz"},
               {"4", "", ""},
               {"", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChartListingReport::tipoText(QString::fromUtf8(c.value)), QString::fromUtf8(c.tipo));
    EXPECT_EQ(ChartListingReport::depreciacaoText(QString::fromUtf8(c.value)),
              QString::fromUtf8(c.depreciacao));
  }
  // A code of "0" or a blank suppresses the description, even though "X" is passed in.
  EXPECT_EQ(
      ChartListingReport::descricaoText(QStringLiteral("0"), QStringLiteral("X"), ChartCodeStyle::Reduced),
      QString());
  EXPECT_EQ(
      ChartListingReport::descricaoText(QStringLiteral(" "), QStringLiteral("X"), ChartCodeStyle::Reduced),
      QString());
}

TEST_F(ChartListingReportTest, TheHeadingAndTheSecondModel) {
  header.HeadOfficeUF = QStringLiteral("BA");
  ChartListingReport& r = listing();
  // The heading may print once per page, so only the first entry is compared.
  EXPECT_EQ(printed(r, "ppUf").value(0), QStringLiteral("Uf: BA"));
  // The second model prints the grade once for each of the thirteen accounts.
  EXPECT_EQ(printed(r, "ppGrau", 1).size(), 13);
  // A foreign name is set first, so the clicks must replace both folder and file name to pass.
  r.setRptName(QStringLiteral("/elsewhere/outro.rtm"));
  r.rdgModeloRelatorioClick(1);
  EXPECT_EQ(r.report().templateFileName(), r.reportsFolder() + QStringLiteral("rbPlanoContas2.rtm"));
  r.rdgModeloRelatorioClick(0);
  EXPECT_EQ(r.report().templateFileName(), r.reportsFolder() + QStringLiteral("rbPlanoContas.rtm"));
}

TEST_F(ChartListingReportTest, AFailedListShowsTheErrorAndOpensNothing) {
  ChartListingReport& r = listing();
  r.InitialCode = QString(60, u'1'); // longer than any classified code may be
  EXPECT_FALSE(r.def_btnPreviewClick());
  // Fatal, because first() on an empty list would be invalid.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().first().startsWith(QStringLiteral("Erro ao exibir o Plano de Contas !!! \n")))
      << presenter.texts().first().toStdString();
  report::DataSource* rows = r.report().dataSource(QString::fromLatin1(ChartListingReport::kRows));
  // Even after the failed open the data source can be asked for a first row, and it has none.
  EXPECT_FALSE(rows->first());
}

} // namespace
