// The counter-entry rules screen, offscreen: the account pickers (code,
// name drop-down and tree) writing the rule, the history choice with the
// macro buttons, the checks' texts after a save from the toolbar, and the
// registration. With LD_SCREENSHOT_DIR set it also saves a picture.

#include "tests/masterdata/db/ChartFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/shell/FormFactory.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountPicker.h"
#include "masterdata/ui/AccountTreeView.h"
#include "masterdata/ui/DlgCadAutomatizacaoLancamentos.h"
#include "masterdata/ui/MasterdataScreens.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::AutomatizacaoLancamentosEditor;
using ld::masterdata::TDlgCadAutomatizacaoLancamentos;

namespace {

// Drives the rules screen through its own controls, then checks the table, the editor and the
// message list. Each test builds its form with makeForm after SetUp has filled the chart, and
// company 1 starts with the single history PAGAMENTO, on which the counts of 1 below rest.
class DlgCadAutomatizacaoLancamentosTest : public test::ChartFixture {
protected:
  void SetUp() override {
    // Qt needs an application object before a widget is created, so this runs ahead of the rest.
    test::QtTestApplication::ensure();
    ChartFixture::SetUp();
    addFiveGradeBankChart();
    addAccount(1, 10, QStringLiteral("2"), QStringLiteral("PASSIVO"));
    addHistory(1, 1, QStringLiteral("PAGAMENTO"));
  }

  std::unique_ptr<TDlgCadAutomatizacaoLancamentos> makeForm() {
    rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
    auto editor = std::make_unique<AutomatizacaoLancamentosEditor>(modules, control, presenter);
    // Waits asked of the sleeper return at once, which keeps the tests fast.
    editor->setSleeper([](int) {});
    // The form takes over the editor but gets just a pointer to the rights, so the fixture's
    // rights object must outlive the form.
    auto form = std::make_unique<TDlgCadAutomatizacaoLancamentos>(std::move(editor), &rights);
    form->resize(1000, 640);
    form->show();
    return form;
  }

  // setText replaces the old code but does not count as user editing. The Return key is what makes
  // the screen look the code up.
  static void typeCode(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // Gives one string per rule in the form debit|credit|history, so "0|5|1" is no debit, credit 5,
  // history 1. The sort by debit and then credit keeps the expected lists stable.
  QStringList storedRules() {
    return rows(QStringLiteral("select ID_PLANO_DEBITO, ID_PLANO_CREDITO, ID_HISTORICO from CONTRA_PARTIDA "
                               "where ID_EMPRESA = 1 order by 1, 2"));
  }
  qint64 histories() { return count(QStringLiteral("select count(*) from HISTORICO where ID_EMPRESA = 1")); }
};

TEST_F(DlgCadAutomatizacaoLancamentosTest, TheScreenWritesRulesFromItsControls) {
  // Stored as "6|0|1". It returns in the lists below and is the pair that the last save collides
  // with.
  addRule(1, 6, 0, 1);
  auto form = makeForm();
  auto& e = form->rules();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Configuração para Automatizar Lançamentos"));
  EXPECT_FALSE(form->macroButtons.first()->isEnabled());
  ASSERT_EQ(form->cboHistorico->count(), 1);

  form->acNew->trigger();
  ASSERT_TRUE(e.defTable.isEditing());
  // A code that names no account clears the field and changes nothing.
  typeCode(form->edtCodigoDebito, QStringLiteral("99"));
  EXPECT_TRUE(form->edtCodigoDebito->text().isEmpty());
  typeCode(form->edtCodigoDebito, QStringLiteral("abc"));
  EXPECT_TRUE(form->edtCodigoDebito->text().isEmpty());
  // 0 stands for no account on that side, so neither rejected code got as far as the rule.
  EXPECT_EQ(e.account(AutomatizacaoLancamentosEditor::Side::Debit), 0);

  // A credit account of grade 3.
  typeCode(form->edtCodigoCredito, QStringLiteral("3"));
  EXPECT_EQ(form->cboPlanoCredito->currentText(), QStringLiteral("DISPONIVEL"));
  form->cboHistorico->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // sends it by hand.
  emit form->cboHistorico->activated(0);
  form->acSave->trigger();
  // The refused save leaves the record open: the next step replaces the credit code and saves
  // again without New or a second choice of history.
  EXPECT_EQ(pending(e), QStringList{"Você precisa lançar contas de grau superior a \" 3 \" !!! "});

  // Only a credit account of the last grade: saved with the debit 0.
  typeCode(form->edtCodigoCredito, QStringLiteral("5"));
  EXPECT_EQ(form->cboPlanoCredito->currentText(), QStringLiteral("BANCO DO BRASIL"));
  form->acSave->trigger();
  EXPECT_EQ(storedRules(), (QStringList{"0|5|1", "6|0|1"}));

  // A new history whose text exists: that history is used.
  ASSERT_TRUE(e.defTable.isEditing());
  // The save has already started another rule, so the test types on without New. The expected
  // "5|0|1" also shows that credit 5 was not carried over.
  typeCode(form->edtCodigoDebito, QStringLiteral("5"));
  form->rbNovo->setChecked(true);
  // isVisibleTo asks about visibility relative to the form, so it tells which of the two history
  // controls the radio button has swapped in.
  EXPECT_TRUE(form->edtHistorico->isVisibleTo(form.get()));
  EXPECT_FALSE(form->cboHistorico->isVisibleTo(form.get()));
  form->edtHistorico->clear();
  QTest::keyClicks(form->edtHistorico, QStringLiteral("PAGAMENTO"));
  form->acSave->trigger();
  EXPECT_EQ(storedRules(), (QStringList{"0|5|1", "5|0|1", "6|0|1"}));
  // The typed text matched PAGAMENTO, so the rule points at history 1 and no second row was added.
  EXPECT_EQ(histories(), 1);
  EXPECT_TRUE(form->rbExistente->isChecked());

  // A duplicate pair with a new text: refused, and no history is left.
  typeCode(form->edtCodigoDebito, QStringLiteral("6"));
  // The save put the choice back on the existing history, so a new text has to be asked for again.
  form->rbNovo->setChecked(true);
  form->edtHistorico->clear();
  QTest::keyClicks(form->edtHistorico, QStringLiteral("TARIFA "));
  // The macro goes in at the cursor, behind the typed "TARIFA " with its trailing space.
  form->macroButtons.at(1)->click();
  EXPECT_EQ(form->edtHistorico->text(), QStringLiteral("TARIFA {MAtu}"));
  form->acSave->trigger();
  EXPECT_EQ(pending(e), QStringList{"Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) "
                                    "[Conta Débito,Conta Crédito ]"});
  // The pair 6 and 0 was taken, and the text typed for the refused rule must not stay behind as an
  // unused history.
  EXPECT_EQ(histories(), 1);
}

TEST_F(DlgCadAutomatizacaoLancamentosTest, TheTextChecksAndTheTree) {
  auto form = makeForm();
  auto& e = form->rules();
  form->acNew->trigger();
  form->acSave->trigger();
  // Neither account nor history is chosen here, yet the account message is the sole one.
  EXPECT_EQ(pending(e), QStringList{"Você precisa informar pelo menos uma CONTA !!! "});
  form->rbNovo->setChecked(true);
  form->edtHistorico->clear();
  // An account on one side satisfies the first check, so the save now gets as far as the empty
  // history text.
  typeCode(form->edtCodigoDebito, QStringLiteral("6"));
  form->acSave->trigger();
  EXPECT_EQ(pending(e), QStringList{"Você precisa digitar a descrição do novo HISTÓRICO !!! "});

  // Delete in the tree takes the side's account away.
  EXPECT_EQ(e.account(AutomatizacaoLancamentosEditor::Side::Debit), 6);
  // The tree and the code field belong to the same picker, so clearing in one must show in the
  // other as well as in the rule.
  form->pickerDebito->tree()->setFocus();
  QTest::keyClick(form->pickerDebito->tree(), Qt::Key_Delete);
  EXPECT_EQ(e.account(AutomatizacaoLancamentosEditor::Side::Debit), 0);
  EXPECT_TRUE(form->edtCodigoDebito->text().isEmpty());
  // The tree's popup offers its four commands.
  QStringList captions;
  for (const QAction* a : form->pickerDebito->treeActions())
    captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Expandir/Atualizar Todos", "Expandir/Atualizar Selecionados",
                                   "Restaurar Todos", "Restaurar Selecionados"}));
}

TEST_F(DlgCadAutomatizacaoLancamentosTest, Registered) {
  masterdata::registerMasterdataScreens();
  // The factory looks screens up by this class name as text, so the string has to match the
  // registered one exactly.
  EXPECT_TRUE(fw::IsScreenClassRegistered(QStringLiteral("TDlgCadAutomatizacaoLancamentos")));
}

TEST_F(DlgCadAutomatizacaoLancamentosTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  // Without a target folder the test is reported as skipped, not passed.
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  addRule(1, 5, 6, 1);
  auto form = makeForm();
  form->resize(1100, 700);
  // Loads the rule just added, whose debit is 5 and credit 6, so that the picture shows both sides
  // filled.
  EditorSteps::load(form->rules(), QStringLiteral("ID_PLANO_DEBITO"), 5);
  // Lets pending layout and paint events run before the window is grabbed.
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("counter-entry-rules.png"))));
  // The second picture needs an open edit, with the text field in place of the history drop-down.
  form->acEdit->trigger();
  form->rbNovo->setChecked(true);
  QApplication::processEvents();
  ASSERT_TRUE(
      form->grab().save(QDir(folder).filePath(QStringLiteral("counter-entry-rules-new-history.png"))));
}

} // namespace
