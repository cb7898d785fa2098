/*
 * Posts or removes a company's closing ("E") entries for a period, first as a rehearsal and then,
 * once the user agrees, for good. Both close and undo do the work inside retry.plan, ask the
 * question, and repeat the work inside retry.run, where the entries are compared with those the
 * rehearsal saw. A difference raises PlanChanged and ends the call with a warning. The setup
 * filled by load feeds the period check and the stored procedure, so load comes before either
 * operation.
 */
#include "journal/ClosingRun.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalRights.h"
#include "journal/JournalShared.h"
#include "journal/JournalWriteRetry.h"
#include "journal/PlannedRun.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <vector>

namespace ld::journal {

namespace {

const QString kDialog = QStringLiteral("Encerramento Rarorivu");

// The items a closing posted, without their batch and entry numbers, in
// the order they were posted.
using PostedItems = std::vector<std::vector<db::Value>>;

// The company's closing items dated within the period, with their versions.
std::vector<ListedEntry> listClosingItems(db::Transaction& tx, int company, const ClosingPeriod& period) {
  // RDB$RECORD_VERSION identifies the transaction that last wrote the row, so an edit shows even
  // when the item's key, date and type stay the same. The join is needed because a procedure's
  // output rows have no such column. The fixed order lets two listings of unchanged items line up.
  db::Statement s(
      tx.connection(), tx,
      QStringLiteral("select l.ID_LANCAMENTO, l.ID_ITEM, l.IT_DATA, l.IT_TIPO, i.RDB$RECORD_VERSION "
                     "from SP_LIST_LANCAMENTO_EC(:E, :D1, :D2, 'E', 0, 0) l "
                     "join ITEM_LANCAMENTO i on i.ID_EMPRESA = :E and "
                     "i.ID_LANCAMENTO = l.ID_LANCAMENTO and i.ID_ITEM = l.ID_ITEM "
                     "order by 1, 2"));
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("D1"), period.first);
  s.setParam(QStringLiteral("D2"), period.last);
  s.open(tx);
  return fetchListed(s);
}

// Reads back what the procedure posted, after close has removed the earlier closing items. The
// entry number only sorts the rows and is not selected: a second run may be given other numbers,
// and the comparison in close must not fail for that.
PostedItems readPosted(db::Transaction& tx, int company, const ClosingPeriod& period) {
  db::Statement s(
      tx.connection(), tx,
      QStringLiteral("select ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_PLANO_CREDITO, "
                     "ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, IT_VALOR, IT_DATA, IT_HISTORICO "
                     "from ITEM_LANCAMENTO where ID_EMPRESA = :E and IT_TIPO = 'E' and "
                     "IT_DATA between :D1 and :D2 order by ID_LANCAMENTO, ID_ITEM"));
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("D1"), period.first);
  s.setParam(QStringLiteral("D2"), period.last);
  s.open(tx);
  PostedItems items;
  while (s.fetch())
    items.push_back(s.row().values());
  s.close();
  return items;
}

} // namespace

ClosingRun::ClosingRun(fw::TsysDataModules& modules, const fw::TsysControl& session,
                       MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter) {}

// Fills m_setup, which checkPeriod, close and runProcedure read.
bool ClosingRun::load() {
  return readPeriodRunSetup(m_modules, m_session, m_presenter, m_setup);
}

// Months count from 1: year 2023 with months 1 and 2 gives 1 January to 28 February 2023. Months
// given in reverse, such as 5 and 3, give a last day before the first, which checkPeriod refuses.
ClosingPeriod ClosingRun::period(int year, int firstMonth, int lastMonth) {
  return {QDate(year, firstMonth, 1), masterdata::LastDayOfMonth(QDate(year, lastMonth, 1))};
}

// Without a valid exercise start only the order of the dates is checked. With one, both ends are
// tested, so a reversed period that ends before the start gets the exercise message, not the date
// order one.
bool ClosingRun::checkPeriod(const ClosingPeriod& period) {
  const QDate& start = m_setup.exerciseStart;
  if (start.isValid() && (period.first < start || period.last < start)) {
    ShowErrorMessage(m_presenter, QStringLiteral("Período fora do exercicio !!!"));
    return false;
  }
  if (period.last < period.first) {
    ShowErrorMessage(m_presenter, QStringLiteral("Data final menor que data inicial !!!"));
    return false;
  }
  return true;
}

// Returns the number of items posted, which may be 0. nullopt means nothing was confirmed as
// written: no right, a bad period, a failure, a refusal by the procedure, a "no" from the user, or
// a changed plan.
std::optional<int> ClosingRun::close(const ClosingPeriod& period, const Progress& progress) {
  if (!mayRunOnJournal(m_modules, m_session, m_presenter, JournalRight::Insert)) return std::nullopt;
  if (!checkPeriod(period)) return std::nullopt;
  const int company = m_session.Empresa;
  const QString failed = QStringLiteral("Ocorreu um erro ao encerrar do período: \n");
  // The balances the closing transfers count from the exercise start.
  const QDate from = m_setup.exerciseStart.isValid() ? m_setup.exerciseStart : period.first;
  JournalWriteRetry retry(m_modules.VantorServer());
  // These outlive the rehearsal because the final run works against them. The lambda assigns each
  // one whole, so a repeated attempt replaces the earlier values instead of adding to them.
  MonthRows months;
  std::vector<ListedEntry> listed;
  PostedItems planned;
  int result = 0;
  try {
    retry.plan([&](db::Transaction& tx) {
      months = MonthRows::read(tx, company, from, period.last);
      listed = listClosingItems(tx, company, period);
      // The old closing goes before the procedure runs, so closing a period again replaces its
      // entries instead of posting them twice.
      removeListedEntries(tx, company, listed, false, progress);
      result = runProcedure(tx, period);
      planned = result == 1 ? readPosted(tx, company, period) : PostedItems();
    });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return std::nullopt;
  }
  // Refusals come back as result codes, not exceptions, so they are reported here, after the
  // rehearsal has returned. Only 1 leads on to the question.
  if (result == -1) ShowErrorMessage(m_presenter, QStringLiteral("Data Inválida !!!"));
  if (result == -2)
    ShowErrorMessage(m_presenter, QStringLiteral("Parâmetrização das contas: Prejuízo Acumulado, Lucro "
                                                 "Acumulado e Resultado Exercício\nestá incorreta!!!"));
  if (result != 1) return std::nullopt;
  // Asked between the two units of work, so the month rows are not yet locked while the user
  // decides.
  if (!ConfirmYesNo(m_presenter,
                    QStringLiteral("O sistema concluiu o Encerramento!!!\nDeja gravar definitivamente?")))
    return std::nullopt;

  int posted = 0;
  try {
    retry.run([&](db::Transaction& tx) {
      // The locks come before the entries are listed again. Listed first, the entries could still
      // be changed by another writer waiting on these rows, after the comparison had passed.
      months.lock(tx);
      const std::vector<ListedEntry> now = listClosingItems(tx, company, period);
      requireSameEntries(listed, now);
      const int removed = removeListedEntries(tx, company, now, true, progress);
      // The rehearsal got 1 to reach this point, so another result means the data moved in
      // between; it is treated as a changed plan, not as an error.
      if (runProcedure(tx, period) != 1) throw PlanChanged{};
      const PostedItems written = readPosted(tx, company, period);
      // Catches what the entry listing cannot, since that covers closing items only. If an
      // ordinary entry posted during the question raises a balance from 100 to 120, the closing
      // amount differs from the one the user accepted, and the run stops.
      if (written != planned) throw PlanChanged{};
      posted = static_cast<int>(written.size());
      // Written through the same transaction, so the log line is kept or dropped together with the
      // entries it describes.
      writeAudit(tx, kDialog, period, removed, posted);
    });
  } catch (const PlanChanged&) {
    ShowWarningMessage(m_presenter, planChangedText());
    return std::nullopt;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return std::nullopt;
  }
  return posted;
}

// Follows the two steps of close but needs the delete right and posts nothing, so comparing the
// listed entries is the whole check. Returns the number removed.
std::optional<int> ClosingRun::undo(const ClosingPeriod& period, const Progress& progress) {
  if (!mayRunOnJournal(m_modules, m_session, m_presenter, JournalRight::Delete)) return std::nullopt;
  if (!checkPeriod(period)) return std::nullopt;
  const int company = m_session.Empresa;
  const QString failed = QStringLiteral("Ocorreu um erro desfazendo o encerramento do período: \n");
  JournalWriteRetry retry(m_modules.VantorServer());
  std::vector<ListedEntry> listed;
  try {
    retry.plan([&](db::Transaction& tx) {
      listed = listClosingItems(tx, company, period);
      // Removing already in the rehearsal brings out a failure before the user is asked to
      // confirm.
      removeListedEntries(tx, company, listed, false, progress);
    });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return std::nullopt;
  }
  if (!ConfirmYesNo(
          m_presenter,
          QStringLiteral("O sistema desfez o encerramento do período!!!\nDeja gravar definitivamente?")))
    return std::nullopt;

  int removed = 0;
  try {
    retry.run([&](db::Transaction& tx) {
      const std::vector<ListedEntry> now = listClosingItems(tx, company, period);
      requireSameEntries(listed, now);
      removed = removeListedEntries(tx, company, now, true, progress);
      writeAudit(tx, QStringLiteral("Desfazer ") + kDialog, period, removed, std::nullopt);
    });
  } catch (const PlanChanged&) {
    ShowWarningMessage(m_presenter, planChangedText());
    return std::nullopt;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return std::nullopt;
  }
  return removed;
}

// Used by both the rehearsal and the final run, so the two must get the same period and setup for
// their postings to match. Returns the procedure's own result code; close gives 1, -1 and -2 their
// meaning.
int ClosingRun::runProcedure(db::Transaction& tx, const ClosingPeriod& period) {
  db::StoredProc sp(tx.connection(), QStringLiteral("SP_ENCERRAMENTO_ROVEVOZO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), static_cast<int>(m_session.Empresa));
  sp.setParam(QStringLiteral("PDATA_INI"), period.first);
  sp.setParam(QStringLiteral("PDATA_FIM"), period.last);
  sp.setParam(QStringLiteral("PLAST_GRAU"), QString::number(m_setup.lastGrau));
  sp.setParam(QStringLiteral("PEXERCICIO"),
              m_setup.exerciseStart.isValid() ? db::Value(m_setup.exerciseStart) : db::Value());
  // The month end, whatever the day: a period ending on 15 March passes 31 March.
  sp.setParam(QStringLiteral("PEXERCICIO_M"), masterdata::LastDayOfMonth(period.last));
  // Differs between the two runs, which does no harm because readPosted does not select an update
  // time.
  sp.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
  sp.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_session.UserId));
  sp.setParam(QStringLiteral("PCUSTO_PADRAO"), 1);
  sp.setParam(QStringLiteral("PFILIAL_PADRAO"), m_setup.headOffice);
  sp.setParam(QStringLiteral("PLOTE"), m_setup.useBatches ? QStringLiteral("S") : QStringLiteral("N"));
  sp.execute(tx);
  return static_cast<int>(sp.value(QStringLiteral("RRESULT")).toInt(0));
}

void ClosingRun::writeAudit(db::Transaction& tx, const QString& action, const ClosingPeriod& period,
                            int removed, std::optional<int> posted) {
  QString text = QStringLiteral("%1: [Período:=%2 a %3; Lançamentos excluídos:=%4")
                     .arg(action, dayText(period.first), dayText(period.last))
                     .arg(removed);
  // Undo passes nullopt and leaves this part out, whereas a closing that posted nothing still logs
  // 0.
  if (posted) text += QStringLiteral("; Lançamentos incluídos:=%1").arg(*posted);
  text += QLatin1Char(']');
  m_modules.InsertLogRecord(tx, m_session, QStringLiteral("ITEM_LANCAMENTO"), text,
                            static_cast<int>(m_session.Empresa));
}

} // namespace ld::journal
