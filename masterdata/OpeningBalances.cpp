/*
 * Routes one typed opening balance, or a changed account sign, to the stored procedure of its
 * level. SaveOpeningBalances tests asset, cost centre, branch and account in that order and stops
 * at the first that applies, so one call posts at one level. A result below 1 from the procedures
 * of the last three becomes a refusal text in the returned struct. A sign change instead
 * recomputes sums through repostAfterSignChange or recomputeSubtree, also in the company's other
 * exercises. The work shares the company, exercise and transaction given at construction, and
 * nothing here commits or rolls back.
 */
#include "masterdata/OpeningBalances.h"

#include "framework/session/SysControl.h"
#include "masterdata/AccountCodes.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <exception>
#include <set>
#include <vector>

namespace ld::masterdata {

namespace {

const QString kNoNode = QStringLiteral("O Sistema não pôde verificar o Tipo da conta !!!");
const QString kCostCentreRefused =
    QStringLiteral("Saldo do Centro de Custo não pode ser alterado !!! Há sub-contas.");
const QString kBranchRefused = QStringLiteral("Saldo da Filial não pode ser alterado !!! Há sub-contas.");
const QString kAccountRefused =
    QStringLiteral("Saldo Anterior do Plano de Contas não pode ser alterado !!! Há sub-contas.");

QString openingYesNo(bool on) {
  return on ? QStringLiteral("S") : QStringLiteral("N");
}

// A balance left blank reaches the procedure as null, not as a zero made here.
db::Value balanceParam(const std::optional<Money>& balance) {
  return balance ? db::Value(*balance) : db::Value();
}

// A row that is merely being browsed does not count as typed, even if its change flag is set.
bool typed(DetailState state) {
  return state == DetailState::Edit || state == DetailState::Insert;
}

// The grade is the number of dots plus one, so "1" is grade 1 and "1.1.02" is grade 3. An empty
// code would also give 1.
int grade(const QString& code) {
  return static_cast<int>(code.count(QLatin1Char('.'))) + 1;
}

} // namespace

// The connection and the transaction are kept by reference, so both must outlive this object.
OpeningBalances::OpeningBalances(db::Connection& connection, db::Transaction& transaction, int company,
                                 QDate exercise)
    : m_connection(connection), m_transaction(transaction), m_company(company), m_exercise(exercise) {}

QString OpeningBalances::kindLetter(const QString& code) {
  return AccountGroupOf(code) == 0 ? QStringLiteral("A") : QStringLiteral("O");
}

QString OpeningBalances::differenceLabel(Money difference, QChar decimalSeparator, QChar thousandSeparator) {
  if (difference.isZero()) return QString();
  return QStringLiteral("Existe uma diferença de : ") +
         difference.toString(2, decimalSeparator, thousandSeparator) +
         QStringLiteral("\nNo saldo anterior das contas");
}

QString OpeningBalances::differenceLabel(Money difference, const fw::TsysControl& session) {
  const QChar decimal =
      session.DecimalSeparator.isEmpty() ? QLatin1Char(',') : session.DecimalSeparator.at(0);
  QChar thousand = session.ThousandSeparator.isEmpty() ? QLatin1Char('.') : session.ThousandSeparator.at(0);
  // Equal separators would make the amount unreadable, so the thousand separator gives way. With
  // "." configured as decimal and no thousand separator, the default "." collides and becomes ",".
  if (thousand == decimal) thousand = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
  return differenceLabel(difference, decimal, thousand);
}

// Sends at most one change per call and reports it. The level is set even when the procedure
// refuses the balance, so a caller has to look at stopped() before acting on the level. Database
// errors of the balance updates leave as exceptions, while those of a sign change come back as the
// stop text.
OpeningBalanceSave OpeningBalances::SaveOpeningBalances(const OpeningBalanceRows& rows,
                                                        const OpeningBalanceSwitches& switches) {
  OpeningBalanceSave out;
  if (rows.selectedCode.isEmpty()) {
    out.stop = kNoNode;
    return out;
  }
  // The letter comes from the selected tree node, not from the row being saved, and goes with the
  // update at whichever level is chosen.
  const QString kind = kindLetter(rows.selectedCode);

  const AssetBalanceRow& asset = rows.asset;
  // The asset row is judged by its state at the last post, unlike the cost centre and branch rows,
  // which are judged by their present state. This is also the one level whose procedure returns no
  // result that is read, so it can fail only by an exception.
  if (typed(asset.stateAtLastPost) && asset.balanceChanged) {
    db::StoredProc sp(m_connection, QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    sp.setParam(QStringLiteral("PID_PLANO"), asset.account);
    sp.setParam(QStringLiteral("PID_FILIAL"), asset.branch);
    sp.setParam(QStringLiteral("PID_CUSTO"), asset.costCentre);
    sp.setParam(QStringLiteral("PID_PATRIMONIO"), asset.asset);
    sp.setParam(QStringLiteral("PSALDO_NOVO"), balanceParam(asset.balance));
    sp.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
    sp.setParam(QStringLiteral("PTIPO"), kind);
    sp.execute(m_transaction);
    out.level = OpeningBalanceSave::Level::Asset;
    return out;
  }

  const CostCentreBalanceRow& costCentre = rows.costCentre;
  // Reached only when no asset balance was sent; a cost centre balance in turn keeps the branch
  // and account rows from being looked at.
  if (typed(costCentre.state) && costCentre.balanceChanged) {
    out.level = OpeningBalanceSave::Level::CostCentre;
    if (updateCostCentre(costCentre.account, costCentre.branch, costCentre.costCentre, costCentre.balance,
                         true, kind) < 1)
      out.stop = kCostCentreRefused;
    return out;
  }

  const BranchBalanceRow& branch = rows.branch;
  if (typed(branch.state) && branch.balanceChanged) {
    out.level = OpeningBalanceSave::Level::Branch;
    int result = 0;
    // With cost centre control on, the branch has its own procedure, told to check for cost
    // centres. With it off, the balance is stored one level lower, on cost centre 1 of that
    // branch, and the refusal still names the branch.
    if (switches.costCentreControl) {
      db::StoredProc sp(m_connection, QStringLiteral("SP_UPDATE_SD_ANT_FILIAL"));
      sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
      sp.setParam(QStringLiteral("PID_PLANO"), branch.account);
      sp.setParam(QStringLiteral("PID_FILIAL"), branch.branch);
      sp.setParam(QStringLiteral("PSALDO_NOVO"), balanceParam(branch.balance));
      sp.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
      sp.setParam(QStringLiteral("PCHECK_CUSTO"), openingYesNo(true));
      sp.setParam(QStringLiteral("PTIPO"), kind);
      sp.execute(m_transaction);
      result = static_cast<int>(sp.value(QStringLiteral("RRESULT")).toInt());
    } else {
      result = updateCostCentre(branch.account, branch.branch, 1, branch.balance, true, kind);
    }
    if (result < 1) out.stop = kBranchRefused;
    return out;
  }

  const AccountBalanceRow& account = rows.account;
  // When a detail row caused the save, the account's own balance and sign flags are ignored and
  // the level stays None.
  if (account.itemSave) return out;
  if (account.balanceChanged) {
    out.level = OpeningBalanceSave::Level::Account;
    // An account of the last grade has no grade below it. With lastGrade 5, "1.1.01.01.001" has
    // four dots and so grade 5, while "1.1.01" has grade 3.
    const bool analytic = grade(account.code) == switches.lastGrade;
    // If neither branches nor cost centres are controlled, a last-grade account's balance goes to
    // the head office and cost centre 1. In the other cases it is posted on the account itself,
    // with the check for branches on.
    const int result =
        analytic && !switches.branchControl && !switches.costCentreControl
            ? updateCostCentre(account.account, switches.headOffice, 1, account.balance, true, kind)
            : updateAccount(account.account, account.code, account.balance, true, kind);
    if (result < 1) out.stop = kAccountRefused;
    return out;
  }
  // Considered only when no balance was typed on the account, since a typed balance has already
  // returned above. A sign given to the whole subtree needs each sum in it redone; a sign changed
  // on one account needs only the chain above.
  if (account.signChanged) {
    out.level = OpeningBalanceSave::Level::Account;
    out.stop = account.signSentDown ? recomputeSubtree(account) : repostAfterSignChange(account, kind);
  }
  return out;
}

std::vector<QDate> OpeningBalances::ExercisesHeld(db::Connection& connection, db::Transaction& transaction,
                                                  int company, QDate exercise) {
  // The set merges the given exercise with those read, without duplicates, and keeps them
  // ascending for the returned vector.
  std::set<QDate> held;
  if (exercise.isValid()) held.insert(exercise);
  db::Statement s(connection, transaction,
                  QStringLiteral("select SD_EXERCICIO from PLANO_SALDO_ANTERIOR where ID_EMPRESA = :E "
                                 "union select SD_EXERCICIO from FILIAL_SALDO_ANTERIOR where ID_EMPRESA = :E "
                                 "union select SD_EXERCICIO from CENTRO_CUSTO_SALDO_ANTERIOR where "
                                 "ID_EMPRESA = :E union select SD_EXERCICIO from PATRIMONIO_SALDO_ANTERIOR "
                                 "where ID_EMPRESA = :E"));
  // The name E occurs in all four selects and is set once.
  s.setParam(QStringLiteral("E"), company);
  s.open(transaction);
  while (s.fetch())
    held.insert(s.value(0).toDate());
  s.close();
  return {held.begin(), held.end()};
}

// The balances above an account whose sign changed are computed again: the
// first sub-account's balance is posted again unchanged (which recomputes
// the account and its ancestors), or the account's own when it has none.
QString OpeningBalances::repostAfterSignChange(const AccountBalanceRow& row, const QString& kind) {
  // An error from any step here becomes the stop text, so the caller can end the save with a
  // message instead of an exception.
  try {
    int account = row.account;
    QString code = row.code;
    db::Statement first(
        m_connection, m_transaction,
        QStringLiteral("select first 1 ID_PLANO, PL_COD_ORDEM from PLANO_CONTA "
                       "where ID_EMPRESA = :E and PL_COD_ORDEM_PARENTE = :C order by PL_COD_ORDEM"));
    first.setParam(QStringLiteral("E"), m_company);
    first.setParam(QStringLiteral("C"), row.code);
    first.open(m_transaction);
    // If "1.1" changed sign and has "1.1.01" and "1.1.02", the first in code order, "1.1.01", is
    // the one posted. Without sub-accounts, the account and code set above stay in use.
    if (first.fetch()) {
      account = static_cast<int>(first.value(0).toInt());
      code = first.value(1).toString();
    }
    first.close();
    // The balance is the one stored for the current exercise, or 0 when there is no row. The
    // branch check is off because the amount does not change and the account may well have rows
    // below it.
    updateAccount(account, code, accountBalance(account), false, kind);
    // The post above covers only the current exercise, so the others follow separately.
    recalcOtherExercises(account);
  } catch (const std::exception& e) {
    return QStringLiteral("Saldo Anterior do Plano de Contas não pode ser alterado !!! [ ") +
           QString::fromUtf8(e.what()) + QStringLiteral(" ]");
  }
  return QString();
}

// A sign given to the whole subtree changes the sum of every account in it
// that has sub-accounts, not only those of one chain: each is recomputed
// from its sub-accounts, the deepest first, in every exercise the company
// holds. Each recompute climbs to grade 1, so the ancestors above the
// subtree follow; an account without sub-accounts has only that climb.
QString OpeningBalances::recomputeSubtree(const AccountBalanceRow& row) {
  try {
    std::vector<int> accounts;
    // The dot added to the prefix keeps neighbours out: for "1.1" it matches "1.1.02" but not
    // "1.10". The account itself is matched by equality, and the exists clause leaves out accounts
    // that have no sub-accounts.
    db::Statement list(
        m_connection, m_transaction,
        QStringLiteral("select A.ID_PLANO from PLANO_CONTA A where A.ID_EMPRESA = :E and "
                       "(A.PL_COD_ORDEM = :C or A.PL_COD_ORDEM starting with :D) and exists(select 1 "
                       "from PLANO_CONTA K where K.ID_EMPRESA = A.ID_EMPRESA and "
                       "K.PL_COD_ORDEM_PARENTE = A.PL_COD_ORDEM) order by A.PL_GRAU desc, A.PL_COD_ORDEM"));
    list.setParam(QStringLiteral("E"), m_company);
    list.setParam(QStringLiteral("C"), row.code);
    list.setParam(QStringLiteral("D"), row.code + QLatin1Char('.'));
    list.open(m_transaction);
    while (list.fetch())
      accounts.push_back(static_cast<int>(list.value(0).toInt()));
    list.close();
    // A subtree without any sub-account still needs one recompute, started from the account
    // itself, so that its ancestors take the new sign.
    if (accounts.empty()) accounts.push_back(row.account);
    db::StoredProc sp(m_connection, QStringLiteral("SP_RECALC_SALDO_ANTERIOR"));
    // Exercises form the outer loop, so each one gets a full pass from the deepest grade upwards.
    // The order matters: an account summed before its sub-accounts would take their old totals.
    for (const QDate& exercise : ExercisesHeld(m_connection, m_transaction, m_company, m_exercise))
      for (const int account : accounts) {
        sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
        sp.setParam(QStringLiteral("PID_PLANO"), account);
        sp.setParam(QStringLiteral("PEXERCICIO"), exercise);
        sp.execute(m_transaction);
      }
  } catch (const std::exception& e) {
    return QStringLiteral("Saldo Anterior do Plano de Contas não pode ser alterado !!! [ ") +
           QString::fromUtf8(e.what()) + QStringLiteral(" ]");
  }
  return QString();
}

// The sums made with the old sign in the company's other exercises: the
// posted account's parent and its ancestors are recomputed in each.
void OpeningBalances::recalcOtherExercises(int posted) {
  db::Statement up(
      m_connection, m_transaction,
      QStringLiteral("select P.ID_PLANO from PLANO_CONTA A join PLANO_CONTA P "
                     "on P.ID_EMPRESA = A.ID_EMPRESA and P.PL_COD_ORDEM = A.PL_COD_ORDEM_PARENTE "
                     "where A.ID_EMPRESA = :E and A.ID_PLANO = :P"));
  up.setParam(QStringLiteral("E"), m_company);
  up.setParam(QStringLiteral("P"), posted);
  up.open(m_transaction);
  // A top-level account has no parent, so there is no sum above it to redo. When a sub-account was
  // posted, the parent found here is the very account whose sign changed.
  if (!up.fetch()) return;
  const int parent = static_cast<int>(up.value(0).toInt());
  up.close();

  // The invalid date keeps ExercisesHeld from adding an exercise of its own, so only those with
  // stored balances are returned. The current one is then removed, because the post has already
  // recomputed it.
  std::vector<QDate> others = ExercisesHeld(m_connection, m_transaction, m_company, QDate());
  others.erase(std::remove(others.begin(), others.end(), m_exercise), others.end());
  for (const QDate& exercise : others) {
    db::StoredProc sp(m_connection, QStringLiteral("SP_RECALC_SALDO_ANTERIOR"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    sp.setParam(QStringLiteral("PID_PLANO"), parent);
    sp.setParam(QStringLiteral("PEXERCICIO"), exercise);
    sp.execute(m_transaction);
  }
}

// Also serves branches and accounts whose balance is kept on cost centre 1. The returned RRESULT
// is below 1 when the balance is refused, here because assets exist under the cost centre and
// checkAssets asked for that test.
int OpeningBalances::updateCostCentre(int account, int branch, int costCentre,
                                      const std::optional<Money>& balance, bool checkAssets,
                                      const QString& kind) {
  db::StoredProc sp(m_connection, QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  sp.setParam(QStringLiteral("PID_PLANO"), account);
  sp.setParam(QStringLiteral("PID_FILIAL"), branch);
  sp.setParam(QStringLiteral("PID_CUSTO"), costCentre);
  sp.setParam(QStringLiteral("PSALDO_NOVO"), balanceParam(balance));
  sp.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
  sp.setParam(QStringLiteral("PCHECK_PATRIMONIO"), openingYesNo(checkAssets));
  sp.setParam(QStringLiteral("PTIPO"), kind);
  sp.execute(m_transaction);
  return static_cast<int>(sp.value(QStringLiteral("RRESULT")).toInt());
}

// Takes the classified code besides the account number, and both must belong to the same account.
// With check off, the procedure is told not to test for branches, as the repost after a sign
// change needs.
int OpeningBalances::updateAccount(int account, const QString& code, const std::optional<Money>& balance,
                                   bool check, const QString& kind) {
  db::StoredProc sp(m_connection, QStringLiteral("SP_UPDATE_SD_ANT_CONTA"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  sp.setParam(QStringLiteral("PID_PLANO"), account);
  sp.setParam(QStringLiteral("PCOD_ORDEM"), code);
  sp.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
  sp.setParam(QStringLiteral("PSALDO_NOVO"), balanceParam(balance));
  sp.setParam(QStringLiteral("PCHECK_FILIAIS"), openingYesNo(check));
  sp.setParam(QStringLiteral("PTIPO"), kind);
  sp.execute(m_transaction);
  return static_cast<int>(sp.value(QStringLiteral("RRESULT")).toInt());
}

// Shared by the four balance readers, whose queries must all use E, P and D for company, account
// and exercise. The first column of the first row is the balance.
Money OpeningBalances::readBalance(const QString& sql, int account, int branch, int costCentre, int asset) {
  db::Statement s(m_connection, m_transaction, sql);
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("P"), account);
  s.setParam(QStringLiteral("D"), m_exercise);
  // The deeper keys are bound only if the query names them, so the zeros accountBalance passes for
  // branch, cost centre and asset are never used.
  if (s.hasParam(QStringLiteral("F"))) s.setParam(QStringLiteral("F"), branch);
  if (s.hasParam(QStringLiteral("C"))) s.setParam(QStringLiteral("C"), costCentre);
  if (s.hasParam(QStringLiteral("A"))) s.setParam(QStringLiteral("A"), asset);
  s.open(m_transaction);
  // A missing row reads as zero, so callers cannot tell it from a stored zero.
  const Money value = s.fetch() ? s.value(0).toMoney() : Money();
  s.close();
  return value;
}

Money OpeningBalances::accountBalance(int account) {
  return readBalance(QStringLiteral("select SD_SALDO_ANTERIOR from PLANO_SALDO_ANTERIOR "
                                    "where ID_EMPRESA = :E and ID_PLANO = :P and SD_EXERCICIO = :D"),
                     account, 0, 0, 0);
}

Money OpeningBalances::branchBalance(int account, int branch) {
  return readBalance(
      QStringLiteral("select SD_SALDO_ANTERIOR from FILIAL_SALDO_ANTERIOR where ID_EMPRESA = :E "
                     "and ID_FILIAL = :F and ID_PLANO = :P and SD_EXERCICIO = :D"),
      account, branch, 0, 0);
}

Money OpeningBalances::costCentreBalance(int account, int branch, int costCentre) {
  return readBalance(QStringLiteral("select SD_SALDO_ANTERIOR from CENTRO_CUSTO_SALDO_ANTERIOR "
                                    "where ID_EMPRESA = :E and ID_FILIAL = :F and ID_PLANO = :P "
                                    "and ID_CUSTO = :C and SD_EXERCICIO = :D"),
                     account, branch, costCentre, 0);
}

Money OpeningBalances::assetBalance(int account, int branch, int costCentre, int asset) {
  return readBalance(QStringLiteral("select SD_SALDO_ANTERIOR from PATRIMONIO_SALDO_ANTERIOR "
                                    "where ID_EMPRESA = :E and ID_FILIAL = :F and ID_PLANO = :P "
                                    "and ID_CUSTO = :C and ID_PATRIMONIO = :A and SD_EXERCICIO = :D"),
                     account, branch, costCentre, asset);
}

// Runs in the same transaction as the updates, so balances sent earlier in the save and not yet
// committed are counted. The result can go straight to differenceLabel, which gives an empty text
// for zero.
Money OpeningBalances::difference() {
  db::StoredProc sp(m_connection, QStringLiteral("SP_DIFERENCA_SALDO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  sp.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
  sp.execute(m_transaction);
  return sp.value(QStringLiteral("RRESULT")).toMoney();
}

} // namespace ld::masterdata
