#include "journal/ChartMoveTotals.h"

#include "masterdata/AccountingLib.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <vector>

namespace ld::journal {

namespace {

// The accounts of the chain that starts at `code` and climbs to grade 1, by
// classified code; a missing parent ends it (and a damaged chart cannot make
// it loop).
std::vector<int> chainOf(db::Connection& c, db::Transaction& tx, int company, QString code) {
  std::vector<int> chain;
  db::Statement s(
      c, tx,
      QStringLiteral("select ID_PLANO, PL_COD_ORDEM_PARENTE from PLANO_CONTA where ID_EMPRESA = :E and "
                     "PL_COD_ORDEM = :C"));
  for (int step = 0; step < 12 && !code.trimmed().isEmpty(); ++step) {
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("C"), code.trimmed());
    s.execute(tx);
    if (!s.hasRow()) break;
    chain.push_back(static_cast<int>(s.value(0).toInt()));
    code = s.value(1).isNull() ? QString() : s.value(1).toString();
    s.close();
  }
  return chain;
}

// One accumulator table: its key columns after the account.
struct Table {
  const char* name;
  const char* keys; // ", ID_FILIAL" etc., the exercise last
};

const Table kTables[] = {
    {"SALDO_CENTRO_CUSTO", "ID_FILIAL, ID_CUSTO, SD_EXERCICIO"},
    {"SALDO_FILIAL", "ID_FILIAL, SD_EXERCICIO"},
    {"SALDO_PLANO", "SD_EXERCICIO"},
};

const char* const kAmounts[] = {
    "SD_DEBITO",           "SD_CREDITO",          "SD_DEBITO_DEPRECIADO", "SD_CREDITO_DEPRECIADO",
    "SD_DEBITO_ENCERRADO", "SD_CREDITO_ENCERRADO"};

// merge of the moved account's rows into the ancestor's, times the factor.
QString mergeSql(const Table& t) {
  const QStringList keys = QString::fromLatin1(t.keys).split(QStringLiteral(", "));
  QStringList on, sets, columns, values, amounts;
  for (const QString& k : keys) {
    on << QStringLiteral("T.%1 = S.%1").arg(k);
    columns << k;
    values << QStringLiteral("S.") + k;
  }
  for (const char* a : kAmounts) {
    const QString name = QLatin1String(a);
    amounts << name;
    sets << QStringLiteral("T.%1 = T.%1 + :F * S.%1").arg(name);
    columns << name;
    values << QStringLiteral(":F * S.") + name;
  }
  return QStringLiteral(
             "merge into %1 T using (select %2, %3 from %1 where ID_EMPRESA = :E and ID_PLANO = :M) S "
             "on T.ID_EMPRESA = :E and T.ID_PLANO = :A and %4 "
             "when matched then update set %5 "
             "when not matched then insert (ID_EMPRESA, ID_PLANO, %6) values (:E, :A, %7)")
      .arg(QLatin1String(t.name), keys.join(QStringLiteral(", ")), amounts.join(QStringLiteral(", ")),
           on.join(QStringLiteral(" and ")), sets.join(QStringLiteral(", ")),
           columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

} // namespace

void LockMonthlyTotals(db::Transaction& tx, int company) {
  db::Connection& c = tx.connection();
  // Every month from the first to the last the company holds totals or
  // opening balances for, gaps included: an entry posted meanwhile into a
  // month of a held exercise that has no totals yet queues behind the move
  // too, instead of summing along the old chain.
  QDate first;
  QDate last;
  const auto widen = [&](QDate from, QDate to) {
    if (!first.isValid() || from < first) first = from;
    if (!last.isValid() || to > last) last = to;
  };
  {
    db::Statement s(c, tx,
                    QStringLiteral("select min(SD_EXERCICIO), max(SD_EXERCICIO) from SALDO_PLANO where "
                                   "ID_EMPRESA = :E"));
    s.setParam(QStringLiteral("E"), company);
    s.execute(tx);
    if (!s.value(0).isNull()) widen(s.value(0).toDate(), s.value(1).toDate());
  }
  for (const QDate& exercise : masterdata::ChartStructure::ExercisesHeld(c, tx, company, QDate()))
    widen(exercise, exercise.addMonths(11));
  if (!first.isValid()) return;
  db::Statement lock(
      c, tx,
      QStringLiteral("update or insert into BLOQUEIO_SALDO (ID_EMPRESA, SD_EXERCICIO, DT_UPDATE) "
                     "values (:E, :M, current_timestamp) matching (ID_EMPRESA, SD_EXERCICIO)"));
  for (QDate month = masterdata::LastDayOfMonth(first); month <= masterdata::LastDayOfMonth(last);
       month = masterdata::LastDayOfMonth(month.addDays(1))) {
    lock.setParam(QStringLiteral("E"), company);
    lock.setParam(QStringLiteral("M"), month);
    lock.execute(tx);
  }
}

void MoveMonthlyTotals(db::Transaction& tx, int company, int account, const QString& oldParent,
                       const QString& newParent) {
  db::Connection& c = tx.connection();
  const std::vector<int> oldChain = chainOf(c, tx, company, oldParent);
  const std::vector<int> newChain = chainOf(c, tx, company, newParent);
  for (const Table& t : kTables) {
    db::Statement merge(c, tx, mergeSql(t));
    const auto apply = [&](const std::vector<int>& chain, int factor, const std::vector<int>& other) {
      for (const int ancestor : chain) {
        if (std::find(other.begin(), other.end(), ancestor) != other.end()) continue;
        merge.setParam(QStringLiteral("E"), company);
        merge.setParam(QStringLiteral("M"), account);
        merge.setParam(QStringLiteral("A"), ancestor);
        merge.setParam(QStringLiteral("F"), factor);
        merge.execute(tx);
      }
    };
    apply(oldChain, -1, newChain);
    apply(newChain, 1, oldChain);
  }
}

masterdata::MonthlyTotalsSync MonthlyTotalsMover() {
  return [](db::Transaction& tx, bool prepare, int company, int account, const QString& oldParent,
            const QString& newParent) {
    if (prepare)
      LockMonthlyTotals(tx, company);
    else
      MoveMonthlyTotals(tx, company, account, oldParent, newParent);
  };
}

} // namespace ld::journal
