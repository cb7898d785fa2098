// The entry listing from its menu entry: the search field's items and
// pages, "Período" and its dates, a refused search, a listing of one batch's
// entries as PDF, and the screenshots.

#include "books/ui/BooksScreens.h"
#include "books/ui/RepConfLanc.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;

namespace {

// Company and two batches of five entries each are made afresh for every test. The batches share
// entry numbers and amounts, so a listing that ignores the batch would mix them.
class RepConfLancFormTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The templates are copied into the reports folder before a form is opened, since the listing
    // is printed from there.
    for (const char* name : {"rbLancamento.rtm", "rbLancamentoLote.rtm"})
      QFile::copy(test::sourceRoot() + QStringLiteral("/books/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, true);
    // Set before the form opens. The tests expect batch items among the search fields.
    control.CompanyProperties.add(QStringLiteral("pr_usar_lote"), QStringLiteral("S"));
    // Entry i of a batch is dated i + batch, so batch 6 covers 7 to 11 March and batch 7 covers 8
    // to 12 March, all within the month the form opens with.
    for (const int batch : {6, 7}) {
      {
        // The batch is committed in its own block before its entries, because post() opens a
        // transaction for each one.
        db::TransactionGuard tx(modules.VantorServer());
        test::journal::insertBatch(*tx, company, batch);
        tx.commit();
      }
      for (int i = 1; i <= 5; ++i)
        post(5, 11, "125.50", QDate(2024, 3, i + batch),
             QStringLiteral("PAGAMENTO %1 DO LOTE %2").arg(i).arg(batch), batch);
    }
    books::registerBooksScreens();
  }
  void TearDown() override {
    // Checked before the base TearDown, while the connection can still be used.
    EXPECT_EQ(test::journalInvariantProblems(modules.VantorServer(), company), QStringList());
    ShellFixture::TearDown();
    UnregisterScreenClass(QStringLiteral("TsysRepConfLanc"));
  }

  // Books one entry by batch in its own transaction. The account numbers are positions in the test
  // chart, which account() turns into the company's accounts.
  void post(int debit, int credit, const char* amount, const QDate& date, const QString& history, int batch) {
    test::journal::Entry e;
    e.company = company;
    e.debit.account = test::journal::account(company, debit);
    e.credit.account = test::journal::account(company, credit);
    // The parse result is dereferenced unchecked, so the amount must be a valid number with '.' as
    // its decimal separator, whatever the locale.
    e.amount = *Money::parse(std::string_view(amount), '.');
    e.date = date;
    e.history = history;
    e.byBatch = true;
    e.batch = batch;
    db::TransactionGuard tx(modules.VantorServer());
    test::journal::insertItem(*tx, e);
    tx.commit();
  }

  // Builds the main window on the first call and uses it again afterwards. The result is null if
  // the page in front is not this form.
  books::TsysRepConfLanc* open() {
    if (!window) mainWindow();
    runCommand(QStringLiteral("PluginLancamento"));
    return qobject_cast<books::TsysRepConfLanc*>(window->pageControl()->currentWidget());
  }

  // Picks a search field by its visible text, accents included. findText() gives -1 for an unknown
  // text, which would clear the selection instead of failing.
  static void choose(books::TsysRepConfLanc* form, const QString& field) {
    form->cboFieldLocate->setCurrentIndex(form->cboFieldLocate->findText(field));
  }

  // Declared in this order so that destruction runs backwards: the installed modules, the modules,
  // then the database.
  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

// One form goes through the whole sequence, and later steps build on the state left by earlier
// ones, such as the period box switched off under "Valor".
TEST_F(RepConfLancFormTest, SearchFieldShowsItsPageKeepsThePeriodForDatesAndListsOneBatchsEntries) {
  auto* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QString::fromUtf8("Conferência de Lançamentos Contábeis"));
  EXPECT_FALSE(form->chkModoTexto->isVisible());
  QStringList items;
  for (int i = 0; i < form->cboFieldLocate->count(); ++i)
    items << form->cboFieldLocate->itemText(i);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Conta"), QStringLiteral("Valor"),
                                QString::fromUtf8("Histórico"), QStringLiteral("Data"),
                                QString::fromUtf8("Lote/Lançamento"), QStringLiteral("Lote")}));
  EXPECT_EQ(form->cboFieldLocate->currentText(), QStringLiteral("Data"));
  // A search by date has no page of its own; the period is the search, so its box is checked and
  // cannot be switched off.
  EXPECT_FALSE(form->ntbPesquisa->isVisible());
  EXPECT_TRUE(form->chkPeriodo->isChecked());
  EXPECT_FALSE(form->chkPeriodo->isEnabled());
  EXPECT_EQ(form->DataInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(form->DataFinal->date(), QDate(2024, 3, 31));
  EXPECT_GT(form->cboPlano->count(), 0);

  choose(form, QStringLiteral("Valor"));
  EXPECT_TRUE(form->ntbPesquisa->isVisible());
  EXPECT_EQ(form->ntbPesquisa->currentWidget()->windowTitle(), QStringLiteral("Valor"));
  EXPECT_TRUE(form->chkPeriodo->isEnabled());
  // Under "Valor" the period is optional, and switching it off disables the dates along with the
  // label between them.
  form->chkPeriodo->click();
  EXPECT_FALSE(form->DataInicial->isEnabled());
  EXPECT_FALSE(form->labA->isEnabled());
  // No value has been typed yet, so the print is refused with a message and opens no preview.
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8("Informe um valor válido !!!")});
  EXPECT_EQ(form->preview(), nullptr);

  // Typed values and the chosen account reach the listing.
  form->edtValorInicial->setText(QStringLiteral("1250,5"));
  // Return makes the edit format its text: "1250,5" comes back as "1.250,50", with a grouping
  // point and two decimals.
  QTest::keyClick(form->edtValorInicial, Qt::Key_Return);
  EXPECT_EQ(form->edtValorInicial->text(), QStringLiteral("1.250,50"));
  choose(form, QStringLiteral("Conta"));
  form->cboPlano->setCurrentIndex(form->cboPlano->findText(QStringLiteral("FORNECEDOR A")));
  form->copyToEditor();
  EXPECT_EQ(form->listing().edtValorInicial,
            Money::fromInt(1250) + *Money::parse(std::string_view("0.5"), '.'));
  // The listing receives the account itself as well as the text shown for it.
  EXPECT_EQ(form->listing().cboPlano, test::journal::account(company, 11));
  EXPECT_EQ(form->listing().cboPlanoText, QStringLiteral("FORNECEDOR A"));
  // A point the edit accepts as the decimal separator is read as one, also
  // when the print runs before the edit is left.
  form->edtValorFinal->setText(QStringLiteral("100.5"));
  form->copyToEditor();
  EXPECT_EQ(form->listing().edtValorFinal, Money::fromInt(100) + *Money::parse(std::string_view("0.5"), '.'));
  // The same text that was just read as 100.50 is now put in the edit's own notation.
  QTest::keyClick(form->edtValorFinal, Qt::Key_Return);
  EXPECT_EQ(form->edtValorFinal->text(), QStringLiteral("100,50"));

  choose(form, QStringLiteral("Data"));
  // Going back to the date search checks the period again, although it was switched off above, and
  // the dates with it.
  EXPECT_TRUE(form->chkPeriodo->isChecked());
  EXPECT_TRUE(form->DataInicial->isEnabled());

  // Drops the earlier refusal, so that a failure below prints just what this run said.
  presenter.clear();
  choose(form, QString::fromUtf8("Lote/Lançamento"));
  EXPECT_EQ(form->ntbPesquisa->currentWidget()->windowTitle(), QString::fromUtf8("Lote/Lançamento"));
  // Batch 7, entries 3 to 5: three of its five entries, with the ones below 3 left out.
  form->edtNumLoteInicial->setValue(7);
  form->edtLancamentoInicialCL->setValue(3);
  form->edtLancamentoFinalCL->setValue(5);
  form->mnuPDF->trigger();
  form->def_btnPrinter->click();
  const QString pdf = reportsFolder() + QStringLiteral("rbLancamento.PDF");
  ASSERT_TRUE(QFile::exists(pdf)) << presenter.texts().join('|').toStdString();
  const QString text = test::pdfText(pdf);
  // The total is worked out from the three entries: 3 x 125.50 = 376.50. Its separator comes from
  // the form's own format settings, so the check does not depend on the locale.
  for (const QString& expected :
       {QString::fromUtf8("Conferência de Lançamentos Contábeis"), QStringLiteral("00007 - 00003"),
        QStringLiteral("00007 - 00005"), QStringLiteral("PAGAMENTO 4 DO LOTE 7"),
        QString::fromUtf8("Período de : 01/03/2024 à 31/03/2024"),
        QStringLiteral("376") + form->editor().formatSettings().decimalSeparator + QStringLiteral("50")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // One near miss for each condition: entry 2 lies just below the range in the right batch, and
  // entry 3 of batch 6 has a fitting number in the wrong batch.
  for (const QString& absent : {QStringLiteral("00007 - 00002"), QStringLiteral("00006 - 00003")})
    EXPECT_FALSE(text.contains(absent)) << absent.toStdString() << "\n" << text.toStdString();
}

TEST_F(RepConfLancFormTest, ScreenshotConferenciaLancamentos) {
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto* form = open();
  ASSERT_NE(form, nullptr);
  choose(form, QString::fromUtf8("Histórico"));
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("conferencia-lancamentos.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  // Generation goes on after the click, and a picture taken earlier could show an unfinished page.
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("conferencia-lancamentos-preview.png")));

  // The search by batch prints through its own template.
  form->preview()->close();
  // The form must have let go of the first preview before the next print, or the check for a new
  // one would pass on the old.
  ASSERT_TRUE(test::waitUntil([&] { return form->preview() == nullptr; }));
  window->pageControl()->setCurrentWidget(form);
  choose(form, QStringLiteral("Lote"));
  // The upper bound lies beyond batch 7, the last one in the database.
  form->edtNumLoteFinal->setValue(9);
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("conferencia-lancamentos-lote-preview.png")));
}

} // namespace
