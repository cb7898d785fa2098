/*
 * Finds the reader plugged in for a wizard action and runs it inside the import run frame. A start
 * passes its checks in a fixed order, busy, reader present, rights, and the first that fails
 * decides the result before anything runs. Readers sit in two arrays, one indexed by action and
 * one by the other systems' entry, and an index outside them yields an empty reader that counts as
 * not available.
 */
#include "exchange/ImportExportDispatch.h"

#include "framework/session/SysControl.h"
#include "journal/JournalRights.h"

#include <QScopedValueRollback>

#include <utility>

namespace ld::exchange {

namespace {

// reader returns a reference, so its empty answer must be an object that outlives the call.
const ImportExportReader& noReader() {
  static const ImportExportReader none;
  return none;
}

} // namespace

// otherSystem matters only for action 6: (6, 4) gives the fifth entry, (6, -1) the empty reader,
// and (3, 4) simply the reader of action 3.
const ImportExportReader& ImportExportDispatch::reader(int action, int otherSystem) const {
  if (action < 0 || action >= kImportExportActionCount) return noReader();
  if (action == acOtherSystems) {
    if (otherSystem < 0 || otherSystem >= kOtherSystemCount) return noReader();
    return m_otherSystems[static_cast<size_t>(otherSystem)];
  }
  return m_actions[static_cast<size_t>(action)];
}

// Action 6 is turned away because reader never looks at its slot in m_actions; its readers go in
// through setOtherSystemReader. A bad index is ignored silently.
void ImportExportDispatch::setReader(int action, ImportExportReader reader) {
  if (action < 0 || action >= kImportExportActionCount || action == acOtherSystems) return;
  m_actions[static_cast<size_t>(action)] = std::move(reader);
}

void ImportExportDispatch::setOtherSystemReader(int entry, ImportExportReader reader) {
  if (entry < 0 || entry >= kOtherSystemCount) return;
  m_otherSystems[static_cast<size_t>(entry)] = std::move(reader);
}

ImportExportLauncher::ImportExportLauncher(fw::TsysDataModules& modules, const fw::TsysControl& session,
                                           MessagePresenter& presenter, ImportRun::ShowSummary showSummary)
    : m_modules(modules), m_session(session), m_presenter(presenter),
      m_run(modules, session, presenter, std::move(showSummary)) {}

ImportRunRequest ImportExportLauncher::request(const ImportExportStart& start) const {
  ImportRunRequest r;
  r.action = start.action;
  r.company = m_session.Empresa;
  r.first = start.first;
  r.last = start.last;
  // The undo is dropped for actions that import no entries, whatever the start asked for.
  r.undoImported = start.undoImported && ImportRun::importsEntries(start.action);
  // The ECF chart brings no entries: no balances to synchronise after it.
  r.synchronise = !(start.action == acOtherSystems && start.otherSystem == osEcfChart);
  r.createsAccounts = m_dispatch.reader(start.action, start.otherSystem).createsAccounts;
  return r;
}

bool ImportExportLauncher::mayRun(const ImportRunRequest& request) {
  // The wizard has no right of its own: the entry imports post (and, with
  // the undo, remove) journal entries, so they ask the journal's rights,
  // as the period tools do.
  if (!ImportRun::importsEntries(request.action)) return true;
  if (!journal::mayRunOnJournal(m_modules, m_session, m_presenter, journal::JournalRight::Insert))
    return false;
  return !request.undoImported ||
         journal::mayRunOnJournal(m_modules, m_session, m_presenter, journal::JournalRight::Delete);
}

ImportExportStartResult ImportExportLauncher::start(const ImportExportStart& start,
                                                    const ImportRun::UndoProgress& progress) {
  // Catches a start made while an earlier one is still on the stack, for example out of the
  // progress callback.
  if (m_running || m_run.running()) return ImportExportStartResult::Busy;
  const ImportExportReader& reader = m_dispatch.reader(start.action, start.otherSystem);
  if (!reader) return ImportExportStartResult::NotAvailable;
  const ImportRunRequest r = request(start);
  if (!mayRun(r)) return ImportExportStartResult::Refused;
  // Puts the flag back on every way out, an exception from the run included, so a failed run
  // cannot block later starts.
  const QScopedValueRollback<bool> running(m_running, true);
  // A copy: a reader replaced while it runs stays whole.
  const ImportAction action = reader.action;
  // Set only once run has returned; a start that ends as Busy, NotAvailable or Refused keeps the
  // previous outcome.
  m_outcome = m_run.run(r, action, progress);
  return ImportExportStartResult::Ran;
}

} // namespace ld::exchange
