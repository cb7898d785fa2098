#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace ld::db {
class Statement;
class Transaction;
} // namespace ld::db

// A period run that asks before it writes goes in three steps: it plans
// (does its work in a unit that is rolled back, keeping what it read), asks
// with nothing locked, and on Yes writes in a unit of its own that first
// checks that what the plan read is still what is stored. Another
// workstation may save into the period while the question is open; when
// that touched what the run reads, the write unit throws PlanChanged, is
// rolled back, and the user is told instead of the work being written over
// a period the question did not describe.
namespace ld::journal {

// Thrown inside a write unit when the rows the plan read have changed since:
// the unit is rolled back and nothing of the run is written.
struct PlanChanged {};

// What the user is told then.
const QString& planChangedText();

// An entry a period run removes, as the plan listed it.
struct ListedEntry {
  int batch = 0;
  int item = 0;
  QDate date;
  QString type;
  qint64 version = 0; // RDB$RECORD_VERSION when listed
  bool operator==(const ListedEntry&) const = default;
};

// The rows of an open statement whose first columns are ID_LANCAMENTO,
// ID_ITEM, IT_DATA, IT_TIPO and RDB$RECORD_VERSION, in that order; closes it.
std::vector<ListedEntry> fetchListed(db::Statement& statement);

// Throws PlanChanged unless the entries listed again are those the plan
// listed, each at the version it had.
void requireSameEntries(const std::vector<ListedEntry>& planned, const std::vector<ListedEntry>& now);

// Called while entries are removed: (removed so far, listed); the first
// call has 0 removed.
using RemovalProgress = std::function<void(int, int)>;

// Removes the entries through SP_DELETE_ITEM_LANCAMENTO (their amounts
// leave the balances of the month they were posted in, a batch left empty
// goes too). With `atListedVersion` (the write unit) each is locked first
// at the version it was listed with, and an entry changed or removed since
// throws PlanChanged. Returns the number removed.
int removeListedEntries(db::Transaction& tx, int company, const std::vector<ListedEntry>& entries,
                        bool atListedVersion, const RemovalProgress& progress);

// The BLOQUEIO_SALDO rows of a company's months, with their versions. Every
// writer that moves a month's balances takes that month's row, and so gives
// it a new version: a run whose result depends on the balances of these
// months reads them when it plans and locks them, still at those versions,
// before it writes.
class MonthRows {
public:
  // The month rows whose month key lies within [first, last].
  static MonthRows read(db::Transaction& tx, int company, const QDate& first, const QDate& last);

  // Locks every row read at the version it had; throws PlanChanged when one
  // has changed or the months have gained or lost a row. From here on no
  // workstation moves the balances of these months until the unit ends.
  void lock(db::Transaction& tx) const;

private:
  int m_company = 0;
  QDate m_first;
  QDate m_last;
  std::vector<std::pair<QDate, qint64>> m_rows;
};

} // namespace ld::journal
