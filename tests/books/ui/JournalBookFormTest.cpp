// The journal book and the book terms from their menu entries: docked with
// their defaults, a refused period, the journal and the terms as PDF, and
// the screenshots.

#include "books/ui/BooksScreens.h"
#include "books/ui/DlgRepTermoAbEn.h"
#include "books/ui/RepDiario.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;

namespace {

// Fixture for the journal book and the terms. SetUp posts on two consecutive days, which gives the
// book two daily totals to print and leaves the rest of March empty for the test without movement.
// The journal invariant is checked after every test.
class JournalBookFormTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* name : {"rbDiario.rtm", "rbTermoAbEnc.rtm"})
      QFile::copy(test::sourceRoot() + QStringLiteral("/books/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    // The purchase credits the supplier with 1000.00 and the next day's payment debits 250.00, so
    // 750.00 stays open. The two histories differ, so a printed line can be told by its text.
    post(5, 11, "1000.00", QDate(2024, 3, 5), "COMPRA A PRAZO");
    post(11, 5, "250.00", QDate(2024, 3, 6), "PAGAMENTO PARCIAL AO FORNECEDOR");
    books::registerBooksScreens();
  }
  void TearDown() override {
    // Printing must leave the journal as it was; problems found here fail the test by their texts.
    EXPECT_EQ(test::journalInvariantProblems(modules.VantorServer(), company), QStringList());
    ShellFixture::TearDown();
    for (const char* name : {"TsysRepDiario", "TsysDlgRepTermoAbEn"})
      UnregisterScreenClass(QLatin1String(name));
  }

  // Writes and commits one balanced entry. The amount needs '.' as its decimal sign, since the
  // parse result is used unchecked; the history is read as UTF-8, so accents are allowed.
  void post(int debit, int credit, const char* amount, const QDate& date, const char* history) {
    test::journal::Entry e;
    e.company = company;
    e.debit.account = test::journal::account(company, debit);
    e.credit.account = test::journal::account(company, credit);
    e.amount = *Money::parse(std::string_view(amount), '.');
    e.date = date;
    e.history = QString::fromUtf8(history);
    db::TransactionGuard tx(modules.VantorServer());
    test::journal::insertItem(*tx, e);
    tx.commit();
  }

  // Returns the page in front after the command, or null when it is of another class or there is
  // none; the window is made by the first call.
  template <class Form> Form* open(const char* command) {
    if (!window) mainWindow();
    runCommand(QLatin1String(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  // Declared in order of dependence: destruction runs backwards, so the database outlives the
  // modules connected to it.
  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

TEST_F(JournalBookFormTest, JournalOpensWithItsDefaultsRefusesAnInvertedPeriodAndPrintsItsPdf) {
  auto* form = open<books::TsysRepDiario>("PluginLivroDiario");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QString::fromUtf8("Livro Diário"));
  // The proposed period is the whole month of March 2024, which holds both postings.
  EXPECT_EQ(form->def_datInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(form->def_datFinal->date(), QDate(2024, 3, 31));
  EXPECT_EQ(form->def_edtZodadInicial->value(), 1);
  EXPECT_EQ(form->RGImpressao->checkedButton()->text(), QString::fromUtf8("Código Ordenado"));
  EXPECT_TRUE(form->chkValorZero->isChecked());
  EXPECT_TRUE(form->def_cheSaldosEncerrados->isChecked());
  EXPECT_TRUE(form->def_cheImpSaldosCorrigidosDep->isChecked());
  EXPECT_FALSE(form->CkDataAbertura->isChecked());
  EXPECT_FALSE(form->def_edtcodFilialInicial->isEnabled()); // no branches in this company

  // PDF is chosen before the refused run, so the absence of a file below really shows that nothing
  // was printed. The choice stays on for the later clicks of this test.
  form->mnuPDF->trigger();
  const QString pdf = reportsFolder() + QStringLiteral("rbDiario.PDF");
  // The period is turned round, from 31 March back to 1 March, and must be refused with a message.
  form->def_datInicial->setDate(QDate(2024, 3, 31));
  form->def_datFinal->setDate(QDate(2024, 3, 1));
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Data Final menor que data Inicial !!!")});
  EXPECT_FALSE(QFile::exists(pdf));

  // Empties the message list, so that a failure further down reports only what the later runs
  // said.
  presenter.clear();
  form->def_datInicial->setDate(QDate(2024, 3, 1));
  form->def_datFinal->setDate(QDate(2024, 3, 31));
  // The number is printed padded to five digits, so 41 is looked for as "00041".
  form->def_edtZodadInicial->setValue(41);
  form->def_btnPrinter->click();
  ASSERT_TRUE(QFile::exists(pdf)) << presenter.texts().join('|').toStdString();
  const QString text = test::pdfText(pdf);
  // Each day with entries ends in a total of its own: one for 5 March and one for 6 March.
  for (const QString& expected :
       {QString::fromUtf8("LIVRO DIÁRIO"), QStringLiteral("00041"),
        QString::fromUtf8("Período de: 01/03/2024 à 31/03/2024"), QStringLiteral("05/03/2024"),
        QStringLiteral("CAIXA"), QStringLiteral("FORNECEDOR A"), QStringLiteral("COMPRA A PRAZO"),
        QStringLiteral("TOTAL DO DIA 05/03/2024 = >"), QStringLiteral("TOTAL DO DIA 06/03/2024 = >")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8("SEM MOVIMENTAÇÃO"))) << text.toStdString();

  // Without this the file of the previous run would satisfy the existence check below.
  QFile::remove(pdf);
  // The postings are of 5 and 6 March, so 20 to 25 March holds none. The book is still printed,
  // with the notice that there was no movement.
  form->def_datInicial->setDate(QDate(2024, 3, 20));
  form->def_datFinal->setDate(QDate(2024, 3, 25));
  form->def_btnPrinter->click();
  ASSERT_TRUE(QFile::exists(pdf)) << presenter.texts().join('|').toStdString();
  EXPECT_TRUE(test::pdfText(pdf).contains(QString::fromUtf8("SEM MOVIMENTAÇÃO")));
}

TEST_F(JournalBookFormTest, EntriesFontAndNoBreakSwitchSurviveARestart) {
  auto* form = open<books::TsysRepDiario>("PluginLivroDiario");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->journal().entriesFont.family, QStringLiteral("Arial"));
  // Replaces the font dialog, so that the click below gets its answer at once.
  form->askFont = [](const QFont&) -> std::optional<QFont> {
    return QFont(QStringLiteral("Courier New"), 7);
  };
  form->labFonteLancamentosClick();
  form->chkNaoUsarQuebra->setChecked(true);
  // Both settings must outlast even the cancel button.
  form->def_btnCancelar->click();
  // The old page has to be gone before the command is run again; otherwise open() could return the
  // very form that was changed, and the test would prove nothing about stored settings.
  ASSERT_TRUE(test::waitUntil([&] { return window->pageControl()->count() == 0; }));

  auto* again = open<books::TsysRepDiario>("PluginLivroDiario");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->journal().entriesFont.family, QStringLiteral("Courier New"));
  EXPECT_EQ(again->journal().entriesFont.pointSize, 7);
  EXPECT_TRUE(again->chkNaoUsarQuebra->isChecked());
  // A cancelled dialog changes nothing.
  again->askFont = [](const QFont&) -> std::optional<QFont> { return std::nullopt; };
  again->labFonteLancamentosClick();
  // The stored font stays in use, not the default "Arial" seen at the first opening.
  EXPECT_EQ(again->journal().entriesFont.family, QStringLiteral("Courier New"));
}

TEST_F(JournalBookFormTest, TermsOpenWithTheirTextsAndPrintTwoPages) {
  auto* form = open<books::TsysDlgRepTermoAbEn>("PluginTermo");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(form->cboLivro->currentText(), QString::fromUtf8("Diário"));
  EXPECT_EQ(form->datInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(form->edtZodadInicial->value(), 1);
  EXPECT_TRUE(form->edtMensagemTermoAbertura->toPlainText().contains(QStringLiteral("FOLHA(S) NUMERADA(S)")));
  EXPECT_FALSE(form->chkModoTexto->isEnabled());

  // Index 0 is "Diário", the default; index 1 makes the terms speak of the "LIVRO RAZÃO".
  form->cboLivro->setCurrentIndex(1);
  // The last page number turns up twice: as "Fol. 0250" and spelled out as "DUZENTOS e CINQUENTA".
  // The first page keeps the default 1, printed as "Fol. 0001".
  form->edtZodadInicial->setValue(250);
  form->mnuPDF->trigger();
  form->def_btnPrinter->click();
  const QString pdf = reportsFolder() + QStringLiteral("rbTermoAbEnc.PDF");
  ASSERT_TRUE(QFile::exists(pdf)) << presenter.texts().join('|').toStdString();
  const QString text = test::pdfText(pdf);
  const qsizetype opening = text.indexOf(QStringLiteral("TERMO DE ABERTURA"));
  const qsizetype closing = text.indexOf(QStringLiteral("TERMO DE ENCERRAMENTO"));
  // indexOf gives -1 for a missing text. With the opening term found at 0 or later, a closing
  // position beyond it proves both that the second term exists and that it comes after the first.
  ASSERT_GE(opening, 0) << text.toStdString();
  EXPECT_GT(closing, opening);
  // The extracted text has a form feed at the end of each page, so two of them mean two pages.
  EXPECT_EQ(text.count(QChar(u'\f')), 2) << "two pages";
  for (const QString& expected :
       {QStringLiteral("Fol. 0001"), QStringLiteral("Fol. 0250"), QString::fromUtf8("LIVRO RAZÃO"),
        QStringLiteral("DUZENTOS e CINQUENTA"), QStringLiteral("SERVIU")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(JournalBookFormTest, ScreenshotLivroDiarioETermo) {
  // Without a target folder in the environment there is nowhere to save to, and the test is
  // skipped.
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto* form = open<books::TsysRepDiario>("PluginLivroDiario");
  ASSERT_NE(form, nullptr);
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("livro-diario.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr);
  // Waits for the background generation, so that the picture shows a finished page.
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("livro-diario-preview.png")));

  // The terms open as a second page and come to the front, so the following grabs show them and no
  // longer the journal.
  auto* terms = open<books::TsysDlgRepTermoAbEn>("PluginTermo");
  ASSERT_NE(terms, nullptr);
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("termo.png")));
  terms->def_btnPrinter->click();
  ASSERT_NE(terms->preview(), nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return !terms->preview()->ppViewer1->isGenerating(); }));
  terms->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("termo-preview.png")));
}

} // namespace
