// The workbench's statistics page, offscreen on a database: the mode
// buttons and what they show, "&Gerar" into the charts, and "&Imprimir"
// of the user pie chart to a PDF. With LD_SCREENSHOT_DIR set it also saves
// pictures of the page and of the printed chart there.

#include "journal/ui/EstatisticaPage.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/DlgRepGraficoEst.h"
#include "platform/report/ui/ChartView.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Drives the statistics page on a test database and reads the results back from its widgets, its
// charts, the recorded message boxes and the printed output. SetUp puts the session in May 2024
// and copies the report template into a temporary directory that the session points to. Most tests
// then post entries, build a page with makePage and click its buttons as a user would; entries
// have to be posted before the generate click that should count them. The print tests go on from
// there to the dialog, its report, and the page or PDF it produces.
class EstatisticaPageTest : public JournalSessionDb {
protected:
  void SetUp() override {
    // Widgets need a QApplication, so it has to exist before a test builds a page.
    test::QtTestApplication::ensure();
    // Calls JournalDb's version by name, so a SetUp in the direct base JournalSessionDb would not
    // run here; the session is opened explicitly on the next line.
    JournalDb::SetUp();
    openSession(1, false);
    session.Ano = 2024;
    session.Mes = 5;
    // QTemporaryDir::path() has no trailing separator, so one is added to make the value usable as
    // a prefix.
    session.Reports = reports.path() + QLatin1Char('/');
    // gtest builds a new fixture for each test, so the directory is still empty and the copy
    // cannot collide with an older template; QFile::copy does not overwrite.
    QFile::copy(QStringLiteral(LD_TEST_SOURCE_DIR "/journal/reports/rbGraficoEst.rtm"),
                reports.filePath(QStringLiteral("rbGraficoEst.rtm")));
    context.ExerciseStart = QDate(2024, 1, 1);
    // A user besides kAna and kBruno, under whose number 903 the print and screenshot tests post
    // an entry.
    exec(QStringLiteral(
        "insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (903, 'CARLOS', 'carlos')"));
  }

  // Debits local account 5 and credits local account 11 of company 1 with the same amount, so the
  // entry balances. The tests vary only the date and the user, by which the statistics group their
  // points.
  void postOn(QDate date, int user, const char* amount = "10") {
    Entry e;
    e.debit.account = account(1, 5);
    e.credit.account = account(1, 11);
    e.amount = money(amount);
    e.date = date;
    e.user = user;
    post(e);
  }

  // The page works on the fixture's modules, context and presenter, so its message boxes end up in
  // presenter.texts(). It is sized but not shown; a test that needs it on screen calls show()
  // itself.
  std::unique_ptr<EstatisticaPage> makePage() {
    auto page = std::make_unique<EstatisticaPage>(modules, context, presenter);
    page->resize(1000, 640);
    return page;
  }

  // Passes "-" as the output file so that pdftotext writes to standard output. Without the tool it
  // records a failure and returns an empty string; ADD_FAILURE is used because gtest's fatal
  // assertions only compile in functions returning void.
  static QString pdfText(const QString& file) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
      ADD_FAILURE() << "pdftotext is not installed (package poppler-utils)";
      return {};
    }
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // The text is complete only once the process has ended; the wait is capped at 30 seconds.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // Deletes the directory and the template in it when the fixture is destroyed.
  QTemporaryDir reports;
  // The print tests look for these two values in the output, the CNPJ as "CNPJ :
  // 12.345.678/0001-95".
  fw::CompanyHeader header = [] {
    fw::CompanyHeader h;
    h.CompanyLegalName = QStringLiteral("EMPRESA 1 LTDA");
    h.HeadOfficeCNPJ = QStringLiteral("12.345.678/0001-95");
    return h;
  }();
  // Must stay below header: members are built in declaration order and destroyed in reverse, so
  // header exists before this object takes it and outlives it.
  fw::ScopedCompanyHeader installHeader{header};
};

TEST_F(EstatisticaPageTest, ModeButtonsShowTheirControlsAndChartPages) {
  auto page = makePage();
  EXPECT_TRUE(page->btnEstatisticaLanca->isChecked());
  EXPECT_EQ(page->cboAnoEstatistica->currentText(), QStringLiteral("2024"));
  // Follows the clock, so the list has to grow with the calendar; findText gives -1 when the year
  // is missing.
  EXPECT_GE(page->cboAnoEstatistica->findText(QString::number(QDate::currentDate().year())), 0);
  EXPECT_EQ(page->cboAnoEstatistica->itemText(0), QStringLiteral("1995"));
  EXPECT_EQ(page->cboTipo->currentText(), QStringLiteral("Mensal"));
  EXPECT_EQ(page->lstTipoGrafico->currentItem()->text(), QStringLiteral("Barra"));
  // Both dates derive from the session's year 2024 and month 5, giving the first and the last day
  // of May.
  EXPECT_EQ(page->datEstatisticaInicial->date(), QDate(2024, 5, 1));
  EXPECT_EQ(page->datEstatisticaFinal->date(), QDate(2024, 5, 31));

  // One click with the state it must lead to: lookup is whether the account combo and its label
  // are enabled, dates whether the date edits replace the year combo, and page the object name of
  // the notebook's current widget.
  struct Step {
    QToolButton* button;
    int chartRow;
    bool lookup;
    bool dates;
    const char* yearLabel;
    const char* page;
  };
  // The user mode comes twice to show that the chart row alone moves it from BarraU to PizzaU. The
  // last row repeats the first, so everything the other modes switched has to switch back.
  const Step steps[] = {
      {page->btnEstatisticaLanca, 0, false, false, "Ano", "Barra"},
      {page->btnEstatisticaUsuario, 0, false, true, "Data Inicial", "BarraU"},
      {page->btnEstatisticaUsuario, 1, false, true, "Data Inicial", "PizzaU"},
      {page->btnEstatisticaConta, 1, true, false, "Ano", "Pizza"},
      {page->btnEstatisticaLanca, 0, false, false, "Ano", "Barra"},
  };
  for (const Step& s : steps) {
    s.button->click();
    page->lstTipoGrafico->setCurrentRow(s.chartRow);
    const QString at = s.button->objectName() + QLatin1Char('/') + QString::number(s.chartRow);
    EXPECT_TRUE(s.button->isChecked()) << at.toStdString();
    EXPECT_EQ(page->cboEstatisticaConta->isEnabled(), s.lookup) << at.toStdString();
    EXPECT_EQ(page->lblConta->isEnabled(), s.lookup) << at.toStdString();
    // The page itself is never shown in this test, so isVisible() would be false for all its
    // children; isVisibleTo asks whether the widget would appear if the page did.
    EXPECT_EQ(page->datEstatisticaInicial->isVisibleTo(page.get()), s.dates) << at.toStdString();
    EXPECT_EQ(page->cboAnoEstatistica->isVisibleTo(page.get()), !s.dates) << at.toStdString();
    EXPECT_EQ(page->lblAno->text(), QString::fromUtf8(s.yearLabel)) << at.toStdString();
    EXPECT_EQ(page->ntbGrafico->currentWidget()->objectName(), QString::fromLatin1(s.page))
        << at.toStdString();
  }
}

TEST_F(EstatisticaPageTest, GenerateFillsBothChartsOfTheModeAndAnotherModeEmptiesThePeriodCharts) {
  // With four periods to the year, 29 February and 31 March fall in the first and 1 April in the
  // second, so the dates test both sides of the quarter's border.
  postOn(QDate(2024, 2, 29), kAna);
  postOn(QDate(2024, 3, 31), kAna);
  postOn(QDate(2024, 4, 1), kBruno);
  ASSERT_EQ(invariant(), QString());
  auto page = makePage();
  // This choice gives one point for each quarter, labelled with its last month: março first,
  // dezembro fourth.
  page->cboTipo->setCurrentIndex(1);
  page->btnGerar->click();
  // One click fills the bar chart and the pie alike, whichever of them is on display.
  for (int chart : {0, 1}) {
    const report::ChartData& data = page->chart(chart)->chart();
    ASSERT_EQ(data.points.size(), 4u) << chart;
    EXPECT_EQ(data.points[0].label, QString::fromUtf8("março"));
    // The value is the number of entries, 2, and not their sum, which would be 20.
    EXPECT_EQ(data.points[0].value, Money::fromInt(2));
    EXPECT_EQ(data.points[3].label, QStringLiteral("dezembro"));
  }
  EXPECT_EQ(page->chart(1)->chart().kind, report::ChartKind::Pie);

  // An account statistic without an account: the box, and the charts keep their rows.
  page->btnEstatisticaConta->click();
  // The mode change alone empties the chart; nothing has been generated yet.
  EXPECT_TRUE(page->chart(0)->chart().points.empty());
  // Goes back and fills the charts again, so that the account mode is entered once more from a
  // page with data.
  page->btnEstatisticaLanca->click();
  page->btnGerar->click();
  page->btnEstatisticaConta->click();
  page->setAccount(0);
  page->btnGerar->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Informe pelo menos uma conta !!!!")});
  // Account 11 is the credit side of all three entries posted above.
  page->setAccount(account(1, 11));
  EXPECT_EQ(page->cboEstatisticaConta->currentText(), QStringLiteral("FORNECEDOR A"));
  page->btnGerar->click();
  EXPECT_EQ(page->chart(0)->chart().points.size(), 4u);
  // Two decimals belong to the account statistic's amounts; the loop at the end uses them again to
  // recognise its rows.
  EXPECT_EQ(page->chart(0)->chart().decimals, 2);
  // Still only the message from the refusal, so the successful run showed none.
  EXPECT_EQ(presenter.texts().size(), 1);

  // A refusal, then a failure (no year chosen), each shows its box and
  // leaves the account's rows drawn.
  page->setAccount(0);
  page->btnGerar->click();
  // A valid account is put back first, so the run gets past the account check and fails on the
  // missing year instead.
  page->setAccount(account(1, 11));
  page->cboAnoEstatistica->setCurrentIndex(-1);
  page->btnGerar->click();
  // One text from the first refusal, one from the second and one from the failure. It is an ASSERT
  // because at(1) and at(2) would be out of range in a shorter list.
  ASSERT_EQ(presenter.texts().size(), 3);
  EXPECT_EQ(presenter.texts().at(1), QStringLiteral("Informe pelo menos uma conta !!!!"));
  EXPECT_FALSE(presenter.texts().at(2).isEmpty());
  for (int chart : {0, 1}) {
    EXPECT_EQ(page->chart(chart)->chart().points.size(), 4u) << chart;
    EXPECT_EQ(page->chart(chart)->chart().decimals, 2) << chart;
  }
}

TEST_F(EstatisticaPageTest, PrintingTheUserPieGivesAPdfUnderTheUserTitleWithThatPie) {
  // All three dates lie in the page's opening range, 1 to 31 May 2024, so the test leaves the date
  // edits alone.
  postOn(QDate(2024, 5, 2), kAna);
  postOn(QDate(2024, 5, 3), kAna);
  postOn(QDate(2024, 5, 4), 903);
  ASSERT_EQ(invariant(), QString());
  auto page = makePage();
  page->btnEstatisticaUsuario->click();
  page->lstTipoGrafico->setCurrentRow(1);
  page->btnGerar->click();
  // chart(3) is the pie of the user mode; three entries by two users make two points.
  ASSERT_EQ(page->chart(3)->chart().points.size(), 2u);

  // The caller owns the dialog that Print returns, and form.reset() below relies on that.
  std::unique_ptr<TsysDlgRepGraficoEst> form(page->Print());
  ASSERT_NE(form, nullptr);
  StatisticsChartReport& report = form->chartReport();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Imprimir Gráfico"));
  EXPECT_EQ(report.title(), QString::fromUtf8("Estatística de Lançamento Rarorivu por Usuário"));
  EXPECT_EQ(report.subtitle(), QString());
  // Kept as a copy, because the path is checked again after the dialog is gone.
  const QString imageFile = report.imageFile();
  ASSERT_TRUE(QFile::exists(imageFile));

  // The page's one image is the user pie, as the page drew it.
  report.LoadTemplate();
  auto producer = report.report().start();
  report::PageDrawing drawing;
  ASSERT_TRUE(producer->nextPage(drawing));
  QImage printed;
  // An image operation holds only an id; the pixels come from the producer's image store.
  for (const report::DrawOp& op : drawing.ops)
    if (const auto* image = std::get_if<report::DrawImage>(&op))
      printed = producer->info().images->image(image->imageId);
  // Draws the pie again from the page's data at the same 1600 x 1180 and brings it to the printed
  // image's pixel format, because two QImages of different formats do not compare equal.
  EXPECT_EQ(
      printed,
      report::renderChart(page->chart(3)->chart(), QSize(1600, 1180)).convertToFormat(printed.format()));
  EXPECT_FALSE(producer->nextPage(drawing));

  // The device has to be chosen before the print button, since it decides what the click produces.
  report.selectDevice(report::Device::PDF);
  report.def_btnPrinterClick();
  ASSERT_TRUE(QFile::exists(report.TextFileName)) << presenter.texts().join('|').toStdString();
  const QString text = pdfText(report.TextFileName);
  EXPECT_TRUE(text.contains(QString::fromUtf8("Estatística de Lançamento Rarorivu por Usuário")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("00001 - EMPRESA 1 LTDA"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("CNPJ : 12.345.678/0001-95"))) << text.toStdString();

  // Each print keeps an image of its own; it goes with its dialog.
  std::unique_ptr<TsysDlgRepGraficoEst> second(page->Print());
  EXPECT_NE(second->chartReport().imageFile(), imageFile);
  // The second dialog is still alive here, so the first one's file must go with its own dialog and
  // not with the last.
  form.reset();
  EXPECT_FALSE(QFile::exists(imageFile));
}

// Builds the dialog straight from the session, without a page, so nothing has supplied a chart
// image. Title and subtitle are set before the page is produced, which is when they turn into
// text.
TEST_F(EstatisticaPageTest, WithoutAChartImageTheHeaderPrintsAndTheImageStaysEmpty) {
  TsysDlgRepGraficoEst form(session);
  StatisticsChartReport& report = form.chartReport();
  report.setTitle(QStringLiteral("Estatística de Saldos por Conta"));
  report.setSubtitle(QStringLiteral("Conta: CAIXA"));
  report.LoadTemplate();
  auto producer = report.report().start();
  report::PageDrawing drawing;
  ASSERT_TRUE(producer->nextPage(drawing));
  QStringList texts;
  int images = 0;
  for (const report::DrawOp& op : drawing.ops) {
    // Joins component and text, so the checks below also prove which component printed a text, as
    // in "rbFaixa=Conta: CAIXA".
    if (const auto* text = std::get_if<report::DrawText>(&op)) texts << text->component + '=' + text->text;
    // Counts only operations with an id of zero or more, so an image component that is present but
    // has no picture still leaves the count at 0.
    if (const auto* image = std::get_if<report::DrawImage>(&op)) images += image->imageId >= 0 ? 1 : 0;
  }
  EXPECT_EQ(images, 0);
  EXPECT_TRUE(texts.contains(QStringLiteral("defTitulo=Estatística de Saldos por Conta")))
      << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("rbFaixa=Conta: CAIXA"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("rblabCNPJ=CNPJ : 12.345.678/0001-95")));
  EXPECT_FALSE(producer->nextPage(drawing));
}

TEST_F(EstatisticaPageTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Posts on days 1, 4, 7 up to 28, ten entries in all. The month is day % 12 + 1, so day 1 lands
  // in February, 4 in May, 7 in August and 10 in November, and the later days repeat these four.
  // Odd days go to kAna and even ones to kBruno, five each.
  for (int day = 1; day <= 28; day += 3)
    postOn(QDate(2024, (day % 12) + 1, day), day % 2 ? kAna : kBruno);
  postOn(QDate(2024, 3, 3), 903);
  auto page = makePage();
  page->cboTipo->setCurrentIndex(0);
  page->btnGerar->click();
  page->show();
  // Lets pending layout and paint events run, so that grab() takes the finished page.
  QApplication::processEvents();
  ASSERT_TRUE(page->grab().save(QDir(folder).filePath(QStringLiteral("journal-estatistica-barra.png"))));
  page->btnEstatisticaUsuario->click();
  // The opening range covers May only; the whole year brings the entries of all the months into
  // the pie.
  page->datEstatisticaInicial->setDate(QDate(2024, 1, 1));
  page->datEstatisticaFinal->setDate(QDate(2024, 12, 31));
  page->lstTipoGrafico->setCurrentRow(1);
  page->btnGerar->click();
  QApplication::processEvents();
  ASSERT_TRUE(page->grab().save(QDir(folder).filePath(QStringLiteral("journal-estatistica-pizza.png"))));
  std::unique_ptr<TsysDlgRepGraficoEst> form(page->Print());
  form->resize(900, 600);
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("journal-estatistica-imprimir.png"))));
  StatisticsChartReport& report = form->chartReport();
  report.LoadTemplate();
  auto producer = report.report().start();
  report::PageDrawing drawing;
  ASSERT_TRUE(producer->nextPage(drawing));
  report::RenderContext rc;
  // The drawing refers to its images by id, so the renderer needs the producer's store to find the
  // chart.
  rc.images = producer->info().images;
  ASSERT_TRUE(report::renderPageImage(drawing, 60, rc)
                  .save(QDir(folder).filePath(QStringLiteral("journal-estatistica-pagina.png"))));
}

} // namespace
