// What the workbench's save costs over the bare posting procedures, on the
// generated company of journal_post_bench (720 analytic accounts, 2
// branches x 3 cost centres, no batches):
//
//  (w1) 5,000 new entries through JournalWriter::SaveEntry, one unit each
//       (the entry, its audit row, the group's difference afterwards),
//       against
//  (b1) the same entries through SP_INSERT_ITEM, one transaction each;
//  (w2) 5,000 changes of those entries (other sides, amount and date)
//       through SaveEntry (the locked re-read and change check, the update,
//       the balance moves, the audit row, the next number), against
//  (b2) SP_UPDATE_ITEM plus the two SP_SALDOS calls, one transaction each.
// Target: w1 <= 1.3 b1 and w2 <= 1.3 b2 (in time).

#include "bench/JournalBenchData.h"
#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalWriteRetry.h"
#include "journal/JournalWriter.h"
#include "masterdata/AccountingLib.h"
#include "platform/Money.h"
#include "platform/db/StoredProc.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace ld;
using namespace ld::bench;

// The size of both generated lists and of the loops in the four benchmarks. The ratio labels in
// main spell out 5,000 in their text, so they go with this value.
constexpr int kSaves = 5000;

// Any box the writer shows is a failure of the run.
class CountingPresenter : public MessagePresenter {
public:
  // Answers Ok at once, so a box does not hold up the timed loop. The count and the latest text
  // are kept for check, which turns them into a benchmark error once the loop is over.
  MessageAnswer present(const MessageRequest& request) override {
    ++boxes;
    last = request.text;
    return MessageAnswer::Ok;
  }
  int boxes = 0;
  QString last;
};

// The entries posted, then the values they are changed to.
struct Workload {
  // Both lists hold kSaves items and share one index: changed[i] is what entry posted[i] becomes.
  std::vector<EntryValues> posted;
  std::vector<EntryValues> changed;
};

Workload workload() {
  // One generator serves both loops, so the values in changed depend on how many were drawn for
  // posted before them. Swapping the loops or drawing in between gives a different workload.
  Lcg g;
  Workload w;
  for (int i = 0; i < kSaves; ++i)
    w.posted.push_back(entryValues(g));
  for (int i = 0; i < kSaves; ++i)
    w.changed.push_back(entryValues(g));
  return w;
}

// The last member is 0 on both sides. setSide likewise binds PID_PATRIMONIO_ to 0 whatever the
// side holds.
masterdata::EntrySide debitOf(const EntryValues& v) {
  return {v.debit, v.debitBranch, v.debitCost, 0};
}
masterdata::EntrySide creditOf(const EntryValues& v) {
  return {v.credit, v.creditBranch, v.creditCost, 0};
}
Money amountOf(const EntryValues& v) {
  // The generated amounts are whole cents, read here with two decimals: 12345 becomes 123.45.
  return Money::fromScaledExact(v.cents, 2);
}
QString historyOf(int n) {
  // n is the index from zero, while entries are numbered from one, so entry 1 carries the text
  // ending in 0. The writer and the bare procedures get the same text for the same index.
  return QStringLiteral("LANÇAMENTO %1").arg(n);
}

// The suffix completes the parameter names: DEBITO gives PID_PLANO_DEBITO, PID_FILIAL_DEBITO and
// so on. SP_INSERT_ITEM, SP_UPDATE_ITEM and SP_SALDOS are all bound through here, so it relies on
// the three naming their sides alike.
void setSide(db::StoredProc& sp, const QString& suffix, const masterdata::EntrySide& s) {
  sp.setParam(QStringLiteral("PID_PLANO_") + suffix, s.account);
  sp.setParam(QStringLiteral("PID_FILIAL_") + suffix, s.branch);
  sp.setParam(QStringLiteral("PID_CUSTO_") + suffix, s.costCentre);
  sp.setParam(QStringLiteral("PID_PATRIMONIO_") + suffix, 0);
}

// One session and data module on a connection of their own.
struct Workstation {
  // Sets the session, the connection and the rights before a writer is built on the modules. Mode
  // is left out, because each benchmark chooses Insert or Edit in its own loop.
  explicit Workstation(const QString& path) {
    session.setWriteBackOnDestroy(false);
    session.Empresa = kCompany;
    session.UserId = 1;
    session.Estabelecimento = 1;
    modules.setMainConnection(open(path));
    context.CanInsert = context.CanEdit = context.CanDelete = context.CanBrowse = true;
    context.Company = kCompany;
    context.UserId = 1;
    context.LastGrau = 5;
    context.WorkingYear = 2024;
  }
  fw::TsysControl session;
  // Built from session, so it must stay declared after it: members are constructed in this order
  // and destroyed in reverse.
  fw::TsysDataModules modules{session};
  journal::WorkbenchContext context;
  CountingPresenter presenter;
};

// The bare insert of one entry, in a transaction of its own.
void bareInsert(db::Connection& c, db::StoredProc& sp, const EntryValues& v, int n) {
  // Uses the transaction options of the writer's retry class, so that the bare side does not run
  // under settings of its own. The commit for each entry is part of the cost being compared.
  db::TransactionGuard tx(c, journal::JournalWriteRetry::transactionOptions());
  sp.clearParams();
  sp.setParam(QStringLiteral("PID_EMPRESA"), kCompany);
  // With zero for batch and item the procedure numbers the entry itself. loadedPage depends on the
  // outcome: the entry at index n gets item n + 1.
  sp.setParam(QStringLiteral("PID_LANCAMENTO"), 0);
  sp.setParam(QStringLiteral("PID_ITEM"), 0);
  setSide(sp, QStringLiteral("DEBITO"), debitOf(v));
  setSide(sp, QStringLiteral("CREDITO"), creditOf(v));
  sp.setParam(QStringLiteral("PIT_VALOR"), amountOf(v));
  sp.setParam(QStringLiteral("PIT_DATA"), v.date);
  sp.setParam(QStringLiteral("PIT_HISTORICO"), historyOf(n));
  // The balance period is the last day of the entry's month: 2024-02-10 gives 2024-02-29.
  sp.setParam(QStringLiteral("PEXERCICIO"), masterdata::LastDayOfMonth(v.date));
  sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("N"));
  sp.setParam(QStringLiteral("PLOTE"), QStringLiteral("N"));
  sp.setParam(QStringLiteral("PID_USUARIO"), 1);
  sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime::currentDateTime());
  sp.setParam(QStringLiteral("PID_ITEM_GRUPO"), 0);
  sp.execute(*tx);
  tx.commit();
}

void postAll(db::Connection& c, const Workload& w) {
  // One procedure object serves the whole run. The entries must go in by index on a fresh copy,
  // since the edit benchmarks find entry i again as item i + 1.
  db::StoredProc sp(c, QStringLiteral("SP_INSERT_ITEM"));
  for (int i = 0; i < kSaves; ++i)
    bareInsert(c, sp, w.posted[static_cast<size_t>(i)], i);
}

// The page after loading entry n (posted by postAll: batch and number n + 1).
journal::EntryDraft loadedPage(db::Statement& stamp, db::Transaction& tx, int n, const EntryValues& was) {
  // Only the batch and the update stamp are read from the row; the other values are rebuilt from
  // what was posted. The stamp has to come from the database because bareInsert takes the clock at
  // posting and does not keep it.
  stamp.setParam(QStringLiteral("E"), kCompany);
  stamp.setParam(QStringLiteral("I"), n + 1);
  stamp.execute(tx);
  journal::LoadedEntry e;
  e.batch = static_cast<int>(stamp.value(0).toInt());
  e.item = n + 1;
  e.debit = debitOf(was);
  e.credit = creditOf(was);
  e.amount = amountOf(was);
  e.date = was.date;
  e.history = historyOf(n);
  e.type = QStringLiteral("N");
  e.userId = 1;
  e.updatedAt = stamp.value(1).toDateTime();
  journal::EntryDraft d;
  d.loaded = e;
  d.number = e.item;
  return d;
}

// Writes the page's values and leaves loaded and number alone, so an edited draft holds the old
// entry beside the new one. In the edit run the history is the posted text again; sides, date and
// amount come from the new values.
void fillPage(journal::EntryDraft& d, const EntryValues& v, int n) {
  d.debit = {v.debit, v.debitBranch, v.debitCost, 0, false, true, {}};
  d.credit = {v.credit, v.creditBranch, v.creditCost, 0, false, true, {}};
  d.date = v.date;
  d.amount = amountOf(v);
  d.history = historyOf(n);
}

void check(benchmark::State& state, const CountingPresenter& p) {
  if (p.boxes > 0) state.SkipWithError(("the writer showed: " + p.last.toStdString()).c_str());
}

double seconds(const QElapsedTimer& t) {
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_w1_WriterInserts(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    const Workload w = workload();
    Workstation ws(db.path);
    journal::JournalWriter writer(ws.modules, ws.presenter);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kSaves; ++i) {
      journal::EntryDraft d;
      fillPage(d, w.posted[static_cast<size_t>(i)], i);
      d.number = i + 1;
      // Set before each save, so the loop does not depend on what the previous save left in the
      // context.
      ws.context.Mode = journal::WorkbenchMode::Insert;
      writer.SaveEntry(d, ws.context);
    }
    // The key is how ratio finds this time in main, so the two strings must match.
    g_seconds["w1"] = seconds(t);
    state.SetIterationTime(g_seconds["w1"]);
    check(state, ws.presenter);
  }
}

void BM_b1_BareInserts(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    const Workload w = workload();
    QElapsedTimer t;
    t.start();
    postAll(*db.conn, w);
    g_seconds["b1"] = seconds(t);
    state.SetIterationTime(g_seconds["b1"]);
  }
}

void BM_w2_WriterEdits(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    const Workload w = workload();
    // Posted untimed on the copy's own connection. Each entry is committed there, so the
    // workstation's second connection can see it.
    postAll(*db.conn, w);
    Workstation ws(db.path);
    journal::JournalWriter writer(ws.modules, ws.presenter);
    // The search that loads each entry is not the save's cost: the stamps
    // are read outside the timing.
    std::vector<journal::EntryDraft> pages;
    {
      // The block ends this reading transaction and its statement before the timer starts, so
      // neither stays open during the saves.
      db::TransactionGuard tx(*db.conn);
      db::Statement stamp(*db.conn, *tx,
                          QStringLiteral("select ID_LANCAMENTO, DT_UPDATE from ITEM_LANCAMENTO "
                                         "where ID_EMPRESA = :E and ID_ITEM = :I"));
      for (int i = 0; i < kSaves; ++i) {
        pages.push_back(loadedPage(stamp, *tx, i, w.posted[static_cast<size_t>(i)]));
        // Must follow loadedPage: the posted values go into loaded first, then the changed ones
        // onto the page.
        fillPage(pages.back(), w.changed[static_cast<size_t>(i)], i);
      }
    }
    QElapsedTimer t;
    t.start();
    for (journal::EntryDraft& d : pages) {
      ws.context.Mode = journal::WorkbenchMode::Edit;
      writer.SaveEntry(d, ws.context);
    }
    g_seconds["w2"] = seconds(t);
    state.SetIterationTime(g_seconds["w2"]);
    check(state, ws.presenter);
  }
}

void BM_b2_BareEdits(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    const Workload w = workload();
    postAll(*db.conn, w);
    db::Connection& c = *db.conn;
    db::StoredProc update(c, QStringLiteral("SP_UPDATE_ITEM"));
    db::StoredProc saldos(c, QStringLiteral("SP_SALDOS"));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kSaves; ++i) {
      const EntryValues& was = w.posted[static_cast<size_t>(i)];
      const EntryValues& v = w.changed[static_cast<size_t>(i)];
      // One transaction spans the update and both balance calls, as one change is one unit of
      // work.
      db::TransactionGuard tx(c, journal::JournalWriteRetry::transactionOptions());
      // Without batches every entry has a batch of its own, numbered as
      // the entry.
      update.clearParams();
      update.setParam(QStringLiteral("PID_EMPRESA"), kCompany);
      update.setParam(QStringLiteral("PID_LANCAMENTO"), i + 1);
      update.setParam(QStringLiteral("PID_ITEM"), i + 1);
      setSide(update, QStringLiteral("DEBITO"), debitOf(v));
      setSide(update, QStringLiteral("CREDITO"), creditOf(v));
      update.setParam(QStringLiteral("PIT_VALOR"), amountOf(v));
      update.setParam(QStringLiteral("PIT_DATA"), v.date);
      update.setParam(QStringLiteral("PIT_HISTORICO"), historyOf(i));
      update.setParam(QStringLiteral("PID_USUARIO"), 1);
      update.execute(*tx);
      // Two calls are needed because sides and month can both differ. An entry moved from
      // 2024-03-15 to 2024-05-02 passes its old amount under 2024-03-31 and its new one under
      // 2024-05-31. Clearing the parameters keeps the PIT_OLD_ amounts of the first call out of
      // the second.
      const auto move = [&](const EntryValues& e, const char* debitAmount, const char* creditAmount) {
        saldos.clearParams();
        saldos.setParam(QStringLiteral("PID_EMPRESA"), kCompany);
        saldos.setParam(QStringLiteral("PEXERCICIO"), masterdata::LastDayOfMonth(e.date));
        saldos.setParam(QStringLiteral("PTIPO"), QStringLiteral("N"));
        setSide(saldos, QStringLiteral("DEBITO"), debitOf(e));
        setSide(saldos, QStringLiteral("CREDITO"), creditOf(e));
        saldos.setParam(QString::fromLatin1(debitAmount), amountOf(e));
        saldos.setParam(QString::fromLatin1(creditAmount), amountOf(e));
        saldos.execute(*tx);
      };
      move(was, "PIT_OLD_DEBITO", "PIT_OLD_CREDITO");
      move(v, "PIT_DEBITO", "PIT_CREDITO");
      tx.commit();
    }
    g_seconds["b2"] = seconds(t);
    state.SetIterationTime(g_seconds["b2"]);
  }
}

// Manual time reports what SetIterationTime was given, which leaves out copying the database and
// preparing the entries. One iteration is enough, as it already holds 5,000 saves on a copy of its
// own.
BENCHMARK(BM_w1_WriterInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b1_BareInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_w2_WriterEdits)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b2_BareEdits)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Has to run before the ratios, which are worked out from the times the benchmarks leave in
  // g_seconds. At 13 s against 10 s a ratio is 1.3, just on the target.
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  ratio("(w1) 5,000 saves of new entries through JournalWriter / (b1) bare SP_INSERT_ITEM", "w1", "b1", 1.3);
  ratio("(w2) 5,000 changes through JournalWriter / (b2) bare SP_UPDATE_ITEM + 2 SP_SALDOS", "w2", "b2", 1.3);
  benchmark::Shutdown();
  return 0;
}
