// The mapping-rule screens, offscreen: the editor opened from the main
// window's menu, a rule typed into its controls and saved, the edit that
// typing does not start, the detail controls of a fiscal code; the grid of
// a fiscal code (Delete then Cancel, the row checks, the column check) and
// the tax picker. With LD_SCREENSHOT_DIR set it also saves pictures.

#include "tests/integration/db/IntegrationRuleFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "framework/ui/shell/FormFactory.h"
#include "integration/ui/CadIntegracao.h"
#include "integration/ui/DlgImpostos.h"
#include "integration/ui/DlgIntegracaoCodFiscais.h"
#include "integration/ui/IntegrationScreens.h"
#include "masterdata/ui/AccountPicker.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;
using namespace ld::integration;

namespace {

// The tests work the real widgets with key events and button clicks and then check three places:
// e.value() for the record being edited, storedRules() for what reached the database, and
// presenter.texts() for the messages the user would have seen. The form and the grid share the
// fixture's modules, control and presenter. A test adds its rules before it opens a screen,
// because the screens read them from the database.
class CadIntegracaoTest : public test::IntegrationRuleFixture {
protected:
  void SetUp() override {
    // Widgets cannot be created before the application object exists, so this comes ahead of
    // everything else.
    test::QtTestApplication::ensure();
    IntegrationRuleFixture::SetUp();
  }

  // Builds the rule form with full rights, outside the main window. The form takes over the
  // editor, so tests reach it through form->rules() afterwards.
  std::unique_ptr<TsysCadIntegracao> makeForm() {
    rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
    auto editor = std::make_unique<IntegrationRuleEditor>(modules, control, presenter);
    // The pauses of the editor are replaced by nothing, so that the tests do not wait.
    editor->setSleeper([](int) {});
    auto form = std::make_unique<TsysCadIntegracao>(std::move(editor), &rights);
    form->resize(1100, 760);
    form->show();
    return form;
  }

  // Sets the whole text in one step and confirms it with Return. Use typeInto when the key-by-key
  // path matters, since setText does not count as typing for the edit's signals.
  static void typeCode(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Types over what the edit shows.
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // Opens the grid for one fiscal code. It is shown without its own event loop, so the test keeps
  // control and can read result() later.
  std::unique_ptr<TsysDlgIntegracaoCodFiscais> makeGrid(const QString& code) {
    auto grid = std::make_unique<TsysDlgIntegracaoCodFiscais>(modules, control, presenter, code);
    grid->show();
    return grid;
  }
};

} // namespace

// Runs the whole path of a user: main window, menu item, docked form, new rule, typed values,
// save. The settings that reach beyond this test are put in place first and taken back at the end.
TEST_F(CadIntegracaoTest, TheMenuOpensTheEditorDockedAndATypedRuleIsSaved) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The registry is a file in the temporary directory, named before the window is created so that
  // the window works with it.
  qputenv("LD_REGISTRY_FILE", QDir(dir.path()).filePath(QStringLiteral("registry.ini")).toUtf8());
  // A fixed screen width makes the layout independent of the machine; the 0 at the end takes the
  // override away.
  Tdef_sysMain::setScreenWidthOverride(1280);
  // The menu item can open the form only once its screen class is registered. It is unregistered
  // again after the window is gone.
  registerIntegrationScreens();
  addDocumentRule(1, QStringLiteral("5102"));
  {
    // The window gets its surroundings as functions, so login, company choice and rights can be
    // answered here without a dialog.
    MainWindowServices s;
    s.login = [this](QWidget*) {
      logIn(chefe, QStringLiteral("chefe"));
      return true;
    };
    s.selectCompany = [](QWidget*) { return QStringLiteral("00001 - ESCRITÓRIO MODELO LTDA"); };
    s.branchCaption = [] { return QStringLiteral(" [ 00001 - MATRIZ ]"); };
    // Every command asked about gets full rights, so no menu item or button is held back by them.
    s.userRights = [](int, const QList<int>& ids) {
      RightsMap map;
      for (int id : ids)
        map[id] = TSecurityOptions{taBrowse, taInsert, taEdit, taDelete};
      return map;
    };
    s.masterVisibility = [](const QList<int>&) { return std::optional<VisibilityMap>(); };
    s.userUpdateStamp = [](int) { return QDateTime(); };
    s.inTransaction = [] { return false; };
    s.loadCompanyHeader = [](CompanyHeader&) {};
    s.saveSettings = [] {};
    TFmRovevozo window(s);
    window.firstActivation();
    TMenuSecurity* item = findCommandItem(window.mainMenu(), QStringLiteral("PluginIntegracao"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->caption(), QStringLiteral("&Importação"));
    window.def_MenuClick(item);
    // The form is the current page of the main window and not a window of its own, which is what
    // docked means here.
    auto* form = qobject_cast<TsysCadIntegracao*>(window.pageControl()->currentWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configuração para Importação"));
    IntegrationRuleEditor& e = form->rules();
    // The list offers the codes that already have rules, at this point 5102 alone.
    EXPECT_EQ(form->cboCodigoFiscal->count(), 1);

    form->acNew->trigger();
    ASSERT_TRUE(e.defTable.isEditing());
    // A new rule opens the condition page, but the detail stays closed until a fiscal code has
    // been confirmed.
    EXPECT_TRUE(form->ntbCondicao->isEnabled());
    EXPECT_FALSE(form->edtDetalhamento->isEnabled());
    typeInto(form->DBEdit3, QStringLiteral("VENDAS A VISTA"));
    // A code that names no account clears the code edit; the field keeps its value.
    typeCode(form->edtCodigoDebito, QStringLiteral("99"));
    EXPECT_TRUE(form->edtCodigoDebito->text().isEmpty());
    EXPECT_EQ(e.account(IntegrationRuleEditor::Side::Debit), 0);
    typeCode(form->edtCodigoDebito, QStringLiteral("5"));
    typeCode(form->edtCodigoCredito, QStringLiteral("6"));
    typeInto(form->edtHistoricoDebito, QStringLiteral("VENDA NF {NF}"));
    typeInto(form->cboCodigoFiscal->lineEdit(), QStringLiteral("6102"));
    // Enter keeps the typed code (it is not added to the list as an empty item).
    QTest::keyClick(form->cboCodigoFiscal->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(e.value(QStringLiteral("IN_CONDICAO")).toString().trimmed(), QStringLiteral("6102"));
    // A code of its own: every detail control is open.
    EXPECT_TRUE(form->edtDetalhamento->isEnabled());
    EXPECT_TRUE(form->edtSerie->isEnabled());
    form->acSave->trigger();
    EXPECT_TRUE(e.errorViewItems().isEmpty()) << pendingText(e);
    // Each entry starts with the rule's number. The first rule is unchanged, and the new one got
    // number 2 with the accounts 5 and 6; the {NF} in its history is stored as typed.
    EXPECT_EQ(
        storedRules("IN_CONDICAO, ID_PLANO_DEBITO, IN_GRAU_DEBITO, ID_PLANO_CREDITO, IN_HISTORICO, IN_TIPO"),
        (QStringList{"1|5102|5|5|6|HISTORICO 1|0", "2|6102|5|5|6|VENDA NF {NF}|0"}));
    // The next rule starts at once, and the new code is offered.
    EXPECT_EQ(e.defTable.state(), TDataSetState::Insert);
    EXPECT_EQ(form->cboCodigoFiscal->count(), 2);
    // Saving has already begun another rule, so that one is cancelled before the window closes.
    form->acCancel->trigger();
  }
  // Registration, screen width and environment belong to the whole process, so they are reset for
  // the tests that follow.
  UnregisterScreenClass(QStringLiteral("TsysCadIntegracao"));
  Tdef_sysMain::setScreenWidthOverride(0);
  qunsetenv("LD_REGISTRY_FILE");
}

// Follows the form through its states: browsing, editing and inserting. The grid button is open
// while browsing and closed during an edit, the condition page the other way round.
TEST_F(CadIntegracaoTest, TypingDoesNotStartAnEditAndTheGridButtonFollowsTheState) {
  addDocumentRule(1, QStringLiteral("5102"), {{"IN_DETALHAMENTO", "00001"}, {"IN_CONDICAO_3", "NF"}});
  auto form = makeForm();
  IntegrationRuleEditor& e = form->rules();
  load(e, "ID_INTEGRACAO", 1);
  // Lets pending events run, so that the controls show the loaded rule before they are checked.
  QApplication::processEvents();
  EXPECT_TRUE(form->btnAlterConfigCodFiscais->isEnabled());
  EXPECT_FALSE(form->ntbCondicao->isEnabled());
  EXPECT_EQ(form->edtCodigoDebito->text(), QStringLiteral("5"));

  typeInto(form->DBEdit3, QStringLiteral("X"));
  // The typed key is refused: the state, the stored text and the single message all show that
  // nothing was begun.
  EXPECT_EQ(e.defTable.state(), TDataSetState::Browse);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Para editar utilize Ctrl+D ou clique no botão Editar !!!")});
  EXPECT_EQ(e.value("IN_DESCRICAO").toString().trimmed(), QStringLiteral("REGRA 1"));

  // Ctrl+D starts it; the rule's own code leaves the details free.
  form->acEdit->trigger();
  ASSERT_EQ(e.defTable.state(), TDataSetState::Edit);
  EXPECT_FALSE(form->btnAlterConfigCodFiscais->isEnabled());
  EXPECT_TRUE(form->ntbCondicao->isEnabled());
  form->acCancel->trigger();

  // A new rule for the code: only the columns its first rule fills.
  form->acNew->trigger();
  // Rule 1 fills the detail and IN_CONDICAO_3. A further rule for 5102 therefore opens the detail
  // and the species, while tax type and series stay closed.
  typeInto(form->cboCodigoFiscal->lineEdit(), QStringLiteral("5102"));
  QTest::keyClick(form->cboCodigoFiscal->lineEdit(), Qt::Key_Return);
  EXPECT_TRUE(form->edtDetalhamento->isEnabled());
  EXPECT_FALSE(form->edtTipoImposto->isEnabled());
  EXPECT_TRUE(form->edtEspecie->isEnabled());
  EXPECT_FALSE(form->edtSerie->isEnabled());
  // The payroll page and its branch edit.
  form->rdgZodad->setChecked(true);
  // Choosing the payroll kind switches the condition area to its page 2.
  EXPECT_EQ(form->ntbCondicao->currentIndex(), 2);
  typeInto(form->DBEdit7, QStringLiteral("12"));
  QTest::keyClick(form->DBEdit7, Qt::Key_Return);
  // The branch is padded with zeros to five digits on Return: "12" becomes "00012".
  EXPECT_EQ(e.value("IN_CONDICAO_6").toString(), QStringLiteral("00012"));
}

// The condition field follows each key, but the rules of a code are looked up on Return only.
// Otherwise typing 5102 would pass through "5", whose rule closes the series and clears what was
// entered there.
TEST_F(CadIntegracaoTest, ATypedCodeIsLookedUpOnlyWhenConfirmed) {
  // "5" is a code whose first rule fills the detail only.
  addDocumentRule(1, QStringLiteral("5"), {{"IN_DETALHAMENTO", "00001"}});
  auto form = makeForm();
  IntegrationRuleEditor& e = form->rules();
  QLineEdit* code = form->cboCodigoFiscal->lineEdit();
  form->acNew->trigger();
  typeInto(code, QStringLiteral("6102"));
  // No rule exists for 6102, so every detail control opens and the series can take a value.
  QTest::keyClick(code, Qt::Key_Return);
  ASSERT_TRUE(form->edtSerie->isEnabled());
  typeInto(form->edtSerie, QStringLiteral("U"));
  // Key by key through "5", "51" and "510": the series stays.
  typeInto(code, QStringLiteral("5102"));
  // The field already holds the new code although nothing has been confirmed yet.
  EXPECT_EQ(e.value(QStringLiteral("IN_CONDICAO")).toString().trimmed(), QStringLiteral("5102"));
  EXPECT_TRUE(form->edtSerie->isEnabled());
  EXPECT_EQ(e.value(QStringLiteral("IN_CONDICAO_4")).toString(), QStringLiteral("U"));
  // Code 5102 has no rule in this test either, so confirming it keeps the series open and its
  // value.
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_TRUE(form->edtSerie->isEnabled());
  EXPECT_EQ(e.value(QStringLiteral("IN_CONDICAO_4")).toString(), QStringLiteral("U"));
  // "5" confirmed: its first rule decides.
  typeInto(code, QStringLiteral("5"));
  EXPECT_TRUE(form->edtSerie->isEnabled());
  QTest::keyClick(code, Qt::Key_Return);
  // The first rule of "5" has no series, so the control closes. Its value is cleared too, or the
  // rule would be saved with a series that nobody can see or change.
  EXPECT_FALSE(form->edtSerie->isEnabled());
  EXPECT_TRUE(form->edtDetalhamento->isEnabled());
  EXPECT_TRUE(e.value(QStringLiteral("IN_CONDICAO_4")).isNull());
}

// Drives the cell editor by hand in the order a view uses: create, load, type, write back. What is
// stored must be the code, whatever caption the box shows.
TEST_F(CadIntegracaoTest, TheGridStoresTheCodeOfATypedTaxType) {
  addDocumentRule(1, QStringLiteral("5102"), {{"IN_CONDICAO_2", "02"}});
  auto grid = makeGrid(QStringLiteral("5102"));
  grid->activateWindow();
  QApplication::processEvents();
  QAbstractItemModel* m = grid->wwDBGrid1->model();
  QAbstractItemDelegate* delegate = grid->wwDBGrid1->itemDelegate();
  // Column 5 holds the tax type, stored in IN_CONDICAO_2.
  const QModelIndex tax = m->index(0, 5);
  const struct {
    const char* typed;
    bool dropCompletion; // Delete removes what the box filled in
    const char* shown;
    // Typing "05" is completed to the full caption, and "05" is stored. With "07 - IRR" the Delete
    // key removes the completed rest, so the text matches no caption in full, yet its code "07" is
    // still found.
    const char* stored;
  } cases[] = {
      {"05", false, "05 - SIMPLES", "05"},
      {"07 - IRR", true, "07 - IRR", "07"},
      {"X9", false, "X9", "X9"}, // a code not listed stays as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The editor is a child of the viewport and would live as long as the grid. Owning it here
    // removes it at the end of each turn.
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->wwDBGrid1->viewport(), {}, tax));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    delegate->setEditorData(box, tax);
    box->show();
    box->lineEdit()->setFocus();
    // The cell still holds the value of the previous case, so it is selected for the keys to
    // replace it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
    if (c.dropCompletion) QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(box->currentText(), QString::fromUtf8(c.shown));
    delegate->setModelData(box, m, tax);
    EXPECT_EQ(m->data(tax, Qt::EditRole).toString(), QString::fromLatin1(c.stored));
  }
  grid->btnGravar->click();
  // The cases wrote to the same cell one after another, so the last one is what gets saved.
  EXPECT_EQ(storedRules("IN_CONDICAO_2"), QStringList{"1|X9"});
}

// Checks in turn that Delete can still be cancelled, that a row with two accounts of the same
// grade is held back, and that Save demands the same columns in all rows. Column 0 is the debit
// account, 1 the credit account and 7 the series.
TEST_F(CadIntegracaoTest, TheGridDeletesOnlyWhenConfirmedAndChecksItsRows) {
  addDocumentRule(1, QStringLiteral("5102"), {{"IN_CONDICAO_4", "U"}});
  addDocumentRule(2, QStringLiteral("5102"), {{"IN_TIPO", "1"}, {"IN_CONDICAO_4", "A"}});
  addAccount(1, 7, QStringLiteral("1.01.001.0002"), QStringLiteral("APLICACOES"));
  {
    auto grid = makeGrid(QStringLiteral("5102"));
    EXPECT_EQ(grid->edtCodigo->text(), QStringLiteral("5102"));
    ASSERT_EQ(grid->wwDBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(grid->wwDBGrid1->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Série"));
    EXPECT_EQ(grid->wwDBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("BANCO DO BRASIL"));
    grid->wwDBGrid1->setFocus();
    grid->wwDBGrid1->setCurrentIndex(grid->wwDBGrid1->model()->index(0, 2));
    // Delete takes the row out of the grid at once, from two to one, but not out of the database;
    // after Cancel both rules are still stored.
    QTest::keyClick(grid->wwDBGrid1, Qt::Key_Delete);
    EXPECT_EQ(grid->wwDBGrid1->model()->rowCount(), 1);
    grid->def_btnCancelar->click();
  }
  EXPECT_EQ(storedRules("IN_CONDICAO").size(), 2);

  auto grid = makeGrid(QStringLiteral("5102"));
  QAbstractItemModel* m = grid->wwDBGrid1->model();
  // Both sides of grade 4: refused, the row stays in edit, no confirming.
  ASSERT_TRUE(m->setData(m->index(1, 0), 7, Qt::EditRole));
  // Passes if the value is refused, or if it is taken but the grid may not confirm. canConfirm()
  // is asked only when setData() succeeded. Accounts 7 and 4 are the two of grade 4 named in the
  // message.
  EXPECT_FALSE(m->setData(m->index(1, 1), 4, Qt::EditRole) && grid->rules().canConfirm());
  EXPECT_EQ(presenter.texts().last(),
            QStringLiteral("Conta débito e conta crédito são ambas de grau \"4\" !!!"));
  EXPECT_FALSE(grid->btnGravar->isEnabled());
  // Credit account 6 has another grade, so the row is valid again and the button opens.
  ASSERT_TRUE(m->setData(m->index(1, 1), 6, Qt::EditRole));
  EXPECT_TRUE(grid->btnGravar->isEnabled());
  // A row without the series of the first: nothing is written.
  ASSERT_TRUE(m->setData(m->index(1, 7), QString(), Qt::EditRole));
  // The first row has a series and the second now has none, so the column is filled only in part.
  // Save shows the message and keeps the grid open.
  grid->btnGravar->click();
  EXPECT_EQ(presenter.texts().last(), QStringLiteral("Informe os dados corretamente, coluna por coluna!!!"));
  EXPECT_TRUE(grid->isVisible());
  // Not even the valid change of the debit account to 7 was written: Save stores all rows or none.
  EXPECT_EQ(storedRules("ID_PLANO_DEBITO, IN_CONDICAO_4"), (QStringList{"1|5|U", "2|5|A"}));
  ASSERT_TRUE(m->setData(m->index(1, 7), QStringLiteral("B"), Qt::EditRole));
  grid->btnGravar->click();
  EXPECT_EQ(grid->result(), QDialog::Accepted);
  // With the series filled in, one Save writes both changes of rule 2, and rule 1 stays as it was.
  EXPECT_EQ(storedRules("ID_PLANO_DEBITO, IN_CONDICAO_4"), (QStringList{"1|5|U", "2|7|B"}));
}

// The picker turns a code into a selected row and the chosen row back into a code. The two are not
// the same number at the end of the list: row 13 gives "99" and row 14 gives "NN". A code not in
// the list, such as "ab", selects row 0.
TEST_F(CadIntegracaoTest, TheTaxPickerGivesTheCodeOfTheChosenName) {
  const struct {
    const char* code;
    int preselected;
    int chosen;
    const char* result;
  } cases[] = {
      {"05", 5, 13, "99"}, // "Outro"
      {"ab", 0, 14, "NN"}, // "Nenhum "
      {"12", 12, 3, "03"},
      {"99", 13, 0, "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TsysDlgImpostos dialog(QString::fromLatin1(c.code));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Descrição dos Impostos"));
    // Stops here if the list is shorter, since the cases choose rows up to 14.
    ASSERT_EQ(dialog.lstImposto->count(), 15);
    EXPECT_EQ(dialog.lstImposto->currentRow(), c.preselected);
    dialog.lstImposto->setCurrentRow(c.chosen);
    EXPECT_EQ(dialog.chosenCode(), QString::fromLatin1(c.result));
  }
  // Each kind of rule has its own list of taxes, so the lengths differ from each other and from
  // the picker's 15 rows.
  EXPECT_EQ(TaxTypeChoices(TaxTypeList::Documents).size(), 16);
  EXPECT_EQ(TaxTypeChoices(TaxTypeList::Apuration).size(), 20);
  EXPECT_EQ(TaxTypeChoices(TaxTypeList::Services).first().caption, QStringLiteral("ANTECIPAÇÃO PARCIAL"));
}

// Makes pictures rather than checks, and is skipped unless a target folder is named in the
// environment.
TEST_F(CadIntegracaoTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  addDocumentRule(1, QStringLiteral("5102"), {{"IN_DETALHAMENTO", "00001"}, {"IN_CONDICAO_3", "NF"}});
  // A second rule for the same code gives the grid picture two rows.
  addDocumentRule(2, QStringLiteral("5102"),
                  {{"IN_TIPO", "1"}, {"IN_DETALHAMENTO", "00002"}, {"IN_CONDICAO_3", "NF"}});
  auto form = makeForm();
  load(form->rules(), "ID_INTEGRACAO", 1);
  QApplication::processEvents();
  // Saving gives false if the picture cannot be written, for example when the folder does not
  // exist, and the test then fails.
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("integration-rules.png"))));
  form->acNew->trigger();
  form->rdgZodad->setChecked(true);
  // Pending layout and paint events run before each picture, so that it shows the page just
  // chosen.
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("integration-rules-payroll.png"))));
  auto grid = makeGrid(QStringLiteral("5102"));
  QApplication::processEvents();
  ASSERT_TRUE(grid->grab().save(QDir(folder).filePath(QStringLiteral("integration-code-grid.png"))));
}
