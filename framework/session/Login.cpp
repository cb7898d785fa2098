#include "framework/session/Login.h"

#include "framework/base/Messages.h"
#include "framework/base/Password.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/Win1252.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

#include <algorithm>

namespace ld::fw {

namespace {

// How often an attempt decides again after another attempt on the same user
// changed the row it waited for: enough for every workstation of an office
// guessing at once.
constexpr int kLoginLockAttempts = 100;

bool isYes(const db::Value& flag) {
  return flag.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// Adds one wrong password to the user's count and locks the user when the
// count reaches the allowed attempts. The caller holds the user's row, so
// the count it read is the one this adds to. Returns the attempts left.
int registerFailure(TsysDataModules& modules, int userId) {
  db::Statement update(
      modules.VantorServer(), modules.transaction(),
      QStringLiteral("update USUARIO set US_FAILCOUNT = coalesce(US_FAILCOUNT, 0) + 1, "
                     "US_LOCKED = case when coalesce(US_FAILCOUNT, 0) + 1 >= coalesce(US_LOCKCOUNT, 0) "
                     "then 'S' else US_LOCKED end "
                     "where ID_USUARIO = :ID_USUARIO "
                     "returning US_FAILCOUNT, US_LOCKCOUNT"));
  update.setParam(QStringLiteral("ID_USUARIO"), userId);
  update.execute(modules.transaction());
  const auto failures = update.value(QStringLiteral("US_FAILCOUNT")).toInt();
  const auto allowed = update.value(QStringLiteral("US_LOCKCOUNT")).toInt();
  return static_cast<int>(std::max<std::int64_t>(allowed - failures, 0));
}

void clearFailures(TsysDataModules& modules, int userId) {
  db::Statement update(modules.VantorServer(), modules.transaction(),
                       QStringLiteral("update USUARIO set US_FAILCOUNT = 0 "
                                      "where ID_USUARIO = :ID_USUARIO and US_FAILCOUNT <> 0"));
  update.setParam(QStringLiteral("ID_USUARIO"), userId);
  update.execute(modules.transaction());
}

} // namespace

std::optional<db::Row> LocateUser(TsysDataModules& modules, int userId, const QString& login, QChar kind) {
  // No stored login is longer than the column; such a text finds nothing.
  if (kind == QLatin1Char('L') && login.size() > kLoginMaxLength) return std::nullopt;
  ScopedTransaction tx(modules);
  db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_LOCATE_USUARIO"));
  sp.setParam(QStringLiteral("PID_USUARIO"), userId);
  sp.setParam(QStringLiteral("PUS_LOGIN"), login);
  sp.setParam(QStringLiteral("PTIPO_LOCATE"), QString(kind));
  sp.execute(tx.transaction());
  std::optional<db::Row> found;
  const db::Value id = sp.value(QStringLiteral("RID_USUARIO"));
  if (!id.isNull() && id.toInt() != 0) found = sp.row();
  tx.commit();
  return found;
}

void LockUser(TsysDataModules& modules, int userId) {
  ScopedTransaction tx(modules);
  db::Statement update(modules.VantorServer(), tx.transaction(),
                       QStringLiteral("update USUARIO set US_LOCKED = 'S' where ID_USUARIO = :ID_USUARIO"));
  update.setParam(QStringLiteral("ID_USUARIO"), userId);
  update.execute(tx.transaction());
  tx.commit();
}

db::Value GetUserField(TsysDataModules& modules, int userId, const QString& column) {
  const auto row = LocateUser(modules, userId, QString(), QLatin1Char('C'));
  const QString output = QLatin1Char('R') + column;
  if (!row || !row->contains(output)) return db::Value();
  return row->value(output);
}

QString NewPasswordRefusal(const QString& password) {
  if (password.isEmpty()) return login_texts::PasswordEmpty;
  bool encodable = true;
  const QByteArray bytes = win1252::encode(password, &encodable);
  if (!encodable) return login_texts::PasswordNotTypable;
  if (bytes.size() > kPasswordMaxLength) return login_texts::PasswordTooLong;
  return QString();
}

void SetUserPassword(TsysDataModules& modules, int userId, const QString& password) {
  const QString hash = HashPassword(password);
  ScopedTransaction tx(modules);
  db::Statement update(modules.VantorServer(), tx.transaction(),
                       QStringLiteral("update USUARIO set US_SENHA = :US_SENHA, US_FAILCOUNT = 0 "
                                      "where ID_USUARIO = :ID_USUARIO"));
  update.setParam(QStringLiteral("US_SENHA"), hash);
  update.setParam(QStringLiteral("ID_USUARIO"), userId);
  update.execute(tx.transaction());
  tx.commit();
}

namespace {

// One decision on a login and password, in the transaction that is open.
// The user's row is locked before anything is checked, so that attempts on
// the same user (several workstations, several guesses at once) are decided
// one after the other: each one sees the count and the lock that the one
// before it wrote, and no attempt checks a password once the user is locked.
LoginCheck decideAttempt(TsysDataModules& modules, const QString& login, const QString& password) {
  LoginCheck check;
  const auto row = LocateUser(modules, 0, login, QLatin1Char('L'));
  const db::Value group = row ? row->value(QStringLiteral("RUS_GRUPO")) : db::Value();
  // A row without a group is a group itself: nobody logs in as a group.
  if (!row || group.isNull() || group.toInt() <= 0) return check;
  const int userId = static_cast<int>(row->value(QStringLiteral("RID_USUARIO")).toInt());

  // The transaction waits here while another attempt holds the row.
  db::Statement locked(modules.VantorServer(), modules.transaction(),
                       QStringLiteral("select US_SENHA, US_LOCKED, US_LOCKUSER, US_FAILCOUNT from USUARIO "
                                      "where ID_USUARIO = :ID_USUARIO with lock"));
  locked.setParam(QStringLiteral("ID_USUARIO"), userId);
  locked.open(modules.transaction());
  if (!locked.fetch()) return check; // deleted since it was found
  const QString stored = locked.value(QStringLiteral("US_SENHA")).toString();
  const bool isLocked = isYes(locked.value(QStringLiteral("US_LOCKED")));
  const bool lockOut = isYes(locked.value(QStringLiteral("US_LOCKUSER")));
  const bool hadFailures = locked.value(QStringLiteral("US_FAILCOUNT")).toInt() != 0;
  locked.close();

  check.UserId = userId;
  check.UserGroup = static_cast<int>(group.toInt());
  if (isLocked) {
    check.Result = lrUserLocked;
    return check;
  }
  const PasswordMatch match = VerifyPassword(password, stored);
  if (match == PasswordMatch::LegacyMatch) {
    // The old scrambled form is accepted this once; from now on only its
    // hash is kept.
    SetUserPassword(modules, userId, password);
    check.Result = lrLoginOk;
  } else if (match == PasswordMatch::Match) {
    if (hadFailures) clearFailures(modules, userId);
    check.Result = lrLoginOk;
  } else if (lockOut) {
    check.Result = registerFailure(modules, userId);
  } else {
    check.Result = lrWrongPassword;
  }
  return check;
}

} // namespace

LoginCheck CheckUserPassword(TsysDataModules& modules, const QString& login, const QString& password) {
  for (int attempt = 1;; ++attempt) {
    ScopedTransaction tx(modules);
    try {
      const LoginCheck check = decideAttempt(modules, login, password);
      tx.commit();
      return check;
    } catch (const db::DbError& e) {
      // The attempt before this one changed the user's row while this one
      // waited for it: decide again, in a new transaction, on the row as it
      // is now. Inside a caller's transaction the caller decides.
      if (!tx.started() || !e.isLockConflict() || attempt >= kLoginLockAttempts) throw;
    }
  }
}

bool Login(TsysDataModules& modules, const AskLoginFunction& askLogin) {
  TsysControl& session = modules.control();
  // Nobody is logged in until a check succeeds.
  session.UserId = 0;
  session.UserGroup = 0;
  session.UserLogin.clear();
  session.TypedPassword.clear();

  LoginPrompt prompt;
  prompt.login = session.MultiAliasWeb ? QString() : QString(session.Login);
  for (;;) {
    const std::optional<LoginEntry> entry = askLogin(prompt);
    if (!entry) return false;
    prompt.login = entry->login;
    const LoginCheck check = CheckUserPassword(modules, entry->login, entry->password);
    switch (check.Result) {
    case lrLoginOk:
      session.UserId = static_cast<uint16_t>(check.UserId);
      session.UserGroup = static_cast<int16_t>(check.UserGroup);
      session.UserLogin = entry->login;
      session.Login = entry->login;
      return true;
    case lrWrongPassword:
      ShowErrorMessage(login_texts::WrongPassword);
      break;
    case lrUserLocked:
      ShowErrorMessage(formatMessage(login_texts::UserLocked, {entry->login}));
      break;
    case lrUserNotFound:
      ShowErrorMessage(formatMessage(login_texts::UserNotFound, {entry->login}));
      break;
    default:
      // Lock-out: attempts left, or none (the user is now locked).
      if (check.Result <= 0) return false;
      ShowErrorMessage(formatMessage(login_texts::AttemptsLeft, {check.Result}));
      break;
    }
  }
}

} // namespace ld::fw
