// Moving, copying and deleting an account with its subtree.

#include "masterdata/ChartStructure.h"

#include "framework/base/Messages.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountCodes.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace ld::masterdata {

namespace {

// isc_except: an exception a trigger or procedure raised.
constexpr long kUserException = 335544517;

// Thrown as a runtime_error by move, copy and delete when an account cannot be read, so that the
// outer catch of each turns it into the result's error and the error box.
const QString kMoveNotFound = QStringLiteral("Registro não encontrado !");

// A structural edit waits a little for rows another workstation holds, then
// fails with the lock error instead of hanging.
db::TransactionOptions editOptions() {
  // Used for the transactions that write. The read that precedes the question in DeleteAccount
  // takes the guard's defaults instead.
  db::TransactionOptions options;
  options.lockTimeoutSeconds = 3;
  return options;
}

// The account and every account below it, segment by segment: "1" never
// takes "10" and its subtree along.
const QString kSubtreeCondition =
    QStringLiteral("ID_EMPRESA = :E and (PL_COD_ORDEM = :C or PL_COD_ORDEM starting with :D)");

// Sets all three names kSubtreeCondition uses. The equality is needed beside the prefix because
// the account's own code has no trailing dot: for "1.2", :C takes "1.2" itself and :D, "1.2.",
// takes "1.2.03" but not "1.20".
void bindSubtree(db::Statement& s, int company, const QString& code) {
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("C"), code);
  s.setParam(QStringLiteral("D"), code + QLatin1Char('.'));
}

// Runs one statement once with its named values. Loops here keep their own Statement instead and
// only change its parameters.
void execute(db::Connection& c, db::Transaction& tx, const QString& sql,
             const QList<std::pair<QString, db::Value>>& params) {
  db::Statement s(c, tx, sql);
  for (const auto& [name, value] : params)
    s.setParam(name, value);
  s.execute(tx);
}

// Only a key or trigger refusal says that something still names the account.
bool isReferenceRefusal(const std::exception& e) {
  // An exception that is not a database error, such as the "not found" runtime_error, is no
  // refusal, and the caller rethrows it.
  const auto* error = dynamic_cast<const db::DbError*>(&e);
  if (!error) return false;
  if (error->kind() == db::ErrorKind::ForeignKey || error->kind() == db::ErrorKind::UniqueViolation)
    return true;
  // A trigger's or procedure's exception is recognised by its code, searched for in the whole list
  // because it need not be the first entry.
  const std::vector<long>& codes = error->codes();
  return std::find(codes.begin(), codes.end(), kUserException) != codes.end();
}

// Leaves done false and hands back only the text; no box is opened here.
ChartEditResult deniedResult() {
  ChartEditResult result;
  result.error = QStringLiteral("Acesso negado !");
  return result;
}

} // namespace

// A grade-1 account has no parent to change, and grades past m_lastGrade are not accounts. With
// m_lastGrade 5, 5 onto 4 passes, while 5 onto 3, 6 onto 5 and 1 onto 0 fail. Because the target
// must be one grade higher up, it can never lie inside the dragged subtree, whose grades start at
// the dragged account's own.
bool ChartStructure::MayDrop(int grade, int targetGrade) const {
  return grade >= 2 && grade <= m_lastGrade && targetGrade == grade - 1;
}

// Renames the codes of the subtree in place, so the reduced codes (ID_PLANO), and whatever refers
// to them, stay as they are. The order matters: codes first, then links, then balances and
// accumulators, because the later steps look for the account under its new parent.
ChartEditResult ChartStructure::MoveAccount(int account, int target) {
  ChartEditResult result;
  // Checked before a transaction opens. A move asks for the edit right, a copy for the insert
  // right and a delete for the delete right.
  if (!mayChange(fw::taEdit)) return deniedResult();
  db::Connection& c = m_modules.VantorServer();
  try {
    db::TransactionGuard tx(c, editOptions());
    const std::optional<AccountRow> moved = readAccount(*tx, account);
    const std::optional<AccountRow> to = readAccount(*tx, target);
    if (!moved || !to) throw std::runtime_error(kMoveNotFound.toStdString());
    // A drop that is not allowed ends quietly: done stays false, error stays empty and nothing has
    // been written.
    if (!MayDrop(moved->grade, to->grade)) return result;

    // Kept for the whole method: each new code is worked out from the length of this one, even
    // after the rows have been rewritten.
    const QString oldCode = moved->code;
    const QString newCode =
        NextChildAccountCode(m_session, *tx, to->code, QString(), moved->grade, m_company);
    struct Row {
      int id;
      QString code;
      QString parent;
    };
    // The subtree is read to the end before the first update, because the updates change
    // PL_COD_ORDEM, the very column the condition selects on.
    std::vector<Row> rows;
    {
      db::Statement s(
          c, *tx,
          QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE from PLANO_CONTA where ") +
              kSubtreeCondition);
      bindSubtree(s, m_company, oldCode);
      s.open(*tx);
      while (s.fetch())
        rows.push_back({static_cast<int>(s.value(0).toInt()), s.value(1).toString().trimmed(),
                        s.value(2).toString().trimmed()});
      s.close();
    }
    // Addresses rows by ID_PLANO, which the move does not change, so the order in which they are
    // rewritten does not matter.
    db::Statement update(c, *tx,
                         QStringLiteral("update PLANO_CONTA set PL_COD_ORDEM = :C, PL_COD_ORDEM_PARENTE = :P "
                                        "where ID_EMPRESA = :E and ID_PLANO = :ID"));
    for (const Row& row : rows) {
      update.setParam(QStringLiteral("E"), m_company);
      update.setParam(QStringLiteral("ID"), row.id);
      update.setParam(QStringLiteral("C"), newCode + row.code.mid(oldCode.size()));
      // The root's parent code lies outside the subtree and cannot be rebuilt from the prefix, so
      // it is the target's code. Every other row's parent is inside: "1.1.01" has nothing after
      // the prefix and becomes "1.2.05".
      update.setParam(QStringLiteral("P"),
                      row.id == account ? to->code : newCode + row.parent.mid(oldCode.size()));
      update.execute(*tx);
    }

    // The new ancestors get the moved account's links.
    {
      db::StoredProc link(c, QStringLiteral("SP_INSERT_PLANO_FILIAL"));
      db::Statement s(
          c, *tx,
          QStringLiteral("select ID_FILIAL, PF_EXIBIR from PLANO_FILIAL where ID_EMPRESA = :E and "
                         "ID_PLANO = :P"));
      s.setParam(QStringLiteral("E"), m_company);
      s.setParam(QStringLiteral("P"), account);
      s.open(*tx);
      // All links are fetched before the procedure runs, so link rows it writes cannot join the
      // loop. The stored PF_EXIBIR is passed on unchanged.
      for (const db::Row& r : s.fetchAll()) {
        link.setParam(QStringLiteral("PID_EMPRESA"), m_company);
        link.setParam(QStringLiteral("PID_FILIAL"), r.value(0));
        link.setParam(QStringLiteral("PID_PLANO"), account);
        link.setParam(QStringLiteral("PPF_EXIBIR"), r.value(1));
        link.execute(*tx);
      }
    }
    {
      db::StoredProc link(c, QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"));
      db::Statement s(c, *tx,
                      QStringLiteral("select ID_FILIAL, ID_CUSTO, PC_EXIBIR from PLANO_CENTRO_CUSTO where "
                                     "ID_EMPRESA = :E and ID_PLANO = :P"));
      s.setParam(QStringLiteral("E"), m_company);
      s.setParam(QStringLiteral("P"), account);
      s.open(*tx);
      for (const db::Row& r : s.fetchAll()) {
        link.setParam(QStringLiteral("PID_EMPRESA"), m_company);
        link.setParam(QStringLiteral("PID_FILIAL"), r.value(0));
        link.setParam(QStringLiteral("PID_PLANO"), account);
        link.setParam(QStringLiteral("PID_CUSTO"), r.value(1));
        link.setParam(QStringLiteral("PPC_EXIBIR"), r.value(2));
        link.execute(*tx);
      }
    }

    // The old chain loses the subtree's balances, the new one gains them.
    if (const std::optional<AccountRow> oldParent = readAccountByCode(*tx, moved->parentCode)) {
      // Asked after the codes were rewritten, so the moved account no longer counts as a child. A
      // parent left with none has no sub-accounts to sum, and its own rows are cleared before the
      // recompute.
      if (!hasChildren(*tx, oldParent->code)) clearOwnRows(*tx, oldParent->id);
      recalc(*tx, oldParent->id);
    }
    // Must follow the code update: the account's row now names the new parent, and the recompute
    // works up from there.
    recalc(*tx, account);

    // The subtree's monthly accumulators leave the old ancestors for the new
    // ones (the journal's procedure; it first holds the months' rows).
    {
      const QDate workingMonth = m_session.GetPeriodStart();
      db::StoredProc totals(c, QStringLiteral("SP_MOVE_SALDOS_CONTA"));
      totals.setParam(QStringLiteral("PID_EMPRESA"), m_company);
      totals.setParam(QStringLiteral("PID_PLANO"), account);
      // The old parent comes from the copy of the row read at the start; the database row already
      // holds the new one.
      totals.setParam(QStringLiteral("PPARENTE_ANTIGO"), moved->parentCode);
      totals.setParam(QStringLiteral("PPARENTE_NOVO"), to->code);
      // A date that is not valid is passed as an empty value, here and for the month below.
      totals.setParam(QStringLiteral("PEXERCICIO"),
                      m_exercise.isValid() ? db::Value(m_exercise) : db::Value());
      totals.setParam(QStringLiteral("PMES"), workingMonth.isValid() ? db::Value(workingMonth) : db::Value());
      totals.execute(*tx);
    }

    // The audit row gets the account as it was before the move, with the new code as its target,
    // so both places are on record.
    writeAudit(*tx, fw::opUpdate, QStringLiteral("Mover Conta"), *moved, static_cast<int>(rows.size()),
               newCode);
    tx.commit();
    // Set only after the commit, so a result with done true always stands for a change that was
    // kept.
    result.done = true;
    result.accounts = static_cast<int>(rows.size());
    result.newCode = newCode;
  } catch (const std::exception& e) {
    result.error = db::errorMessage(e);
    ShowErrorMessage(m_presenter, result.error);
  }
  return result;
}

// Inserts the subtree row by row under new codes, then makes two further passes over it for the
// depreciation sources and the origins of twin assets. Those references can point to accounts or
// assets copied later in the order, so they can be translated only once the old-to-new maps are
// complete.
ChartEditResult ChartStructure::CopyAccount(int account, int target) {
  ChartEditResult result;
  if (!mayChange(fw::taInsert)) return deniedResult();
  db::Connection& c = m_modules.VantorServer();
  try {
    db::TransactionGuard tx(c, editOptions());
    const std::optional<AccountRow> copied = readAccount(*tx, account);
    const std::optional<AccountRow> to = readAccount(*tx, target);
    if (!copied || !to) throw std::runtime_error(kMoveNotFound.toStdString());
    if (!MayDrop(copied->grade, to->grade)) return result;
    // Must be read before the first insert; afterwards the target has at least the copied root
    // below it.
    const bool targetHadChildren = hasChildren(*tx, to->code);

    // The order by code puts a parent before its sub-accounts, since a code sorts after its own
    // prefix. The loop below relies on this to find each parent's new code, and on the root being
    // the first row.
    std::vector<db::Row> rows;
    {
      db::Statement s(c, *tx,
                      QStringLiteral("select * from PLANO_CONTA where ") + kSubtreeCondition +
                          QStringLiteral(" order by PL_COD_ORDEM"));
      bindSubtree(s, m_company, copied->code);
      s.open(*tx);
      rows = s.fetchAll();
    }
    const auto column = [](const db::Row& row, const char* name) { return row.value(QLatin1String(name)); };

    QHash<QString, QString> newCodes; // old classified code -> new
    QHash<int, int> newIds;           // old reduced code -> new
    // A copied asset: its owner's old and new reduced codes, its branch and
    // cost centre, its old and new numbers and the origin it had.
    struct CopiedAsset {
      int oldAccount, newAccount, branch, centre, oldNumber, newNumber, origin;
    };
    std::vector<CopiedAsset> copiedAssets;
    db::StoredProc insert(c, QStringLiteral("SP_INSERT_PLANO"));
    db::StoredProc branchLink(c, QStringLiteral("SP_INSERT_PLANO_FILIAL"));
    db::StoredProc centreLink(c, QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"));
    db::StoredProc asset(c, QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"));
    for (const db::Row& row : rows) {
      const QString oldCode = column(row, "PL_COD_ORDEM").toString().trimmed();
      const int oldId = static_cast<int>(column(row, "ID_PLANO").toInt());
      const QString parent = result.newIds.empty()
                                 ? to->code
                                 : newCodes.value(column(row, "PL_COD_ORDEM_PARENTE").toString().trimmed());
      // Asked anew for each row, in the same transaction, after the previous row was inserted.
      // Unlike a move, the old tail is not carried over, so a copy's last segment may differ from
      // its original's.
      const QString code =
          NextChildAccountCode(m_session, *tx, parent, QString(), CodeSegmentCount(parent) + 1, m_company);
      newCodes.insert(oldCode, code);
      const int grade = CodeSegmentCount(code);

      // The procedure object is reused for every row; clearing it keeps values of the previous
      // account out of this one.
      insert.clearParams();
      insert.setParam(QStringLiteral("PID_EMPRESA"), m_company);
      insert.setParam(QStringLiteral("PID_PLANO"), oldId);
      // Each parameter is the column's name with a "P" in front, so PL_TAXA goes into PPL_TAXA.
      // ID_PLANO_DEPRECIACAO still carries the old source here; the pass after this loop replaces
      // it.
      for (const char* field :
           {"PL_DESCRICAO", "PL_DEPRECIACAO", "PL_SINAL", "PL_TAXA", "PL_CORRECAO", "ID_PLANO_DEPRECIACAO",
            "PL_TIPO", "ID_FISCAL", "ID_AUTOMACAO", "ID_ZODAD", "PL_COD_PERSONALIZADO", "PL_COD_NATUREZA",
            "PL_COD_REFERENCIAL", "ID_AGLUTINACAO_CONTA", "PL_COD_REFERENCIAL_FCONT"})
        insert.setParam(QStringLiteral("P") + QLatin1String(field), column(row, field));
      insert.setParam(QStringLiteral("PPL_COD_ORDEM_PARENTE"), parent);
      insert.setParam(QStringLiteral("PPL_COD_ORDEM"), code);
      insert.setParam(QStringLiteral("PPL_GRAU"), QString::number(grade));
      insert.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_session.UserId));
      insert.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
      insert.setParam(QStringLiteral("PGRAU1"), db::Value());
      insert.execute(*tx);
      // The procedure returns the new reduced code in RID_PLANO. It is kept both in the map, for
      // translating references, and in the result, in code order.
      const int newId = static_cast<int>(insert.value(QStringLiteral("RID_PLANO")).toInt());
      newIds.insert(oldId, newId);
      result.newIds.push_back(newId);
      // Only analytic accounts go on to have links and assets copied; for a synthetic one the
      // account row is all.
      if (grade < m_lastGrade) continue;

      db::Statement links(
          c, *tx,
          QStringLiteral("select ID_FILIAL, ID_CUSTO from PLANO_CENTRO_CUSTO where ID_EMPRESA = :E "
                         "and ID_PLANO = :P order by ID_EMPRESA, ID_FILIAL, ID_CUSTO"));
      links.setParam(QStringLiteral("E"), m_company);
      links.setParam(QStringLiteral("P"), oldId);
      // Rows arrive sorted by branch, so comparing with the previous one is enough to write each
      // branch link once, ahead of its cost centres. Links (1,1), (1,2) and (2,1) give two branch
      // links and three cost-centre links.
      qint64 lastBranch = -1;
      links.open(*tx);
      for (const db::Row& link : links.fetchAll()) {
        const qint64 branch = link.value(0).toInt();
        if (branch != lastBranch) {
          branchLink.setParam(QStringLiteral("PID_EMPRESA"), m_company);
          branchLink.setParam(QStringLiteral("PID_FILIAL"), link.value(0));
          branchLink.setParam(QStringLiteral("PID_PLANO"), newId);
          branchLink.setParam(QStringLiteral("PPF_EXIBIR"), QStringLiteral("S"));
          branchLink.execute(*tx);
          lastBranch = branch;
        }
        centreLink.setParam(QStringLiteral("PID_EMPRESA"), m_company);
        centreLink.setParam(QStringLiteral("PID_FILIAL"), link.value(0));
        centreLink.setParam(QStringLiteral("PID_PLANO"), newId);
        centreLink.setParam(QStringLiteral("PID_CUSTO"), link.value(1));
        centreLink.setParam(QStringLiteral("PPC_EXIBIR"), QStringLiteral("S"));
        centreLink.execute(*tx);
      }
      db::Statement assets(
          c, *tx,
          QStringLiteral("select ID_FILIAL, ID_CUSTO, PA_DESCRICAO, PA_REFERENCIA, PA_OBSERVACAO, "
                         "PA_AQUISICAO, PA_TAXA, PA_VALOR_AQUISICAO, ID_PATRIMONIO, ID_PATRIMONIO_ORIGEM "
                         "from PATRIMONIO where ID_EMPRESA = :E and ID_PLANO = :P "
                         "order by ID_FILIAL, ID_CUSTO, ID_PATRIMONIO"));
      assets.setParam(QStringLiteral("E"), m_company);
      assets.setParam(QStringLiteral("P"), oldId);
      assets.open(*tx);
      for (const db::Row& a : assets.fetchAll()) {
        asset.setParam(QStringLiteral("PID_EMPRESA"), m_company);
        asset.setParam(QStringLiteral("PID_FILIAL"), a.value(0));
        asset.setParam(QStringLiteral("PID_PLANO"), newId);
        asset.setParam(QStringLiteral("PID_CUSTO"), a.value(1));
        // The number is passed as 0 and the one given to the copy is read back from RID_PATRIMONIO
        // below.
        asset.setParam(QStringLiteral("PID_PATRIMONIO"), 0);
        asset.setParam(QStringLiteral("PPA_DESCRICAO"), a.value(2));
        asset.setParam(QStringLiteral("PPA_REFERENCIA"), a.value(3));
        asset.setParam(QStringLiteral("PPA_OBSERVACAO"), a.value(4));
        asset.setParam(QStringLiteral("PPA_AQUISICAO"), a.value(5));
        asset.setParam(QStringLiteral("PPA_TAXA"), a.value(6));
        // Starts as 0 because the origin's copy may not exist yet; the last pass fills it in.
        asset.setParam(QStringLiteral("PID_PATRIMONIO_ORIGEM"), 0);
        asset.setParam(QStringLiteral("PPA_VALOR_AQUISICAO"), a.value(7));
        asset.execute(*tx);
        // Remembers old and new numbers together with the owner, branch and cost centre, all of
        // which are needed later to find the asset again.
        copiedAssets.push_back({oldId, newId, static_cast<int>(a.value(0).toInt()),
                                static_cast<int>(a.value(1).toInt()), static_cast<int>(a.value(8).toInt()),
                                static_cast<int>(asset.value(QStringLiteral("RID_PATRIMONIO")).toInt()),
                                static_cast<int>(a.value(9).toInt(0))});
      }
    }

    // A depreciation source copied along follows the copy; one outside the
    // subtree is dropped.
    QHash<int, int> oldSources; // old reduced code -> its source's
    db::Statement source(
        c, *tx,
        QStringLiteral("update PLANO_CONTA set ID_PLANO_DEPRECIACAO = :D where ID_EMPRESA = :E "
                       "and ID_PLANO = :P"));
    // Runs over the originals: each one that had a source gives its copy the source's new id, or 0
    // when the source is not in the map. If accounts 10 and 20 became 110 and 120 and 20 had
    // source 10, then 120 gets 110.
    for (const db::Row& row : rows) {
      const int oldSource = static_cast<int>(column(row, "ID_PLANO_DEPRECIACAO").toInt(0));
      if (oldSource <= 0) continue;
      oldSources.insert(static_cast<int>(column(row, "ID_PLANO").toInt()), oldSource);
      source.setParam(QStringLiteral("D"), newIds.value(oldSource, 0));
      source.setParam(QStringLiteral("E"), m_company);
      source.setParam(QStringLiteral("P"), newIds.value(static_cast<int>(column(row, "ID_PLANO").toInt())));
      source.execute(*tx);
    }

    // A twin's origin is an asset of its account's source under the same
    // branch and cost centre: the copy's twin names that asset's copy, or
    // nothing when the source stayed behind.
    std::map<std::tuple<int, int, int, int>, int> newNumbers; // old owner, branch, centre, number -> new
    // An asset number is looked up together with its account, branch and cost centre, the same
    // fields the update below uses to name one asset.
    for (const CopiedAsset& a : copiedAssets)
      newNumbers[{a.oldAccount, a.branch, a.centre, a.oldNumber}] = a.newNumber;
    db::Statement origin(
        c, *tx,
        QStringLiteral("update PATRIMONIO set ID_PATRIMONIO_ORIGEM = :O where ID_EMPRESA = :E "
                       "and ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C and "
                       "ID_PATRIMONIO = :N"));
    for (const CopiedAsset& a : copiedAssets) {
      // Copies were inserted with origin 0, so an asset that had none needs no update.
      if (a.origin <= 0) continue;
      // Goes from the twin's old account to its old source and looks for the origin there. With
      // source 10, a twin of account 20 in branch 1, centre 1 and origin 3 looks up (10, 1, 1, 3)
      // and takes the new number stored for it.
      const int oldSource = oldSources.value(a.oldAccount, 0);
      const auto found = newNumbers.find({oldSource, a.branch, a.centre, a.origin});
      origin.setParam(QStringLiteral("O"), found == newNumbers.end() ? 0 : found->second);
      origin.setParam(QStringLiteral("E"), m_company);
      origin.setParam(QStringLiteral("F"), a.branch);
      origin.setParam(QStringLiteral("P"), a.newAccount);
      origin.setParam(QStringLiteral("C"), a.centre);
      origin.setParam(QStringLiteral("N"), a.newNumber);
      origin.execute(*tx);
    }

    // Balances are not copied: a target that was analytic to the recompute
    // until now becomes the (zero) sum of its new sub-accounts.
    if (!targetHadChildren) clearOwnRows(*tx, to->id);
    // The first new id is the copied root, whose parent is the target. The list is not empty here,
    // because the subtree condition matches the copied account itself.
    recalc(*tx, result.newIds.front());

    writeAudit(*tx, fw::opInsert, QStringLiteral("Copiar Conta"), *copied, static_cast<int>(rows.size()),
               newCodes.value(copied->code));
    tx.commit();
    result.done = true;
    result.accounts = static_cast<int>(rows.size());
    result.newCode = newCodes.value(copied->code);
  } catch (const std::exception& e) {
    // Ids were collected while the inserts ran; the result is reset so that it does not report
    // accounts that were rolled back.
    result = {};
    result.error = db::errorMessage(e);
    ShowErrorMessage(m_presenter, result.error);
  }
  return result;
}

// Works in two stages: a short read for the checks and the question, then a second transaction
// that detaches dependants, deletes and recomputes. A cancelled question returns with done false
// and error empty, which tells it apart from a refusal.
ChartEditResult ChartStructure::DeleteAccount(int account, const std::function<bool()>& confirm) {
  ChartEditResult result;
  if (!mayChange(fw::taDelete)) return deniedResult();
  db::Connection& c = m_modules.VantorServer();
  try {
    // The checks and the question come before the delete's transaction
    // starts: nothing is held while the user answers.
    std::optional<AccountRow> gone;
    {
      db::TransactionGuard read(c);
      gone = readAccount(*read, account);
      read.commit();
    }
    if (!gone) throw std::runtime_error(kMoveNotFound.toStdString());
    if (gone->code == QStringLiteral("1") || gone->code == QStringLiteral("2")) {
      result.error = QStringLiteral("Não é possível excluir está conta !!! ");
      ShowErrorMessage(m_presenter, result.error);
      return result;
    }
    // Applies to analytic accounts only: one that takes its depreciation from a source is to be
    // removed by deleting that source account.
    if (gone->grade >= m_lastGrade && gone->depreciationSource > 0) {
      result.error = QStringLiteral("Você deve excluir a Conta de Origem!!!");
      ShowInfoMessage(m_presenter, result.error);
      return result;
    }
    if (confirm && !confirm()) return result;

    db::TransactionGuard tx(c, editOptions());
    // Read again because another workstation may have moved or deleted the account while the
    // question was open, and the subtree is selected by its current code.
    gone = readAccount(*tx, account);
    if (!gone) throw std::runtime_error(kMoveNotFound.toStdString());
    // Counted before the delete, while the rows can still be found; it goes into the audit row and
    // the result.
    int count = 0;
    {
      db::Statement s(c, *tx, QStringLiteral("select count(*) from PLANO_CONTA where ") + kSubtreeCondition);
      bindSubtree(s, m_company, gone->code);
      s.execute(*tx);
      count = static_cast<int>(s.value(0).toInt());
    }
    // A depreciation account left behind loses the source that goes, and its
    // twins the origin they mirrored.
    {
      // Placed inside both updates below. It shares :E with the outer statement, so one
      // bindSubtree call sets every parameter.
      const QString sources = QStringLiteral("select ID_PLANO from PLANO_CONTA where ") + kSubtreeCondition;
      // Must run before the next update: it finds the twins through ID_PLANO_DEPRECIACAO, which
      // that update sets to 0.
      db::Statement twins(
          c, *tx,
          QStringLiteral("update PATRIMONIO set ID_PATRIMONIO_ORIGEM = 0 where ID_EMPRESA = :E and "
                         "ID_PATRIMONIO_ORIGEM <> 0 and ID_PLANO in (select D.ID_PLANO from PLANO_CONTA D "
                         "where D.ID_EMPRESA = :E and D.ID_PLANO_DEPRECIACAO in (") +
              sources + QStringLiteral("))"));
      bindSubtree(twins, m_company, gone->code);
      twins.execute(*tx);
      db::Statement dependants(
          c, *tx,
          QStringLiteral("update PLANO_CONTA set ID_PLANO_DEPRECIACAO = 0 where ID_EMPRESA = :E and "
                         "ID_PLANO_DEPRECIACAO in (") +
              sources + QStringLiteral(")"));
      bindSubtree(dependants, m_company, gone->code);
      dependants.execute(*tx);
    }
    try {
      // Names only the account's own row; what happens to the rows below it is decided in the
      // database.
      execute(c, *tx, QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA = :E and ID_PLANO = :P"),
              {{QStringLiteral("E"), m_company}, {QStringLiteral("P"), account}});
    } catch (const std::exception& e) {
      // Other errors, such as a lock that timed out, go to the outer catch and are shown with
      // their own text. A refusal returns without a commit, so the sources and origins cleared
      // above are not lost.
      if (!isReferenceRefusal(e)) throw;
      result.error = QStringLiteral("Provavelmente existem Lançamentos ligados a esse Plano de Contas!");
      ShowErrorMessage(m_presenter, result.error);
      return result;
    }
    // Looked up by the code read before the delete, and skipped when no parent row is found. The
    // check for children comes after the delete, so it sees only the accounts that remain.
    if (const std::optional<AccountRow> parent = readAccountByCode(*tx, gone->parentCode)) {
      if (!hasChildren(*tx, parent->code)) clearOwnRows(*tx, parent->id);
      recalc(*tx, parent->id);
    }
    // Written from the copy read earlier, since the account's row is gone by now.
    writeAudit(*tx, fw::opDelete, QStringLiteral("Excluir Conta"), *gone, count);
    tx.commit();
    result.done = true;
    result.accounts = count;
  } catch (const std::exception& e) {
    result.error = db::errorMessage(e);
    ShowErrorMessage(m_presenter, result.error);
  }
  return result;
}

} // namespace ld::masterdata
