// The income statement's dialog from its menu entry: docked with the
// working month and "3;4", the DLPA controls following "Imprimir DLPA",
// reversed dates refused before anything prints, and a screenshot.

#include "statements/ui/DlgRepDRE.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "statements/ui/StatementsScreens.h"
#include "tests/books/ui/ShellFixture.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/TestDatabase.h"

#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace ld;

namespace {

// Drives the dialog through the shell: open() runs the menu command and returns the page that
// became current, and the tests click its widgets, then read the messages gathered in presenter
// and the form's preview(). SetUp prepares what that path uses: the report template, a connected
// database, a company with its chart and the registered screens. configure() writes straight to
// the database, so it may run before or after open(), but must come before a print that is
// expected to succeed.
class DlgRepDRETest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    QFile::copy(test::sourceRoot() + QStringLiteral("/statements/reports/rbDRE.rtm"),
                reportsFolder() + QStringLiteral("rbDRE.rtm"));
    // The connection is set first because createCompany, and later configure(), work through
    // modules.VantorServer().
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    ld::statements::registerStatementsScreens();
  }
  void TearDown() override {
    ShellFixture::TearDown();
    // The registration is kept by class name outside the fixture object, so it has to be taken
    // back by name after each test.
    fw::UnregisterScreenClass(QStringLiteral("TsysDlgRepDRE"));
  }

  ld::statements::TsysDlgRepDRE* open() {
    // The window is built once and reused. The cast yields null when the current page is of
    // another class or there is no page, so callers assert on the result before using it.
    if (!window) mainWindow();
    runCommand(QStringLiteral("PluginDRE"));
    return qobject_cast<ld::statements::TsysDlgRepDRE*>(window->pageControl()->currentWidget());
  }

  // One account of the chart into a DRE group.
  void configure(int local, const char* group) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_CONFIGURACAO_DRE"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    // The same account is passed as PID_PLANO and PID_PLANO_PAI, so it is entered as its own
    // parent.
    sp.setParam(QStringLiteral("PID_PLANO"), test::journal::account(company, local));
    sp.setParam(QStringLiteral("PCD_GRAU"), QStringLiteral("3"));
    sp.setParam(QStringLiteral("PCD_ORDEM"), 0);
    sp.setParam(QStringLiteral("PID_PLANO_PAI"), test::journal::account(company, local));
    sp.setParam(QStringLiteral("PCD_TIPO"), QString::fromLatin1(group));
    sp.execute(*tx);
    tx.commit();
  }

  // Declaration order matters: members are destroyed in reverse, so installModules goes before the
  // modules it refers to, and modules before the database it is connected to.
  test::TestDatabase database;
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules installModules{modules};
};

TEST_F(DlgRepDRETest, OpensDockedOnTheWorkingMonthAndTheDlpaControlsFollowTheirBox) {
  auto* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(pages->tabText(pages->currentIndex()),
            QString::fromUtf8("D.R.E. (Demonstrativo de Resultado do Exercício)"));
  EXPECT_EQ(form->def_labComentario->text(),
            QString::fromUtf8("Impirmir Demonstração de Resultado do Exercício"));
  EXPECT_EQ(form->def_datInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(form->def_datFinal->date(), QDate(2024, 3, 31));
  EXPECT_EQ(form->cboGrau->currentText(), QStringLiteral("3;4"));
  EXPECT_EQ(form->cboGrau->count(), 7);
  EXPECT_TRUE(form->rdbModelo1->isChecked());
  EXPECT_FALSE(form->chkInfoSaldoAntDLPA->isEnabled());
  EXPECT_FALSE(form->edtDLPA->isEnabled());
  // isHidden() reports an explicit hide, so the check does not depend on the window being on
  // screen.
  EXPECT_FALSE(form->chkModoTexto->isHidden());

  form->chkImprimirDLPA->click();
  EXPECT_TRUE(form->chkInfoSaldoAntDLPA->isEnabled());
  EXPECT_TRUE(form->edtDLPA->isEnabled());
  // click() does nothing on a disabled box, so this step relies on the previous click having
  // enabled it.
  form->chkInfoSaldoAntDLPA->click();
  form->edtDLPA->clear();
  QTest::keyClicks(form->edtDLPA, QStringLiteral("12x5"));
  EXPECT_EQ(form->edtDLPA->text(), QStringLiteral("125")); // the letter is refused
  form->copyToEditor();
  EXPECT_EQ(form->statement().edtDLPA, Money::fromInt(125));

  // The second click unticks the box. The test makes no further copyToEditor() call, yet the 125
  // already copied must read back as Money().
  form->chkImprimirDLPA->click();
  EXPECT_FALSE(form->chkInfoSaldoAntDLPA->isChecked());
  EXPECT_FALSE(form->chkInfoSaldoAntDLPA->isEnabled());
  EXPECT_FALSE(form->edtDLPA->isEnabled());
  EXPECT_EQ(form->statement().edtDLPA, Money());
}

TEST_F(DlgRepDRETest, ReversedDatesAreRefusedAndNothingPrints) {
  auto* form = open();
  ASSERT_NE(form, nullptr);
  form->def_datInicial->setDate(QDate(2024, 3, 31));
  form->def_datFinal->setDate(QDate(2024, 3, 1));
  form->def_btnPrinter->click();
  // Comparing the whole list also proves that exactly one message was shown.
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Data Final menor que data Inicial !!!")});
  EXPECT_EQ(form->preview(), nullptr);
}

TEST_F(DlgRepDRETest, WithoutAConfigurationItSaysSoAndShowsNoPage) {
  auto* form = open();
  ASSERT_NE(form, nullptr);
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{statements::IncomeStatementReport::notConfiguredText()});
  EXPECT_EQ(form->preview(), nullptr);

  configure(13, "1");
  // Messages accumulate, so the first refusal must be dropped or the isEmpty() check below would
  // fail on it.
  presenter.clear();
  form->def_btnPrinter->click();
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  ASSERT_NE(form->preview(), nullptr);
  // Pages are still being generated after the click returns; waiting keeps the form alive until
  // the viewer has finished.
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
}

TEST_F(DlgRepDRETest, ScreenshotDRE) {
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  configure(13, "1");
  auto* form = open();
  ASSERT_NE(form, nullptr);
  form->chkImprimirDLPA->click();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("dre.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("dre-preview.png")));
}

} // namespace
