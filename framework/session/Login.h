#pragma once

#include "platform/db/Row.h"
#include "platform/db/Value.h"

#include <QString>

#include <functional>
#include <optional>

// Who may use the system: the login loop, the check of one login and
// password against USUARIO, the lock-out, and single reads of a user's row.
//
// Passwords are compared against a salted slow hash (framework/Password.h).
// The wrong passwords of a user are counted in the database (US_FAILCOUNT),
// so the count survives a cancelled dialog and a new start, and it returns
// to 0 after a successful login. The session receives the user's identity
// only after a successful check.
//
// Every operation runs in the main connection's transaction when one is
// open, otherwise in one of its own that it commits on success and rolls
// back on a database error.
namespace ld::fw {

class TsysDataModules;

// Results of CheckUserPassword. Values of 0 or more: wrong password of a
// user with lock-out, the value being the attempts left (0: the user has
// just been locked).
enum LoginResult {
  lrUserNotFound = -1, // unknown login, or the login of a group
  lrUserLocked = -2,
  lrWrongPassword = -3, // no lock-out configured for the user
  lrLoginOk = -4,
};

struct LoginCheck {
  int Result = lrUserNotFound;
  int UserGroup = 0;
  int UserId = 0;
};

// The reserved master account: an ordinary USUARIO row that no user list
// shows; its rights decide which menu items anybody sees (Rights.h).
inline constexpr const char* kMasterLogin = "keeper_root_account";

// Lengths the login dialog accepts.
inline constexpr int kLoginMaxLength = 20;
inline constexpr int kPasswordMaxLength = 10;

namespace login_texts {
inline const QString WrongPassword = QStringLiteral("Senha inválida !");
inline const QString UserLocked = QStringLiteral("O Acesso do usuário [%s] está bloqueado !");
inline const QString UserNotFound = QStringLiteral("Usuário [%s] não encontrado");
inline const QString AttemptsLeft = QStringLiteral("Senha inválida falta(m) [%d] tentativa(s) !");
// Refusals of a new password (NewPasswordRefusal).
inline const QString PasswordEmpty = QStringLiteral("A senha não pode ficar em branco !");
inline const QString PasswordNotTypable =
    QStringLiteral("A senha contém caracteres que a tela de acesso não aceita ! "
                   "Use somente letras, números e símbolos comuns.");
inline const QString PasswordTooLong = QStringLiteral("A senha pode ter no máximo 10 caracteres !");
} // namespace login_texts

// What the login dialog starts with, and what it gives back.
struct LoginPrompt {
  QString login; // the last login name (empty in multi-client mode)
  int loginMax = kLoginMaxLength;
  int passwordMax = kPasswordMaxLength;
};
struct LoginEntry {
  QString login;
  QString password;
};
// Shows the login dialog; nothing when the user cancelled. The program
// passes Wardlock's GetPasswordDlg; tests pass scripted answers.
using AskLoginFunction = std::function<std::optional<LoginEntry>(const LoginPrompt&)>;

// The login loop: asks for login and password until a user is accepted
// (true) or the dialog is cancelled or the user's last attempt locked it
// (false). Every refusal but the last is shown as an error box. The
// session's user identity (UserId, UserGroup, UserLogin) is cleared first
// and set only when a user is accepted; Login then also takes the login
// name. A database error ends the loop as an exception, after the attempt's
// transaction was rolled back.
bool Login(TsysDataModules& modules, const AskLoginFunction& askLogin);

// Checks one login and password. A wrong password of a user with lock-out
// (US_LOCKUSER "S") adds one to the user's count and locks the user when no
// attempt is left; a right one sets the count back to 0, and a password
// still in the old scrambled form is replaced by its hash.
//
// The user's row is locked (waiting for any other attempt that holds it)
// before the lock flag and the password are checked, and the count and the
// lock are written before that lock is released: attempts on one user are
// decided one at a time, however many arrive at once. An attempt whose row
// was changed while it waited decides again on the new row; inside a
// caller's transaction that conflict goes to the caller.
LoginCheck CheckUserPassword(TsysDataModules& modules, const QString& login, const QString& password);

// SP_LOCATE_USUARIO by id (kind 'C') or by login (kind 'L'): the
// procedure's outputs (RID_USUARIO, RUS_LOGIN, ...) when a row was found.
std::optional<db::Row> LocateUser(TsysDataModules& modules, int userId, const QString& login, QChar kind);

// Sets US_LOCKED to "S".
void LockUser(TsysDataModules& modules, int userId);

// One column of a user's row, read through LocateUser (output "R" + column):
// NULL when the user or the output does not exist.
db::Value GetUserField(TsysDataModules& modules, int userId, const QString& column);

// Why a new password cannot be used, or empty when it can: it must not be
// empty, and the login dialog must be able to carry it (Windows-1252
// characters, at most kPasswordMaxLength of them).
QString NewPasswordRefusal(const QString& password);

// Stores a new password (its hash) for the user and starts its count of
// wrong passwords afresh.
void SetUserPassword(TsysDataModules& modules, int userId, const QString& password);

} // namespace ld::fw
