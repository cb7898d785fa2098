#include "framework/shell/Startup.h"

#include "framework/base/Messages.h"
#include "framework/base/ProgramEnd.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "platform/db/DbError.h"

#include <optional>
#include <utility>

#ifndef LD_VERSION
#error "LD_VERSION must name the program's version (set by the build)"
#endif

namespace ld::fw {

QString ProgramVersion() {
  return QStringLiteral(LD_VERSION);
}

StartupSteps securityLibrarySteps(SecurityLibrary& library) {
  StartupSteps steps;
  steps.loadSecurityLibrary = [&library](TsysControl& control) {
    library.LoadSecurityLibrary(control.Security);
  };
  steps.displaySplash = [&library](TsysControl& control) {
    library.DisplaySplash(control.SystemName, control.Title, control.Version);
  };
  steps.removeSplash = [&library] {
    try {
      library.RemoveSplash();
    } catch (...) {
      // Removing the splash must never stop an end already under way.
    }
  };
  return steps;
}

struct Startup::Installed {
  std::optional<ScopedSysControl> control;
  std::optional<ScopedSysDataModules> dataModules;
  ~Installed() {
    dataModules.reset();
    control.reset();
  }
};

namespace {

// The text of an error for the user; empty for the silent abort.
QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const EAbort&) {
    return QString();
  } catch (const db::DbError& e) {
    return e.message();
  } catch (const SecurityLibraryError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Erro desconhecido");
  }
}

} // namespace

Startup::Startup(StartupSteps steps)
    : m_steps(std::move(steps)), m_installed(std::make_unique<Installed>()) {}

Startup::~Startup() {
  // The window and everything else are gone by now; the data module goes
  // before the session object, which is released last.
  m_installed.reset();
  m_dataModules.reset();
  m_control.reset();
}

void Startup::showError(const QString& text) {
  if (!text.isEmpty()) ShowErrorMessage(text);
}

Startup::Outcome Startup::end(int exitCode) {
  // An end during start-up stores nothing: the session never got going.
  if (m_control) m_control->setWriteBackOnDestroy(false);
  m_exitCode = exitCode;
  return Outcome::Ended;
}

Startup::Outcome Startup::run() {
  // 1. The session object; the system name comes first because the
  //    configuration file and its section are named after it.
  m_control = std::make_unique<TsysControl>();
  m_installed->control.emplace(*m_control);
  m_control->SystemName = kSystemName;
  try {
    if (m_steps.loadConfig) m_steps.loadConfig(*m_control);
  } catch (const EProgramEnd& e) {
    return end(e.exitCode()); // its message has been shown
  } catch (...) {
    showError(errorText(std::current_exception()));
    return end(1);
  }
  m_control->Title = startup_texts::Title;
  m_control->Version = ProgramVersion();

  // 2. The dialog library, before any window.
  try {
    if (m_steps.loadSecurityLibrary) m_steps.loadSecurityLibrary(*m_control);
  } catch (...) {
    showError(errorText(std::current_exception()));
    return end(1);
  }

  // 3. Splash, data module and connection.
  auto removeSplash = [this] {
    if (m_steps.removeSplash) m_steps.removeSplash();
  };
  try {
    if (m_steps.displaySplash) m_steps.displaySplash(*m_control);
    if (!m_steps.createDataModules) throw std::logic_error("no data module factory");
    m_dataModules = m_steps.createDataModules(*m_control);
    m_installed->dataModules.emplace(*m_dataModules);
    const bool connected = !m_steps.connectDatabase || m_steps.connectDatabase(*m_dataModules);
    if (!connected) {
      removeSplash();
      return end(1); // the connection has said why
    }
  } catch (const EProgramEnd& e) {
    removeSplash();
    return end(e.exitCode());
  } catch (...) {
    removeSplash();
    showError(errorText(std::current_exception()));
    return end(1);
  }

  // 4. Multi-client mode needs a client code (the connection said so).
  if (m_control->MultiAliasWeb && m_control->ClientCode.isEmpty()) {
    removeSplash();
    return end(0);
  }

  // 5. The program never runs against a database of another version.
  try {
    if (m_steps.compareVersions) {
      const VersionCheckResult version = m_steps.compareVersions(*m_dataModules);
      if (version.status != VersionCheckStatus::Match) {
        // The splash stays on top of everything: it goes before the dialog.
        removeSplash();
        if (version.status == VersionCheckStatus::Mismatch) {
          if (m_steps.showVersionDialog)
            m_steps.showVersionDialog(version.databaseVersion, version.programVersion);
        } else {
          showError(version.message);
        }
        return end(1);
      }
    }
  } catch (...) {
    removeSplash();
    showError(errorText(std::current_exception()));
    return end(1);
  }

  // 6. The title on the task bar and the main window. The splash stays until
  //    the main window's first activation removes it.
  try {
    if (m_steps.setApplicationTitle) m_steps.setApplicationTitle(startup_texts::ApplicationTitle);
    if (m_steps.createMainWindow) m_steps.createMainWindow();
  } catch (...) {
    removeSplash();
    showError(errorText(std::current_exception()));
    return end(1);
  }
  return Outcome::Running;
}

} // namespace ld::fw
