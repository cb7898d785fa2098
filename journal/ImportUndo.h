#pragma once

#include "journal/PlannedRun.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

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

namespace ld::journal {

// The import whose entries are taken out again, by the system that
// exported them. OFX postings are the bank-statement imports.
enum class ImportSystem { Automacao, Rovevozo, Fiscal, Zodad, Outros, Ofx };

// What to undo for one company.
struct ImportUndoRequest {
  int company = 0;
  std::optional<ImportSystem> system; // none: not chosen
  QDate first;                        // the period, ends included
  QDate last;
  // FISCAL, ZODAD, OUTROS: list by entry date within the period; unchecked,
  // the period plays no part (and without a batch range nothing is listed).
  bool filterPeriod = true;
  // FISCAL, ZODAD, OUTROS: only the batches firstBatch to lastBatch.
  bool filterBatch = false;
  int firstBatch = 0;
  int lastBatch = 0;
  // ROVEVOZO: list by entry date within the period, as FISCAL, ZODAD and
  // OUTROS do, instead of by the day of the import (the import/export
  // wizard's undo before it imports the period again).
  bool byEntryDate = false;
};

// Takes a company's imported entries out of the journal again: each one
// through SP_DELETE_ITEM_LANCAMENTO (its amounts leave the balances, a batch
// left empty goes), all of them in one journal write unit with the batch
// delete trigger and the four balance update triggers switched off, and
// one audit row naming the system, the period and the number removed.
//
//   AUTOMAÇÃO, ROVEVOZO  imported entries ("I") of that system ("3", "1")
//                        (ROVEVOZO by entry date on request, as FISCAL)
//                        brought in during the period (by the day of the
//                        import), whatever their entry date or batch;
//   FISCAL, ZODAD,       imported entries of that system ("0", "2", "4")
//   OUTROS               by entry date within the period and/or batch range;
//   OFX                  the entries posted from bank statements ("X")
//                        dated within the period; the other entries of
//                        their batches stay.
//
// The dialog's run needs the delete right on the journal screen. It plans
// the undo in a unit that is rolled back, asks with nothing locked, and on
// Yes removes the same entries (at the versions the plan listed) in one
// unit; when another workstation changed them meanwhile nothing is written
// and the user is told.
class ImportUndo {
public:
  // Called after each entry removed: (removed so far, listed).
  using Progress = std::function<void(int, int)>;

  ImportUndo(fw::TsysDataModules& modules, const fw::TsysControl& session, MessagePresenter& presenter);

  // The dialog's action: checks the right and the request, plans the undo,
  // asks whether it is to be kept and, on Yes, runs it, commits and says how
  // many entries went. Messages go to the presenter; returns the number of
  // entries removed (0, with a message and no question, when the period had
  // none), or nullopt when nothing was written (refused, answered No,
  // changed meanwhile, or failed and rolled back).
  std::optional<int> run(const ImportUndoRequest& request, const Progress& progress = {});

  // The undo itself, without questions or messages; throws on failure
  // (nothing of it stays). Returns the number of entries removed.
  int undo(const ImportUndoRequest& request, const Progress& progress = {});

  // The undo inside the caller's unit, which commits or rolls it back with
  // the rest of its work: the entries listed and removed with the triggers
  // handled as undo() does, and the audit row in the same transaction when
  // any entry went. Throws on failure or an invalid request. Returns the
  // number of entries removed.
  int undoIn(db::Transaction& tx, const ImportUndoRequest& request, const Progress& progress = {});

  // False for a request the dialog refuses: no system, or a batch filter
  // with a bound of 0 or the final batch below the initial one.
  static bool isValid(const ImportUndoRequest& request);

  // From the first day of the first month to the last day of the final
  // month of the year; nullopt without a year.
  static std::optional<std::pair<QDate, QDate>> monthsPeriod(int firstMonth, int lastMonth,
                                                             std::optional<int> year);

  // "AUTOMAÇÃO" ... "OFX".
  static QString systemName(ImportSystem system);

private:
  // The entries of the request, listed in the unit's transaction.
  static std::vector<ListedEntry> list(db::Transaction& tx, const ImportUndoRequest& request);
  // The undo's work in a unit: triggers off, the entries listed and
  // removed, triggers on. With `planned` (the write unit after a plan) the
  // list must be the plan's and each entry is removed at its listed
  // version. Returns the entries removed.
  static std::vector<ListedEntry> removeAll(db::Transaction& tx, const ImportUndoRequest& request,
                                            const std::vector<ListedEntry>* planned,
                                            const Progress& progress);
  void writeAudit(db::Transaction& tx, const ImportUndoRequest& request, int removed);

  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
};

} // namespace ld::journal
