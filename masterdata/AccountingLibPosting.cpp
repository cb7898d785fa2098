// The journal helpers of AccountingLib: batches, entries, entry groups and
// the check that an entry was not changed meanwhile.

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

namespace ld::masterdata {

namespace {

// A side travels only when its account is above 0, and its asset only when
// that is above 0 too; anything else is sent as zeros.
void setSide(db::StoredProc& proc, const QString& suffix, const EntrySide& side) {
  // The account decides for the whole side: account 0 with branch 3 and cost centre 7 sends four
  // zeros, so a one-sided entry carries no stray branch or cost centre.
  const bool used = side.account > 0;
  proc.setParam(QStringLiteral("PID_PLANO_") + suffix, used ? side.account : 0);
  proc.setParam(QStringLiteral("PID_FILIAL_") + suffix, used ? side.branch : 0);
  proc.setParam(QStringLiteral("PID_CUSTO_") + suffix, used ? side.costCentre : 0);
  // The asset has a second condition of its own: account 15 with asset -1 keeps its account,
  // branch and cost centre and sends asset 0.
  proc.setParam(QStringLiteral("PID_PATRIMONIO_") + suffix, used && side.asset > 0 ? side.asset : 0);
}

} // namespace

// The number passed in is only a request. Callers must go on with the returned RID_LANCAMENTO when
// they post entries into the batch, because the procedure decides the number.
int AccountingLib::NewBatch(db::StoredProc& proc, db::Transaction& transaction, const QString& batchKind,
                            int requestedNumber) const {
  // This has to come before the other inputs: prepare clears the component and would wipe whatever
  // had been set.
  prepare(proc);
  proc.setParam(QStringLiteral("PLA_TIPO"), batchKind);
  proc.setParam(QStringLiteral("PID_LANCAMENTO"), requestedNumber);
  proc.setParam(QStringLiteral("PID_USUARIO"), m_session.UserId);
  proc.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
  proc.execute(transaction);
  return static_cast<int>(proc.value(QStringLiteral("RID_LANCAMENTO")).toInt());
}

// Copies the entry onto the procedure's inputs and returns RID_ITEM as the entry's number. Nothing
// is committed here: the entry belongs to the caller's transaction and disappears if that is
// rolled back.
int AccountingLib::InsertEntry(db::StoredProc& proc, db::Transaction& transaction,
                               const EntryItem& entry) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PIT_DATA"), entry.date);
  proc.setParam(QStringLiteral("PIT_HISTORICO"), entry.history);
  // The month key is derived from the entry's own date, so an entry of 10 March goes under 31
  // March. The FCONT dates have no influence on it.
  proc.setParam(QStringLiteral("PEXERCICIO"), LastDayOfMonth(entry.date));
  proc.setParam(QStringLiteral("PTIPO"), entry.entryType);
  proc.setParam(QStringLiteral("PID_USUARIO"), m_session.UserId);
  proc.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
  proc.setParam(QStringLiteral("PIT_VALOR"), entry.amount);
  proc.setParam(QStringLiteral("PIT_SISTEMA_EXPORTADOR"), entry.exportingSystem);
  proc.setParam(QStringLiteral("PID_ITEM_GRUPO"), entry.group);
  proc.setParam(QStringLiteral("PLOTE"), entry.useBatch ? QStringLiteral("S") : QStringLiteral("N"));
  // A batch number left in the entry without the flag is dropped: useBatch false with batch 42
  // sends "N" and 0.
  proc.setParam(QStringLiteral("PID_LANCAMENTO"), entry.useBatch ? entry.batch : 0);
  setSide(proc, QStringLiteral("DEBITO"), entry.debit);
  setSide(proc, QStringLiteral("CREDITO"), entry.credit);
  proc.setParam(QStringLiteral("PIT_HISTORICO_COMPLEMENTO"), entry.historyComplement);
  proc.setParam(QStringLiteral("PIT_TIPO_LALUR"), entry.lalurType);
  proc.setParam(QStringLiteral("PIT_LANCAMENTO_EXPURGADO"), entry.purged);
  proc.setParam(QStringLiteral("PIT_DATA_F"), entry.dateF);
  proc.setParam(QStringLiteral("PIT_HISTORICO_F"), entry.historyF);
  proc.setParam(QStringLiteral("PIT_DATA_EF"), entry.dateEF);
  proc.setParam(QStringLiteral("PIT_HISTORICO_EF"), entry.historyEF);
  proc.setParam(QStringLiteral("PID_DEBITO_F"), entry.debitF);
  proc.setParam(QStringLiteral("PID_CREDITO_F"), entry.creditF);
  proc.setParam(QStringLiteral("PID_DEBITO_EF"), entry.debitEF);
  proc.setParam(QStringLiteral("PID_CREDITO_EF"), entry.creditEF);
  proc.execute(transaction);
  return static_cast<int>(proc.value(QStringLiteral("RID_ITEM")).toInt());
}

// Builds its own component, so a caller can fetch a group number while its own component stays
// bound to the posting procedure. The number is still drawn inside the caller's transaction.
int AccountingLib::NewEntryGroup(db::Transaction& transaction) const {
  db::StoredProc proc(transaction.connection(), QStringLiteral("SP_INSERT_ITEM_GRUPO"));
  prepare(proc);
  proc.setParam(QStringLiteral("PID_USUARIO"), m_session.UserId);
  proc.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
  proc.execute(transaction);
  return static_cast<int>(proc.value(QStringLiteral("RID_ITEM_GRUPO")).toInt());
}

// The procedure compares the stamps, not this method. Only the answer 1 counts as unchanged; any
// other value makes the result false.
bool AccountingLib::CheckEntryUnchanged(db::StoredProc& proc, db::Transaction& transaction, int batch,
                                        int item, const QDateTime& readStamp) const {
  prepare(proc);
  proc.setParam(QStringLiteral("PID_LANCAMENTO"), batch);
  proc.setParam(QStringLiteral("PID_ITEM"), item);
  proc.setParam(QStringLiteral("POLD_DT_UPDATE"), readStamp);
  proc.execute(transaction);
  // The answer counts whatever the system's name: taking every entry as
  // unchanged would let a save overwrite a colleague's change unseen.
  return proc.value(QStringLiteral("RRESULT")).toInt() == 1;
}

} // namespace ld::masterdata
