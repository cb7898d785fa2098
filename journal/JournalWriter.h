#pragma once

#include "journal/EntryDraft.h"
#include "journal/WorkbenchContext.h"
#include "masterdata/AccountingLib.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::db {
class Statement;
class StoredProc;
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

// Where the entry page puts the cursor after a save.
enum class NextFocus { None, DebitSide, CreditSide, Date };

// What the entry page shows after a save or a delete, besides the draft
// and the context, which the writer updates in place.
struct WriteResult {
  // The change is committed (a refused, failed or declined call wrote
  // nothing).
  bool written = false;
  // Entries removed by a delete.
  int removed = 0;
  // Status-bar panel 0: nullopt leaves it as it is, an empty text clears it.
  std::optional<QString> statusText;
  // Status-bar panel 2 and the status bar's hint after a save.
  QString lastChangeText;
  QString lastChangeHint;
  NextFocus focus = NextFocus::None;
  // Re-read the search results keeping the current row (after a save).
  bool refreshSearch = false;
  // Close the search, ledger, trial-balance and day-difference results
  // (after deleting the loaded entry).
  bool closeResultSets = false;
  // Close and reopen the grid the rows were deleted from.
  bool refreshGrid = false;
  // Hide the LALUR and FCont notes.
  bool hideFiscalNotes = false;
  // The group the save posted into, also when the save balanced and closed
  // it (the page still lists its lines).
  int group = 0;
};

// A row selected in the search or the group grid: its key and the record
// version (RDB$RECORD_VERSION) the grid read it at. The delete judges the
// row as it reads it again under its lock, and refuses it when it is no
// longer at that version (or the grid gave none).
struct SelectedEntry {
  int batch = 0;
  int item = 0;
  std::optional<qint64> recordVersion;
};

// The values an audit key names.
struct AuditKeyValues {
  int batch = 0;
  int number = 0;
  QDate date;
  Money amount;
  masterdata::EntrySide debit;
  masterdata::EntrySide credit;
  QString history;
};

// Writes the journal workbench's entries: the save of the entry on the
// page (a new one, or a change of the loaded one), the delete of the
// loaded entry and of the rows selected in a grid. Each save or delete is
// one JournalWriteRetry unit on the main connection: a transaction of its
// own, run again from the start when another workstation got in the way,
// with its audit row written in it before the commit. What the page is to
// show next comes back in the draft, the context and a WriteResult; every
// box is shown through the presenter given.
class JournalWriter {
public:
  JournalWriter(fw::TsysDataModules& modules, MessagePresenter& presenter);
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Saves the draft as the context's mode says (insert: a new entry; edit:
  // the loaded entry changed; browse: nothing written; an amount beyond
  // kMaxEntryAmount, or none readable, is refused), then leaves the
  // draft as the next entry starts: kept sides and history stay, the rest
  // is cleared, the number field shows the next number, the group's
  // running difference is refreshed (the group closes when it is 0, else
  // the amount that balances it is on the page) and the mode is insert.
  WriteResult SaveEntry(EntryDraft& draft, WorkbenchContext& context);

  // The database work of a save, in the caller's transaction.
  struct Inserted {
    int item = 0;
    int group = 0;
  };
  Inserted InsertCurrentEntry(db::Transaction& transaction, const EntryDraft& draft,
                              const WorkbenchContext& context);
  // Re-reads the loaded entry with a lock, refuses it when it is no longer
  // at the record version it was loaded at (another workstation, a period
  // run or a grouping changed or removed it: throws EntryRefused), then
  // overwrites it and moves the balances of what changed.
  void UpdateLoadedEntry(db::Transaction& transaction, const EntryDraft& draft,
                         const WorkbenchContext& context);

  // The delete button: rights, the entry's type and owner, the question,
  // then DeleteLoadedEntry.
  WriteResult DeleteCurrentEntry(EntryDraft& draft, WorkbenchContext& context);
  // Deletes the loaded entry (refused when changed since it was loaded)
  // and clears the page.
  WriteResult DeleteLoadedEntry(EntryDraft& draft, WorkbenchContext& context);
  // The Delete key in a grid: after the question, removes the selected rows
  // that may go (typed and imported entries; closing and depreciation
  // entries only with amount 0; other users' rows only for a supervisor),
  // judged as stored, all in one unit, then clears the page. A selected
  // row changed or removed since the grid read it refuses the whole unit.
  WriteResult DeleteSelectedEntries(const std::vector<SelectedEntry>& rows, EntryDraft& draft,
                                    WorkbenchContext& context);

  // The key text of an entry's audit row.
  static QString EntryAuditKey(const AuditKeyValues& values);
  // The page's values, with the history given.
  static QString EntryAuditKey(const EntryDraft& draft, const QString& history);

  // A refusal found inside a unit: the unit is rolled back and the text
  // shown (for an entry changed elsewhere, naming who changed it).
  struct EntryRefused {
    QString text;
    bool changedElsewhere = false;
    int changedBy = 0;
  };

  // Called in every attempt of a save or delete unit after its writes,
  // before the commit; a test throws from it to stand in for another
  // workstation. Empty in the program.
  void setBeforeCommit(std::function<void(db::Transaction&)> hook) { m_beforeCommit = std::move(hook); }

private:
  struct Procs;
  struct StoredRow;

  Procs& procs();
  // The stored entry, locked, when it is still at the record version
  // given; otherwise throws EntryRefused (not found, or changed naming its
  // last writer).
  StoredRow readLocked(db::Transaction& transaction, int company, int batch, int item,
                       const std::optional<qint64>& version);
  void deleteEntry(db::Transaction& transaction, int company, const StoredRow& row, int batch, int item);
  // The text of a refusal; the name of who changed the entry is read after
  // the unit let go of its locks.
  QString refusalText(const EntryRefused& refused);
  void writeAudit(db::Transaction& transaction, int operation, const QString& key);
  void runUnit(const std::function<void(db::Transaction&)>& work);
  // Shows a failed unit's error; `failure` heads a non-retryable one.
  void showUnitError(const std::exception_ptr& error, const QString& failure);
  // Reads after a commit, in a transaction of their own; a failure is shown
  // and gives the fallback.
  int nextNumber(const WorkbenchContext& context, EntryDraft& draft);
  void refreshGroup(WorkbenchContext& context);
  void resetAfterSave(EntryDraft& draft, WorkbenchContext& context, WriteResult& result);
  void clearAfterDelete(EntryDraft& draft, WorkbenchContext& context);

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  std::unique_ptr<Procs> m_procs;
  std::function<void(db::Transaction&)> m_beforeCommit;
};

} // namespace ld::journal
