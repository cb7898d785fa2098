/*
 * Saves, updates and deletes journal entries, each change in one unit whose entry, balances and
 * audit row commit together or not at all. Update and delete first lock the stored row at the
 * version the page or grid read, and a row that is gone or rewritten ends the unit with a refusal.
 * Units run through runUnit, which repeats them on conflicts, so they set the results they hand
 * out afresh on each attempt. Only after the commit are the draft and context changed for the next
 * entry. The lookups made then use short transactions of their own, and a failure there is shown
 * without touching the committed change.
 */
#include "journal/JournalWriter.h"

#include "framework/base/Messages.h"
#include "framework/session/Login.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/EntryValidator.h"
#include "journal/JournalShared.h"
#include "journal/JournalWriteRetry.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

const QString kDeadLock = QStringLiteral("DeadLock: Error crítico no sistema ! Tente salvar novamente");
const QString kSaveFailed = QStringLiteral("Ocorreu um erro ao gravar o lançamento. ");
const QString kDeleteFailed = QStringLiteral("Ocorreu um erro ao excluír o registro : ");
// Both places are filled by number10, so a move from 41 to 42 reads 0000000041 and 0000000042.
const QString kNumberChanged = QStringLiteral("Número do lançamento foi alterado de %1 para: %2");
const QString kNoDeleteRight =
    QStringLiteral("Usuário não tem acesso para Excluir Lancamentos Contábeis !!!");
const QString kNoDeleteCorrection =
    QStringLiteral("Você não pode excluir lançamentos de Correção e Depreciação !!!");
const QString kNoDeleteClosing = QStringLiteral("Você não pode excluir lançamentos de Encerramento !!!");
const QString kOtherUsersDelete =
    QStringLiteral("ATENÇÃO !!! Este lançamento pertence a outro usuário.\n"
                   "Para excluir só o próprio usuário ou um usuário SUPERVISOR.");
const QString kAskDelete = QStringLiteral("Tem certeza que deseja excluir este LANÇAMENTO ??? ");
const QString kAskDeleteSelected = QStringLiteral("Deseja excluir o(s) lançamento(s) selecionado(s) ???\n"
                                                  "O sistema não exclui os lançamentos de Encerramento e "
                                                  "Depreciação");
// Every audit row written here carries this table name, although the entries themselves are stored
// in ITEM_LANCAMENTO.
const QString kBatchAuditTable = QStringLiteral("LANCAMENTO");

QString number10(int n) {
  return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}

// The amount as the general number format writes it: no grouping, no
// trailing zeros, a comma before the decimals.
QString generalNumber(const Money& amount) {
  QString text = amount.toString(Money::Decimals, QLatin1Char(','));
  // The comma stops this loop, so zeros of the whole part survive: 1500,00 becomes "1500," here
  // and 1500 after the next step, while 150,50 becomes 150,5.
  while (text.endsWith(QLatin1Char('0')))
    text.chop(1);
  if (text.endsWith(QLatin1Char(','))) text.chop(1);
  // A negative zero would otherwise keep its sign once the decimals are gone.
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// A side as the balance procedures see it: nothing at all without an
// account, no asset unless it is above 0.
masterdata::EntrySide normalised(const masterdata::EntrySide& side) {
  // Without an account the branch, cost centre and asset are dropped too. Two such sides then
  // compare equal whatever was left in their other fields, which UpdateLoadedEntry relies on to
  // tell whether a side changed.
  if (side.account <= 0) return {};
  masterdata::EntrySide s = side;
  if (s.asset < 0) s.asset = 0;
  return s;
}

// The suffix, DEBITO or CREDITO, completes the four parameter names, so a procedure used here must
// name its sides in this pattern. Normalising a side that is already normalised changes nothing,
// so callers may pass either kind.
void setEntrySide(db::StoredProc& proc, const QString& suffix, const masterdata::EntrySide& side) {
  const masterdata::EntrySide s = normalised(side);
  proc.setParam(QStringLiteral("PID_PLANO_") + suffix, s.account);
  proc.setParam(QStringLiteral("PID_FILIAL_") + suffix, s.branch);
  proc.setParam(QStringLiteral("PID_CUSTO_") + suffix, s.costCentre);
  proc.setParam(QStringLiteral("PID_PATRIMONIO_") + suffix, s.asset);
}

} // namespace

// The procedures and statements of the writer, prepared once per main
// connection.
struct JournalWriter::Procs {
  explicit Procs(db::Connection& c)
      : connection(&c), insertItem(c, QStringLiteral("SP_INSERT_ITEM")),
        updateItem(c, QStringLiteral("SP_UPDATE_ITEM")), saldos(c, QStringLiteral("SP_SALDOS")),
        deleteItem(c, QStringLiteral("SP_DELETE_ITEM_LANCAMENTO")),
        lastItem(c, QStringLiteral("SP_LAST_COD_ITEM")),
        groupTotals(c, QStringLiteral("SP_DIFERENCA_SALDO_GRUPO")),
        counterpart(c, QStringLiteral("SP_LOCATE_CP_HISTORICO")),
        log(c, QStringLiteral("SP_INSERT_LOG_RECORD")) {}

  // Kept to compare addresses: procs() rebuilds the whole set when the main connection is another
  // object.
  db::Connection* connection;
  db::StoredProc insertItem;
  db::StoredProc updateItem;
  db::StoredProc saldos;
  db::StoredProc deleteItem;
  db::StoredProc lastItem;
  db::StoredProc groupTotals;
  db::StoredProc counterpart;
  db::StoredProc log;
  // Building these statements takes a transaction, which the constructor does not have. Each is
  // therefore created at its first use and then reused with the transaction of the moment.
  std::unique_ptr<db::Statement> readLocked;
  std::unique_ptr<db::Statement> lastWriter;
  std::unique_ptr<db::Statement> batchExists;
};

// The stored entry as the unit read it under its lock.
struct JournalWriter::StoredRow {
  // Both sides are held normalised, so they can be compared directly with the normalised sides of
  // a draft.
  masterdata::EntrySide debit;
  masterdata::EntrySide credit;
  Money amount;
  QDate date;
  QString history;
  QString type;
  int userId = 0;
};

JournalWriter::JournalWriter(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

// Defined here because Procs is a complete type only in this file, and destroying it needs the
// full definition.
JournalWriter::~JournalWriter() = default;

// Returns the prepared set for the current main connection. A rebuild destroys the former set, so
// callers take the reference afresh for each piece of work instead of keeping it.
JournalWriter::Procs& JournalWriter::procs() {
  db::Connection& c = m_modules.VantorServer();
  if (!m_procs || m_procs->connection != &c) m_procs = std::make_unique<Procs>(c);
  return *m_procs;
}

// --- Audit --------------------------------------------------------------------------------

QString JournalWriter::EntryAuditKey(const AuditKeyValues& v) {
  // Builds the audit text from plain values, so that a draft and a stored row give the same
  // layout. The batch is padded to five digits and the entry number is not: batch 12, entry 7
  // starts "Lote: 00012; Lanc: 7; ". An asset below 0 is written as 0.
  const auto n = [](int x) { return QString::number(x); };
  return QStringLiteral("Lote: ") + QStringLiteral("%1").arg(v.batch, 5, 10, QLatin1Char('0')) +
         QStringLiteral("; Lanc: ") + n(v.number) + QStringLiteral("; ") + QStringLiteral("Data: ") +
         v.date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("; Valor: ") +
         generalNumber(v.amount) + QStringLiteral("; Co. Déb.: ") + n(v.debit.account) +
         QStringLiteral("; Co. Cré.: ") + n(v.credit.account) + QStringLiteral("; Fi. Déb.: ") +
         n(v.debit.branch) + QStringLiteral("; Fi. Cré.: ") + n(v.credit.branch) +
         QStringLiteral("; Cs. Déb.: ") + n(v.debit.costCentre) + QStringLiteral("; Cs. Cré.: ") +
         n(v.credit.costCentre) + QStringLiteral("; Pa. Déb.: ") + n(v.debit.asset > 0 ? v.debit.asset : 0) +
         QStringLiteral("; Pa. Cré.: ") + n(v.credit.asset > 0 ? v.credit.asset : 0) +
         QStringLiteral("; Histórico: ") + v.history;
}

// The history is a separate argument because a delete passes the text the entry was loaded with,
// while a save passes the text on the page.
QString JournalWriter::EntryAuditKey(const EntryDraft& draft, const QString& history) {
  return EntryAuditKey(AuditKeyValues{draft.batch, draft.number, draft.date, draft.amount,
                                      draft.debit.entrySide(), draft.credit.entrySide(), history});
}

void JournalWriter::writeAudit(db::Transaction& transaction, int operation, const QString& key) {
  // The row LogDataSet writes, in the unit's transaction: it is committed
  // with the change or not at all.
  const fw::TsysControl& session = m_modules.control();
  db::StoredProc& log = procs().log;
  log.clearParams();
  log.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(session.UserId));
  log.setParam(QStringLiteral("PID_EMPRESA"), static_cast<int>(session.Empresa));
  log.setParam(QStringLiteral("PID_FILIAL"), static_cast<int>(session.Estabelecimento));
  log.setParam(QStringLiteral("PLG_TABELA"), kBatchAuditTable);
  // The time is taken inside the unit, so after a retry the row carries the time of the attempt
  // that was committed.
  log.setParam(QStringLiteral("PLG_DATA_MAQ"), m_modules.now());
  log.setParam(QStringLiteral("PLG_HISTORICO"), fw::TsysDataModules::BuildLogText(operation, key, nullptr));
  log.execute(transaction);
}

// --- Units --------------------------------------------------------------------------------

void JournalWriter::runUnit(const std::function<void(db::Transaction&)>& work) {
  // Each unit gets a retry object of its own, so it starts with the full number of attempts and
  // with retries for the chart's code key switched off.
  JournalWriteRetry retry(m_modules.VantorServer());
  retry.run([&](db::Transaction& transaction) {
    work(transaction);
    // The hook runs last in every attempt, before the commit. An exception from it undoes the work
    // like one from the work itself, and it must bear being run more than once.
    if (m_beforeCommit) m_beforeCommit(transaction);
  });
}

// Rethrows the caught exception to sort it by type: a refusal shows its own text, a database error
// is either a lasting conflict or the given failure text with the engine's message, and other
// standard exceptions get the failure text too. It is called after the unit has ended, so no lock
// is held while the user reads the message.
void JournalWriter::showUnitError(const std::exception_ptr& error, const QString& failure) {
  try {
    std::rethrow_exception(error);
  } catch (const EntryRefused& refused) {
    ShowErrorMessage(m_presenter, refusalText(refused));
  } catch (const db::DbError& e) {
    // A conflict that lasted through every attempt: the count starts again
    // at the next save.
    if (JournalWriteRetry::isRetryable(e))
      ShowErrorMessage(m_presenter, kDeadLock);
    else
      ShowErrorMessage(m_presenter, failure + QLatin1Char('\n') + e.message());
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failure + QLatin1Char('\n') + QString::fromUtf8(e.what()));
  }
}

// Reads one entry and locks it until the transaction ends, so what is returned stays true while
// the unit updates or deletes it. When a conflict rolls an attempt back, the next one asks for the
// same version again: if another workstation has committed a change meanwhile, the unit is refused
// and that change is not overwritten.
JournalWriter::StoredRow JournalWriter::readLocked(db::Transaction& transaction, int company, int batch,
                                                   int item, const std::optional<qint64>& version) {
  // The version is compared as the row is read, before the lock: locking
  // the row gives it a version of this transaction's own.
  Procs& p = procs();
  if (!p.readLocked)
    p.readLocked = std::make_unique<db::Statement>(
        *p.connection, transaction,
        QStringLiteral("select ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_PATRIMONIO_DEBITO, "
                       "ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, ID_PATRIMONIO_CREDITO, "
                       "IT_VALOR, IT_DATA, IT_HISTORICO, IT_TIPO, ID_USUARIO from ITEM_LANCAMENTO "
                       "where ID_EMPRESA = :E and ID_LANCAMENTO = :L and ID_ITEM = :I "
                       "and RDB$RECORD_VERSION = :V with lock"));
  db::Statement& s = *p.readLocked;
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("L"), batch);
  s.setParam(QStringLiteral("I"), item);
  s.setParam(QStringLiteral("V"), version);
  s.open(transaction);
  if (s.fetch()) {
    StoredRow row;
    row.debit = normalised({intOf(s.value(0)), intOf(s.value(1)), intOf(s.value(2)), intOf(s.value(3))});
    row.credit = normalised({intOf(s.value(4)), intOf(s.value(5)), intOf(s.value(6)), intOf(s.value(7))});
    // A missing amount counts as zero, which also lets the row pass the zero amount test in
    // DeleteSelectedEntries.
    row.amount = s.value(8).isNull() ? Money() : s.value(8).toMoney();
    row.date = s.value(9).toDate();
    row.history = s.value(10).toString();
    // The type is compared with single letters later, so padding blanks must go.
    row.type = s.value(11).toString().trimmed();
    row.userId = intOf(s.value(12));
    s.close();
    return row;
  }
  // The statement is shared by all calls, so its cursor is closed on this path as well as after a
  // hit.
  s.close();

  // Not at that version: removed, or written since it was read.
  if (!p.lastWriter)
    p.lastWriter = std::make_unique<db::Statement>(
        *p.connection, transaction,
        QStringLiteral("select ID_USUARIO from ITEM_LANCAMENTO "
                       "where ID_EMPRESA = :E and ID_LANCAMENTO = :L and ID_ITEM = :I"));
  db::Statement& w = *p.lastWriter;
  w.setParam(QStringLiteral("E"), company);
  w.setParam(QStringLiteral("L"), batch);
  w.setParam(QStringLiteral("I"), item);
  w.open(transaction);
  // The result and the user are copied before the cursor closes, because the row can be read only
  // while it is open. No row means the entry was removed; a row means it was written again, and
  // its user is named in the refusal.
  const bool stored = w.fetch();
  const int writer = stored ? intOf(w.value(0)) : 0;
  w.close();
  if (!stored) throw EntryRefused{kNotFound};
  throw EntryRefused{QString(), true, writer};
}

// A refusal with a text of its own is returned as it is. For a changed entry the user's name is
// looked up only now, outside the unit, and a failed or empty lookup falls back to the message
// without a name.
QString JournalWriter::refusalText(const EntryRefused& refused) {
  if (!refused.changedElsewhere) return refused.text;
  QString name;
  try {
    name = fw::GetUserField(m_modules, refused.changedBy, QStringLiteral("US_NOME")).toString();
  } catch (const std::exception&) {
    // The refusal stands without the name.
  }
  return name.isEmpty() ? kChangedByAnother : formatMessage(kChangedByOther, {name});
}

// --- Save ---------------------------------------------------------------------------------

JournalWriter::Inserted JournalWriter::InsertCurrentEntry(db::Transaction& transaction,
                                                          const EntryDraft& draft,
                                                          const WorkbenchContext& context) {
  // The draft's number is not handed over: the number comes back from the insert, and SaveEntry
  // compares it with the one the page showed. The open group is passed on so that the new entry
  // can join it.
  masterdata::EntryItem entry;
  entry.useBatch = context.UseBatches;
  entry.history = draft.history;
  entry.date = draft.date;
  entry.entryType = QStringLiteral("N");
  entry.amount = draft.amount;
  entry.batch = draft.batch;
  entry.debit = draft.debit.entrySide();
  entry.credit = draft.credit.entrySide();
  entry.group = context.CurrentGroup;
  draft.fiscal.copyTo(entry);
  db::StoredProc& proc = procs().insertItem;
  const masterdata::AccountingLib lib(m_modules, context.LastGrau);
  Inserted result;
  result.item = lib.InsertEntry(proc, transaction, entry);
  // The group is an output of the run InsertEntry has just made on this same procedure object, so
  // it must be read before the object is used again.
  result.group = intOf(proc.value(QStringLiteral("RID_ITEM_GRUPO")));
  return result;
}

// Locks the stored row, writes the entry and then corrects the balances. The row has to be read
// first, because its old sides, amount and date are needed to take the former balances back and
// are gone after the update.
void JournalWriter::UpdateLoadedEntry(db::Transaction& transaction, const EntryDraft& draft,
                                      const WorkbenchContext& context) {
  if (!draft.loaded) throw EntryRefused{kNotFound};
  const LoadedEntry& loaded = *draft.loaded;
  const StoredRow stored =
      readLocked(transaction, context.Company, loaded.batch, loaded.item, loaded.recordVersion);

  // Normalised before the comparison below, so that an asset of -1 on the page and 0 in the row do
  // not count as a change.
  const masterdata::EntrySide debit = normalised(draft.debit.entrySide());
  const masterdata::EntrySide credit = normalised(draft.credit.entrySide());
  Procs& p = procs();
  db::StoredProc& update = p.updateItem;
  update.clearParams();
  update.setParam(QStringLiteral("PID_EMPRESA"), context.Company);
  // The row is addressed by the batch and number it was loaded with, not by those now on the page.
  update.setParam(QStringLiteral("PID_LANCAMENTO"), loaded.batch);
  update.setParam(QStringLiteral("PID_ITEM"), loaded.item);
  update.setParam(QStringLiteral("PIT_DATA"), draft.date);
  update.setParam(QStringLiteral("PIT_HISTORICO"), draft.history);
  update.setParam(QStringLiteral("PIT_VALOR"), draft.amount);
  setEntrySide(update, QStringLiteral("DEBITO"), debit);
  setEntrySide(update, QStringLiteral("CREDITO"), credit);
  update.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_modules.control().UserId));
  update.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
  const EntryFiscalColumns& f = draft.fiscal;
  update.setParam(QStringLiteral("PIT_HISTORICO_COMPLEMENTO"), f.historyComplement);
  update.setParam(QStringLiteral("PIT_TIPO_LALUR"), f.lalurType);
  update.setParam(QStringLiteral("PIT_LANCAMENTO_EXPURGADO"), f.purged);
  update.setParam(QStringLiteral("PIT_DATA_F"), f.dateF);
  update.setParam(QStringLiteral("PIT_HISTORICO_F"), f.historyF);
  update.setParam(QStringLiteral("PIT_DATA_EF"), f.dateEF);
  update.setParam(QStringLiteral("PIT_HISTORICO_EF"), f.historyEF);
  update.setParam(QStringLiteral("PID_DEBITO_F"), f.debitF);
  update.setParam(QStringLiteral("PID_CREDITO_F"), f.creditF);
  update.setParam(QStringLiteral("PID_DEBITO_EF"), f.debitEF);
  update.setParam(QStringLiteral("PID_CREDITO_EF"), f.creditEF);
  update.execute(transaction);

  // The balances move from what is stored (its sides, amount, month and
  // type) to what the page holds, under the stored type; a side moves only
  // when it, the amount or the date changed.
  const bool sameAmountAndDate = stored.amount == draft.amount && stored.date == draft.date;
  const bool debitStays = sameAmountAndDate && stored.debit == debit;
  const bool creditStays = sameAmountAndDate && stored.credit == credit;
  // An edit of the history or fiscal columns alone ends here and touches no balance row, which
  // also avoids conflicts with other workstations on those rows.
  if (debitStays && creditStays) return;
  const QString type = stored.type.isEmpty() ? QStringLiteral("N") : stored.type;
  db::StoredProc& saldos = p.saldos;
  // Sends one half of the correction to the balance procedure; a side that stays goes as an empty
  // side with amount 0. The parameters are cleared first because the two calls fill different
  // amount parameters, and the old amounts must not carry over into the second call.
  const auto move = [&](const QDate& date, const masterdata::EntrySide& d, const masterdata::EntrySide& c,
                        const Money& amount, const QString& debitAmount, const QString& creditAmount) {
    saldos.clearParams();
    saldos.setParam(QStringLiteral("PID_EMPRESA"), context.Company);
    saldos.setParam(QStringLiteral("PTIPO"), type);
    saldos.setParam(QStringLiteral("PEXERCICIO"), masterdata::LastDayOfMonth(date));
    setEntrySide(saldos, QStringLiteral("DEBITO"), debitStays ? masterdata::EntrySide{} : d);
    setEntrySide(saldos, QStringLiteral("CREDITO"), creditStays ? masterdata::EntrySide{} : c);
    saldos.setParam(debitAmount, debitStays ? Money() : amount);
    saldos.setParam(creditAmount, creditStays ? Money() : amount);
    saldos.execute(transaction);
  };
  // The first call takes the stored values out and the second puts the new ones in, each in the
  // month of its own date. If an entry of 100 only changes its debit account from 10 to 20,
  // account 10 goes out with 100 as the old debit, account 20 comes in with 100 as the new debit,
  // and the credit side is empty in both calls.
  move(stored.date, stored.debit, stored.credit, stored.amount, QStringLiteral("PIT_OLD_DEBITO"),
       QStringLiteral("PIT_OLD_CREDITO"));
  move(draft.date, debit, credit, draft.amount, QStringLiteral("PIT_DEBITO"), QStringLiteral("PIT_CREDITO"));
}

// Writes the draft as a new entry or over the loaded one, depending on the mode, and then prepares
// the page for the next entry. If the write fails, the draft and the context stay as they were, so
// the user can save again. In Browse mode the unit writes nothing and written stays false, but the
// page is still reset.
WriteResult JournalWriter::SaveEntry(EntryDraft& draft, WorkbenchContext& context) {
  WriteResult result;
  if (context.Mode != WorkbenchMode::Browse &&
      (draft.amountUnreadable || !EntryAmountInRange(draft.amount))) {
    ShowInfoMessage(m_presenter, EntryAmountLimitMessage());
    return result;
  }
  // Kept because the counterpart lookup in resetAfterSave may replace the history even when the
  // user asked to keep it; it is put back after the reset.
  const QString typedHistory = draft.history;
  const QString key = EntryAuditKey(draft, draft.history);
  const WorkbenchMode mode = context.Mode;
  if (mode == WorkbenchMode::Insert) result.statusText = QString();
  const int expected = draft.number;
  Inserted inserted;
  int lastItem = 0;
  try {
    runUnit([&](db::Transaction& transaction) {
      if (mode == WorkbenchMode::Insert) {
        // Assigned to a variable outside the unit on every attempt, so what remains afterwards
        // belongs to the attempt that was committed.
        inserted = InsertCurrentEntry(transaction, draft, context);
        writeAudit(transaction, fw::opInsert, key);
      } else if (mode == WorkbenchMode::Edit) {
        UpdateLoadedEntry(transaction, draft, context);
        Procs& p = procs();
        p.lastItem.clearParams();
        p.lastItem.setParam(QStringLiteral("PID_EMPRESA"), context.Company);
        // Without batches the number series is asked for with batch 0, whatever the draft holds.
        p.lastItem.setParam(QStringLiteral("PID_LOTE"), context.UseBatches ? draft.batch : 0);
        p.lastItem.execute(transaction);
        // An edited entry may lie anywhere in the series, so the next number comes from the last
        // entry and not from the edited one.
        lastItem = intOf(p.lastItem.value(QStringLiteral("RID_ITEM")));
        writeAudit(transaction, fw::opUpdate, key);
      }
    });
  } catch (...) {
    showUnitError(std::current_exception(), kSaveFailed);
    return result;
  }

  // Committed: from here on nothing undoes the save, and the page moves on
  // to the next entry whatever else fails.
  result.written = mode != WorkbenchMode::Browse;
  if (mode == WorkbenchMode::Insert) {
    context.CurrentGroup = inserted.group;
    // The number on the page is only a forecast. If it showed 41 and another workstation took 41
    // first, the entry is stored as 42, the user is told of the change, and the page goes on with
    // 43.
    if (expected < inserted.item)
      result.statusText = kNumberChanged.arg(number10(expected), number10(inserted.item));
    draft.number = inserted.item + 1;
  } else if (mode == WorkbenchMode::Edit) {
    draft.number = lastItem + 1;
  }
  result.refreshSearch = true;
  resetAfterSave(draft, context, result);
  if (draft.keepHistory) draft.history = typedHistory;
  // Taken before refreshGroup, which sets the current group to 0 once it balances. The caller thus
  // still learns the group this entry went into.
  result.group = context.CurrentGroup;
  // Must follow resetAfterSave, which zeroes the amount. If the group is still open by -40, the
  // page then proposes 40 for the next entry.
  refreshGroup(context);
  if (context.CurrentGroup > 0 && !context.GroupDifference.isZero())
    draft.amount = context.GroupDifference.abs();
  result.lastChangeText = QStringLiteral(" Última alteração Inexistente ");
  result.lastChangeHint =
      formatMessage(QStringLiteral("Última modificação efetuada por (%s)"), {QStringLiteral("Inexistente")});
  return result;
}

// Empties what the user did not choose to keep and picks the next field: the debit side if it was
// cleared, otherwise the credit side if that was cleared, otherwise the date. The history survives
// only if it is kept or both accounts are.
void JournalWriter::resetAfterSave(EntryDraft& draft, WorkbenchContext& context, WriteResult& result) {
  if (!draft.keepDebitAccount) {
    draft.debit.clear();
    result.focus = NextFocus::DebitSide;
    if (!draft.keepHistory) draft.history.clear();
  }
  if (!draft.keepCreditAccount) {
    draft.credit.clear();
    if (draft.keepDebitAccount) result.focus = NextFocus::CreditSide;
    if (!draft.keepHistory) draft.history.clear();
  }
  if (draft.keepDebitAccount && draft.keepCreditAccount) result.focus = NextFocus::Date;
  // Drops the tie to the saved entry, so a later update or delete cannot reach it through this
  // draft.
  draft.loaded.reset();
  draft.historyCode = 0;
  draft.amount = Money();
  draft.fiscal = EntryFiscalColumns{};
  result.hideFiscalNotes = true;
  if (draft.keepDebitAccount && draft.keepCreditAccount && context.AutoCounterpart) {
    try {
      db::Transaction read(m_modules.VantorServer(),
                           {db::TransactionOptions::Isolation::ReadCommitted, true, 3, true});
      read.start();
      const masterdata::AccountingLib lib(m_modules, context.LastGrau);
      // The lookup works on copies, which go to the draft only after the read has committed; a
      // failure leaves the history as it was and does not affect the saved entry.
      int historyId = draft.historyCode;
      QString text = draft.history;
      lib.LocateCounterpartHistory(procs().counterpart, read, draft.debit.account, draft.credit.account,
                                   historyId, text);
      read.commit();
      draft.historyCode = historyId;
      draft.history = text;
    } catch (const std::exception& e) {
      ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    }
  }
  context.Mode = WorkbenchMode::Insert;
}

// Reads again how far the open group is from balancing. Without an open group the difference is
// set to 0, so that an old value is not proposed as the next amount.
void JournalWriter::refreshGroup(WorkbenchContext& context) {
  if (context.CurrentGroup <= 0) {
    context.GroupDifference = Money();
    return;
  }
  try {
    db::Transaction read(m_modules.VantorServer(),
                         {db::TransactionOptions::Isolation::ReadCommitted, true, 3, true});
    read.start();
    db::StoredProc& totals = procs().groupTotals;
    totals.clearParams();
    totals.setParam(QStringLiteral("PID_EMPRESA"), context.Company);
    totals.setParam(QStringLiteral("PID_ITEM_GRUPO"), context.CurrentGroup);
    totals.execute(read);
    context.GroupDifference = totals.value(QStringLiteral("RDIFERENCA")).toMoney();
    read.commit();
  } catch (const std::exception& e) {
    // The group stays open with the difference it had: the new one is
    // unknown, not 0.
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return;
  }
  // A balanced group is closed here, so the next entry is inserted without a group to join. The
  // error path returns earlier and never closes one.
  if (context.GroupDifference.isZero()) context.CurrentGroup = 0;
}

// --- Delete -------------------------------------------------------------------------------

void JournalWriter::deleteEntry(db::Transaction& transaction, int company, const StoredRow& row, int batch,
                                int item) {
  // The row must come from readLocked in the same transaction. Its stored date gives the month to
  // correct, since the date on the page may have been changed without being saved.
  db::StoredProc& del = procs().deleteItem;
  del.clearParams();
  del.setParam(QStringLiteral("PID_EMPRESA"), company);
  del.setParam(QStringLiteral("PEXERCICIO"), masterdata::LastDayOfMonth(row.date));
  del.setParam(QStringLiteral("PID_LANCAMENTO"), batch);
  del.setParam(QStringLiteral("PID_ITEM"), item);
  del.setParam(QStringLiteral("PEXCLUIR_LANC"), QStringLiteral("S"));
  del.setParam(QStringLiteral("PTIPO"), QStringLiteral("N"));
  del.execute(transaction);
}

// Checks the right, the type and the owner before asking, so the user is never asked about a
// delete that these rules refuse. With nothing loaded, or in Insert mode, it ends without a
// message.
WriteResult JournalWriter::DeleteCurrentEntry(EntryDraft& draft, WorkbenchContext& context) {
  if (!context.CanDelete) {
    ShowInfoMessage(m_presenter, kNoDeleteRight);
    return {};
  }
  const QString type = draft.loadedType();
  if (type == QStringLiteral("D")) {
    ShowErrorMessage(m_presenter, kNoDeleteCorrection);
    return {};
  }
  if (type == QStringLiteral("E")) {
    ShowErrorMessage(m_presenter, kNoDeleteClosing);
    return {};
  }
  if (draft.loaded && !context.IsSupervisor && draft.loaded->userId != context.UserId) {
    ShowInfoMessage(m_presenter, kOtherUsersDelete);
    return {};
  }
  if (context.Mode == WorkbenchMode::Insert || !draft.loaded) return {};
  if (!ConfirmYesNo(m_presenter, kAskDelete)) return {};
  WriteResult result = DeleteLoadedEntry(draft, context);
  // The deleted entry may have belonged to the open group, so the difference is read again.
  refreshGroup(context);
  return result;
}

// Asks no question and checks no rights; DeleteCurrentEntry does both before calling it. The page
// is cleared only after the commit, so a failed delete leaves the entry on it.
WriteResult JournalWriter::DeleteLoadedEntry(EntryDraft& draft, WorkbenchContext& context) {
  WriteResult result;
  if (draft.loaded) {
    const LoadedEntry loaded = *draft.loaded;
    const QString key = EntryAuditKey(draft, loaded.history);
    try {
      runUnit([&](db::Transaction& transaction) {
        const StoredRow stored =
            readLocked(transaction, context.Company, loaded.batch, loaded.item, loaded.recordVersion);
        deleteEntry(transaction, context.Company, stored, loaded.batch, loaded.item);
        writeAudit(transaction, fw::opDelete, key);
      });
      result.written = true;
      result.removed = 1;
      result.closeResultSets = true;
      result.hideFiscalNotes = true;
      clearAfterDelete(draft, context);
    } catch (...) {
      showUnitError(std::current_exception(), kDeleteFailed);
    }
  }
  // The number is renewed after a failure too, and also when no entry was loaded.
  draft.number = nextNumber(context, draft);
  return result;
}

// Deletes the selected rows in a single unit. A row the rules exclude is passed over and stays,
// but a row that is gone or changed refuses the whole selection, and the rows already deleted come
// back with the rollback.
WriteResult JournalWriter::DeleteSelectedEntries(const std::vector<SelectedEntry>& rows, EntryDraft& draft,
                                                 WorkbenchContext& context) {
  WriteResult result;
  if (rows.empty()) return result;
  if (!context.CanDelete) {
    ShowInfoMessage(m_presenter, kNoDeleteRight);
    return result;
  }
  if (!ConfirmYesNo(m_presenter, kAskDeleteSelected)) return result;
  int removed = 0;
  try {
    runUnit([&](db::Transaction& transaction) {
      // A retry starts the list again, so the count must too: with five rows and a conflict after
      // the third, the second attempt would otherwise report eight.
      removed = 0;
      // Each row may be listed only once: the first pass locks or deletes it, so a second would no
      // longer find the version it asks for and would refuse the whole unit.
      for (const SelectedEntry& row : rows) {
        // The rules judge the row as stored now, under its lock, which
        // is the row the grid showed: any other version is refused.
        const StoredRow stored =
            readLocked(transaction, context.Company, row.batch, row.item, row.recordVersion);
        const bool typed = stored.type == QStringLiteral("N") || stored.type == QStringLiteral("I");
        // Rows of type E or D may go only when their amount is zero: an E row of 0 is deleted, one
        // of 250 is passed over.
        const bool emptyRun = (stored.type == QStringLiteral("E") || stored.type == QStringLiteral("D")) &&
                              stored.amount.isZero();
        if (!typed && !emptyRun) continue;
        // Rows of other users are passed over without a message unless the user is a supervisor.
        // The lock taken on them lasts until the unit ends.
        if (!context.IsSupervisor && stored.userId != context.UserId) continue;
        deleteEntry(transaction, context.Company, stored, row.batch, row.item);
        // The audit text comes from the locked row, because the draft on the page need not be one
        // of the selected entries.
        writeAudit(transaction, fw::opDelete,
                   EntryAuditKey(AuditKeyValues{row.batch, row.item, stored.date, stored.amount, stored.debit,
                                                stored.credit, stored.history}));
        ++removed;
      }
    });
    // When every row was passed over, the unit still commits, but nothing counts as written.
    result.written = removed > 0;
    result.removed = removed;
    result.refreshGrid = true;
    result.hideFiscalNotes = true;
    clearAfterDelete(draft, context);
  } catch (...) {
    showUnitError(std::current_exception(), kDeleteFailed);
  }
  draft.number = nextNumber(context, draft);
  return result;
}

// Starts a new draft that keeps only the batch and the three keep choices. Unlike resetAfterSave,
// it empties the accounts and the history even when they are marked to be kept. The number is left
// for nextNumber to fill in.
void JournalWriter::clearAfterDelete(EntryDraft& draft, WorkbenchContext& context) {
  EntryDraft cleared;
  cleared.batch = draft.batch;
  cleared.keepDebitAccount = draft.keepDebitAccount;
  cleared.keepCreditAccount = draft.keepCreditAccount;
  cleared.keepHistory = draft.keepHistory;
  draft = cleared;
  context.Mode = WorkbenchMode::Insert;
}

// Gives the number to show for the next entry, one above the last stored. Nothing is reserved, so
// another workstation may still take it first. It can also set the draft's batch to 0, and on an
// error it returns the number the draft already has.
int JournalWriter::nextNumber(const WorkbenchContext& context, EntryDraft& draft) {
  try {
    db::Transaction read(m_modules.VantorServer(),
                         {db::TransactionOptions::Isolation::ReadCommitted, true, 3, true});
    read.start();
    Procs& p = procs();
    int batch = context.UseBatches ? draft.batch : 0;
    if (batch > 0) {
      // The last entry of a batch takes the batch along: the page then has
      // no batch, and the next post asks for one.
      if (!p.batchExists)
        p.batchExists = std::make_unique<db::Statement>(
            *p.connection, read,
            QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = :E and ID_LANCAMENTO = :L"));
      p.batchExists->setParam(QStringLiteral("E"), context.Company);
      p.batchExists->setParam(QStringLiteral("L"), batch);
      p.batchExists->execute(read);
      // Both are set to 0, so the last number is asked for without the vanished batch.
      if (intOf(p.batchExists->value(0)) == 0) batch = draft.batch = 0;
    }
    p.lastItem.clearParams();
    p.lastItem.setParam(QStringLiteral("PID_EMPRESA"), context.Company);
    p.lastItem.setParam(QStringLiteral("PID_LOTE"), batch);
    p.lastItem.execute(read);
    const int last = intOf(p.lastItem.value(QStringLiteral("RID_ITEM")));
    read.commit();
    return last + 1;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return draft.number;
  }
}

} // namespace ld::journal
