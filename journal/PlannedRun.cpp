/*
 * Provides the checks that let work planned in one transaction be written in another. Entries and
 * month rows are remembered with their record version, which changes whenever a row is rewritten,
 * and are later compared or locked at that version. A mismatch leaves by throwing PlanChanged, and
 * the exception has to reach the owner of the transaction, because rows may already have been
 * removed in it by then.
 */
#include "journal/PlannedRun.h"

#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

const QString& planChangedText() {
  static const QString text =
      QStringLiteral("Os lançamentos do período foram alterados em outra estação enquanto a pergunta "
                     "estava aberta.\nNada foi gravado. Execute a operação novamente.");
  return text;
}

// Columns are read by position, so a select that lists them in another order would fill the wrong
// fields.
std::vector<ListedEntry> fetchListed(db::Statement& statement) {
  std::vector<ListedEntry> listed;
  while (statement.fetch())
    listed.push_back({static_cast<int>(statement.value(0).toInt()),
                      static_cast<int>(statement.value(1).toInt()), statement.value(2).toDate(),
                      statement.value(3).toString(), statement.value(4).toInt()});
  statement.close();
  return listed;
}

// Vector equality also compares the sequence: entries 1, 2 listed again as 2, 1 count as changed.
// Both listings therefore need the same order by.
void requireSameEntries(const std::vector<ListedEntry>& planned, const std::vector<ListedEntry>& now) {
  if (now != planned) throw PlanChanged{};
}

int removeListedEntries(db::Transaction& tx, int company, const std::vector<ListedEntry>& entries,
                        bool atListedVersion, const RemovalProgress& progress) {
  db::Connection& connection = tx.connection();
  // One statement serves the whole loop, with only its parameters changing from entry to entry.
  db::Statement lock(connection, tx,
                     QStringLiteral("select 1 from ITEM_LANCAMENTO where ID_EMPRESA = :E and "
                                    "ID_LANCAMENTO = :L and ID_ITEM = :I and RDB$RECORD_VERSION = :V "
                                    "with lock"));
  db::StoredProc remove(connection, QStringLiteral("SP_DELETE_ITEM_LANCAMENTO"));
  const int total = static_cast<int>(entries.size());
  if (progress) progress(0, total);
  int done = 0;
  for (const ListedEntry& e : entries) {
    // Locking and removing alternate. If the third entry fails here, two are already removed in
    // this transaction, and only a rollback brings them back.
    if (atListedVersion) {
      lock.setParam(QStringLiteral("E"), company);
      lock.setParam(QStringLiteral("L"), e.batch);
      lock.setParam(QStringLiteral("I"), e.item);
      lock.setParam(QStringLiteral("V"), e.version);
      lock.execute(tx);
      // No row means that the version has moved on or the entry is gone; both end the run alike.
      if (!lock.hasRow()) throw PlanChanged{};
    }
    remove.clearParams();
    remove.setParam(QStringLiteral("PID_EMPRESA"), company);
    // The month is passed as its last day: an entry of 10 February 2024 sends 29 February 2024. An
    // entry without a valid date sends null.
    remove.setParam(QStringLiteral("PEXERCICIO"),
                    e.date.isValid() ? db::Value(masterdata::LastDayOfMonth(e.date)) : db::Value());
    remove.setParam(QStringLiteral("PID_LANCAMENTO"), e.batch);
    remove.setParam(QStringLiteral("PID_ITEM"), e.item);
    remove.setParam(QStringLiteral("PEXCLUIR_LANC"), QStringLiteral("S"));
    remove.setParam(QStringLiteral("PTIPO"), e.type);
    remove.execute(tx);
    ++done;
    if (progress) progress(done, total);
  }
  return done;
}

MonthRows MonthRows::read(db::Transaction& tx, int company, const QDate& first, const QDate& last) {
  MonthRows rows;
  // Company and bounds are kept beside the rows because lock() counts the same range again.
  rows.m_company = company;
  rows.m_first = first;
  rows.m_last = last;
  db::Statement s(tx.connection(), tx,
                  QStringLiteral("select SD_EXERCICIO, RDB$RECORD_VERSION from BLOQUEIO_SALDO "
                                 "where ID_EMPRESA = :E and SD_EXERCICIO between :D1 and :D2 "
                                 "order by SD_EXERCICIO"));
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("D1"), first);
  s.setParam(QStringLiteral("D2"), last);
  s.open(tx);
  while (s.fetch())
    rows.m_rows.emplace_back(s.value(0).toDate(), s.value(1).toInt());
  s.close();
  return rows;
}

// Works in two steps: each remembered row is locked at its version, then the range is counted. A
// failure at either step leaves the locks already taken to the end of the transaction.
void MonthRows::lock(db::Transaction& tx) const {
  db::Connection& connection = tx.connection();
  // A row still at its version is returned and locked; one written since is
  // not returned. A writer still holding it makes this wait, and fail with
  // a conflict (the unit is then run again) when it commits.
  db::Statement take(connection, tx,
                     QStringLiteral("select 1 from BLOQUEIO_SALDO where ID_EMPRESA = :E and "
                                    "SD_EXERCICIO = :M and RDB$RECORD_VERSION = :V with lock"));
  for (const auto& [month, version] : m_rows) {
    take.setParam(QStringLiteral("E"), m_company);
    take.setParam(QStringLiteral("M"), month);
    take.setParam(QStringLiteral("V"), version);
    take.execute(tx);
    if (!take.hasRow()) throw PlanChanged{};
  }
  // The loop can't notice a month added since the plan. If three rows were read and the range now
  // holds four, the count shows it; a plan that read no rows requires the count to be zero.
  db::Statement count(connection, tx,
                      QStringLiteral("select count(*) from BLOQUEIO_SALDO where ID_EMPRESA = :E and "
                                     "SD_EXERCICIO between :D1 and :D2"));
  count.setParam(QStringLiteral("E"), m_company);
  count.setParam(QStringLiteral("D1"), m_first);
  count.setParam(QStringLiteral("D2"), m_last);
  count.execute(tx);
  if (count.value(0).toInt() != static_cast<qint64>(m_rows.size())) throw PlanChanged{};
}

} // namespace ld::journal
