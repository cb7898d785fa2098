/*
 * Recomputes stored balances of a company from its entries and its opening balances. start()
 * checks the request, turns it into a list of companies and runs the opening balances of all of
 * them before the first monthly rebuild. Each update method is one unit run through
 * JournalWriteRetry: it clears derived rows, links the account sides again through SideLinker,
 * feeds the stored rows to procedures and ends with an audit row. Because the unit's body can run
 * more than once, its counters are reset on entry. The status shown meanwhile lives in m_current
 * and goes out through report(), progress() and hide().
 */
#include "journal/BalanceRebuild.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/Login.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalWriteRetry.h"
#include "masterdata/AccountingLib.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QSet>

#include <algorithm>
#include <tuple>

namespace ld::journal {

namespace {

// 17/05/2024 gives 01/05/2024. start() tests the date's validity before calling this, so that a
// missing date stays an invalid one.
QDate firstDayOfMonth(QDate d) {
  return QDate(d.year(), d.month(), 1);
}

// Used for the audit text. The capital MM matters: in a Qt format string, lower-case mm stands for
// minutes.
QString dateText(QDate d) {
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Ids are handled as int throughout this code, and 0 or less in an account means that the side
// names no account, which is what SideLinker::link tests.
int toId(const db::Value& v) {
  return static_cast<int>(v.toInt(0));
}

// The error of a failed unit, thrown again with `prefix` in front of its
// text; the engine's codes are kept so that callers still classify it.
[[noreturn]] void rethrowPrefixed(const QString& prefix) {
  // The bare throw needs an exception in flight, so this may be called only from inside a catch
  // block; anywhere else it would end the program. An exception that matches neither handler
  // passes through without the prefix.
  try {
    throw;
  } catch (const db::DbError& e) {
    // DbError is tried before the general handler, which would keep only the text and lose the
    // codes, the kind and the constraint name.
    throw db::DbError(prefix + e.engineMessage(), e.database(), e.codes(), e.sqlState(), e.kind(),
                      e.constraintName(), e.tableName());
  } catch (const std::exception& e) {
    // Other standard exceptions become a DbError too, with their text read as UTF-8 and no
    // database name, so the caller of start() has one type to handle for both.
    throw db::DbError(prefix + QString::fromUtf8(e.what()), QString());
  }
}

// Takes the month row of BLOQUEIO_SALDO the way SP_SALDOS does: a writer
// holding it keeps this transaction waiting; when that writer commits, the
// engine fails the statement and it is tried again, keeping the months
// already taken.
void lockMonth(db::Statement& lock, db::Transaction& tx) {
  // The attempts are counted for each month separately, since every call starts again at 1. Only
  // the statement is repeated, not the transaction.
  for (int attempt = 1;; ++attempt) {
    try {
      lock.execute(tx);
      return;
    } catch (const db::DbError& e) {
      // An error that is not retryable leaves at once, and the last permitted attempt throws its
      // own error. Either one reaches the surrounding unit, which then fails as a whole.
      if (attempt >= JournalWriteRetry::kMaxAttempts || !JournalWriteRetry::isRetryable(e)) throw;
    }
  }
}

// One side of an entry: its account, branch and cost centre.
struct SideKey {
  // The order of the fields is the order of the braces at the places that build a key: account,
  // branch, cost centre. All three are int, so a swapped pair would compile and link the wrong
  // side.
  int account = 0;
  int branch = 0;
  int cost = 0;
  bool operator==(const SideKey& o) const {
    return std::tie(account, branch, cost) == std::tie(o.account, o.branch, o.cost);
  }
};

// Needed by QSet<SideKey>. It must cover the same fields as operator==, because equal keys have to
// give equal hashes. The asset is not part of the key, so two assets on one side share one link.
size_t qHash(const SideKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.account, k.branch, k.cost);
}

// The link calls of the rebuild: SP_INSERT_PLANO_FILIAL and then
// SP_INSERT_PLANO_CENTRO_CUSTO (both also link every ancestor account) for
// each side that names an account. The calls change nothing the second
// time for the same side, so each side is linked once per unit.
class SideLinker {
public:
  // A linker belongs to one attempt of one unit. If it outlived a rollback, m_done would still
  // name sides whose links had been undone, and they would be skipped.
  SideLinker(db::Connection& c, int company)
      : m_company(company), m_branch(c, QStringLiteral("SP_INSERT_PLANO_FILIAL")),
        m_cost(c, QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO")) {}

  void link(db::Transaction& tx, const SideKey& side) {
    // A side without an account has nothing to link; a side already in m_done costs no call to the
    // database. In a month with thousands of entries on a few accounts this leaves only a few
    // pairs of calls.
    if (side.account <= 0 || m_done.contains(side)) return;
    m_branch.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    m_branch.setParam(QStringLiteral("PID_FILIAL"), side.branch);
    m_branch.setParam(QStringLiteral("PID_PLANO"), side.account);
    m_branch.setParam(QStringLiteral("PPF_EXIBIR"), QStringLiteral("S"));
    m_branch.execute(tx);
    m_cost.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    m_cost.setParam(QStringLiteral("PID_FILIAL"), side.branch);
    m_cost.setParam(QStringLiteral("PID_PLANO"), side.account);
    m_cost.setParam(QStringLiteral("PID_CUSTO"), side.cost);
    m_cost.setParam(QStringLiteral("PPC_EXIBIR"), QStringLiteral("S"));
    m_cost.execute(tx);
    // Recorded only after both procedures have run, so that a side whose second call failed does
    // not count as linked.
    m_done.insert(side);
  }

private:
  int m_company;
  db::StoredProc m_branch;
  db::StoredProc m_cost;
  QSet<SideKey> m_done;
};

// Runs a counting query. Only :E is required in the text; the grade and the two dates are bound
// when the query names them, so the same helper serves the entries by period and the accounts by
// grade. Without a result row the count is 0.
qint64 countOf(db::Connection& c, db::Transaction& tx, const QString& sql, int company,
               const QString& grade = {}, QDate from = {}, QDate to = {}) {
  db::Statement s(c, tx, sql);
  s.setParam(QStringLiteral("E"), company);
  if (s.hasParam(QStringLiteral("G"))) s.setParam(QStringLiteral("G"), grade);
  if (s.hasParam(QStringLiteral("INICIO"))) s.setParam(QStringLiteral("INICIO"), from);
  if (s.hasParam(QStringLiteral("FIM"))) s.setParam(QStringLiteral("FIM"), to);
  s.execute(tx);
  return s.hasRow() ? s.value(0).toInt() : 0;
}

// Runs one statement for a company. Unlike countOf it binds every listed name without asking
// whether the text has it, so the list and the text must agree.
void executeFor(db::Connection& c, db::Transaction& tx, const QString& sql, int company,
                const QList<std::pair<QString, db::Value>>& params) {
  db::Statement s(c, tx, sql);
  s.setParam(QStringLiteral("E"), company);
  for (const auto& [name, value] : params)
    s.setParam(name, value);
  s.execute(tx);
}

} // namespace

BalanceRebuild::BalanceRebuild(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

// The width of 4 is a minimum: company 7 shows as 0007, and 12345 keeps its five digits.
QString BalanceRebuild::companyLine(int company, const QString& name) {
  return QStringLiteral("Empresa: ") + QStringLiteral("%1").arg(company, 4, 10, QLatin1Char('0')) +
         QLatin1Char(' ') + name;
}

// The digits are padded from the absolute value and the sign is put in front afterwards, so the
// zeros cannot land before the minus: -7 gives -00007, 42 gives 00042 and 123456 stays whole.
QString BalanceRebuild::errorNumber(qint64 number) {
  const QString digits = QStringLiteral("%1").arg(number < 0 ? -number : number, 5, 10, QLatin1Char('0'));
  return number < 0 ? QLatin1Char('-') + digits : digits;
}

// Reads in a read-only transaction of its own, apart from the units that rebuild. The rows are
// copied into the vector before the guard ends that transaction.
std::vector<BalanceRebuildCompany> BalanceRebuild::companies() {
  db::Connection& c = m_modules.VantorServer();
  db::TransactionOptions o;
  o.readOnly = true;
  db::TransactionGuard tx(c, o);
  db::Statement s(c, *tx,
                  QStringLiteral("select ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA from SP_LIST_EMP_ACESSO(:U) "
                                 "order by EM_NOMERAZAO"));
  s.setParam(QStringLiteral("U"), static_cast<int>(m_modules.control().UserId));
  s.open(*tx);
  std::vector<BalanceRebuildCompany> out;
  while (s.fetch())
    out.push_back({toId(s.value(0)), s.value(1).toString(), s.value(2).toString()});
  return out;
}

// Blanks around the stored flag are ignored, as a fixed-width column may carry them, but the
// letter must be a capital S.
bool BalanceRebuild::mayProcessAllCompanies() {
  return fw::GetUserField(m_modules, static_cast<int>(m_modules.control().UserId), QStringLiteral("US_SUPER"))
             .toString()
             .trimmed() == QLatin1String("S");
}

// Replaces the whole status and shows it at once, without the thinning of progress(). Callers may
// pass m_current.step itself to keep the present text; assigning it to itself changes nothing.
void BalanceRebuild::report(const QString& step, const QString& company, qint64 position, qint64 maximum) {
  m_current.step = step;
  m_current.company = company;
  m_current.position = position;
  m_current.maximum = maximum;
  m_current.running = true;
  // progress() measures its next step from here, so a direct report also restarts the stride.
  m_lastReported = position;
  if (m_status) m_status(m_current);
}

void BalanceRebuild::progress(qint64 position, qint64 maximum) {
  // A few hundred repaints over the whole run, not one per row.
  const qint64 stride = std::max<qint64>(1, maximum / 400);
  // With a maximum of 10000 the stride is 25, so 25, 50 and 75 are shown and the positions between
  // them are not. With fewer than 800 the stride is 1 and each position is shown. The maximum
  // itself gets through even when it falls inside a stride, so the bar can end full.
  if (position < maximum && position - m_lastReported < stride) return;
  report(m_current.step, m_current.company, position, maximum);
}

// A default status has running false, which takes the display away. Both update methods call this
// on success and on failure alike.
void BalanceRebuild::hide() {
  m_current = BalanceRebuildStatus();
  m_lastReported = -1;
  if (m_status) m_status(m_current);
}

// Takes the unit's transaction, so the audit row is kept or undone together with the balances it
// tells of.
void BalanceRebuild::writeAudit(db::Transaction& tx, int company, const QString& table, const QString& text) {
  m_modules.InsertLogRecord(tx, m_modules.control(), table, text, company);
}

bool BalanceRebuild::start(const BalanceRebuildRequest& request) {
  if (!request.monthly && !request.opening) {
    ShowInfoMessage(m_presenter, QStringLiteral("Selecione uma opção !!!"));
    return false;
  }
  // Both dates are widened to whole months before they are compared, so 20/03 to 10/03 of one year
  // is a valid period: it becomes 01/03 to 31/03. A missing date stays invalid and is refused
  // below if the monthly part was asked for.
  const QDate start = request.start.isValid() ? firstDayOfMonth(request.start) : QDate();
  const QDate end = request.end.isValid() ? masterdata::LastDayOfMonth(request.end) : QDate();
  // The period matters only to the monthly part; a run of opening balances alone goes on without
  // any dates.
  if (request.monthly && (!start.isValid() || !end.isValid() || start > end)) {
    ShowInfoMessage(m_presenter, QStringLiteral("Período inválido !!!"));
    return false;
  }
  // Only the user's companies, asked again now: the dialog's lists may be
  // older than the user's rights.
  const std::vector<BalanceRebuildCompany> mine = companies();
  // This test also catches a request with no company chosen, whose id 0 has to be found in the
  // list like any other.
  if (!request.allCompanies && std::none_of(mine.begin(), mine.end(), [&](const BalanceRebuildCompany& c) {
        return c.id == request.company;
      })) {
    ShowInfoMessage(m_presenter, QStringLiteral("Selecione uma empresa !!!"));
    return false;
  }
  if (request.allCompanies && !mayProcessAllCompanies()) {
    ShowInfoMessage(m_presenter,
                    QStringLiteral("Somente um usuário SUPERVISOR pode processar todas as empresas."));
    return false;
  }
  // Asked last, after the checks that could refuse the run, so that nobody confirms a long run
  // which is then turned down.
  if (request.allCompanies &&
      !ConfirmYesNo(m_presenter,
                    QStringLiteral("Você optou por processar todas as empresas, deseja continuar? "
                                   "Esta opção pode demorar muito, dependendo do tamanho do "
                                   "banco de dados.")))
    return false;

  // Each target pairs the id that drives the work with the line shown for it. The names serve the
  // display only.
  std::vector<std::pair<int, QString>> targets;
  if (request.allCompanies) {
    targets.reserve(mine.size());
    for (const BalanceRebuildCompany& c : mine)
      targets.emplace_back(c.id, companyLine(c.id, c.name));
  } else {
    // A request without a code falls back to the plain id, without the zeros companyLine() would
    // add.
    const QString code =
        request.companyCode.isEmpty() ? QString::number(request.company) : request.companyCode;
    targets.emplace_back(request.company,
                         QStringLiteral("Empresa: ") + code + QLatin1Char(' ') + request.companyName);
  }

  // The two parts are separate passes over the targets. An error in any company's opening balances
  // therefore leaves before the first monthly rebuild, and the closing message is reached only
  // when every unit asked for has finished.
  if (request.opening)
    for (const auto& [company, line] : targets)
      updateOpeningBalances(company, request.roundOpening, line);
  if (request.monthly)
    for (const auto& [company, line] : targets)
      updateMonthlyBalances(company, start, end, request.roundEntries, line);
  ShowInfoMessage(m_presenter, QStringLiteral("Operação concluída com sucesso!"));
  return true;
}

qint64 BalanceRebuild::updateMonthlyBalances(int company, QDate start, QDate end, bool roundEntries,
                                             const QString& companyLine) {
  // Widened again because this method can be called without start(). The lock loop, the delete and
  // the entry list all rely on a first day and a last day of a month.
  start = firstDayOfMonth(start);
  end = masterdata::LastDayOfMonth(end);
  db::Connection& c = m_modules.VantorServer();
  JournalWriteRetry retry(c);
  // Kept outside the unit so that the catch block can name the entry. A failure before the first
  // row, such as in the locks or the deletes, shows as [-00007].
  qint64 current = -7; // the entry being handled; none yet
  qint64 summed = 0;
  try {
    retry.run([&](db::Transaction& tx) {
      // A repeated attempt starts from rolled-back tables, so the marker and the count must start
      // again too, or entries would be counted twice.
      current = -7;
      summed = 0;
      report(QStringLiteral("Aguarde, atualizando acumuladores de Saldos Mensais..."), companyLine, 0, 0);

      // The months' writer lock rows first: from here on no workstation
      // moves the balances of these months until this unit ends.
      db::Statement lock(
          c, tx,
          QStringLiteral("update or insert into BLOQUEIO_SALDO (ID_EMPRESA, SD_EXERCICIO, DT_UPDATE) "
                         "values (:E, :M, current_timestamp) matching (ID_EMPRESA, SD_EXERCICIO)"));
      // Walks from month end to month end: 31/01/2024 plus one day is 01/02/2024, whose month ends
      // on 29/02/2024. Adding a month to 29/02 would give 29/03 and miss the key. The ascending
      // order also makes two runs over overlapping months take their shared rows in the same
      // order.
      for (QDate month = masterdata::LastDayOfMonth(start); month <= end;
           month = masterdata::LastDayOfMonth(month.addDays(1))) {
        lock.setParam(QStringLiteral("E"), company);
        lock.setParam(QStringLiteral("M"), month);
        lockMonth(lock, tx);
      }

      // Serves only as the maximum of the progress display; the entries themselves come from the
      // list procedure further down.
      const qint64 total =
          countOf(c, tx,
                  QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :E and IT_DATA "
                                 "between :INICIO and :FIM"),
                  company, {}, start, end);
      report(m_current.step, companyLine, 0, total);

      // The accumulators are keyed by the last day of the month, so a range from 01/01 to 31/03
      // takes in the rows of all three months. They have to go before the loop, since SP_SALDOS
      // would otherwise add the entries to the old sums. The table name is put into the text
      // because a parameter cannot stand for an identifier.
      for (const char* table : {"SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO", "SALDO_PATRIMONIO"})
        executeFor(
            c, tx,
            QStringLiteral("delete from %1 where ID_EMPRESA = :E and SD_EXERCICIO between :INICIO and :FIM")
                .arg(QLatin1String(table)),
            company, {{QStringLiteral("INICIO"), start}, {QStringLiteral("FIM"), end}});

      SideLinker linker(c, company);
      // The rounded amount is a change of the entry: it is stamped with the
      // user and the server's time, as every other write of an entry.
      db::Statement rewrite(c, tx,
                            QStringLiteral("update ITEM_LANCAMENTO set IT_VALOR = :V, ID_USUARIO = :U, "
                                           "DT_UPDATE = CURRENT_TIMESTAMP where ID_EMPRESA = :E and "
                                           "ID_LANCAMENTO = :L and ID_ITEM = :I"));
      // The user is the same for every rewritten entry, so it is bound once. This statement's
      // parameters must therefore not be cleared inside the loop, as those of SP_SALDOS are.
      rewrite.setParam(QStringLiteral("U"), static_cast<int>(m_modules.control().UserId));
      db::StoredProc saldos(c, QStringLiteral("SP_SALDOS"));
      db::StoredProc list(c, QStringLiteral("SP_LIST_LANCAMENTO_GERAL_03"));
      list.setParam(QStringLiteral("PID_EMPRESA"), company);
      list.setParam(QStringLiteral("PDT_INICIAL"), start);
      list.setParam(QStringLiteral("PDT_FINAL"), end);
      list.setParam(QStringLiteral("PTIPO"), QStringLiteral("P"));
      list.open(tx);
      // Only a reference to the statement owned by list; it is of use as long as list lives and
      // stays open.
      db::Statement& rows = list.statement();
      const int cItem = rows.columnIndex(QStringLiteral("ID_ITEM"));
      const int cBatch = rows.columnIndex(QStringLiteral("ID_LANCAMENTO"));
      const int cDate = rows.columnIndex(QStringLiteral("IT_DATA"));
      const int cAmount = rows.columnIndex(QStringLiteral("IT_VALOR"));
      const int cType = rows.columnIndex(QStringLiteral("IT_TIPO"));
      // Positions 0 to 3 are the debit account, branch, cost centre and asset, and 4 to 7 the same
      // for the credit. kSideParams follows the same order, and the index is all that ties a
      // column to its parameter, so the two arrays must be changed together.
      const int cSides[8] = {rows.columnIndex(QStringLiteral("ID_PLANO_DEBITO")),
                             rows.columnIndex(QStringLiteral("ID_FILIAL_DEBITO")),
                             rows.columnIndex(QStringLiteral("ID_CUSTO_DEBITO")),
                             rows.columnIndex(QStringLiteral("ID_PATRIMONIO_DEBITO")),
                             rows.columnIndex(QStringLiteral("ID_PLANO_CREDITO")),
                             rows.columnIndex(QStringLiteral("ID_FILIAL_CREDITO")),
                             rows.columnIndex(QStringLiteral("ID_CUSTO_CREDITO")),
                             rows.columnIndex(QStringLiteral("ID_PATRIMONIO_CREDITO"))};
      static const QString kSideParams[8] = {
          QStringLiteral("PID_PLANO_DEBITO"),  QStringLiteral("PID_FILIAL_DEBITO"),
          QStringLiteral("PID_CUSTO_DEBITO"),  QStringLiteral("PID_PATRIMONIO_DEBITO"),
          QStringLiteral("PID_PLANO_CREDITO"), QStringLiteral("PID_FILIAL_CREDITO"),
          QStringLiteral("PID_CUSTO_CREDITO"), QStringLiteral("PID_PATRIMONIO_CREDITO")};

      while (rows.fetch()) {
        // Set before anything is done with the row, so that an error in its links, its rewrite or
        // its sums names this entry.
        current = rows.value(cItem).toInt();
        int sides[8];
        for (int i = 0; i < 8; ++i)
          sides[i] = toId(rows.value(cSides[i]));

        // Credit side first, then debit, as the links were always made.
        linker.link(tx, {sides[4], sides[5], sides[6]});
        // Positions 3 and 7, the assets, are left out: a link goes no deeper than the cost centre.
        linker.link(tx, {sides[0], sides[1], sides[2]});

        Money amount = rows.value(cAmount).toMoney();
        if (roundEntries) {
          const Money rounded = RoundDecimals(2, amount);
          // Only an amount that rounding changes is written back: 10.124 is stored as 10.12, while
          // 10.50 keeps its row, its user and its time untouched.
          if (rounded != amount) {
            rewrite.setParam(QStringLiteral("V"), rounded);
            rewrite.setParam(QStringLiteral("E"), company);
            rewrite.setParam(QStringLiteral("L"), toId(rows.value(cBatch)));
            rewrite.setParam(QStringLiteral("I"), static_cast<int>(current));
            rewrite.execute(tx);
            // The sums must take what is now stored, or the balances would differ from the entries
            // by the rounded part.
            amount = rounded;
          }
        }

        // Each entry starts with no values left from the one before. The old-amount parameters
        // stay unset here, because the months were emptied and there is nothing to take off.
        saldos.clearParams();
        saldos.setParam(QStringLiteral("PID_EMPRESA"), company);
        // An entry of 17/05/2024 goes to the month keyed 31/05/2024, the same form of key that was
        // locked and deleted above.
        saldos.setParam(QStringLiteral("PEXERCICIO"), masterdata::LastDayOfMonth(rows.value(cDate).toDate()));
        for (int i = 0; i < 8; ++i)
          saldos.setParam(kSideParams[i], sides[i]);
        // An entry has a single amount, which counts once for its debit side and once for its
        // credit side.
        saldos.setParam(QStringLiteral("PIT_DEBITO"), amount);
        saldos.setParam(QStringLiteral("PIT_CREDITO"), amount);
        saldos.setParam(QStringLiteral("PTIPO"), rows.value(cType));
        saldos.execute(tx);

        // Counted after SP_SALDOS has returned, so the number in the audit text and the return
        // value cover completed entries only.
        ++summed;
        progress(summed, total);
      }
      list.close();

      report(QStringLiteral("GRAVANDO acumuladores de Lançamentos..."), companyLine, summed, total);
      // The audit row is the last write of the unit and is made even when no entry was found, with
      // a count of 0. The two dates are filled in first, then the count, then the note on
      // rounding.
      writeAudit(tx, company, QStringLiteral("SALDO_PLANO"),
                 QStringLiteral("Sincronizar Saldos: Atualizar Saldos Mensais de %1 a %2, %3 lançamento(s)%4")
                     .arg(dateText(start), dateText(end))
                     .arg(summed)
                     .arg(roundEntries ? QStringLiteral(", com arredondamento") : QString()));
    });
  } catch (...) {
    // The display is taken down before the error travels on, so it is gone by the time the caller
    // shows the message.
    hide();
    rethrowPrefixed(QStringLiteral("Ocorreu o seguinte erro no lançamento [") + errorNumber(current) +
                    QStringLiteral("]\n"));
  }
  hide();
  return summed;
}

qint64 BalanceRebuild::updateOpeningBalances(int company, bool roundOpening, const QString& companyLine) {
  db::Connection& c = m_modules.VantorServer();
  // Limits which branch links of synthetic accounts are deleted below. The analytic links and the
  // balances are read for all branches of the company.
  const int workingBranch = static_cast<int>(m_modules.control().Estabelecimento);
  JournalWriteRetry retry(c);
  // A failure before the first account, such as in the queries or the deletes, shows as [-00003].
  qint64 current = -3; // the account being handled; none yet
  qint64 written = 0;
  // A null balance stays null even with rounding, instead of turning into a zero amount. The
  // return type is written out because one path returns a db::Value and the other a Money.
  const auto amountOf = [roundOpening](const db::Value& v) -> db::Value {
    if (v.isNull() || !roundOpening) return v;
    return RoundDecimals(2, v.toMoney());
  };
  try {
    retry.run([&](db::Transaction& tx) {
      current = -3;
      written = 0;
      report(QStringLiteral("Aguarde, limpando acumuladores(Saldos Anteriores)..."), companyLine, 0, 0);

      // The grade of the analytic accounts.
      QString grade = QStringLiteral("5");
      {
        // Without a row, or with a blank value, the grade stays at 5. Of a stored text only the
        // first character counts, after the blanks are trimmed.
        db::Statement g(c, tx,
                        QStringLiteral("select PR_GRAU from PROPRIEDADE_EMPRESA where ID_EMPRESA = :E"));
        g.setParam(QStringLiteral("E"), company);
        g.execute(tx);
        const QString stored = g.hasRow() ? g.value(0).toString().trimmed() : QString();
        if (!stored.isEmpty()) grade = stored.left(1);
      }

      // Every cost-centre link of an analytic account without assets, with
      // its stored balances exercise by exercise (none: a row without).
      db::Statement links(
          c, tx,
          QStringLiteral(
              "select pc.ID_FILIAL, pc.ID_PLANO, pc.ID_CUSTO, s.SD_EXERCICIO, s.SD_SALDO_ANTERIOR "
              "from PLANO_CENTRO_CUSTO pc "
              "join PLANO_CONTA p on p.ID_EMPRESA = pc.ID_EMPRESA and p.ID_PLANO = pc.ID_PLANO "
              "left join CENTRO_CUSTO_SALDO_ANTERIOR s on s.ID_EMPRESA = pc.ID_EMPRESA and "
              "  s.ID_FILIAL = pc.ID_FILIAL and s.ID_PLANO = pc.ID_PLANO and s.ID_CUSTO = pc.ID_CUSTO "
              "where pc.ID_EMPRESA = :E and p.PL_GRAU = :G and not exists (select 1 from PATRIMONIO a "
              "  where a.ID_EMPRESA = pc.ID_EMPRESA and a.ID_FILIAL = pc.ID_FILIAL and "
              "  a.ID_PLANO = pc.ID_PLANO and a.ID_CUSTO = pc.ID_CUSTO) "
              "order by pc.ID_FILIAL, pc.ID_PLANO, pc.ID_CUSTO, s.SD_EXERCICIO"));
      links.setParam(QStringLiteral("E"), company);
      links.setParam(QStringLiteral("G"), grade);
      links.open(tx);
      // Held in memory before the first delete or write of the unit, so the loop works from the
      // balances as they stood at the start. It also needs the following row at hand to see where
      // a link ends.
      const std::vector<db::Row> linkRows = links.fetchAll();
      // The same reading for assets. The asset id takes column 3, which moves the exercise to 4
      // and the balance to 5. An asset without stored balances still gives one row, with a null
      // exercise.
      db::Statement assets(
          c, tx,
          QStringLiteral(
              "select a.ID_FILIAL, a.ID_PLANO, a.ID_CUSTO, a.ID_PATRIMONIO, s.SD_EXERCICIO, "
              "s.SD_SALDO_ANTERIOR "
              "from PATRIMONIO a "
              "join PLANO_CONTA p on p.ID_EMPRESA = a.ID_EMPRESA and p.ID_PLANO = a.ID_PLANO "
              "left join PATRIMONIO_SALDO_ANTERIOR s on s.ID_EMPRESA = a.ID_EMPRESA and "
              "  s.ID_FILIAL = a.ID_FILIAL and s.ID_PLANO = a.ID_PLANO and s.ID_CUSTO = a.ID_CUSTO and "
              "  s.ID_PATRIMONIO = a.ID_PATRIMONIO "
              "where a.ID_EMPRESA = :E and p.PL_GRAU = :G "
              "order by a.ID_FILIAL, a.ID_PLANO, a.ID_CUSTO, a.ID_PATRIMONIO, s.SD_EXERCICIO"));
      assets.setParam(QStringLiteral("E"), company);
      assets.setParam(QStringLiteral("G"), grade);
      assets.open(tx);
      const std::vector<db::Row> assetRows = assets.fetchAll();

      const qint64 total =
          countOf(c, tx,
                  QStringLiteral("select count(*) from PLANO_CENTRO_CUSTO pc join PLANO_CONTA p on "
                                 "p.ID_EMPRESA = pc.ID_EMPRESA and p.ID_PLANO = pc.ID_PLANO where "
                                 "pc.ID_EMPRESA = :E and p.PL_GRAU = :G"),
                  company, grade) +
          countOf(c, tx,
                  QStringLiteral("select count(*) from PATRIMONIO a join PLANO_CONTA p on "
                                 "p.ID_EMPRESA = a.ID_EMPRESA and p.ID_PLANO = a.ID_PLANO where "
                                 "a.ID_EMPRESA = :E and p.PL_GRAU = :G"),
                  company, grade);
      report(m_current.step, companyLine, 0, total);

      // The synthetic accounts' branch links under the working branch and
      // their opening rows: both are made again from the analytic ones.
      executeFor(
          c, tx,
          QStringLiteral("delete from PLANO_FILIAL pf where pf.ID_EMPRESA = :E and pf.ID_FILIAL = :F and "
                         "exists (select 1 from PLANO_CONTA p where p.ID_EMPRESA = pf.ID_EMPRESA and "
                         "p.ID_PLANO = pf.ID_PLANO and p.PL_GRAU is distinct from :G)"),
          company, {{QStringLiteral("F"), workingBranch}, {QStringLiteral("G"), grade}});
      // These opening rows go for the whole company, not just the working branch. The comparison
      // with "is distinct from" also matches accounts whose grade is null, which a plain
      // inequality would pass over. Both deletes must come before the loops, or they would remove
      // what the procedures had just built.
      executeFor(
          c, tx,
          QStringLiteral("delete from PLANO_SALDO_ANTERIOR s where s.ID_EMPRESA = :E and exists (select 1 "
                         "from PLANO_CONTA p where p.ID_EMPRESA = s.ID_EMPRESA and p.ID_PLANO = s.ID_PLANO "
                         "and p.PL_GRAU is distinct from :G)"),
          company, {{QStringLiteral("G"), grade}});

      // One linker serves both loops, so several assets on the same side cause a single pair of
      // link calls.
      SideLinker linker(c, company);
      qint64 done = 0;
      report(QStringLiteral("Aguarde, atualizando acumuladores(Saldos Anteriores)..."), companyLine, 0,
             total);
      db::StoredProc costBalance(c, QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"));
      for (size_t i = 0; i < linkRows.size(); ++i) {
        const db::Row& r = linkRows[i];
        // The query delivers branch, account and cost centre, whereas the key wants the account
        // first; hence the order 1, 0, 2.
        const SideKey side{toId(r.value(1)), toId(r.value(0)), toId(r.value(2))};
        current = side.account;
        linker.link(tx, side);
        // A link without stored balances comes from the left join with a null exercise. It is
        // linked above, but there is no balance to write.
        if (!r.value(3).isNull()) {
          costBalance.setParam(QStringLiteral("PID_EMPRESA"), company);
          costBalance.setParam(QStringLiteral("PID_PLANO"), side.account);
          costBalance.setParam(QStringLiteral("PID_FILIAL"), side.branch);
          costBalance.setParam(QStringLiteral("PID_CUSTO"), side.cost);
          costBalance.setParam(QStringLiteral("PSALDO_NOVO"), amountOf(r.value(4)));
          costBalance.setParam(QStringLiteral("PEXERCICIO"), r.value(3));
          costBalance.setParam(QStringLiteral("PCHECK_PATRIMONIO"), QStringLiteral("N"));
          costBalance.setParam(QStringLiteral("PTIPO"), QStringLiteral("A"));
          costBalance.execute(tx);
          ++written;
        }
        // The query's order keeps the rows of one link together, so a link ends where the next row
        // differs in branch, account or cost centre. A link with three exercises gives three rows
        // but moves the progress once, after the third. The end of the vector is tested first,
        // which keeps i + 1 within range.
        const bool lastOfLink = i + 1 == linkRows.size() || toId(linkRows[i + 1].value(0)) != side.branch ||
                                toId(linkRows[i + 1].value(1)) != side.account ||
                                toId(linkRows[i + 1].value(2)) != side.cost;
        if (lastOfLink) progress(++done, total);
      }

      // Goes on from done instead of 0, since the total covers links and assets together.
      report(QStringLiteral("Aguarde, atualizando acumuladores(Saldos Anteriores Patrimônio)..."),
             companyLine, done, total);
      db::StoredProc assetBalance(c, QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"));
      for (size_t i = 0; i < assetRows.size(); ++i) {
        const db::Row& r = assetRows[i];
        const SideKey side{toId(r.value(1)), toId(r.value(0)), toId(r.value(2))};
        const int asset = toId(r.value(3));
        current = side.account;
        linker.link(tx, side);
        // As with the links, a null exercise means that the asset has no stored balance and only
        // its side is linked.
        if (!r.value(4).isNull()) {
          assetBalance.setParam(QStringLiteral("PID_EMPRESA"), company);
          assetBalance.setParam(QStringLiteral("PID_PLANO"), side.account);
          assetBalance.setParam(QStringLiteral("PID_FILIAL"), side.branch);
          assetBalance.setParam(QStringLiteral("PID_CUSTO"), side.cost);
          assetBalance.setParam(QStringLiteral("PID_PATRIMONIO"), asset);
          assetBalance.setParam(QStringLiteral("PSALDO_NOVO"), amountOf(r.value(5)));
          assetBalance.setParam(QStringLiteral("PEXERCICIO"), r.value(4));
          assetBalance.setParam(QStringLiteral("PTIPO"), QStringLiteral("A"));
          assetBalance.execute(tx);
          ++written;
        }
        // The asset belongs to the comparison here: two assets on one branch, account and cost
        // centre are two steps of progress.
        const bool lastOfAsset =
            i + 1 == assetRows.size() || toId(assetRows[i + 1].value(0)) != side.branch ||
            toId(assetRows[i + 1].value(1)) != side.account || toId(assetRows[i + 1].value(2)) != side.cost ||
            toId(assetRows[i + 1].value(3)) != asset;
        if (lastOfAsset) progress(++done, total);
      }

      report(QStringLiteral("GRAVANDO acumuladores dos saldos anteriores..."), companyLine, done, total);
      // The count is of balances written, not of links or assets, so a link with three exercises
      // adds 3.
      writeAudit(tx, company, QStringLiteral("PLANO_SALDO_ANTERIOR"),
                 QStringLiteral("Sincronizar Saldos: Atualizar Saldos Anteriores, %1 saldo(s)%2")
                     .arg(written)
                     .arg(roundOpening ? QStringLiteral(", com arredondamento") : QString()));
    });
  } catch (...) {
    hide();
    rethrowPrefixed(QStringLiteral("Ocorreu o seguinte erro na conta [") + errorNumber(current) +
                    QStringLiteral("]\n"));
  }
  hide();
  return written;
}

} // namespace ld::journal
