/*
 * Runs one stored procedure for the period and adds up its rows as they arrive, so the totals are
 * sums over the returned days and not figures of their own. A null amount counts as zero, and a
 * period without rows gives no days and zero totals.
 */
#include "journal/PeriodDifference.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

Money money(const db::Value& v) {
  return v.isNull() ? Money() : v.toMoney();
}

} // namespace

PeriodDifference readPeriodDifference(db::Connection& connection, int company, int firstBatch, int lastBatch,
                                      const QDate& from, const QDate& to) {
  // A range with an open end is no range: both bounds go.
  const bool byBatch = firstBatch >= 1 && lastBatch >= 1;
  db::TransactionGuard tx(connection, {db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
  db::Statement q(
      connection, *tx,
      QStringLiteral("select RDATA, RTOTAL_DEB, RTOTAL_CRE, RDIFERENCA from SP_LIST_DIFERENCA_PERIODO("
                     ":EMPRESA, :LOTE_INI, :LOTE_FIM, :DATA_INI, :DATA_FIM, 'D')"));
  q.setParam(QStringLiteral("EMPRESA"), company);
  // Bounds 3 and 12 are passed as they are; 0 and 12 send null for both, because the flag above
  // needs both to be at least 1.
  q.setParam(QStringLiteral("LOTE_INI"), byBatch ? db::Value(firstBatch) : db::Value());
  q.setParam(QStringLiteral("LOTE_FIM"), byBatch ? db::Value(lastBatch) : db::Value());
  q.setParam(QStringLiteral("DATA_INI"), from);
  q.setParam(QStringLiteral("DATA_FIM"), to);
  q.open(*tx);
  PeriodDifference result;
  while (q.fetch()) {
    PeriodDifferenceDay day{q.value(0).toDate(), money(q.value(1)), money(q.value(2)), money(q.value(3))};
    result.totalDebit += day.debit;
    result.totalCredit += day.credit;
    result.totalDifference += day.difference;
    result.days.push_back(day);
  }
  return result;
}

} // namespace ld::journal
