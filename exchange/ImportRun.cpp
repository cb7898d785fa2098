/*
 * Runs one import or export as a single unit of work: it picks the transaction, calls the caller's
 * action inside it, and decides from the rows counted and the errors collected whether the work
 * stands. Entry imports can first remove earlier imported entries in the same transaction, so
 * removal and new rows stand or fall together. The attempt's results are copied out to locals,
 * because the summary, the closing message and the balance update come after the transaction has
 * ended. Balances are updated separately, so a failure there leaves the import committed.
 */
#include "exchange/ImportRun.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/BalanceRebuild.h"
#include "journal/ImportUndo.h"
#include "journal/JournalWriteRetry.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QScopedValueRollback>

#include <exception>
#include <optional>

namespace ld::exchange {

namespace {

// Raised inside the unit to roll it back without an error.
struct RollBackRun {
  // Becomes the return value of run() in place of Committed.
  ImportRunOutcome outcome;
};

// The system whose imported entries an entry import undoes first.
std::optional<journal::ImportSystem> undoSystem(int action) {
  // The numbers match importsEntries(): run() undoes only for 3 to 6, so the empty result never
  // reaches the undo request.
  switch (action) {
  case 3:
    return journal::ImportSystem::Fiscal;
  case 4:
    return journal::ImportSystem::Zodad;
  case 5:
    return journal::ImportSystem::Rovevozo;
  case 6:
    return journal::ImportSystem::Outros;
  default:
    return std::nullopt;
  }
}

// The text of an error as the run's messages show it.
QString runErrorText(const std::exception& e) {
  // A database error shows the engine's message; other exceptions show what(), read as UTF-8.
  if (const auto* db = dynamic_cast<const db::DbError*>(&e)) return db->engineMessage();
  return QString::fromUtf8(e.what());
}

QString dayText(const QDate& day) {
  return day.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The modules, session and presenter are kept by reference and must outlive this object.
ImportRun::ImportRun(fw::TsysDataModules& modules, const fw::TsysControl& session,
                     MessagePresenter& presenter, ShowSummary showSummary)
    : m_modules(modules), m_session(session), m_presenter(presenter), m_showSummary(std::move(showSummary)) {}

ImportRunOutcome ImportRun::run(const ImportRunRequest& request, const ImportAction& action,
                                const UndoProgress& progress) {
  // A call arriving while a run is active, for instance from a progress callback, leaves before
  // touching anything. The guard below resets the flag on each way out, exceptions included.
  if (m_running) return ImportRunOutcome::Refused;
  const QScopedValueRollback<bool> running(m_running, true);

  const bool entries = importsEntries(request.action);
  ValidationSummary summary;
  int lineNumber = 0;
  int written = 0;
  QDate importFirst;
  QDate importLast;
  ImportRunOutcome outcome = ImportRunOutcome::Committed;

  // One attempt: a fresh summary and context, the undo, the action.
  const auto attempt = [&](db::Transaction& tx, bool undo) {
    // A retry calls this again, so results of a failed attempt must not add to the next one's
    // counts or messages.
    summary = ValidationSummary();
    lineNumber = 0;
    written = 0;
    ImportRunContext context{tx, summary, 0, 0, QDate(), QDate()};
    try {
      if (undo) {
        journal::ImportUndoRequest undoRequest;
        undoRequest.company = request.company;
        undoRequest.system = undoSystem(request.action);
        undoRequest.first = request.first;
        undoRequest.last = request.last;
        undoRequest.byEntryDate = true;
        journal::ImportUndo remover(m_modules, m_session, m_presenter);
        // Removed entries count as written: 12 removed and 0 imported gives 12, which is enough to
        // commit.
        written += remover.undoIn(tx, undoRequest, progress);
      }
      action(context);
    } catch (...) {
      // The context dies with this attempt, so the line number is saved here for the error
      // message. It is still 0 when the undo failed.
      lineNumber = context.lineNumber;
      throw;
    }
    lineNumber = context.lineNumber;
    written += context.written;
    importFirst = context.importFirst;
    importLast = context.importLast;
  };

  try {
    if (request.action == kExportAction) {
      // The export writes its file only; it reads what was committed.
      db::TransactionOptions options = journal::JournalWriteRetry::transactionOptions();
      options.readOnly = true;
      db::Transaction tx(m_modules.VantorServer(), options);
      tx.start();
      attempt(tx, false);
      // Rolling back loses nothing, since the transaction is read-only.
      tx.rollback();
      if (written == 0) outcome = ImportRunOutcome::NothingWritten;
    } else {
      journal::JournalWriteRetry retry(m_modules.VantorServer());
      retry.setRetryChartCodeKey(request.createsAccounts);
      // Both conditions are needed: a request to undo is ignored for actions outside 3 to 6.
      const bool undo = request.undoImported && entries;
      retry.run([&](db::Transaction& tx) {
        attempt(tx, undo);
        if (request.commitOnlyWithoutErrors && summary.ErrorCount() > 0)
          throw RollBackRun{ImportRunOutcome::NotCommittedErrors};
        if (written == 0) throw RollBackRun{ImportRunOutcome::NothingWritten};
      });
    }
  } catch (const RollBackRun& r) {
    // Carries on to the summary below, so the user still sees the lines that explain why nothing
    // was committed.
    outcome = r.outcome;
  } catch (const EAbort&) {
    // Cancelled: rolled back, nothing to tell.
    return ImportRunOutcome::Failed;
  } catch (const std::exception& e) {
    QString text;
    if (entries) text = QStringLiteral("Linha: ") + journal::BalanceRebuild::errorNumber(lineNumber);
    text += QStringLiteral(". Ocorreu o seguinte erro : ") + runErrorText(e) + QLatin1Char('\r') +
            QStringLiteral("Operação cancelada !!!");
    ShowErrorMessage(m_presenter, text);
    return ImportRunOutcome::Failed;
  }

  // The summary after the unit: nothing is locked while it is open.
  if (!summary.isEmpty() && m_showSummary) m_showSummary(summary);
  if (outcome != ImportRunOutcome::Committed) return outcome;

  const bool synchronise = entries && request.synchronise;
  QString done = QStringLiteral("Operação concluída !");
  if (synchronise) done += QLatin1Char('\r') + QStringLiteral("Clique em Ok para sincronizar os saldos.");
  ShowInfoMessage(m_presenter, done);
  if (!synchronise) return outcome;

  // The action's period counts only when both dates are valid; with just one set, both come from
  // the request.
  const bool ownPeriod = importFirst.isValid() && importLast.isValid();
  const QDate first = ownPeriod ? importFirst : request.first;
  const QDate last = ownPeriod ? importLast : request.last;
  try {
    journal::BalanceRebuild rebuild(m_modules, m_presenter);
    rebuild.updateMonthlyBalances(request.company, first, last, false,
                                  journal::BalanceRebuild::companyLine(request.company, QString()));
  } catch (const std::exception& e) {
    // The entries are already committed, so the outcome stays Committed and the message names the
    // period to synchronise by hand.
    ShowErrorMessage(m_presenter,
                     QStringLiteral("Os lançamentos foram gravados, mas não foi possível sincronizar os "
                                    "saldos: ") +
                         runErrorText(e) + QLatin1Char('\r') +
                         QStringLiteral("Use \"Sincronizar Saldos\" para o período de %1 a %2.")
                             .arg(dayText(first), dayText(last)));
  }
  return outcome;
}

} // namespace ld::exchange
