// The cost-centre screen's wiring, offscreen: typing reaches the record,
// the toolbar saves and starts the next record, rights switch actions and
// typing off, the search page lists and loads records, closing writes the
// settings file. With LD_SCREENSHOT_DIR set it also saves pictures of the
// screen there.

#include "tests/masterdata/db/CentroCustoFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/DlgCadCentroCusto.h"
#include "masterdata/ui/MasterdataScreens.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::TDlgCadCentroCusto;

namespace {

// Checks that the cost-centre form and its record editor stay in step. Each test but the last
// builds a form with makeForm, acts through key clicks and toolbar actions, and then compares the
// controls with the dataset, the database or the recorded presenter calls. The last one gets its
// form from the screen factory instead.
class DlgCadCentroCustoTest : public test::CentroCustoFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    CentroCustoFixture::SetUp();
  }

  // The options go into the fixture's one rights object, and the form keeps a pointer to it. A
  // later call therefore also changes what an earlier form that is still alive reads from it.
  std::unique_ptr<TDlgCadCentroCusto> makeForm(TSecurityOptions options = {taBrowse, taInsert, taEdit,
                                                                           taDelete}) {
    rights.setOptions(options);
    auto editor = std::make_unique<masterdata::CentroCustoEditor>(modules, control, presenter);
    // Notes the requested waits in the fixture instead of sleeping. The lambda holds this, so the
    // editor must not outlive the fixture.
    editor->setSleeper([this](int ms) { sleeps << ms; });
    auto form = std::make_unique<TDlgCadCentroCusto>(std::move(editor), &rights);
    form->resize(900, 560);
    form->show();
    return form;
  }

  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    // ASSERT can be used because the helper returns void. A failure leaves the helper alone and
    // the calling test goes on.
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }
};

TEST_F(DlgCadCentroCustoTest, NewTypeSaveStartsTheNextRecord) {
  auto form = makeForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Centro de Custos"));
  EXPECT_FALSE(form->acSave->isEnabled());
  // Fails just when the code field is enabled while the table is not inserting; a disabled field
  // passes in whatever state.
  EXPECT_FALSE(form->edtCodigo->isEnabled() && form->editor().defTable.state() != TDataSetState::Insert);

  form->acNew->trigger();
  EXPECT_EQ(form->DBStatusLabel->text(), QStringLiteral("<Inclusão>"));
  EXPECT_TRUE(form->acSave->isEnabled());
  EXPECT_TRUE(form->edtCodigo->isEnabled()); // the code is typed only on insert
  QTest::keyClicks(form->edtDescricao, QStringLiteral("ADMINISTRAÇÃO"));
  QTest::keyClicks(form->edtObservacao, QStringLiteral("Sede"));
  // The typed text is in the dataset before the save, not just in the control.
  EXPECT_EQ(form->editor().defTable.fieldByName("CU_DESCRICAO").asString(), QStringLiteral("ADMINISTRAÇÃO"));
  saveShot(*form, QStringLiteral("centro_custo_inclusao.png"));

  form->acSave->trigger();
  // The code field was left untouched, yet the row is found under code 1, so the number was given
  // without typing.
  EXPECT_EQ(description(12, 1), QStringLiteral("ADMINISTRAÇÃO"));
  ASSERT_EQ(auditRows(), 1);
  EXPECT_TRUE(
      scalar("select LG_HISTORICO from LOG_RECORD").toString().startsWith(QStringLiteral("Inclusão")));
  // Saving goes straight on to another empty insert, so several records can be entered without
  // pressing New again.
  EXPECT_EQ(form->editor().defTable.state(), TDataSetState::Insert);
  EXPECT_TRUE(form->edtDescricao->text().isEmpty());
  EXPECT_EQ(form->DBStatusLabel->text(), QStringLiteral("<Inclusão>"));
  // A good save neither asks nor reports through the presenter.
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(DlgCadCentroCustoTest, ValidationErrorsShowInTheMessageList) {
  auto form = makeForm();
  form->acNew->trigger();
  form->acSave->trigger();
  // The empty description is reported in the form's own list, one line for the one missing field.
  ASSERT_EQ(form->ListViewErrors->topLevelItemCount(), 1);
  EXPECT_EQ(form->ListViewErrors->topLevelItem(0)->text(0),
            QStringLiteral("É obrigatório o preenchimento do campo [Descrição]"));
  EXPECT_TRUE(form->ErrorView->isVisibleTo(form.get()));
  saveShot(*form, QStringLiteral("centro_custo_mensagens.png"));
  // The message list focuses the control of the error.
  form->activateWindow();
  // QApplication::focusWidget looks at the active window, so the focus check below would be
  // unreliable before the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->ListViewErrors->setCurrentItem(form->ListViewErrors->topLevelItem(0));
  form->focusSelectedError();
  EXPECT_EQ(QApplication::focusWidget(), form->edtDescricao);
}

TEST_F(DlgCadCentroCustoTest, WithoutTheEditRightEditIsOffAndTypingDoesNothing) {
  addCostCentre(12, 1, QStringLiteral("ADM"));
  auto form = makeForm({taBrowse});
  // The record is shown although browsing is the sole right; the restriction is on changing it.
  test::CentroCustoFixture::load(form->editor(), 1);
  EXPECT_EQ(form->edtDescricao->text(), QStringLiteral("ADM"));
  EXPECT_FALSE(form->acEdit->isEnabled());
  EXPECT_FALSE(form->acNew->isEnabled());
  EXPECT_FALSE(form->acDelete->isEnabled());
  EXPECT_TRUE(form->edtDescricao->isReadOnly());
  // The key events are sent straight to the field, so what stops the X is its read-only state and
  // not a lack of focus.
  QTest::keyClicks(form->edtDescricao, QStringLiteral("X"));
  EXPECT_EQ(form->editor().defTable.state(), TDataSetState::Browse);
  EXPECT_EQ(form->edtDescricao->text(), QStringLiteral("ADM"));

  // With the right, typing starts the edit.
  auto full = makeForm();
  // Making this second form has put the full rights into the shared object, which is why the
  // checks on the first form come before it.
  test::CentroCustoFixture::load(full->editor(), 1);
  EXPECT_TRUE(full->acEdit->isEnabled());
  full->edtDescricao->setFocus();
  // Moves the cursor behind the text without selecting it, so " SEDE" is appended and "ADM"
  // becomes "ADM SEDE".
  full->edtDescricao->end(false);
  QTest::keyClicks(full->edtDescricao, QStringLiteral(" SEDE"));
  // No Edit action was triggered: the first key typed took the table from Browse to Edit.
  EXPECT_EQ(full->editor().defTable.state(), TDataSetState::Edit);
  EXPECT_EQ(full->editor().defTable.fieldByName("CU_DESCRICAO").asString(), QStringLiteral("ADM SEDE"));
  EXPECT_FALSE(full->edtCodigo->isEnabled()); // the code is not changed after the insert
}

TEST_F(DlgCadCentroCustoTest, SearchPageListsAndLoads) {
  addCostCentre(12, 1, QStringLiteral("ADMINISTRAÇÃO"));
  addCostCentre(12, 2, QStringLiteral("PRODUÇÃO"), 0, QStringLiteral("Fábrica"));
  addCostCentre(12, 3, QStringLiteral("VENDAS"));
  auto form = makeForm();
  form->acLocate->trigger();
  EXPECT_TRUE(form->editor().locateOpen());
  // The search page takes the place of the main page, whose tab is hidden, and New is off until
  // the search ends.
  EXPECT_EQ(form->PageControl->currentWidget(), form->tabLocate);
  EXPECT_FALSE(form->PageControl->isTabVisible(form->PageControl->indexOf(form->tabMain)));
  EXPECT_FALSE(form->acNew->isEnabled());
  EXPECT_EQ(form->EditLocate->text(), QStringLiteral("*"));
  QStringList labels;
  for (int i = 0; i < form->cboFieldLocate->count(); ++i)
    labels << form->cboFieldLocate->itemText(i);
  EXPECT_EQ(labels, (QStringList{"Código", "Descrição", "Observações", "Código Zodad de Pagamento"}));
  // Index 1 in the labels above is Descrição, a text field, so the text panel shows and the
  // integer panel does not.
  form->cboFieldLocate->setCurrentIndex(1);
  EXPECT_TRUE(form->def_panelString->isVisibleTo(form.get()));
  EXPECT_FALSE(form->def_panelInteger->isVisibleTo(form.get()));

  QTest::keyClick(form->EditLocate, Qt::Key_Return);
  // The search text was still "*", which matches the three cost centres added above.
  ASSERT_EQ(form->gridLocate->model()->rowCount(), 3);
  EXPECT_EQ(form->gridLocate->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
  saveShot(*form, QStringLiteral("centro_custo_pesquisa.png"));

  // Row 1 is PRODUÇÃO whether the rows are sorted by code or by name, so the check does not depend
  // on which one applies.
  form->gridLocate->setCurrentIndex(form->gridLocate->model()->index(1, 0));
  // Return on a row loads that record, ends the search and brings the main page back.
  QTest::keyClick(form->gridLocate, Qt::Key_Return);
  EXPECT_FALSE(form->editor().locateOpen());
  EXPECT_EQ(form->PageControl->currentWidget(), form->tabMain);
  EXPECT_EQ(form->edtDescricao->text(), QStringLiteral("PRODUÇÃO"));
  EXPECT_EQ(form->edtObservacao->text(), QStringLiteral("Fábrica"));
  EXPECT_TRUE(form->acEdit->isEnabled());
  // The date of the last change is written with a Portuguese month name, here May.
  EXPECT_TRUE(form->LabelLast_Change->text().contains(QStringLiteral("de mai de 2024")));
  saveShot(*form, QStringLiteral("centro_custo_consulta.png"));
}

TEST_F(DlgCadCentroCustoTest, ClosingAsksAndWritesTheSettingsFile) {
  auto form = makeForm();
  form->acNew->trigger();
  QTest::keyClicks(form->edtDescricao, QStringLiteral("X"));
  // Cancel must stop the close and keep the typed record, since the Yes below still has it to
  // save.
  presenter.answerCancel();
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  presenter.answerYes(); // save
  EXPECT_TRUE(form->close());
  EXPECT_EQ(costCentres(12), 1);
  // The form is destroyed before the file is opened, so whatever it writes on its way out is
  // already there.
  form.reset();
  IniFile ini;
  ASSERT_TRUE(ini.load(QDir(settingsDir.path()).filePath(QStringLiteral("CENTRO_CUSTO.def"))));
  // One key per search field, in the same order as the drop-down shows them.
  EXPECT_EQ(ini.keys(QStringLiteral("Display")),
            (QStringList{"id_custo", "cu_descricao", "cu_observacao", "id_custo_zodad"}));
}

TEST_F(DlgCadCentroCustoTest, TheCommandTableFindsTheScreen) {
  masterdata::registerMasterdataScreens();
  // The screen is created without a parent, so the unique_ptr is its owner and deletes it.
  std::unique_ptr<QWidget> screen(CreateScreen(QStringLiteral("TDlgCadCentroCusto"), nullptr));
  ASSERT_NE(screen, nullptr);
  auto* form = qobject_cast<TDlgCadCentroCusto*>(screen.get());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->acNew->isEnabled()); // no menu entry: no right
  // The registry outlives a single test, so the class is taken out again.
  UnregisterScreenClass(QStringLiteral("TDlgCadCentroCusto"));
}

} // namespace
