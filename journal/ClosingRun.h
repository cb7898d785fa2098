#pragma once

#include "journal/PeriodRunSetup.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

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

// The months of one year that a closing covers, ends included.
struct ClosingPeriod {
  QDate first; // the first day of the first month
  QDate last;  // the last day of the last month
};

// What the closing dialog keeps while it is open.
using ClosingSetup = PeriodRunSetup;

// Closes a company's period and takes a closing out again. Closing removes
// the period's closing items ("E") and runs SP_ENCERRAMENTO_ROVEVOZO, which
// transfers the result accounts to the year's result and that to
// accumulated profit or loss; the undo only removes. Each is planned in a
// journal write unit that is rolled back, then the final question is asked
// with nothing locked, and Yes writes it in one unit (removal, posting and
// the audit row) that first checks that the period is as the plan found it:
// the same closing items and, for a closing, the same month rows of the
// balances it transfers and the same transfers. When another workstation
// changed them meanwhile nothing is written and the user is told. Each run
// asks the user's rights on the journal screen: closing its insert right,
// the undo its delete right.
class ClosingRun {
public:
  // Called while closing items are removed: (removed so far, listed); the
  // first call has 0 removed.
  using Progress = std::function<void(int, int)>;

  ClosingRun(fw::TsysDataModules& modules, const fw::TsysControl& session, MessagePresenter& presenter);

  // Reads the head office, the exercise start, the batch mode and the
  // grade. Without a head office says "Você precisa informar uma matriz !!! "
  // and returns false.
  bool load();
  const ClosingSetup& setup() const { return m_setup; }
  void setSetup(const ClosingSetup& setup) { m_setup = setup; }

  // From the first day of the first month to the last day of the last month
  // of the year.
  static ClosingPeriod period(int year, int firstMonth, int lastMonth);

  // The button "&Encerrar": checks the right and the period, plans the
  // closing (its closing items removed, the procedure run), asks whether to
  // keep it and writes it. Returns the number of items posted when the
  // closing was committed; nullopt otherwise (refused, answered No,
  // parameters missing, changed meanwhile, or failed and rolled back), with
  // the message shown.
  std::optional<int> close(const ClosingPeriod& period, const Progress& progress = {});

  // The button "&Desfazer": checks the right and the period, plans the
  // removal of its closing items, asks whether to keep that and writes it.
  // Returns the number removed when committed.
  std::optional<int> undo(const ClosingPeriod& period, const Progress& progress = {});

private:
  bool checkPeriod(const ClosingPeriod& period);
  int runProcedure(db::Transaction& tx, const ClosingPeriod& period);
  void writeAudit(db::Transaction& tx, const QString& action, const ClosingPeriod& period, int removed,
                  std::optional<int> posted);

  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  ClosingSetup m_setup;
};

} // namespace ld::journal
