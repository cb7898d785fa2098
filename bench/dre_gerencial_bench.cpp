// Speed of the managerial income statement by period on the generated
// company of bench/BooksBenchData.h (fixed seed, 720 analytic accounts in 5
// grades, 1,000,000 entries over 2024 with their accumulators), with the
// group configuration of bench/dre_bench (every account of grades 2 and 3,
// dealt round the four groups):
//
//  (a) SP_LIST_DRE_GERENCIAL for 1 January to 31 December 2024 alone;
//  (b) SP_LIST_DRE_GERENCIAL_A "Anual" ending December 2024: six
//      twelve-month periods, 2024 back to 2019.
// Every row fetched, sub-account detail included, whole company. Target:
// b <= 7 a. Column 1 of (b) must equal (a) line by line.

#include "bench/DreBenchData.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace ld;
using namespace ld::bench;

// (ID_PLANO, code) -> amount in thousandths, for account and detail lines.
using Amounts = std::map<std::pair<int, QString>, int64_t>;

QString plainSql() {
  return QStringLiteral(
             "SELECT ID_PLANO, PL_COD_ORDEM, PL_SALDO_ATUAL FROM SP_LIST_DRE_GERENCIAL(%1, 0, 0, 0, 0, "
             "'G', 1, DATE '2024-01-01', DATE '2024-01-01', DATE '2024-12-31', 'N', 'D', 'E', 'N', "
             "'5', '*', 'N')")
      .arg(kCompany);
}

QString periodsSql() {
  QString dates;
  for (int k = 0; k < 6; ++k)
    dates += QStringLiteral(", DATE '%1-01-01', DATE '%1-12-31'").arg(2024 - k);
  return QStringLiteral(
             "SELECT ID_PLANO, PL_COD_ORDEM, PL_SALDO_ATUAL_1 FROM SP_LIST_DRE_GERENCIAL_A(%1, 0, 0, 0, "
             "0, 'G', 1, DATE '2024-01-01'%2, 'N', 'D', 'E', 'N', '5', '*', 'N')")
      .arg(kCompany)
      .arg(dates);
}

std::map<std::string, Amounts> g_lines;
std::map<std::string, int> g_rows;

void measure(benchmark::State& state, const std::string& name, const QString& sql) {
  for (auto _ : state) {
    Amounts lines;
    int rows = 0;
    const double seconds = bestSeconds(books(), sql, [&](db::Statement& s) {
      ++rows;
      const db::Value id = s.value(0);
      if (!id.isNull() && id.toInt() != 0 && id.toInt() != 999999)
        lines[{static_cast<int>(id.toInt()), s.value(1).toString()}] = thousandths(s.value(2));
    });
    g_seconds[name] = seconds;
    g_lines[name] = std::move(lines);
    g_rows[name] = rows;
    state.SetIterationTime(seconds);
    state.counters["rows"] = rows;
  }
}

void BM_a_ManagerialYear(benchmark::State& s) {
  measure(s, "a", plainSql());
}
void BM_b_ManagerialSixYears(benchmark::State& s) {
  measure(s, "b", periodsSql());
}

BENCHMARK(BM_a_ManagerialYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b_ManagerialSixYears)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n(a) %d rows, (b) %d rows\n", g_rows["a"], g_rows["b"]);
  std::printf("column 1 of (b) equals (a) line by line: %s\n",
              !g_lines["a"].empty() && g_lines["a"] == g_lines["b"] ? "yes" : "NO");
  ratio("(b) SP_LIST_DRE_GERENCIAL_A six yearly periods / (a) SP_LIST_DRE_GERENCIAL its first period", "b",
        "a", 7.0);
  benchmark::Shutdown();
  return 0;
}
