#pragma once

#include "journal/EntryDraft.h"
#include "journal/WorkbenchContext.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TsysDataModules;
}

// The LALUR mark and the FCont data of an entry: the values the two
// dialogs show and return, and the change of a stored entry from the
// search and ledger pages.
namespace ld::journal {

// The four LALUR marks ("0" to "3"), in the order of the dialog's items.
const QStringList& LalurTexts();
// The text of a mark; empty for no mark or an unknown one.
QString LalurText(const QString& value);
// The dialog item a stored mark selects: its digit, or -1 (no item) when
// the mark is empty, not a digit or past the last item.
int LalurIndex(const QString& value);

// What the LALUR dialog returns on OK: the chosen item (-1 when none) and
// the complement history.
struct LalurChoice {
  int index = -1;
  QString complement;
};
// Takes a choice into the columns: the mark becomes the item's digit (it
// stays as it was when no item is chosen) and the complement the text.
void ApplyLalurChoice(const LalurChoice& choice, EntryFiscalColumns& fiscal);

// The two sections of the FCont dialog: the fiscal entry (F) and the fiscal
// closing entry (EF).
struct FContValues {
  QDate dateF;
  int debitF = 0;
  int creditF = 0;
  QString historyF;
  QDate dateEF;
  int debitEF = 0;
  int creditEF = 0;
  QString historyEF;

  bool operator==(const FContValues&) const = default;
};

// The entry an FCont dialog is opened for.
struct FContSource {
  QDate date;
  int debit = 0;
  int credit = 0;
  QString history;
  EntryFiscalColumns fiscal;
};
// What the dialog shows: an entry never purged (blank flag) proposes its
// own date and history in both sections and its accounts reversed (its
// credit account as the debit); otherwise the stored values, each in the
// field of its own name.
FContValues FContShown(const FContSource& source);
// OK: the nine columns take the dialog's values and the entry is purged.
void ApplyFCont(const FContValues& values, EntryFiscalColumns& fiscal);

// The dialogs, behind an interface so that the workbench's logic runs
// without windows (tests script the answers).
class FiscalMarkDialogs {
public:
  virtual ~FiscalMarkDialogs() = default;
  // nullopt when cancelled.
  virtual std::optional<LalurChoice> chooseLalur(int index, const QString& complement) = 0;
  virtual std::optional<FContValues> chooseFCont(const FContValues& shown) = 0;
};

// A stored entry as the search and ledger pages change it.
struct StoredMarks {
  int batch = 0;
  int item = 0;
  QString type; // IT_TIPO
  int userId = 0;
  std::optional<qint64> recordVersion; // RDB$RECORD_VERSION when it was read
  FContSource entry;
};

// Changes the LALUR mark or the FCont data of a stored entry. The change
// needs the edit right, is refused for another user's entry unless the
// user is a supervisor, and for closing ("E") and correction ("D")
// entries. It runs in a unit of its own that re-reads the entry with a
// lock (refusing it when it is no longer at the record version it was read
// at), stamps ID_USUARIO and DT_UPDATE and writes the audit row. Every box
// goes through the presenter.
class EntryLalurFCont {
public:
  EntryLalurFCont(fw::TsysDataModules& modules, MessagePresenter& presenter);

  // The whole item: read, check, dialog, write. True when the entry was
  // changed (the grid is then reopened).
  bool EditLalur(const WorkbenchContext& context, int batch, int item, FiscalMarkDialogs& dialogs);
  bool EditFCont(const WorkbenchContext& context, int batch, int item, FiscalMarkDialogs& dialogs);

  // Its steps. ReadStored shows why it gives nothing.
  std::optional<StoredMarks> ReadStored(const WorkbenchContext& context, int batch, int item);
  bool MayChange(const StoredMarks& row, const WorkbenchContext& context);
  bool WriteLalur(const StoredMarks& row, const LalurChoice& choice, const WorkbenchContext& context);
  bool WriteFCont(const StoredMarks& row, const FContValues& values, const WorkbenchContext& context);

private:
  // Runs a write unit; a failure is shown and gives false.
  bool writeUnit(const StoredMarks& row, const WorkbenchContext& context, const QString& sql,
                 const EntryFiscalColumns& fiscal, const QString& auditText);

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
};

} // namespace ld::journal
