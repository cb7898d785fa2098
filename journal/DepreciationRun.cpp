/*
 * Posts and removes depreciation entries by driving stored procedures and list queries inside
 * journal write units. Both operations pass the same gate, first the journal right and then the
 * period against the setup read by open(), so open() has to succeed before either is called. A run
 * keeps its posting, its count and its audit row in one transaction and leaves that unit by an
 * exception when it must not commit. An undo lists the entries twice, once to plan and once to
 * write, and the second listing has to match the first before the lasting removal.
 */
#include "journal/DepreciationRun.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalRights.h"
#include "journal/JournalWriteRetry.h"
#include "journal/PlannedRun.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <stdexcept>
#include <vector>

namespace ld::journal {

namespace {

const QString kOutsideExercise = QStringLiteral("Período fora do exercicio !!!");
const QString kReversedPeriod = QStringLiteral("Data final menor que data inicial !!!");

// Drops the day, so 31/03/2024 and 01/03/2024 both read "03/2024" in the item history and in the
// audit text.
QString monthText(const QDate& date) {
  return date.toString(QStringLiteral("MM/yyyy"));
}

QDate monthStartOf(const QDate& date) {
  return QDate(date.year(), date.month(), 1);
}

// No month depreciated anything: the run is rolled back.
struct NothingDepreciated {};

} // namespace

// Only references are kept, so the modules, the session and the presenter have to outlive this
// object.
DepreciationRun::DepreciationRun(fw::TsysDataModules& modules, const fw::TsysControl& session,
                                 MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter) {}

bool DepreciationRun::open() {
  return readPeriodRunSetup(m_modules, m_session, m_presenter, m_setup);
}

// Both ends are month-ends, which lets the loop in run() step from one to the other and meet the
// last one exactly. Months 2 to 4 of 2024 give 29/02/2024 and 30/04/2024.
DepreciationPeriod DepreciationRun::period(const DepreciationRequest& request) {
  return {masterdata::LastDayOfMonth(QDate(request.year, request.firstMonth, 1)),
          masterdata::LastDayOfMonth(QDate(request.year, request.lastMonth, 1))};
}

bool DepreciationRun::checkPeriod(const DepreciationPeriod& p) {
  // Month-ends are compared, so an exercise that starts on 15/01 still admits January. Testing the
  // last date as well matters for reversed ranges: with a start of 01/04, months 5 to 3 are
  // reported as outside the exercise, not as reversed.
  if (!m_setup.exerciseStart.isValid() || p.first < m_setup.exerciseStart || p.last < m_setup.exerciseStart) {
    ShowErrorMessage(m_presenter, kOutsideExercise);
    return false;
  }
  // Equal dates pass, since a period of a single month has the same first and last date.
  if (p.last < p.first) {
    ShowErrorMessage(m_presenter, kReversedPeriod);
    return false;
  }
  return true;
}

bool DepreciationRun::run(const DepreciationRequest& request) {
  if (!mayRunOnJournal(m_modules, m_session, m_presenter, JournalRight::Insert)) return false;
  const DepreciationPeriod p = period(request);
  if (!checkPeriod(p)) return false;

  const int company = m_session.Empresa;
  const masterdata::AccountingLib lib(m_modules, m_setup.lastGrau);
  db::Connection& connection = m_modules.VantorServer();
  try {
    JournalWriteRetry(connection).run([&](db::Transaction& tx) {
      // Both variables live inside the unit, so a repeated execution of the body starts with no
      // month counted and no batch number from an earlier attempt.
      bool depreciated = false;
      int batch = 0;
      // One batch serves all the months of the run. It is opened before it is known whether
      // anything will be posted, and the rollback for an empty run takes it away too.
      if (m_setup.useBatches) {
        db::StoredProc newBatch(connection, QStringLiteral("SP_INSERT_LANCAMENTO"));
        batch = lib.NewBatch(newBatch, tx, QStringLiteral("D"), 0);
      }
      db::StoredProc sp(connection, QStringLiteral("SP_DEPRECIACAO"));
      // The day after a month-end is the first of the next month, whose last day is the next step:
      // 31/01/2024, 01/02/2024, 29/02/2024. Adding a month to the date instead would stay on the
      // 29th in March.
      for (QDate month = p.first; month <= p.last; month = masterdata::LastDayOfMonth(month.addDays(1))) {
        sp.clearParams();
        sp.setParam(QStringLiteral("PID_EMPRESA"), company);
        sp.setParam(QStringLiteral("PEXERCICIO"), m_setup.exerciseStart);
        // The last day of the month before: for 31/03/2024 the month start is 01/03/2024 and the
        // value passed is 29/02/2024. For January it falls in the previous year.
        sp.setParam(QStringLiteral("MES_ANT"), monthStartOf(month).addDays(-1));
        sp.setParam(QStringLiteral("MES_ATU"), month);
        sp.setParam(QStringLiteral("PHISTORICO"), QStringLiteral("DEPRECIACAO DO MES ") + monthText(month));
        sp.setParam(QStringLiteral("PCORRIGIR"), request.correct ? QStringLiteral("S") : QStringLiteral("N"));
        sp.setParam(QStringLiteral("PLAST_GRAU"), QString::number(m_setup.lastGrau));
        sp.setParam(QStringLiteral("PUSA_LOTE"),
                    m_setup.useBatches ? QStringLiteral("S") : QStringLiteral("N"));
        // Set only in batch mode; clearParams() above has already dropped the previous month's
        // values, so each call has to set all it needs.
        if (m_setup.useBatches) sp.setParam(QStringLiteral("PLOTE"), batch);
        sp.setParam(QStringLiteral("PCODMATRIZ"), m_setup.headOffice);
        sp.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now().date());
        sp.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_session.UserId));
        sp.execute(tx);
        const qint64 result = sp.value(QStringLiteral("RRESULT")).toInt(0);
        // A result of -1 stops the whole run, not just this month: the exception undoes the months
        // already posted, and the handler below shows this text after its own prefix.
        if (result == -1)
          throw std::runtime_error(
              QStringLiteral("Parâmetrização das contas: Depreciação Comércio, Depreciação "
                             "Indústria e Depreciação Serviço\nestá incorreta!!!")
                  .toStdString());
        // One month with result 1 is enough to keep the run. Other results except -1 leave the
        // flag as it was, and the loop goes on.
        if (result == 1) depreciated = true;
      }
      // Leaving the unit by an exception rolls it back.
      if (!depreciated) throw NothingDepreciated{};
      // Counted in the same transaction, so the items just posted are included. The range begins
      // on the first day of the first month because p.first is that month's last day.
      const int posted = countItemsOfType(tx, company, QStringLiteral("D"), monthStartOf(p.first), p.last);
      m_modules.InsertLogRecord(tx, m_session, QStringLiteral("ITEM_LANCAMENTO"),
                                QStringLiteral("Depreciação: [Período:=%1 a %2; Lançamentos:=%3]")
                                    .arg(monthText(p.first), monthText(p.last))
                                    .arg(posted),
                                company);
    });
  } catch (const NothingDepreciated&) {
    // NothingDepreciated does not derive from std::exception, so it needs this handler of its own;
    // an empty run is reported as information, not as an error.
    ShowInfoMessage(m_presenter, QStringLiteral("Não foi depreciado nenhum Bem !!!"));
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QStringLiteral("Ocorreu um erro na depreciação/correção do período: \n") +
                                      db::errorMessage(e));
    return false;
  }
  ShowInfoMessage(m_presenter, QStringLiteral("Operação concluída !!!"));
  return true;
}

bool DepreciationRun::undo(const DepreciationRequest& request) {
  if (!mayRunOnJournal(m_modules, m_session, m_presenter, JournalRight::Delete)) return false;
  const DepreciationPeriod p = period(request);
  if (!checkPeriod(p)) return false;

  // Read once, so the plan, the question and the final removal all refer to the same company.
  const int company = m_session.Empresa;
  const QString failed = QStringLiteral("Ocorreu um erro desfazendo a depreciação/correção do período: \n");
  // From the first day of the first month: the whole months, as a run
  // replaces them.
  const auto list = [&](db::Transaction& tx) {
    // The plan and the write share this query and its order by entry and item, so their results
    // can be compared. The join adds Firebird's record version, which changes when another
    // transaction updates the row; an edited entry thus differs even if its ids, date and type
    // stay the same.
    db::Statement s(
        tx.connection(), tx,
        QStringLiteral("select l.ID_LANCAMENTO, l.ID_ITEM, l.IT_DATA, l.IT_TIPO, "
                       "i.RDB$RECORD_VERSION from SP_LIST_LANCAMENTO_EC(:E, :D1, :D2, 'D', 0, 0) l "
                       "join ITEM_LANCAMENTO i on i.ID_EMPRESA = :E and "
                       "i.ID_LANCAMENTO = l.ID_LANCAMENTO and i.ID_ITEM = l.ID_ITEM "
                       "order by 1, 2"));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("D1"), monthStartOf(p.first));
    s.setParam(QStringLiteral("D2"), p.last);
    s.open(tx);
    return fetchListed(s);
  };
  JournalWriteRetry retry(m_modules.VantorServer());
  // Outlives the planning unit because the write below compares against it. It is assigned, not
  // appended to, so a repeated plan does not collect entries twice.
  std::vector<ListedEntry> listed;
  try {
    retry.plan([&](db::Transaction& tx) {
      listed = list(tx);
      // The trial removal brings out errors before the question is asked; its effect goes with the
      // unit's rollback.
      removeListedEntries(tx, company, listed, false, {});
    });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return false;
  }
  // Answering No needs no cleanup, as the plan has left nothing in the database.
  if (!ConfirmYesNo(m_presenter, QStringLiteral("O sistema desfez a depreciação/correção do período!!!\n"
                                                "Deja gravar definitivamente?")))
    return false;

  try {
    retry.run([&](db::Transaction& tx) {
      // Listed again because others could change the entries while the question was open. The
      // comparison has to come before the removal, which then works on this fresh list.
      const std::vector<ListedEntry> now = list(tx);
      requireSameEntries(listed, now);
      const int removed = removeListedEntries(tx, company, now, true, {});
      // Nothing removed, nothing changed: no audit row.
      if (removed > 0)
        m_modules.InsertLogRecord(tx, m_session, QStringLiteral("ITEM_LANCAMENTO"),
                                  QStringLiteral("Desfazer Depreciação: [Período:=%1 a %2; "
                                                 "Lançamentos excluídos:=%3]")
                                      .arg(monthText(p.first), monthText(p.last))
                                      .arg(removed),
                                  company);
    });
  } catch (const PlanChanged&) {
    // Handled apart from other failures, so that the user gets a warning that the period changed
    // instead of the error prefix.
    ShowWarningMessage(m_presenter, planChangedText());
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return false;
  }
  // Also reached when the period had no entries: the question is still asked, and after Yes the
  // undo counts as done with nothing removed.
  return true;
}

} // namespace ld::journal
