// Speed of a user-defined statement's values on the generated company of
// bench/BooksBenchData.h (fixed seed, 720 analytic accounts in 5 grades,
// 1,000,000 entries over 2024). The statement has 500 lines; line n reads
// the two lines before it and three accounts:
//
//   ( ( I(n-1) + I(n-2) ) / 2 + C(a) + C(b) - C(c) )
//
// (halving keeps 500 lines inside the evaluator's range; a plain sum of the
// two lines before passes 999.999.999.999,99 near line 60). The accounts
// a, b, c run round the 720 analytic accounts, so all of them are read.
// Period 15 January to 15 December 2024, all four kinds (the period and the
// year before).
//
//  (a) the engine's build of the 500 lines through SP_LIST_DEMONSTRATIVO;
//  (b) the floor: the account lookups alone, one SP_LIST_DEMONSTRATIVO per
//      distinct account and period, through the same prepared query.
//  (c) for information, the same build over accounts held in memory: the
//      engine's own work.
// Target: a <= 1.5 b.

#include "bench/BooksBenchData.h"
#include "statements/StatementAccountLookup.h"
#include "statements/StatementFormulaEngine.h"

#include <benchmark/benchmark.h>

#include <set>

namespace {

using namespace ld;
using namespace ld::bench;
using namespace ld::statements;

constexpr int kLines = 500;
const QDate kFrom(2024, 1, 15);
const QDate kTo(2024, 12, 15);

db::Connection& books() {
  static std::unique_ptr<db::Connection> c = [] {
    const QString path = booksPath();
    std::fprintf(stderr, "books benchmark database: %s\n", qPrintable(path));
    auto opened = open(path);
    replayBooksProcedures(*opened);
    db::ScriptRunner runner(*opened);
    for (const auto& f : updater::schemaFiles())
      if (f.name == QStringLiteral("SP_LIST_DEMONSTRATIVO.sql")) runner.run(f.text, f.name);
    return opened;
  }();
  return *c;
}

int leaf(int i) {
  return kFirstLeaf + i % kLeaves;
}

std::vector<StatementLine> statementLines() {
  std::vector<StatementLine> lines;
  lines.reserve(kLines);
  for (int n = 1; n <= kLines; ++n) {
    StatementLine line;
    line.id = n;
    line.order = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    line.analytic = true;
    const QString accounts =
        QStringLiteral("C(%1) + C(%2) - C(%3)").arg(leaf(3 * n)).arg(leaf(3 * n + 1)).arg(leaf(3 * n + 2));
    const QString text =
        n <= 2 ? QStringLiteral("( %1 )").arg(accounts)
               : QStringLiteral("( ( I(%1) + I(%2) ) / 2 + %3 )").arg(n - 1).arg(n - 2).arg(accounts);
    line.formulas.push_back(StatementFormula{1, text, QDate(2024, 1, 1), {}});
    lines.push_back(std::move(line));
  }
  return lines;
}

StatementLookupParams lookupParams() {
  StatementLookupParams p;
  p.company = kCompany;
  p.lastGrau = QStringLiteral("5");
  p.exercise = QDate(2024, 1, 1);
  p.currencySign = QStringLiteral("*");
  return p;
}

Money g_lastLine;
int g_lookups = 0;

template <class Body> double best(Body body) {
  double bestSeconds = 1e9;
  for (int attempt = 0; attempt < 3; ++attempt) {
    QElapsedTimer timer;
    timer.start();
    body();
    bestSeconds = std::min(bestSeconds, static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  return bestSeconds;
}

void BM_a_Build(benchmark::State& state) {
  const auto lines = statementLines();
  for (auto _ : state) {
    const double seconds = best([&] {
      StatementAccountLookup lookup(books(), lookupParams());
      StatementFormulaEngine engine(lookup, StatementEngineOptions::printer());
      engine.setPeriod(kFrom, kTo);
      const auto rows = engine.build(lines);
      g_lastLine = rows.back().values[0];
      g_lookups = engine.lookupCount();
    });
    g_seconds["a"] = seconds;
    state.SetIterationTime(seconds);
    state.counters["lookups"] = g_lookups;
  }
}

void BM_b_FloorLookups(benchmark::State& state) {
  std::set<int> accounts;
  for (int n = 1; n <= kLines; ++n)
    for (int j = 0; j < 3; ++j)
      accounts.insert(leaf(3 * n + j));
  const QDate earlierFrom = StatementFormulaEngine::yearEarlier(kFrom);
  const QDate earlierTo = StatementFormulaEngine::yearEarlier(kTo);
  for (auto _ : state) {
    const double seconds = best([&] {
      StatementAccountLookup lookup(books(), lookupParams());
      for (const int account : accounts) {
        benchmark::DoNotOptimize(lookup.lookup(account, kFrom, kTo));
        benchmark::DoNotOptimize(lookup.lookup(account, earlierFrom, earlierTo));
      }
    });
    g_seconds["b"] = seconds;
    state.SetIterationTime(seconds);
    state.counters["lookups"] = static_cast<double>(accounts.size() * 2);
  }
}

// Every account worth a fixed amount, without the database.
class FixedAccounts : public StatementAccountSource {
public:
  std::optional<AccountValues> lookup(int account, const QDate&, const QDate&) override {
    return AccountValues{Money::fromInt(account % 97), Money::fromInt(account % 13)};
  }
};

void BM_c_EngineAlone(benchmark::State& state) {
  const auto lines = statementLines();
  for (auto _ : state) {
    const double seconds = best([&] {
      FixedAccounts accounts;
      StatementFormulaEngine engine(accounts, StatementEngineOptions::printer());
      engine.setPeriod(kFrom, kTo);
      benchmark::DoNotOptimize(engine.build(lines));
    });
    g_seconds["c"] = seconds;
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_a_Build)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b_FloorLookups)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_c_EngineAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n(a) %d lookups; line %d = %s\n", g_lookups, kLines, qPrintable(g_lastLine.toString(2)));
  ratio("(a) 500-line statement, four kinds / (b) its account lookups alone", "a", "b", 1.5);
  if (g_seconds.count("c"))
    std::printf("(c) the engine's own work, accounts in memory: %.3f s\n", g_seconds["c"]);
  benchmark::Shutdown();
  return 0;
}
