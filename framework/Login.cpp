/*
 * Checks a login and password against the user table and fills the session's user on success.
 * Login clears the session and asks in a loop; CheckUserPassword locates the user through a stored
 * procedure, verifies the password and turns the outcome into a result code. For users with
 * lock-out enabled, a wrong password yields the number of attempts left in place of a code, and
 * Login ends when none are left. The remaining functions lock a user, read one user field or store
 * a new password hash.
 */
#include "framework/Login.h"

#include "framework/Messages.h"
#include "framework/Password.h"
#include "framework/SysControl.h"
#include "framework/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

#include <algorithm>

namespace ld::fw {

namespace {

// Case and surrounding blanks are ignored, so a value padded with spaces still matches.
bool isYes(const db::Value& flag) {
  return flag.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// Adds one wrong password to the user's count and locks the user when the
// count reaches the allowed attempts, in one statement, so two workstations
// counting at once never lose an attempt. Returns the attempts left.
int registerFailure(TsysDataModules& modules, int userId) {
  // Both expressions read the count as it was before the update, hence the repeated + 1. With 3
  // attempts allowed and a count of 1, the new count is 2 and 1 attempt is left; the next failure
  // gives 3 >= 3, which sets the lock and leaves 0. A missing limit counts as 0, so the first
  // failure locks.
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
  // The condition on the count keeps the statement from rewriting a row that has nothing to clear.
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
  // The procedure hands back a null or zero id when it finds no user; the row is then dropped and
  // the caller gets nullopt.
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
  // The procedure's outputs are named after the columns with an R in front: US_LOGIN is read from
  // RUS_LOGIN. An unknown user or column gives a default-constructed value.
  const QString output = QLatin1Char('R') + column;
  if (!row || !row->contains(output)) return db::Value();
  return row->value(output);
}

void SetUserPassword(TsysDataModules& modules, int userId, const QString& password) {
  // Hashed before the transaction opens, so the time this takes does not prolong it. The statement
  // resets the failure count but leaves US_LOCKED as it is.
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

LoginCheck CheckUserPassword(TsysDataModules& modules, const QString& login, const QString& password) {
  LoginCheck check;
  ScopedTransaction tx(modules);
  const auto row = LocateUser(modules, 0, login, QLatin1Char('L'));
  const db::Value group = row ? row->value(QStringLiteral("RUS_GRUPO")) : db::Value();
  // A row without a group is a group itself: nobody logs in as a group.
  if (row && !group.isNull() && group.toInt() > 0) {
    check.UserId = static_cast<int>(row->value(QStringLiteral("RID_USUARIO")).toInt());
    check.UserGroup = static_cast<int>(group.toInt());
    // Tested before the password, so a locked user is turned away even with the right one, and the
    // attempt is not counted.
    if (isYes(row->value(QStringLiteral("RUS_LOCKED")))) {
      check.Result = lrUserLocked;
    } else {
      const PasswordMatch match =
          VerifyPassword(password, row->value(QStringLiteral("RUS_SENHA")).toString());
      if (match == PasswordMatch::LegacyMatch) {
        // The old scrambled form is accepted this once; from now on
        // only its hash is kept.
        SetUserPassword(modules, check.UserId, password);
        check.Result = lrLoginOk;
      } else if (match == PasswordMatch::Match) {
        // Needed only on this path: SetUserPassword above already resets the count for a legacy
        // match.
        if (row->value(QStringLiteral("RUS_FAILCOUNT")).toInt() != 0) clearFailures(modules, check.UserId);
        check.Result = lrLoginOk;
      } else if (isYes(row->value(QStringLiteral("RUS_LOCKUSER")))) {
        // The attempts left travel in Result itself; Login handles them in its default branch.
        check.Result = registerFailure(modules, check.UserId);
      } else {
        check.Result = lrWrongPassword;
      }
    }
  }
  tx.commit();
  return check;
}

bool Login(TsysDataModules& modules, const AskLoginFunction& askLogin) {
  TsysControl& session = modules.control();
  // Nobody is logged in until a check succeeds.
  session.UserId = 0;
  session.UserGroup = 0;
  session.UserLogin.clear();
  session.TypedPassword.clear();

  LoginPrompt prompt;
  // In MultiAliasWeb mode the first prompt starts empty; otherwise it offers the login held in the
  // session.
  prompt.login = session.MultiAliasWeb ? QString() : QString(session.Login);
  for (;;) {
    const std::optional<LoginEntry> entry = askLogin(prompt);
    // No entry means the user gave up; the session stays without a user, as cleared above.
    if (!entry) return false;
    // The next prompt repeats the login just typed, so after an error only the password has to be
    // entered again.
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
      // The loop goes on after this message, so another user can still log in.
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
