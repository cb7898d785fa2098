// The start-up order and every way it ends, with each step replaced by a
// recording fake (the dialog library is the real binding where it matters).

#include "framework/shell/Startup.h"
#include "framework/base/ProgramEnd.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "platform/db/DbError.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

using namespace ld;
using namespace ld::fw;

namespace {

// Steps that record their order; each can be told to fail.
struct FakeSteps {
  // Some entries carry the step's arguments after a colon, so one comparison checks the order and
  // the values passed.
  QStringList calls;
  bool connectFails = false;
  // Differs from connectFails in how the step ends: a refusal returns false and shows nothing
  // more, a failure throws an error that the start-up has to display.
  bool connectRefuses = false;
  bool libraryMissing = false;
  // Matching versions by default, so a test that changes nothing runs through to the main window.
  VersionCheckResult version{
      VersionCheckStatus::Match, QStringLiteral("2.0.4.4"), QStringLiteral("2.0.4.4"), {}};
  std::function<void(TsysControl&)> configure; // what the configuration file holds

  // The lambdas read the fields through this when they are called, so a field may still be set
  // after steps() but before run(). The FakeSteps object must outlive the Startup that uses them.
  StartupSteps steps() {
    StartupSteps s;
    s.loadConfig = [this](TsysControl& c) {
      // Recorded before configure runs, so the entry shows the SystemName the start-up had set
      // before loading.
      calls << QStringLiteral("loadConfig:") + c.SystemName;
      if (configure) configure(c);
    };
    s.loadSecurityLibrary = [this](TsysControl&) {
      calls << QStringLiteral("loadSecurityLibrary");
      if (libraryMissing) throw SecurityLibraryError(SecurityLibrary::openErrorText(QString()));
    };
    s.displaySplash = [this](TsysControl& c) {
      // Title and Version are taken as they stand after the configuration was loaded, which shows
      // whose values won.
      calls << QStringLiteral("displaySplash:%1|%2|%3").arg(c.SystemName, c.Title, c.Version);
    };
    s.removeSplash = [this] { calls << QStringLiteral("removeSplash"); };
    s.createDataModules = [this](TsysControl& c) {
      calls << QStringLiteral("createDataModules");
      // A real object, handed over by unique_ptr, so the session accessor can be compared with it
      // in the next step.
      return std::make_unique<TsysDataModules>(c);
    };
    s.connectDatabase = [this](TsysDataModules& m) {
      calls << QStringLiteral("connectDatabase");
      EXPECT_EQ(&sysDataModules(), &m); // installed before it connects
      if (connectFails)
        throw db::DbError(QStringLiteral("falha de rede"), QStringLiteral("srv:/dados/x.fdb"));
      return !connectRefuses;
    };
    s.compareVersions = [this](TsysDataModules&) {
      calls << QStringLiteral("compareVersions");
      return version;
    };
    s.showVersionDialog = [this](const QString& database, const QString& program) {
      calls << QStringLiteral("showVersionDialog:%1|%2").arg(database, program);
    };
    s.setApplicationTitle = [this](const QString& title) { calls << QStringLiteral("title:") + title; };
    s.createMainWindow = [this] { calls << QStringLiteral("createMainWindow"); };
    return s;
  }
};

TEST(Startup, RunsItsStepsInOrderAndLeavesTheSessionInstalled) {
  test::RecordingPresenter presenter;
  FakeSteps fake;
  // The file holds other values: the start-up's own win.
  fake.configure = [](TsysControl& c) {
    // Both values are absent from the splash entry expected below, so the start-up has to set its
    // own after the loading step, not before it.
    c.Title = QStringLiteral("Outro");
    c.Version = QStringLiteral("1.0.0.0");
  };
  Startup startup(fake.steps());
  EXPECT_EQ(startup.run(), Startup::Outcome::Running);
  // removeSplash is missing on purpose: on success the splash is still up when run() returns, and
  // the main window's first activation takes it down.
  EXPECT_EQ(fake.calls, (QStringList{
                            QStringLiteral("loadConfig:Davazedu"),
                            QStringLiteral("loadSecurityLibrary"),
                            QStringLiteral("displaySplash:Davazedu|KeldaContábil|2.0.4.4"),
                            QStringLiteral("createDataModules"),
                            QStringLiteral("connectDatabase"),
                            QStringLiteral("compareVersions"),
                            QStringLiteral("title:Sistema Rarorivu"),
                            QStringLiteral("createMainWindow"),
                        }));
  // Compared by address: the global accessors must still give the very objects the start-up holds
  // once run() has returned.
  EXPECT_EQ(&sysControl(), startup.control());
  EXPECT_EQ(&sysDataModules(), startup.dataModules());
  EXPECT_TRUE(presenter.calls().empty());
}

TEST(Startup, WithoutTheDialogLibraryItEndsWithItsMessageAndNoWindow) {
  test::RecordingPresenter presenter;
  FakeSteps fake;
  QTemporaryDir root; // an installation whose Dll folder is empty
  // Constructing the library object does not fail although the file is absent; the error appears
  // only in the loading step.
  SecurityLibrary library(root.filePath(QStringLiteral("Dll/Wardlock.so")));
  StartupSteps steps = fake.steps();
  // Only two steps come from the real binding. They do not write to fake.calls, which is why the
  // list checked below holds nothing but loadConfig.
  const StartupSteps real = securityLibrarySteps(library);
  steps.loadSecurityLibrary = real.loadSecurityLibrary;
  steps.displaySplash = real.displaySplash;
  // The configured folder replaces the one given to the constructor: the message names
  // /opt/Seguranca/Wardlock.so. The test relies on that file not existing on the machine.
  fake.configure = [](TsysControl& c) { c.Security = QStringLiteral("/opt/Seguranca"); };

  Startup startup(steps);
  EXPECT_EQ(startup.run(), Startup::Outcome::Ended);
  EXPECT_NE(startup.exitCode(), 0);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Não foi possível abrir a biblioteca [/opt/Seguranca/Wardlock.so] ")});
  EXPECT_EQ(presenter.last().caption, QStringLiteral("Erro"));
  // Nothing after the library: no data module, no window.
  EXPECT_EQ(fake.calls, QStringList{QStringLiteral("loadConfig:Davazedu")});
  EXPECT_EQ(startup.dataModules(), nullptr);
}

TEST(Startup, AFailingConnectionRemovesTheSplashShowsTheErrorOnceAndEnds) {
  test::RecordingPresenter presenter;
  FakeSteps fake;
  fake.connectFails = true;
  Startup startup(fake.steps());
  EXPECT_EQ(startup.run(), Startup::Outcome::Ended);
  // The error's two parts are joined into one text, the database on a line of its own.
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("falha de rede\nBanco de dados: srv:/dados/x.fdb")});
  // mid(4) skips loadConfig, loadSecurityLibrary, displaySplash and createDataModules, leaving the
  // failed connection and what follows it.
  EXPECT_EQ(fake.calls.mid(4),
            (QStringList{QStringLiteral("connectDatabase"), QStringLiteral("removeSplash")}));
}

TEST(Startup, EndsWhereTheConnectionOrTheVersionSaysSo) {
  // Each row changes one thing in the default fakes and names the last calls expected. The
  // multi-client row does connect, but the start-up ends before the versions are compared.
  const struct {
    const char* name;
    std::function<void(FakeSteps&)> arrange;
    QStringList lastCalls;
    QStringList texts;
  } cases[] = {
      {"connection refused (already told)",
       [](FakeSteps& f) { f.connectRefuses = true; },
       {QStringLiteral("connectDatabase"), QStringLiteral("removeSplash")},
       {}},
      {"multi-client without a code",
       [](FakeSteps& f) { f.configure = [](TsysControl& c) { c.MultiAliasWeb = true; }; },
       {QStringLiteral("connectDatabase"), QStringLiteral("removeSplash")},
       {}},
      {"database of another version",
       [](FakeSteps& f) {
         // The splash goes before the dialog opens, and the dialog is the only notice: no message
         // box is expected as well.
         f.version = {VersionCheckStatus::Mismatch, QStringLiteral("2.0.4.3"), QStringLiteral("2.0.4.4"), {}};
       },
       {QStringLiteral("compareVersions"), QStringLiteral("removeSplash"),
        QStringLiteral("showVersionDialog:2.0.4.3|2.0.4.4")},
       {}},
      {"database without a version",
       [](FakeSteps& f) {
         // With no database version to show, the text in the last field goes to a message box and
         // the version dialog is not opened.
         f.version = {VersionCheckStatus::Missing,
                      {},
                      QStringLiteral("2.0.4.4"),
                      QStringLiteral("O banco de dados não tem versão.")};
       },
       {QStringLiteral("compareVersions"), QStringLiteral("removeSplash")},
       {QStringLiteral("O banco de dados não tem versão.")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingPresenter presenter;
    FakeSteps fake;
    c.arrange(fake);
    Startup startup(fake.steps());
    EXPECT_EQ(startup.run(), Startup::Outcome::Ended);
    // Compares only the tail. The mismatch row records eight calls and expects three, so mid(5)
    // starts at compareVersions.
    EXPECT_EQ(fake.calls.mid(fake.calls.size() - c.lastCalls.size()), c.lastCalls);
    EXPECT_FALSE(fake.calls.contains(QStringLiteral("createMainWindow")));
    EXPECT_EQ(presenter.texts(), c.texts);
  }
}

TEST(Startup, AnUnwritableConfigurationEndsBeforeAnythingElse) {
  test::RecordingPresenter presenter;
  FakeSteps fake;
  StartupSteps steps = fake.steps();
  // Replaces the recording step, so calls stays empty unless the start-up goes on. Not even
  // removeSplash may run, as no splash was shown yet. The 3 carried by the exception becomes the
  // exit code.
  steps.loadConfig = [](TsysControl&) { throw EProgramEnd(QStringLiteral("já mostrado"), 3); };
  Startup startup(steps);
  EXPECT_EQ(startup.run(), Startup::Outcome::Ended);
  EXPECT_EQ(startup.exitCode(), 3);
  EXPECT_TRUE(fake.calls.isEmpty());
  EXPECT_TRUE(presenter.calls().empty()); // the configuration showed its own message
}

} // namespace
