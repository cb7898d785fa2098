// The users and groups register on a fresh database: who may open it, the
// password and its confirmation, the rights a user takes from its group or
// holds of its own, the audit columns of this table, deleting users and
// groups, and the two reserved logins (the master account, the
// administrator).

#include "tests/masterdata/db/MasterdataFixture.h"

#include "framework/data/RecordValidation.h"
#include "framework/session/CommandHostRequest.h"
#include "framework/session/Login.h"
#include "framework/session/Rights.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "masterdata/CadUsuario.h"

#include <functional>

using namespace ld;
using namespace ld::fw;
using namespace ld::masterdata;
using ld::test::MasterdataFixture;

namespace {

// Fixture shared by the tests below. Unless a test logs in somebody else, the session belongs to
// the supervisor chefe, who is therefore the updater the edit test expects to find stamped on a
// saved row.
class UsuarioEditorTest : public MasterdataFixture {
protected:
  // The base set-up runs first because it prepares the database and session the tests rely on. The
  // menu is built with default actions: the tests look up its entries but do not run them.
  void SetUp() override {
    MasterdataFixture::SetUp();
    BuildRovevozoMainMenu(menu, MainMenuActions{});
  }

  // Gives a test an editor that is ready for use. Prepare throws when the session is not a
  // supervisor's, so a test that needs another session has to call logIn before this. The
  // iteration count is set before any password can be typed, so hashes saved through the editor
  // use kIterations, like the ones tests seed with HashPassword.
  std::unique_ptr<UsuarioEditor> openUsers() {
    auto e = open<UsuarioEditor>();
    e->setPasswordIterations(kIterations);
    e->Prepare(&menu);
    return e;
  }

  // Grants straight through the stored procedure, without the editor. The string needs five
  // characters, since each position is read unchecked: "NSSNN" gives browse and insert, "NSNSN"
  // gives browse and edit.
  void grant(int user, int accessId, const char* flags /* partial, browse, insert, edit, delete */) {
    exec("execute procedure SP_USER_ACESSO(:U, :A, :P, :B, :I, :E, :D)",
         {{"U", user},
          {"A", accessId},
          {"P", QString(QLatin1Char(flags[0]))},
          {"B", QString(QLatin1Char(flags[1]))},
          {"I", QString(QLatin1Char(flags[2]))},
          {"E", QString(QLatin1Char(flags[3]))},
          {"D", QString(QLatin1Char(flags[4]))}});
  }
  // Takes the user first, unlike the procedure, which wants company, branch, user. The fixed 'S'
  // shows up later as the browse right on that branch.
  void grantBranch(int user, int company, int branch) {
    exec("execute procedure SP_EMP_ACESSO(:E, :F, :U, 'S')", {{"E", company}, {"F", branch}, {"U", user}});
  }
  // Adds the rows the user holds in both rights tables, so one grant plus one grantBranch counts
  // as 2. Rights taken from a group are not included, which is how tests tell inherited rights
  // from own ones.
  qint64 ownRights(int user) {
    return count("select count(*) from ACESSO where ID_USUARIO = :U", {{"U", user}}) +
           count("select count(*) from ACESSOEMPRESA where ID_USUARIO = :U", {{"U", user}});
  }
  // Fills the record already being inserted, so acNew comes first; the group is left to the
  // caller. The login "joao" gives the name "JOAO DA SILVA". The result of setPassword is dropped
  // here, so the password should be one it accepts.
  void fillNewUser(UsuarioEditor& e, const QString& login, const QString& password,
                   const QString& confirmation) {
    type(e, "US_NOME", login.toUpper() + QStringLiteral(" DA SILVA"));
    type(e, "US_LOGIN", login);
    e.setPassword(password);
    e.setConfirmation(confirmation);
  }

  // Prepare receives the address of this member. Editors are locals of the test bodies, so they
  // are gone before the fixture destroys the menu.
  MenuItem menu;
};

TEST_F(UsuarioEditorTest, OnlySupervisorsMayOpenIt) {
  logIn(ana, QStringLiteral("ana"));
  // Opening the screen succeeds even for a plain user; the refusal comes from Prepare. That is why
  // the same editor can be prepared later, once a supervisor has logged in.
  auto e = open<UsuarioEditor>();
  EXPECT_FALSE(e->sessionIsSupervisor());
  try {
    e->Prepare(&menu);
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL() << "a plain user opened the users screen";
  } catch (const EsysDatabaseError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Acesso permitido somente ao SUPERVISOR !"));
  }

  // With a supervisor in the session the rights check passes, so the missing menu is what the next
  // call is refused for.
  logIn(chefe, QStringLiteral("chefe"));
  try {
    e->Prepare(nullptr);
    FAIL() << "opened without a main menu";
  } catch (const EsysDatabaseError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Aplicação não retornou o menu principal solicitado !"));
  }
  // Neither of the two refusals spoils the editor: a third call with the right session and a menu
  // goes through.
  EXPECT_NO_THROW(e->Prepare(&menu));
  EXPECT_TRUE(UnbackedDuplicateRules(e->defTable).isEmpty());
}

TEST_F(UsuarioEditorTest, AScreenASupervisorLeftOpenServesNoPlainUser) {
  auto e = openUsers();
  load(*e, "ID_USUARIO", ana);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_SUPER", QStringLiteral("S"));

  // The session changes while the edit is still open. The save has to look at who is logged in
  // now, not at who was when Prepare ran.
  logIn(ana, QStringLiteral("ana"));
  // Cleared so that the list compared below holds only what the save itself says.
  presenter.clear();
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Acesso permitido somente ao SUPERVISOR !")});
  // Tests for "not S" rather than for "N", as the point is only that ana did not become a
  // supervisor.
  EXPECT_NE(scalar("select US_SUPER from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString(),
            QStringLiteral("S"));
}

TEST_F(UsuarioEditorTest, PasswordMustMatchItsConfirmationAndIsStoredAsAHash) {
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  auto e = openUsers();
  ASSERT_TRUE(e->acNew());
  // The group is set so that the differing confirmation is the only rule broken; without a group
  // the save would be refused for that as well.
  type(*e, "US_GRUPO", g);
  fillNewUser(*e, QStringLiteral("joao"), QStringLiteral("Segredo1"), QStringLiteral("Segredo2"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{QStringLiteral(
                             "O campo [Confirme a Senha] deve ter o conteúdo igual do campo [Senha]")});
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'joao'"), 0);
  EXPECT_TRUE(presenter.calls().empty()); // the save stops silently, with the message list

  // The refused save leaves the record in insert with the password kept, so correcting the
  // confirmation alone is enough.
  e->setConfirmation(QStringLiteral("Segredo1"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  const QString stored = scalar("select US_SENHA from USUARIO where US_LOGIN = 'joao'").toString();
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_EQ(VerifyPassword(QStringLiteral("Segredo1"), stored), PasswordMatch::Match);
  // No where clause is needed, because the test makes just one successful save.
  const QString audit = scalar("select LG_HISTORICO from LOG_RECORD").toString();
  EXPECT_TRUE(audit.contains(QStringLiteral("Usuário:=joao"))) << audit.toStdString();
  // The audit text names the user but must carry the password in neither form, hashed or plain.
  EXPECT_FALSE(audit.contains(QStringLiteral("pbkdf2"))) << audit.toStdString();
  EXPECT_FALSE(audit.contains(QStringLiteral("Segredo1"))) << audit.toStdString();
  // New users start as plain users, not locked.
  EXPECT_EQ(
      scalar("select US_SUPER || US_LOCKED || US_FORCEPASS from USUARIO where US_LOGIN = 'joao'").toString(),
      QStringLiteral("NNN"));
}

TEST_F(UsuarioEditorTest, EditingKeepsTheKeyThePasswordAndStampsTheUpdater) {
  // Gives ana a known hash first, so that the comparison after the save has something to lose.
  exec("update USUARIO set US_SENHA = :H where ID_USUARIO = :U",
       {{"H", HashPassword(QStringLiteral("velha"), kIterations)}, {"U", ana}});
  const QString before =
      scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString();
  auto e = openUsers();
  load(*e, "ID_USUARIO", ana);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("ANA SOUZA LIMA"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

  EXPECT_EQ(scalar("select US_NOME from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString(),
            QStringLiteral("ANA SOUZA LIMA"));
  // The stamp is the session's user, chefe, and not the user being edited.
  EXPECT_EQ(scalar("select ID_USUARIO_UPDATE from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toInt(),
            chefe);
  // A fixed moment can be expected only because the fixture's clock stands still; the real time
  // would never match.
  EXPECT_EQ(scalar("select DT_UPDATE from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toDateTime(),
            QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0)));
  // The password was not typed in this edit, so the stored text must be the same to the last
  // character, not merely a hash that still verifies.
  EXPECT_EQ(scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString(), before);
  // The neighbouring row guards against an update that reaches more than the edited key.
  EXPECT_EQ(scalar("select US_NOME from USUARIO where ID_USUARIO = :U", {{"U", chefe}}).toString(),
            QStringLiteral("CHEFE DO ESCRITÓRIO"));
  EXPECT_EQ(e->defTable.fieldByName("ID_USUARIO").asInteger(), ana);
  // The hint shows the updater's name from US_NOME, not the login.
  EXPECT_EQ(e->lastUpdateHint(), QStringLiteral("Última modificação efetuada por (CHEFE DO ESCRITÓRIO)"));

  // A second edit is no change by somebody else; a new password is hashed
  // and starts the count of wrong attempts afresh.
  exec("update USUARIO set US_FAILCOUNT = 2 where ID_USUARIO = :U", {{"U", ana}});
  // The editor still stands on ana after the save, so no new load is needed. The counter was just
  // changed directly in the database, and that must not stop this edit.
  ASSERT_TRUE(e->acEdit());
  e->setPassword(QStringLiteral("nova"));
  e->setConfirmation(QStringLiteral("nova"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(
      VerifyPassword(QStringLiteral("nova"),
                     scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString()),
      PasswordMatch::Match);
  // The count goes from 2 to 0 through the password change alone; no login happens in between.
  EXPECT_EQ(scalar("select US_FAILCOUNT from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toInt(), 0);
}

TEST_F(UsuarioEditorTest, NewUserInAGroupTakesTheGroupsRightsAtLogin) {
  // A group is itself a row of USUARIO, one that has no group of its own. Rights are granted to it
  // in the same way as to a user.
  const int g = addUser(QStringLiteral("contabeis"), QStringLiteral("GRUPO CONTÁBIL"), false);
  grant(g, 915, "NSSNN");
  grant(g, 11, "NSNSN");
  grantBranch(g, 1, 1);

  auto e = openUsers();
  ASSERT_TRUE(e->acNew());
  type(*e, "US_GRUPO", g);
  fillNewUser(*e, QStringLiteral("pedro"), QStringLiteral("pw"), QStringLiteral("pw"));
  // The rights page shows the group's rights for the user being inserted.
  e->tabAcessoShow();
  // A menu entry that is not in the tree gives a negative index, so the result is checked before
  // it is used as a node.
  const int users = e->rightsTree().findMenuNode(915);
  ASSERT_GE(users, 0);
  // The node counts as checked although the group holds only browse and insert on 915.
  EXPECT_EQ(e->rightsTree().checkState(users), RightsCheck::Checked);
  e->tabEmpresaShow();
  EXPECT_TRUE(e->companyTree().isChecked(e->companyTree().findBranch(1, 1)));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

  const int pedro =
      static_cast<int>(scalar("select ID_USUARIO from USUARIO where US_LOGIN = 'pedro'").toInt());
  // Showing the two pages copied nothing: as long as no node is clicked, the save writes no rights
  // of the user's own.
  EXPECT_EQ(ownRights(pedro), 0);
  EXPECT_EQ(scalar("select US_GRUPO from USUARIO where ID_USUARIO = :U", {{"U", pedro}}).toInt(), g);

  const LoginCheck check = CheckUserPassword(modules, QStringLiteral("pedro"), QStringLiteral("pw"));
  ASSERT_EQ(check.Result, lrLoginOk);
  EXPECT_EQ(check.UserGroup, g);
  // With no own rows, what comes back here can only be the group's: "NSSNN" on 915 turns into
  // browse and insert, "NSNSN" on 11 into browse and edit.
  const RightsMap granted = BuildAcess(modules, pedro, {915, 11, 13});
  EXPECT_EQ(granted.at(915), (TSecurityOptions{taBrowse, taInsert}));
  EXPECT_EQ(granted.at(11), (TSecurityOptions{taBrowse, taEdit}));
  // An id nobody granted still has an entry in the map, with an empty set; at() would throw if it
  // were absent.
  EXPECT_TRUE(granted.at(13).isEmpty());
  EXPECT_EQ(GetCompanyAccess(modules, pedro, 1, 1), TSecurityOptions{taBrowse});
}

TEST_F(UsuarioEditorTest, AUserIsNotSavedWithoutAGroupAGroupIs) {
  const QString groupRequired =
      QStringLiteral("É obrigatório o preenchimento do campo [Grupo US] para usuários (um registro sem "
                     "grupo é um grupo e não acessa o sistema)");
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  const int paulo = addUser(QStringLiteral("paulo"), QStringLiteral("PAULO"), false, g, QStringLiteral("pw"));
  // Declared before the editor, which is given its address, so that it outlives the editor.
  QObject groupBox;
  auto e = openUsers();
  e->setGroupControl(&groupBox);

  // A new user with a password and no group would become a group that
  // cannot log in: refused, on the group box, nothing stored.
  ASSERT_TRUE(e->acNew());
  fillNewUser(*e, QStringLiteral("rita"), QStringLiteral("senha1"), QStringLiteral("senha1"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{groupRequired});
  // Stops the test on an empty list, where first() must not be called.
  ASSERT_EQ(e->defTable.PendingErrors.size(), 1);
  EXPECT_EQ(e->defTable.PendingErrors.first().Control, &groupBox);
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'rita'"), 0);
  // With a group it is saved and logs in.
  type(*e, "US_GRUPO", g);
  // Still the same insert: after the refusal only the group was added, and login, name and
  // password are kept.
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(CheckUserPassword(modules, QStringLiteral("rita"), QStringLiteral("senha1")).Result, lrLoginOk);

  // A member of a group cannot lose it.
  load(*e, "ID_USUARIO", paulo);
  ASSERT_TRUE(e->acEdit());
  // A null value is what clearing the group box amounts to.
  type(*e, "US_GRUPO", db::Value());
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{groupRequired});
  EXPECT_EQ(scalar("select US_GRUPO from USUARIO where ID_USUARIO = :U", {{"U", paulo}}).toInt(), g);
  // The answer has to be queued before the cancel, which asks before it drops typed changes.
  presenter.answerYes();
  ASSERT_TRUE(e->acCancel());

  // A group (no password, no group) is saved new and edited as before.
  ASSERT_TRUE(e->acNew());
  type(*e, "US_GRUPO", db::Value()); // not the group carried over from the user before
  type(*e, "US_NOME", QStringLiteral("GRUPO FISCAL"));
  type(*e, "US_LOGIN", QStringLiteral("fiscal"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_TRUE(scalar("select US_GRUPO from USUARIO where US_LOGIN = 'fiscal'").isNull());
  // Edits an existing group too, because the rule must not demand a group or a password from rows
  // that are groups already.
  load(*e, "ID_USUARIO", g);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("GRUPO GERAL"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
}

TEST_F(UsuarioEditorTest, TouchedTreesStoreTheUsersOwnRights) {
  auto e = openUsers();
  load(*e, "ID_USUARIO", ana);
  // The page is shown before the tree is used, since showing it fills the tree for the loaded
  // user.
  e->tabAcessoShow();
  UserRightsTree& tree = e->rightsTree();
  const int companies = tree.findMenuNode(11);
  ASSERT_GE(companies, 0);
  EXPECT_EQ(tree.checkState(companies), RightsCheck::Unchecked);
  // "Alterar" under a database entry: only the edit bit.
  const int alterar = tree.node(companies).children.at(1);
  // The child is picked by position, so its text is checked before the click; a reordered menu
  // fails here and not with a puzzling rights row later.
  ASSERT_EQ(tree.node(alterar).text, QStringLiteral("Alterar"));
  e->AcessListChecked(alterar, RightsCheck::Checked);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit); // clicking a node starts the edit
  e->AcessListChecked(tree.findMenuNode(4020), RightsCheck::Checked);
  e->tabEmpresaShow();
  e->EmpListChecked(e->companyTree().findBranch(1, 1), true);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

  // The columns are joined in the order partial, browse, insert, edit, delete. Only the fourth is
  // S, so ticking the child did not bring browse along.
  EXPECT_EQ(scalar("select AC_PARTIAL || AC_BROWSE || AC_INSERT || AC_EDIT || AC_DELETE from ACESSO "
                   "where ID_USUARIO = :U and ID_ACESSO = 11",
                   {{"U", ana}})
                .toString(),
            QStringLiteral("NNNSN"));
  EXPECT_EQ(scalar("select AC_BROWSE from ACESSO where ID_USUARIO = :U and ID_ACESSO = 4020", {{"U", ana}})
                .toString(),
            QStringLiteral("S"));
  EXPECT_EQ(count("select count(*) from ACESSO where ID_USUARIO = :U", {{"U", ana}}),
            2); // only the nodes touched
  EXPECT_EQ(GetCompanyAccess(modules, ana, 1, 1), TSecurityOptions{taBrowse});
  // The save clears the touched mark, so the tree no longer counts as having unsaved clicks.
  EXPECT_FALSE(e->rightsTree().touched());
}

TEST_F(UsuarioEditorTest, MovingAUserToAnotherGroupDropsItsOwnRights) {
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  const int h = addUser(QStringLiteral("h"), QStringLiteral("GRUPO H"), false);
  const int paulo = addUser(QStringLiteral("paulo"), QStringLiteral("PAULO"), false, g);
  // One row in each rights table, so ownRights starts at 2.
  grant(paulo, 915, "NSNNN");
  grantBranch(paulo, 1, 1);
  auto e = openUsers();
  load(*e, "ID_USUARIO", paulo);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("PAULO ROCHA"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // A save that leaves US_GRUPO alone must not clear anything, even though the row itself is
  // written.
  EXPECT_EQ(ownRights(paulo), 2); // same group: the rights stay

  ASSERT_TRUE(e->acEdit());
  type(*e, "US_GRUPO", h);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // The change from g to h is what removes both rows; from here on the user depends on the rights
  // of the new group.
  EXPECT_EQ(ownRights(paulo), 0);
  EXPECT_EQ(scalar("select US_GRUPO from USUARIO where ID_USUARIO = :U", {{"U", paulo}}).toInt(), h);
}

TEST_F(UsuarioEditorTest, DeletingAUserTakesItsRightsAndAGroupWithMembersStays) {
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  const int paulo = addUser(QStringLiteral("paulo"), QStringLiteral("PAULO"), false, g);
  grant(paulo, 915, "NSNNN");
  grantBranch(paulo, 1, 1);
  // A third table that refers to the user; the delete has to clear its row as well.
  exec("insert into PROPRIEDADE_USUARIO (ID_USUARIO) values (:U)", {{"U", paulo}});
  // The session must be the administrator's, or each delete would be refused for that reason
  // before the group's members matter.
  logIn(addUser(QStringLiteral("head_warden1"), QStringLiteral("ADMINISTRADOR"), true),
        QStringLiteral("head_warden1"));
  auto e = openUsers();

  load(*e, "ID_USUARIO", g);
  // Each delete asks for confirmation, so an answer is queued before every call.
  presenter.answerYes();
  EXPECT_FALSE(e->acDelete());
  // Filtered to errors, because the confirmation question is recorded by the presenter too. The
  // group is named by US_NOME.
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral(
                "Não é possível excluir o grupo [GRUPO G] pois existem usuários vinculados a ele !")});
  EXPECT_EQ(count("select count(*) from USUARIO where ID_USUARIO = :U", {{"U", g}}), 1);

  load(*e, "ID_USUARIO", paulo);
  presenter.answerYes();
  ASSERT_TRUE(e->acDelete());
  EXPECT_EQ(count("select count(*) from USUARIO where ID_USUARIO = :U", {{"U", paulo}}), 0);
  EXPECT_EQ(ownRights(paulo), 0);
  EXPECT_EQ(count("select count(*) from PROPRIEDADE_USUARIO where ID_USUARIO = :U", {{"U", paulo}}), 0);

  // Now empty, the group may go.
  load(*e, "ID_USUARIO", g);
  presenter.answerYes();
  EXPECT_TRUE(e->acDelete());
}

TEST_F(UsuarioEditorTest, OnlyTheAdministratorDeletesUsers) {
  const int admin = addUser(QStringLiteral("head_warden1"), QStringLiteral("ADMINISTRADOR"), true);
  const int paulo = addUser(QStringLiteral("paulo"), QStringLiteral("PAULO"), false);
  const int master = addUser(QString::fromLatin1(kMasterLogin), QStringLiteral("MANUTENÇÃO"), true);
  // Supervisors holding the delete right, but not the administrator: the
  // office's supervisor, the master account, and a login that is the
  // administrator's in other letter case (logins compare case-sensitively).
  struct Refused {
    int id;
    const char* login;
  };
  // The third entry is chefe's id under the administrator's login with a capital letter, which
  // shows that the check reads the session's login text and does not fold case. The second spells
  // the master login out, so it has to stay in step with kMasterLogin.
  for (const Refused& who :
       {Refused{chefe, "chefe"}, Refused{master, "keeper_root_account"}, Refused{chefe, "Head_warden1"}}) {
    logIn(who.id, QString::fromLatin1(who.login));
    // Cleared in each round, so that the list holds this login's refusal only.
    presenter.clear();
    auto e = openUsers();
    load(*e, "ID_USUARIO", paulo);
    presenter.answerYes();
    EXPECT_FALSE(e->acDelete()) << who.login;
    EXPECT_EQ(presenter.texts(MessageKind::Error),
              QStringList{QStringLiteral("Acesso registro a Vantor Doravive Empresarias !")})
        << who.login;
    EXPECT_EQ(count("select count(*) from USUARIO where ID_USUARIO = :U", {{"U", paulo}}), 1) << who.login;
  }

  // The same user is deleted here without trouble, so the refusals above came from the session and
  // not from the row.
  logIn(admin, QStringLiteral("head_warden1"));
  auto e = openUsers();
  load(*e, "ID_USUARIO", paulo);
  presenter.answerYes();
  ASSERT_TRUE(e->acDelete()) << pendingText(*e);
  EXPECT_EQ(count("select count(*) from USUARIO where ID_USUARIO = :U", {{"U", paulo}}), 0);
}

TEST_F(UsuarioEditorTest, OtherSupervisorsNeitherSeeNorTouchTheMasterAccount) {
  const int master = addUser(QString::fromLatin1(kMasterLogin), QStringLiteral("MANUTENÇÃO"), true);
  const int admin = addUser(QStringLiteral("head_warden1"), QStringLiteral("ADMINISTRADOR"), true);
  // The placeholder takes the name in US_NOME, not the login.
  const QString reserved = QStringLiteral("Não é possível salvar usuário com este nome \"%1\"");
  // Joins login, name and supervisor flag into one text, so a single comparison shows whether any
  // of the three changed.
  auto masterRow = [&] {
    return scalar("select US_LOGIN || '|' || US_NOME || '|' || US_SUPER from USUARIO where ID_USUARIO = :U",
                  {{"U", master}})
        .toString();
  };
  const QString untouched = masterRow();
  auto e = openUsers();

  // The search leaves it out, whatever is searched.
  auto searchLogins = [&](UsuarioEditor& editor) {
    editor.locate().setChosenField(
        static_cast<int>(editor.locate().fieldLabels().indexOf(QStringLiteral("Usuário"))));
    editor.locate().text = QStringLiteral("*");
    // EXPECT and not ASSERT, because a lambda that returns a value cannot use the returning
    // macros.
    EXPECT_TRUE(editor.acExecuteLocate());
    QStringList logins;
    for (int row = 0; row < editor.defQueryLocate.recordCount(); ++row)
      logins << editor.defQueryLocate.recordValue(row, editor.defQueryLocate.fields().indexOf("US_LOGIN"))
                    .toString();
    // Sorted so that the comparison does not depend on the order of the query.
    logins.sort();
    return logins;
  };
  EXPECT_EQ(searchLogins(*e),
            (QStringList{QStringLiteral("ana"), QStringLiteral("chefe"), QStringLiteral("head_warden1")}));

  // Loaded by its code all the same, it cannot be changed, renamed, given
  // rights or a password.
  load(*e, "ID_USUARIO", master);
  // One forbidden change, with a label that names it in the failure output.
  struct Change {
    const char* what;
    std::function<void(UsuarioEditor&)> apply;
  };
  const Change changes[] = {
      {"name", [](UsuarioEditor& x) { type(x, "US_NOME", QStringLiteral("OUTRO NOME")); }},
      {"rename", [](UsuarioEditor& x) { type(x, "US_LOGIN", QStringLiteral("manutencao")); }},
      {"supervisor flag", [](UsuarioEditor& x) { type(x, "US_SUPER", QStringLiteral("N")); }},
      {"password",
       [](UsuarioEditor& x) {
         x.setPassword(QStringLiteral("nova"));
         x.setConfirmation(QStringLiteral("nova"));
       }},
      {"rights",
       [](UsuarioEditor& x) {
         x.tabAcessoShow();
         x.AcessListChecked(x.rightsTree().findMenuNode(915), RightsCheck::Checked);
       }},
  };
  // Each round starts an edit, makes one change and cancels it, so that a refusal is caused by
  // that change alone.
  for (const Change& c : changes) {
    ASSERT_TRUE(e->acEdit()) << c.what;
    c.apply(*e);
    EXPECT_FALSE(e->acSave()) << c.what;
    // The message uses the name as typed: "OUTRO NOME" in the first round, "MANUTENÇÃO" in the
    // others, where US_NOME was not touched.
    EXPECT_EQ(pending(*e), QStringList{reserved.arg(e->defTable.fieldByName("US_NOME").asString())})
        << c.what;
    presenter.answerYes();
    ASSERT_TRUE(e->acCancel()) << c.what;
    EXPECT_EQ(masterRow(), untouched) << c.what;
  }
  // masterRow does not cover rights, so the node clicked in the last round is checked separately.
  EXPECT_EQ(count("select count(*) from ACESSO where ID_USUARIO = :U", {{"U", master}}), 0);

  // Not even the administrator deletes it.
  logIn(admin, QStringLiteral("head_warden1"));
  auto byAdmin = openUsers();
  load(*byAdmin, "ID_USUARIO", master);
  presenter.clear();
  presenter.answerYes();
  EXPECT_FALSE(byAdmin->acDelete());
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Acesso registro a Vantor Doravive Empresarias !")});
  EXPECT_EQ(masterRow(), untouched);
}

TEST_F(UsuarioEditorTest, NobodyElseTakesTheMasterLogin) {
  // No master account yet: a login that differs only by a trailing blank
  // would become it, as the database finds the master's row by that login.
  auto e = openUsers();
  // The first login is the exact one, the second adds the blank. Both are refused at the save,
  // with the typed name in the message.
  for (const QString& login :
       {QString::fromLatin1(kMasterLogin), QString::fromLatin1(kMasterLogin) + QLatin1Char(' ')}) {
    ASSERT_TRUE(e->acNew());
    type(*e, "US_NOME", QStringLiteral("IMPOSTOR"));
    type(*e, "US_LOGIN", login);
    EXPECT_FALSE(e->acSave());
    EXPECT_EQ(pending(*e),
              QStringList{QStringLiteral("Não é possível salvar usuário com este nome \"IMPOSTOR\"")});
    presenter.answerYes();
    ASSERT_TRUE(e->acCancel());
  }
  // The other way to the login: renaming an existing user. The message shows ANA SOUZA, as only
  // the login was changed.
  load(*e, "ID_USUARIO", ana);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_LOGIN", QString::fromLatin1(kMasterLogin));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e),
            QStringList{QStringLiteral("Não é possível salvar usuário com este nome \"ANA SOUZA\"")});
  // "starting with" also finds the variant with the trailing blank.
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN starting with 'keeper_root_account'"), 0);
}

TEST_F(UsuarioEditorTest, TheMasterAccountSeesAndKeepsItself) {
  const int master = addUser(QString::fromLatin1(kMasterLogin), QStringLiteral("MANUTENÇÃO"), true);
  logIn(master, QString::fromLatin1(kMasterLogin));
  auto e = openUsers();
  e->locate().setChosenField(static_cast<int>(e->locate().fieldLabels().indexOf(QStringLiteral("Usuário"))));
  e->locate().text = QStringLiteral("*");
  ASSERT_TRUE(e->acExecuteLocate());
  // ana, chefe and the master account itself, which the search hides from other supervisors.
  EXPECT_EQ(e->defQueryLocate.recordCount(), 3);

  load(*e, "ID_USUARIO", master);
  // The name and the rights are changed just as in the test before, where another supervisor was
  // refused; the session makes the difference.
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("MANUTENÇÃO DO SISTEMA"));
  e->tabAcessoShow();
  e->AcessListChecked(e->rightsTree().findMenuNode(915), RightsCheck::Checked);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select US_NOME from USUARIO where ID_USUARIO = :U", {{"U", master}}).toString(),
            QStringLiteral("MANUTENÇÃO DO SISTEMA"));
  EXPECT_EQ(scalar("select AC_BROWSE from ACESSO where ID_USUARIO = :U and ID_ACESSO = 915", {{"U", master}})
                .toString(),
            QStringLiteral("S"));

  presenter.answerYes();
  // The master account may delete itself, although it is refused for other users and the
  // administrator is refused for it.
  ASSERT_TRUE(e->acDelete()) << pendingText(*e);
  EXPECT_EQ(count("select count(*) from USUARIO where ID_USUARIO = :U", {{"U", master}}), 0);
}

TEST_F(UsuarioEditorTest, PasswordsTheLoginCannotTakeAreRefusedAsTyped) {
  exec("update USUARIO set US_SENHA = :H where ID_USUARIO = :U",
       {{"H", HashPassword(QStringLiteral("velha"), kIterations)}, {"U", ana}});
  const QString before =
      scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString();
  auto e = openUsers();
  load(*e, "ID_USUARIO", ana);
  // A password as typed and the message it should bring.
  struct Case {
    QString typed;
    QString refusal; // empty: accepted
  };
  const QString notTypable = QStringLiteral("A senha contém caracteres que a tela de acesso não aceita ! "
                                            "Use somente letras, números e símbolos comuns.");
  // The accepted password stands last, so the refused ones run with none taken before them.
  // "12345678901" is one character over the limit. "Ação€ü1234" has exactly ten characters but
  // fifteen bytes in UTF-8, so the limit cannot be counting UTF-8 bytes.
  const Case cases[] = {
      {QString(), QStringLiteral("A senha não pode ficar em branco !")},
      {QStringLiteral("łódź1"), notTypable},
      {QStringLiteral("senha✓"), notTypable},
      {QStringLiteral("pass\U0001F600"), notTypable},
      {QStringLiteral("12345678901"), QStringLiteral("A senha pode ter no máximo 10 caracteres !")},
      {QStringLiteral("Ação€ü1234"), QString()}, // ten Windows-1252 characters
  };
  for (const Case& c : cases) {
    presenter.clear();
    // The verdict comes at once from setPassword, before any save.
    const bool taken = e->setPassword(c.typed);
    EXPECT_EQ(taken, c.refusal.isEmpty()) << c.typed.toStdString();
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(presenter.calls().empty()) << c.typed.toStdString();
    } else {
      EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{c.refusal}) << c.typed.toStdString();
      // A refused text must not be kept, or a later save could take it for a new password.
      EXPECT_FALSE(e->passwordTyped()) << c.typed.toStdString();
    }
  }
  presenter.answerYes();
  // Taking the last password started an edit of ana; it is dropped so that the next part begins
  // with nothing typed.
  ASSERT_TRUE(e->acCancel());

  // A refused password never reaches the row: the save keeps the old one.
  ASSERT_TRUE(e->acEdit());
  // One character is enough to refuse the whole text: ñ and € exist in Windows-1252, ∞ does not.
  EXPECT_FALSE(e->setPassword(QStringLiteral("señal€∞")));
  type(*e, "US_NOME", QStringLiteral("ANA S."));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString(), before);

  // A new user cannot be saved without a password; a new group can.
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  ASSERT_TRUE(e->acNew());
  type(*e, "US_NOME", QStringLiteral("SEM SENHA"));
  type(*e, "US_LOGIN", QStringLiteral("semsenha"));
  type(*e, "US_GRUPO", g);
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{QStringLiteral("A senha não pode ficar em branco !")});
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'semsenha'"), 0);
  // Zero counts as no group, just like null. The same record is then a group, and the missing
  // password no longer stops it.
  type(*e, "US_GRUPO", 0);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'semsenha'"), 1);
}

// The main window's side of the host requests.
struct RecordingHost : HostRequestTarget {
  // Only notes the code, so a test can ask afterwards which requests were made.
  std::intptr_t hostRequest(int code) override {
    codes << code;
    return 0;
  }
  QList<int> codes;
};

TEST_F(UsuarioEditorTest, SavingOneselfAppliesTheRightsAgain) {
  RecordingHost host;
  // The target is held outside the test while host is a local, so it has to be reset before host
  // goes out of scope.
  setHostRequestTarget(&host);
  auto e = openUsers();
  load(*e, "ID_USUARIO", ana);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("ANA S."));
  ASSERT_TRUE(e->acSave());
  // Saving another user must not rebuild the rights of the running session.
  EXPECT_FALSE(host.codes.contains(HR_REBUILD_RIGHTS));

  // chefe is the session's own user, so this save is the one that has to send the request.
  load(*e, "ID_USUARIO", chefe);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("CHEFE"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_TRUE(host.codes.contains(HR_REBUILD_RIGHTS));
  setHostRequestTarget(nullptr);
}

TEST_F(UsuarioEditorTest, GroupsPageAndAuditTexts) {
  // The group carries the supervisor flag so that its picture differs from that of a plain one.
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), true);
  addUser(QStringLiteral("zeca"), QStringLiteral("ZECA"), false, g);
  addUser(QStringLiteral("bia"), QStringLiteral("BIA"), true, g);
  auto e = openUsers();
  const std::vector<GroupTreeNode> groups = e->tabGrupoShow();
  // Users without a group are groups themselves, ordered by login.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].text, QStringLiteral("ANA SOUZA"));
  // The pictures add up from two facts: 1 for a group and 2 for a supervisor. ana gives 1, GRUPO G
  // gives 3, the member bia gives 2 and zeca gives 0.
  EXPECT_EQ(groups[0].picture, 1);
  EXPECT_EQ(groups[2].text, QStringLiteral("GRUPO G"));
  EXPECT_EQ(groups[2].picture, 3);
  ASSERT_EQ(groups[2].members.size(), 2u);
  // Members are shown by login, groups by name. bia comes before zeca although she was added after
  // him.
  EXPECT_EQ(groups[2].members[0].text, QStringLiteral("bia"));
  EXPECT_EQ(groups[2].members[0].picture, 2);
  EXPECT_EQ(groups[2].members[1].picture, 0);
  EXPECT_EQ(e->groups().size(), 3);

  // Written straight to the row, so the record is loaded afterwards for the editor to see it.
  exec("update USUARIO set US_LASTLOGIN = '2024-05-02 15:04:05' where ID_USUARIO = :U", {{"U", ana}});
  load(*e, "ID_USUARIO", ana);
  EXPECT_EQ(e->lastPasswordChangeText(),
            QStringLiteral("O sistema não pôde detectar a última mudança de senha."));
  // Weekday and month are Portuguese abbreviations: 2 May 2024 was a Thursday, hence "qui".
  EXPECT_EQ(e->lastLoginText(), QStringLiteral("qui, 02 de mai de 2024 às 15:04:05"));
}

} // namespace
