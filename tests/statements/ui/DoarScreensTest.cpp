// The funds statement's two screens from their menu entries, offscreen: the
// configuration dialog's buttons, formula keys and trees reaching the
// table, and the statement's form printing through its template. With
// LD_SCREENSHOT_DIR set it also saves pictures of both and of a preview.

#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "statements/ui/DlgConfigDOAR.h"
#include "statements/ui/ReportDOAR.h"
#include "statements/ui/StatementsScreens.h"
#include "tests/books/ui/ShellFixture.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace ld;

namespace {

// Both screens are reached through open(), which runs a menu command in the shared window and
// casts the current page to the wanted form. Configuration lines get into CONFIGURACAO_DOAR in two
// ways: through the dialog's panel and save button, or directly with exec(), which commits so the
// forms can read them. The statement form then prints from those lines, so they must be in place
// before its print button is clicked. Account numbers in the formulas, such as 12005, belong to
// the chart SetUp creates for the company.
class DoarScreensTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    QFile::copy(test::sourceRoot() + QStringLiteral("/statements/reports/rbDOAR_A1.rtm"),
                reportsFolder() + QStringLiteral("rbDOAR_A1.rtm"));
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    ld::statements::registerStatementsScreens();
  }
  void TearDown() override {
    ShellFixture::TearDown();
    fw::UnregisterScreenClass(QStringLiteral("TsysDlgConfigDOAR"));
    fw::UnregisterScreenClass(QStringLiteral("TsysReportDOAR"));
  }

  void exec(const QString& sql) {
    // The SQL runs as given, in its own transaction; if execute throws, the commit is never
    // reached.
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    tx.commit();
  }

  template <class Form> Form* open(const char* command) {
    // A second call reuses the window, which lets one test open both screens in turn. A page of
    // another class gives null.
    if (!window) mainWindow();
    runCommand(QLatin1String(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  static QPushButton* button(QWidget* form, const char* name) {
    // The search goes by object name through all descendants and gives null if no QPushButton has
    // that name. Callers click the result directly, so the name must match exactly.
    return form->findChild<QPushButton*>(QLatin1String(name));
  }

  // Members are destroyed in reverse order, so the installed modules are withdrawn first and the
  // database goes last.
  test::TestDatabase database;
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules installModules{modules};
};

TEST_F(DoarScreensTest, AGroupsPlusOpensThePanelAndTheSavedLineJoinsItsTree) {
  auto* d = open<ld::statements::TsysDlgConfigDOAR>("PluginConfiguracaoDOAR");
  ASSERT_NE(d, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_FALSE(d->pnlDoar->isEnabled());
  // Index 1 is the button of group "1", whose tree is read after the save.
  d->addButtons.at(1)->click(); // Aplicações
  EXPECT_TRUE(d->pnlDoar->isEnabled());
  // The caption tells the two modes apart: this text for a new line, "&Gravar Edição" once an
  // existing line is loaded.
  EXPECT_EQ(d->btnGravarDoar->text(), QStringLiteral("&Gravar D.O.A.R."));

  QTest::keyClicks(d->EdNomeDoar, QStringLiteral("compras"));
  EXPECT_EQ(d->EdNomeDoar->text(), QStringLiteral("COMPRAS"));
  // Lower-case letters and other signs insert nothing; "," becomes ".".
  QTest::keyClicks(d->MemoExpressao, QStringLiteral("C(12005)xc,5"));
  EXPECT_EQ(d->MemoExpressao->toPlainText(), QStringLiteral("C(12005).5"));
  // Delete (which carries the character 127 on X11) and Backspace still erase.
  QTextCursor end = d->MemoExpressao->textCursor();
  // Position 9 lies between "." and "5" in "C(12005).5". Delete removes the "5", Backspace removes
  // the ".", and typing ".5" at the caret, now at 8, restores the text.
  end.setPosition(9);
  d->MemoExpressao->setTextCursor(end);
  // The event is built by hand to fix its text to character 127; a filter that looked only at the
  // character would swallow the key.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
  QApplication::sendEvent(d->MemoExpressao, &del);
  QTest::keyClick(d->MemoExpressao, Qt::Key_Backspace);
  QTest::keyClicks(d->MemoExpressao, QStringLiteral(".5"));
  EXPECT_EQ(d->MemoExpressao->toPlainText(), QStringLiteral("C(12005).5"));
  // Tab leaves the field (to the save button) and Shift+Tab comes back,
  // neither typing nor being swallowed.
  window->show();
  window->activateWindow();
  // focusWidget() gives a widget only while a window of the application is active, so the focus
  // checks below need this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  d->MemoExpressao->setFocus();
  // A QPlainTextEdit inserts a tab character by default, so the form has to turn this key into a
  // focus change.
  QTest::keyClick(d->MemoExpressao, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d->btnGravarDoar);
  QTest::keyClick(d->btnGravarDoar, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), d->MemoExpressao);
  EXPECT_EQ(d->MemoExpressao->toPlainText(), QStringLiteral("C(12005).5"));
  // With nothing selected an operator goes to the end, not to the caret.
  QTextCursor caret = d->MemoExpressao->textCursor();
  // textCursor() returns a copy, so the move takes effect only through setTextCursor(). Inserting
  // at caret 2 would have given "C(*12005).5".
  caret.setPosition(2);
  d->MemoExpressao->setTextCursor(caret);
  button(d, "btnVezes")->click();
  EXPECT_EQ(d->MemoExpressao->toPlainText(), QStringLiteral("C(12005).5*"));
  // An account goes to the caret.
  d->setAccountPicker([] { return std::optional<int>(12011); });
  caret.setPosition(0);
  d->MemoExpressao->setTextCursor(caret);
  button(d, "btnIncluirConta")->click();
  EXPECT_EQ(d->MemoExpressao->toPlainText(), QStringLiteral("C(12011)C(12005).5*"));
  // The key checks left a text that is no usable formula; setPlainText replaces it whole, without
  // passing through the key handling, before the save.
  d->MemoExpressao->setPlainText(QStringLiteral("C(12005)*2"));
  d->CB_TIPO->setChecked(true);
  d->btnGravarDoar->click();
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();

  QTreeWidget* tree = d->groupTree(QStringLiteral("1"));
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("COMPRAS"));
  // A successful save closes and empties the panel, so the next line again starts from a plus
  // button.
  EXPECT_FALSE(d->pnlDoar->isEnabled());
  EXPECT_TRUE(d->EdNomeDoar->text().isEmpty());

  // A click on the line fills the panel in edit mode.
  tree->setCurrentItem(tree->topLevelItem(0));
  // setCurrentItem only selects the line; the click handler is called directly with the group
  // whose tree holds the selection.
  d->treeClick(QStringLiteral("1"));
  EXPECT_EQ(d->btnGravarDoar->text(), QStringLiteral("&Gravar Edição"));
  EXPECT_EQ(d->MemoExpressao->toPlainText(), QStringLiteral("C(12005)*2"));
  EXPECT_TRUE(d->CB_TIPO->isChecked());
}

TEST_F(DoarScreensTest, TheStatementPrintsThroughItsTemplate) {
  // The formula is a plain number, so the line's value depends on no account balance.
  exec(
      QStringLiteral("insert into CONFIGURACAO_DOAR (ID_EMPRESA, CD_TIPO, CD_NOME, CD_FORMULA, CD_DESCRICAO, "
                     "TIPO) values (12, '0', 'LUCRO', '1500.50', '', '0')"));
  auto* form = open<ld::statements::TsysReportDOAR>("PluginRepDOAR");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Relatório D.O.A.R."));
  EXPECT_EQ(form->def_datInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(form->def_datFinal->date(), QDate(2024, 3, 31));
  EXPECT_FALSE(form->chkModoTexto->isEnabled());
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  // One configured line gives one row in the data behind the report.
  EXPECT_EQ(form->doar().MemoryData().rowCount(), 1);
}

TEST_F(DoarScreensTest, ScreenshotDoarScreens) {
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_ID_ATIVO_CIRCULANTE, "
                      "PL_ID_PASSIVO_CIRCULANTE) values (12, 12002, 12008)"));
  // Each row holds group, name and formula. Group "0" gets two lines and the others one each, so
  // every tree has content; the formulas mix plain numbers, accounts and a product.
  const char* const rows[][3] = {{"0", "LUCRO DO EXERCICIO", "1500.50"},
                                 {"0", "DEPRECIACOES", "C(12006)"},
                                 {"1", "COMPRA DE IMOBILIZADO", "C(12005)*2"},
                                 {"2", "AUMENTO DE CAPITAL", "250"},
                                 {"3", "EMPRESTIMOS", "C(12011)"}};
  // The three-argument arg() replaces all markers in one pass. The values land between SQL quotes,
  // so they must not contain an apostrophe.
  for (const auto& r : rows)
    exec(QStringLiteral("insert into CONFIGURACAO_DOAR (ID_EMPRESA, CD_TIPO, CD_NOME, CD_FORMULA, "
                        "CD_DESCRICAO, TIPO) values (12, '%1', '%2', '%3', '', '0')")
             .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])));
  auto* d = open<ld::statements::TsysDlgConfigDOAR>("PluginConfiguracaoDOAR");
  ASSERT_NE(d, nullptr);
  QTreeWidget* tree = d->groupTree(QStringLiteral("1"));
  tree->setCurrentItem(tree->topLevelItem(0));
  // Loading the first line of group "1" puts COMPRA DE IMOBILIZADO into the panel, so the picture
  // shows edit mode.
  d->treeClick(QStringLiteral("1"));
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("doar-config.png")));

  auto* form = open<ld::statements::TsysReportDOAR>("PluginRepDOAR");
  ASSERT_NE(form, nullptr);
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("doar-report.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  // The viewer must have finished its pages before the width zoom and the grab, or the picture
  // could miss them.
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("doar-report-preview.png")));
}

} // namespace
