/*
 * Runs Login, CheckUserPassword and the user lookups against a test database, with a scripted
 * dialog in place of the real one. A test queues the answers, Login asks for them one by one, and
 * the test then compares the messages shown, the session's identity in control and the columns
 * stored in USUARIO. The failure count lives in the user's row and not in the session, so the
 * tests can follow it across runs and connections. Most tests use maria, who is allowed three
 * attempts; each wrong password uses one up, and the order of the calls decides the expected
 * number.
 */
#include "framework/session/Login.h"
#include "framework/base/Password.h"
#include "framework/base/Scramble.h"
#include "tests/framework/db/SessionFixture.h"

#include <deque>

using namespace ld;
using namespace ld::fw;

namespace {

// Plays the login dialog: gives the queued answers in order (nothing =
// Cancel) and records what each call was offered.
class ScriptedDialog {
public:
  ScriptedDialog& type(const QString& login, const QString& password) {
    m_answers.emplace_back(LoginEntry{login, password});
    return *this;
  }
  ScriptedDialog& cancel() {
    m_answers.emplace_back(std::nullopt);
    return *this;
  }
  // The returned function keeps a pointer to this object, so the dialog must outlive the Login
  // call that uses it. Answers are taken off the queue for good.
  AskLoginFunction function() {
    return [this](const LoginPrompt& prompt) -> std::optional<LoginEntry> {
      m_prompts.push_back(prompt);
      // An unexpected extra call fails the test but still answers Cancel, so that Login can end
      // instead of asking forever.
      if (m_answers.empty()) {
        ADD_FAILURE() << "the login dialog was shown more often than scripted";
        return std::nullopt;
      }
      // Copied before pop_front, which destroys the queued element.
      auto next = m_answers.front();
      m_answers.pop_front();
      return next;
    };
  }
  const std::vector<LoginPrompt>& prompts() const { return m_prompts; }
  bool finished() const { return m_answers.empty(); }

private:
  std::deque<std::optional<LoginEntry>> m_answers;
  std::vector<LoginPrompt> m_prompts;
};

// The number is what remains after the failure: with three attempts, the first wrong password
// gives 2 and the second gives 1.
QString attemptsLeft(int n) {
  return QStringLiteral("Senha inválida falta(m) [%1] tentativa(s) !").arg(n);
}

class LoginTest : public test::SessionFixture {
protected:
  // The base goes first, because addGroup and addUser need the database it prepares. The last two
  // arguments for maria turn the lock-out on and allow three attempts.
  void SetUp() override {
    SessionFixture::SetUp();
    group = addGroup(QStringLiteral("contabil"));
    maria = addUser(QStringLiteral("maria"), QStringLiteral("abc"), group, QStringLiteral("S"), 3);
  }
  // Unused answers fail here and extra questions fail in the dialog itself, so together they fix
  // the exact number of times Login asks.
  bool runLogin(ScriptedDialog& dialog) {
    const bool ok = Login(modules, dialog.function());
    EXPECT_TRUE(dialog.finished());
    return ok;
  }
  void expectNobodyLoggedIn() {
    EXPECT_EQ(control.UserId, 0);
    EXPECT_EQ(control.UserGroup, 0);
    EXPECT_TRUE(control.UserLogin.isEmpty());
  }
  int group = 0;
  int maria = 0;
};

TEST_F(LoginTest, ThreeWrongPasswordsLockTheUserAndTheRightOneIsThenRefused) {
  ScriptedDialog first;
  first.type(QStringLiteral("maria"), QStringLiteral("x1"))
      .type(QStringLiteral("maria"), QStringLiteral("x2"))
      .type(QStringLiteral("maria"), QStringLiteral("x3"));
  // No cancel is queued: the third wrong password has to end Login by itself. It adds no message,
  // which is why only two are expected.
  EXPECT_FALSE(runLogin(first));
  EXPECT_EQ(presenter.texts(), (QStringList{attemptsLeft(2), attemptsLeft(1)}));
  EXPECT_EQ(presenter.texts(MessageKind::Error).size(), 2);
  EXPECT_EQ(userColumn(maria, QStringLiteral("US_LOCKED")).toString(), QStringLiteral("S"));
  expectNobodyLoggedIn();

  presenter.clear();
  ScriptedDialog second;
  // A locked user does not end the loop. Login shows the message and asks again, so the script
  // needs a cancel to get out.
  second.type(QStringLiteral("maria"), QStringLiteral("abc")).cancel();
  EXPECT_FALSE(runLogin(second));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("O Acesso do usuário [maria] está bloqueado !")});
  expectNobodyLoggedIn();
}

TEST_F(LoginTest, CancellingAndStartingAgainKeepsTheCount) {
  ScriptedDialog first;
  first.type(QStringLiteral("maria"), QStringLiteral("x")).cancel();
  // Cancelling gives no attempt back: the first run leaves 3 - 1 = 2 and the second run goes on
  // from there to 1.
  EXPECT_FALSE(runLogin(first));
  ScriptedDialog second;
  second.type(QStringLiteral("maria"), QStringLiteral("y")).cancel();
  EXPECT_FALSE(runLogin(second));
  EXPECT_EQ(presenter.texts(), (QStringList{attemptsLeft(2), attemptsLeft(1)}));

  // A second data module (another workstation, a new start) sees the count.
  fw::TsysControl otherSession;
  fw::TsysDataModules other(otherSession);
  other.setMainConnection(database.connect());
  ScriptedDialog third;
  third.type(QStringLiteral("maria"), QStringLiteral("z"));
  // Called directly because runLogin is tied to the fixture's own modules. This is the third
  // failure overall, so one answer is enough to end the login.
  EXPECT_FALSE(Login(other, third.function()));
  EXPECT_EQ(presenter.texts().size(), 2); // the last attempt locks without a message
  EXPECT_EQ(userColumn(maria, QStringLiteral("US_LOCKED")).toString(), QStringLiteral("S"));
}

TEST_F(LoginTest, ASuccessfulLoginStartsTheCountAfresh) {
  ScriptedDialog dialog;
  dialog.type(QStringLiteral("maria"), QStringLiteral("x"))
      .type(QStringLiteral("maria"), QStringLiteral("abc"));
  EXPECT_TRUE(runLogin(dialog));
  EXPECT_EQ(userColumn(maria, QStringLiteral("US_FAILCOUNT")).toInt(), 0);

  presenter.clear();
  ScriptedDialog again;
  again.type(QStringLiteral("maria"), QStringLiteral("x")).cancel();
  EXPECT_FALSE(runLogin(again));
  // Had the earlier failure still counted, this one would be the second and the message would say
  // 1.
  EXPECT_EQ(presenter.texts(), QStringList{attemptsLeft(2)});
}

TEST_F(LoginTest, AcceptedUserBecomesTheSessionUser) {
  control.Login = QStringLiteral("maria");
  ScriptedDialog dialog;
  // joao is never added, so the first answer is refused as unknown and Login asks again, which
  // produces the second prompt checked below.
  dialog.type(QStringLiteral("joao"), QStringLiteral("abc"))
      .type(QStringLiteral("maria"), QStringLiteral("abc"));
  EXPECT_TRUE(runLogin(dialog));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Usuário [joao] não encontrado")});
  EXPECT_EQ(control.UserId, maria);
  EXPECT_EQ(control.UserGroup, group);
  EXPECT_EQ(control.UserLogin, QStringLiteral("maria"));
  EXPECT_EQ(control.Login, QStringLiteral("maria"));
  EXPECT_TRUE(control.TypedPassword.isEmpty());
  // The dialog starts with the last login, then with the one typed last.
  ASSERT_EQ(dialog.prompts().size(), 2u);
  // Indexing is fine from here on because the ASSERT above ends the test if there are not exactly
  // two prompts.
  EXPECT_EQ(dialog.prompts()[0].login, QStringLiteral("maria"));
  EXPECT_EQ(dialog.prompts()[0].loginMax, 20);
  EXPECT_EQ(dialog.prompts()[0].passwordMax, 10);
  EXPECT_EQ(dialog.prompts()[1].login, QStringLiteral("joao"));
  EXPECT_FALSE(modules.inTransaction());
}

TEST_F(LoginTest, MultiClientModeOffersNoLastLoginAndAFailedRunClearsThePreviousUser) {
  control.MultiAliasWeb = true;
  control.Login = QStringLiteral("maria");
  // Leftovers of an earlier user. Without them the last check could not tell clearing the identity
  // from never setting it.
  control.UserId = 99;
  control.UserGroup = 5;
  control.UserLogin = QStringLiteral("outro");
  ScriptedDialog dialog;
  dialog.cancel();
  EXPECT_FALSE(runLogin(dialog));
  EXPECT_TRUE(dialog.prompts().at(0).login.isEmpty());
  expectNobodyLoggedIn();
}

TEST_F(LoginTest, CheckUserPasswordResults) {
  const int plain = addUser(QStringLiteral("pedro"), QStringLiteral("abc"), group);
  const int once = addUser(QStringLiteral("ana"), QStringLiteral("abc"), group, QStringLiteral("S"), 1);
  const int zero = addUser(QStringLiteral("rui"), QStringLiteral("abc"), group, QStringLiteral("S"), 0);
  const int locked = addUser(QStringLiteral("eva"), QStringLiteral("abc"), group, QStringLiteral("N"), 0,
                             QStringLiteral("S"));
  // The result is either one of the lr codes or, after a counted failure, the number of attempts
  // left: maria gets 3 - 1 = 2, ana gets 1 - 1 = 0. The user id is also reported for a wrong
  // password or a locked user, and is 0 when no user was found.
  struct Case {
    const char* login;
    const char* password;
    int result;
    int userId;
  };
  // The rows run in order on the same database, so a counted failure stays for the rows after it.
  // A second wrong row for maria would have to expect 1. The row for eva has the right password
  // and shows that the lock wins over it.
  const Case cases[] = {
      {"pedro", "abc", lrLoginOk, plain},
      {"pedro", "ABC", lrWrongPassword, plain}, // case-sensitive
      {"pedro", "", lrWrongPassword, plain},
      {"Pedro", "abc", lrUserNotFound, 0},
      {"ninguem", "abc", lrUserNotFound, 0},
      {"contabil", "", lrUserNotFound, 0}, // a group cannot log in
      {"eva", "abc", lrUserLocked, locked},
      {"maria", "x", 2, maria},
      {"ana", "x", 0, once},                             // one attempt: locked at once
      {"rui", "x", 0, zero},                             // no count: locked at once
      {"aaaaaaaaaaaaaaaaaaaaa", "x", lrUserNotFound, 0}, // longer than any login
  };
  for (const Case& c : cases) {
    const LoginCheck check =
        CheckUserPassword(modules, QString::fromUtf8(c.login), QString::fromUtf8(c.password));
    // All cases share these checks, so the login and password are printed to tell which one
    // failed.
    EXPECT_EQ(check.Result, c.result) << c.login << "/" << c.password;
    EXPECT_EQ(check.UserId, c.userId) << c.login;
    if (c.userId != 0) {
      EXPECT_EQ(check.UserGroup, group) << c.login;
    }
  }
  EXPECT_EQ(userColumn(plain, QStringLiteral("US_FAILCOUNT")).toInt(), 0); // no lock-out, no count
  EXPECT_EQ(userColumn(plain, QStringLiteral("US_LOCKED")).toString(), QStringLiteral("N"));
  EXPECT_EQ(userColumn(once, QStringLiteral("US_LOCKED")).toString(), QStringLiteral("S"));
  EXPECT_EQ(userColumn(zero, QStringLiteral("US_LOCKED")).toString(), QStringLiteral("S"));
  EXPECT_FALSE(modules.inTransaction());
}

TEST_F(LoginTest, UnlockingAUserGivesItEveryAttemptAgain) {
  ScriptedDialog dialog;
  dialog.type(QStringLiteral("maria"), QStringLiteral("1"))
      .type(QStringLiteral("maria"), QStringLiteral("2"))
      .type(QStringLiteral("maria"), QStringLiteral("3"));
  EXPECT_FALSE(runLogin(dialog));
  // Only US_LOCKED is named here, yet the count must read 0 right after: clearing it is not left
  // to whoever unlocks the user.
  exec(QStringLiteral("update USUARIO set US_LOCKED = 'N' where ID_USUARIO = :ID"),
       {{QStringLiteral("ID"), maria}});
  EXPECT_EQ(userColumn(maria, QStringLiteral("US_FAILCOUNT")).toInt(), 0);
  presenter.clear();
  ScriptedDialog again;
  again.type(QStringLiteral("maria"), QStringLiteral("x")).cancel();
  EXPECT_FALSE(runLogin(again));
  EXPECT_EQ(presenter.texts(), QStringList{attemptsLeft(2)});
}

TEST_F(LoginTest, AnOldScrambledPasswordIsAcceptedOnceAndReplacedByItsHash) {
  // The last argument is stored as the password column, so this user starts with the scrambled
  // form and not with a hash.
  const int old = addUser(QStringLiteral("velho"), QString(), group, QStringLiteral("N"), 0,
                          QStringLiteral("N"), ScrambleString(QStringLiteral("abc")));
  ScriptedDialog dialog;
  dialog.type(QStringLiteral("velho"), QStringLiteral("abc"));
  EXPECT_TRUE(runLogin(dialog));
  const QString stored = userColumn(old, QStringLiteral("US_SENHA")).toString();
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_EQ(VerifyPassword(QStringLiteral("abc"), stored), PasswordMatch::Match);
  // The login above replaced the column, so this second check is made against the hash.
  EXPECT_EQ(CheckUserPassword(modules, QStringLiteral("velho"), QStringLiteral("abc")).Result, lrLoginOk);
}

TEST_F(LoginTest, NoStoredPasswordCanBeTurnedBackIntoTheTypedText) {
  addUser(QStringLiteral("velho"), QString(), group, QStringLiteral("N"), 0, QStringLiteral("N"),
          ScrambleString(QStringLiteral("s3nha")));
  const int renamed = addUser(QStringLiteral("novo"), QStringLiteral("temp"), group);
  SetUserPassword(modules, renamed, QStringLiteral("s3nha"));
  // velho has to log in before the rows are read: until then its column holds the scrambled text,
  // and the hash check below would fail. novo covers the other way in, through SetUserPassword.
  ScriptedDialog dialog;
  dialog.type(QStringLiteral("velho"), QStringLiteral("s3nha"));
  EXPECT_TRUE(runLogin(dialog));

  db::TransactionGuard tx(modules.VantorServer());
  db::Statement all(modules.VantorServer(), *tx, QStringLiteral("select US_LOGIN, US_SENHA from USUARIO"));
  all.open(*tx);
  while (all.fetch()) {
    const QString stored = all.value(1).toString();
    if (stored.isEmpty()) // the group: no password
      continue;
    EXPECT_TRUE(IsPasswordHash(stored)) << qPrintable(all.value(0).toString());
    EXPECT_FALSE(stored.contains(QStringLiteral("s3nha")));
    EXPECT_NE(ScrambleString(stored), QStringLiteral("s3nha"));
  }
}

TEST_F(LoginTest, ADatabaseErrorEndsTheAttemptWithARollbackAndNoIdentity) {
  // The second counted failure cannot be written.
  {
    // Committed separately, before the trigger that refers to this exception is created.
    db::TransactionGuard tx(modules.VantorServer());
    modules.VantorServer().executeImmediate(*tx,
                                            QStringLiteral("create exception E_TEST_COUNT 'count refused'"));
    tx.commit();
  }
  {
    db::TransactionGuard tx(modules.VantorServer());
    // The trigger lets the first failure write 1 and refuses the second, which would write 2.
    modules.VantorServer().executeImmediate(
        *tx, QStringLiteral("create trigger TR_TEST_COUNT for USUARIO before update as begin "
                            "if (new.US_FAILCOUNT = 2) then exception E_TEST_COUNT; end"));
    tx.commit();
  }
  ScriptedDialog dialog;
  dialog.type(QStringLiteral("maria"), QStringLiteral("x"))
      .type(QStringLiteral("maria"), QStringLiteral("y"));
  EXPECT_THROW(Login(modules, dialog.function()), db::DbError);
  EXPECT_FALSE(modules.inTransaction());
  expectNobodyLoggedIn();
  // The first failure was committed on its own, so rolling back the second leaves 1 and not 0.
  EXPECT_EQ(userColumn(maria, QStringLiteral("US_FAILCOUNT")).toInt(), 1);

  // Inside a caller's transaction the caller decides: it stays open.
  ASSERT_TRUE(modules.StartTransaction());
  // The count is still 1, so this failure tries to write 2 and meets the trigger again.
  EXPECT_THROW(CheckUserPassword(modules, QStringLiteral("maria"), QStringLiteral("z")), db::DbError);
  EXPECT_TRUE(modules.inTransaction());
  // The failed call left the transaction open, so the test has to end it.
  modules.RollbackTransaction();
}

TEST_F(LoginTest, UserFieldsAndLock) {
  EXPECT_EQ(GetUserField(modules, maria, QStringLiteral("US_LOGIN")).toString(), QStringLiteral("maria"));
  EXPECT_EQ(GetUserField(modules, maria, QStringLiteral("US_GRUPO")).toInt(), group);
  // An unknown column and an unknown user both give a null value and no exception, so a caller
  // cannot tell them from a column that is empty.
  EXPECT_TRUE(GetUserField(modules, maria, QStringLiteral("NO_SUCH_COLUMN")).isNull());
  EXPECT_TRUE(GetUserField(modules, 999, QStringLiteral("US_LOGIN")).isNull());
  EXPECT_FALSE(LocateUser(modules, 0, QStringLiteral("nobody"), QLatin1Char('L')).has_value());
  const auto byLogin = LocateUser(modules, 0, QStringLiteral("maria"), QLatin1Char('L'));
  ASSERT_TRUE(byLogin.has_value());
  // The id comes back under the name RID_USUARIO, not under the table's ID_USUARIO.
  EXPECT_EQ(byLogin->value(QStringLiteral("RID_USUARIO")).toInt(), maria);

  LockUser(modules, maria);
  EXPECT_EQ(GetUserField(modules, maria, QStringLiteral("US_LOCKED")).toString(), QStringLiteral("S"));
  // The lock works without any failed attempt before it, and the right password does not lift it.
  EXPECT_EQ(CheckUserPassword(modules, QStringLiteral("maria"), QStringLiteral("abc")).Result, lrUserLocked);
}

} // namespace
