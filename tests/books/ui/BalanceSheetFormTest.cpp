// The two balance sheets from their menu entries: docked with the whole
// chart as the range, refused without a head office, the closing sheet as
// PDF, the opening sheet's date, the fonts kept between sessions and a
// failed open that shows nothing.

#include "books/ui/BooksScreens.h"
#include "books/ui/RepBalancoAbert.h"
#include "books/ui/RepBalancoEncerramento.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/AccountTreeView.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;

namespace {

// Fixture for both sheets. SetUp leaves one company with a single posting of 1000.00, and each
// test then goes through a menu command as a user would. The journal invariant is checked after
// every test, so a screen that damaged the journal fails even when the test's own expectations
// hold.
class BalanceSheetFormTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The forms look for their templates in the reports folder, and the PDF is written there too,
    // so both templates must be in place before a screen is opened.
    for (const char* name : {"rbBalancoEnc.rtm", "rbBalancoAbertura.rtm"})
      QFile::copy(test::sourceRoot() + QStringLiteral("/books/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    // The only posting: account 5 debited, account 11 ("FORNECEDOR A") credited. Its date lies
    // inside the period of 1 to 31 March 2024 that the closing sheet is expected to propose.
    post(5, 11, "1000.00", QDate(2024, 3, 5));
    books::registerBooksScreens();
  }
  void TearDown() override {
    // An empty list means no problems; otherwise the comparison prints the texts of those found.
    EXPECT_EQ(test::journalInvariantProblems(modules.VantorServer(), company), QStringList());
    ShellFixture::TearDown();
    // Every SetUp registers the screens anew, so the classes are taken out again by name here.
    for (const char* name : {"TRepCentroCusto", "TsysRepBalanceteVerificacao", "TsysRepBalancoEncerramento",
                             "TsysRepBalancoAbert"})
      UnregisterScreenClass(QLatin1String(name));
  }

  // Writes one balanced entry in a transaction of its own and commits it, so that it is stored
  // before any screen reads the journal. The amount must be a literal Money::parse accepts with
  // '.' as the decimal sign, because its result is dereferenced without a check.
  void post(int debit, int credit, const char* amount, const QDate& date) {
    test::journal::Entry e;
    e.company = company;
    e.debit.account = test::journal::account(company, debit);
    e.credit.account = test::journal::account(company, credit);
    e.amount = *Money::parse(std::string_view(amount), '.');
    e.date = date;
    db::TransactionGuard tx(modules.VantorServer());
    test::journal::insertItem(*tx, e);
    tx.commit();
  }

  // Runs the menu command and returns the page now in front. The result is null when there is no
  // page or when it is of another class, so callers assert it before use. A page of the same class
  // that was already in front would be returned as well, which is why tests that reopen a form
  // first wait for the old page to go.
  template <class Form> Form* open(const char* command) {
    // The window is made on first use and then kept, so a test can open several screens side by
    // side.
    if (!window) mainWindow();
    runCommand(QLatin1String(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  // The order of these three matters: they are destroyed in reverse, so the modules are
  // uninstalled first and the database goes last, after the modules that hold its connection.
  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

TEST_F(BalanceSheetFormTest, ClosingSheetOpensDockedWithTheWholeChartAndPrintsItsPdf) {
  auto* form = open<books::TsysRepBalancoEncerramento>("PluginBalancoEncerramento");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QString::fromUtf8("Balanço Patrimonial"));
  // The proposed range runs from the first code of the chart, "1", to the last, "2.2.01", so
  // nothing is left out unless the user narrows it.
  EXPECT_EQ(form->labCodOrdemInicial->text(), QStringLiteral("1"));
  EXPECT_EQ(form->labCodOrdemFinal->text(), QStringLiteral("2.2.01"));
  EXPECT_TRUE(form->def_trePlanoInicial->currentIndex().isValid());
  EXPECT_EQ(form->def_datInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(form->def_datFinal->date(), QDate(2024, 3, 31));
  // The display switches are hidden in the closing sheet.
  EXPECT_TRUE(form->def_cheSaldosZerados->isHidden());
  EXPECT_TRUE(form->def_cheValorZero->isHidden());
  EXPECT_FALSE(form->chkAnalitico->isHidden());
  EXPECT_FALSE(form->def_edtcodFilialInicial->isEnabled()); // no branches in this company

  form->def_edtZodadInicial->setValue(12);
  // From here on the print button writes a file instead of opening the preview. The file takes the
  // template's base name: rbBalancoEnc.rtm gives rbBalancoEnc.PDF, with the extension in capitals,
  // which counts on case-sensitive file systems.
  form->mnuPDF->trigger();
  form->def_btnPrinter->click();
  const QString pdf = reportsFolder() + QStringLiteral("rbBalancoEnc.PDF");
  // Asserted because the text extraction below needs the file; the messages shown usually tell why
  // it is absent.
  ASSERT_TRUE(QFile::exists(pdf)) << presenter.texts().join('|').toStdString();
  const QString text = test::pdfText(pdf);
  for (const QString& expected :
       {QString::fromUtf8("BALANÇO PATRIMONIAL"), QStringLiteral("00012"), QStringLiteral("Moeda:"),
        QStringLiteral("CNPJ : 12.345.678/0001-95"), QString::fromUtf8("Período de: 01/03/2024 à 31/03/2024"),
        QStringLiteral("00012 - ") + test::kCompanyName, QStringLiteral("CAIXA"),
        QStringLiteral("FORNECEDOR A")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // The supplier's row must carry the posted 1000.00 on the credit side. Either separator is
  // accepted, "1.000,00" or "1,000.00", and the line break right after the amount makes it the
  // last thing on the row.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("FORNECEDOR A +5 +C +1[.,]000[.,]00\\n"))))
      << text.toStdString();
  // No zero analytic rows.
  EXPECT_FALSE(text.contains(QString::fromUtf8("VEÍCULOS"))) << text.toStdString();
}

TEST_F(BalanceSheetFormTest, ACompanyWithoutHeadOfficeIsToldAndThePageCloses) {
  {
    // The change is committed and its guard closed before the window exists, so the screen finds
    // the company already without a head office.
    db::TransactionGuard tx(modules.VantorServer());
    test::journal::execute(modules.VantorServer(), *tx,
                           QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 12"));
    tx.commit();
  }
  mainWindow();
  // Run directly and not through open(), since no page is expected to stay. The message is
  // compared whole, including the blank at its end.
  runCommand(QStringLiteral("PluginBalancoEncerramento"));
  EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8("Você precisa informar uma matriz !!! ")});
  // The page may still be there when the command returns, so its closing is waited for.
  EXPECT_TRUE(test::waitUntil([&] { return window->pageControl()->count() == 0; }));
}

TEST_F(BalanceSheetFormTest, OpeningSheetTakesADateAfterToday) {
  auto* form = open<books::TsysRepBalancoAbert>("PluginBalancoAbertura");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(form->labDatInicial->text(), QStringLiteral("Data Abertura"));
  EXPECT_TRUE(form->def_datFinal->isHidden());
  EXPECT_FALSE(form->def_cheSaldosZerados->isHidden());
  // Counted from the current day, so the date lies in the future whenever the test runs.
  form->def_datInicial->setDate(QDate::currentDate().addDays(40));
  form->def_btnPrinter->click();
  // No message means the date was not refused; as PDF was not chosen, the same click must have
  // produced a preview.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  EXPECT_NE(form->preview(), nullptr);
}

TEST_F(BalanceSheetFormTest, AFailedOpenShowsItsTextAndNoPreview) {
  auto* form = open<books::TsysRepBalancoEncerramento>("PluginBalancoEncerramento");
  ASSERT_NE(form, nullptr);
  // Codes longer than the procedure takes make the open fail.
  form->range().InitialCode = QString(60, u'1');
  // The range is set directly, past the look-ups of the form, which would only yield codes of
  // existing accounts.
  form->range().FinalCode = QString(60, u'2');
  form->def_btnPrinter->click();
  // Asserted since front() must not be called on an empty list.
  ASSERT_EQ(presenter.texts().size(), 1);
  // Only the beginning is compared; what follows the line break is left open.
  EXPECT_TRUE(
      presenter.texts().front().startsWith(QString::fromUtf8("Erro ao exibir o Balanço Patrimonial !!! \n")));
  EXPECT_EQ(form->preview(), nullptr);
  // Unlike the missing head office, a failed open leaves the page docked, so the user can correct
  // the range and print again.
  EXPECT_EQ(window->pageControl()->count(), 1);
}

TEST_F(BalanceSheetFormTest, ABrokenTemplateInRptNameStopsTheRun) {
  auto* form = open<books::TsysRepBalancoEncerramento>("PluginBalancoEncerramento");
  ASSERT_NE(form, nullptr);
  const QString broken = reportsFolder() + QStringLiteral("estranho.rtm");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("TPF0\x0bTppReport\x0cppBalanco"); // another program's template
  // Closing flushes the buffered bytes, so the form reads the complete file.
  file.close();
  form->RptName->setText(broken);
  form->def_btnPrinter->click();
  // Shows that the run really took the file typed in RptName, and that the error below is not
  // about the default template.
  EXPECT_EQ(form->sheet().report().templateFileName(), broken);
  EXPECT_EQ(presenter.texts(MessageKind::Error).size(), 1) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(form->preview(), nullptr);
}

TEST_F(BalanceSheetFormTest, ChosenFontsSurviveARestart) {
  auto* form = open<books::TsysRepBalancoAbert>("PluginBalancoAbertura");
  ASSERT_NE(form, nullptr);
  // askFont stands in for the font dialog, which would otherwise wait for a user. An empty
  // optional counts as cancelled.
  form->askFont = [](const QFont&) -> std::optional<QFont> {
    return QFont(QStringLiteral("Courier New"), 11);
  };
  form->labFonteAnalitica1Click();
  form->askFont = [](const QFont&) -> std::optional<QFont> { return std::nullopt; }; // cancelled
  form->labFonteSintetica1Click();
  // Leaving with the cancel button still keeps the chosen font. The restart is played by closing
  // the page and opening a new one in the same window.
  form->def_btnCancelar->click();
  ASSERT_TRUE(test::waitUntil([&] { return window->pageControl()->count() == 0; }));

  auto* again = open<books::TsysRepBalancoAbert>("PluginBalancoAbertura");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->sheet().fonts.analytic.family, QStringLiteral("Courier New"));
  EXPECT_EQ(again->sheet().fonts.analytic.pointSize, 11);
  // The synthetic font was only offered in the cancelled dialog, so it must still be the default.
  EXPECT_EQ(again->sheet().fonts.synthetic, books::ReportFonts::defaultFont());
  // The closing sheet keeps its fonts under a key of its own.
  auto* closing = open<books::TsysRepBalancoEncerramento>("PluginBalancoEncerramento");
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->sheet().fonts.analytic, books::ReportFonts::defaultFont());
}

TEST_F(BalanceSheetFormTest, TheRangeIsChosenWithEnterAndClearedWithDelete) {
  auto* form = open<books::TsysRepBalancoEncerramento>("PluginBalancoEncerramento");
  ASSERT_NE(form, nullptr);
  // A code typed but not confirmed changes nothing.
  form->def_edtcodPlanoFinal->setText(QString::number(test::journal::account(company, 11)));
  EXPECT_EQ(form->range().FinalCode, QStringLiteral("2.2.01"));
  // Return confirms the typed account number. The range, the code label and the name box must then
  // all follow to account 11, whose code is 2.1.01.001.0001.
  QTest::keyClick(form->def_edtcodPlanoFinal, Qt::Key_Return);
  EXPECT_EQ(form->range().FinalCode, QStringLiteral("2.1.01.001.0001"));
  EXPECT_EQ(form->labCodOrdemFinal->text(), QStringLiteral("2.1.01.001.0001"));
  EXPECT_EQ(form->def_edtNomePlanoFinal->currentText(), QStringLiteral("FORNECEDOR A"));

  // A name: the first account whose name begins with what was typed.
  form->def_edtNomePlanoInicial->setEditText(QStringLiteral("CAIXA E"));
  QTest::keyClick(form->def_edtNomePlanoInicial->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(form->range().InitialCode, QStringLiteral("1.1.01.001"));
  EXPECT_EQ(form->def_edtCodPlanoInicial->text(), QString::number(test::journal::account(company, 4)));

  // Delete in the tree empties that end of the range alone. The initial code stays set, so the
  // print button complains only of the final account.
  QTest::keyClick(form->def_trePlanoFinal, Qt::Key_Delete);
  EXPECT_TRUE(form->range().FinalCode.isEmpty());
  EXPECT_TRUE(form->labCodOrdemFinal->text().isEmpty());
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Informe a conta FINAL  !!!")});
  EXPECT_EQ(form->preview(), nullptr);
}

TEST_F(BalanceSheetFormTest, ANameChosenFromTheListIsThatAccountEvenWhenAnotherHasTheSameName) {
  auto* form = open<books::TsysRepBalancoEncerramento>("PluginBalancoEncerramento");
  ASSERT_NE(form, nullptr);
  // Two accounts are named "CIRCULANTE" (1.1 and 2.1): the one picked in
  // the list is the one chosen, whichever of them the list shows second.
  QComboBox* names = form->def_edtNomePlanoInicial;
  QList<int> rows;
  for (int i = 0; i < names->count(); ++i)
    if (names->itemText(i) == QStringLiteral("CIRCULANTE")) rows << i;
  // Guards rows.at(1) below and confirms that the chart really holds the name twice.
  ASSERT_EQ(rows.size(), 2);
  // A look-up by name would stop at the first match, so only the second row can show that the
  // picked row itself decides.
  const int second = rows.at(1);
  const int id = names->itemData(second).toInt();
  // The row's data is the account id. If it is account 2 the code must be 1.1, otherwise 2.1, so
  // the test does not depend on how the list orders equal names.
  const QString code =
      id == test::journal::account(company, 2) ? QStringLiteral("1.1") : QStringLiteral("2.1");
  names->setCurrentIndex(second);
  QTest::keyClick(names->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(form->range().InitialCode, code);
  EXPECT_EQ(form->def_edtCodPlanoInicial->text(), QString::number(id));
}

TEST_F(BalanceSheetFormTest, ScreenshotBalancoPatrimonial) {
  // Runs only on request: without a target folder in the environment the test is skipped.
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto* form = open<books::TsysRepBalancoEncerramento>("PluginBalancoEncerramento");
  ASSERT_NE(form, nullptr);
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("balanco-patrimonial.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr);
  // The preview builds its pages while events run; a picture taken earlier could show an
  // unfinished page.
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("balanco-patrimonial-preview.png")));

  // Opens as a further page of the same window, beside the closing sheet.
  auto* opening = open<books::TsysRepBalancoAbert>("PluginBalancoAbertura");
  ASSERT_NE(opening, nullptr);
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("balanco-abertura.png")));
}

} // namespace
