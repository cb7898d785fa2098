#pragma once

#include "exchange/ImportExportFlow.h"
#include "exchange/ImportRun.h"

#include <array>
#include <optional>

namespace ld {
class MessagePresenter;
}
namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::exchange {

// The reader of one action of the wizard (or of one entry of the other
// systems' list): what runs inside the run's unit, and whether it may
// create accounts (the unit then retries a clash on the chart's code key).
struct ImportExportReader {
  ImportAction action; // empty: not part of this version yet
  bool createsAccounts = false;
  explicit operator bool() const { return static_cast<bool>(action); }
};

// Which reader runs for which action. Each reader is plugged in by the
// work that builds it; an action without one is announced as not
// available and runs nothing.
class ImportExportDispatch {
public:
  // The reader of an action; for action 6 that of the other systems' entry.
  const ImportExportReader& reader(int action, int otherSystem = -1) const;
  void setReader(int action, ImportExportReader reader);
  void setOtherSystemReader(int entry, ImportExportReader reader);

private:
  std::array<ImportExportReader, kImportExportActionCount> m_actions{};
  std::array<ImportExportReader, kOtherSystemCount> m_otherSystems{};
};

// What "&Iniciar" asks for.
struct ImportExportStart {
  int action = -1;
  int otherSystem = -1; // the other systems' entry, for action 6
  QDate first, last;    // the pickers' period
  bool undoImported = false;
};

// How a start ended.
enum class ImportExportStartResult {
  Busy,         // a run is under way: nothing happens
  NotAvailable, // no reader for the action: nothing written
  Refused,      // the user lacks the right (said so)
  Ran,          // the run frame ran; see outcome
};

// "&Iniciar" without widgets: refuses a second start while one runs,
// refuses an action whose reader is not there, checks the user's rights
// as they are now and runs the action's reader in the import run frame for
// the session's company.
class ImportExportLauncher {
public:
  ImportExportLauncher(fw::TsysDataModules& modules, const fw::TsysControl& session,
                       MessagePresenter& presenter, ImportRun::ShowSummary showSummary = {});

  ImportExportDispatch& dispatch() { return m_dispatch; }
  bool available(int action, int otherSystem) const {
    return static_cast<bool>(m_dispatch.reader(action, otherSystem));
  }

  // The request of the run frame for a start (no rights, no reader looked at).
  ImportRunRequest request(const ImportExportStart& start) const;

  ImportExportStartResult start(const ImportExportStart& start, const ImportRun::UndoProgress& progress = {});
  // The frame's outcome of the last start that ran.
  const std::optional<ImportRunOutcome>& lastOutcome() const { return m_outcome; }
  bool running() const { return m_running; }

private:
  bool mayRun(const ImportRunRequest& request);

  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  ImportExportDispatch m_dispatch;
  ImportRun m_run;
  bool m_running = false;
  std::optional<ImportRunOutcome> m_outcome;
};

} // namespace ld::exchange
