#pragma once

#include "journal/WorkbenchContext.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::db {
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

// An entry by its key in the context's company, as a grid row names it.
struct EntryKey {
  int batch = 0;
  int item = 0;
};

// What a grid shows after a group operation.
struct GroupRunResult {
  // The change is committed (a refusal, a failure or a No wrote nothing).
  bool written = false;
  // Entries given a group (or taken out of one).
  int entries = 0;
  // Groups created.
  int groups = 0;
  // Re-read the search grid keeping its current row: after every run.
  bool refreshSearch = true;
};

// The period the grouping tool works on.
struct GroupingPeriod {
  QDate first;
  QDate last;
};

// Entry groups formed and dissolved outside the entry page: "Criar Grupo"
// and "Remover Grupo" over the rows selected in the search grid, the
// grouping page that gives each imported batch of a month one group, and
// the grouping tool that gives groups to the period's entries that have
// none. Every run is one journal write unit on the main connection with
// its audit row; refusals write nothing. Boxes go to the presenter given.
class EntryGroups {
public:
  EntryGroups(fw::TsysDataModules& modules, MessagePresenter& presenter);

  // "Criar Grupo": the selected entries (in selection order) become one
  // group when they share one date, none of them has a group yet and their
  // debits equal their credits. Needs CanEdit. The entries are re-read
  // under lock: the checks use what is stored, not what the grid shows.
  GroupRunResult CreateGroup(const std::vector<EntryKey>& selected, const WorkbenchContext& context);

  // "Remover Grupo": the selected entries that have a group lose it.
  // Needs CanEdit.
  GroupRunResult RemoveGroup(const std::vector<EntryKey>& selected, const WorkbenchContext& context);

  // --- The grouping page ("Agrupar Lancamentos") ---

  // Refusal text for the page's two dates, empty when they are usable
  // (one month of one year, start not after end).
  static QString ImportPeriodRefusal(const QDate& first, const QDate& last);
  // The company's batches holding imported entries dated in the period.
  std::vector<int> ImportedBatches(const WorkbenchContext& context, const QDate& first, const QDate& last);
  // "Sincronizar e Agrupar Lancamentos": rights and dates checked, the
  // batches listed (handed to `listed`, for the page's grid), the question
  // asked, then the imported entries of each batch in the period get one
  // new group, unless they already share one. `progress` is told each
  // batch as it is grouped. One unit for the whole run.
  using BatchesListed = std::function<void(const std::vector<int>&)>;
  using BatchProgress = std::function<void(int batch)>;
  GroupRunResult GroupImportedBatches(const WorkbenchContext& context, const QDate& first, const QDate& last,
                                      const BatchesListed& listed = {}, const BatchProgress& progress = {});

  // --- The grouping tool (TsysDlgAgruparLancamento) ---

  // From the first day of the first month to the last day of the final
  // month of the year; nullopt for a month out of range or a year of 0.
  static std::optional<GroupingPeriod> MonthsPeriod(int firstMonth, int lastMonth, int year);
  // The tool's year list: 1995 to the later of 2020, the current year + 1
  // and the working year.
  static std::pair<int, int> YearRange(int workingYear);

  // "&Agrupar": entries of the period without a group, in order of date,
  // batch and number: one with both sides gets a group of its own; with
  // `singleEntries`, consecutive single-entry items of one date share a
  // group. The work is planned first, then the question is asked, and Yes
  // writes it in one unit. `progress` is told (done, total) while planning.
  using Progress = std::function<void(int done, int total)>;
  GroupRunResult GroupPeriod(const WorkbenchContext& context, const GroupingPeriod& period,
                             bool singleEntries, const Progress& progress = {});

  // Called in every attempt of a unit after its writes, before the commit;
  // a test throws from it to stand in for a failure. Empty in the program.
  void setBeforeCommit(std::function<void(db::Transaction&)> hook) { m_beforeCommit = std::move(hook); }

private:
  void runUnit(const std::function<void(db::Transaction&)>& work);
  void writeAudit(db::Transaction& transaction, int company, const QString& text);

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  std::function<void(db::Transaction&)> m_beforeCommit;
};

} // namespace ld::journal
