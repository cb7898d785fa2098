#pragma once

#include "framework/session/VersionCheck.h"

#include <QString>

#include <functional>
#include <memory>

// The program's start-up, from the configuration to the main window, as one
// sequence of steps. Every step is a function the program wires to the real
// thing (configuration file, dialog library, database, windows) and a test
// replaces, so the whole order and every way it can end run headless.
namespace ld::fw {

class SecurityLibrary;
class TsysControl;
class TsysDataModules;

// Values the start-up gives the session.
namespace startup_texts {
inline const QString Title = QStringLiteral("KeldaContábil");
inline const QString ApplicationTitle = QStringLiteral("Sistema Rarorivu");
inline const QString HelpFile = QStringLiteral("LedgerdeskHelp.chm");
} // namespace startup_texts

// The program's own version ("2.0.4.4", set once in the build).
QString ProgramVersion();

struct StartupSteps {
  // Reads the configuration (TsysControl::LoadConfig). May throw
  // EProgramEnd, whose message has been shown already.
  std::function<void(TsysControl&)> loadConfig;
  // Binds the dialog library (SecurityLibrary::LoadSecurityLibrary with the
  // `Security` setting); throws SecurityLibraryError when it cannot.
  std::function<void(TsysControl&)> loadSecurityLibrary;
  std::function<void(TsysControl&)> displaySplash;
  // Never throws; a no-op when no splash is shown.
  std::function<void()> removeSplash;
  // Creates the data module (not yet connected).
  std::function<std::unique_ptr<TsysDataModules>(TsysControl&)> createDataModules;
  // Opens the connections. False when the program must end; the reason has
  // been shown already.
  std::function<bool(TsysDataModules&)> connectDatabase;
  // Compares the program's version with the database's (CheckDatabaseVersion).
  std::function<VersionCheckResult(TsysDataModules&)> compareVersions;
  // Shows the version dialog modally (database version, program version).
  std::function<void(const QString&, const QString&)> showVersionDialog;
  // Sets the title shown on the task bar.
  std::function<void(const QString&)> setApplicationTitle;
  // Creates and shows the main window (its first activation logs the user
  // in). May throw; the program then ends with the error shown.
  std::function<void()> createMainWindow;
};

// The dialog library's steps of StartupSteps wired to `library` (which must
// outlive the start-up's use of them): loadSecurityLibrary, displaySplash,
// removeSplash. Other steps stay empty.
StartupSteps securityLibrarySteps(SecurityLibrary& library);

class Startup {
public:
  // How the start-up ended.
  enum class Outcome {
    Running, // the main window is up: run the event loop
    Ended,   // the program must end now (exitCode())
  };

  explicit Startup(StartupSteps steps);
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // Runs the start-up in its fixed order:
  //  1. the session object (SystemName "Davazedu"), its configuration, then
  //     Title "KeldaContábil" and Version;
  //  2. the dialog library; when it cannot be bound its message is shown
  //     and the program ends before any window exists;
  //  3. splash, data module and connection in one guarded block: any error
  //     removes the splash, is shown, and ends the program;
  //  4. multi-client mode without a client code ends quietly;
  //  5. the version check: another version shows the version dialog and
  //     ends, a database without a version shows why and ends;
  //  6. the application title "Sistema Rarorivu" and the main window.
  // The session object and the data module are installed as the process's
  // sysControl() and sysDataModules() from the moment they exist. Every end
  // other than Running leaves the configuration file unwritten.
  Outcome run();

  int exitCode() const { return m_exitCode; }
  TsysControl* control() const { return m_control.get(); }
  TsysDataModules* dataModules() const { return m_dataModules.get(); }

private:
  Outcome end(int exitCode);
  void showError(const QString& text);

  struct Installed;
  StartupSteps m_steps;
  std::unique_ptr<TsysControl> m_control;
  std::unique_ptr<TsysDataModules> m_dataModules;
  std::unique_ptr<Installed> m_installed;
  int m_exitCode = 0;
};

} // namespace ld::fw
