// Speed of the balance synchronisation and of the entry search by account,
// on the generated company of bench/JournalBenchData.h (fixed seed, 720
// analytic accounts in 5 grades):
//
//  (a) BalanceRebuild of the 12 months of a company of 200,000 entries
//      (one unit: the month lock rows, the deletes, the link calls and
//      SP_SALDOS for every entry), against
//  (b) an EXECUTE BLOCK doing the same inside the engine, in one
//      transaction: the month rows, the four deletes, and for every entry
//      of SP_LIST_LANCAMENTO_GERAL_03 the four link calls and SP_SALDOS;
//  (c) on the company of 1,000,000 entries, SP_LIST_LANCAMENTO kind "C"
//      for one account, every row fetched, against
//  (d) a plain select of the same rows, columns and order.
// Targets: a <= 1.5 b, c <= 2 d. After (a) and (b) the accumulators must
// be the ones the kept company started with.

#include "bench/JournalBenchData.h"
#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/BalanceRebuild.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace ld;
using namespace ld::bench;

// The kept file's name carries only the text "200k" and the schema hash, not this number. Changing
// the count without changing that name would reopen an existing file with the old number of
// entries, and the check on `summed` would fail. The same holds for kBigEntries and "1m".
constexpr int kRebuildEntries = 200000;
constexpr int kBigEntries = 1000000;
// Account 1018, the eighth analytic account under 1.1.01.002. With 720 accounts drawn evenly on
// two sides, about 2 x 1,000,000 / 720, or 2,800, entries touch it.
constexpr int kListedAccount = kFirstLeaf + 17;

// Text to print after the run, under the same case letters as g_seconds.
std::map<std::string, std::string> g_notes;

// Messages of the rebuild go nowhere: nothing is asked.
class SilentPresenter : public MessagePresenter {
public:
  // Answering at once keeps a message from holding up the timed call.
  MessageAnswer present(const MessageRequest&) override { return MessageAnswer::Ok; }
};

QString rebuildDatabase() {
  // The first call may build the base and the entries, which takes far longer than the measured
  // work; callers make it before starting their timer.
  return keptEntriesDatabase(QStringLiteral("200k"), kRebuildEntries);
}

// Rows and totals of the accumulators of the company, as one text.
std::string balanceSums(db::Connection& c) {
  std::string out;
  for (const char* table : {"SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO", "SALDO_PATRIMONIO"}) {
    // A new transaction for each table, started at the time of the call, so that rows committed by
    // another connection since the last call are seen.
    db::TransactionGuard tx(c);
    // Rows with zero on both sides are left out, so a rebuild that does not recreate an empty
    // balance row still compares equal.
    db::Statement s(
        c, *tx,
        QStringLiteral("select count(*), sum(SD_DEBITO), sum(SD_CREDITO) from %1 where ID_EMPRESA = %2 "
                       "and (SD_DEBITO <> 0 or SD_CREDITO <> 0)")
            .arg(QLatin1String(table))
            .arg(kCompany));
    s.execute(*tx);
    out += std::string(table) + " " + s.value(0).toString().toStdString() + " " +
           s.value(1).toString().toStdString() + " " + s.value(2).toString().toStdString() + "; ";
  }
  return out;
}

// Times only updateMonthlyBalances. Two connections are open on the same private copy: `db.conn`
// takes the fingerprints and the one held by `modules` does the rebuild. The copy keeps the shared
// 200k file unchanged for case (b) and later runs.
void BM_a_BalanceRebuild(benchmark::State& state) {
  for (auto _ : state) {
    Copy db(rebuildDatabase());
    const std::string before = balanceSums(*db.conn);
    fw::TsysControl session;
    session.setWriteBackOnDestroy(false);
    session.UserId = 1;
    fw::TsysDataModules modules(session);
    modules.setMainConnection(open(db.path));
    SilentPresenter presenter;
    journal::BalanceRebuild rebuild(modules, presenter);
    QElapsedTimer t;
    t.start();
    // The range covers the whole year of generated entries, so every accumulator row is rebuilt
    // and the count returned must be the full 200,000.
    const qint64 summed =
        rebuild.updateMonthlyBalances(kCompany, QDate(2024, 1, 1), QDate(2024, 12, 31), false, QString());
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    // Closed before the end of the iteration, when Copy closes its own connection and deletes the
    // file.
    modules.closeMainConnection();
    state.SetIterationTime(seconds);
    g_seconds["a"] = seconds;
    state.counters["entries/s"] = static_cast<double>(summed) / seconds;
    if (summed != kRebuildEntries) state.SkipWithError("not every entry was summed");
    if (balanceSums(*db.conn) != before) state.SkipWithError("the rebuilt accumulators differ");
  }
}

// Builds the block for case (b). Month ends are stepped through the first of the next month: 31
// January + 1 day is 1 February, + 1 month is 1 March, - 1 day is 29 February. Adding a month
// straight to 29 February would give 29 March. The deletes come before the loop, since SP_SALDOS
// then builds the balances up again entry by entry. A side without an account skips its link calls
// and goes to SP_SALDOS as 0. The INTO list is matched by position, so it must follow the select's
// column order.
QString engineRebuild() {
  return QStringLiteral(
             "EXECUTE BLOCK AS "
             "DECLARE M DATE; DECLARE D DATE; DECLARE V NUMERIC(15,3); DECLARE T CHAR(1); "
             "DECLARE FD INTEGER; DECLARE CD INTEGER; DECLARE AD INTEGER; DECLARE PD INTEGER; "
             "DECLARE FC INTEGER; DECLARE CC INTEGER; DECLARE AC INTEGER; DECLARE PC INTEGER; "
             "BEGIN "
             "  M = DATE '2024-01-31'; "
             "  WHILE (M <= DATE '2024-12-31') DO BEGIN "
             "    UPDATE OR INSERT INTO BLOQUEIO_SALDO (ID_EMPRESA, SD_EXERCICIO, DT_UPDATE) "
             "      VALUES (%1, :M, CURRENT_TIMESTAMP) MATCHING (ID_EMPRESA, SD_EXERCICIO); "
             "    M = DATEADD(1 MONTH TO (M + 1)) - 1; "
             "  END "
             "  DELETE FROM SALDO_PLANO WHERE ID_EMPRESA = %1 AND SD_EXERCICIO BETWEEN '2024-01-01' AND "
             "'2024-12-31'; "
             "  DELETE FROM SALDO_FILIAL WHERE ID_EMPRESA = %1 AND SD_EXERCICIO BETWEEN '2024-01-01' AND "
             "'2024-12-31'; "
             "  DELETE FROM SALDO_CENTRO_CUSTO WHERE ID_EMPRESA = %1 AND SD_EXERCICIO BETWEEN '2024-01-01' "
             "AND "
             "'2024-12-31'; "
             "  DELETE FROM SALDO_PATRIMONIO WHERE ID_EMPRESA = %1 AND SD_EXERCICIO BETWEEN '2024-01-01' AND "
             "'2024-12-31'; "
             "  FOR SELECT IT_DATA, IT_VALOR, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_PATRIMONIO_DEBITO, "
             "      ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, ID_PATRIMONIO_CREDITO, ID_PLANO_DEBITO, "
             "ID_PLANO_CREDITO, "
             "      IT_TIPO FROM SP_LIST_LANCAMENTO_GERAL_03(%1, '2024-01-01', '2024-12-31', 'P') "
             "    INTO :D, :V, :FD, :CD, :AD, :FC, :CC, :AC, :PD, :PC, :T DO BEGIN "
             "    IF (COALESCE(PC, 0) > 0) THEN BEGIN "
             "      EXECUTE PROCEDURE SP_INSERT_PLANO_FILIAL(%1, :FC, :PC, 'S'); "
             "      EXECUTE PROCEDURE SP_INSERT_PLANO_CENTRO_CUSTO(%1, :FC, :PC, :CC, 'S'); "
             "    END "
             "    IF (COALESCE(PD, 0) > 0) THEN BEGIN "
             "      EXECUTE PROCEDURE SP_INSERT_PLANO_FILIAL(%1, :FD, :PD, 'S'); "
             "      EXECUTE PROCEDURE SP_INSERT_PLANO_CENTRO_CUSTO(%1, :FD, :PD, :CD, 'S'); "
             "    END "
             "    EXECUTE PROCEDURE SP_SALDOS(%1, DATEADD(1 MONTH TO (D - EXTRACT(DAY FROM D) + 1)) - 1, "
             "      COALESCE(PD, 0), COALESCE(FD, 0), COALESCE(CD, 0), COALESCE(AD, 0), :V, NULL, "
             "      COALESCE(PC, 0), COALESCE(FC, 0), COALESCE(CC, 0), COALESCE(AC, 0), :V, NULL, :T); "
             "  END "
             "END")
      .arg(kCompany);
}

void BM_b_EngineLoop(benchmark::State& state) {
  for (auto _ : state) {
    Copy db(rebuildDatabase());
    const std::string before = balanceSums(*db.conn);
    QElapsedTimer t;
    t.start();
    {
      // The commit lies inside the timed span, so its cost counts towards the floor.
      db::TransactionGuard tx(*db.conn);
      db.conn->executeImmediate(*tx, engineRebuild());
      tx.commit();
    }
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    g_seconds["b"] = seconds;
    // The block returns no count, so the known size of the company is used; the fingerprint below
    // checks the outcome.
    state.counters["entries/s"] = kRebuildEntries / seconds;
    if (balanceSums(*db.conn) != before) state.SkipWithError("the rebuilt accumulators differ");
  }
}

// The best of five runs that fetch every row, after one to warm the cache;
// `keys` receives the (batch, entry) pairs of the last run.
double bestListSeconds(db::Connection& c, const QString& sql, std::vector<std::pair<int, int>>& keys) {
  double best = 1e9;
  for (int attempt = 0; attempt < 6; ++attempt) {
    db::TransactionGuard tx(c);
    QElapsedTimer t;
    t.start();
    db::Statement s(c, *tx, sql);
    s.open(*tx);
    // Without this the pairs of all six runs would pile up.
    keys.clear();
    while (s.fetch())
      keys.emplace_back(static_cast<int>(s.value(0).toInt()), static_cast<int>(s.value(1).toInt()));
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    // Attempt 0 only warms the cache; attempts 1 to 5 compete for the best time.
    if (attempt > 0) best = std::min(best, seconds);
  }
  return best;
}

// Measures (c) and (d) together on one connection, so their rows can be compared. The kept file is
// opened directly, without a Copy, as bestListSeconds commits nothing.
void BM_c_ListByAccount(benchmark::State& state) {
  for (auto _ : state) {
    auto c = open(keptEntriesDatabase(QStringLiteral("1m"), kBigEntries));
    std::vector<std::pair<int, int>> listed;
    std::vector<std::pair<int, int>> selected;
    const double procedure = bestListSeconds(
        *c,
        QStringLiteral(
            "select * from SP_LIST_LANCAMENTO(%1, null, null, null, null, null, null, null, null, null, "
            "'C', null, null, %2)")
            .arg(kCompany)
            .arg(kListedAccount),
        listed);
    const double plain = bestListSeconds(
        *c,
        QStringLiteral(
            "select I.ID_LANCAMENTO, I.ID_ITEM, D.PL_DESCRICAO, C.PL_DESCRICAO, I.IT_DATA, I.IT_VALOR, "
            "I.IT_HISTORICO, I.ID_PLANO_DEBITO, I.ID_FILIAL_DEBITO, I.ID_CUSTO_DEBITO, "
            "I.ID_PATRIMONIO_DEBITO, "
            "I.ID_PLANO_CREDITO, I.ID_FILIAL_CREDITO, I.ID_CUSTO_CREDITO, I.ID_PATRIMONIO_CREDITO, "
            "I.IT_TIPO, "
            "I.ID_USUARIO, I.DT_UPDATE, I.IT_SISTEMA_EXPORTADOR, I.IT_HISTORICO_COMPLEMENTO, "
            "I.IT_TIPO_LALUR, "
            "I.ID_ITEM_GRUPO, I.IT_LANCAMENTO_EXPURGADO, I.IT_DATA_F, I.IT_HISTORICO_F, I.IT_DATA_EF, "
            "I.IT_HISTORICO_EF, I.ID_DEBITO_F, I.ID_CREDITO_F, I.ID_DEBITO_EF, I.ID_CREDITO_EF, "
            "D.PL_COD_ORDEM, "
            "C.PL_COD_ORDEM "
            "from ITEM_LANCAMENTO I "
            "left join PLANO_CONTA D on D.ID_EMPRESA = I.ID_EMPRESA and D.ID_PLANO = I.ID_PLANO_DEBITO "
            "left join PLANO_CONTA C on C.ID_EMPRESA = I.ID_EMPRESA and C.ID_PLANO = I.ID_PLANO_CREDITO "
            "where I.ID_EMPRESA = %1 and (I.ID_PLANO_DEBITO = %2 or I.ID_PLANO_CREDITO = %2) "
            "order by I.IT_DATA, I.ID_LANCAMENTO, I.ID_ITEM")
            .arg(kCompany)
            .arg(kListedAccount),
        selected);
    g_seconds["c"] = procedure;
    // Case (d) has no benchmark of its own; it appears only in the ratio printed by main.
    g_seconds["d"] = plain;
    g_notes["c"] = std::to_string(listed.size()) + " rows";
    state.SetIterationTime(procedure);
    state.counters["rows"] = static_cast<double>(listed.size());
    // The pairs are compared in order, so a different sort fails too. Two empty lists would be
    // equal, hence the separate check.
    if (listed != selected || listed.empty())
      state.SkipWithError("the procedure and the select list other rows");
    c->close();
  }
}

// Manual time makes the library report what SetIterationTime was given, leaving out the copying
// and checking. One iteration is fixed because each repeats that costly set-up.
BENCHMARK(BM_a_BalanceRebuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b_EngineLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_c_ListByAccount)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  // Printed only when both cases ran, so a filter that leaves out (b) drops this line. For
  // example, 15 s against 10 s gives 1.50 and still passes. A missed target is only printed; the
  // exit code stays 0.
  ratio("(a) BalanceRebuild of 12 months, 200,000 entries / (b) engine loop", "a", "b", 1.5);
  ratio("(c) SP_LIST_LANCAMENTO kind C, one account of 1,000,000 entries / (d) plain select", "c", "d", 2.0);
  if (g_notes.count("c")) std::printf("(c) listed %s\n", g_notes["c"].c_str());
  benchmark::Shutdown();
  return 0;
}
