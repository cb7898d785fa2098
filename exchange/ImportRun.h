#pragma once

#include "exchange/ValidationSummary.h"

#include <QDate>
#include <QString>

#include <functional>

namespace ld {
class MessagePresenter;
namespace db {
class Transaction;
}
namespace fw {
class TsysControl;
class TsysDataModules;
} // namespace fw
} // namespace ld

namespace ld::exchange {

// What one run of the import/export wizard is to do.
struct ImportRunRequest {
  int action = -1;                      // the wizard's action 0..9
  int company = 0;                      // the company written
  QDate first, last;                    // the period: undo selection and synchronisation
  bool undoImported = false;            // "Desfazer lançamentos importados do período?" (actions 3-6)
  bool synchronise = true;              // actions 3-6; false for the ECF chart
  bool commitOnlyWithoutErrors = false; // commit only when the summary holds no error
  bool createsAccounts = false;         // the chart's code key becomes retryable
};

// What one attempt of the run's unit sees; rebuilt at each attempt.
struct ImportRunContext {
  db::Transaction& tx;
  ValidationSummary& summary;
  int lineNumber = 0;            // the input line being processed, for messages
  int written = 0;               // rows the action wrote; 0 = nothing written
  QDate importFirst, importLast; // the period the action found; empty = the request's
};

using ImportAction = std::function<void(ImportRunContext&)>;

enum class ImportRunOutcome { Committed, NothingWritten, Failed, NotCommittedErrors };

// The frame of every import run: the undo of the period's imported entries
// (when asked) and the action's writes in one journal write unit on the main
// connection, committed only when the action completes; the validation
// summary shown after the unit; the closing message; and, after an entry
// import, the synchronisation of the company's balances over the period in a
// unit of its own. A failure rolls all of it back and says so.
class ImportRun {
public:
  using ShowSummary = std::function<void(ValidationSummary&)>; // shows the summary modally
  using UndoProgress = std::function<void(int done, int total)>;

  ImportRun(fw::TsysDataModules& modules, const fw::TsysControl& session, MessagePresenter& presenter,
            ShowSummary showSummary = {});

  ImportRunOutcome run(const ImportRunRequest& request, const ImportAction& action,
                       const UndoProgress& progress = {});

  // True while run() runs; a second run() meanwhile is refused.
  bool running() const { return m_running; }

  // The actions that bring journal entries in (3 to 6).
  static bool importsEntries(int action) { return action >= 3 && action <= 6; }
  // The action that writes the exchange file (no transaction).
  static constexpr int kExportAction = 7;

private:
  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  ShowSummary m_showSummary;
  bool m_running = false;
};

} // namespace ld::exchange
