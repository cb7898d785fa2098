// 100,000 journal-like rows inserted through platform/db (one prepared,
// parameterised statement, one transaction, embedded engine) against the
// same rows inserted by a PSQL loop inside the engine (the floor).

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times two ways of inserting the same number of rows into a temporary database and compares their
// speed. Each benchmark makes its own ScratchDatabase, fills the table in one transaction per
// iteration, then empties it with the clock paused. RateReporter turns the reported times into
// rows per second and leaves them in the globals below, which main reads once the benchmarks have
// run to print the ratios.
constexpr int kRows = 100000;
// Zero means that the case has not reported, for instance because a filter left it out; main tests
// for this before dividing.
double g_layerRate = 0;
double g_engineRate = 0;
double g_layerCpuRate = 0;
double g_engineCpuRate = 0;

struct ScratchDatabase {
  ScratchDatabase() {
    // The random UUID keeps the two benchmarks, or two processes running at once, from meeting in
    // the same file.
    path = QDir::tempPath() + QStringLiteral("/ld-bench-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    ld::db::ConnectOptions o;
    o.serverName = path;
    conn = ld::db::Connection::create(o);
    ld::db::TransactionGuard tx(*conn);
    conn->executeImmediate(
        *tx, QStringLiteral("create table BENCH_ITEM (ID_EMPRESA integer, ID_ITEM integer, ID_PLANO integer, "
                            "IT_DATA date, IT_VALOR numeric(15,3), IT_HISTORICO varchar(200))"));
    // Committed here because later transactions prepare their inserts against this table.
    tx.commit();
  }
  void clear() {
    ld::db::TransactionGuard tx(*conn);
    conn->executeImmediate(*tx, QStringLiteral("delete from BENCH_ITEM"));
    // The delete must be committed before the count below: versions removed by a transaction still
    // open cannot be collected.
    tx.commit();
    // Reading the table once lets the engine collect the deleted versions now.
    ld::db::TransactionGuard sweep(*conn);
    ld::db::Statement count(*conn, *sweep, QStringLiteral("select count(*) from BENCH_ITEM"));
    count.execute(*sweep);
    sweep.commit();
  }
  ~ScratchDatabase() {
    // The connection lets go of the database file before the file is removed.
    conn->close();
    QFile::remove(path);
  }
  QString path;
  std::unique_ptr<ld::db::Connection> conn;
};

void BM_LayerInsert(benchmark::State& state) {
  ScratchDatabase db;
  // Creating the database stays outside the timed loop, while preparing the statement and
  // committing are timed in each iteration.
  for (auto _ : state) {
    ld::db::TransactionGuard tx(*db.conn);
    ld::db::Statement ins(
        *db.conn, *tx,
        QStringLiteral(
            "insert into BENCH_ITEM (ID_EMPRESA, ID_ITEM, ID_PLANO, IT_DATA, IT_VALOR, IT_HISTORICO) "
            "values (:ID_EMPRESA, :ID_ITEM, :ID_PLANO, :IT_DATA, :IT_VALOR, :IT_HISTORICO)"));
    const QDate start(2024, 1, 1);
    const QString history = QStringLiteral("PAGTO FORNECEDOR CONFORME NF %1 - ação");
    for (int i = 0; i < kRows; ++i) {
      ins.setParam(QStringLiteral("ID_EMPRESA"), 1);
      ins.setParam(QStringLiteral("ID_ITEM"), i);
      // Cycles through 720 accounts, 1000 to 1719: row 719 gets 1719 and row 720 starts again at
      // 1000.
      ins.setParam(QStringLiteral("ID_PLANO"), 1000 + i % 720);
      // Offsets run from 0 to 364, so in the leap year 2024 the last date is 30 December.
      ins.setParam(QStringLiteral("IT_DATA"), start.addDays(i % 365));
      ins.setParam(QStringLiteral("IT_VALOR"), ld::Money::fromUnits(1234567 + i));
      ins.setParam(QStringLiteral("IT_HISTORICO"), history.arg(i));
      ins.execute(*tx);
    }
    tx.commit();
    // Emptying the table is not part of the insert cost, yet it must happen before the next
    // iteration so that each one starts without rows.
    state.PauseTiming();
    db.clear();
    state.ResumeTiming();
  }
  // kIsRate divides the total by the elapsed time: three iterations give 300,000 rows over their
  // summed unpaused time.
  state.counters["rows/s"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineLoop(benchmark::State& state) {
  ScratchDatabase db;
  for (auto _ : state) {
    ld::db::TransactionGuard tx(*db.conn);
    // The whole loop goes to the engine as one statement, so no row crosses the client interface;
    // %1 becomes the row count.
    db.conn->executeImmediate(
        *tx, QStringLiteral(
                 "execute block as declare i integer = 0; begin "
                 "while (i < %1) do begin "
                 "insert into BENCH_ITEM (ID_EMPRESA, ID_ITEM, ID_PLANO, IT_DATA, IT_VALOR, IT_HISTORICO) "
                 "values (1, :i, 1000 + mod(:i, 720), dateadd(mod(:i, 365) day to date '2024-01-01'), "
                 "123.4567 + :i / 10000.0, 'PAGTO FORNECEDOR CONFORME NF ' || :i || ' - ação'); "
                 "i = i + 1; end end")
                 .arg(kRows));
    tx.commit();
    state.PauseTiming();
    db.clear();
    state.ResumeTiming();
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// UseRealTime bases the rate counter on wall time. The millisecond unit must stay in step with the
// division by 1000 in RateReporter.
BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EngineLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

class RateReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // The adjusted time is per iteration and in the benchmark's own unit, here milliseconds: 500
      // ms gives 100,000 / 0.5 = 200,000 rows/s.
      const double rate = double(kRows) / (r.GetAdjustedRealTime() / 1000.0);
      const double cpuRate = double(kRows) / (r.GetAdjustedCPUTime() / 1000.0);
      // Searches for a part of the name because the library appends settings such as the iteration
      // count to it. A name without "Layer" counts as the engine loop, so a third benchmark would
      // need its own branch.
      if (r.benchmark_name().find("Layer") != std::string::npos) {
        g_layerRate = rate;
        g_layerCpuRate = cpuRate;
      } else {
        g_engineRate = rate;
        g_engineCpuRate = cpuRate;
      }
    }
    // The base class still prints the usual console table.
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A ratio above 1 means the engine loop is faster: 180,000 against 100,000 rows/s prints 1.80,
  // within the target.
  if (g_layerRate > 0 && g_engineRate > 0)
    std::printf(
        "\nplatform/db: %.0f rows/s; engine loop: %.0f rows/s; ratio (engine/layer): %.2f (target <= 2.00)\n",
        g_layerRate, g_engineRate, g_engineRate / g_layerRate);
  // Page writes of the engine (forced writes are on, as for real books) make
  // wall time depend on the disk; the processor time of this thread compares
  // the two paths without that noise.
  if (g_layerCpuRate > 0 && g_engineCpuRate > 0)
    std::printf("by processor time: platform/db %.0f rows/s; engine loop %.0f rows/s; ratio %.2f\n",
                g_layerCpuRate, g_engineCpuRate, g_engineCpuRate / g_layerCpuRate);
  benchmark::Shutdown();
  return 0;
}
