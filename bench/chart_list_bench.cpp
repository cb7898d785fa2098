// The account list behind the name drop-downs and the chart trees: a
// generated company with 20,000 accounts in 5 grades, listed through
// OpenAccountList (sp_list_plano) by name (kind "") and as the tree (kind
// "P"), each against a plain select of the same columns in the same order
// (the parent's name joined) read into the same kind of query. Target: each
// list within 3x of its select.

#include "bench/ChartBenchData.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "updater/DatabaseCreator.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

namespace {

using ld::bench::addGrades;
using ld::bench::FixedRandom;
using ld::bench::g_ms;
using ld::bench::RatioReporter;
using ld::bench::segment;

// Generates a chart of accounts in a throwaway Firebird database and times two ways of reading it:
// the account list call and a hand-written select. The Chart fixture builds and commits the data
// first, then opens a second connection through which the measured queries run. main publishes the
// fixture through g_chart, compares the rows of both ways once, runs the benchmarks with a
// reporter that collects times in g_ms, and prints the ratios from there. The g_chart pointer must
// be set before any helper or benchmark runs.
constexpr int kCompany = 1;
// The grade of the analytic accounts. kTreeSelect spells the same grade as the literal '5', so a
// change here must be made there too, or the select would sort in a different order from the tree.
constexpr int kGrades = 5;
// Children per account of grades 1 to 4: 4 top accounts, 20, 100, 800, and
// the rest of the 20,000 as analytic accounts spread over the 800.
constexpr int kTop = 4;
// One factor for each step from grade 1 to grade 4: 4 * 5 = 20, 20 * 5 = 100, 100 * 8 = 800.
// Together with the tops that makes 924 synthetic accounts.
constexpr int kFanOut[] = {5, 5, 8};
// Counts the synthetic accounts as well, so the fan-out must stay below this total to leave room
// for analytic ones.
constexpr int kAccounts = 20000;

const QStringList kWords = {
    QStringLiteral("CAIXA"),    QStringLiteral("BANCO"),      QStringLiteral("CLIENTES"),
    QStringLiteral("ESTOQUE"),  QStringLiteral("IMPOSTOS"),   QStringLiteral("FORNECEDORES"),
    QStringLiteral("SALÁRIOS"), QStringLiteral("ALUGUÉIS"),   QStringLiteral("DESPESAS"),
    QStringLiteral("RECEITAS"), QStringLiteral("VEÍCULOS"),   QStringLiteral("EMPRÉSTIMOS"),
    QStringLiteral("ENERGIA"),  QStringLiteral("TELEFONE"),   QStringLiteral("SEGUROS"),
    QStringLiteral("MÁQUINAS"), QStringLiteral("DUPLICATAS"), QStringLiteral("APLICAÇÕES"),
};

// The columns of the list, the parent's name and the aggregation code joined.
const QString kColumns = QStringLiteral(
    "select p.ID_EMPRESA, p.ID_PLANO, pai.PL_DESCRICAO as PL_DESCRICAO_PARENTE, p.PL_DESCRICAO, "
    "p.PL_COD_ORDEM_PARENTE, p.PL_COD_ORDEM, p.PL_COD_PERSONALIZADO, p.PL_GRAU, p.PL_DEPRECIACAO, "
    "p.PL_SINAL, "
    "p.PL_TAXA, p.PL_CORRECAO, p.ID_PLANO_DEPRECIACAO, p.PL_TIPO, p.PL_COD_NATUREZA, p.PL_COD_REFERENCIAL, "
    "a.AC_COD_AGLUTINACAO, a.AC_DESCRICAO_AGLUTINACAO, p.PL_COD_REFERENCIAL_FCONT "
    "from PLANO_CONTA p "
    "left join PLANO_CONTA pai on pai.ID_EMPRESA = p.ID_EMPRESA and pai.PL_COD_ORDEM = "
    "p.PL_COD_ORDEM_PARENTE "
    "left join AGLUTINACAO_CONTA a on a.ID_EMPRESA = p.ID_EMPRESA "
    "and a.ID_AGLUTINACAO_CONTA = p.ID_AGLUTINACAO_CONTA "
    "where p.ID_EMPRESA = :Empresa ");
// Relies on kColumns ending in a blank after its where clause, and on kColumns being defined above
// it, since both are built at start-up in the order of the file.
const QString kByNameSelect = kColumns + QStringLiteral("order by p.PL_DESCRICAO");
// Tree order: synthetic accounts by code, each one of the grade above the
// last followed by its analytic accounts by name.
const QString kTreeSelect =
    kColumns + QStringLiteral("order by iif(p.PL_GRAU = '5', p.PL_COD_ORDEM_PARENTE, p.PL_COD_ORDEM), "
                              "iif(p.PL_GRAU = '5', 1, 0), p.PL_DESCRICAO");

// Owns the database file and both connections to it. When the constructor returns, the data is
// committed and modules can be used for queries.
struct Chart {
  Chart() {
    // The random part of the name keeps two runs on the same machine from meeting in one file.
    path = QDir::tempPath() + QStringLiteral("/ld-chart-bench-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    ld::db::ConnectOptions o;
    o.serverName = path;
    connection = ld::updater::DatabaseCreator::create(o);
    generate();
    control.setWriteBackOnDestroy(false);
    control.Empresa = kCompany;
    // Opened after generate() has committed, because this second connection cannot see rows that
    // are still uncommitted on the first.
    modules.setMainConnection(ld::db::Connection::open(o));
  }
  ~Chart() {
    // Both connections have to be closed before the file is removed, as an open database file may
    // refuse deletion.
    modules.closeMainConnection();
    connection->close();
    QFile::remove(path);
  }

  void generate() {
    ld::db::TransactionGuard tx(*connection);
    ld::db::Statement company(*connection, *tx,
                              QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) "
                                             "values (:E, 'EMPRESA DO BENCHMARK', '2024-01-01')"));
    company.setParam(QStringLiteral("E"), kCompany);
    company.execute(*tx);
    // One statement serves every account; only its parameters change from row to row.
    ld::db::Statement ins(
        *connection, *tx,
        QStringLiteral(
            "insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
            "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, PL_TIPO, PL_DEPRECIACAO, PL_TAXA, PL_CORRECAO, "
            "ID_PLANO_DEPRECIACAO) values (:E, :ID, :NOME, :COD, :PAI, :GRAU, 'D', '3', '0', 0, 'N', "
            "0)"));
    // The fixed seed repeats the same sequence in every run, so results of different runs refer to
    // the same names.
    FixedRandom random(20240510);
    int id = 0;
    // Inserts one account and advances id, which therefore holds both the last ID_PLANO given out
    // and the number of accounts so far.
    auto add = [&](const QString& code, const QString& parent, int grade) {
      const QString name =
          kWords[static_cast<int>(random.next() % static_cast<std::uint32_t>(kWords.size()))] +
          QLatin1Char(' ') + QString::number(random.next() % 100000);
      ins.setParam(QStringLiteral("E"), kCompany);
      ins.setParam(QStringLiteral("ID"), ++id);
      ins.setParam(QStringLiteral("NOME"), name);
      ins.setParam(QStringLiteral("COD"), code);
      ins.setParam(QStringLiteral("PAI"), parent);
      ins.setParam(QStringLiteral("GRAU"), QString::number(grade));
      ins.execute(*tx);
    };
    // level receives the grade-4 codes, which become the parents of the analytic accounts below.
    const QStringList level = addGrades(kTop, kFanOut, add);
    // Must follow addGrades, when id already counts the synthetic accounts: 20000 - 924 = 19076
    // are left.
    const int analytic = kAccounts - id;
    const int parents = static_cast<int>(level.size());
    for (int p = 0; p < parents; ++p) {
      // Spreads the remainder one by one over the first parents. 19076 / 800 is 23 with 676 left
      // over, so 676 parents get 24 children and the other 124 get 23, which adds up to 19076
      // again.
      const int children = analytic / parents + (p < analytic % parents ? 1 : 0);
      for (int i = 1; i <= children; ++i)
        add(level[p] + QLatin1Char('.') + segment(i, kGrades), level[p], kGrades);
    }
    tx.commit();
    accounts = id;
  }

  QString path;
  std::unique_ptr<ld::db::Connection> connection;
  // Declared before modules, which takes it in its initialiser: members are built in this order
  // and destroyed in reverse, so control outlives modules.
  ld::fw::TsysControl control;
  ld::fw::TsysDataModules modules{control};
  int accounts = 0;
};

// Benchmark functions receive nothing but their state, so they reach the fixture through this
// pointer. It is not an owner; the fixture lives in main.
Chart* g_chart = nullptr;

// One text per row, in the list's order: "grade|parent code|name" (names
// repeat, so reduced codes would not compare the order).
QStringList rowKeys(const ld::fw::SqlQuery& q) {
  // The field positions are looked up once here instead of by name for each of the 20,000 rows.
  // The query must be open.
  const int grade = q.fieldByName(QStringLiteral("PL_GRAU")).index();
  const int parent = q.fieldByName(QStringLiteral("PL_COD_ORDEM_PARENTE")).index();
  const int name = q.fieldByName(QStringLiteral("PL_DESCRICAO")).index();
  QStringList out;
  for (int r = 0; r < q.recordCount(); ++r)
    out << q.recordValue(r, grade).toString() + QLatin1Char('|') + q.recordValue(r, parent).toString() +
               QLatin1Char('|') + q.recordValue(r, name).toString();
  return out;
}

void openSelect(ld::fw::SqlQuery& q, const QString& sql) {
  // The query is reused between passes, so the previous result is closed before the text is
  // replaced; the parameter is bound after the text that names it.
  q.close();
  q.SQL = QStringList{sql};
  q.setParam(QStringLiteral("Empresa"), kCompany);
  q.open();
}

void BM_ListByName(benchmark::State& state) {
  // The library object and the query are built outside the loop, so their construction is not part
  // of the measured time.
  ld::masterdata::AccountingLib lib(g_chart->modules, kGrades);
  ld::fw::SqlQuery q(g_chart->modules);
  for (auto _ : state)
    benchmark::DoNotOptimize(lib.OpenAccountList(q, kCompany, QString(), QString(), QString(), QString(), 0));
  // Read after the loop, while the result of the last pass is still open.
  state.counters["rows"] = q.recordCount();
}

void BM_SelectByName(benchmark::State& state) {
  ld::fw::SqlQuery q(g_chart->modules);
  for (auto _ : state)
    openSelect(q, kByNameSelect);
  state.counters["rows"] = q.recordCount();
}

void BM_ListTree(benchmark::State& state) {
  ld::masterdata::AccountingLib lib(g_chart->modules, kGrades);
  ld::fw::SqlQuery q(g_chart->modules);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        lib.OpenAccountList(q, kCompany, QStringLiteral("P"), QString(), QString(), QString(), 0));
  state.counters["rows"] = q.recordCount();
}

void BM_SelectTree(benchmark::State& state) {
  ld::fw::SqlQuery q(g_chart->modules);
  for (auto _ : state)
    openSelect(q, kTreeSelect);
  state.counters["rows"] = q.recordCount();
}

// Wall time is measured because CPU time would leave out waiting for the disk or for another
// process. main looks the results up under these function names, so a renamed benchmark must be
// renamed there as well.
BENCHMARK(BM_ListByName)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SelectByName)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ListTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SelectTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Both lists must give the same rows in the same order as their selects,
// or the timings compare different work.
void checkSameRows() {
  ld::masterdata::AccountingLib lib(g_chart->modules, kGrades);
  ld::fw::SqlQuery list(g_chart->modules);
  ld::fw::SqlQuery select(g_chart->modules);
  // Reads whatever list and select hold at the moment of the call, so both must be reopened before
  // each comparison. A difference is printed but does not stop the run.
  auto compare = [&](const char* what) {
    const QStringList a = rowKeys(list);
    const QStringList b = rowKeys(select);
    std::printf("%s: %lld rows from the list, %lld from the select, same order: %s\n", what,
                static_cast<long long>(a.size()), static_cast<long long>(b.size()), a == b ? "yes" : "no");
  };
  lib.OpenAccountList(list, kCompany, QString(), QString(), QString(), QString(), 0);
  openSelect(select, kByNameSelect);
  compare("kind \"\"");
  lib.OpenAccountList(list, kCompany, QStringLiteral("P"), QString(), QString(), QString(), 0);
  openSelect(select, kTreeSelect);
  compare("kind \"P\"");
}

} // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argc and argv before anything else happens.
  benchmark::Initialize(&argc, argv);
  Chart chart;
  g_chart = &chart;
  std::printf("generated company: %d accounts in %d grades\n", chart.accounts, kGrades);
  checkSameRows();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Skips a pair when either side has no time, for instance when a filter left one out. The count
  // tests come first because indexing g_ms would add a missing name. With 90 ms for the list and
  // 45 ms for the select it prints 2.00.
  auto ratio = [](const char* list, const char* select, const char* what) {
    if (g_ms.count(list) && g_ms.count(select) && g_ms[select] > 0)
      std::printf("%s: list %.1f ms, select %.1f ms, ratio %.2f (target <= 3.00)\n", what, g_ms[list],
                  g_ms[select], g_ms[list] / g_ms[select]);
  };
  std::printf("\n");
  ratio("BM_ListByName", "BM_SelectByName", "kind \"\" (by name)");
  ratio("BM_ListTree", "BM_SelectTree", "kind \"P\" (tree)");
  // The fixture itself is destroyed on return from main, after the benchmark library has shut
  // down.
  g_chart = nullptr;
  benchmark::Shutdown();
  return 0;
}
