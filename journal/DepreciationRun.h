#pragma once

#include "journal/PeriodRunSetup.h"

#include <QDate>
#include <QString>

#include <optional>

namespace ld {
class MessagePresenter;
namespace fw {
class TsysControl;
class TsysDataModules;
} // namespace fw
} // namespace ld

namespace ld::journal {

// The months a run or an undo covers, in one year.
struct DepreciationRequest {
  int year = 0;
  int firstMonth = 1; // 1 to 12
  int lastMonth = 1;
  bool correct = false; // "Correção monetária": handed on, no correction is made
};

// The dates of a request: the last day of its first month and the last day
// of its last month.
struct DepreciationPeriod {
  QDate first;
  QDate last;
};

// "Depreciação": posts the monthly depreciation of the session company's
// assets for a range of months (SP_DEPRECIACAO, one call per month) and
// takes it out again. The run is one journal write unit on the main
// connection with one audit row, committed only when some month posted an
// entry. The undo is planned in a unit that is rolled back, the question is
// asked with nothing locked, and Yes removes the same entries in one unit,
// which writes nothing when another workstation changed them meanwhile.
// The run needs the insert right on the journal screen, the undo its delete
// right. Every message goes to the presenter.
class DepreciationRun {
public:
  DepreciationRun(fw::TsysDataModules& modules, const fw::TsysControl& session, MessagePresenter& presenter);

  // Reads what the dialog keeps while it is open: the head office, the
  // exercise start, the batch mode and the grade count. Without a head
  // office shows "Você precisa informar uma matriz !!! " and returns false.
  bool open();

  int headOffice() const { return m_setup.headOffice; }
  QDate exerciseStart() const { return m_setup.exerciseStart; }
  bool usesBatches() const { return m_setup.useBatches; }
  int lastGrau() const { return m_setup.lastGrau; }

  static DepreciationPeriod period(const DepreciationRequest& request);

  // "Depreciar / Corrigir": checks the period, depreciates each month and
  // commits when any month posted an entry. Returns true when committed.
  bool run(const DepreciationRequest& request);

  // "&Desfazer": plans the removal of the period's depreciation entries,
  // asks whether to keep it, and on Yes removes them. Returns true when
  // committed.
  bool undo(const DepreciationRequest& request);

private:
  bool checkPeriod(const DepreciationPeriod& period);

  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  PeriodRunSetup m_setup;
};

} // namespace ld::journal
