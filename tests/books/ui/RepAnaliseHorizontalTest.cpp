// The horizontal analysis's and the chart listing's dialogs offscreen over
// the journal's test company: their own controls, what they copy into the
// reports, the fonts the analysis shares with the trial balance. With
// LD_SCREENSHOT_DIR set, the Screenshot tests save pictures of both.

#include "tests/books/db/RangeReportFixture.h"

#include "books/ui/RepAnaliseHorizontal.h"
#include "books/ui/RepBalanceteVerificacao.h"
#include "books/ui/RepPlanoConta.h"
#include "platform/report/PageDrawing.h"
#include "tests/support/QtTestApplication.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace ld;
using books::TsysRepAnaliseHorizontal;
using books::TsysRepPlanoConta;

namespace {

// Follows the controls of two report dialogs into the report objects behind them, including the
// template that the choices lead to. Each test gets a settings file in a temporary folder, through
// which one form can pass its fonts to another without touching the user's settings. The open
// helper builds a form and fills its account range; copyToEditor then moves the control values
// over. The preview tests work without a form and set the report's fields directly.
class RepAnaliseHorizontalTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    // Set before the base set-up and before a form exists, so that settings are looked up in this
    // test's own file from the start. The folder is a fixture member, so it lasts as long as the
    // test.
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    RangeReportFixture::SetUp();
  }
  void TearDown() override {
    RangeReportFixture::TearDown();
    qunsetenv("LD_REGISTRY_FILE");
  }
  // The form may close itself while it is being created, which is reported with the presenter's
  // messages. The account range is not filled by the constructor call alone, so it is set here
  // before the form is handed over.
  template <class Form> std::unique_ptr<Form> open() {
    auto form = std::make_unique<Form>(session, modules);
    EXPECT_FALSE(form->closedOnCreate()) << presenter.texts().join('|').toStdString();
    form->InitAccountRange();
    return form;
  }
  void screenshot(QWidget& form, const char* file) {
    const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
    form.resize(1100, 760);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.grab().save(QDir(folder).filePath(QString::fromLatin1(file))));
  }
  // The first page of a report run with the source tree's template, as a
  // picture in the screenshot folder.
  void previewPicture(books::AccountRangeReport& editor, report::Report& rep, const QString& templateName,
                      const char* file) {
    const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
    ASSERT_TRUE(editor.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    rep.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") + templateName);
    rep.loadTemplate();
    rep.setFormatSettings(report::FormatSettings{});
    const auto producer = rep.start();
    report::PageDrawing page;
    ASSERT_TRUE(producer->nextPage(page));
    report::RenderContext render;
    ASSERT_TRUE(
        report::renderPageImage(page, 110, render).save(QDir(folder).filePath(QString::fromLatin1(file))));
  }
  // Company 1 is fixed here, and the numbers are local accounts of its test chart. Fields that are
  // not set keep the entry's defaults.
  void postMoved(int debit, int credit, const char* amount, const QDate& date) {
    test::journal::Entry e;
    e.debit.account = test::journal::account(1, debit);
    e.credit.account = test::journal::account(1, credit);
    e.amount = test::journal::money(amount);
    e.date = date;
    post(e);
  }
  QTemporaryDir dir;
};

TEST_F(RepAnaliseHorizontalTest, YearModeShowsTheYearAndTheControlsReachTheReport) {
  auto form = open<TsysRepAnaliseHorizontal>();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Análise Horizontal"));
  EXPECT_EQ(form->cboMes->currentText(), QStringLiteral("Maio"));
  EXPECT_EQ(form->cboAno->currentText(), QStringLiteral("2024"));
  // The last year on offer depends on the real clock and not on the working date of 2024, so it is
  // computed here.
  EXPECT_EQ(form->cboAno->itemText(form->cboAno->count() - 1),
            QString::number(QDate::currentDate().year() + 1));
  EXPECT_EQ(form->cboAnos->currentText(), QStringLiteral("2"));
  EXPECT_EQ(form->cboAnos->itemText(form->cboAnos->count() - 1), QStringLiteral("6"));
  EXPECT_TRUE(form->chkSaldoAnt->isChecked());
  EXPECT_TRUE(form->cboAno->isHidden());
  EXPECT_EQ(form->labAnoMes->text(), QString::fromUtf8("Mês(es)"));
  EXPECT_TRUE(form->def_datInicial->isHidden());
  EXPECT_FALSE(form->def_cheContasSemMovimento->isEnabled());
  EXPECT_FALSE(form->isTextModeVisible());

  // Year mode shows the year box, hidden until now, and changes the label from months to years.
  form->chkPesqAno->click();
  EXPECT_FALSE(form->cboAno->isHidden());
  EXPECT_EQ(form->labAnoMes->text(), QStringLiteral("Ano(s)"));
  form->cboAno->setCurrentIndex(form->cboAno->findText(QStringLiteral("2023")));
  // The index counts from 0, so 11 is December and reaches the report as month 12.
  form->cboMes->setCurrentIndex(11);
  // The choices run from 2 to 6, so index 2 stands for 4 periods. The same number picks the
  // template, rbAnaliseH_4.rtm.
  form->cboAnos->setCurrentIndex(2);
  form->chkSaldoAnt->setChecked(false);
  // The report has its own copies of these values, so they are checked after this call.
  form->copyToEditor();
  const books::HorizontalAnalysisReport& a = form->analysis();
  EXPECT_TRUE(a.chkPesqAno);
  EXPECT_EQ(a.cboAno, 2023);
  EXPECT_EQ(a.cboMes, 12);
  EXPECT_EQ(a.cboAnos, 4);
  EXPECT_FALSE(a.chkSaldoAnt);
  EXPECT_TRUE(form->analysis().report().templateFileName().endsWith(QStringLiteral("rbAnaliseH_4.rtm")));
}

TEST_F(RepAnaliseHorizontalTest, FontsAreSharedWithTheTrialBalance) {
  {
    // The block destroys the analysis form before the trial balance is opened, so the font has to
    // come from the stored settings and not from a form that is still alive.
    auto form = open<TsysRepAnaliseHorizontal>();
    // Stands in for the font dialog and answers at once, so the click handler gets a font without
    // a user.
    form->askFont = [](const QFont&) {
      return std::optional<QFont>(QFont(QStringLiteral("Courier New"), 11));
    };
    form->labFonteSintetica1Click();
  }
  auto balance = open<books::TsysRepBalanceteVerificacao>();
  EXPECT_EQ(balance->balancete().labFonteSintetica.family, QStringLiteral("Courier New"));
  EXPECT_EQ(balance->balancete().labFonteSintetica.pointSize, 11);
}

TEST_F(RepAnaliseHorizontalTest, ChartListingKeepsTheRangeAndOffersTheCheckDigit) {
  auto form = open<TsysRepPlanoConta>();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Plano de Contas"));
  // Asserted, not just expected, because the button with id 3 is used through its pointer right
  // after.
  ASSERT_EQ(form->RGImpressaoItems->buttons().size(), 4);
  EXPECT_EQ(form->RGImpressaoItems->button(3)->text(), QStringLiteral("Digito Verificador"));
  EXPECT_TRUE(form->def_datInicial->isHidden());
  EXPECT_FALSE(form->def_edtcodFilialInicial->isEnabled());
  EXPECT_FALSE(form->def_cheSaldosZerados->isEnabled());
  EXPECT_TRUE(form->chkAnalitico->isHidden());
  EXPECT_FALSE(form->isTextModeVisible());
  EXPECT_FALSE(form->labCodOrdemFinal->text().isEmpty()) << "the whole chart as the range";

  // Three independent choices are changed together: the code style, the summary accounts and the
  // report model. The detail accounts are left alone and must still be switched on after the copy.
  form->RGImpressaoItems->button(3)->setChecked(true);
  form->chkVisualizarSinteticas->setChecked(false);
  // The second model changes the template, which ends up as rbPlanoContas2.rtm.
  form->rdgModeloRelatorioItems->button(1)->click();
  form->copyToEditor();
  const books::ChartListingReport& l = form->listing();
  EXPECT_EQ(l.RGImpressao, books::ChartCodeStyle::CheckDigit);
  EXPECT_FALSE(l.chkVisualizarSinteticas);
  EXPECT_TRUE(l.chkVisualizarAnaliticas);
  EXPECT_TRUE(form->listing().report().templateFileName().endsWith(QStringLiteral("rbPlanoContas2.rtm")));
}

TEST_F(RepAnaliseHorizontalTest, ScreenshotAnaliseHorizontal) {
  auto form = open<TsysRepAnaliseHorizontal>();
  form->chkPesqAno->click();
  screenshot(*form, "rep-analise-horizontal.png");
}

TEST_F(RepAnaliseHorizontalTest, ScreenshotPlanoConta) {
  auto form = open<TsysRepPlanoConta>();
  screenshot(*form, "rep-plano-conta.png");
}

TEST_F(RepAnaliseHorizontalTest, ScreenshotAnaliseHorizontalPreview) {
  // One posting in each month from January to March: account 5 is debited with 1000 and 500 and
  // then credited with 200, so its movement changes direction within the printed periods.
  postMoved(5, 13, "1000", QDate(2024, 1, 10));
  postMoved(5, 11, "500", QDate(2024, 2, 5));
  postMoved(11, 5, "200", QDate(2024, 3, 12));
  // A new report for each number of periods, so the second run starts without values from the
  // first. When the helper skips, only the helper returns; the loop goes on and skips again.
  for (int periods : {3, 6}) {
    books::HorizontalAnalysisReport editor(session, modules);
    ASSERT_TRUE(editor.FormCreate());
    editor.InitAccountRange();
    // Without a form there is no copyToEditor, so month and period count go straight into the
    // report's fields. They have to be set before the helper reads the data.
    editor.cboMes = 3;
    editor.cboAnos = periods;
    previewPicture(editor, editor.report(), books::HorizontalAnalysisReport::templateName(periods),
                   periods == 3 ? "rep-analise-horizontal-3.png" : "rep-analise-horizontal-6.png");
  }
}

TEST_F(RepAnaliseHorizontalTest, ScreenshotPlanoContaPreview) {
  books::ChartListingReport editor(session, modules);
  // FormCreate and the account range come first, in the order the open helper uses for forms; the
  // code style is chosen on top of them.
  ASSERT_TRUE(editor.FormCreate());
  editor.InitAccountRange();
  editor.RGImpressao = books::ChartCodeStyle::Ordered;
  previewPicture(editor, editor.report(), QStringLiteral("rbPlanoContas.rtm"), "rep-plano-conta-preview.png");
}

} // namespace
