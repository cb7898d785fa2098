/*
 * Answers accounting questions for a company through stored procedures and queries that the caller
 * supplies. The stored-procedure methods share one course: prepare resets the procedure and binds
 * the session's company, the method adds its own parameters, executes in the caller's transaction
 * and reads the named outputs. Which procedure runs is the caller's choice, so it must match the
 * parameters and outputs the method uses. The date and list methods instead replace the text of
 * the caller's query and leave it open, so its rows can still be read afterwards.
 */
#include "masterdata/AccountingLib.h"

#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/StoredProc.h"

namespace ld::masterdata {

namespace {

// A null output becomes an empty string, so the name lookups cannot tell a null name from an empty
// one.
QString text(const db::StoredProc& proc, const QString& output) {
  const db::Value v = proc.value(output);
  return v.isNull() ? QString() : v.toString();
}

// Where null has a meaning of its own, as with RID_HISTORICO, the caller tests for it before
// converting.
int integer(const db::StoredProc& proc, const QString& output) {
  return static_cast<int>(proc.value(output).toInt());
}

// Replaces the query's text and opens it with the company as its only
// parameter.
void openForCompany(fw::SqlQuery& query, const QString& sql, int company) {
  // Closed first so that the new text and parameter never meet a result still open from earlier
  // use. The text passed in must name its parameter :Empresa.
  query.close();
  query.SQL = QStringList{sql};
  query.setParam(QStringLiteral("Empresa"), company);
  query.open();
}

// Looks only at the row the query stands on after opening. An empty result and a missing field
// both give an invalid QDate, so callers should test isValid().
QDate firstDate(const fw::SqlQuery& query, const QString& field) {
  if (query.isEmpty()) return {};
  const fw::TField* f = query.findField(field);
  return f ? f->value().toDate() : QDate();
}

} // namespace

// lastGrau is the grade that OpenAccountList asks for when the kind is "P".
AccountingLib::AccountingLib(const fw::TsysDataModules& modules, int lastGrau)
    : m_session(modules.control()), m_modules(modules), m_lastGrau(lastGrau) {}

// Must come before a method's own setParam calls, because clearParams would wipe them. Clearing
// also keeps parameters of an earlier call from reaching the next one when a procedure object is
// reused.
void AccountingLib::prepare(db::StoredProc& proc) const {
  proc.close();
  proc.clearParams();
  proc.setParam(QStringLiteral("PID_EMPRESA"), m_session.Empresa);
}

// --- Dates of the company -------------------------------------------------------

QDate AccountingLib::GetExerciseStart(fw::SqlQuery& query) const {
  openForCompany(query, QStringLiteral("select * from EMPRESA where ID_EMPRESA = :Empresa"),
                 m_session.Empresa);
  // The date is invalid when the company has no row.
  return firstDate(query, QStringLiteral("EM_EXERCICIO"));
}

QDate AccountingLib::GetLastClosingDate(fw::SqlQuery& query) const {
  openForCompany(query, QStringLiteral("select * from SP_CHECK_LAST_ENCERRAMENTO(:Empresa)"),
                 m_session.Empresa);
  // An invalid date here means that the procedure returned no row or no usable IT_DATA.
  return firstDate(query, QStringLiteral("IT_DATA"));
}

// --- Chart, branches, cost centres, assets ----------------------------------------

bool AccountingLib::LocateAccount(db::StoredProc& proc, db::Transaction& transaction, int accountId,
                                  const QString& code, const QString& name, const QString& kind,
                                  const QString& grade) const {
  // All the search keys are bound as given, including empty ones; how they combine is left to the
  // procedure.
  prepare(proc);
  proc.setParam(QStringLiteral("PID_PLANO"), accountId);
  proc.setParam(QStringLiteral("PPL_COD_ORDEM"), code);
  proc.setParam(QStringLiteral("PPL_DESCRICAO"), name);
  proc.setParam(QStringLiteral("PPTIPO"), kind);
  proc.setParam(QStringLiteral("PLAST_GRAU"), grade);
  proc.execute(transaction);
  // Only a positive id counts as found. The result says no more than that, so a caller wanting the
  // account's details reads them from proc.
  return integer(proc, QStringLiteral("RID_PLANO")) > 0;
}

// Works like LocateAccount but searches with the parent's code, a search name and the exporter's
// code; again a positive RID_PLANO means success.
bool AccountingLib::ValidateAccount(db::StoredProc& proc, db::Transaction& transaction,
                                    const QString& parentCode, const QString& searchName, int exporterCode,
                                    const QString& sourceKind) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PPL_COD_ORDEM"), parentCode);
  proc.setParam(QStringLiteral("PPL_DESCRICAO_PESQ"), searchName);
  proc.setParam(QStringLiteral("PCOD_EXPORTADOR"), exporterCode);
  proc.setParam(QStringLiteral("PTIPO"), sourceKind);
  proc.execute(transaction);
  return integer(proc, QStringLiteral("RID_PLANO")) > 0;
}

// The branch id is looked up within the session's company, which prepare has bound.
QString AccountingLib::GetBranchName(db::StoredProc& proc, db::Transaction& transaction, int branch) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PID_FILIAL"), branch);
  proc.execute(transaction);
  return text(proc, QStringLiteral("RFL_NOME"));
}

QString AccountingLib::GetCostCentreName(db::StoredProc& proc, db::Transaction& transaction,
                                         int costCentre) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PID_CUSTO"), costCentre);
  proc.execute(transaction);
  return text(proc, QStringLiteral("RCU_DESCRICAO"));
}

// The asset is identified by account, branch, cost centre and asset id together, so all four are
// bound along with the company.
QString AccountingLib::GetAssetName(db::StoredProc& proc, db::Transaction& transaction, int account,
                                    int branch, int costCentre, int asset) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PID_PLANO"), account);
  proc.setParam(QStringLiteral("PID_FILIAL"), branch);
  proc.setParam(QStringLiteral("PID_CUSTO"), costCentre);
  proc.setParam(QStringLiteral("PID_PATRIMONIO"), asset);
  proc.execute(transaction);
  return text(proc, QStringLiteral("RPA_DESCRICAO"));
}

bool AccountingLib::IsAccountLinked(db::StoredProc& proc, db::Transaction& transaction, int account,
                                    int branch, int costCentre) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PID_PLANO"), account);
  proc.setParam(QStringLiteral("PID_FILIAL"), branch);
  proc.setParam(QStringLiteral("PID_CUSTO"), costCentre);
  proc.execute(transaction);
  // Exactly 1 means linked; 0 or any other number counts as not linked.
  return integer(proc, QStringLiteral("RRESULT")) == 1;
}

// Asks the same question as IsAccountLinked one level deeper, with the asset id added to the key.
bool AccountingLib::IsAssetLinked(db::StoredProc& proc, db::Transaction& transaction, int account, int branch,
                                  int costCentre, int asset) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PID_PLANO"), account);
  proc.setParam(QStringLiteral("PID_FILIAL"), branch);
  proc.setParam(QStringLiteral("PID_CUSTO"), costCentre);
  proc.setParam(QStringLiteral("PID_PATRIMONIO"), asset);
  proc.execute(transaction);
  return integer(proc, QStringLiteral("RRESULT")) == 1;
}

// --- Counter-entry rules ------------------------------------------------------------

void AccountingLib::LocateCounterpartBySide(db::StoredProc& proc, db::Transaction& transaction, int account,
                                            const QString& otherSide, CounterpartRule& rule) const {
  // Zero ids tell the caller that no rule was found. They are set before the call so that values
  // from an earlier search cannot pass for a result; historyText is written only when a rule
  // exists.
  rule.historyId = 0;
  rule.otherAccount = 0;
  prepare(proc);
  proc.setParam(QStringLiteral("PID_PLANO"), account);
  proc.execute(transaction);
  // A null history id is the sign of no rule, and it is tested before conversion to int.
  if (proc.value(QStringLiteral("RID_HISTORICO")).isNull()) return;
  rule.historyId = integer(proc, QStringLiteral("RID_HISTORICO"));
  // otherSide is the name of an output, chosen by the two methods below: a search by debit account
  // reads RID_PLANO_CREDITO, one by credit account reads RID_PLANO_DEBITO.
  rule.otherAccount = integer(proc, otherSide);
  rule.historyText = text(proc, QStringLiteral("RHI_DESCRICAO"));
}

void AccountingLib::LocateCounterpartByDebit(db::StoredProc& proc, db::Transaction& transaction,
                                             int debitAccount, CounterpartRule& rule) const {
  // Both searches bind their account as PID_PLANO, so only the procedure passed in decides which
  // side is searched. It must be one that searches by debit account.
  LocateCounterpartBySide(proc, transaction, debitAccount, QStringLiteral("RID_PLANO_CREDITO"), rule);
}

void AccountingLib::LocateCounterpartByCredit(db::StoredProc& proc, db::Transaction& transaction,
                                              int creditAccount, CounterpartRule& rule) const {
  // The mirror case: the procedure must search by credit account, and the debit account comes back
  // in the rule.
  LocateCounterpartBySide(proc, transaction, creditAccount, QStringLiteral("RID_PLANO_DEBITO"), rule);
}

// Both accounts are known here, so only the history is looked up. A historyId of 0 on return means
// none was found, and historyText is then left unchanged.
void AccountingLib::LocateCounterpartHistory(db::StoredProc& proc, db::Transaction& transaction,
                                             int debitAccount, int creditAccount, int& historyId,
                                             QString& historyText) const {
  historyId = 0;
  prepare(proc);
  proc.setParam(QStringLiteral("PID_PLANO_DEBITO"), debitAccount);
  proc.setParam(QStringLiteral("PID_PLANO_CREDITO"), creditAccount);
  proc.execute(transaction);
  if (proc.value(QStringLiteral("RID_HISTORICO")).isNull()) return;
  historyId = integer(proc, QStringLiteral("RID_HISTORICO"));
  historyText = text(proc, QStringLiteral("RHI_DESCRICAO"));
}

// --- Lists ------------------------------------------------------------------------

bool AccountingLib::OpenAccountList(fw::SqlQuery& query, int company, const QString& kind,
                                    const QString& grade, const QString& firstCode, const QString& lastCode,
                                    int accountId) const {
  // The company comes from the argument, not from the session as in the stored-procedure methods.
  // For kind "P" the grade argument is ignored: with m_lastGrau at 5, a caller passing "3" still
  // gets "5".
  query.close();
  query.SQL = QStringList{
      QStringLiteral("select * from sp_list_plano(:Empresa,:TipoPlano,:Grau,:CodInicial,:CodFinal,:Cod)")};
  query.setParam(QStringLiteral("Empresa"), company);
  query.setParam(QStringLiteral("TipoPlano"), kind);
  // The tree always goes down to the company's last grade.
  query.setParam(QStringLiteral("Grau"), kind == QLatin1String("P") ? QString::number(m_lastGrau) : grade);
  query.setParam(QStringLiteral("CodInicial"), firstCode);
  query.setParam(QStringLiteral("CodFinal"), lastCode);
  query.setParam(QStringLiteral("Cod"), accountId);
  query.open();
  // False means an empty list, not a failure; the query is open in both cases.
  return !query.isEmpty();
}

// Gives no result flag, so the caller checks the open query for rows.
void AccountingLib::OpenHistoryList(fw::SqlQuery& query, int company) const {
  openForCompany(query, QStringLiteral("select * from sp_list_historico(:Empresa)"), company);
}

// --- Plain functions ----------------------------------------------------------------

bool IsOnOrAfter(const QDate& a, const QDate& b) {
  // Equal dates count as true. Qt orders an invalid QDate before valid ones, so an unset a gives
  // false against a real b, and an unset b gives true.
  return a >= b;
}

QDate LastDayOfMonth(const QDate& date) {
  if (!date.isValid()) return {};
  // The day count follows leap years: any day in February 2024 gives 29 February, and any day in
  // February 2023 gives the 28th.
  return QDate(date.year(), date.month(), date.daysInMonth());
}

QString RegistryOfficeName(const QString& kind) {
  return fw::registryOfficeName(kind);
}

} // namespace ld::masterdata
