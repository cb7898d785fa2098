/*
 * Carries the payroll calculation's reads and writes to the payroll database, mostly through
 * stored procedures. Methods bind a procedure's inputs, execute it through inTransaction on the
 * module's one transaction and, when reading, take the answer from the outputs the procedure
 * object still holds. Those objects are members used again by later calls, so an answer has to be
 * read before the same procedure runs again. The employee and job look-ups use this as a cache,
 * with a loaded flag and the keys last asked for. Two free functions decide whether an event
 * counts in the net pay and put an employee's situation into words.
 */
#include "integration/ZodadDataModule.h"

#include "framework/base/StrUtils.h"
#include "framework/data/SqlBuilderProc.h"
#include "framework/session/SysControl.h"
#include "integration/ModuleTransaction.h"
#include "platform/db/Statement.h"

#include <array>
#include <stdexcept>

namespace ld::integration {

namespace {

// One status procedure serves both directions: POPERACAO tells it to return the status or to store
// it. saveResult sends the "U" as well, as PTIPO.
const QString kZodadStatusRead = QStringLiteral("P");
const QString kZodadStatusWrite = QStringLiteral("U");

// FH_DATA of a period: the first day of its month, none for month 13 and
// above (the thirteenth salary has no calendar month).
db::Value periodFirstDay(const QString& period) {
  // Reads only the first six characters, so "20240301" gives midnight of 2024-03-01. A year or
  // month that is not a number gives null too.
  bool yearOk = false;
  bool monthOk = false;
  const int year = period.left(4).toInt(&yearOk);
  const int month = period.mid(4, 2).toInt(&monthOk);
  if (!yearOk || !monthOk || month > 12) return db::Value();
  return db::Value(QDateTime(QDate(year, month, 1), QTime(0, 0)));
}

// The position is the situation code, 0 to 13, so entries may not be reordered.
// EmployeeSituationText also relies on code 11 being the vacation entry.
const std::array<const char*, 14> kSituationNames = {"<<error>>",
                                                     "Ativo",
                                                     "Afastado",
                                                     "Acidentado",
                                                     "Serviço Militar",
                                                     "Licença Maternidade",
                                                     "Doente",
                                                     "Sem Atividade",
                                                     "Aposentado",
                                                     "Aposentado Acid. Trabalho",
                                                     "Aposentado por Invalidez",
                                                     "Férias",
                                                     "Licença Sem Vencimento",
                                                     "Outros Afastamentos Temporarios"};

// Null becomes empty text, so callers can append the result without a check.
QString dateDisplayText(const db::Value& value) {
  return value.isNull() ? QString() : value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Each procedure object is tied to its procedure once and then kept. The last two receive the same
// parameters, as saveResult fills either.
TsysDataModules_Zodad::TsysDataModules_Zodad(db::Connection& payroll, const fw::TsysControl& session)
    : m_payroll(payroll), m_session(session), m_transaction(payroll),
      m_situacaoApuracao(payroll, QStringLiteral("SP_SITUACAO_APURACAO")),
      m_situacaoFuncionario(payroll, QStringLiteral("SP_SITUACAO_FUNCIONARIO")),
      m_locateFuncionario(payroll, QStringLiteral("SP_LOCATE_FUNCIONARIO")),
      m_locateCargo(payroll, QStringLiteral("SP_LOCATE_CARGO")),
      m_apuracao(payroll, QStringLiteral("SP_APURACAO")),
      m_apuracaoComp(payroll, QStringLiteral("SP_APURACAO_COMP")) {}

TsysDataModules_Zodad::~TsysDataModules_Zodad() = default;

// True means this call opened the transaction; false means one was already running, and the caller
// has joined somebody else's work. A caller that got false should therefore leave the commit to
// whoever got true.
bool TsysDataModules_Zodad::StartTransaction() {
  if (m_transaction.isActive()) return false;
  m_transaction.start();
  return true;
}

// Calls are not counted: the first commit ends the transaction, whoever started it, and with none
// active nothing happens.
void TsysDataModules_Zodad::CommitTransaction() {
  if (m_transaction.isActive()) m_transaction.commit();
}

void TsysDataModules_Zodad::RollbackTransaction() {
  if (m_transaction.isActive()) m_transaction.rollback();
}

// The way to the database for this module's own methods and for EmployeeSituationText. Calls may
// nest: SaveEmployeeData calls GetEmployeeField from inside its own work.
void TsysDataModules_Zodad::inTransaction(const std::function<void(db::Transaction&)>& work) {
  runInModuleTransaction(m_transaction, work);
}

// Reads ST_APURADO from the last execution of the procedure. An empty answer counts as "0", so
// callers always get exactly one character.
QString TsysDataModules_Zodad::readStatus(db::StoredProc& proc) {
  const QString status =
      fw::GetStoredProcResult(proc, QStringLiteral("ST_APURADO"), db::Value(QString())).toString();
  return status.isEmpty() ? QStringLiteral("0") : status.left(1);
}

void TsysDataModules_Zodad::SetMonthApurationStatus(int company, int branch, const QString& period,
                                                    const QString& status) {
  inTransaction([&](db::Transaction& tx) {
    m_situacaoApuracao.setParam(QStringLiteral("PID_EMPRESA"), company);
    m_situacaoApuracao.setParam(QStringLiteral("PID_FILIAL"), branch);
    m_situacaoApuracao.setParam(QStringLiteral("PEXERCICIO"), period);
    m_situacaoApuracao.setParam(QStringLiteral("PST_APURADO"), status);
    m_situacaoApuracao.setParam(QStringLiteral("POPERACAO"), kZodadStatusWrite);
    m_situacaoApuracao.execute(tx);
  });
}

// The status is read from the procedure's outputs after the transaction call returns.
// SetMonthApurationStatus uses the same object, so nothing may execute it in between.
QString TsysDataModules_Zodad::GetMonthApurationStatus(int company, int branch, const QString& period) {
  inTransaction([&](db::Transaction& tx) {
    m_situacaoApuracao.setParam(QStringLiteral("PID_EMPRESA"), company);
    m_situacaoApuracao.setParam(QStringLiteral("PID_FILIAL"), branch);
    m_situacaoApuracao.setParam(QStringLiteral("PEXERCICIO"), period);
    m_situacaoApuracao.setParam(QStringLiteral("POPERACAO"), kZodadStatusRead);
    m_situacaoApuracao.execute(tx);
  });
  return readStatus(m_situacaoApuracao);
}

// Like the month's status, but kept per employee by a procedure of its own; setting one does not
// touch the other here.
void TsysDataModules_Zodad::SetEmployeeApurationStatus(int company, int branch, const QString& period,
                                                       int employee, const QString& status) {
  inTransaction([&](db::Transaction& tx) {
    m_situacaoFuncionario.setParam(QStringLiteral("PID_EMPRESA"), company);
    m_situacaoFuncionario.setParam(QStringLiteral("PID_FILIAL"), branch);
    m_situacaoFuncionario.setParam(QStringLiteral("PEXERCICIO"), period);
    m_situacaoFuncionario.setParam(QStringLiteral("PID_FUNCIONARIO"), employee);
    m_situacaoFuncionario.setParam(QStringLiteral("PST_APURADO"), status);
    m_situacaoFuncionario.setParam(QStringLiteral("POPERACAO"), kZodadStatusWrite);
    m_situacaoFuncionario.execute(tx);
  });
}

// Here too the answer sits in the shared procedure object and is read once the work is done.
QString TsysDataModules_Zodad::GetEmployeeApurationStatus(int company, int branch, const QString& period,
                                                          int employee) {
  inTransaction([&](db::Transaction& tx) {
    m_situacaoFuncionario.setParam(QStringLiteral("PID_EMPRESA"), company);
    m_situacaoFuncionario.setParam(QStringLiteral("PID_FILIAL"), branch);
    m_situacaoFuncionario.setParam(QStringLiteral("PEXERCICIO"), period);
    m_situacaoFuncionario.setParam(QStringLiteral("PID_FUNCIONARIO"), employee);
    m_situacaoFuncionario.setParam(QStringLiteral("POPERACAO"), kZodadStatusRead);
    m_situacaoFuncionario.execute(tx);
  });
  return readStatus(m_situacaoFuncionario);
}

// Returns one field of the employee's record as of the date. The record stays in
// m_locateFuncionario, so asking for several fields with the same company, branch, employee and
// date runs the procedure once. Changing any of the four, or passing force, reads it again.
db::Value TsysDataModules_Zodad::GetEmployeeField(int company, int branch, int employee, QDate date,
                                                  const QString& name, const db::Value& defaultValue,
                                                  bool force) {
  const bool cached = !force && m_employeeLoaded && m_employeeCompany == company &&
                      m_employeeBranch == branch && m_employeeId == employee && m_employeeDate == date;
  if (!cached) {
    // Cleared before the procedure runs: if it throws, the old keys must not vouch for outputs
    // that may already be gone.
    m_employeeLoaded = false;
    inTransaction([&](db::Transaction& tx) {
      m_locateFuncionario.setParam(QStringLiteral("PID_EMPRESA"), company);
      m_locateFuncionario.setParam(QStringLiteral("PID_FILIAL"), branch);
      m_locateFuncionario.setParam(QStringLiteral("PID_FUNCIONARIO"), employee);
      // This PEXERCICIO takes a date, while the status procedures take the period as text under
      // the same name.
      m_locateFuncionario.setParam(QStringLiteral("PEXERCICIO"), date);
      m_locateFuncionario.execute(tx);
    });
    // The keys are recorded only after a successful run, so they describe the record the procedure
    // object now holds.
    m_employeeLoaded = true;
    m_employeeCompany = company;
    m_employeeBranch = branch;
    m_employeeId = employee;
    m_employeeDate = date;
  }
  return fw::GetStoredProcResult(m_locateFuncionario, name, defaultValue);
}

// Same caching as GetEmployeeField, but the key is the position's id alone. A position changed in
// the database while it is cached shows only after force or after another id has been read.
db::Value TsysDataModules_Zodad::GetJobPositionField(int jobPosition, const QString& name,
                                                     const db::Value& defaultValue, bool force) {
  if (force || !m_jobLoaded || m_jobId != jobPosition) {
    m_jobLoaded = false;
    inTransaction([&](db::Transaction& tx) {
      m_locateCargo.setParam(QStringLiteral("PID_CARGO"), jobPosition);
      m_locateCargo.execute(tx);
    });
    m_jobLoaded = true;
    m_jobId = jobPosition;
  }
  return fw::GetStoredProcResult(m_locateCargo, name, defaultValue);
}

// Stores one event's result through the procedure the caller picks; both choices have to accept
// this whole parameter list. Every parameter is bound on each call because the object is used
// again, and one left out could keep the value of the event before.
void TsysDataModules_Zodad::saveResult(db::StoredProc& proc, int company, int branch, int employee, int event,
                                       const QString& period, Money base, Money quantity, Money balance,
                                       const QString& launchKind, Money discount, Money earning,
                                       const QString& blocking, Money ceiling,
                                       const QString& occurrenceUnit) {
  inTransaction([&](db::Transaction& tx) {
    proc.setParam(QStringLiteral("PID_EMPRESA"), company);
    proc.setParam(QStringLiteral("PID_FILIAL"), branch);
    proc.setParam(QStringLiteral("PID_FUNCIONARIO"), employee);
    proc.setParam(QStringLiteral("PID_EVENTO"), event);
    proc.setParam(QStringLiteral("PFH_EXERCICIO"), period);
    proc.setParam(QStringLiteral("PFH_BASE"), RoundDecimals(2, base));
    // The quantity goes in as given, while the five money amounts are rounded to two decimals.
    proc.setParam(QStringLiteral("PFH_QTDE"), quantity);
    proc.setParam(QStringLiteral("PFH_SALDO"), RoundDecimals(2, balance));
    proc.setParam(QStringLiteral("PFH_DT_PROCESSA"), now());
    // Only the first character of the launch kind is stored.
    proc.setParam(QStringLiteral("PFH_LANCAMENTO"), launchKind.left(1));
    proc.setParam(QStringLiteral("PFH_DESCONTO"), RoundDecimals(2, discount));
    proc.setParam(QStringLiteral("PFH_PROVENTO"), RoundDecimals(2, earning));
    proc.setParam(QStringLiteral("PFH_BLOQUEADO"), blocking);
    proc.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_session.UserId));
    proc.setParam(QStringLiteral("PFH_TETO"), RoundDecimals(2, ceiling));
    proc.setParam(QStringLiteral("PTIPO"), kZodadStatusWrite);
    // Derived from the period: "202403" gives 2024-03-01, and "202413" gives null.
    proc.setParam(QStringLiteral("PFH_DATA"), periodFirstDay(period));
    proc.setParam(QStringLiteral("PHTIPO_OCORRENCIA"), occurrenceUnit);
    proc.execute(tx);
  });
}

void TsysDataModules_Zodad::SaveEventResult(int company, int branch, int employee, int event,
                                            const QString& period, Money base, Money quantity, Money balance,
                                            const QString& launchKind, Money discount, Money earning,
                                            const QString& blocking, Money ceiling,
                                            const QString& occurrenceUnit) {
  saveResult(m_apuracao, company, branch, employee, event, period, base, quantity, balance, launchKind,
             discount, earning, blocking, ceiling, occurrenceUnit);
}

// Takes the same values as SaveEventResult but stores them through SP_APURACAO_COMP.
void TsysDataModules_Zodad::SaveComplementaryEventResult(int company, int branch, int employee, int event,
                                                         const QString& period, Money base, Money quantity,
                                                         Money balance, const QString& launchKind,
                                                         Money discount, Money earning,
                                                         const QString& blocking, Money ceiling,
                                                         const QString& occurrenceUnit) {
  saveResult(m_apuracaoComp, company, branch, employee, event, period, base, quantity, balance, launchKind,
             discount, earning, blocking, ceiling, occurrenceUnit);
}

// Writes the employee's record for a date by copying the one the look-up finds and laying the
// given fields over it. Three layers are bound in turn, the later winning: the look-up's inputs,
// its outputs, then the caller's values. If the look-up for 2024-03-01 answers with a record dated
// 2024-01-01, a new record is inserted for March; if it answers with one dated 2024-03-01, that
// one is updated.
void TsysDataModules_Zodad::SaveEmployeeData(int company, int branch, int employee, QDate date,
                                             const QStringList& names, const std::vector<db::Value>& values) {
  // The read and the write share one transaction, so the copy is of the
  // record the write replaces.
  inTransaction([&](db::Transaction& tx) {
    // Called for its effect, not its result: it leaves the record in m_locateFuncionario for the
    // copy below. It is forced, since a cached record could be older than the stored one.
    GetEmployeeField(company, branch, employee, date, QStringLiteral("ID_FUNCIONARIO"), db::Value(0), true);
    const bool sameDate =
        fw::GetStoredProcResult(m_locateFuncionario, QStringLiteral("FU_EXERCICIO"), db::Value()).toDate() ==
        date;
    db::StoredProc target(m_payroll, sameDate ? QStringLiteral("SP_UPDATE_FUNCIONARIO_DADOS")
                                              : QStringLiteral("SP_INSERT_FUNCIONARIO_DADOS"));
    // The target's own inputs decide what is copied, because the look-up may return columns that
    // the update or the insert does not take.
    const QStringList targetInputs = target.paramNames(tx);
    const auto takes = [&](const QString& name) { return targetInputs.contains(name, Qt::CaseInsensitive); };

    // The look-up's inputs and its "R" outputs, each to "P" + the name
    // without its first letter (RFU_NOME goes to PFU_NOME).
    for (const QString& input : m_locateFuncionario.paramNames(tx)) {
      const QString to = QStringLiteral("P") + input.mid(1);
      if (takes(to)) target.setParam(to, m_locateFuncionario.param(input));
    }
    db::Statement& outputs = m_locateFuncionario.statement();
    for (int i = 0; i < outputs.columnCount(); ++i) {
      // A missing record answers NULL everywhere; the keys given stay.
      const QString to = QStringLiteral("P") + outputs.columnName(i).mid(1);
      if (takes(to) && !outputs.value(i).isNull()) target.setParam(to, outputs.value(i));
    }
    // Names and values pair up by position, and the longer list's surplus is ignored. The names
    // come without a prefix: FU_NOME goes to PFU_NOME. A name the target does not take is skipped
    // without an error. Unlike the copy above, a null given here is set, which is how a field can
    // be emptied.
    for (int i = 0; i < names.size() && i < static_cast<int>(values.size()); ++i) {
      const QString to = QStringLiteral("P") + names.at(i);
      if (takes(to)) target.setParam(to, values.at(static_cast<size_t>(i)));
    }
    // Set last so that it overrides the copied date; otherwise an inserted record would carry the
    // date of the record it was copied from.
    target.setParam(QStringLiteral("PFU_EXERCICIO"), date);
    target.execute(tx);
  });
  // The cached record is no longer the stored one.
  m_employeeLoaded = false;
}

// A month with no status row counts as not blocked, and so does any value other than "S".
bool TsysDataModules_Zodad::IsMonthBlocked(int company, int branch, const QString& period) {
  bool blocked = false;
  inTransaction([&](db::Transaction& tx) {
    db::Statement qrySQL(m_payroll, tx,
                         QStringLiteral("select st_bloqueado from situacao_apuracao where id_empresa=:e and "
                                        "id_filial=:f and st_exercicio=:ex"));
    qrySQL.setParam(QStringLiteral("e"), company);
    qrySQL.setParam(QStringLiteral("f"), branch);
    qrySQL.setParam(QStringLiteral("ex"), period);
    qrySQL.open(tx);
    if (qrySQL.fetch()) blocked = qrySQL.value(0).toString() == QLatin1String("S");
    qrySQL.close();
  });
  return blocked;
}

// Replaces the amount kept for this company, branch, employee, period and event. Deleting first
// means a repeated call leaves one row instead of two, and needs no check for an earlier one. Both
// statements run in the same transaction, so the key is not left without a row between two
// commits. The amount is stored as given, even when it is zero.
void TsysDataModules_Zodad::SaveRoundingAmount(int company, int branch, Money amount, const QString& period,
                                               int event, int employee) {
  inTransaction([&](db::Transaction& tx) {
    db::Statement remove(
        m_payroll, tx,
        QStringLiteral("delete from arredondamento where id_empresa =:Pid_empresa and id_filial "
                       "=:Pid_filial and id_funcionario =:Pid_funcionario and  dt_EXERCICIO "
                       "=:Pexercicio and id_evento =:Pid_evento"));
    remove.setParam(QStringLiteral("Pid_empresa"), company);
    remove.setParam(QStringLiteral("Pid_filial"), branch);
    remove.setParam(QStringLiteral("Pid_funcionario"), employee);
    remove.setParam(QStringLiteral("Pexercicio"), period);
    remove.setParam(QStringLiteral("Pid_evento"), event);
    remove.execute(tx);
    db::Statement insert(
        m_payroll, tx,
        QStringLiteral("insert into arredondamento(id_empresa,id_filial,id_funcionario,id_evento,"
                       "dt_exercicio,av_valor)values(:Pid_empresa,:Pid_filial,:Pid_funcionario,"
                       ":Pid_evento,:Pexercicio,:Pav_valor)"));
    insert.setParam(QStringLiteral("Pid_empresa"), company);
    insert.setParam(QStringLiteral("Pid_filial"), branch);
    insert.setParam(QStringLiteral("Pid_funcionario"), employee);
    insert.setParam(QStringLiteral("Pid_evento"), event);
    insert.setParam(QStringLiteral("Pexercicio"), period);
    insert.setParam(QStringLiteral("Pav_valor"), amount);
    insert.execute(tx);
  });
}

// Decides by place code, month and situation whether an event enters the net pay; a netFlag of "N"
// turns the answer round. With place code 0, month 6 and situation "1" it counts, and with "N" it
// does not. Codes 1 to 12 reach the default branch and count in that month only, whatever the
// situation.
bool CountsInNetPay(const QString& netFlag, int placeCode, const QString& situation, int month) {
  const bool vacation = situation == QLatin1String("3");
  const bool termination = situation == QLatin1String("4");
  const bool thirteenth = situation == QLatin1String("5");
  // Situation "2" matters only here, together with month 13: with place code 17 it counts in month
  // 13 but not in month 12. Place code 13 tests situation "5" alone, so "2" does not count there
  // even in month 13.
  const bool thirteenthNode = month == 13 && (thirteenth || situation == QLatin1String("2"));
  bool counts = false;
  switch (placeCode) {
  case 0:
    counts = month >= 1 && month <= 12 && !vacation && !termination && !thirteenth;
    break;
  case 13:
    counts = thirteenth;
    break;
  case 14:
    // Counts in every month and situation, so with "N" it never does.
    counts = true;
    break;
  case 15:
    counts = vacation;
    break;
  case 16:
    counts = termination;
    break;
  case 17:
    counts = vacation || thirteenthNode;
    break;
  case 18:
    counts = termination || thirteenthNode;
    break;
  case 19:
    counts = vacation || termination;
    break;
  case 20:
    counts = vacation || termination || thirteenthNode;
    break;
  default:
    // A code that is no month matches nothing: 25 gives false, or true with "N".
    counts = placeCode == month;
    break;
  }
  return netFlag == QLatin1String("N") ? !counts : counts;
}

// Puts the situation on a date into words for an employee of the session's company and branch.
// Code 2 with a leave date of 10 May 2024 gives "Afastado 10/05/2024". It queries with a statement
// of its own, so the record cached for GetEmployeeField stays as it was.
QString EmployeeSituationText(TsysDataModules_Zodad& module, int employee, QDate date) {
  const auto& session = module.session();
  const int company = session.Empresa;
  const int branch = session.Estabelecimento;
  QString text;
  module.inTransaction([&](db::Transaction& tx) {
    db::Statement locate(module.connection(), tx,
                         QStringLiteral("Select * from SP_LOCATE_FUNCIONARIO (:PID_EMPRESA, :PID_FILIAL, "
                                        ":PID_FUNCIONARIO, :PEXERCICIO)"));
    locate.setParam(QStringLiteral("PID_EMPRESA"), company);
    locate.setParam(QStringLiteral("PID_FILIAL"), branch);
    locate.setParam(QStringLiteral("PID_FUNCIONARIO"), employee);
    locate.setParam(QStringLiteral("PEXERCICIO"), date);
    locate.open(tx);
    // When no record is found the code stays empty, which is not a number, so an unknown employee
    // ends in the exception below and not in an empty text.
    const bool found = locate.fetch();
    const QString code =
        found ? locate.value(QStringLiteral("RFU_SITUACAO")).toString().trimmed() : QString();
    bool isNumber = false;
    const int situation = code.toInt(&isNumber);
    if (!isNumber)
      throw std::invalid_argument(
          QStringLiteral("'%1' is not a valid integer value").arg(code).toStdString());
    // Codes the table does not name read like 0.
    text = QString::fromUtf8(situation >= 0 && situation < static_cast<int>(kSituationNames.size())
                                 ? kSituationNames.at(static_cast<size_t>(situation))
                                 : kSituationNames.at(0));
    // Code 11 shows the vacation's span, as in "Férias 01/07/2024 à 30/07/2024", and ignores the
    // leave date. The other codes add the leave date when there is one.
    if (code == QLatin1String("11")) {
      db::Statement ferias(module.connection(), tx,
                           QStringLiteral("select * from SP_LOCATE_FERIAS (:PID_EMPRESA, :PID_FILIAL, "
                                          ":PID_FUNCIONARIO, :PEXERCICIO)"));
      ferias.setParam(QStringLiteral("PID_EMPRESA"), company);
      ferias.setParam(QStringLiteral("PID_FILIAL"), branch);
      // Taken from the row found above, so locate has to stay open until this branch is done.
      ferias.setParam(QStringLiteral("PID_FUNCIONARIO"), locate.value(QStringLiteral("RID_FUNCIONARIO")));
      ferias.setParam(QStringLiteral("PEXERCICIO"), date);
      ferias.open(tx);
      const bool hasVacation = ferias.fetch();
      // Without a vacation row both dates are empty text, and only the "à" between them is added.
      const auto field = [&](const char* name) {
        return hasVacation ? dateDisplayText(ferias.value(QString::fromLatin1(name))) : QString();
      };
      text +=
          QStringLiteral(" ") + field("RFE_INICIO_GOZO") + QStringLiteral(" à ") + field("RFE_FINAL_GOZO");
      ferias.close();
    } else if (found && !locate.value(QStringLiteral("RFU_DTAFASTAMENTO")).isNull()) {
      text += QStringLiteral(" ") + dateDisplayText(locate.value(QStringLiteral("RFU_DTAFASTAMENTO")));
    }
    locate.close();
  });
  return text;
}

} // namespace ld::integration
