// Speed of the income statement on the generated company of
// bench/BooksBenchData.h (fixed seed, 720 analytic accounts in 5 grades,
// 1,000,000 entries over 2024 with their accumulators and opening rows).
// Every account of grades 2 and 3 (6 + 18; the generated chart has no
// more) is configured, in turn into the four groups:
//
//  (a) SP_LIST_DRE 1 January to 31 December, sub-account detail on, every
//      row fetched;
//  (b) the floor: the same accounts valued by direct calls of
//      SP_SALDO_CONTA_DIA_SINTETICA and SP_TOTAL_LANCAMENTO_SINTETICO in
//      one EXECUTE BLOCK;
//  (c), (d) the same from 15 January to 15 December;
//  (e), (f) SP_LIST_DRE without detail, both periods;
//  (g), (h) the floors of both periods valuing the listed sub-accounts too
//      (the detail lists 1,584 accounts against the 24 configured ones).
// With the detail on, the statement values every account it lists, so its
// floor is (g) and (h). Target: a <= 1.5 g and c <= 1.5 h; the other ratios
// are printed for information. Every line of (a) and (c) that the floors
// value must equal the floor's amount.

#include "bench/DreBenchData.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>

namespace {

using namespace ld;
using namespace ld::bench;

using Amounts = std::map<int, int64_t>;

// Zero lines kept, so that every configured account has its line.
QString statement(const char* from, const char* to, const char* detail) {
  return QStringLiteral("SELECT ID_PLANO, PL_TIPO, PL_SALDO_ATUAL FROM SP_LIST_DRE(%1, 1, DATE '2024-01-01', "
                        "DATE '%2', DATE '%3', 'N', 'D', 'N', 'S', '5', '%4', '*')")
      .arg(kCompany)
      .arg(QLatin1String(from), QLatin1String(to), QLatin1String(detail));
}

// With `detail` the floor also values, the same way, every sub-account
// that the statement lists under a configured account.
QString floorSql(const char* from, const char* to, bool detail = false) {
  const QString accounts =
      detail ? QStringLiteral("FROM CONFIGURACAO_DRE R JOIN PLANO_CONTA K ON K.ID_EMPRESA = R.ID_EMPRESA "
                              "AND K.ID_PLANO = R.ID_PLANO JOIN PLANO_CONTA P ON P.ID_EMPRESA = K.ID_EMPRESA "
                              "AND (P.ID_PLANO = K.ID_PLANO OR (P.PL_GRAU IN ('4', '5') "
                              "AND (P.PL_COD_ORDEM_PARENTE = K.PL_COD_ORDEM "
                              "OR P.PL_COD_ORDEM_PARENTE STARTING WITH K.PL_COD_ORDEM || '.')))")
             : QStringLiteral("FROM CONFIGURACAO_DRE R JOIN PLANO_CONTA P ON P.ID_EMPRESA = R.ID_EMPRESA "
                              "AND P.ID_PLANO = R.ID_PLANO");
  return QStringLiteral(
             "EXECUTE BLOCK RETURNS (ID_PLANO INTEGER, SALDO NUMERIC(18,3)) AS "
             "DECLARE CODIGO VARCHAR(50); DECLARE SINAL CHAR(1); DECLARE ANTERIOR NUMERIC(18,3); "
             "DECLARE D NUMERIC(18,3); DECLARE C NUMERIC(18,3); "
             "BEGIN FOR SELECT P.ID_PLANO, P.PL_COD_ORDEM, IIF(P.PL_SINAL = 'D', 'A', 'P') %4 "
             "  WHERE R.ID_EMPRESA = %1 INTO :ID_PLANO, :CODIGO, :SINAL DO BEGIN "
             "  SELECT RRESULT FROM SP_SALDO_CONTA_DIA_SINTETICA(%1, 0, 0, 0, 0, :ID_PLANO, :CODIGO, '5', "
             "    DATE '2024-01-01', DATE '%2' - 1, 'D', 'E', 'N', :SINAL, 'G') INTO :ANTERIOR; "
             "  SELECT RTOT_DEBITO, RTOT_CREDITO FROM SP_TOTAL_LANCAMENTO_SINTETICO(%1, :CODIGO, '5', "
             "    DATE '%2', DATE '%3', 'D', 'N', 'N', 0, 0, 0, 0, 'G') INTO :D, :C; "
             "  SALDO = ANTERIOR + IIF(SINAL = 'A', D - C, C - D); SUSPEND; END END")
      .arg(kCompany)
      .arg(QLatin1String(from), QLatin1String(to), accounts);
}

std::map<std::string, Amounts> g_lines;
std::map<std::string, int> g_rows;

void measure(benchmark::State& state, const std::string& name, const QString& sql, bool isFloor) {
  for (auto _ : state) {
    Amounts lines;
    int rows = 0;
    const double seconds = bestSeconds(books(), sql, [&](db::Statement& s) {
      ++rows;
      if (isFloor)
        lines[static_cast<int>(s.value(0).toInt())] = thousandths(s.value(1));
      else if (!s.value(0).isNull() && !s.value(1).isNull() && s.value(1).toString() != QStringLiteral("T"))
        lines.emplace(static_cast<int>(s.value(0).toInt()), thousandths(s.value(2)));
    });
    g_seconds[name] = seconds;
    g_lines[name] = std::move(lines);
    g_rows[name] = rows;
    state.SetIterationTime(seconds);
    state.counters["rows"] = rows;
  }
}

void BM_a_DreYear(benchmark::State& s) {
  measure(s, "a", statement("2024-01-01", "2024-12-31", "S"), false);
}
void BM_b_FloorYear(benchmark::State& s) {
  measure(s, "b", floorSql("2024-01-01", "2024-12-31"), true);
}
void BM_c_DreMidMonths(benchmark::State& s) {
  measure(s, "c", statement("2024-01-15", "2024-12-15", "S"), false);
}
void BM_d_FloorMidMonths(benchmark::State& s) {
  measure(s, "d", floorSql("2024-01-15", "2024-12-15"), true);
}
void BM_e_DreYearNoDetail(benchmark::State& s) {
  measure(s, "e", statement("2024-01-01", "2024-12-31", "N"), false);
}
void BM_f_DreMidMonthsNoDetail(benchmark::State& s) {
  measure(s, "f", statement("2024-01-15", "2024-12-15", "N"), false);
}

void BM_g_FloorYearWithDetail(benchmark::State& s) {
  measure(s, "g", floorSql("2024-01-01", "2024-12-31", true), true);
}
void BM_h_FloorMidMonthsWithDetail(benchmark::State& s) {
  measure(s, "h", floorSql("2024-01-15", "2024-12-15", true), true);
}

BENCHMARK(BM_a_DreYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b_FloorYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_c_DreMidMonths)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_d_FloorMidMonths)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_e_DreYearNoDetail)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_f_DreMidMonthsNoDetail)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_g_FloorYearWithDetail)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_h_FloorMidMonthsWithDetail)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The floor's accounts all found in the statement with the same amounts.
bool agrees(const char* mine, const char* floorName) {
  const Amounts& f = g_lines[floorName];
  const Amounts& m = g_lines[mine];
  if (f.empty()) return false;
  for (const auto& [account, amount] : f) {
    const auto it = m.find(account);
    if (it == m.end() || it->second != amount) {
      std::printf("account %d: floor %lld, statement %lld\n", account, static_cast<long long>(amount),
                  it == m.end() ? -1LL : static_cast<long long>(it->second));
      return false;
    }
  }
  return true;
}

// A ratio printed for information, without a verdict.
void info(const char* text, const char* mine, const char* floor) {
  if (!g_seconds.count(mine) || !g_seconds.count(floor)) return;
  std::printf("%s: %.3f s against %.3f s, ratio %.2f (information)\n", text, g_seconds[mine],
              g_seconds[floor], g_seconds[mine] / g_seconds[floor]);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  std::printf(
      "(a) %d rows, (c) %d rows, (e) %d rows, (f) %d rows; floor accounts %zu configured, %zu with the "
      "detail\n",
      g_rows["a"], g_rows["c"], g_rows["e"], g_rows["f"], g_lines["b"].size(), g_lines["g"].size());
  std::printf("listed lines equal the floor: year %s, 15 Jan - 15 Dec %s\n", agrees("a", "g") ? "yes" : "NO",
              agrees("c", "h") ? "yes" : "NO");
  ratio("(a) SP_LIST_DRE whole year, detail / (g) floor of the accounts it values", "a", "g", 1.5);
  ratio("(c) SP_LIST_DRE 15 Jan - 15 Dec, detail / (h) floor of the accounts it values", "c", "h", 1.5);
  info("(a) SP_LIST_DRE whole year, detail / (b) floor of the configured accounts", "a", "b");
  info("(c) SP_LIST_DRE 15 Jan - 15 Dec, detail / (d) floor of the configured accounts", "c", "d");
  info("(e) SP_LIST_DRE whole year, no detail / (b) floor of the configured accounts", "e", "b");
  info("(f) SP_LIST_DRE 15 Jan - 15 Dec, no detail / (d) floor of the configured accounts", "f", "d");
  benchmark::Shutdown();
  return 0;
}
