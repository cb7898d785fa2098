#pragma once

#include "integration/Apuracao.h"
#include "integration/EventListModel.h"
#include "integration/Evento.h"
#include "integration/Ocorrencias.h"
#include "platform/FormulaStatements.h"
#include "platform/Money.h"
#include "platform/db/Row.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace ld::integration {

class TsysDataModules_Zodad;

// The six totals the processing window shows under the event list.
struct PayrollTotals {
  Money TotProvento; // gross earnings
  Money TotDesconto; // gross discounts
  Money Liquido;     // net pay
  Money INSS;
  Money BaseFGTS;
  Money BaseIRRF;
};

// One incidence: the amounts of `event` are part of the base of `dependent`.
struct Incidence {
  int event = 0;
  int dependent = 0;
  QString type; // "1": the dependent needs an occurrence of the employee
};

// Where LoadEmployeeEvents reads its rows from: the employee's occurrences
// (sp_ocorrencias), the employee's stored results (sp_zodad) or the month's
// totals.
enum class EventSource { Occurrences, Results, MonthTotals };

// The payroll calculation: the selected employee's events for a month, the
// event formulas run against the employee's calculation record, the
// recalculation of the events whose base includes a changed one, and the
// storing or deleting of each event's result. It holds no widgets: the
// event list is a model, the totals and the window's flags are state that
// the processing window shows.
//
// Everything runs on the payroll data module's connection, in its
// transaction (started for an operation when none is active).
class PayrollEngine {
public:
  explicit PayrollEngine(TsysDataModules_Zodad& module);
  ~PayrollEngine();
  PayrollEngine(const PayrollEngine&) = delete;
  PayrollEngine& operator=(const PayrollEngine&) = delete;

  // Loads what the calculation expects before its first run: the event
  // register with the formulas, the incidence list and the month captions
  // of `year` (the fourteenth node is January of year + 1).
  void LoadSetup(int year);
  int year() const { return m_year; }
  // Captions of the month nodes 1-14, index 0 unused: ordinary and blocked.
  const std::array<QString, 15>& monthCaptions() const { return m_monthCaptions; }
  const std::array<QString, 15>& blockedMonthCaptions() const { return m_blockedCaptions; }
  const std::vector<Incidence>& incidences() const { return m_incidences; }

  // --- Selection --------------------------------------------------------
  // The employee node selected in the month tree: its record, its status
  // image (3 not calculated, 5 calculated, 6 vacation, 7 termination) and
  // the month index of its node (1-12, 13 thirteenth salary, 14 next
  // January). The salary field shows the employee's salary.
  void SelectEmployee(TApuracao* employee, int statusImage, int monthIndex);
  // A month node selected: no employee.
  void SelectMonth(int monthIndex);
  TApuracao* employee() const { return m_employee; }
  int employeeImage() const { return m_employeeImage; }
  int monthIndex() const { return m_monthIndex; }
  // "2" when a month node is selected, else the employee's Situacao.
  QString selectedSituation() const;

  // --- Window state -----------------------------------------------------
  EventListModel& ListEvento() { return m_list; }
  const EventListModel& ListEvento() const { return m_list; }
  const PayrollTotals& totals() const { return m_totals; }
  Money editBase() const { return m_editBase; }
  bool editBaseEnabled() const { return m_editBaseEnabled; }
  bool busy() const { return m_busy; }
  bool monthRun() const { return m_monthRun; }
  void setMonthRun(bool on) { m_monthRun = on; }
  bool complementary() const { return m_complementary; }
  void setComplementary(bool on) { m_complementary = on; }
  // The fixed-entry button (btnLancaPresa): typed quantities are stored.
  bool fixedEntryVisible() const { return m_fixedEntryVisible; }
  void setFixedEntryVisible(bool on) { m_fixedEntryVisible = on; }
  // The month run's position in the event list.
  int runPosition() const { return m_runPosition; }
  void setRunPosition(int position) { m_runPosition = position; }
  const std::shared_ptr<TEvento>& currentEvent() const { return m_current; }
  void setCurrentEvent(std::shared_ptr<TEvento> event) { m_current = std::move(event); }
  // "_<id>_" for every event calculated since the trace was started.
  const QString& trace() const { return m_trace; }

  // --- Sources ----------------------------------------------------------
  // The selected employee's occurrences (qryOcorrencias), earnings first,
  // then by the register's order and id; `decimo` "S", "F", "R" or "N".
  std::vector<db::Row> OpenOccurrences(const QString& decimo);
  // The selected employee's stored results of the period (qryZodad).
  std::vector<db::Row> OpenResults();

  // --- Operations -------------------------------------------------------
  // Replaces the list with one event per row and recomputes the totals.
  void LoadEmployeeEvents(const std::vector<db::Row>& rows, EventSource source);
  // Appends one event per row, read like an occurrence row; the totals stay.
  void AppendRoundingOccurrences(const std::vector<db::Row>& rows);
  // A new event from the register, not yet listed. Unknown id:
  // EsysDatabaseError "Falha ! CreateEvento pesquisa [<id>] !".
  std::shared_ptr<TEvento> CreateEvento(int id);
  // The first listed event with that id.
  std::shared_ptr<TEvento> FindEvent(int id) const;
  // True when a row of `e` comes before or at a row of `d`.
  bool IsListedBefore(const TEvento& e, const TEvento& d) const;
  // Runs the event's formula against the employee record and takes the
  // results back into the event. A failure leaves the event as it was and
  // raises "Falha ao executar a fórmula do evento [<id>]-[<title>] !", a
  // line break and the cause.
  void RunEventFormula(TEvento& event);
  Money EventBase(const TEvento& event) const;
  bool Incides(int event, int dependent) const;
  // After a formula run: ForceDelete, or quantity, earning and discount all
  // 0. With `keepBlocked`, an event blocked "P" is never zero.
  static bool IsZeroEvent(const TEvento& event, bool keepBlocked);
  void SaveEvent(const std::shared_ptr<TEvento>& event);
  void DeleteEvent(const std::shared_ptr<TEvento>& event);
  // Recalculates the events whose base includes `event`. A dependent that
  // is already in the chain being recalculated is refused with
  // "Recursividade inválida de eventos !", LF, CR and the trace.
  void RecalcDependents(const std::shared_ptr<TEvento>& event, bool isZero, bool monthRun);
  bool HasOccurrence(int eventId);
  // Puts typed values into the current event and recalculates it and its
  // dependents.
  void ApplyTypedValues(Money quantity, Money earning, Money discount);
  // One calculation of a listed or created event, as the month run and the
  // typed values do it: the trace starts afresh, the formula runs, the
  // event is stored or deleted, then its dependents. Returns true when the
  // event was zero (deleted and no longer listed).
  bool CalculateEvent(const std::shared_ptr<TEvento>& event, bool monthRun, bool keepBlocked);
  void RecalcTotals();
  // Loading: the formula's file compiled. Saving: FORMULA.FO_FORMULA
  // checked and written to the file (the program returned is then the saved
  // one).
  FormulaProgram LoadFormula(int formulaId, bool save);
  QString RepeatReference(const TEvento& event);
  static QString UnitLabel(const QString& unit, Money ceiling);
  void AddEventRow(const std::shared_ptr<TEvento>& event);
  void RefreshEventRow(const TEvento& event);
  void ClearEvents();
  // The events the employee ignores from `period` on.
  void ReloadIgnoreList(const TApuracao& employee, QDate period);
  const QSet<int>& ignoredEvents() const { return m_ignored; }

private:
  std::shared_ptr<TEvento> eventFromRow(const db::Row& row, EventSource source) const;
  TApuracao& requireEmployee() const;
  QString decimoIndicator() const;
  bool applicable(const TEvento& dependent) const;
  EventListModel::RowData rowFor(const std::shared_ptr<TEvento>& event, bool withReference);
  void recalcDependents(const std::shared_ptr<TEvento>& event, bool isZero, bool monthRun,
                        std::vector<int>& chain);

  TsysDataModules_Zodad& m_module;
  int m_year = 0;
  std::array<QString, 15> m_monthCaptions;
  std::array<QString, 15> m_blockedCaptions;
  std::vector<db::Row> m_qryEvento;
  std::vector<Incidence> m_incidences;

  TApuracao* m_employee = nullptr;
  int m_employeeImage = 0;
  int m_monthIndex = 0;

  EventListModel m_list;
  PayrollTotals m_totals;
  Money m_editBase;
  bool m_editBaseEnabled = true;
  bool m_busy = false;
  bool m_monthRun = false;
  bool m_complementary = false;
  bool m_fixedEntryVisible = false;
  int m_runPosition = 0;
  std::shared_ptr<TEvento> m_current;
  QString m_trace;

  std::vector<TOcorrencias> m_occurrences;
  QString m_occurrencesKey; // employee and period the occurrences were read for
  QSet<int> m_ignored;
};

} // namespace ld::integration
