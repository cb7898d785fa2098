#pragma once

#include "framework/base/Password.h"
#include "framework/record/RecordEditor.h"
#include "masterdata/CompanyAccessTree.h"
#include "masterdata/UserRightsTree.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace ld::fw {
class MenuItem;
}

// The users and groups register (USUARIO) with the rights of each user or
// group on the secured menu entries (ACESSO), on the branches of the
// companies (ACESSOEMPRESA) and the tree of the groups with their members.
// Only supervisors may use it.
//
// Two logins have rules of their own, whatever rights the user holds: the
// master account (kMasterLogin) is seen, saved, renamed and deleted only by
// a user logged in under it, and only the administrator (kAdminLogin)
// deletes other users. Both rules hold in the save and the delete
// themselves, not only in what the screen offers.
//
// Passwords: the stored value is a salted hash (framework/Password.h). It
// never reaches a control; a typed password is hashed as soon as it is
// handed over, and the confirmation is checked against that hash when the
// record is saved.
namespace ld::masterdata {

struct GroupChoice {
  int id = 0;
  QString name; // US_NOME
};

// A node of the groups page: a group with its members (text US_NOME for a
// group, US_LOGIN for a member). Pictures: 3 supervisor group, 1 group,
// 2 supervisor member, 0 member.
struct GroupTreeNode {
  int id = 0;
  QString text;
  int picture = 0;
  std::vector<GroupTreeNode> members;
};

// The administrator's login: only a user logged in under it deletes users.
inline constexpr const char* kAdminLogin = "head_warden1";

namespace usuario_texts {
inline const QString SupervisorOnly = QStringLiteral("Acesso permitido somente ao SUPERVISOR !");
inline const QString NoMainMenu = QStringLiteral("Aplicação não retornou o menu principal solicitado !");
inline const QString PasswordsDiffer =
    QStringLiteral("O campo [Confirme a Senha] deve ter o conteúdo igual do campo [Senha]");
inline const QString ReservedLogin = QStringLiteral("Não é possível salvar usuário com este nome ");
inline const QString DeleteRefused = QStringLiteral("Acesso registro a Vantor Doravive Empresarias !");
inline const QString GroupHasMembers =
    QStringLiteral("Não é possível excluir o grupo [%s] pois existem usuários vinculados a ele !");
inline const QString NoPasswordChange =
    QStringLiteral("O sistema não pôde detectar a última mudança de senha.");
inline const QString NoLastLogin = QStringLiteral("O sistema não pôde detectar a última conexão.");
// A user (a record with a password) left without a group would be stored
// as a group, which never logs in.
inline const QString GroupRequired =
    QStringLiteral("É obrigatório o preenchimento do campo [Grupo US] para usuários (um registro sem "
                   "grupo é um grupo e não acessa o sistema)");
} // namespace usuario_texts

class UsuarioEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  UsuarioEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                QObject* parent = nullptr);

  // --- Opening ----------------------------------------------------------------------------
  // True when the logged-in user is a supervisor (US_SUPER "S").
  bool sessionIsSupervisor() const;
  // The opening check: raises EsysDatabaseError "Acesso permitido somente ao
  // SUPERVISOR !" for anybody else, and "Aplicação não retornou o menu
  // principal solicitado !" without a main menu, which the rights tree is
  // built from.
  void Prepare(const fw::MenuItem* mainMenu);
  // True once Prepare passed: the pages may be filled.
  bool isPrepared() const { return m_mainMenu != nullptr; }

  // Every action of the screen also needs the session to be a supervisor's:
  // a screen opened by a supervisor does not lend his rights to the next user.
  void requireRight(fw::TSecurityOption right) override;

  // --- The record -----------------------------------------------------------------------------
  // The groups offered for "Grupo US" (re-read after every save).
  QList<GroupChoice> groups() const;
  fw::SqlQuery qryGrupos;

  // A password typed into "Senha": stored as its hash at once. A password
  // that is empty or that the login dialog cannot carry is refused with a
  // message and changes nothing (false).
  bool setPassword(const QString& typed);
  // The text of "Confirme a Senha".
  void setConfirmation(const QString& typed);
  bool passwordTyped() const { return m_passwordTyped; }
  // The control the confirmation error points at.
  void setConfirmationControl(QObject* control) { m_confirmationControl = control; }
  // The control the missing-password error points at.
  void setPasswordControl(QObject* control) { m_passwordControl = control; }
  // The control the missing-group error points at.
  void setGroupControl(QObject* control) { m_groupControl = control; }
  // The cost of new hashes (tests use a small one).
  void setPasswordIterations(int iterations) { m_iterations = iterations; }
  // What the screen calls before a save to hand over a password still
  // being typed.
  void setPendingInput(std::function<void()> flush) { m_flushInput = std::move(flush); }

  // "Última mudança de senha :" and "Última conexão :".
  QString lastPasswordChangeText() const;
  QString lastLoginText() const;
  // "Última modificação efetuada por (<name>)" from ID_USUARIO_UPDATE (this
  // table's audit-user column).
  QString lastUpdateHint() const;

  // --- Rights page ------------------------------------------------------------------------------
  UserRightsTree& rightsTree() { return m_rights; }
  // Loads the tree (built once) for the record's user, or for the group of a
  // user being inserted; nothing while the tree is touched.
  void tabAcessoShow();
  // The user sets a node's check box (the record goes into edit first).
  void AcessListChecked(int node, RightsCheck check);

  // --- Companies page ----------------------------------------------------------------------
  CompanyAccessTree& companyTree() { return m_companies; }
  void tabEmpresaShow();
  void EmpListChecked(int node, bool checked);

  // The root nodes of both trees may be used only with insert or edit rights.
  bool treeRootsEnabled() const;

  // --- Groups page -------------------------------------------------------------------------------
  std::vector<GroupTreeNode> tabGrupoShow();

  // Saves; after saving the logged-in user or that user's group the
  // rights and menus are applied again at once.
  void SaveRecord() override;

  // True when the logged-in user is the master account; only it sees the
  // master account in the search, and only it saves, renames or deletes it.
  bool sessionIsMaster() const;

signals:
  // The password controls must be emptied (a record entered edit, was
  // inserted, saved or cancelled).
  void passwordFieldsCleared();

protected:
  void defTableBeforePost() override;
  void defTableAfterInsert() override;
  void ApplyDetails() override;
  void DeleteRecordInDatabase() override;

private:
  void SetModifiedState();
  int recordId() const;
  int rightsOwnerId() const;
  bool isGroupRecord() const;
  bool isUserWithoutGroup() const;
  bool storedRowIsMaster() const;
  void hideMasterFromSearch();

  const fw::MenuItem* m_mainMenu = nullptr;
  UserRightsTree m_rights;
  CompanyAccessTree m_companies;
  QPointer<QObject> m_confirmationControl;
  QPointer<QObject> m_passwordControl;
  QPointer<QObject> m_groupControl;
  QString m_confirmation;
  bool m_passwordTyped = false;
  bool m_confirmationTyped = false;
  int m_iterations = fw::kPasswordIterations;
  std::function<void()> m_flushInput;
  db::Value m_rememberedGroup;
};

} // namespace ld::masterdata
