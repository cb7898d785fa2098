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

// Committed: written and committed. NothingWritten: the action completed
// without writing anything (rolled back, no success text). Failed: an error
// (or a silent abort) rolled everything back. NotCommittedErrors: the summary
// held errors in the commit-only-without-errors mode (rolled back). Refused:
// a run was already under way; nothing was done.
enum class ImportRunOutcome { Committed, NothingWritten, Failed, NotCommittedErrors, Refused };

// The frame of every import run:
//  - the undo of the period's imported entries of the action's system (when
//    asked, actions 3 to 6) and the action's writes in one journal write unit
//    on the main connection. The unit may run more than once (lock
//    conflicts, raced keys): each attempt gets a fresh context and a fresh
//    summary, so the action must rebuild whatever it produces from what the
//    context gives it. With createsAccounts a race for a new account's code
//    is retried too.
//  - commit when the action completed and something was written (rows the
//    action counted in `written`, or entries the undo removed); with
//    commitOnlyWithoutErrors only when the summary holds no error.
//    Otherwise, and on any error, everything is rolled back.
//  - the summary shown after the unit (never while it holds locks) when it
//    holds any line; then "Operação concluída !" for a run that wrote
//    something, and for an entry import the synchronisation of the company's
//    monthly balances over the period, in a unit of its own.
//  - a failure is told with the line being read (entry imports) and the
//    error, and nothing is synchronised.
// The export (action 7) writes a file, not the database: its action reads in
// a read-only transaction that is never committed.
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
