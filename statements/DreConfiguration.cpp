/*
 * Supplies the income-statement configuration dialog with chart accounts and group rows, and
 * writes its changes to CONFIGURACAO_DRE. The constructor fixes the company and its grade count,
 * and the queries filter by that company. Adding checks its arguments, then the rights, then the
 * chart and the overlap with accounts already configured; removing needs just the first two
 * checks. Either change shares one transaction with its audit row, so both are stored or neither
 * is. Missing rights, overlaps and exceptions are shown through the presenter, and the caller gets
 * false.
 */
#include "statements/DreConfiguration.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

namespace ld::statements {

namespace {

const QString kDreTable = QStringLiteral("CONFIGURACAO_DRE");
constexpr int kDefaultGrades = 5;
constexpr int kMaxGrades = 9;
const db::TransactionOptions kDreReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true};
// Adding and removing wait a little for a row another workstation holds.
const db::TransactionOptions kDreWrite{db::TransactionOptions::Isolation::ReadCommitted, true, 3, false};

// Grades are read as text and may carry padding: " 5 " gives 5. Text that is no number gives 0,
// which lies below the first grade, so callers can treat 0 as unusable.
int gradeOf(const db::Value& value) {
  bool ok = false;
  const int n = value.toString().trimmed().toInt(&ok);
  return ok ? n : 0;
}

} // namespace

// Reads PR_GRAU in a short read-only transaction of its own. Only 1 to 9 is accepted: 7 is
// returned as 7, while 0, 12, unreadable text or a missing row all give 5.
int companyGradeCount(db::Connection& connection, int company) {
  db::TransactionGuard tx(connection, kDreReadOnly);
  db::Statement s(connection, *tx,
                  QStringLiteral("select PR_GRAU from PROPRIEDADE_EMPRESA where ID_EMPRESA = :E"));
  s.setParam(QStringLiteral("E"), company);
  s.open(*tx);
  int grades = kDefaultGrades;
  if (s.fetch()) {
    const int n = gradeOf(s.value(0));
    if (n > 0 && n <= kMaxGrades) grades = n;
  }
  s.close();
  return grades;
}

// The order is the display order, not the order of the codes: "0" stands second. Look a group up
// by its code with dreGroup, never by using the code as an index.
const std::vector<DreGroup>& dreGroups() {
  static const std::vector<DreGroup> groups{
      {QStringLiteral("1"), QStringLiteral("Receitas"), QStringLiteral("Receitas")},
      {QStringLiteral("0"), QStringLiteral("Custos"), QStringLiteral("Custos")},
      {QStringLiteral("2"), QStringLiteral("Despesas"), QStringLiteral("Despesas")},
      {QStringLiteral("3"), QStringLiteral("Não Operacionais"), QStringLiteral("NOperacionais")},
  };
  return groups;
}

// The comparison is exact, so a code read from the database has to be trimmed first, as addAccount
// does. The pointer refers to the static list and stays valid after the call.
const DreGroup* dreGroup(const QString& code) {
  for (const DreGroup& g : dreGroups())
    if (g.code == code) return &g;
  return nullptr;
}

// The company is copied here, so a later change of the session's company does not reach this
// object's queries.
DreConfiguration::DreConfiguration(fw::TsysDataModules& modules, fw::TsysControl& session,
                                   MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter),
      m_company(static_cast<int>(session.Empresa)),
      m_lastGrau(companyGradeCount(modules.VantorServer(), static_cast<int>(session.Empresa))) {}

// --- Rights ------------------------------------------------------------------------------------

void DreConfiguration::SetAccessRights(const fw::SecuredItem* item) {
  // The item is kept by address and not owned; it must stay alive as long as its rights can be
  // asked for.
  m_item = item;
}

fw::TSecurityOptions DreConfiguration::rights() const {
  return m_item ? m_item->Options() : fw::TSecurityOptions{};
}

// Edit alone is enough, both here and for removing, so a user with just that right can do either.
bool DreConfiguration::addEnabled() const {
  const fw::TSecurityOptions r = rights();
  return r.contains(fw::taInsert) || r.contains(fw::taEdit);
}

bool DreConfiguration::removeEnabled() const {
  const fw::TSecurityOptions r = rights();
  return r.contains(fw::taDelete) || r.contains(fw::taEdit);
}

// The buttons follow the rights, but a dialog left open keeps none of its
// own: the item's options are asked again when the action runs.
bool DreConfiguration::refuseWithoutRight(bool allowed) {
  if (allowed) return false;
  m_presenter.present(errorMessageRequest(QStringLiteral("Acesso negado !")));
  return true;
}

void DreConfiguration::showError(const std::exception& e) {
  m_presenter.present(errorMessageRequest(QStringLiteral("Erro: \r") + db::errorMessage(e)));
}

// --- The chart ---------------------------------------------------------------------------------

std::vector<DreChartAccount> DreConfiguration::chartRoots() const {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kDreReadOnly);
  db::Statement s(connection, *tx,
                  QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_SINAL from PLANO_CONTA "
                                 "where ID_EMPRESA = :E and PL_COD_ORDEM = :C"));
  // One statement serves the four codes, and it is closed after each so that it can be opened
  // again with the next. The grade is set to 1 without being read, because a code without a dot is
  // the top level.
  std::vector<DreChartAccount> roots;
  roots.reserve(4);
  for (const char* code : {"3", "4", "5", "6"}) {
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("C"), QString::fromLatin1(code));
    s.open(*tx);
    if (s.fetch())
      roots.push_back({static_cast<int>(s.value(0).toInt()), s.value(1).toString(), s.value(2).toString(), 1,
                       s.value(3).toString().trimmed()});
    s.close();
  }
  return roots;
}

// Runs inside the caller's transaction and opens none. Nothing comes back when the id is not in
// this company's chart.
std::optional<DreChartAccount> DreConfiguration::readAccount(db::Transaction& tx, int account) const {
  db::Statement s(
      m_modules.VantorServer(), tx,
      QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, PL_SINAL from PLANO_CONTA "
                     "where ID_EMPRESA = :E and ID_PLANO = :P"));
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("P"), account);
  s.open(tx);
  std::optional<DreChartAccount> found;
  if (s.fetch())
    found = DreChartAccount{static_cast<int>(s.value(0).toInt()), s.value(1).toString(),
                            s.value(2).toString(), gradeOf(s.value(3)), s.value(4).toString().trimmed()};
  s.close();
  return found;
}

// --- The groups --------------------------------------------------------------------------------

std::vector<DreGroupRow> DreConfiguration::groupRows(const QString& group) const {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kDreReadOnly);
  // The join leaves out rows whose account has left the chart. The code's
  // segments compare as they are written, which is the chart's own order.
  db::Statement s(
      connection, *tx,
      QStringLiteral("select c.ID_PLANO, c.CD_TIPO, c.CD_GRAU, c.CD_ORDEM, c.ID_PLANO_PAI, "
                     "p.PL_DESCRICAO, p.PL_COD_ORDEM from CONFIGURACAO_DRE c "
                     "join PLANO_CONTA p on p.ID_EMPRESA = c.ID_EMPRESA and p.ID_PLANO = c.ID_PLANO "
                     "where c.ID_EMPRESA = :E and c.CD_TIPO = :T "
                     "order by c.CD_ORDEM, p.PL_COD_ORDEM"));
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("T"), group);
  s.open(*tx);
  // Accounts that addAccount writes have CD_ORDEM 0, so among those the classified code alone
  // decides the order.
  std::vector<DreGroupRow> rows;
  while (s.fetch())
    rows.push_back({static_cast<int>(s.value(0).toInt()), s.value(1).toString(), gradeOf(s.value(2)),
                    static_cast<int>(s.value(3).toInt()), static_cast<int>(s.value(4).toInt()),
                    s.value(5).toString(), s.value(6).toString()});
  s.close();
  return rows;
}

// An invalid id or unknown group returns false silently, before the rights are asked. An account
// that has left the chart also gives false without a message.
bool DreConfiguration::addAccount(int account, const QString& group) {
  const DreGroup* target = dreGroup(group);
  if (account <= 0 || !target) return false;
  if (refuseWithoutRight(addEnabled())) return false;
  try {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionGuard tx(connection, kDreWrite);
    const std::optional<DreChartAccount> chosen = readAccount(*tx, account);
    if (!chosen) return false;

    // The account itself, an account above it or one below it, in any group.
    db::Statement overlap(
        connection, *tx,
        QStringLiteral("select first 1 p.PL_DESCRICAO, c.CD_TIPO from CONFIGURACAO_DRE c "
                       "join PLANO_CONTA p on p.ID_EMPRESA = c.ID_EMPRESA and p.ID_PLANO = c.ID_PLANO "
                       "where c.ID_EMPRESA = :E and (c.ID_PLANO = :P or p.PL_COD_ORDEM = :C "
                       "or cast(:C as varchar(50)) starting with p.PL_COD_ORDEM || '.' "
                       "or p.PL_COD_ORDEM starting with cast(:C as varchar(50)) || '.') "
                       "order by p.PL_COD_ORDEM"));
    // The dot added in the query keeps the match on whole segments. For "3.1", a configured "3" or
    // "3.1.02" overlaps, but "3.10" does not, because it does not start with "3.1.".
    overlap.setParam(QStringLiteral("E"), m_company);
    overlap.setParam(QStringLiteral("P"), account);
    overlap.setParam(QStringLiteral("C"), chosen->code);
    overlap.open(*tx);
    if (overlap.fetch()) {
      // Both values are read before the statement closes, and the transaction is rolled back
      // before the message is presented. A group code outside the known four leaves the caption
      // empty.
      const QString otherName = overlap.value(0).toString();
      const DreGroup* otherGroup = dreGroup(overlap.value(1).toString().trimmed());
      overlap.close();
      tx->rollback();
      m_presenter.present(warningMessageRequest(
          QStringLiteral("A conta [%1] já está no D.R.E. pela conta [%2] do grupo [%3].")
              .arg(chosen->name, otherName, otherGroup ? otherGroup->caption : QString())));
      return false;
    }
    overlap.close();

    // A grade-1 account is its own parent.
    int parent = chosen->id;
    // The parent's code is the part before the last dot: "3.1.02" gives "3.1". When no account has
    // that code, the account stays its own parent.
    if (chosen->grade > 1) {
      const qsizetype dot = chosen->code.lastIndexOf(QLatin1Char('.'));
      db::Statement up(
          connection, *tx,
          QStringLiteral("select ID_PLANO from PLANO_CONTA where ID_EMPRESA = :E and PL_COD_ORDEM = :C"));
      up.setParam(QStringLiteral("E"), m_company);
      up.setParam(QStringLiteral("C"), chosen->code.left(dot < 0 ? 0 : dot));
      up.open(*tx);
      if (up.fetch()) parent = static_cast<int>(up.value(0).toInt());
      up.close();
    }

    // The procedure runs in the same transaction as the overlap check and the audit row. An
    // exception from any of them skips the commit.
    db::StoredProc insert(connection, QStringLiteral("SP_INSERT_CONFIGURACAO_DRE"));
    insert.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    insert.setParam(QStringLiteral("PID_PLANO"), chosen->id);
    insert.setParam(QStringLiteral("PCD_GRAU"), QString::number(chosen->grade));
    insert.setParam(QStringLiteral("PCD_ORDEM"), 0);
    insert.setParam(QStringLiteral("PID_PLANO_PAI"), parent);
    insert.setParam(QStringLiteral("PCD_TIPO"), target->code);
    insert.execute(*tx);
    m_modules.InsertLogRecord(*tx, m_session, kDreTable,
                              fw::TsysDataModules::BuildLogText(
                                  fw::opInsert,
                                  QStringLiteral("%1;%2;%3").arg(m_company).arg(chosen->id).arg(target->code),
                                  nullptr));
    tx.commit();
    return true;
  } catch (const std::exception& e) {
    // The guard was declared inside the try block, so it is already destroyed when the message is
    // shown.
    showError(e);
    return false;
  }
}

// There is no group condition: the account disappears from whichever groups hold it.
bool DreConfiguration::removeAccount(int account) {
  if (account <= 0) return false;
  if (refuseWithoutRight(removeEnabled())) return false;
  try {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionGuard tx(connection, kDreWrite);
    db::Statement s(connection, *tx,
                    QStringLiteral("delete from CONFIGURACAO_DRE where ID_EMPRESA = :E and ID_PLANO = :P"));
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("P"), account);
    s.execute(*tx);
    // The count is taken before the audit row is written. With 0 rows no audit row is added, and
    // the result is false although no error is shown.
    const quint64 removed = s.affectedRows();
    if (removed > 0)
      m_modules.InsertLogRecord(
          *tx, m_session, kDreTable,
          fw::TsysDataModules::BuildLogText(fw::opDelete, QStringLiteral("%1;%2").arg(m_company).arg(account),
                                            nullptr));
    tx.commit();
    return removed > 0;
  } catch (const std::exception& e) {
    showError(e);
    return false;
  }
}

} // namespace ld::statements
