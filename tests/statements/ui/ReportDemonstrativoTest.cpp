// The statement printing form from its menu entry: the statement combos in
// step, the checks before the print, and a screenshot of the form with a
// printed DOAR and its appended statement.

#include "statements/ui/ReportDemonstrativo.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/session/SysTableSecurity.h"
#include "framework/ui/shell/FormFactory.h"
#include "statements/StatementEditor.h"
#include "statements/ui/StatementsScreens.h"
#include "tests/books/ui/ShellFixture.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

using namespace ld;

namespace {

// Prepares a small set of statements with constant formulas and drives the printing form over
// them. SetUp() builds the rows with statement() and line(), both of which go through exec(), so
// each row is committed before the form opens and reads its combos. The tests then choose by
// position in the combos, which ties them to the codes and the order in which the statements are
// created here.
class ReportDemonstrativoTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* name : {"rbDoar.rtm", "rbDlpa.rtm", "rbDmpl.rtm"})
      QFile::copy(test::sourceRoot() + QStringLiteral("/statements/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    // Everything below writes through this connection, so it has to exist before the company and
    // the statements do.
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    statement(1, "02", "rbDoar.rtm", "NULL", "DOAR - ORIGENS E APLICAÇÕES");
    // Statement 2 has statement 1 as its parent, and statement 3 has type 20. Neither appears in
    // the form's combo, which lists 1, 4 and 5; a test below relies on that.
    statement(2, "02", "rbDoar.rtm", "1", "VARIAÇÃO DO CAPITAL CIRCULANTE");
    statement(3, "20", "rbDoar.rtm", "NULL", "GRÁFICO");
    statement(4, "06", "rbDlpa.rtm", "NULL", "DLPA");
    // Constant formulas: values without entries.
    line(1, 1, "1", "ORIGENS", "0", "NULL", {});
    // The arguments after the statement's code are the item's id, its order, its name, the
    // analytic flag and the parent's id. "1.1" is thus item 2 under item 1, and the heading it
    // belongs to carries no formula.
    line(1, 2, "1.1", "LUCRO LÍQUIDO DO EXERCÍCIO", "1", "1", {"125000"});
    line(1, 3, "1.2", "DEPRECIAÇÕES", "1", "1", {"18400,50"});
    line(1, 4, "2", "APLICAÇÕES", "0", "NULL", {});
    line(1, 5, "2.1", "AQUISIÇÃO DE IMOBILIZADO", "1", "4", {"62000"});
    // The formula refers to items by id and not by order: I(4) is the heading ordered "2", and no
    // item here has the order 4.
    line(1, 6, "3", "AUMENTO DO CAPITAL CIRCULANTE", "1", "NULL", {"I(1) - I(4)"});
    line(2, 1, "1", "ATIVO CIRCULANTE", "0", "NULL", {});
    line(2, 2, "1.1", "DISPONÍVEL", "1", "1", {"84000"});
    line(2, 3, "1.2", "ESTOQUES", "1", "1", {"31500"});
    statement(5, "07", "rbDmpl.rtm", "NULL", "DMPL");
    // A DMPL line holds ten expressions, numbered by their place in the list: 500000 is the first
    // and 42000 the third. The zeros have to stay, or the later values would move to other
    // numbers.
    line(5, 1, "1", "SALDO EM 31/12/@ANOANTERIOR", "1", "NULL",
         {"500000", "0", "42000", "0", "0", "0", "0", "0", "0", "0"});
    line(5, 2, "2", "LUCRO DO EXERCÍCIO", "1", "NULL",
         {"0", "0", "0", "0", "125000", "0", "0", "0", "0", "0"});
    line(5, 3, "3", "SALDO EM 31/03/@ANOATUAL", "1", "NULL",
         {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    // line() does not set DI_TOTALIZAR, so the closing balance, whose ten formulas are all 0, is
    // marked afterwards. The item must already exist, or the update would change no row and raise
    // no error.
    exec(QStringLiteral("update DEMONSTRATIVO_ITEM set DI_TOTALIZAR = '1' where ID_EMPRESA = 12 and "
                        "ID_DEMONSTRATIVO = 5 and ID_ITEM = 3"));
    ld::statements::registerStatementsScreens();
  }
  // The form's name is withdrawn after the shell's teardown, as SetUp() registers it anew for the
  // next test.
  void TearDown() override {
    ShellFixture::TearDown();
    fw::UnregisterScreenClass(QStringLiteral("TsysReportDemonstrativo"));
  }

  // Each call is a transaction of its own, committed at once, so later calls and the form's own
  // reads find the row.
  void exec(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    tx.commit();
  }
  // The parent goes into the SQL without quotes, so it must be "NULL" or a number. The name is put
  // between quotes as it is and must contain no apostrophe; it is read as UTF-8 because of its
  // accents. The texts fill %2 to %5 in the order parent, name, type, template, which is not the
  // order of the parameters.
  void statement(int code, const char* tipo, const char* templateName, const char* parent, const char* name) {
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, ID_PARENT, DE_NOME, DE_TIPO, "
             "DE_RELATORIO, ID_USUARIO, DT_UPDATE) values (12, %1, %2, '%3', '%4', '%5', 1, "
             "current_timestamp)")
             .arg(code)
             .arg(QLatin1String(parent), QString::fromUtf8(name), QLatin1String(tipo),
                  QLatin1String(templateName)));
  }
  // Inserts an item and then its formulas, so the item exists before its expressions do; an empty
  // list makes a heading. The level is the number of points in the order plus one: "1" gives 1 and
  // "1.1" gives 2. As the level is filled in by a later arg() call, a name holding a % and a digit
  // would be changed by it.
  void line(int statementCode, int item, const char* ordem, const char* name, const char* analitico,
            const char* parent, std::initializer_list<const char*> formulas) {
    exec(
        QStringLiteral("insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_PARENT, "
                       "DI_ORDEM, DI_NOME, DI_ANALITICO, DI_GRAU, ID_USUARIO, DT_UPDATE) values (12, %1, %2, "
                       "%3, '%4', '%5', '%6', %7, 1, current_timestamp)")
            .arg(statementCode)
            .arg(item)
            .arg(QLatin1String(parent), QLatin1String(ordem), QString::fromUtf8(name),
                 QLatin1String(analitico))
            .arg(QString::fromLatin1(ordem).count(QLatin1Char('.')) + 1));
    // Raised before each insert, so the expressions are numbered from 1.
    int number = 0;
    for (const char* f : formulas)
      exec(QStringLiteral(
               "insert into DEMONSTRATIVO_EXP (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO, "
               "DE_EXPRESSAO, DE_EXERCICIO, ID_USUARIO, DT_UPDATE) values (12, %1, %2, %3, '%4', "
               "'2024-01-01', 1, current_timestamp)")
               .arg(statementCode)
               .arg(item)
               .arg(++number)
               .arg(QLatin1String(f)));
  }

  // Gives null when the page in front is not this form. The window is made on the first call and
  // kept afterwards.
  ld::statements::TsysReportDemonstrativo* open() {
    if (!window) mainWindow();
    runCommand(QStringLiteral("PluginRepDemonstrativo"));
    return qobject_cast<ld::statements::TsysReportDemonstrativo*>(window->pageControl()->currentWidget());
  }

  // The order matters on the way down: the installation goes first, then the modules, and last the
  // database they are connected to.
  test::TestDatabase database;
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules installModules{modules};
};

TEST_F(ReportDemonstrativoTest, CombosStayInStepAndTheChecksComeFirst) {
  auto* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Relatório de Demonstrações Contábeis"));
  EXPECT_FALSE(form->isTextModeVisible());
  QStringList names;
  // Entry 0 is blank and stands for no statement chosen, so the statements start at position 1.
  for (int i = 0; i < form->ComboNomeDemonstrativo->count(); ++i)
    names << form->ComboNomeDemonstrativo->itemText(i);
  EXPECT_EQ(names, (QStringList{"", "DOAR - ORIGENS E APLICAÇÕES", "DLPA", "DMPL"}));
  // The form proposes the whole working month, 1 to 31 March 2024.
  EXPECT_EQ(form->def_datInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(form->def_datFinal->date(), QDate(2024, 3, 31));

  // Nothing is chosen yet, so the print stops at its first check and makes no preview.
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{"É necessário informar um Demonstrativo !!!"});
  EXPECT_EQ(form->preview(), nullptr);

  // Position and code differ: entry 2 is the DLPA, whose code is 4. The next step goes the other
  // way, where entry 1 of the code combo selects the DOAR by name.
  form->ComboNomeDemonstrativo->setCurrentIndex(2);
  EXPECT_EQ(form->ComboIdDemonstrativo->currentText(), QStringLiteral("4"));
  form->ComboIdDemonstrativo->setCurrentIndex(1);
  EXPECT_EQ(form->ComboNomeDemonstrativo->currentText(), QStringLiteral("DOAR - ORIGENS E APLICAÇÕES"));
  presenter.clear();
  // One month before the working year begins. A statement is chosen by now, so this time the date
  // is what stops the print.
  form->def_datInicial->setDate(QDate(2023, 12, 1));
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{"Data Inicial Inferior ao ano Exercício !!!"});
  // Copies the form's choice over without printing. The chosen statement has code 1, the one last
  // selected through the code combo.
  form->copyToEditor();
  ASSERT_NE(form->statement().chosen(), nullptr);
  EXPECT_EQ(form->statement().chosen()->id, 1);
}

// A preview left from an earlier print must not hide the refusal. preview() is not null here in
// any case, so the test looks at the message and at the page in front.
TEST_F(ReportDemonstrativoTest, ImprimirWithNoStatementChosenSaysSoWhileAPreviewIsOpen) {
  auto* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  form->ComboNomeDemonstrativo->setCurrentIndex(1);
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  // The form is brought back to the front, as a user would do, because the last check expects it
  // to stay there.
  window->pageControl()->setCurrentWidget(form);
  // Back to the blank entry, so the form has a finished preview but no statement chosen.
  form->ComboNomeDemonstrativo->setCurrentIndex(0);
  presenter.clear();
  form->def_btnPrinter->click();
  EXPECT_EQ(presenter.texts(), QStringList{"É necessário informar um Demonstrativo !!!"});
  // The refused print must not bring the old preview forward.
  EXPECT_EQ(window->pageControl()->currentWidget(), form);
}

// The form stays open while an editor saves a new statement. Its list has to take in the new entry
// without losing the choice already made.
TEST_F(ReportDemonstrativoTest, AStatementSavedInTheEditorIsListedAtOnce) {
  auto* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  form->ComboNomeDemonstrativo->setCurrentIndex(3); // DMPL stays chosen
  fw::FixedRights rights({fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete});
  {
    // The editor shares the form's modules and is gone at the end of this block, so the checks
    // below see what the form keeps by itself.
    statements::StatementEditor editor(modules, control, presenter);
    editor.setMenuItem(&rights);
    editor.open();
    // acNew() has to succeed before a field is set. The test fills in the name alone, and that is
    // enough for acSave() to accept the record.
    ASSERT_TRUE(editor.acNew());
    editor.defTable.fieldByName(QStringLiteral("DE_NOME")).setValue(QStringLiteral("RESULTADO DO MÊS"));
    ASSERT_TRUE(editor.acSave()) << presenter.texts().join('|').toStdString();
  }
  QStringList names;
  for (int i = 0; i < form->ComboNomeDemonstrativo->count(); ++i)
    names << form->ComboNomeDemonstrativo->itemText(i);
  // The new statement comes last because the list runs by code, 1, 4, 5, 6; by name the DLPA would
  // stand before the DOAR.
  EXPECT_EQ(names, (QStringList{"", "DOAR - ORIGENS E APLICAÇÕES", "DLPA", "DMPL", "RESULTADO DO MÊS"}));
  // Refilling the combos keeps both on the DMPL, code 5, and does not fall back to the blank
  // entry.
  EXPECT_EQ(form->ComboNomeDemonstrativo->currentText(), QStringLiteral("DMPL"));
  EXPECT_EQ(form->ComboIdDemonstrativo->currentText(), QStringLiteral("5"));
  form->ComboNomeDemonstrativo->setCurrentIndex(4);
  // The editor gave the new statement code 6, the next after 5, and the code combo has it at the
  // same position as the name.
  EXPECT_EQ(form->ComboIdDemonstrativo->currentText(), QStringLiteral("6"));
}

TEST_F(ReportDemonstrativoTest, ScreenshotStatementPrinting) {
  if (qEnvironmentVariable("LD_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Built only after the skip above, since a QDir with an empty path would mean the working
  // directory.
  const QDir shots(qEnvironmentVariable("LD_SCREENSHOT_DIR"));
  auto* form = open();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  form->ComboNomeDemonstrativo->setCurrentIndex(1);
  QCoreApplication::processEvents();
  window->grab().save(shots.filePath(QStringLiteral("demonstrativo.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(shots.filePath(QStringLiteral("demonstrativo-preview.png")));
  // The first preview is closed and its pending events are run before the second print, so that
  // the wait and the picture below concern the DMPL's preview and not the DOAR's.
  form->preview()->close();
  QCoreApplication::processEvents();
  window->pageControl()->setCurrentWidget(form);
  form->ComboNomeDemonstrativo->setCurrentIndex(3);
  // The second print takes the DMPL, whose lines carry ten values each, so this picture shows a
  // wide layout that the DOAR does not.
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(shots.filePath(QStringLiteral("demonstrativo-dmpl.png")));
}

} // namespace
