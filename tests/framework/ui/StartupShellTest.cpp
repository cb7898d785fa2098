// The main window's first activation, Login/Logout and the close question,
// with every outside effect recorded.

#include "framework/shell/StartupShell.h"
#include "framework/session/SysControl.h"
#include "platform/TerminationSignals.h"
#include "platform/db/DbError.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>

#include <csignal>

using namespace ld;
using namespace ld::fw;

namespace {

// Stands in for the window's surroundings: each lambda from steps() notes its name in calls, so
// one list comparison checks both what ran and in which order. The lambdas hold a pointer to this
// object, which therefore must stay in place for as long as a ShellFlow uses them.
struct FakeShell {
  QStringList calls;
  std::deque<bool> logins; // answers of the login loop, in order
  QString company = QStringLiteral("00012 - EMPRESA DEMONSTRAÇÃO LTDA");
  bool loginThrows = false;

  ShellSteps steps() {
    ShellSteps s;
    s.removeSplash = [this] { calls << QStringLiteral("removeSplash"); };
    s.loadSecurityLibrary = [this] { calls << QStringLiteral("load"); };
    s.freeSecurityLibrary = [this] { calls << QStringLiteral("free"); };
    s.login = [this] {
      // Noted before the throw, so a login that fails still shows up in calls.
      calls << QStringLiteral("login");
      if (loginThrows) throw db::DbError(QStringLiteral("conexão perdida"), QString());
      // An empty queue answers false. A test that queues nothing therefore gets a refusal at every
      // login, however often the flow asks.
      const bool ok = logins.empty() ? false : logins.front();
      if (!logins.empty()) logins.pop_front();
      return ok;
    };
    s.selectCompany = [this] {
      calls << QStringLiteral("selectCompany");
      return company;
    };
    // Leaves no entry in calls, so the expected lists never mention it.
    s.branchCaption = [] { return QStringLiteral(" [ 00001 - MATRIZ ]"); };
    s.companyChanged = [this] { calls << QStringLiteral("companyChanged"); };
    s.applyUserRights = [this] { calls << QStringLiteral("applyUserRights"); };
    s.backupReminder = [this] { calls << QStringLiteral("backupReminder"); };
    s.saveSettings = [this] { calls << QStringLiteral("saveSettings"); };
    s.requestClose = [this] { calls << QStringLiteral("requestClose"); };
    s.terminate = [this] { calls << QStringLiteral("terminate"); };
    s.displayAbout = [this] { calls << QStringLiteral("about"); };
    return s;
  }
};

// GoogleTest builds a new fixture for each test, so recorded calls, queued answers and changes to
// the control do not leak from one test into the next.
class Shell : public ::testing::Test {
protected:
  void SetUp() override { control.setWriteBackOnDestroy(false); }
  TsysControl control;
  FakeShell fake;
  test::RecordingPresenter presenter;
};

TEST_F(Shell, AnAcceptedLoginGoesOnToCompanyAndPeriod) {
  fake.logins = {true};
  ShellFlow flow(control, fake.steps());
  flow.firstActivation();
  // There is no "load" here: the first activation goes straight to the login, while loginLogout()
  // loads the library first. "free" comes after the user rights.
  EXPECT_EQ(fake.calls, (QStringList{QStringLiteral("removeSplash"), QStringLiteral("login"),
                                     QStringLiteral("selectCompany"), QStringLiteral("companyChanged"),
                                     QStringLiteral("applyUserRights"), QStringLiteral("free")}));
  EXPECT_EQ(flow.companyCaption(), QStringLiteral("00012 - EMPRESA DEMONSTRAÇÃO LTDA"));
  EXPECT_EQ(flow.branchCaption(), QStringLiteral(" [ 00001 - MATRIZ ]"));
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(Shell, ARefusalACancelOrAnErrorAsksTheWindowToClose) {
  // Each row stops the flow at another point. A null company means the selection was cancelled. In
  // the last row the queued true is never read, because the login throws first.
  const struct {
    const char* name;
    bool login;
    bool throws;
    QString company;
    QStringList texts;
  } cases[] = {
      {"login refused or cancelled", false, false, QStringLiteral("00012 - X"), {}},
      {"company selection cancelled", true, false, QString(), {}},
      {"error while logging in",
       true,
       true,
       QStringLiteral("00012 - X"),
       {QStringLiteral("conexão perdida")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeShell shell;
    shell.logins = {c.login};
    shell.loginThrows = c.throws;
    shell.company = c.company;
    // Created after the fixture's presenter, and the row's messages are expected in this one.
    test::RecordingPresenter boxes;
    ShellFlow flow(control, shell.steps());
    flow.firstActivation();
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("requestClose")));
    EXPECT_FALSE(shell.calls.contains(QStringLiteral("applyUserRights")));
    EXPECT_EQ(shell.calls.last(), QStringLiteral("free")); // freed in every case
    // Only the error carries a text; a refusal or a cancel closes the window without a message.
    EXPECT_EQ(boxes.texts(), c.texts);
  }
}

TEST_F(Shell, LoginLogoutAsksToEndAfterEachFailureUntilYes) {
  // Cancelled four times: "no" three times, then "yes".
  presenter.answerNo().answerNo().answerNo().answerYes();
  // No login is queued, so every attempt fails: each "no" leads to another login, and the "yes"
  // after the fourth ends the loop with terminate.
  ShellFlow flow(control, fake.steps());
  flow.loginLogout();
  EXPECT_EQ(fake.calls.count(QStringLiteral("login")), 4);
  EXPECT_EQ(fake.calls.last(), QStringLiteral("terminate"));
  EXPECT_EQ(presenter.texts(), QStringList(4, QStringLiteral("Deseja finalizar o programa?")));
  EXPECT_FALSE(fake.calls.contains(QStringLiteral("saveSettings")));
}

TEST_F(Shell, LoginLogoutClosesTheScreensBeforeTheLoginAndStopsWhenOneStaysOpen) {
  bool allClosed = false;
  // A copy of the steps still records into the same fake. closeScreens is added here because
  // FakeShell leaves it unset; it reads allClosed by reference, so the same flow can get another
  // answer later.
  ShellSteps steps = fake.steps();
  steps.closeScreens = [&] {
    fake.calls << QStringLiteral("closeScreens");
    return allClosed;
  };
  ShellFlow flow(control, steps);
  flow.loginLogout();
  // One screen left open ends the whole command: the library is not loaded and no login is tried.
  EXPECT_EQ(fake.calls, QStringList{QStringLiteral("closeScreens")});
  EXPECT_TRUE(presenter.calls().empty()); // no "Deseja finalizar o programa?"

  fake.calls.clear();
  allClosed = true;
  fake.logins = {true};
  flow.loginLogout();
  EXPECT_EQ(fake.calls.mid(0, 3),
            (QStringList{QStringLiteral("closeScreens"), QStringLiteral("load"), QStringLiteral("login")}));
  EXPECT_TRUE(fake.calls.contains(QStringLiteral("applyUserRights")));
}

TEST_F(Shell, LoginLogoutStopsAskingWhenTheProgramEndsOnASignal) {
  // Every dialog returns at once while the program ends: asking "Deseja
  // finalizar o programa?" again and again would never stop.
  TerminationSignals termination;
  // raise() returns only after the handler has run. The TerminationSignals object must exist by
  // then, since the default action of SIGTERM would end the test process.
  ASSERT_EQ(std::raise(SIGTERM), 0);
  ShellFlow flow(control, fake.steps());
  flow.loginLogout();
  // The login is refused as in the test above, yet there is one attempt only, and the library is
  // still freed.
  EXPECT_EQ(fake.calls,
            (QStringList{QStringLiteral("load"), QStringLiteral("login"), QStringLiteral("free")}));
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(Shell, TheCloseQuestionDecidesAndYesStoresTheSession) {
  ShellFlow flow(control, fake.steps());
  presenter.answerNo();
  EXPECT_FALSE(flow.confirmClose());
  // A "no" must leave no trace: neither the reminder nor the saving may run before the answer is
  // known.
  EXPECT_TRUE(fake.calls.isEmpty());

  // This flag alone adds the reminder, which has to come before the settings are saved.
  control.AlertaBackup = true;
  presenter.answerYes();
  EXPECT_TRUE(flow.confirmClose());
  EXPECT_EQ(fake.calls, (QStringList{QStringLiteral("backupReminder"), QStringLiteral("saveSettings")}));

  fake.calls.clear();
  control.AlertaBackup = false;
  presenter.answerYes();
  EXPECT_TRUE(flow.confirmClose());
  EXPECT_EQ(fake.calls, QStringList{QStringLiteral("saveSettings")});

  EXPECT_EQ(presenter.texts(), QStringList(3, QStringLiteral("Deseja Sair do Programa?")));
  EXPECT_EQ(presenter.last().buttons, MessageButtons::YesNo);
}

TEST_F(Shell, ThePeriodCaptionIsInCapitalsAccentsIncluded) {
  // "março" must become "MARÇO", which a conversion limited to ASCII would miss. The day of the
  // date does not appear.
  EXPECT_EQ(ShellFlow::periodCaption(QDate(2024, 3, 1)), QStringLiteral(" Período : MARÇO DE 2024"));
  control.Ano = 2023;
  control.Mes = 12;
  // Without an argument the caption is taken from the control: Ano 2023 and Mes 12 give "DEZEMBRO
  // DE 2023".
  ShellFlow flow(control, fake.steps());
  EXPECT_EQ(flow.periodCaption(), QStringLiteral(" Período : DEZEMBRO DE 2023"));
}

} // namespace
