// The cash book's dialog offscreen over the journal's test company: preset
// to the cash account, the two export items of the device menu, the entries
// font kept between sessions. With LD_SCREENSHOT_DIR set, the Screenshot
// tests save a picture of the form and of the template's first page.

#include "tests/books/db/RangeReportFixture.h"

#include "books/ui/RepDlgLivroCaixa.h"
#include "platform/report/PageDrawing.h"
#include "tests/support/QtTestApplication.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

using namespace ld;
using books::TsysRepDlgLivroCaixa;

namespace {

// Three entries touch the cash account, numbered 5 in the test chart: one in January and two in
// February. Opening the form on February makes the first count as the opening balance and the
// others as lines.
class RepDlgLivroCaixaTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    // In place before any form is built, so that fonts are stored in and read from this test's own
    // directory.
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    RangeReportFixture::SetUp();
    // The running balance is 100.00 before the period, then 100.00 + 1234.56 = 1334.56, then
    // 1334.56 - 12.50 = 1322.06.
    postMoved(5, 13, "100", QDate(2024, 1, 10), "CAPITAL INICIAL");
    postMoved(5, 11, "1234.56", QDate(2024, 2, 5), "VENDA A VISTA CONFORME NOTA FISCAL 123 EMITIDA NO DIA");
    postMoved(11, 5, "12.50", QDate(2024, 2, 6), "PAGAMENTO DE FORNECEDOR");
  }
  void TearDown() override {
    // Runs before the base TearDown, while the journal can still be queried.
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
    qunsetenv("LD_REGISTRY_FILE");
  }
  // Opens the form and sets the period to February 2024. The dates are set after InitAccountRange,
  // so they are the ones that stand when a test goes on.
  std::unique_ptr<TsysRepDlgLivroCaixa> open() {
    auto form = std::make_unique<TsysRepDlgLivroCaixa>(session, modules);
    EXPECT_FALSE(form->closedOnCreate()) << presenter.texts().join('|').toStdString();
    form->InitAccountRange();
    form->def_datInicial->setDate(QDate(2024, 2, 1));
    form->def_datFinal->setDate(QDate(2024, 2, 29));
    return form;
  }
  // Fills an entry between two accounts of company 1 and hands it to the base fixture's post().
  // The history goes through fromLatin1, so it has to be given as plain ASCII or Latin-1 text.
  void postMoved(int debit, int credit, const char* amount, const QDate& date, const char* history) {
    test::journal::Entry e;
    e.debit.account = test::journal::account(1, debit);
    e.credit.account = test::journal::account(1, credit);
    e.amount = test::journal::money(amount);
    e.date = date;
    e.history = QString::fromLatin1(history);
    post(e);
  }
  QTemporaryDir dir;
};

// The export is read back as bytes, so separators, decimal commas and line ends are checked
// exactly as written.
TEST_F(RepDlgLivroCaixaTest, OpensOnTheCashAccountAndExportsFromTheDeviceMenu) {
  auto form = open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Livro Caixa"));
  // Both ends of the range hold the same code, which narrows the book to the single cash account.
  EXPECT_EQ(form->range().InitialCode, QStringLiteral("1.1.01.001.0001"));
  EXPECT_EQ(form->range().FinalCode, QStringLiteral("1.1.01.001.0001"));
  EXPECT_FALSE(form->CkDataAbertura->isChecked());
  EXPECT_EQ(form->CSV1->text(), QStringLiteral("CSV"));
  EXPECT_EQ(form->Carneleo1->text(), QString::fromUtf8("Carnê Leão"));
  EXPECT_TRUE(form->popmnuDevice->actions().contains(form->CSV1));
  EXPECT_TRUE(form->popmnuDevice->actions().contains(form->Carneleo1));

  const QString name = dir.filePath(QStringLiteral("caixa"));
  // Answers the file name question without a dialog. The name has no extension; the export adds
  // ".csv" to it.
  form->cashBook().askExportFileName = [&name](const QString&) -> std::optional<QString> { return name; };
  form->CSV1->trigger();
  QFile file(name + QStringLiteral(".csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << presenter.texts().join('|').toStdString();
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last CRLF
  // Splitting at the line feed leaves the carriage return on each line. The 100,00 is January's
  // entry, carried into the period as the opening balance.
  EXPECT_EQ(lines[0], QByteArray("01022024;0;SALDO ANTERIOR;100,00;0;100,00\r"));
  // Debit 1234,56, credit 0, and the balance after the entry: 100,00 + 1234,56 = 1334,56.
  EXPECT_TRUE(lines[1].endsWith(";1234,56;0;1334,56\r"));
}

// The first form is destroyed at the end of the block, so the second has just the registry file to
// learn the font from.
TEST_F(RepDlgLivroCaixaTest, TheEntriesFontIsKeptBetweenSessions) {
  {
    auto form = open();
    form->askFont = [](const QFont&) -> std::optional<QFont> {
      return QFont(QStringLiteral("Courier New"), 7);
    };
    form->labFonteLancamentosClick();
    EXPECT_EQ(form->cashBook().labFonteLancamentos.pointSize, 7);
  }
  auto form = open();
  EXPECT_EQ(form->cashBook().labFonteLancamentos.family, QStringLiteral("Courier New"));
  EXPECT_EQ(form->cashBook().labFonteLancamentos.pointSize, 7);
}

TEST_F(RepDlgLivroCaixaTest, ScreenshotForm) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto form = open();
  form->resize(1100, 760);
  form->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("RepDlgLivroCaixa.png"))));
}

TEST_F(RepDlgLivroCaixaTest, ScreenshotTemplatePage) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto form = open();
  form->copyToEditor();
  books::CashBookReport& book = form->cashBook();
  // The report is opened through the preview click first; the template and format settings are
  // replaced afterwards, before the pages are started.
  ASSERT_TRUE(book.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
  report::Report& rep = book.report();
  // Loaded straight from the source tree, so the picture shows the template as it stands there.
  rep.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/rbLivroCaixa.rtm"));
  rep.loadTemplate();
  rep.setFormatSettings(report::FormatSettings{});
  const auto producer = rep.start();
  report::PageDrawing page;
  // Just the first page is asked for, whatever the length of the book.
  ASSERT_TRUE(producer->nextPage(page));
  report::RenderContext render;
  ASSERT_TRUE(report::renderPageImage(page, 110, render)
                  .save(QDir(folder).filePath(QStringLiteral("rbLivroCaixa.png"))));
}

} // namespace
