#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ld::fw {
class TsysControl;
}

namespace ld::integration {

// The payroll data module: the apuration status of months and employees,
// the employee and job-position look-ups, the storing of calculated events,
// the dated employee record, the blocked-month test and the rounding carry,
// on the payroll module's database. It works only on the connection it is
// given (the payroll module's, TsysDataModules::moduleConnection(mkPayroll))
// and never touches the main connection. The caller creates one for a run
// and hands it to the calculation.
//
// Transactions: transaction() is the module's transaction on the payroll
// connection. An operation called while it is active runs inside it and
// leaves it open, whatever happens; one called while it is not active
// starts it, commits it when the operation succeeds and rolls it back when
// it fails. Database errors reach the caller unchanged.
//
// Periods are texts "yyyymm01" (month "13" is the thirteenth salary).
class TsysDataModules_Zodad {
public:
  TsysDataModules_Zodad(db::Connection& payroll, const fw::TsysControl& session);
  ~TsysDataModules_Zodad();
  TsysDataModules_Zodad(const TsysDataModules_Zodad&) = delete;
  TsysDataModules_Zodad& operator=(const TsysDataModules_Zodad&) = delete;

  db::Connection& connection() const { return m_payroll; }
  const fw::TsysControl& session() const { return m_session; }
  db::Transaction& transaction() { return m_transaction; }
  // Start-if-none on the payroll connection: true when this call started it.
  bool StartTransaction();
  void CommitTransaction();
  void RollbackTransaction();
  // Runs `work` in the module's transaction: started when none is active,
  // and then committed when `work` succeeds or rolled back when it (or the
  // commit) fails. A transaction that was already active is left open.
  void inTransaction(const std::function<void(db::Transaction&)>& work);

  // The clock that dates stored results; tests may replace it.
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
  QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

  void SetMonthApurationStatus(int company, int branch, const QString& period, const QString& status);
  // First character of the month's status, "0" when it has none. The
  // procedure's status input keeps the value it last had.
  QString GetMonthApurationStatus(int company, int branch, const QString& period);
  void SetEmployeeApurationStatus(int company, int branch, const QString& period, int employee,
                                  const QString& status);
  QString GetEmployeeApurationStatus(int company, int branch, const QString& period, int employee);

  // Output "R" + name of the employee's record in force on `date`, or the
  // default. The look-up runs again only when forced or when company,
  // branch, employee or date differ from the last one.
  db::Value GetEmployeeField(int company, int branch, int employee, QDate date, const QString& name,
                             const db::Value& defaultValue, bool force = false);
  // Output "R" + name of the job position, or the default; cached like
  // GetEmployeeField on the job position.
  db::Value GetJobPositionField(int jobPosition, const QString& name, const db::Value& defaultValue,
                                bool force = false);

  // Stores one calculated event: amounts rounded to two decimals (the
  // quantity as it is), processed now by the session's user, FH_DATA the
  // period's first day (NULL for month 13 and above).
  void SaveEventResult(int company, int branch, int employee, int event, const QString& period, Money base,
                       Money quantity, Money balance, const QString& launchKind, Money discount,
                       Money earning, const QString& blocking, Money ceiling, const QString& occurrenceUnit);
  // The same in the complementary payroll.
  void SaveComplementaryEventResult(int company, int branch, int employee, int event, const QString& period,
                                    Money base, Money quantity, Money balance, const QString& launchKind,
                                    Money discount, Money earning, const QString& blocking, Money ceiling,
                                    const QString& occurrenceUnit);

  // Writes the employee's record dated `date`: the row of that date is
  // rewritten when it is the one in force, else a new dated row starts as a
  // copy of the current record. `names` (columns such as "FU_SALARIO_INDEXADO")
  // and `values` give the changes; names the procedure does not take are
  // passed over.
  void SaveEmployeeData(int company, int branch, int employee, QDate date, const QStringList& names,
                        const std::vector<db::Value>& values);

  // True when the month is blocked (ST_BLOQUEADO "S"); no status row is not
  // blocked.
  bool IsMonthBlocked(int company, int branch, const QString& period);

  // Replaces the employee's rounding carry of `period` (yyyymmdd) for the
  // event.
  void SaveRoundingAmount(int company, int branch, Money amount, const QString& period, int event,
                          int employee);

private:
  void saveResult(db::StoredProc& proc, int company, int branch, int employee, int event,
                  const QString& period, Money base, Money quantity, Money balance, const QString& launchKind,
                  Money discount, Money earning, const QString& blocking, Money ceiling,
                  const QString& occurrenceUnit);
  QString readStatus(db::StoredProc& proc);

  db::Connection& m_payroll;
  const fw::TsysControl& m_session;
  db::Transaction m_transaction;
  std::function<QDateTime()> m_clock;

  db::StoredProc m_situacaoApuracao;    // PST_APURADO keeps its last value between calls
  db::StoredProc m_situacaoFuncionario; // the same
  db::StoredProc m_locateFuncionario;   // its outputs are the cached record
  bool m_employeeLoaded = false;
  int m_employeeCompany = 0;
  int m_employeeBranch = 0;
  int m_employeeId = 0;
  QDate m_employeeDate;
  db::StoredProc m_locateCargo;
  bool m_jobLoaded = false;
  int m_jobId = 0;
  db::StoredProc m_apuracao;
  db::StoredProc m_apuracaoComp;
};

// Whether an event's amounts count in the pay of an employee in apuration
// situation `situation` ("2" calculated, "3" vacation, "4" termination, "5"
// thirteenth salary) on month node `month` (1-12, 13 thirteenth salary, 14
// next January). `placeCode` is the event's EV_LIQUIDO_LOCAL; a net flag
// "N" inverts the answer.
bool CountsInNetPay(const QString& netFlag, int placeCode, const QString& situation, int month);

// The name of the employee's situation on `date` ("Férias" followed by the
// enjoyment period, other leaves by their date), from the session's company
// and branch. A code outside the table gives "<<error>>"; a code that is not
// a number throws std::invalid_argument.
QString EmployeeSituationText(TsysDataModules_Zodad& module, int employee, QDate date);

} // namespace ld::integration
