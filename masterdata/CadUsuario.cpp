/*
 * Edits the rows of USUARIO, which hold both users and groups: a row whose US_GRUPO is null or 0
 * is a group. Beside the record, the editor keeps state that is not in the table's fields: the
 * typed confirmation, the group as it was read, and the marks on the rights and companies trees.
 * SetModifiedState resets that state when an edit or insert begins and after a save. On saving,
 * defTableBeforePost checks the row and ApplyDetails writes the marked tree nodes in the save's
 * transaction. Opening and deleting require a supervisor.
 */
#include "masterdata/CadUsuario.h"

#include "framework/base/Words.h"
#include "framework/session/CommandHostRequest.h"
#include "framework/session/Login.h"
#include "framework/session/Rights.h"
#include "framework/shell/MenuSecurity.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

namespace ld::masterdata {

using namespace ld::fw;

namespace {

// Also used as the parameter name in this editor's SQL, so it must stay equal to the :ID_USUARIO
// written in those statements.
const QString kUserId = QStringLiteral("ID_USUARIO");
const QString kGroup = QStringLiteral("US_GRUPO");
const QString kPassword = QStringLiteral("US_SENHA");
const QString kUpdater = QStringLiteral("ID_USUARIO_UPDATE");

// A group id as stored: none for empty or 0.
db::Value groupValue(const db::Value& value) {
  // Null and 0 become the same empty value, so a row changed from 0 to null does not count as
  // moved to another group.
  if (value.isNull() || value.toInt() == 0) return {};
  return value;
}

bool isYes(const db::Value& value) {
  // Blanks and case are ignored, so "s " is a yes; null and every other text are a no.
  return value.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// A login compared with a reserved one, case-sensitively. Trailing blanks do
// not count, as the database ignores them when it compares logins: a login
// "keeper_root_account " finds the master's row.
bool isLogin(const QString& login, const char* reserved) {
  // Leading blanks and case still count: " abc" and "ABC" both differ from "abc", while "abc  "
  // equals it.
  qsizetype end = login.size();
  while (end > 0 && login.at(end - 1) == QLatin1Char(' '))
    --end;
  return QStringView(login).left(end) == QLatin1String(reserved);
}

} // namespace

UsuarioEditor::UsuarioEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                             QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  const QString table = QStringLiteral("USUARIO");
  defTable.TableName = table;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_USUARIO");

  auto& fields = defTable.fields();
  fields.add(kUserId, TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  fields.add(QStringLiteral("US_NOME"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Nome Completo"));
  fields.add(QStringLiteral("US_LOGIN"), TFieldType::String, 20).setDisplayLabel(QStringLiteral("Usuário"));
  // The hash: never shown, never in the audit log.
  fields.add(kPassword, TFieldType::String, 128)
      .setDisplayLabel(QStringLiteral("Senha"))
      .setVisible(false)
      .setSecret(true);
  fields.add(QStringLiteral("US_DUPLIC"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Duplicar Login na Rede"))
      .setVisible(false);
  fields.add(QStringLiteral("US_LOCKUSER"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Bloquear acesso quando errar a senha"))
      .setVisible(false);
  fields.add(QStringLiteral("US_LOCKCOUNT"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("veze(s)"))
      .setVisible(false);
  fields.add(QStringLiteral("US_FORCEPASS"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Forçar mudança de senha na próxima conexão"))
      .setVisible(false);
  fields.add(QStringLiteral("US_DAYS"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Senha expira em"))
      .setVisible(false);
  fields.add(QStringLiteral("US_LASTPASS"), TFieldType::DateTime).setVisible(false);
  fields.add(QStringLiteral("US_LOCKED"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Acesso bloqueado"))
      .setVisible(false);
  fields.add(QStringLiteral("US_SUPER"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Supervisor"));
  fields.add(QStringLiteral("US_LASTLOGIN"), TFieldType::DateTime).setVisible(false);
  fields.add(QStringLiteral("US_CHANGEPASS"), TFieldType::FixedChar, 1)
      .setDisplayLabel(QStringLiteral("Usuário pode mudar a própria senha"))
      .setVisible(false);
  fields.add(kGroup, TFieldType::Integer).setDisplayLabel(QStringLiteral("Grupo"));
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);
  fields.add(kUpdater, TFieldType::Integer).setVisible(false);

  // The user's own id is the key here, which is why the field for the person who last changed the
  // row has a different name.
  defTable.Commands.add(kUserId, {voKey, voAutoIncrement, voDisplayAuto}, table);
  defTable.Commands.add(QStringLiteral("US_NOME"), {voNotEmpty}, table);
  defTable.Commands.add(QStringLiteral("US_LOGIN"), {voNotEmpty, voCheckDuplic}, table);
  // The group is carried over into the next new user; the supervisor flag
  // is not: every new user starts as a plain user (defTableAfterInsert).
  defTable.Commands.add(kGroup, {voDuplicate}, table);

  // ID_USUARIO is this table's key: the save stamps its user into
  // ID_USUARIO_UPDATE instead.
  defTable.AuditUserField = kUpdater;
  // Runs once the edit has begun, so the group remembered is the one that was read, before the
  // screen changes it.
  defTable.afterEdit = [this](TDataSet&) { SetModifiedState(); };
  // Drops what the field cancel does not reach: tree marks and typed passwords. The remembered
  // group may stay, because the next edit or insert sets it again.
  defTable.afterCancel = [this](TDataSet&) {
    m_rights.clearMarks();
    m_companies.clearMarks();
    m_passwordTyped = m_confirmationTyped = false;
    m_confirmation.clear();
    emit passwordFieldsCleared();
    emit showMainPage();
  };

  qryGrupos.setParent(this);
  qryGrupos.setObjectName(QStringLiteral("qryGrupos"));
  qryGrupos.setConnection(&modules.VantorServer());
  // The condition is the SQL form of isGroupRecord: both null and 0 mean a group. groups() reads
  // the two columns by position.
  qryGrupos.SQL << QStringLiteral("select ID_USUARIO, US_NOME from USUARIO "
                                  "where US_GRUPO is null or US_GRUPO = 0 order by US_NOME");
  setComponentTag(&qryGrupos, kTagRefresh);
  qryGrupos.open();
  hideMasterFromSearch();
}

// --- Opening -------------------------------------------------------------------------------------

bool UsuarioEditor::sessionIsSupervisor() const {
  // Looked up through GetUserField on each call instead of being kept in the editor, so there is
  // no copy of the flag here to go stale.
  return isYes(GetUserField(modules(), session().UserId, QStringLiteral("US_SUPER")));
}

// The supervisor flag comes before the ordinary right: a user who has been granted insert or edit
// on this screen is still refused without it.
void UsuarioEditor::requireRight(TSecurityOption right) {
  if (!sessionIsSupervisor()) RaiseSysDatabaseError(usuario_texts::SupervisorOnly);
  fw::RecordEditor::requireRight(right);
}

// Must run before the rights page is shown, because tabAcessoShow builds its tree from this menu.
// The pointer is kept, not the menu's contents, so the menu must live as long as the editor may
// use it.
void UsuarioEditor::Prepare(const MenuItem* mainMenu) {
  if (!sessionIsSupervisor()) RaiseSysDatabaseError(usuario_texts::SupervisorOnly);
  if (!mainMenu) RaiseSysDatabaseError(usuario_texts::NoMainMenu);
  m_mainMenu = mainMenu;
  hideMasterFromSearch();
}

bool UsuarioEditor::sessionIsMaster() const {
  return isLogin(session().UserLogin, kMasterLogin);
}

// The master account is an ordinary row that no list shows, except to
// itself: the search leaves it out before any other condition.
void UsuarioEditor::hideMasterFromSearch() {
  // The field and value lists go together by position. They are emptied first because this runs in
  // the constructor and again in Prepare; otherwise the condition would be added twice. For the
  // master's own session they stay empty.
  RecordLocate& search = locate();
  search.LocateNotFields.clear();
  search.LocateNotValues.clear();
  if (sessionIsMaster()) return;
  search.LocateNotFields << QStringLiteral("US_LOGIN");
  search.LocateNotValues << db::Value(QString::fromLatin1(kMasterLogin));
}

QList<GroupChoice> UsuarioEditor::groups() const {
  QList<GroupChoice> out;
  for (int row = 0; row < qryGrupos.recordCount(); ++row)
    out << GroupChoice{static_cast<int>(qryGrupos.recordValue(row, 0).toInt()),
                       qryGrupos.recordValue(row, 1).toString()};
  return out;
}

// --- Passwords and texts ------------------------------------------------------------------------

bool UsuarioEditor::setPassword(const QString& typed) {
  // The check comes before the edit begins, so a refused password leaves the record and its state
  // as they were.
  const QString refusal = NewPasswordRefusal(typed);
  if (!refusal.isEmpty()) {
    ShowErrorMessage(presenter(), refusal);
    return false;
  }
  // The order matters: starting an edit triggers SetModifiedState, which clears m_passwordTyped.
  // Setting the flag before EditRecord would lose it, and the save would then skip the comparison
  // with the confirmation.
  if (!defTable.isEditing()) EditRecord();
  defTable.fieldByName(kPassword).setValue(HashPassword(typed, m_iterations));
  m_passwordTyped = true;
  return true;
}

// The confirmation is held in the editor as typed and never becomes a field, so Modified is set by
// hand. As in setPassword, the edit must begin first or its reset would erase the text.
void UsuarioEditor::setConfirmation(const QString& typed) {
  if (!defTable.isEditing()) EditRecord();
  m_confirmation = typed;
  m_confirmationTyped = true;
  defTable.Modified = true;
}

QString UsuarioEditor::lastPasswordChangeText() const {
  const TField& f = defTable.fieldByName(QStringLiteral("US_LASTPASS"));
  // A missing date and an invalid one give the same text, so the screen never shows a malformed
  // stamp.
  if (f.isNull() || !f.asDateTime().isValid()) return usuario_texts::NoPasswordChange;
  return StampText(f.asDateTime()) + QLatin1Char('.');
}

QString UsuarioEditor::lastLoginText() const {
  const TField& f = defTable.fieldByName(QStringLiteral("US_LASTLOGIN"));
  if (f.isNull() || !f.asDateTime().isValid()) return usuario_texts::NoLastLogin;
  return StampText(f.asDateTime());
}

// The name stays "Inexistente" when the row has no updater or when the lookup throws: a failed
// hint must not stop the record from being shown.
QString UsuarioEditor::lastUpdateHint() const {
  const TField& user = defTable.fieldByName(kUpdater);
  QString name = QStringLiteral("Inexistente");
  if (!user.isNull()) {
    try {
      name =
          GetUserField(modules(), static_cast<int>(user.asInteger()), QStringLiteral("US_NOME")).toString();
    } catch (const std::exception&) {
    }
  }
  return formatMessage(QStringLiteral("Última modificação efetuada por (%s)"), {name});
}

// --- Record life -----------------------------------------------------------------------------------

int UsuarioEditor::recordId() const {
  return static_cast<int>(defTable.fieldByName(kUserId).asInteger());
}

bool UsuarioEditor::isGroupRecord() const {
  return groupValue(defTable.fieldByName(kGroup).value()).isNull();
}

// A row without a group is a group, and a group never logs in. The screen
// offers no other sign of a group than that, so a record is taken for a
// user that must keep a group when it was one as it was read (a member of
// a group), or when it is new and a password was typed for it: a group has
// no use for one.
bool UsuarioEditor::isUserWithoutGroup() const {
  // A member of group 7 whose group is cleared during an edit gives true, because 7 was
  // remembered. A row read without a group gives false and stays a group. A new row without a
  // group gives true once a password has been typed.
  if (!isGroupRecord()) return false;
  if (defTable.state() == TDataSetState::Insert) return m_passwordTyped;
  return defTable.state() == TDataSetState::Edit && !m_rememberedGroup.isNull();
}

// True when the row in the database is the master account: by the login
// the record was loaded with, or by the row the save or the delete has just
// read (and locked), when it read this record's row.
bool UsuarioEditor::storedRowIsMaster() const {
  const QString name = QStringLiteral("US_LOGIN");
  const TField& login = defTable.fieldByName(name);
  // During an edit the old value is taken, so typing another login into the form does not hide
  // which row is being changed.
  const db::Value loaded = defTable.state() == TDataSetState::Edit ? login.oldValue() : login.value();
  if (isLogin(loaded.toString(), kMasterLogin)) return true;
  // defQuery may hold another record or lack these columns, so its login counts only when both
  // fields exist and its id is this record's.
  if (!defQuery.isActive() || defQuery.isEmpty()) return false;
  const TField* id = defQuery.findField(kUserId);
  const TField* stored = defQuery.findField(name);
  return id && stored && id->asInteger() == recordId() && isLogin(stored->asString(), kMasterLogin);
}

// Makes the present record the new starting point: nothing typed, no tree marks, and its group as
// the one to compare with. Anything that begins an edit must do so before recording user input,
// since this reset wipes it.
void UsuarioEditor::SetModifiedState() {
  m_passwordTyped = m_confirmationTyped = false;
  m_confirmation.clear();
  m_rememberedGroup = groupValue(defTable.fieldByName(kGroup).value());
  m_rights.clearMarks();
  m_companies.clearMarks();
  emit passwordFieldsCleared();
}

void UsuarioEditor::defTableAfterInsert() {
  RecordEditor::defTableAfterInsert();
  // These flags get an explicit "N" so that a new row does not hold nulls in them.
  for (const char* name :
       {"US_FORCEPASS", "US_LOCKED", "US_SUPER", "US_CHANGEPASS", "US_DUPLIC", "US_LOCKUSER"})
    defTable.fieldByName(QString::fromLatin1(name)).setValue(QStringLiteral("N"));
  SetModifiedState();
  // Filling in the defaults is not a change by the user, so the new row starts as unmodified.
  defTable.Modified = false;
}

// The checks run in a fixed order and stop at the first failure, which is reported through
// AddError and not by an exception. The deletion of rights rows comes last, so a row refused here
// has touched nothing in the database.
void UsuarioEditor::defTableBeforePost() {
  RecordEditor::defTableBeforePost();
  TField& group = defTable.fieldByName(kGroup);
  group.setValue(groupValue(group.value()));

  // Only the master account saves a user under its login, and only it
  // changes or renames its own row.
  const TField& login = defTable.fieldByName(QStringLiteral("US_LOGIN"));
  // Two cases count: the login now in the form is the master's, or the stored row is. The second
  // catches a rename, where the form already holds a different login.
  const bool masterRow = isLogin(login.asString(), kMasterLogin) ||
                         (defTable.state() == TDataSetState::Edit && storedRowIsMaster());
  if (masterRow && !sessionIsMaster()) {
    // The error is tied to the control of the login's rule so that the screen can point to it;
    // without such a rule the control is null.
    const int rule = defTable.Commands.IndexOfField(&defTable, login.fieldName());
    QObject* control = rule >= 0 ? defTable.Commands.at(rule).Control() : nullptr;
    defTable.AddError(usuario_texts::ReservedLogin + QLatin1Char('"') +
                          defTable.fieldByName(QStringLiteral("US_NOME")).asString() + QLatin1Char('"'),
                      control, RecordErrorKind::General, false);
    return;
  }

  // The confirmation must match the password: the one typed now, or the
  // stored one when only the confirmation was typed.
  if (m_passwordTyped || m_confirmationTyped) {
    // The field holds the new hash if a password was typed and the stored hash otherwise, so one
    // comparison serves both cases. With a password typed and no confirmation, the empty
    // confirmation is what gets compared.
    const QString stored = defTable.fieldByName(kPassword).asString();
    if (VerifyPassword(m_confirmation, stored) == PasswordMatch::NoMatch) {
      defTable.AddError(usuario_texts::PasswordsDiffer, m_confirmationControl, RecordErrorKind::General,
                        false);
      return;
    }
  }
  if (isUserWithoutGroup()) {
    defTable.AddError(usuario_texts::GroupRequired, m_groupControl, RecordErrorKind::Empty, false);
    return;
  }
  // A new user (not a group, which never logs in) starts with a password:
  // without one, an empty password would open the account.
  if (defTable.state() == TDataSetState::Insert && !isGroupRecord() && !m_passwordTyped) {
    defTable.AddError(login_texts::PasswordEmpty, m_passwordControl, RecordErrorKind::General, false);
    return;
  }
  // Errors already pending, including those from the base class, or the lack of an active save
  // transaction end the work before any row is deleted.
  if (defTable.PendingErrorCount() > 0 || !saveTransaction().isActive()) return;

  // A user moved to another group without touching the rights takes the
  // new group's rights: its own rows go.
  if (defTable.state() == TDataSetState::Edit && !m_rights.touched() &&
      !(group.value() == m_rememberedGroup)) {
    // For example, a member of group 3 moved to group 5 loses its rows in both tables. If the
    // rights tree was touched, the rows stay and ApplyDetails writes the marked nodes. The deletes
    // use the save's transaction, so they are undone if it rolls back.
    for (const char* sql : {"delete from ACESSO where ID_USUARIO = :ID_USUARIO",
                            "delete from ACESSOEMPRESA where ID_USUARIO = :ID_USUARIO"}) {
      db::Statement s(connection(), saveTransaction(), QString::fromLatin1(sql));
      s.setParam(kUserId, recordId());
      s.execute(saveTransaction());
    }
  }
}

void UsuarioEditor::ApplyDetails() {
  RecordEditor::ApplyDetails();
  const int id = recordId();
  if (m_companies.touched()) {
    // Only branches whose mark changed are sent. An unticked one is sent as "N", which is how
    // access is withdrawn.
    for (int node : m_companies.modifiedBranchNodes()) {
      const AccessNode& n = m_companies.node(node);
      db::StoredProc sp(connection(), QStringLiteral("SP_EMP_ACESSO"));
      sp.setParam(QStringLiteral("PID_EMPRESA"), n.company);
      sp.setParam(QStringLiteral("PID_FILIAL"), n.branch);
      sp.setParam(QStringLiteral("PID_USUARIO"), id);
      sp.setParam(QStringLiteral("PAC_BROWSE"),
                  m_companies.isChecked(node) ? QStringLiteral("S") : QStringLiteral("N"));
      sp.execute(saveTransaction());
    }
  }
  if (m_rights.touched()) {
    for (int node : m_rights.modifiedMenuNodes()) {
      // All five flags go out for a changed menu node, cleared ones included. A node with browse
      // and edit sends partial N, browse S, insert N, edit S, delete N.
      const TSecurityOptions r = m_rights.rights(node);
      auto flag = [&r](TSecurityOption o) {
        return r.contains(o) ? QStringLiteral("S") : QStringLiteral("N");
      };
      db::StoredProc sp(connection(), QStringLiteral("SP_USER_ACESSO"));
      sp.setParam(QStringLiteral("PID_USUARIO"), id);
      sp.setParam(QStringLiteral("PID_ACESSO"), m_rights.node(node).accessId);
      sp.setParam(QStringLiteral("PAC_PARTIAL"), flag(taPartial));
      sp.setParam(QStringLiteral("PAC_BROWSE"), flag(taBrowse));
      sp.setParam(QStringLiteral("PAC_INSERT"), flag(taInsert));
      sp.setParam(QStringLiteral("PAC_EDIT"), flag(taEdit));
      sp.setParam(QStringLiteral("PAC_DELETE"), flag(taDelete));
      sp.execute(saveTransaction());
    }
  }
  // A new password starts the count of wrong attempts afresh.
  if (m_passwordTyped && defTable.state() == TDataSetState::Edit) {
    // US_FAILCOUNT is not among the fields declared for defTable, so the row's own save does not
    // write it and a separate statement is needed.
    db::Statement s(connection(), saveTransaction(),
                    QStringLiteral("update USUARIO set US_FAILCOUNT = 0 where ID_USUARIO = :ID_USUARIO"));
    s.setParam(kUserId, id);
    s.execute(saveTransaction());
  }
}

// Input still pending on the screen is flushed into the fields first. Whether a save is due is
// noted before the base call, because the table's state may differ afterwards, and the key is read
// after it, when a new row has its final id.
void UsuarioEditor::SaveRecord() {
  if (m_flushInput && defTable.isEditing()) m_flushInput();
  const bool saving = defTable.isEditing();
  TField& key = defTable.fieldByName(kUserId);
  RecordEditor::SaveRecord();
  if (!saving) return;
  const int saved = static_cast<int>(key.asInteger());
  SetModifiedState();
  // Rights are rebuilt when the saved row is the session's user or its group. For user 12 in group
  // 4, saving row 12 or row 4 does it and saving row 9 does not. The test for a group above 0
  // keeps "no group" from matching.
  if (saved == session().UserId || (session().UserGroup > 0 && saved == session().UserGroup)) {
    SendHostRequest(HR_REBUILD_RIGHTS);
    for (RecordEditor* e : openEditors())
      e->HandleNotification(HR_REBUILD_RIGHTS);
  }
}

// Checks come first and deletions last: supervisor, then which account is deleting, then whether a
// group still has members. The base class removes the user's row at the end.
void UsuarioEditor::DeleteRecordInDatabase() {
  if (!sessionIsSupervisor()) RaiseSysDatabaseError(usuario_texts::SupervisorOnly);
  // Users are deleted by the administrator only; the master account by
  // itself only.
  const bool allowed = storedRowIsMaster() ? sessionIsMaster() : isLogin(session().UserLogin, kAdminLogin);
  if (!allowed) RaiseSysDatabaseError(usuario_texts::DeleteRefused);
  const int id = recordId();
  if (isGroupRecord()) {
    db::Statement s(
        connection(), saveTransaction(),
        QStringLiteral(
            "select count(*) from USUARIO where US_GRUPO = :ID_USUARIO and ID_USUARIO <> :ID_USUARIO"));
    s.setParam(kUserId, id);
    s.execute(saveTransaction());
    if (s.value(0).toInt() > 0) {
      ShowErrorMessage(presenter(),
                       formatMessage(usuario_texts::GroupHasMembers,
                                     {defTable.fieldByName(QStringLiteral("US_NOME")).asString()}));
      // The user has already been shown the reason, so the exception serves to stop the delete
      // before any row has gone.
      throw EAbort();
    }
  }
  // The rights rows go with the user (their foreign keys cascade), and so
  // does its property row.
  db::Statement s(connection(), saveTransaction(),
                  QStringLiteral("delete from PROPRIEDADE_USUARIO where ID_USUARIO = :ID_USUARIO"));
  s.setParam(kUserId, id);
  s.execute(saveTransaction());
  RecordEditor::DeleteRecordInDatabase();
}

// --- Rights and companies pages ------------------------------------------------------------------

int UsuarioEditor::rightsOwnerId() const {
  // A new user has no rights rows yet, so the pages show those of the group chosen for it as a
  // starting point. Without a group the result is 0, which both pages treat as no rights at all.
  if (defTable.state() == TDataSetState::Insert)
    return static_cast<int>(defTable.fieldByName(kGroup).asInteger());
  return recordId();
}

bool UsuarioEditor::treeRootsEnabled() const {
  return rights().contains(taInsert) || rights().contains(taEdit);
}

void UsuarioEditor::tabAcessoShow() {
  // Marks not yet saved are kept: loading again when the user returns to the page would overwrite
  // them.
  if (m_rights.touched()) return;
  // The tree's shape is built once from the menu, while the ticks are loaded again on each
  // showing, since the record may have changed in between.
  if (!m_rights.isBuilt()) {
    if (!m_mainMenu) RaiseSysDatabaseError(usuario_texts::NoMainMenu);
    m_rights.build(*m_mainMenu);
  }
  const int id = rightsOwnerId();
  ScopedTransaction tx(modules());
  m_rights.load(
      [&](int accessId) { return id == 0 ? TSecurityOptions{} : GetUserAccess(modules(), id, accessId); });
  tx.commit();
}

void UsuarioEditor::AcessListChecked(int node, RightsCheck check) {
  // The root ticks or clears the whole tree: only with insert or edit rights.
  if (m_rights.node(node).kind == RightsNodeKind::Root && !treeRootsEnabled()) return;
  // The edit must begin before the tick is set, because its reset clears the tree marks and the
  // change would no longer count as modified. During an insert the row is already open and this is
  // skipped.
  if (defTable.state() == TDataSetState::Browse) EditRecord();
  m_rights.setCheck(node, check);
  defTable.Modified = true;
}

void UsuarioEditor::tabEmpresaShow() {
  if (m_companies.touched()) return;
  ScopedTransaction tx(modules());
  // The branches are read once per editor, so one added later does not appear in a tree that is
  // already built. The values pushed below follow the column order of the select.
  if (!m_companies.isBuilt()) {
    std::vector<BranchRow> rows;
    db::Statement s(connection(), tx.transaction(),
                    QStringLiteral("select F.ID_EMPRESA, E.EM_NOMERAZAO, F.ID_FILIAL, F.FL_NOME, F.FL_CGC "
                                   "from FILIAL F join EMPRESA E on E.ID_EMPRESA = F.ID_EMPRESA "
                                   "order by F.ID_EMPRESA, F.ID_FILIAL"));
    s.open(tx.transaction());
    while (s.fetch())
      rows.push_back({static_cast<int>(s.value(0).toInt()), s.value(1).toString(),
                      static_cast<int>(s.value(2).toInt()), s.value(3).toString(),
                      s.value(4).toString().trimmed()});
    m_companies.build(rows);
  }
  const int id = rightsOwnerId();
  // A branch is ticked when browse access is present; the other rights play no part on this page,
  // just as ApplyDetails sends a single browse flag for it.
  m_companies.load([&](int company, int branch) {
    return id != 0 && GetCompanyAccess(modules(), id, company, branch).contains(taBrowse);
  });
  tx.commit();
}

void UsuarioEditor::EmpListChecked(int node, bool checked) {
  const AccessNodeKind kind = m_companies.node(node).kind;
  // The root is a heading and cannot be ticked here. The select-all node changes many branches at
  // once and so needs insert or edit rights, as the root of the rights tree does.
  if (kind == AccessNodeKind::Root) return;
  if (kind == AccessNodeKind::SelectAll && !treeRootsEnabled()) return;
  if (defTable.state() == TDataSetState::Browse) EditRecord();
  m_companies.setChecked(node, checked);
  defTable.Modified = true;
}

// Builds the tree in two passes: all groups first, then the members of each through one statement
// that is reopened with the next group's id. Groups are sorted by login although their name is
// shown.
std::vector<GroupTreeNode> UsuarioEditor::tabGrupoShow() {
  std::vector<GroupTreeNode> out;
  ScopedTransaction tx(modules());
  db::Statement groups(connection(), tx.transaction(),
                       QStringLiteral("select ID_USUARIO, US_NOME, US_SUPER from USUARIO "
                                      "where US_GRUPO is null or US_GRUPO = 0 order by US_LOGIN"));
  db::Statement members(connection(), tx.transaction(),
                        QStringLiteral("select US_LOGIN, US_SUPER from USUARIO where US_GRUPO = :ID_USUARIO "
                                       "order by US_LOGIN"));
  groups.open(tx.transaction());
  while (groups.fetch()) {
    GroupTreeNode g;
    g.id = static_cast<int>(groups.value(0).toInt());
    g.text = groups.value(1).toString();
    // Supervisors get a picture number two higher than the plain row of their kind: 3 instead of 1
    // for a group, 2 instead of 0 for a member.
    g.picture = isYes(groups.value(2)) ? 3 : 1;
    out.push_back(g);
  }
  for (GroupTreeNode& g : out) {
    members.setParam(kUserId, g.id);
    members.open(tx.transaction());
    while (members.fetch())
      g.members.push_back({0, members.value(0).toString(), isYes(members.value(1)) ? 2 : 0, {}});
    // The statement is closed before the loop binds the next group's id and opens it again.
    members.close();
  }
  tx.commit();
  return out;
}

} // namespace ld::masterdata
