// The users screen's wiring, offscreen: who gets to work with it, typing
// and the password edits reach the record, the rights pages show and take
// clicks, and the command table finds the screens of this group. With
// LD_SCREENSHOT_DIR set it also saves pictures of the screen there.

#include "tests/masterdata/db/MasterdataFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/DlgCadUsuario.h"
#include "masterdata/ui/MasterdataScreens.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::TDlgCadUsuario;

namespace {

// Drives the users form against the masterdata test database. A test either builds the form with
// makeForm or asks the screen registry for it, works its real widgets, then reads the result from
// the bound record, the presenter's messages or SQL. The tests that use makeForm call prepareWith,
// with the menu built in SetUp, before they load or type a record. Saves go through the form's own
// action, so the hand-over of the password edits is exercised too.
class DlgCadUsuarioTest : public test::MasterdataFixture {
protected:
  void SetUp() override {
    // Qt widgets need an application object, so this runs before anything that could create one.
    test::QtTestApplication::ensure();
    MasterdataFixture::SetUp();
    // The actions stay at their defaults because no test here triggers a menu entry.
    BuildRovevozoMainMenu(menu, MainMenuActions{});
  }

  // The form takes ownership of the editor but holds a plain pointer to rights, which therefore
  // has to outlive the form.
  std::unique_ptr<TDlgCadUsuario> makeForm() {
    // All four options are granted, so what a test sees refused comes from the record's own checks
    // and not from missing rights.
    rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
    auto editor = std::make_unique<masterdata::UsuarioEditor>(modules, control, presenter);
    editor->setPasswordIterations(kIterations);
    // An empty sleeper makes any wait the editor asks for pass at once.
    editor->setSleeper([](int) {});
    auto form = std::make_unique<TDlgCadUsuario>(std::move(editor), &rights);
    // A fixed size keeps the saved pictures comparable between runs.
    form->resize(900, 640);
    form->show();
    return form;
  }

  // ASSERT_TRUE returns from this helper alone: a picture that cannot be written fails the test,
  // yet the caller carries on.
  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    // An unset variable also reads as empty, so an ordinary run writes no pictures.
    if (dir.isEmpty()) return;
    // Pending layout and paint events are handled before the widget is grabbed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }

  // Walks the tree depth first and compares the whole text of column 0. With equal texts the one
  // nearest the top wins; no match gives null, which callers assert on before using the item.
  static QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == text) return *it;
    return nullptr;
  }

  // Kept in the fixture because prepareWith takes its address, and the forms are locals that go
  // away earlier.
  MenuItem menu;
};

TEST_F(DlgCadUsuarioTest, APlainUserGetsNoPageAndTheSupervisorMessage) {
  // CreateScreen is given just a name and a parent, so the user has to be logged in beforehand.
  logIn(ana, QStringLiteral("ana"));
  // CreateScreen finds classes by name, so they must be registered first; the loop at the end
  // takes them out again.
  masterdata::registerMasterdataScreens();
  std::unique_ptr<QWidget> screen(CreateScreen(QStringLiteral("TDlgCadUsuario"), nullptr));
  ASSERT_NE(screen, nullptr);
  auto* form = qobject_cast<TDlgCadUsuario*>(screen.get());
  ASSERT_NE(form, nullptr);
  // The pages are already disabled before Prepare runs, so even a screen that was merely created
  // gives a plain user nothing to work with.
  EXPECT_FALSE(form->PageControl->isEnabled());
  EXPECT_FALSE(form->def_Toolbar3->isEnabled());
  // The command runs "Prepare" on the new screen, as the main window does.
  try {
    // A direct connection runs the slot inside this call, which lets its exception reach the catch
    // below.
    QMetaObject::invokeMethod(form, "Prepare", Qt::DirectConnection);
    FAIL() << "Prepare let a plain user in";
  } catch (const EsysDatabaseError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Acesso permitido somente ao SUPERVISOR !"));
  }
  // The registry outlives the test, so each name is removed after its check and later tests start
  // without it.
  for (const char* name :
       {"TDlgCadUsuario", "TDlgCadEmpresa", "TDlgCadPais", "TDlgCadMunicipio", "TDlgCadAglutinacaoConta"}) {
    EXPECT_TRUE(IsScreenClassRegistered(QString::fromLatin1(name))) << name;
    UnregisterScreenClass(QString::fromLatin1(name));
  }
}

TEST_F(DlgCadUsuarioTest, TypingAUserWithItsPasswordAndSaving) {
  // A record without a group is itself a group, so this one can be offered in cboGrupo; its id is
  // kept to find the entry there.
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  auto form = makeForm();
  form->prepareWith(&menu);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Usuário/Grupo"));
  // Hidden tabs are left out, so the comparison covers what a user would see, in tab order.
  QStringList tabs;
  for (int i = 0; i < form->PageControl->count(); ++i)
    if (form->PageControl->isTabVisible(i)) tabs << form->PageControl->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"&Principal", "&Acesso", "Empresas/&Filiais", "Grupos"}));

  form->acNew->trigger();
  QTest::keyClicks(form->edtNome, QStringLiteral("JOANA PRADO"));
  QTest::keyClicks(form->edtLogin, QStringLiteral("joana"));
  QTest::keyClicks(form->edtSenha, QStringLiteral("abc123"));
  // Differs from the password in its last character, so the first save has to stop.
  QTest::keyClicks(form->edtConfirmaSenha, QStringLiteral("abc124"));
  EXPECT_EQ(form->edtSenha->echoMode(), QLineEdit::Password);
  form->chkBloquear->click();
  // The click reaches the record at once, before any save.
  EXPECT_EQ(form->users().defTable.fieldByName("US_LOCKUSER").asString(), QStringLiteral("S"));
  form->acSave->trigger();
  ASSERT_EQ(form->ListViewErrors->topLevelItemCount(), 1);
  EXPECT_EQ(form->ListViewErrors->topLevelItem(0)->text(0),
            QStringLiteral("O campo [Confirme a Senha] deve ter o conteúdo igual do campo [Senha]"));
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'joana'"), 0);
  saveShot(*form, QStringLiteral("usuarios_principal.png"));

  // Only the confirmation is typed again: the refused save left abc123 in the password edit, so
  // the two now agree.
  form->edtConfirmaSenha->clear();
  QTest::keyClicks(form->edtConfirmaSenha, QStringLiteral("abc123"));
  // A user without a group: the list says which box is missing.
  form->acSave->trigger();
  ASSERT_EQ(form->ListViewErrors->topLevelItemCount(), 1);
  EXPECT_EQ(form->ListViewErrors->topLevelItem(0)->text(0),
            QStringLiteral("É obrigatório o preenchimento do campo [Grupo US] para usuários (um registro sem "
                           "grupo é um grupo e não acessa o sistema)"));
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'joana'"), 0);
  // Entries carry the id as text, hence the conversion; findData gives -1 when the group is not
  // listed.
  const int group = form->cboGrupo->findData(QString::number(g));
  ASSERT_GE(group, 0);
  form->cboGrupo->setCurrentIndex(group);
  // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
  // hand.
  emit form->cboGrupo->activated(group);
  form->acSave->trigger();
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'joana' and US_LOCKUSER = 'S'"), 1);
  // The stored value is not the typed text, so it is checked with VerifyPassword rather than
  // compared.
  EXPECT_EQ(VerifyPassword(QStringLiteral("abc123"),
                           scalar("select US_SENHA from USUARIO where US_LOGIN = 'joana'").toString()),
            PasswordMatch::Match);
  // The next record starts with empty password edits; the stored value never shows.
  EXPECT_TRUE(form->edtSenha->text().isEmpty());
  EXPECT_TRUE(form->edtConfirmaSenha->text().isEmpty());
  // The refused saves were reported in the error list alone; no message went through the
  // presenter.
  EXPECT_TRUE(presenter.calls().empty()) << presenter.texts().join('\n').toStdString();
}

TEST_F(DlgCadUsuarioTest, TypingANewPasswordStartsTheEditWithoutLosingAKey) {
  auto form = makeForm();
  form->prepareWith(&menu);
  load(form->editor(), "ID_USUARIO", ana);
  // The record is in Browse, so the first key has to start the edit. If starting it emptied the
  // box after that key, the text would end as ova1.
  QTest::keyClicks(form->edtSenha, QStringLiteral("nova1"));
  EXPECT_EQ(form->users().defTable.state(), TDataSetState::Edit);
  EXPECT_EQ(form->edtSenha->text(), QStringLiteral("nova1"));
  QTest::keyClicks(form->edtConfirmaSenha, QStringLiteral("nova1"));
  form->acSave->trigger(); // hands the password over before saving
  EXPECT_EQ(form->ListViewErrors->topLevelItemCount(), 0);
  EXPECT_EQ(
      VerifyPassword(QStringLiteral("nova1"),
                     scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString()),
      PasswordMatch::Match);
}

TEST_F(DlgCadUsuarioTest, ARefusedPasswordIsSaidAndLeavesTheEdit) {
  auto form = makeForm();
  form->prepareWith(&menu);
  load(form->editor(), "ID_USUARIO", ana);
  // Read before typing, to prove at the end that the refused password left the stored one alone.
  const db::Value before = scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}});
  QTest::keyClicks(form->edtSenha, QStringLiteral("senha"));
  // The character has no key of its own for keyClicks to press, so the event is sent with its text
  // given directly.
  QTest::sendKeyEvent(QTest::Click, form->edtSenha, Qt::Key_unknown, QStringLiteral("✓"), Qt::NoModifier);
  // The edit itself accepts the character; the refusal comes when the password is handed over.
  ASSERT_EQ(form->edtSenha->text(), QStringLiteral("senha✓"));
  form->acSave->trigger(); // hands the password over before saving
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("A senha contém caracteres que a tela de acesso não aceita ! "
                                       "Use somente letras, números e símbolos comuns.")});
  EXPECT_TRUE(form->edtSenha->text().isEmpty());
  EXPECT_EQ(scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}), before);
}

TEST_F(DlgCadUsuarioTest, RightsPagesShowAndTakeClicks) {
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO FISCAL"), false);
  addUser(QStringLiteral("zeca"), QStringLiteral("ZECA"), false, g);
  // A second branch, so that ticking one of them leaves the company partly ticked.
  exec(QStringLiteral(
      "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (1, 2, 'LOJA', 'N')"));
  auto form = makeForm();
  form->prepareWith(&menu);
  load(form->editor(), "ID_USUARIO", ana);
  EXPECT_EQ(form->edtNome->text(), QStringLiteral("ANA SOUZA"));
  EXPECT_TRUE(form->edtSenha->text().isEmpty());

  form->PageControl->setCurrentWidget(form->tabAcesso);
  // Showing the rights changes none of them.
  EXPECT_FALSE(form->users().rightsTree().touched());
  EXPECT_EQ(form->users().defTable.state(), TDataSetState::Browse);
  QTreeWidgetItem* root = form->AcessList->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->checkState(0), Qt::Unchecked);
  QTreeWidgetItem* empresas = findItem(form->AcessList, QStringLiteral("Empresas/Filiais"));
  ASSERT_NE(empresas, nullptr);
  QTreeWidgetItem* cadastro = empresas->parent();
  ASSERT_NE(cadastro, nullptr);
  EXPECT_EQ(empresas->checkState(0), Qt::Unchecked);
  // One child for each of the four AC_ columns read back after the save.
  ASSERT_EQ(empresas->childCount(), 4);
  // Ticking an entry ticks its operations; the entries above show a part ticked.
  empresas->setCheckState(0, Qt::Checked);
  EXPECT_EQ(form->users().defTable.state(), TDataSetState::Edit);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(empresas->child(i)->checkState(0), Qt::Checked) << i;
  // Partly ticked because other entries under the same parent are still clear.
  EXPECT_EQ(cadastro->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
  empresas->child(2)->setCheckState(0, Qt::Unchecked); // "Excluir"
  EXPECT_EQ(empresas->checkState(0), Qt::PartiallyChecked);
  form->AcessList->expandAll();
  saveShot(*form, QStringLiteral("usuarios_acesso.png"));

  form->PageControl->setCurrentWidget(form->tabEmpresa);
  QTreeWidgetItem* matriz = findItem(form->EmpList, QStringLiteral("MATRIZ (  )"));
  ASSERT_NE(matriz, nullptr);
  matriz->setCheckState(0, Qt::Checked);
  // LOJA stays clear, so the company and the root above it show a partial tick.
  EXPECT_EQ(matriz->parent()->checkState(0), Qt::PartiallyChecked);               // the company
  EXPECT_EQ(form->EmpList->topLevelItem(0)->checkState(0), Qt::PartiallyChecked); // "Acessos"
  form->EmpList->expandAll();
  saveShot(*form, QStringLiteral("usuarios_empresas.png"));
  form->acSave->trigger();
  // The columns are read as browse, insert, edit, delete. The child cleared above was the third in
  // the tree but is the delete right, so the N comes last: SSSN.
  EXPECT_EQ(scalar("select AC_BROWSE || AC_INSERT || AC_EDIT || AC_DELETE from ACESSO "
                   "where ID_USUARIO = :U and ID_ACESSO = 11",
                   {{"U", ana}})
                .toString(),
            QStringLiteral("SSSN"));
  // One row with S: the ticked branch, and not LOJA.
  EXPECT_EQ(
      count("select count(*) from ACESSOEMPRESA where ID_USUARIO = :U and AC_BROWSE = 'S'", {{"U", ana}}), 1);

  form->PageControl->setCurrentWidget(form->tabGrupo);
  QTreeWidgetItem* group = findItem(form->GrupoList, QStringLiteral("GRUPO FISCAL"));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->childCount(), 1);
  // Members are listed by login, zeca, and not by the name ZECA.
  EXPECT_EQ(group->child(0)->text(0), QStringLiteral("zeca"));
  saveShot(*form, QStringLiteral("usuarios_grupos.png"));
}

} // namespace
