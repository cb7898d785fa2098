/*
 * Moves found journal entries from one account to another in a single unit, together with their
 * monthly balances. AlterarConta asks for the new account and hands over to Run, which works in
 * two passes: the first reads and locks each row and collects every reason to refuse, the second
 * writes from the values read. A refusal is thrown before the first write, so either all the
 * movable entries change or none does. Closing and depreciation entries are counted and left as
 * they are.
 */
#include "journal/ChangeAccount.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalShared.h"
#include "journal/JournalWriteRetry.h"
#include "journal/JournalWriter.h"
#include "masterdata/AccountingLib.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QStringList>

namespace ld::journal {

namespace {

// Put before the text of an unexpected error only; a refusal is shown with its own text.
const QString kFailed = QStringLiteral("Erro na alteração da conta. ");
const QString kOtherUsers =
    QStringLiteral("ATENÇÃO !!! Há lançamentos de outros usuários entre os encontrados.\n"
                   "Só um usuário SUPERVISOR pode alterar a conta de lançamentos de outros usuários.\n"
                   "Nenhum lançamento foi alterado.");
const QString kCannotTake =
    QStringLiteral("A nova conta não pode ser usada nestes lançamentos. Nenhum lançamento foi alterado.");
const QString kLeftAlone =
    QStringLiteral("%1 lançamento(s) de Encerramento ou Depreciação não foram alterados.");
const QString kEntryTable = QStringLiteral("LANCAMENTO");
// Limits the lines a refusal lists, so the message stays readable. With 23 lines it shows 20 and
// then "... e mais 3".
constexpr int kListedRows = 20;

// Batch 42 shows as 00042; a longer number keeps all its digits.
QString batchText(int batch) {
  return QStringLiteral("%1").arg(batch, 5, 10, QLatin1Char('0'));
}

// The entry as stored, read under lock in the unit.
struct StoredEntry {
  EntryKey key;
  masterdata::EntrySide debit;
  masterdata::EntrySide credit;
  Money amount;
  QDate date;
  QString history;
  QString type;
  int userId = 0;
  // Carried as raw values and handed back to SP_UPDATE_ITEM as they were read. A conversion to a
  // date, text or number would lose the difference between null and empty.
  db::Value complement, lalurType, purged, dateF, historyF, dateEF, historyEF, debitF, creditF, debitEF,
      creditEF;
  // Set for each side on its own, as the old account can stand on the debit, on the credit or on
  // both sides of one entry.
  bool debitMoves = false;
  bool creditMoves = false;
};

// A side without an account goes as nulls, as it is stored.
void setSide(db::StoredProc& proc, const QString& suffix, const masterdata::EntrySide& side) {
  // The account decides for the whole side: without one, the branch, cost centre and asset are
  // sent as null as well, whatever they hold.
  if (side.account <= 0) {
    for (const char* column : {"PID_PLANO_", "PID_FILIAL_", "PID_CUSTO_", "PID_PATRIMONIO_"})
      proc.setParam(QLatin1StringView(column) + suffix, db::Value());
    return;
  }
  proc.setParam(QStringLiteral("PID_PLANO_") + suffix, side.account);
  proc.setParam(QStringLiteral("PID_FILIAL_") + suffix, side.branch);
  proc.setParam(QStringLiteral("PID_CUSTO_") + suffix, side.costCentre);
  proc.setParam(QStringLiteral("PID_PATRIMONIO_") + suffix, side.asset);
}

} // namespace

ChangeAccount::ChangeAccount(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

// The command is offered only when the search was by account, with the account given both as code
// and in the lookup, and a period is set.
bool ChangeAccount::ItemEnabled(bool searchFieldIsConta, bool codeFilled, bool lookupFilled,
                                bool periodChecked) {
  return searchFieldIsConta && codeFilled && lookupFilled && periodChecked;
}

ChangeAccountResult ChangeAccount::AlterarConta(const ChangeAccountRequest& request,
                                                const WorkbenchContext& context,
                                                const AccountChooser& choose) {
  // Checked before the chooser opens, so that a user without the right is not asked for an account
  // first.
  if (!context.CanEdit) {
    ShowInfoMessage(m_presenter, kNoEditRight);
    return {};
  }
  // A missing chooser counts like a cancelled one: both give 0, and nothing is changed or shown.
  const int newAccount = choose ? choose(request.oldAccountName, request.first, request.last) : 0;
  if (newAccount <= 0) return {};
  return Run(request, context, newAccount);
}

ChangeAccountResult ChangeAccount::Run(const ChangeAccountRequest& request, const WorkbenchContext& context,
                                       int newAccount) {
  ChangeAccountResult result;
  // Checked again here so that Run holds to the edit right even when it is not reached through
  // AlterarConta.
  if (!context.CanEdit) {
    ShowInfoMessage(m_presenter, kNoEditRight);
    return result;
  }
  // Nothing moves when the account stays what it was.
  if (newAccount <= 0 || request.oldAccount <= 0 || newAccount == request.oldAccount || request.rows.empty())
    return result;

  const fw::TsysControl& session = m_modules.control();
  // Both counts live outside the unit because the messages and the result need them after it has
  // ended.
  int changed = 0;
  int leftAlone = 0;
  try {
    JournalWriteRetry(m_modules.VantorServer()).run([&](db::Transaction& tx) {
      // The unit may be tried again after a rollback, so the counts of a failed attempt must not
      // carry over.
      changed = leftAlone = 0;
      db::Connection& c = tx.connection();
      // The values are read by position below, 0 to 23, so a column added or moved here changes
      // the indexes there. The lock keeps other transactions from changing a checked row before
      // the second pass writes it.
      db::Statement read(
          c, tx,
          QStringLiteral("select ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_PATRIMONIO_DEBITO, "
                         "ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, ID_PATRIMONIO_CREDITO, "
                         "IT_VALOR, IT_DATA, IT_HISTORICO, IT_TIPO, ID_USUARIO, IT_HISTORICO_COMPLEMENTO, "
                         "IT_TIPO_LALUR, IT_LANCAMENTO_EXPURGADO, IT_DATA_F, IT_HISTORICO_F, IT_DATA_EF, "
                         "IT_HISTORICO_EF, ID_DEBITO_F, ID_CREDITO_F, ID_DEBITO_EF, ID_CREDITO_EF "
                         "from ITEM_LANCAMENTO where ID_EMPRESA = :E and ID_LANCAMENTO = :L and ID_ITEM = :I "
                         "with lock"));
      db::Statement linked(c, tx,
                           QStringLiteral("select count(*) from PLANO_CENTRO_CUSTO where ID_EMPRESA = :E and "
                                          "ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C"));

      // First every row, under lock: what moves, and whether it may.
      std::vector<StoredEntry> moving;
      moving.reserve(request.rows.size());
      // Reasons are gathered over all rows instead of stopping at the first, so that the user sees
      // in one message what has to be put right.
      QStringList others;
      QStringList refused;
      // Asks whether the new account is already linked to the branch and cost centre that the side
      // keeps. This command creates no links; a missing one is a reason to refuse.
      const auto linkExists = [&](const masterdata::EntrySide& side) {
        linked.setParam(QStringLiteral("E"), context.Company);
        linked.setParam(QStringLiteral("F"), side.branch);
        linked.setParam(QStringLiteral("P"), newAccount);
        linked.setParam(QStringLiteral("C"), side.costCentre);
        linked.execute(tx);
        return intOf(linked.value(0)) > 0;
      };
      // A side with an asset is refused without looking at the links. An entry that has the old
      // account on both sides can add two lines, one for the debit and one for the credit.
      const auto checkSide = [&](const StoredEntry& e, const masterdata::EntrySide& side,
                                 const QString& name) {
        const QString row =
            QStringLiteral("Lote %1, Lançamento %2: ").arg(batchText(e.key.batch)).arg(e.key.item);
        if (side.asset > 0)
          refused << row + QStringLiteral("%1 com patrimônio %2").arg(name).arg(side.asset);
        else if (!linkExists(side))
          refused << row +
                         QStringLiteral("%1 da filial %2 e centro de custo %3, sem vínculo com a nova conta")
                             .arg(name)
                             .arg(side.branch)
                             .arg(side.costCentre);
      };
      // The rows come from an earlier search, so each is judged by what is stored now. The read
      // statement is closed on every path before the next key opens it again.
      for (const EntryKey& key : request.rows) {
        read.setParam(QStringLiteral("E"), context.Company);
        read.setParam(QStringLiteral("L"), key.batch);
        read.setParam(QStringLiteral("I"), key.item);
        read.open(tx);
        if (!read.fetch()) {
          // Gone since the search: it holds no account any more.
          read.close();
          continue;
        }
        StoredEntry e;
        e.key = key;
        e.debit = {intOf(read.value(0)), intOf(read.value(1)), intOf(read.value(2)), intOf(read.value(3))};
        e.credit = {intOf(read.value(4)), intOf(read.value(5)), intOf(read.value(6)), intOf(read.value(7))};
        // A null amount becomes zero, so the balance calls below always have an amount to work
        // with.
        e.amount = read.value(8).isNull() ? Money() : read.value(8).toMoney();
        e.date = read.value(9).toDate();
        e.history = read.value(10).toString();
        e.type = read.value(11).toString().trimmed();
        e.userId = intOf(read.value(12));
        e.complement = read.value(13);
        e.lalurType = read.value(14);
        e.purged = read.value(15);
        e.dateF = read.value(16);
        e.historyF = read.value(17);
        e.dateEF = read.value(18);
        e.historyEF = read.value(19);
        e.debitF = read.value(20);
        e.creditF = read.value(21);
        e.debitEF = read.value(22);
        e.creditEF = read.value(23);
        read.close();
        e.debitMoves = e.debit.account == request.oldAccount;
        e.creditMoves = e.credit.account == request.oldAccount;
        // An entry whose account was changed after the search is passed over and appears in
        // neither count.
        if (!e.debitMoves && !e.creditMoves) continue;
        // Their totals are kept apart; moving them as typed entries would
        // break both pairs.
        if (e.type == QStringLiteral("E") || e.type == QStringLiteral("D")) {
          // These entries skip the checks below as well, so one of them that belongs to another
          // user does not make the whole run fail.
          ++leftAlone;
          continue;
        }
        // Compares the stored user of the entry, which the search result may not reflect. The row
        // goes on through the other checks, although one name in this list is enough to stop the
        // run.
        if (!context.IsSupervisor && e.userId != context.UserId)
          others << QStringLiteral("Lote %1, Lançamento %2").arg(batchText(key.batch)).arg(key.item);
        if (e.debitMoves) checkSide(e, e.debit, QStringLiteral("débito"));
        if (e.creditMoves) checkSide(e, e.credit, QStringLiteral("crédito"));
        moving.push_back(std::move(e));
      }
      const auto listed = [](const QStringList& lines) {
        QStringList shown = lines.mid(0, kListedRows);
        if (lines.size() > kListedRows)
          shown << QStringLiteral("... e mais %1").arg(lines.size() - kListedRows);
        return shown.join(QLatin1Char('\n'));
      };
      // The refusal over other users comes first, and the account problems are shown only when
      // there is none. Thrown inside the unit, it ends the transaction with nothing written.
      if (!others.isEmpty()) throw Refused{kOtherUsers + QLatin1Char('\n') + listed(others)};
      if (!refused.isEmpty()) throw Refused{kCannotTake + QLatin1Char('\n') + listed(refused)};

      // Then the writes, from the stored values.
      db::StoredProc update(c, QStringLiteral("SP_UPDATE_ITEM"));
      db::StoredProc saldos(c, QStringLiteral("SP_SALDOS"));
      for (const StoredEntry& e : moving) {
        // Copies, because the sides as stored are still needed to take the amount off. Only the
        // account changes; the branch, cost centre and asset stay.
        masterdata::EntrySide newDebit = e.debit;
        masterdata::EntrySide newCredit = e.credit;
        if (e.debitMoves) newDebit.account = newAccount;
        if (e.creditMoves) newCredit.account = newAccount;
        // Every parameter is set anew for each entry, so nothing of the previous one can slip into
        // this row.
        update.clearParams();
        update.setParam(QStringLiteral("PID_EMPRESA"), context.Company);
        update.setParam(QStringLiteral("PID_LANCAMENTO"), e.key.batch);
        update.setParam(QStringLiteral("PID_ITEM"), e.key.item);
        setSide(update, QStringLiteral("DEBITO"), newDebit);
        setSide(update, QStringLiteral("CREDITO"), newCredit);
        update.setParam(QStringLiteral("PIT_VALOR"), e.amount);
        update.setParam(QStringLiteral("PIT_DATA"), e.date);
        update.setParam(QStringLiteral("PIT_HISTORICO"), e.history);
        // The entry now bears the user and the time of this change, while its date, amount and
        // history stay as read.
        update.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(session.UserId));
        update.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
        update.setParam(QStringLiteral("PIT_HISTORICO_COMPLEMENTO"), e.complement);
        update.setParam(QStringLiteral("PIT_TIPO_LALUR"), e.lalurType);
        update.setParam(QStringLiteral("PIT_LANCAMENTO_EXPURGADO"), e.purged);
        update.setParam(QStringLiteral("PIT_DATA_F"), e.dateF);
        update.setParam(QStringLiteral("PIT_HISTORICO_F"), e.historyF);
        update.setParam(QStringLiteral("PIT_DATA_EF"), e.dateEF);
        update.setParam(QStringLiteral("PIT_HISTORICO_EF"), e.historyEF);
        update.setParam(QStringLiteral("PID_DEBITO_F"), e.debitF);
        update.setParam(QStringLiteral("PID_CREDITO_F"), e.creditF);
        update.setParam(QStringLiteral("PID_DEBITO_EF"), e.debitEF);
        update.setParam(QStringLiteral("PID_CREDITO_EF"), e.creditEF);
        update.execute(tx);

        // The amount leaves the moved sides under the old account and
        // reaches them under the new one; the other side stays out.
        const QString type = e.type.isEmpty() ? QStringLiteral("N") : e.type;
        // Makes one balance call for the moved sides. For 100.00 with the old account on the debit
        // only, the first call has PIT_OLD_DEBITO 100.00 on the old account, the second PIT_DEBITO
        // 100.00 on the new one. The credit goes as an empty side with zero in both calls, so its
        // balance is not touched.
        const auto move = [&](const masterdata::EntrySide& debit, const masterdata::EntrySide& credit,
                              bool takeOff) {
          const Money zero;
          saldos.clearParams();
          saldos.setParam(QStringLiteral("PID_EMPRESA"), context.Company);
          saldos.setParam(QStringLiteral("PEXERCICIO"), masterdata::LastDayOfMonth(e.date));
          // An entry stored without a type is summed as N.
          saldos.setParam(QStringLiteral("PTIPO"), type);
          setSide(saldos, QStringLiteral("DEBITO"), e.debitMoves ? debit : masterdata::EntrySide{});
          setSide(saldos, QStringLiteral("CREDITO"), e.creditMoves ? credit : masterdata::EntrySide{});
          const Money debitAmount = e.debitMoves ? e.amount : zero;
          const Money creditAmount = e.creditMoves ? e.amount : zero;
          saldos.setParam(QStringLiteral("PIT_DEBITO"), takeOff ? zero : debitAmount);
          saldos.setParam(QStringLiteral("PIT_OLD_DEBITO"), takeOff ? debitAmount : zero);
          saldos.setParam(QStringLiteral("PIT_CREDITO"), takeOff ? zero : creditAmount);
          saldos.setParam(QStringLiteral("PIT_OLD_CREDITO"), takeOff ? creditAmount : zero);
          saldos.execute(tx);
        };
        // Taking off and putting on are two calls because each names one account per side. Both
        // use the same month, type and amount, so the sum over the two accounts stays the same.
        move(e.debit, e.credit, true);
        move(newDebit, newCredit, false);

        // The audit key shows the entry with its new sides; the old account appears in the closing
        // record of the unit.
        const QString key = JournalWriter::EntryAuditKey(
            AuditKeyValues{e.key.batch, e.key.item, e.date, e.amount, newDebit, newCredit, e.history});
        m_modules.InsertLogRecord(tx, session, kEntryTable,
                                  fw::TsysDataModules::BuildLogText(fw::opUpdate, key, nullptr),
                                  context.Company);
        ++changed;
        // Called inside the transaction with the number of entries done so far, so an exception
        // from it undoes the whole unit. A repeated attempt calls it again from 1.
        if (m_afterRow) m_afterRow(tx, changed);
      }
      // One closing record for the run, written even when every row was skipped and the count is
      // 0.
      m_modules.InsertLogRecord(tx, session, kEntryTable,
                                QStringLiteral("Alterar Conta: [Conta anterior:=%1; Conta nova:=%2; "
                                               "Período:=%3 a %4; Lançamentos alterados:=%5]")
                                    .arg(request.oldAccount)
                                    .arg(newAccount)
                                    .arg(dayText(request.first), dayText(request.last))
                                    .arg(changed),
                                context.Company);
      // The value -1 tells this last call, after the closing record, from the calls for single
      // entries.
      if (m_afterRow) m_afterRow(tx, -1);
    });
  } catch (const Refused& refusal) {
    // The text is already complete for the user, so it is shown without the prefix for unexpected
    // errors. The result goes back as it was created.
    ShowErrorMessage(m_presenter, refusal.text);
    return result;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, kFailed + db::errorMessage(e));
    return result;
  }
  // Set only once the unit has ended without an exception. It can be true with changed at 0, when
  // all the rows were gone, no longer on the old account or left alone.
  result.written = true;
  result.changed = changed;
  result.leftAlone = leftAlone;
  // Told only after a successful run; a refusal or an error shows its own message instead.
  if (leftAlone > 0) ShowInfoMessage(m_presenter, kLeftAlone.arg(leftAlone));
  return result;
}

} // namespace ld::journal
