// The general ledger from its menu entry: docked with the whole chart as the
// range, the book as PDF through its template, the entries font kept between
// sessions, a failed open that shows nothing; and a screenshot.

#include "books/ui/BooksScreens.h"
#include "books/ui/RepRazao.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;

namespace {

class RepRazaoFormTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The template has to be in the reports folder before a book is printed; the PDF is written
    // beside it.
    QFile::copy(test::sourceRoot() + QStringLiteral("/books/reports/rbLivroRazao.rtm"),
                reportsFolder() + QStringLiteral("rbLivroRazao.rtm"));
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    post(5, 11, "1000.00", QDate(2024, 3, 5), "VENDA DE MERCADORIAS");
    post(11, 5, "250.50", QDate(2024, 3, 5),
         "PAGAMENTO AO FORNECEDOR REFERENTE A NOTA FISCAL 1234 DE MARCO DE 2024 EM DINHEIRO");
    // The menu command can open the form once its class is registered, so this comes before any
    // open().
    books::registerBooksScreens();
  }
  void TearDown() override {
    // Has to run before the base TearDown, while the connection is still up. It also covers
    // entries a test posts itself.
    EXPECT_EQ(test::journalInvariantProblems(modules.VantorServer(), company), QStringList());
    ShellFixture::TearDown();
    UnregisterScreenClass(QStringLiteral("TsysRepRazao"));
  }

  // Books one entry and commits it at once, so it can be called before the form is opened or
  // between two runs of an open form.
  void post(int debit, int credit, const char* amount, const QDate& date, const char* history) {
    test::journal::Entry e;
    e.company = company;
    e.debit.account = test::journal::account(company, debit);
    e.credit.account = test::journal::account(company, credit);
    // Dereferenced without a check: the amount must parse with '.' as the decimal separator.
    e.amount = *Money::parse(std::string_view(amount), '.');
    e.date = date;
    e.history = QString::fromUtf8(history);
    db::TransactionGuard tx(modules.VantorServer());
    test::journal::insertItem(*tx, e);
    tx.commit();
  }

  // The main window is made once and kept, so a second call opens the form again in the same
  // window. Null means that another kind of page is in front.
  books::TsysRepRazao* open() {
    if (!window) mainWindow();
    runCommand(QStringLiteral("PluginRepRazao"));
    return qobject_cast<books::TsysRepRazao*>(window->pageControl()->currentWidget());
  }

  // The order matters on destruction, which runs from the last member to the first: the database
  // must outlive the modules connected to it.
  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

TEST_F(RepRazaoFormTest, OpensDockedWithTheWholeChartAndPrintsTheBookAsPdf) {
  auto* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QString::fromUtf8("Livro Razão"));
  EXPECT_EQ(form->labCodOrdemInicial->text(), QStringLiteral("1"));
  EXPECT_EQ(form->rdgVisualizarCodigo->title(), QString::fromUtf8("Mostrar Código"));
  EXPECT_EQ(form->rdgVisualizarCodigoItems->checkedId(), 0);
  EXPECT_FALSE(form->CkDataAbertura->isChecked());

  form->rdgVisualizarCodigoItems->button(2)->setChecked(true);
  // The first page number is a field of the form. Setting it to 7 makes the page print as "00007",
  // which is looked for below.
  form->def_edtZodadInicial->setValue(7);
  form->mnuPDF->trigger();
  form->def_btnPrinter->click();
  const QString pdf = reportsFolder() + QStringLiteral("rbLivroRazao.PDF");
  ASSERT_TRUE(QFile::exists(pdf)) << presenter.texts().join('|').toStdString();
  const QString text = test::pdfText(pdf);
  // The texts come from different parts of the book: heading, company, period, account lines with
  // their codes, entries, totals and the counter account.
  for (const QString& expected :
       {QString::fromUtf8("LIVRO RAZÃO"), QStringLiteral("00007"),
        QStringLiteral("CNPJ : 12.345.678/0001-95"), QString::fromUtf8("Período de: 01/03/2024 à 31/03/2024"),
        QStringLiteral("1.1.1.1 - CAIXA E BANCOS"), QStringLiteral("1.1.1.1.1 - CAIXA"),
        QStringLiteral("VENDA DE MERCADORIAS"), QStringLiteral("05/03/2024"), QStringLiteral("TOTAL === >"),
        QStringLiteral("FORNECEDOR A")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // CAIXA's totals and its balance at the end of the day.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL === > +1[.,]000[.,]00 +250[.,]50"))))
      << text.toStdString();
  // The day's closing balance, 1000.00 - 250.50. The pattern takes a point or a comma, so the
  // locale does not matter.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("749[.,]50")))) << text.toStdString();
}

// The defaults are checked first, which proves that the font found at the end was not there from
// the start.
TEST_F(RepRazaoFormTest, TheEntriesFontSurvivesARestart) {
  auto* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ledger().labFonteLancamentos.family, QStringLiteral("Arial"));
  EXPECT_EQ(form->ledger().labFonteLancamentos.pointSize, 8);
  form->askFont = [](const QFont&) -> std::optional<QFont> {
    return QFont(QStringLiteral("Courier New"), 7);
  };
  form->labFonteLancamentosClick();
  form->def_btnCancelar->click();
  // The old form must be gone before the next open, or the font could be read from the very form
  // that set it.
  ASSERT_TRUE(test::waitUntil([&] { return window->pageControl()->count() == 0; }));
  auto* again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ledger().labFonteLancamentos.family, QStringLiteral("Courier New"));
  EXPECT_EQ(again->ledger().labFonteLancamentos.pointSize, 7);
}

// The open itself fails here, before a row is read, so there is nothing to show and the form must
// not keep an empty preview.
TEST_F(RepRazaoFormTest, AFailedOpenShowsItsTextAndNoPreview) {
  auto* form = open();
  ASSERT_NE(form, nullptr);
  // Codes longer than the procedure takes make the open fail.
  form->range().InitialCode = QString(60, u'1');
  form->range().FinalCode = QString(60, u'2');
  form->def_btnPrinter->click();
  // Exactly one message: the failure must be reported, and not a second time by the layers above.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().front().startsWith(QString::fromUtf8("Erro ao exibir o Livro Razão !!! \n")))
      << presenter.texts().front().toStdString();
  EXPECT_EQ(form->preview(), nullptr);
}

// The failure comes from a row and not from the open, so output has already begun and has to be
// taken back. The same form runs twice, to a PDF and then in text mode.
TEST_F(RepRazaoFormTest, ARowFailingAfterTheOpenShowsTheTextAndLeavesNoBook) {
  // Multiplied by the currency factor this entry overflows: the database
  // fails on its row, after CAIXA's first rows were read.
  post(5, 11, "10000000000.00", QDate(2024, 3, 20), "GRANDE");
  auto* form = open();
  ASSERT_NE(form, nullptr);
  // With this factor the large entry becomes 10,000,000,000.00 x 1000, while the two small ones
  // still fit.
  form->range().CurrencyRate = Money::fromInt(1000);
  // Shared check for both runs. It returns early on an empty list, where front() would be
  // undefined, and clears the messages so that the second run is counted from zero.
  const auto failedWithText = [this] {
    EXPECT_EQ(presenter.texts().size(), 1);
    if (presenter.texts().isEmpty()) return;
    EXPECT_TRUE(
        presenter.texts().front().startsWith(QString::fromUtf8("Erro ao exibir o Livro Razão !!! \n")))
        << presenter.texts().front().toStdString();
    presenter.clear();
  };
  form->mnuPDF->trigger();
  form->def_btnPrinter->click();
  {
    // Names the run in a failure report, since both runs fail on the same lines of the helper. The
    // block ends the trace with it.
    SCOPED_TRACE("PDF");
    failedWithText();
  }
  // Neither the book nor a part of it is left in the folder.
  EXPECT_EQ(QDir(reportsFolder()).entryList({QStringLiteral("*.PDF"), QStringLiteral("*.tmp*")}, QDir::Files),
            QStringList());
  // Text mode to the screen: no preview.
  form->mnuScreen->trigger();
  form->chkModoTexto->setChecked(true);
  // Asserted before printing, because a run in graphic mode would not test what follows.
  ASSERT_TRUE(form->ledger().isTextMode());
  form->def_btnPrinter->click();
  {
    SCOPED_TRACE("text mode");
    failedWithText();
  }
  EXPECT_EQ(form->preview(), nullptr);
}

// Sent to the printer, the book reads all its rows before the printer is
// chosen: the database is no longer held while the pages go out, and a row
// that fails stops the run before the printer is even asked for.
TEST_F(RepRazaoFormTest, ABookSentToThePrinterReadsItsRowsBeforeThePrinterIsAskedFor) {
  auto* form = open();
  ASSERT_NE(form, nullptr);
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("impresso.pdf"));
  int asked = 0;
  // Starts as true, so the expectation below can hold only if the chooser ran and found the
  // database released.
  bool held = true;
  // Stands in for the printer dialog and turns the printer into a PDF file, so no real printer is
  // needed and the output can be read. Returning true accepts the choice.
  form->setPrinterChooser([&](QPrinter& printer, QWidget*) {
    ++asked;
    // Sampled at the moment the printer is asked for; asking after the run would not show when the
    // rows were read.
    held = form->ledger().holdsDatabase();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  form->mnuPrinter->trigger();
  form->def_btnPrinter->click();
  ASSERT_EQ(asked, 1) << presenter.texts().join('|').toStdString();
  EXPECT_FALSE(held);
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = test::pdfText(pdf);
  for (const char* expected : {"VENDA DE MERCADORIAS", "TOTAL === >", "FORNECEDOR A"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();

  // Multiplied by the currency factor this entry overflows on its row.
  post(5, 11, "10000000000.00", QDate(2024, 3, 20), "GRANDE");
  form->range().CurrencyRate = Money::fromInt(1000);
  form->def_btnPrinter->click();
  // Still 1 from the first run: the failing row ended this one before the chooser was called.
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().front().startsWith(QString::fromUtf8("Erro ao exibir o Livro Razão !!! \n")))
      << presenter.texts().front().toStdString();
}

TEST_F(RepRazaoFormTest, APreviewThatFailsPartWayShowsTheErrorAndCannotPrint) {
  // Enough rows before the failing one that the preview has made a page
  // when the database fails.
  for (int day = 1; day <= 28; ++day)
    for (int n = 0; n < 4; ++n)
      post(5, 11, "1.00", QDate(2024, 3, day), "VENDA");
  // Dated the 29th, after the 28 x 4 = 112 small entries, so in date order it is read behind them.
  post(5, 11, "10000000000.00", QDate(2024, 3, 29), "GRANDE");
  auto* form = open();
  ASSERT_NE(form, nullptr);
  form->range().CurrencyRate = Money::fromInt(1000);
  form->mnuScreen->trigger();
  form->def_btnPrinter->click();
  // Unlike a failed open, this run leaves a preview, because a page was made before the failure.
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  auto* preview = form->preview();
  // The error appears while the pages are being generated, so the messages are counted after that
  // has stopped.
  ASSERT_TRUE(test::waitUntil([&] { return !preview->ppViewer1->isGenerating(); }));
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().front().startsWith(QString::fromUtf8("Erro ao exibir o Livro Razão !!! \n")))
      << presenter.texts().front().toStdString();
  EXPECT_FALSE(preview->spbPreviewPrint->isEnabled());
  bool chooserAsked = false;
  // Returns false, so even if it were called nothing would be printed; the flag alone tells
  // whether it was reached.
  preview->setPrinterChooser([&](QPrinter&, QWidget*) {
    chooserAsked = true;
    return false;
  });
  // Calls the handler directly, past the disabled button, to show that the handler refuses as
  // well.
  EXPECT_FALSE(preview->spbPreviewPrintClick());
  EXPECT_FALSE(chooserAsked);
}

TEST_F(RepRazaoFormTest, ScreenshotLivroRazao) {
  // Skipped unless a folder is given, so an ordinary run writes no pictures.
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto* form = open();
  ASSERT_NE(form, nullptr);
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("livro-razao.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  // The preview is pictured after its pages are finished and, below, after the width has been
  // fitted and the events processed.
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("livro-razao-preview.png")));
}

} // namespace
