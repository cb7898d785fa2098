// Speed of the trial balance on the generated company of
// bench/BooksBenchData.h (fixed seed, 720 analytic accounts in 5 grades,
// 1,000,000 entries over 2024 with their accumulators and opening rows):
//
//  (a) SP_LIST_BALANCETE over the whole chart, 1 January to 31 December,
//      every kind, every line shown, every row fetched;
//  (b) the floor: one select of each account's opening row and the sums of
//      its 2024 SALDO_PLANO rows;
//  (c) the same balances by scanning ITEM_LANCAMENTO (one grouped select
//      of both sides, the opening rows and the analytic accounts' codes);
//  (d) SP_LIST_BALANCETE from 15 January to 15 December (two partial
//      months read from the entries).
// Targets: a <= 3 b, d < c. The analytic lines of (a) must equal (c):
// opening, debits, credits and final balance of every analytic account;
// those of (d) must equal a scan of their own dates (not timed).

#include "bench/BooksBenchData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace ld;
using namespace ld::bench;

// Opening, debits and credits of an account, in thousandths.
struct Line {
  int64_t opening = 0;
  int64_t debit = 0;
  int64_t credit = 0;
  int64_t balance = 0;
  bool operator==(const Line&) const = default;
};

using Lines = std::map<int, Line>;

Lines g_a;
Lines g_c;
Lines g_d;
int g_aRows = 0;
int g_dRows = 0;
bool g_dChecked = false;

int64_t thousandths(const db::Value& v) {
  return v.isNull() ? 0 : v.toMoney().units() / (Money::Scale / 1000);
}

db::Connection& books() {
  static std::unique_ptr<db::Connection> c = openBooksDatabase();
  return *c;
}

QString trialBalance(const char* from, const char* to) {
  return QStringLiteral("SELECT ID_PLANO, PL_GRAU, IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, IT_SALDO_ATUAL "
                        "FROM SP_LIST_BALANCETE(%1, 0, 0, 0, 0, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                        "NULL, '1', '2.3.03.004.0010', '5', DATE '2024-01-01', DATE '%2', DATE '%3', "
                        "'N', 'E', 'D', 'S', 'S', 'N', 'N', '*')")
      .arg(kCompany)
      .arg(QLatin1String(from), QLatin1String(to));
}

// An analytic line of SP_LIST_BALANCETE (balances without their sign).
void trialLine(db::Statement& s, Lines& out) {
  if (s.value(1).toString() != QLatin1String("5")) return;
  Line& l = out[static_cast<int>(s.value(0).toInt())];
  l.opening = std::llabs(thousandths(s.value(2)));
  l.debit = thousandths(s.value(3));
  l.credit = thousandths(s.value(4));
  l.balance = std::llabs(thousandths(s.value(5)));
}

// One grouped pass over the entries' two sides up to `to`, with the
// analytic accounts (for their codes) and the opening rows in the same
// union: per account its code, opening row, debits and credits before
// `from`, and debits and credits from `from` to `to`.
QString scanSql(const char* from, const char* to) {
  return QStringLiteral(
             "SELECT A, MAX(K), SUM(O), SUM(OD), SUM(OC), SUM(D), SUM(C) FROM ("
             "  SELECT ID_PLANO, PL_COD_ORDEM, 0, 0, 0, 0, 0 FROM PLANO_CONTA WHERE ID_EMPRESA = %1 "
             "    AND PL_GRAU = '5' "
             "  UNION ALL SELECT ID_PLANO, NULL, SD_SALDO_ANTERIOR, 0, 0, 0, 0 FROM PLANO_SALDO_ANTERIOR "
             "    WHERE ID_EMPRESA = %1 AND SD_EXERCICIO = DATE '2024-01-01' "
             "  UNION ALL SELECT ID_PLANO_DEBITO, NULL, 0, IIF(IT_DATA < DATE '%2', IT_VALOR, 0), 0, "
             "    IIF(IT_DATA < DATE '%2', 0, IT_VALOR), 0 FROM ITEM_LANCAMENTO "
             "    WHERE ID_EMPRESA = %1 AND IT_DATA BETWEEN DATE '2024-01-01' AND DATE '%3' "
             "  UNION ALL SELECT ID_PLANO_CREDITO, NULL, 0, 0, IIF(IT_DATA < DATE '%2', IT_VALOR, 0), 0, "
             "    IIF(IT_DATA < DATE '%2', 0, IT_VALOR) FROM ITEM_LANCAMENTO "
             "    WHERE ID_EMPRESA = %1 AND IT_DATA BETWEEN DATE '2024-01-01' AND DATE '%3'"
             ") E (A, K, O, OD, OC, D, C) GROUP BY A")
      .arg(kCompany)
      .arg(QLatin1String(from), QLatin1String(to));
}

void scanLine(db::Statement& s, Lines& out) {
  if (s.value(1).isNull()) return; // a synthetic account's opening row
  Line& l = out[static_cast<int>(s.value(0).toInt())];
  // Accounts under "1" grow with debits, the others with credits.
  const bool debitNature = s.value(1).toString() < QLatin1String("2");
  const int64_t before = thousandths(s.value(3)) - thousandths(s.value(4));
  const int64_t opening = thousandths(s.value(2)) + (debitNature ? before : -before);
  l.opening = std::llabs(opening);
  l.debit = thousandths(s.value(5));
  l.credit = thousandths(s.value(6));
  l.balance = std::llabs(debitNature ? opening + l.debit - l.credit : opening + l.credit - l.debit);
}

// Prints the first differences; true when the lines are the same.
bool same(const Lines& mine, const Lines& scan, const char* what) {
  if (mine.empty()) return false;
  if (mine == scan) return true;
  int shown = 0;
  for (const auto& [id, line] : scan) {
    const auto it = mine.find(id);
    if (it != mine.end() && it->second == line) continue;
    if (++shown > 5) break;
    const Line m = it == mine.end() ? Line{} : it->second;
    std::fprintf(stderr,
                 "%s, account %d: procedure %lld %lld %lld %lld, scan %lld %lld %lld %lld (thousandths)\n",
                 what, id, static_cast<long long>(m.opening), static_cast<long long>(m.debit),
                 static_cast<long long>(m.credit), static_cast<long long>(m.balance),
                 static_cast<long long>(line.opening), static_cast<long long>(line.debit),
                 static_cast<long long>(line.credit), static_cast<long long>(line.balance));
  }
  return false;
}

void BM_a_TrialBalanceYear(benchmark::State& state) {
  for (auto _ : state) {
    g_a.clear();
    g_aRows = 0;
    const double seconds =
        bestSeconds(books(), trialBalance("2024-01-01", "2024-12-31"), [](db::Statement& s) {
          ++g_aRows;
          trialLine(s, g_a);
        });
    g_seconds["a"] = seconds;
    state.SetIterationTime(seconds);
    state.counters["rows"] = g_aRows;
  }
}

void BM_b_AccumulatorFloor(benchmark::State& state) {
  for (auto _ : state) {
    int rows = 0;
    const double seconds = bestSeconds(
        books(),
        QStringLiteral(
            "SELECT P.ID_PLANO, O.SD_SALDO_ANTERIOR, S.D, S.C FROM PLANO_CONTA P "
            "LEFT JOIN PLANO_SALDO_ANTERIOR O ON O.ID_EMPRESA = P.ID_EMPRESA AND O.ID_PLANO = P.ID_PLANO "
            "  AND O.SD_EXERCICIO = DATE '2024-01-01' "
            "LEFT JOIN (SELECT ID_PLANO, SUM(SD_DEBITO + SD_DEBITO_DEPRECIADO + SD_DEBITO_ENCERRADO) D, "
            "  SUM(SD_CREDITO + SD_CREDITO_DEPRECIADO + SD_CREDITO_ENCERRADO) C FROM SALDO_PLANO "
            "  WHERE ID_EMPRESA = %1 AND SD_EXERCICIO BETWEEN DATE '2024-01-01' AND DATE '2024-12-31' "
            "  GROUP BY ID_PLANO) S ON S.ID_PLANO = P.ID_PLANO "
            "WHERE P.ID_EMPRESA = %1")
            .arg(kCompany),
        [&rows](db::Statement&) { ++rows; });
    g_seconds["b"] = seconds;
    state.SetIterationTime(seconds);
    state.counters["rows"] = rows;
  }
}

void BM_c_EntryScan(benchmark::State& state) {
  for (auto _ : state) {
    g_c.clear();
    const double seconds =
        bestSeconds(books(), scanSql("2024-01-01", "2024-12-31"), [](db::Statement& s) { scanLine(s, g_c); });
    g_seconds["c"] = seconds;
    state.SetIterationTime(seconds);
    state.counters["rows"] = static_cast<double>(g_c.size());
    if (!same(g_a, g_c, "(a) against (c)")) state.SkipWithError("(a) and (c) differ");
  }
}

// Timed as (a); then its analytic lines are checked, untimed, against a
// scan of the same dates.
void BM_d_TrialBalanceMidMonths(benchmark::State& state) {
  for (auto _ : state) {
    g_d.clear();
    g_dRows = 0;
    const double seconds =
        bestSeconds(books(), trialBalance("2024-01-15", "2024-12-15"), [](db::Statement& s) {
          ++g_dRows;
          trialLine(s, g_d);
        });
    g_seconds["d"] = seconds;
    state.SetIterationTime(seconds);
    state.counters["rows"] = g_dRows;
    Lines scan;
    db::TransactionGuard tx(books());
    db::Statement s(books(), *tx, scanSql("2024-01-15", "2024-12-15"));
    s.open(*tx);
    while (s.fetch())
      scanLine(s, scan);
    g_dChecked = same(g_d, scan, "(d) against a scan");
    if (!g_dChecked) state.SkipWithError("(d) and the scan of its dates differ");
  }
}

BENCHMARK(BM_a_TrialBalanceYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b_AccumulatorFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_c_EntryScan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_d_TrialBalanceMidMonths)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  std::printf("(a) listed %d lines, %zu analytic; (c) %zu analytic accounts; (a) equals (c): %s\n", g_aRows,
              g_a.size(), g_c.size(), (!g_a.empty() && g_a == g_c) ? "yes" : "NO");
  std::printf("(d) listed %d lines; its analytic lines equal a scan of 15 Jan - 15 Dec: %s\n", g_dRows,
              g_dChecked ? "yes" : "NO");
  ratio("(a) SP_LIST_BALANCETE whole year / (b) accumulator floor", "a", "b", 3.0);
  ratio("(d) SP_LIST_BALANCETE 15 Jan - 15 Dec / (c) entry scan", "d", "c", 1.0);
  benchmark::Shutdown();
  return 0;
}
