// The users and groups register on a fresh database: who may open it, the
// password and its confirmation, the rights a user takes from its group or
// holds of its own, the audit columns of this table, deleting users and
// groups, and the accounts the search lists.

#include "tests/masterdata/db/MasterdataFixture.h"

#include "framework/CommandHostRequest.h"
#include "framework/CommandMenuRovevozo.h"
#include "framework/Login.h"
#include "framework/MenuSecurity.h"
#include "framework/RecordValidation.h"
#include "framework/Rights.h"
#include "masterdata/CadUsuario.h"

using namespace ld;
using namespace ld::fw;
using namespace ld::masterdata;
using ld::test::MasterdataFixture;

namespace {

class UsuarioEditorTest : public MasterdataFixture {
protected:
  void SetUp() override {
    MasterdataFixture::SetUp();
    BuildRovevozoMainMenu(menu, MainMenuActions{});
  }

  std::unique_ptr<UsuarioEditor> openUsers() {
    auto e = open<UsuarioEditor>();
    e->setPasswordIterations(kIterations);
    e->Prepare(&menu);
    return e;
  }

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
  void grantBranch(int user, int company, int branch) {
    exec("execute procedure SP_EMP_ACESSO(:E, :F, :U, 'S')", {{"E", company}, {"F", branch}, {"U", user}});
  }
  qint64 ownRights(int user) {
    return count("select count(*) from ACESSO where ID_USUARIO = :U", {{"U", user}}) +
           count("select count(*) from ACESSOEMPRESA where ID_USUARIO = :U", {{"U", user}});
  }
  void fillNewUser(UsuarioEditor& e, const QString& login, const QString& password,
                   const QString& confirmation) {
    type(e, "US_NOME", login.toUpper() + QStringLiteral(" DA SILVA"));
    type(e, "US_LOGIN", login);
    e.setPassword(password);
    e.setConfirmation(confirmation);
  }

  MenuItem menu;
};

TEST_F(UsuarioEditorTest, OnlySupervisorsMayOpenIt) {
  logIn(ana, QStringLiteral("ana"));
  auto e = open<UsuarioEditor>();
  EXPECT_FALSE(e->sessionIsSupervisor());
  try {
    e->Prepare(&menu);
    FAIL() << "a plain user opened the users screen";
  } catch (const EsysDatabaseError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Acesso permitido somente ao SUPERVISOR !"));
  }

  logIn(chefe, QStringLiteral("chefe"));
  try {
    e->Prepare(nullptr);
    FAIL() << "opened without a main menu";
  } catch (const EsysDatabaseError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Aplicação não retornou o menu principal solicitado !"));
  }
  EXPECT_NO_THROW(e->Prepare(&menu));
  EXPECT_TRUE(UnbackedDuplicateRules(e->defTable).isEmpty());
}

TEST_F(UsuarioEditorTest, PasswordMustMatchItsConfirmationAndIsStoredAsAHash) {
  auto e = openUsers();
  ASSERT_TRUE(e->acNew());
  fillNewUser(*e, QStringLiteral("joao"), QStringLiteral("Segredo1"), QStringLiteral("Segredo2"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{QStringLiteral(
                             "O campo [Confirme a Senha] deve ter o conteúdo igual do campo [Senha]")});
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'joao'"), 0);
  EXPECT_TRUE(presenter.calls().empty()); // the save stops silently, with the message list

  e->setConfirmation(QStringLiteral("Segredo1"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  const QString stored = scalar("select US_SENHA from USUARIO where US_LOGIN = 'joao'").toString();
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_EQ(VerifyPassword(QStringLiteral("Segredo1"), stored), PasswordMatch::Match);
  const QString audit = scalar("select LG_HISTORICO from LOG_RECORD").toString();
  EXPECT_TRUE(audit.contains(QStringLiteral("Usuário:=joao"))) << audit.toStdString();
  EXPECT_FALSE(audit.contains(QStringLiteral("pbkdf2"))) << audit.toStdString();
  EXPECT_FALSE(audit.contains(QStringLiteral("Segredo1"))) << audit.toStdString();
  // New users start as plain users, not locked.
  EXPECT_EQ(
      scalar("select US_SUPER || US_LOCKED || US_FORCEPASS from USUARIO where US_LOGIN = 'joao'").toString(),
      QStringLiteral("NNN"));
}

TEST_F(UsuarioEditorTest, EditingKeepsTheKeyThePasswordAndStampsTheUpdater) {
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
  EXPECT_EQ(scalar("select ID_USUARIO_UPDATE from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toInt(),
            chefe);
  EXPECT_EQ(scalar("select DT_UPDATE from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toDateTime(),
            QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0)));
  EXPECT_EQ(scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString(), before);
  EXPECT_EQ(scalar("select US_NOME from USUARIO where ID_USUARIO = :U", {{"U", chefe}}).toString(),
            QStringLiteral("CHEFE DO ESCRITÓRIO"));
  EXPECT_EQ(e->defTable.fieldByName("ID_USUARIO").asInteger(), ana);
  EXPECT_EQ(e->lastUpdateHint(), QStringLiteral("Última modificação efetuada por (CHEFE DO ESCRITÓRIO)"));

  // A second edit is no change by somebody else; a new password is hashed
  // and starts the count of wrong attempts afresh.
  exec("update USUARIO set US_FAILCOUNT = 2 where ID_USUARIO = :U", {{"U", ana}});
  ASSERT_TRUE(e->acEdit());
  e->setPassword(QStringLiteral("nova"));
  e->setConfirmation(QStringLiteral("nova"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(
      VerifyPassword(QStringLiteral("nova"),
                     scalar("select US_SENHA from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toString()),
      PasswordMatch::Match);
  EXPECT_EQ(scalar("select US_FAILCOUNT from USUARIO where ID_USUARIO = :U", {{"U", ana}}).toInt(), 0);
}

TEST_F(UsuarioEditorTest, NewUserInAGroupTakesTheGroupsRightsAtLogin) {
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
  const int users = e->rightsTree().findMenuNode(915);
  ASSERT_GE(users, 0);
  EXPECT_EQ(e->rightsTree().checkState(users), RightsCheck::Checked);
  e->tabEmpresaShow();
  EXPECT_TRUE(e->companyTree().isChecked(e->companyTree().findBranch(1, 1)));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

  const int pedro =
      static_cast<int>(scalar("select ID_USUARIO from USUARIO where US_LOGIN = 'pedro'").toInt());
  EXPECT_EQ(ownRights(pedro), 0);
  EXPECT_EQ(scalar("select US_GRUPO from USUARIO where ID_USUARIO = :U", {{"U", pedro}}).toInt(), g);

  const LoginCheck check = CheckUserPassword(modules, QStringLiteral("pedro"), QStringLiteral("pw"));
  ASSERT_EQ(check.Result, lrLoginOk);
  EXPECT_EQ(check.UserGroup, g);
  const RightsMap granted = BuildAcess(modules, pedro, {915, 11, 13});
  EXPECT_EQ(granted.at(915), (TSecurityOptions{taBrowse, taInsert}));
  EXPECT_EQ(granted.at(11), (TSecurityOptions{taBrowse, taEdit}));
  EXPECT_TRUE(granted.at(13).isEmpty());
  EXPECT_EQ(GetCompanyAccess(modules, pedro, 1, 1), TSecurityOptions{taBrowse});
}

TEST_F(UsuarioEditorTest, TouchedTreesStoreTheUsersOwnRights) {
  auto e = openUsers();
  load(*e, "ID_USUARIO", ana);
  e->tabAcessoShow();
  UserRightsTree& tree = e->rightsTree();
  const int companies = tree.findMenuNode(11);
  ASSERT_GE(companies, 0);
  EXPECT_EQ(tree.checkState(companies), RightsCheck::Unchecked);
  // "Alterar" under a database entry: only the edit bit.
  const int alterar = tree.node(companies).children.at(1);
  ASSERT_EQ(tree.node(alterar).text, QStringLiteral("Alterar"));
  e->AcessListChecked(alterar, RightsCheck::Checked);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit); // clicking a node starts the edit
  e->AcessListChecked(tree.findMenuNode(4020), RightsCheck::Checked);
  e->tabEmpresaShow();
  e->EmpListChecked(e->companyTree().findBranch(1, 1), true);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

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
  EXPECT_FALSE(e->rightsTree().touched());
}

TEST_F(UsuarioEditorTest, MovingAUserToAnotherGroupDropsItsOwnRights) {
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  const int h = addUser(QStringLiteral("h"), QStringLiteral("GRUPO H"), false);
  const int paulo = addUser(QStringLiteral("paulo"), QStringLiteral("PAULO"), false, g);
  grant(paulo, 915, "NSNNN");
  grantBranch(paulo, 1, 1);
  auto e = openUsers();
  load(*e, "ID_USUARIO", paulo);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("PAULO ROCHA"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(ownRights(paulo), 2); // same group: the rights stay

  ASSERT_TRUE(e->acEdit());
  type(*e, "US_GRUPO", h);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(ownRights(paulo), 0);
  EXPECT_EQ(scalar("select US_GRUPO from USUARIO where ID_USUARIO = :U", {{"U", paulo}}).toInt(), h);
}

TEST_F(UsuarioEditorTest, DeletingAUserTakesItsRightsAndAGroupWithMembersStays) {
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), false);
  const int paulo = addUser(QStringLiteral("paulo"), QStringLiteral("PAULO"), false, g);
  grant(paulo, 915, "NSNNN");
  grantBranch(paulo, 1, 1);
  exec("insert into PROPRIEDADE_USUARIO (ID_USUARIO) values (:U)", {{"U", paulo}});
  auto e = openUsers();

  load(*e, "ID_USUARIO", g);
  presenter.answerYes();
  EXPECT_FALSE(e->acDelete());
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

TEST_F(UsuarioEditorTest, TheMasterLoginIsReservedButListed) {
  auto e = openUsers();
  ASSERT_TRUE(e->acNew());
  type(*e, "US_NOME", QStringLiteral("IMPOSTOR"));
  type(*e, "US_LOGIN", QString::fromLatin1(kMasterLogin));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e),
            QStringList{QStringLiteral("Não é possível salvar usuário com este nome \"IMPOSTOR\"")});
  EXPECT_EQ(count("select count(*) from USUARIO where US_LOGIN = 'keeper_root_account'"), 0);
  presenter.answerYes();
  ASSERT_TRUE(e->acCancel());

  // Every account that can log in shows in the search, the master's too.
  addUser(QString::fromLatin1(kMasterLogin), QStringLiteral("MANUTENÇÃO"), true);
  e->locate().setChosenField(static_cast<int>(e->locate().fieldLabels().indexOf(QStringLiteral("Usuário"))));
  e->locate().text = QStringLiteral("*");
  ASSERT_TRUE(e->acExecuteLocate());
  QStringList logins;
  for (int row = 0; row < e->defQueryLocate.recordCount(); ++row)
    logins << e->defQueryLocate.recordValue(row, e->defQueryLocate.fields().indexOf("US_LOGIN")).toString();
  logins.sort();
  EXPECT_EQ(logins,
            (QStringList{QStringLiteral("ana"), QStringLiteral("chefe"), QString::fromLatin1(kMasterLogin)}));
}

// The main window's side of the host requests.
struct RecordingHost : HostRequestTarget {
  std::intptr_t hostRequest(int code) override {
    codes << code;
    return 0;
  }
  QList<int> codes;
};

TEST_F(UsuarioEditorTest, SavingOneselfAppliesTheRightsAgain) {
  RecordingHost host;
  setHostRequestTarget(&host);
  auto e = openUsers();
  load(*e, "ID_USUARIO", ana);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("ANA S."));
  ASSERT_TRUE(e->acSave());
  EXPECT_FALSE(host.codes.contains(HR_REBUILD_RIGHTS));

  load(*e, "ID_USUARIO", chefe);
  ASSERT_TRUE(e->acEdit());
  type(*e, "US_NOME", QStringLiteral("CHEFE"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_TRUE(host.codes.contains(HR_REBUILD_RIGHTS));
  setHostRequestTarget(nullptr);
}

TEST_F(UsuarioEditorTest, GroupsPageAndAuditTexts) {
  const int g = addUser(QStringLiteral("g"), QStringLiteral("GRUPO G"), true);
  addUser(QStringLiteral("zeca"), QStringLiteral("ZECA"), false, g);
  addUser(QStringLiteral("bia"), QStringLiteral("BIA"), true, g);
  auto e = openUsers();
  const std::vector<GroupTreeNode> groups = e->tabGrupoShow();
  // Users without a group are groups themselves, ordered by login.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].text, QStringLiteral("ANA SOUZA"));
  EXPECT_EQ(groups[0].picture, 1);
  EXPECT_EQ(groups[2].text, QStringLiteral("GRUPO G"));
  EXPECT_EQ(groups[2].picture, 3);
  ASSERT_EQ(groups[2].members.size(), 2u);
  EXPECT_EQ(groups[2].members[0].text, QStringLiteral("bia"));
  EXPECT_EQ(groups[2].members[0].picture, 2);
  EXPECT_EQ(groups[2].members[1].picture, 0);
  EXPECT_EQ(e->groups().size(), 3);

  exec("update USUARIO set US_LASTLOGIN = '2024-05-02 15:04:05' where ID_USUARIO = :U", {{"U", ana}});
  load(*e, "ID_USUARIO", ana);
  EXPECT_EQ(e->lastPasswordChangeText(),
            QStringLiteral("O sistema não pôde detectar a última mudança de senha."));
  EXPECT_EQ(e->lastLoginText(), QStringLiteral("qui, 02 de mai de 2024 às 03:04:05 pm"));
}

} // namespace
