// Speed of the period closing on the generated company of
// bench/BooksBenchData.h (fixed seed, 720 analytic accounts in 5 grades,
// 2 branches x 3 cost centres, 1,000,000 entries over 2024 with their
// accumulators). The generated chart has only balance-sheet codes, so the
// run first renumbers the subtrees "2.2" and "2.3" to "3.2" and "3.3": 240
// result accounts, every one linked to all six branch and cost-centre
// pairs, half of them signed "D"; three accounts of "2.1" serve as result,
// profit and loss. Everything happens in transactions that are rolled
// back, so the kept database stays as it was.
//
//  (a) SP_ENCERRAMENTO_ROVEVOZO for January to December (no question);
//  (b) the floor: one SUM ... GROUP BY scan of the company's entries (both
//      sides by account, branch and cost centre);
//  (c) for information: taking the year's closing items out through
//      SP_DELETE_ITEM_LANCAMENTO, as a closing does first (the generated
//      year holds about 30,000 of them; a real one a few hundred).
// Target: a <= b.

#include "bench/BooksBenchData.h"
#include "platform/db/StoredProc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace ld;
using namespace ld::bench;

int g_posted = 0;
int g_removed = 0;

// The generated groups were written without their generator; the closing
// opens new ones, so the generator is moved past them (once, for good).
void catchUpGroupGenerator(db::Connection& c) {
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx,
                  QStringLiteral("SELECT MAX(ID_ITEM_GRUPO) - GEN_ID(GEN_ITEM_GRUPO, 0) FROM ITEM_GRUPO"));
  s.execute(*tx);
  const qint64 behind = s.value(0).toInt();
  if (behind > 0) {
    db::Statement move(c, *tx,
                       QStringLiteral("SELECT GEN_ID(GEN_ITEM_GRUPO, %1) FROM RDB$DATABASE").arg(behind));
    move.execute(*tx);
  }
  tx.commit();
}

db::Connection& books() {
  static std::unique_ptr<db::Connection> c = [] {
    auto opened = openBooksDatabase();
    catchUpGroupGenerator(*opened);
    return opened;
  }();
  return *c;
}

void exec(db::Transaction& tx, const QString& sql) {
  db::Statement s(tx.connection(), tx, sql);
  s.execute(tx);
}

// The result accounts and the closing parameters, in the caller's
// transaction.
void prepareClosing(db::Transaction& tx) {
  exec(tx, QStringLiteral(
               "UPDATE PLANO_CONTA SET PL_COD_ORDEM = '3' || SUBSTRING(PL_COD_ORDEM FROM 2), "
               "PL_COD_ORDEM_PARENTE = IIF(PL_GRAU = '2', '3', '3' || SUBSTRING(PL_COD_ORDEM_PARENTE "
               "FROM 2)), PL_SINAL = IIF(MOD(ID_PLANO, 2) = 0, 'D', 'C') WHERE ID_EMPRESA = %1 "
               "AND (PL_COD_ORDEM = '2.2' OR PL_COD_ORDEM STARTING WITH '2.2.' OR PL_COD_ORDEM = '2.3' "
               "OR PL_COD_ORDEM STARTING WITH '2.3.')")
               .arg(kCompany));
  db::Statement ids(tx.connection(), tx,
                    QStringLiteral("SELECT MAX(IIF(PL_COD_ORDEM = '2.1.01.001.0001', ID_PLANO, NULL)), "
                                   "MAX(IIF(PL_COD_ORDEM = '2.1.01.001.0002', ID_PLANO, NULL)), "
                                   "MAX(IIF(PL_COD_ORDEM = '2.1.01.001.0003', ID_PLANO, NULL)) "
                                   "FROM PLANO_CONTA WHERE ID_EMPRESA = %1")
                        .arg(kCompany));
  ids.execute(tx);
  db::Statement parameters(
      tx.connection(), tx,
      QStringLiteral("UPDATE OR INSERT INTO PARAMETRO_CONTA (ID_EMPRESA, "
                     "PL_RESULTADO_EXERCICIO, PL_LUCRO_ACUMULADO, PL_PREJUIZO_ACUMULADO) "
                     "VALUES (:E, :R, :L, :P) MATCHING (ID_EMPRESA)"));
  parameters.setParam(QStringLiteral("E"), kCompany);
  parameters.setParam(QStringLiteral("R"), ids.value(0));
  parameters.setParam(QStringLiteral("L"), ids.value(1));
  parameters.setParam(QStringLiteral("P"), ids.value(2));
  parameters.execute(tx);
}

double closeOnce() {
  db::Connection& c = books();
  db::TransactionGuard tx(c);
  prepareClosing(*tx);
  QElapsedTimer t;
  t.start();
  db::StoredProc sp(c, QStringLiteral("SP_ENCERRAMENTO_ROVEVOZO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), kCompany);
  sp.setParam(QStringLiteral("PDATA_INI"), QDate(2024, 1, 1));
  sp.setParam(QStringLiteral("PDATA_FIM"), QDate(2024, 12, 31));
  sp.setParam(QStringLiteral("PLAST_GRAU"), QStringLiteral("5"));
  sp.setParam(QStringLiteral("PEXERCICIO"), QDate(2024, 1, 1));
  sp.setParam(QStringLiteral("PEXERCICIO_M"), QDate(2024, 12, 31));
  sp.setParam(QStringLiteral("PID_USUARIO"), 1);
  sp.setParam(QStringLiteral("PCUSTO_PADRAO"), 1);
  sp.setParam(QStringLiteral("PFILIAL_PADRAO"), 1);
  sp.setParam(QStringLiteral("PLOTE"), QStringLiteral("N"));
  sp.execute(*tx);
  const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
  if (sp.value(QStringLiteral("RRESULT")).toInt() != 1)
    throw std::runtime_error("the closing refused to run");
  db::Statement n(
      c, *tx,
      QStringLiteral("SELECT COUNT(*) FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1 AND IT_TIPO = 'E' "
                     "AND IT_HISTORICO IN ('TRANSFERENCIA PARA RESULTADO', 'LUCRO ACUMULADO', "
                     "'PREJUIZO ACUMULADO')")
          .arg(kCompany));
  n.execute(*tx);
  g_posted = static_cast<int>(n.value(0).toInt());
  return seconds; // the guard rolls everything back
}

void BM_a_Closing(benchmark::State& state) {
  for (auto _ : state) {
    double best = 1e9;
    for (int attempt = 0; attempt < 4; ++attempt) {
      const double seconds = closeOnce();
      if (attempt > 0) best = std::min(best, seconds);
    }
    g_seconds["a"] = best;
    state.SetIterationTime(best);
    state.counters["items"] = g_posted;
  }
}

void BM_b_EntryScan(benchmark::State& state) {
  for (auto _ : state) {
    db::Connection& c = books();
    double best = 1e9;
    int rows = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
      db::TransactionGuard tx(c);
      QElapsedTimer t;
      t.start();
      db::Statement s(
          c, *tx,
          QStringLiteral("SELECT P, F, K, SUM(D) - SUM(C) FROM ("
                         "  SELECT ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, IT_VALOR, 0 "
                         "    FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1 "
                         "  UNION ALL SELECT ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, "
                         "    0, IT_VALOR FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1"
                         ") E (P, F, K, D, C) GROUP BY P, F, K")
              .arg(kCompany));
      s.open(*tx);
      rows = 0;
      while (s.fetch())
        ++rows;
      const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
      if (attempt > 0) best = std::min(best, seconds);
    }
    g_seconds["b"] = best;
    state.SetIterationTime(best);
    state.counters["rows"] = rows;
  }
}

void BM_c_RemoveClosingItems(benchmark::State& state) {
  for (auto _ : state) {
    db::Connection& c = books();
    db::TransactionGuard tx(c);
    QElapsedTimer t;
    t.start();
    std::vector<std::pair<int, int>> items;
    {
      db::Statement s(c, *tx,
                      QStringLiteral("SELECT ID_LANCAMENTO, ID_ITEM FROM SP_LIST_LANCAMENTO_EC(%1, DATE "
                                     "'2024-01-01', DATE '2024-12-31', 'E', 0, 0)")
                          .arg(kCompany));
      s.open(*tx);
      while (s.fetch())
        items.emplace_back(static_cast<int>(s.value(0).toInt()), static_cast<int>(s.value(1).toInt()));
    }
    db::StoredProc remove(c, QStringLiteral("SP_DELETE_ITEM_LANCAMENTO"));
    for (const auto& item : items) {
      remove.setParam(QStringLiteral("PID_EMPRESA"), kCompany);
      remove.setParam(QStringLiteral("PID_LANCAMENTO"), item.first);
      remove.setParam(QStringLiteral("PID_ITEM"), item.second);
      remove.setParam(QStringLiteral("PEXCLUIR_LANC"), QStringLiteral("S"));
      remove.setParam(QStringLiteral("PTIPO"), QStringLiteral("E"));
      remove.execute(*tx);
    }
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    g_removed = static_cast<int>(items.size());
    g_seconds["c"] = seconds;
    state.SetIterationTime(seconds);
    state.counters["items"] = g_removed;
  }
}

BENCHMARK(BM_a_Closing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b_EntryScan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_c_RemoveClosingItems)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n(a) posted %d transfers; (c) removed %d closing items (rolled back)\n", g_posted, g_removed);
  ratio("(a) closing January-December / (b) entry scan", "a", "b", 1.0);
  benchmark::Shutdown();
  return 0;
}
