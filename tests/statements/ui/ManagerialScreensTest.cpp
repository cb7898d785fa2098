// The managerial statements' and the financial ratios' screens from their
// menu entries: the grouped variant's columns, the period form's choices,
// the ratios' configuration check, and screenshots of each with a preview.

#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "statements/ui/DlgAnaliseFinanceira.h"
#include "statements/ui/DlgRepDREGerencial.h"
#include "statements/ui/DlgRepDREGerencialA.h"
#include "statements/ui/RepDlgAnaliseFinanceira.h"
#include "statements/ui/StatementsScreens.h"
#include "tests/books/ui/ShellFixture.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <map>

using namespace ld;

namespace {

// Opens the managerial statements and the ratios from their menu commands and follows them up to
// the print, which either gives a preview or a message in the presenter. SetUp() configures two
// accounts for the managerial statements but none for the ratios, so the ratio tests start from a
// refusal and the screenshot test adds the missing row itself. open() brings a form to the front
// and shoot() pictures it before and after printing.
class ManagerialScreensTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The forms print from different templates, and the tests between them use several, so all
    // five are copied before any form opens.
    for (const char* name : {"rbDREGerencial.rtm", "rbDREGerencial_C.rtm", "rbDREGerencial_A2.rtm",
                             "rbDREGerencial_A4.rtm", "rbAnaliseFinanceira.rtm"})
      QFile::copy(test::sourceRoot() + QStringLiteral("/statements/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    // createCompany() and exec() both use the server behind this connection, so it has to be made
    // first.
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    // Assets as revenue, liabilities as costs: enough lines to print.
    exec(QStringLiteral(
        "insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO) values (12, 12002, '1')"));
    exec(QStringLiteral(
        "insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO) values (12, 12008, '0')"));
    ld::statements::registerStatementsScreens();
  }
  // Names are withdrawn for the whole group of screens, including some that no test here opens,
  // such as the configuration ones, because SetUp() registers the group with one call.
  void TearDown() override {
    ShellFixture::TearDown();
    for (const char* name :
         {"TsysDlgConfigDRE", "TsysDlgParametroConta", "TsysDlgRepDRE", "TsysDlgRepDREGerencial",
          "TsysDlgRepDREGerencial_A", "TsysDlgAnaliseFinanceira", "TsysRepDlgAnaliseFinanceira"})
      fw::UnregisterScreenClass(QLatin1String(name));
  }

  // Runs one statement in a transaction of its own and commits it, so that the screens can read
  // the row from their own transactions. If execute() throws, the commit is not reached.
  void exec(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    tx.commit();
  }

  // The window is made once and kept, so a test can open several forms one after another. The
  // result is null when the page in front is not a Form, which callers check before they use it.
  template <class Form> Form* open(const char* command) {
    if (!window) mainWindow();
    runCommand(QLatin1String(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  // Works for any form that has def_btnPrinter and preview(). It saves name.png before the print
  // and name-preview.png after it. An ASSERT that fails here leaves this function alone: the
  // calling test goes on with its next line.
  template <class Form> void shoot(Form* form, const char* name) {
    // Callers test the variable first. An empty value would not stop this function, since a QDir
    // with an empty path means the working directory.
    const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    // Lets the new page lay itself out and paint before it is grabbed.
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral(".png")));
    form->def_btnPrinter->click();
    ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
    // The preview is still being generated when the click returns; a grab now could catch an
    // unfinished page.
    ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
    form->preview()->spbPreviewWidthClick();
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral("-preview.png")));
  }

  // Destruction runs upwards: the installed modules are withdrawn first, then the modules go, and
  // the database they use goes last.
  test::TestDatabase database;
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules installModules{modules};
};

TEST_F(ManagerialScreensTest, GroupedCommandShowsTheColumnsAndTheHeadOffice) {
  auto* form = open<ld::statements::TsysDlgRepDREGerencial>("PluginDREGerencialAgrupado");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Demonstração de Resultado Gerencial Agrupado"));
  // The grouped form proposes cost centres 1 to 3 in order and leaves the fourth box at 0, which
  // counts as not chosen, as the refusal below shows.
  EXPECT_EQ(form->custo[0]->value(), 1);
  EXPECT_EQ(form->custo[2]->value(), 3);
  EXPECT_EQ(form->custo[3]->value(), 0);
  // These edits are found by object name. findChild() returns null for a name that no longer
  // exists, so renaming a widget crashes the test instead of failing it.
  EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("def_edtcodFilialInicial"))->text(),
            QStringLiteral("1"));
  EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("def_edtNomeFilialInicial"))->text(),
            QStringLiteral("FILIAL 1"));
  // The grouped form works with one branch: the first is filled in with its name and the edit for
  // a last one is hidden.
  EXPECT_TRUE(form->findChild<QLineEdit*>(QStringLiteral("def_codFilialFinal"))->isHidden());
  EXPECT_FALSE(form->findChild<QCheckBox*>(QStringLiteral("def_cheSaldosEncerrados"))->isEnabled());
  (void)pages;

  // With every box at 0 no centre is left, and the print has to stop with a message before a
  // preview exists.
  for (QSpinBox* box : form->custo)
    box->setValue(0);
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Informe os centros de custo ?")});
  EXPECT_EQ(form->preview(), nullptr);
}

// SetUp() puts nothing in CONFIGURACAO_AN_FINANCEIRA, so the check finds all five accounts missing
// and names them in one message.
TEST_F(ManagerialScreensTest, RatiosWithoutConfigurationPrintNothing) {
  auto* form = open<ld::statements::TsysRepDlgAnaliseFinanceira>("PluginAnaliseFinanceira");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral(
                                   "Configure as contas da Análise Financeira: [Ativo Circulante, Passivo "
                                   "Circulante, Real. Longo Prazo, Exig. Longo Prazo, Ativo Total]")});
  EXPECT_EQ(form->preview(), nullptr);
}

TEST_F(ManagerialScreensTest, BranchesTypedAndNeverLeftReachTheRun) {
  // The print button takes no focus, so the edits are never left.
  control.CompanyProperties.add(QStringLiteral("pr_filial"), QStringLiteral("S"));
  auto* form = open<ld::statements::TsysRepDlgAnaliseFinanceira>("PluginAnaliseFinanceira");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  // setText() does not emit editingFinished, so the branch lookup that leaving an edit would start
  // has not run. The print itself must pick up both codes.
  form->findChild<QLineEdit*>(QStringLiteral("def_edtcodFilialInicial"))->setText(QStringLiteral("1"));
  form->findChild<QLineEdit*>(QStringLiteral("def_codFilialFinal"))->setText(QStringLiteral("2"));
  form->def_btnPrinter->click();
  // The ratios are not configured, so no preview comes; the branches must nevertheless have been
  // taken over by then.
  EXPECT_EQ(form->preview(), nullptr);
  // The name was never typed: it shows that code 2 was looked up during the click.
  EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("def_edtNomeFilialFinal"))->text(),
            QStringLiteral("FILIAL 2"));
  // Copied to a map so that the checks do not depend on the order of the parameters. A name that
  // is absent yields a default value and not an error in the lookup.
  std::map<QString, db::Value> params;
  for (const auto& [name, value] : form->analysis().analysisParams())
    params[name] = value;
  EXPECT_EQ(params[QStringLiteral("PTIPOSELECAO")].toString(), QStringLiteral("F"));
  EXPECT_EQ(params[QStringLiteral("PID_FILIAL_INI")].toInt(), 1);
  EXPECT_EQ(params[QStringLiteral("PID_FILIAL_FIM")].toInt(), 2);
}

// Three variants are opened in one window. shoot() leaves its preview open, so each open() has to
// bring its own form to the front before the next picture.
TEST_F(ManagerialScreensTest, ScreenshotManagerialStatements) {
  if (qEnvironmentVariable("LD_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto* plain = open<ld::statements::TsysDlgRepDREGerencial>("PluginDREGerencial");
  ASSERT_NE(plain, nullptr) << presenter.texts().join('|').toStdString();
  // Set before shoot(), which prints with whatever the form holds at that moment.
  plain->def_cheSaldosZerados->setChecked(true);
  shoot(plain, "dre-gerencial");
  auto* grouped = open<ld::statements::TsysDlgRepDREGerencial>("PluginDREGerencialAgrupado");
  ASSERT_NE(grouped, nullptr);
  grouped->def_cheSaldosZerados->setChecked(true);
  shoot(grouped, "dre-gerencial-agrupado");
  auto* periods = open<ld::statements::TsysDlgRepDREGerencial_A>("PluginDREGerencialAgrupadoA");
  ASSERT_NE(periods, nullptr);
  periods->def_cheSaldosZerados->setChecked(true);
  // On a combo that is not editable, setCurrentText() selects the entry with that text and changes
  // nothing if there is none, so "4" has to be in the list.
  periods->cboAnos->setCurrentText(QStringLiteral("4"));
  shoot(periods, "dre-gerencial-a");
}

TEST_F(ManagerialScreensTest, ScreenshotFinancialRatios) {
  if (qEnvironmentVariable("LD_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // The insert names no columns, so its values follow the table's column order: company 12, then
  // five accounts. A column added to or moved in the table breaks it. The row must be there before
  // the forms open.
  exec(QStringLiteral(
      "insert into CONFIGURACAO_AN_FINANCEIRA values (12, 12002, 12008, 12003, 12010, 12001)"));
  auto* config = open<ld::statements::TsysDlgAnaliseFinanceira>("PluginConfigAnaliseFinanc");
  ASSERT_NE(config, nullptr) << presenter.texts().join('|').toStdString();
  QCoreApplication::processEvents();
  // This form is pictured here and not through shoot(), which would go on to print it.
  window->grab().save(
      QDir(qEnvironmentVariable("LD_SCREENSHOT_DIR")).filePath(QStringLiteral("analise-config.png")));
  auto* form = open<ld::statements::TsysRepDlgAnaliseFinanceira>("PluginAnaliseFinanceira");
  ASSERT_NE(form, nullptr);
  shoot(form, "analise-financeira");
}

} // namespace
