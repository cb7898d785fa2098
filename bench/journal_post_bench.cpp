// Posting speed of the journal's procedures on a generated company (fixed
// seed): 720 analytic accounts in 5 grades, 2 branches x 3 cost centres,
// entries spread over the 12 months of 2024, every one through
// SP_INSERT_ITEM (the entry, its batch and group, and up to 30 balance rows).
//
//  (a) 100,000 entries through platform/db in one transaction, against
//  (b) the same entries posted by an EXECUTE BLOCK loop inside the engine;
//  (c) 5,000 entries, one JournalWriteRetry unit (one commit) each, against
//  (d) the loop posting each IN AUTONOMOUS TRANSACTION;
//  (e) on a company of 1,000,000 entries kept on disk between runs, the
//      company-wide SP_DIFERENCA_SALDO_LANCAMENTO against a plain SUM scan
//      of the entries.
// Targets: a <= 1.5 b, c <= 1.5 d (in time), e <= 1/10 of the scan.
//
// The databases are written with forced writes off: with them on, every
// commit of (c) and (d) waits for the disk, which is not what is compared.

#include "bench/JournalBenchData.h"
#include "journal/JournalWriteRetry.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "updater/DatabaseCreator.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ld;

using namespace ld::bench;

constexpr int kEntries = 100000;
constexpr int kCommitted = 5000;
constexpr int kBigEntries = 1000000;

std::map<std::string, double> g_rates; // entries per second by case

// The same entries in PSQL: `count` calls of SP_INSERT_ITEM, each in
// `prefix` (empty, or IN AUTONOMOUS TRANSACTION).
QString engineLoop(int count, int64_t seed, bool autonomous) {
  const QString call =
      QStringLiteral(
          "EXECUTE PROCEDURE SP_INSERT_ITEM(%1, 0, 0, D, DF, DC, 0, C, CF, CC, 0, VALOR, DATA, "
          "'LANÇAMENTO ' || I, DATEADD(1 MONTH TO (DATA - EXTRACT(DAY FROM DATA) + 1)) - 1, 'N', 'N', 1, "
          "CURRENT_TIMESTAMP, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
          "RETURNING_VALUES :ITEM, :GRUPO;")
          .arg(kCompany);
  return QStringLiteral(
             "EXECUTE BLOCK AS "
             "DECLARE I INTEGER = 0; DECLARE X BIGINT = %2; DECLARE R BIGINT; "
             "DECLARE D INTEGER; DECLARE DF INTEGER; DECLARE DC INTEGER; "
             "DECLARE C INTEGER; DECLARE CF INTEGER; DECLARE CC INTEGER; "
             "DECLARE VALOR NUMERIC(15,3); DECLARE DATA DATE; DECLARE ITEM INTEGER; DECLARE GRUPO INTEGER; "
             "BEGIN "
             "  WHILE (I < %1) DO BEGIN "
             "    X = MOD(X * 1103515245 + 12345, 2147483648); D = %3 + MOD(X, %4); "
             "    X = MOD(X * 1103515245 + 12345, 2147483648); C = %3 + MOD(X, %4); "
             "    X = MOD(X * 1103515245 + 12345, 2147483648); DF = 1 + MOD(X, 2); DC = 1 + MOD(X / 2, 3); "
             "    X = MOD(X * 1103515245 + 12345, 2147483648); CF = 1 + MOD(X, 2); CC = 1 + MOD(X / 2, 3); "
             "    X = MOD(X * 1103515245 + 12345, 2147483648); VALOR = (1 + MOD(X, 1000000)) * 0.01; "
             "    X = MOD(X * 1103515245 + 12345, 2147483648); DATA = DATE '2024-01-01' + MOD(X, 366); "
             "    %5 %6 "
             "    I = I + 1; "
             "  END "
             "END")
      .arg(count)
      .arg(seed)
      .arg(kFirstLeaf)
      .arg(kLeaves)
      .arg(autonomous ? QStringLiteral("IN AUTONOMOUS TRANSACTION DO") : QString(), call);
}

void setEntry(db::StoredProc& sp, const EntryValues& v, int n) {
  sp.setParam(QStringLiteral("PID_EMPRESA"), kCompany);
  sp.setParam(QStringLiteral("PID_LANCAMENTO"), 0);
  sp.setParam(QStringLiteral("PID_ITEM"), 0);
  sp.setParam(QStringLiteral("PID_PLANO_DEBITO"), v.debit);
  sp.setParam(QStringLiteral("PID_FILIAL_DEBITO"), v.debitBranch);
  sp.setParam(QStringLiteral("PID_CUSTO_DEBITO"), v.debitCost);
  sp.setParam(QStringLiteral("PID_PATRIMONIO_DEBITO"), 0);
  sp.setParam(QStringLiteral("PID_PLANO_CREDITO"), v.credit);
  sp.setParam(QStringLiteral("PID_FILIAL_CREDITO"), v.creditBranch);
  sp.setParam(QStringLiteral("PID_CUSTO_CREDITO"), v.creditCost);
  sp.setParam(QStringLiteral("PID_PATRIMONIO_CREDITO"), 0);
  sp.setParam(QStringLiteral("PIT_VALOR"), Money::fromScaledExact(v.cents, 2));
  sp.setParam(QStringLiteral("PIT_DATA"), v.date);
  sp.setParam(QStringLiteral("PIT_HISTORICO"), QStringLiteral("LANÇAMENTO %1").arg(n));
  sp.setParam(QStringLiteral("PEXERCICIO"), QDate(v.date.year(), v.date.month(), v.date.daysInMonth()));
  sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("N"));
  sp.setParam(QStringLiteral("PLOTE"), QStringLiteral("N"));
  sp.setParam(QStringLiteral("PID_USUARIO"), 1);
  sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime::currentDateTime());
  sp.setParam(QStringLiteral("PID_ITEM_GRUPO"), 0);
}

std::vector<EntryValues> generate(int count) {
  Lcg g;
  std::vector<EntryValues> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    out.push_back(entryValues(g));
  return out;
}

void record(benchmark::State& state, const char* name, int entries, double seconds) {
  state.SetIterationTime(seconds);
  g_seconds[name] = seconds;
  g_rates[name] = entries / seconds;
  state.counters["entries/s"] = entries / seconds;
}

void BM_a_LayerOneTransaction(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    const auto entries = generate(kEntries);
    QElapsedTimer t;
    t.start();
    db::TransactionGuard tx(*db.conn);
    db::StoredProc sp(*db.conn, QStringLiteral("SP_INSERT_ITEM"));
    for (int i = 0; i < kEntries; ++i) {
      setEntry(sp, entries[static_cast<size_t>(i)], i);
      sp.execute(*tx);
    }
    tx.commit();
    record(state, "a", kEntries, static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
}

void BM_b_EngineLoopOneTransaction(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    QElapsedTimer t;
    t.start();
    db::TransactionGuard tx(*db.conn);
    db.conn->executeImmediate(*tx, engineLoop(kEntries, kSeed, false));
    tx.commit();
    record(state, "b", kEntries, static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
}

void BM_c_LayerUnitEach(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    const auto entries = generate(kCommitted);
    QElapsedTimer t;
    t.start();
    journal::JournalWriteRetry retry(*db.conn);
    db::StoredProc sp(*db.conn, QStringLiteral("SP_INSERT_ITEM"));
    for (int i = 0; i < kCommitted; ++i)
      retry.run([&](db::Transaction& tx) {
        setEntry(sp, entries[static_cast<size_t>(i)], i);
        sp.execute(tx);
      });
    record(state, "c", kCommitted, static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
}

void BM_d_EngineLoopAutonomous(benchmark::State& state) {
  for (auto _ : state) {
    Copy db;
    QElapsedTimer t;
    t.start();
    db::TransactionGuard tx(*db.conn);
    db.conn->executeImmediate(*tx, engineLoop(kCommitted, kSeed, true));
    tx.commit();
    record(state, "d", kCommitted, static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
}

// The company of a million entries, built once and kept for later runs.
QString bigDatabase() {
  return keptEntriesDatabase(QStringLiteral("1m"), kBigEntries);
}

// The best of five runs of a one-row query, after one to warm the cache.
double bestSeconds(db::Connection& c, const QString& sql, std::vector<Money>& result) {
  double best = 1e9;
  for (int run = 0; run < 6; ++run) {
    db::TransactionGuard tx(c);
    QElapsedTimer t;
    t.start();
    db::Statement s(c, *tx, sql);
    s.execute(*tx);
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    result = {s.value(0).toMoney(), s.value(1).toMoney()};
    if (run > 0) best = std::min(best, seconds);
  }
  return best;
}

void BM_e_CompanyDifference(benchmark::State& state) {
  for (auto _ : state) {
    const QString path = bigDatabase();
    auto c = open(path);
    std::vector<Money> fromBalances;
    std::vector<Money> fromEntries;
    const double procedure = bestSeconds(
        *c,
        QStringLiteral("select RTOT_DEBITO, RTOT_CREDITO from SP_DIFERENCA_SALDO_LANCAMENTO(%1, 0, 'N')")
            .arg(kCompany),
        fromBalances);
    const double scan = bestSeconds(*c,
                                    QStringLiteral("select sum(iif(ID_PLANO_DEBITO > 0, IT_VALOR, 0)), "
                                                   "sum(iif(ID_PLANO_CREDITO > 0, IT_VALOR, 0)) "
                                                   "from ITEM_LANCAMENTO where ID_EMPRESA = %1")
                                        .arg(kCompany),
                                    fromEntries);
    g_seconds["e procedure"] = procedure;
    g_seconds["e scan"] = scan;
    state.SetIterationTime(procedure);
    if (fromBalances != fromEntries) state.SkipWithError("the balances and the entries disagree");
    c->close();
  }
}

BENCHMARK(BM_a_LayerOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_b_EngineLoopOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_c_LayerUnitEach)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_d_EngineLoopAutonomous)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_e_CompanyDifference)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  for (const auto& [name, rate] : g_rates)
    std::printf("(%s) %.0f entries/s\n", name.c_str(), rate);
  ratio("(a) platform/db, one transaction / (b) engine loop", "a", "b", 1.5);
  ratio("(c) one JournalWriteRetry unit each / (d) autonomous transactions", "c", "d", 1.5);
  ratio("(e) company difference from the balances / SUM scan of 1,000,000 entries", "e procedure", "e scan",
        0.1);
  benchmark::Shutdown();
  return 0;
}
