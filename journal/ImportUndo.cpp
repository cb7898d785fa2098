/*
 * Takes imported entries back out of the journal and records each undo in the audit log. The
 * dialog path does the same removal twice: first in a unit that is rolled back, to learn which
 * entries are concerned, then, after a Yes, in a unit that commits together with its audit row.
 * The two paths without questions share that removal, one in a retried unit of its own, the other
 * in the caller's transaction. Which entries go is decided by a listing that differs by exporting
 * system; the comparison with the plan, the removal and the audited count all start from it.
 */
#include "journal/ImportUndo.h"

#include "framework/base/Messages.h"
#include "framework/data/RecordValidation.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalRights.h"
#include "journal/JournalShared.h"
#include "journal/JournalWriteRetry.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace ld::journal {

namespace {

// removeAll switches these off before it lists and on again after the last removal. Both of its
// loops walk the array below, so a name added there is handled on both sides.
const QString kDeleteTrigger = QStringLiteral("TD_LANCAMENTO");
const std::array<QLatin1StringView, 4> kUpdateTriggers = {
    QLatin1StringView("TU_SALDO_PLANO"), QLatin1StringView("TU_SALDO_FILIAL"),
    QLatin1StringView("TU_SALDO_CENTRO_CUSTO"), QLatin1StringView("TU_SALDO_PATRIMONIO")};

// IT_SISTEMA_EXPORTADOR of the entries each choice removes.
QString exporterCode(ImportSystem system) {
  // The OFX statement in list spells its 'X' out instead of using this result, so a change to that
  // code has to be made in both places.
  switch (system) {
  case ImportSystem::Fiscal:
    return QStringLiteral("0");
  case ImportSystem::Rovevozo:
    return QStringLiteral("1");
  case ImportSystem::Zodad:
    return QStringLiteral("2");
  case ImportSystem::Automacao:
    return QStringLiteral("3");
  case ImportSystem::Outros:
    return QStringLiteral("4");
  case ImportSystem::Ofx:
    return QStringLiteral("X");
  }
  return QString();
}

} // namespace

ImportUndo::ImportUndo(fw::TsysDataModules& modules, const fw::TsysControl& session,
                       MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter) {}

// writeAudit puts this name into the log text, so a changed spelling makes new rows read
// differently from those already stored.
QString ImportUndo::systemName(ImportSystem system) {
  switch (system) {
  case ImportSystem::Automacao:
    return QStringLiteral("AUTOMAÇÃO");
  case ImportSystem::Rovevozo:
    return QStringLiteral("ROVEVOZO");
  case ImportSystem::Fiscal:
    return QStringLiteral("FISCAL");
  case ImportSystem::Zodad:
    return QStringLiteral("ZODAD");
  case ImportSystem::Outros:
    return QStringLiteral("OUTROS");
  case ImportSystem::Ofx:
    return QStringLiteral("OFX");
  }
  return QString();
}

bool ImportUndo::isValid(const ImportUndoRequest& request) {
  // list and writeAudit dereference request.system without a test of their own; run, undo and
  // undoIn therefore call this before any work.
  if (!request.system) return false;
  if (request.filterBatch && (request.firstBatch == 0 || request.lastBatch == 0)) return false;
  // Equal bounds are a range of one batch: 12 to 12 passes, 12 to 11 does not. With filterBatch
  // off the bounds are not looked at.
  if (request.filterBatch && request.lastBatch < request.firstBatch) return false;
  return true;
}

std::optional<std::pair<QDate, QDate>> ImportUndo::monthsPeriod(int firstMonth, int lastMonth,
                                                                std::optional<int> year) {
  if (!year || firstMonth < 1 || firstMonth > 12 || lastMonth < 1 || lastMonth > 12) return std::nullopt;
  const QDate first(*year, firstMonth, 1);
  // Months 2 and 4 of 2023 give 01/02/2023 to 30/04/2023. Months in reverse order are not refused
  // here: 5 and 3 give a period from 1 May to 31 March, which run turns down with its own message.
  return std::pair{first, masterdata::LastDayOfMonth(QDate(*year, lastMonth, 1))};
}

std::optional<int> ImportUndo::run(const ImportUndoRequest& request, const Progress& progress) {
  // The refusal has already been shown when this returns false, so no message is added.
  if (!mayRunOnJournal(m_modules, m_session, m_presenter, JournalRight::Delete)) return std::nullopt;
  if (!isValid(request)) {
    ShowInfoMessage(m_presenter, QStringLiteral("Selecione o sistema exportador?"));
    return std::nullopt;
  }
  // A period that ends before it starts would undo nothing and say so as if it had.
  if (request.first.isValid() && request.last.isValid() && request.first > request.last) {
    ShowInfoMessage(m_presenter, QStringLiteral("Período inválido !!!"));
    return std::nullopt;
  }
  const QString failed = QStringLiteral("Ocorreu um erro desfazendo a importação do período: \n");
  // The plan: the undo done and rolled back, so that the question follows
  // the entries really found, and nothing is locked while it is open.
  JournalWriteRetry retry(m_modules.VantorServer());
  std::vector<ListedEntry> listed;
  try {
    // The removal is really carried out here, so an entry that cannot be removed fails before the
    // question, not after it. The list is assigned as a whole, so an attempt repeated after a lock
    // conflict leaves no doubles. The callback sees this pass too, and its count starts over in
    // the write unit.
    retry.plan([&](db::Transaction& tx) { listed = removeAll(tx, request, nullptr, progress); });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return std::nullopt;
  }
  if (listed.empty()) {
    ShowInfoMessage(m_presenter, QStringLiteral("Nenhum lançamento importado no período."));
    return 0;
  }
  // The plan's transaction has ended by now, so a No needs no rollback.
  if (!ConfirmYesNo(
          m_presenter,
          QStringLiteral("O sistema desfez a importação do período!!!\nDeja gravar definitivamente?")))
    return std::nullopt;

  int removed = 0;
  try {
    retry.run([&](db::Transaction& tx) {
      // Passing the planned list makes removeAll compare it with what it finds now. The count is
      // assigned, not added to, because a retry runs this whole block again.
      removed = static_cast<int>(removeAll(tx, request, &listed, progress).size());
      writeAudit(tx, request, removed);
    });
  } catch (const PlanChanged&) {
    // The exception left the unit before its commit, so the rollback has already happened; the
    // user can start again with a new plan.
    ShowWarningMessage(m_presenter, planChangedText());
    return std::nullopt;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failed + db::errorMessage(e));
    return std::nullopt;
  }
  QString done = QStringLiteral("%1 lançamento(s) importado(s) excluído(s).").arg(removed);
  if (*request.system == ImportSystem::Ofx)
    done = QStringLiteral("Imoprtação OFX desfeita com sucesso!!\n") + done;
  ShowInfoMessage(m_presenter, done);
  return removed;
}

int ImportUndo::undo(const ImportUndoRequest& request, const Progress& progress) {
  if (!isValid(request)) throw std::invalid_argument("ImportUndo: incomplete request");
  int removed = 0;
  // No plan is needed here: the entries are listed and removed in one transaction, with no
  // question in between.
  JournalWriteRetry(m_modules.VantorServer()).run([&](db::Transaction& tx) {
    removed = static_cast<int>(removeAll(tx, request, nullptr, progress).size());
    // Written for a count of 0 as well, unlike in undoIn.
    writeAudit(tx, request, removed);
  });
  return removed;
}

int ImportUndo::undoIn(db::Transaction& tx, const ImportUndoRequest& request, const Progress& progress) {
  if (!isValid(request)) throw std::invalid_argument("ImportUndo: incomplete request");
  // There is no retry at this level. A lock conflict goes up to the caller, since only the owner
  // of the transaction can start the whole unit again.
  const int removed = static_cast<int>(removeAll(tx, request, nullptr, progress).size());
  if (removed > 0) writeAudit(tx, request, removed);
  return removed;
}

std::vector<ListedEntry> ImportUndo::removeAll(db::Transaction& tx, const ImportUndoRequest& request,
                                               const std::vector<ListedEntry>* planned,
                                               const Progress& progress) {
  // The query is tied to tx, which makes the switching part of the same unit as the removals. When
  // a step below throws, the enabling lines are skipped and the caller's rollback ends the unit.
  fw::SqlQuery switches(tx.connection(), &tx);
  fw::DisableDeleteTrigger(switches, kDeleteTrigger);
  for (const QLatin1StringView name : kUpdateTriggers)
    fw::DisableUpdateTrigger(switches, QString(name));
  const std::vector<ListedEntry> listed = list(tx, request);
  // Compared before the first removal, so a changed plan is noticed while no entry has been
  // touched.
  if (planned) requireSameEntries(*planned, listed);
  // The flag asks for removal at the listed versions. It is set only after a plan, when time has
  // passed between the user's question and this unit.
  removeListedEntries(tx, request.company, listed, planned != nullptr, progress);
  fw::EnableDeleteTrigger(switches, kDeleteTrigger);
  for (const QLatin1StringView name : kUpdateTriggers)
    fw::EnableUpdateTrigger(switches, QString(name));
  return listed;
}

std::vector<ListedEntry> ImportUndo::list(db::Transaction& tx, const ImportUndoRequest& request) {
  db::Connection& connection = tx.connection();
  const ImportSystem system = *request.system;
  const QString code = exporterCode(system);
  // By the day they were brought in, whatever their entry date or batch; the
  // wizard's own undo of exchange files goes by entry date instead.
  const bool byImportDay =
      system == ImportSystem::Automacao || (system == ImportSystem::Rovevozo && !request.byEntryDate);
  if (system == ImportSystem::Ofx) {
    // Only the postings themselves: the entries typed into the same
    // batches stay, with their balances.
    db::Statement s(connection, tx,
                    QStringLiteral("select ID_LANCAMENTO, ID_ITEM, IT_DATA, IT_TIPO, RDB$RECORD_VERSION "
                                   "from ITEM_LANCAMENTO where ID_EMPRESA = :E and "
                                   "IT_SISTEMA_EXPORTADOR = 'X' and IT_DATA between :D1 and :D2 "
                                   "order by ID_LANCAMENTO, ID_ITEM"));
    // The period applies whatever filterPeriod says, and a batch range is ignored. The fixed order
    // by entry and item lets two listings of the same entries come out alike.
    s.setParam(QStringLiteral("E"), request.company);
    s.setParam(QStringLiteral("D1"), request.first);
    s.setParam(QStringLiteral("D2"), request.last);
    s.open(tx);
    return fetchListed(s);
  }
  if (byImportDay) {
    db::Statement s(connection, tx,
                    QStringLiteral("select ID_LANCAMENTO, ID_ITEM, IT_DATA, IT_TIPO, RDB$RECORD_VERSION "
                                   "from ITEM_LANCAMENTO where ID_EMPRESA = :E and IT_TIPO = 'I' and "
                                   "IT_SISTEMA_EXPORTADOR = :S and DATA_AQUISICAO_IMPORTACAO between :D1 "
                                   "and :D2 order by ID_LANCAMENTO, ID_ITEM"));
    // An entry dated 31/01 but imported on 05/02 is found by a February period and not by a
    // January one. filterPeriod and the batch range play no part here either.
    s.setParam(QStringLiteral("E"), request.company);
    s.setParam(QStringLiteral("S"), code);
    s.setParam(QStringLiteral("D1"), request.first);
    s.setParam(QStringLiteral("D2"), request.last);
    s.open(tx);
    return fetchListed(s);
  }
  // By entry date within the period and/or by batch.
  db::Statement s(connection, tx,
                  QStringLiteral("select l.ID_LANCAMENTO, l.ID_ITEM, l.IT_DATA, l.IT_TIPO, "
                                 "i.RDB$RECORD_VERSION from SP_LIST_LANCAMENTO_EC(:E, :D1, :D2, 'I', :L1, "
                                 ":L2) l join ITEM_LANCAMENTO i on i.ID_EMPRESA = :E and "
                                 "i.ID_LANCAMENTO = l.ID_LANCAMENTO and i.ID_ITEM = l.ID_ITEM "
                                 "where l.IT_SISTEMA_EXPORTADOR = :S order by 1, 2"));
  // Also reached by ROVEVOZO with byEntryDate set. A filter that is off is passed as null dates or
  // as batches 0 and 0: batches 10 to 12 without a period send null, null, 10, 12. The join is
  // there for the record version, which belongs to the table's row and not to the procedure's
  // result.
  s.setParam(QStringLiteral("E"), request.company);
  s.setParam(QStringLiteral("D1"), request.filterPeriod ? db::Value(request.first) : db::Value());
  s.setParam(QStringLiteral("D2"), request.filterPeriod ? db::Value(request.last) : db::Value());
  s.setParam(QStringLiteral("L1"), request.filterBatch ? request.firstBatch : 0);
  s.setParam(QStringLiteral("L2"), request.filterBatch ? request.lastBatch : 0);
  s.setParam(QStringLiteral("S"), code);
  s.open(tx);
  // The three statements select the same five columns in the same order because fetchListed reads
  // them all.
  return fetchListed(s);
}

void ImportUndo::writeAudit(db::Transaction& tx, const ImportUndoRequest& request, int removed) {
  const ImportSystem system = *request.system;
  // The first three systems can be listed by the period without filterPeriod, so their text names
  // it regardless. FISCAL with batches 10 to 12, no period and 7 entries removed gives
  // "[Sistema:=FISCAL; Período:=; Lotes:=10 a 12; Lançamentos excluídos:=7]" after the heading.
  const bool byDate = system == ImportSystem::Automacao || system == ImportSystem::Rovevozo ||
                      system == ImportSystem::Ofx || request.filterPeriod;
  QString text =
      QStringLiteral("Desfazer Importação: [Sistema:=%1; Período:=%2; ")
          .arg(systemName(system),
               byDate ? dayText(request.first) + QStringLiteral(" a ") + dayText(request.last) : QString());
  if (request.filterBatch && system != ImportSystem::Ofx && system != ImportSystem::Automacao &&
      system != ImportSystem::Rovevozo)
    text += QStringLiteral("Lotes:=%1 a %2; ").arg(request.firstBatch).arg(request.lastBatch);
  text += QStringLiteral("Lançamentos excluídos:=%1]").arg(removed);

  // Inserted through tx, so the row is kept or dropped together with the removals it reports.
  m_modules.InsertLogRecord(tx, m_session, QStringLiteral("ITEM_LANCAMENTO"), text, request.company);
}

} // namespace ld::journal
