// The lazy account tree on a generated company with 20,000 accounts in 5
// grades: the top level (LoadTopAccounts), the path down to a grade-5
// account (ShowAccountPath) and the opening of that account's grade-4
// parent (30 children), each against plain parameterised selects of the same
// rows in the same run. Target: each step within 3x of its selects. Each
// step must read only the levels it opens (checked by the model's row count
// before timing).

#include "bench/ChartBenchData.h"
#include "masterdata/AccountTreeModel.h"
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

// Times three steps of the lazy account tree against selects that fetch the same rows from a
// generated Firebird database. While generating, the Chart fixture picks one analytic account and
// its parent as the target, and the path and expand measurements use that target on both sides.
// Model and selects share the fixture's single connection through g_chart. Before any timing, the
// rows read by each step are counted, and a wrong count ends the program with exit code 1.
constexpr int kCompany = 1;
// Also the number of rows on the path to an analytic account, one per grade, which is what
// checkRowsRead expects of ShowAccountPath.
constexpr int kGrades = 5;
constexpr int kTop = 4;
constexpr int kFanOut[] = {5, 5, 6}; // 4 tops, 20, 100, 600 grade-4 accounts
constexpr int kAccounts = 20000;
constexpr int kTargetChildren = 30; // analytic accounts under the target grade-4 parent

const QStringList kWords = {
    QStringLiteral("CAIXA"),    QStringLiteral("BANCO"),    QStringLiteral("CLIENTES"),
    QStringLiteral("ESTOQUE"),  QStringLiteral("IMPOSTOS"), QStringLiteral("SALÁRIOS"),
    QStringLiteral("ALUGUÉIS"), QStringLiteral("DESPESAS"), QStringLiteral("RECEITAS"),
    QStringLiteral("VEÍCULOS"), QStringLiteral("ENERGIA"),  QStringLiteral("SEGUROS"),
};

// Used by both select helpers, so their transactions run under the same settings.
const ld::db::TransactionOptions kReadOnly{ld::db::TransactionOptions::Isolation::ReadCommitted, true, 0,
                                           true};

// Ends in "and", so it is no complete statement: the caller must append at least one condition,
// such as "ID_PLANO = :ID".
const QString kColumns =
    QStringLiteral("select ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, "
                   "PL_SINAL, ID_PLANO_DEPRECIACAO, PL_TAXA from PLANO_CONTA where ID_EMPRESA = :E and ");

// Owns the database file and its connection. Generation runs inside the constructor, so the target
// fields are filled before anyone can use the fixture.
struct Chart {
  Chart() {
    path = QDir::tempPath() + QStringLiteral("/ld-tree-bench-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    ld::db::ConnectOptions o;
    o.serverName = path;
    connection = ld::updater::DatabaseCreator::create(o);
    generate();
  }
  ~Chart() {
    // The connection has to let go of the file before it can be removed.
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
    ld::db::Statement ins(
        *connection, *tx,
        QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                       "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, PL_TIPO) "
                       "values (:E, :ID, :NOME, :COD, :PAI, :GRAU, 'D', '3')"));
    FixedRandom random(20240510);
    int id = 0;
    // Inserts one account under the next id. After the call id is still the ID_PLANO of that
    // account, which the choice of the target below depends on.
    auto add = [&](const QString& code, const QString& parent, int grade) {
      ins.setParam(QStringLiteral("E"), kCompany);
      ins.setParam(QStringLiteral("ID"), ++id);
      ins.setParam(QStringLiteral("NOME"),
                   kWords[static_cast<int>(random.next() % static_cast<std::uint32_t>(kWords.size()))] +
                       QLatin1Char(' ') + QString::number(random.next() % 100000));
      ins.setParam(QStringLiteral("COD"), code);
      // An account without a parent gets a null instead of an empty text. The climb in selectPath
      // ends there.
      ins.setParam(QStringLiteral("PAI"), parent.isEmpty() ? ld::db::Value() : ld::db::Value(parent));
      ins.setParam(QStringLiteral("GRAU"), QString::number(grade));
      ins.execute(*tx);
    };
    const QStringList level = addGrades(kTop, kFanOut, add);
    // The target parent sits in the middle of the chart with exactly 30
    // children; the other grade-4 accounts share the rest.
    const int parents = static_cast<int>(level.size());
    // 600 / 2 = 300, an index into the grade-4 codes in level.
    const int target = parents / 2;
    // Leaves out the synthetic accounts already inserted and the target's own children: 20000 -
    // 724 - 30 = 19246 for the other 599 parents.
    const int rest = kAccounts - id - kTargetChildren;
    // other counts the parents passed so far without the target. 19246 / 599 is 32 with 78 left
    // over, so the first 78 of them get 33 children and the remaining 521 get 32. Testing p
    // instead would lose one account whenever the remainder reached past the target's index.
    for (int p = 0, other = 0; p < parents; ++p) {
      const int children =
          p == target ? kTargetChildren : rest / (parents - 1) + (other < rest % (parents - 1) ? 1 : 0);
      if (p != target) ++other;
      for (int i = 1; i <= children; ++i) {
        add(level[p] + QLatin1Char('.') + segment(i, kGrades), level[p], kGrades);
        // Picks the 15th of the 30 children, by the id that add has just given out.
        if (p == target && i == kTargetChildren / 2) targetAccount = id;
      }
      if (p == target) targetParentCode = level[p];
    }
    // Without the commit the guard would roll the whole chart back when it leaves scope.
    tx.commit();
    accounts = id;
  }

  QString path;
  std::unique_ptr<ld::db::Connection> connection;
  int accounts = 0;
  // The ID_PLANO of the account whose path is shown; it stays 0 until generate() reaches the
  // target parent.
  int targetAccount = 0;
  // The order code of the target account's parent, bound by BM_SelectChildren to fetch the same 30
  // rows that the expansion reads.
  QString targetParentCode;
};

Chart* g_chart = nullptr;

// Gives each caller a model of its own, so nothing opened in one benchmark carries over to the
// next. g_chart must be set, and the model must not outlive the fixture's connection.
std::unique_ptr<ld::masterdata::AccountTreeModel> makeModel() {
  return std::make_unique<ld::masterdata::AccountTreeModel>(*g_chart->connection, kCompany, kGrades,
                                                            ld::masterdata::AccountTreeSwitches{});
}

// Plain selects: one statement per call, its rows fetched.
qint64 selectRows(const QString& where, const QString& name, const ld::db::Value& value,
                  const QString& order = {}) {
  ld::db::Connection& c = *g_chart->connection;
  // Nothing is written, so the guard may end the transaction without a commit. Its start and end
  // are part of the measured cost of the select.
  ld::db::TransactionGuard tx(c, kReadOnly);
  ld::db::Statement q(c, *tx, kColumns + where + order);
  q.setParam(QStringLiteral("E"), kCompany);
  // An empty name means that the condition has no parameter beyond the company, as for the top
  // accounts.
  if (!name.isEmpty()) q.setParam(name, value);
  q.open(*tx);
  // Fetches the full result, so that the time covers the transfer of the rows and not just the
  // opening.
  return static_cast<qint64>(q.fetchAll().size());
}

// The path by plain selects: the account by id, then each ancestor by code.
qint64 selectPath(int accountId) {
  ld::db::Connection& c = *g_chart->connection;
  ld::db::TransactionGuard tx(c, kReadOnly);
  ld::db::Statement byId(c, *tx, kColumns + QStringLiteral("ID_PLANO = :ID"));
  byId.setParam(QStringLiteral("E"), kCompany);
  byId.setParam(QStringLiteral("ID"), accountId);
  byId.open(*tx);
  byId.fetch();
  // Trimmed so that a code made up of blanks counts as empty and ends the climb.
  QString parent = byId.value(QStringLiteral("PL_COD_ORDEM_PARENTE")).toString().trimmed();
  byId.close();
  // Stands for the account itself. Four ancestors follow for a grade-5 account, which gives 5.
  qint64 rows = 1;
  // Created once and opened again for each ancestor with a new :C, so the climb does not pay for a
  // new statement per grade.
  ld::db::Statement byCode(c, *tx, kColumns + QStringLiteral("PL_COD_ORDEM = :C"));
  byCode.setParam(QStringLiteral("E"), kCompany);
  while (!parent.isEmpty()) {
    byCode.setParam(QStringLiteral("C"), parent);
    byCode.open(*tx);
    // A parent code that matches no account ends the climb and is not counted.
    if (!byCode.fetch()) break;
    ++rows;
    parent = byCode.value(QStringLiteral("PL_COD_ORDEM_PARENTE")).isNull()
                 ? QString()
                 : byCode.value(QStringLiteral("PL_COD_ORDEM_PARENTE")).toString().trimmed();
    // The cursor must be closed before the next turn opens the same statement again.
    byCode.close();
  }
  return rows;
}

void BM_TreeLoadTop(benchmark::State& state) {
  auto model = makeModel();
  for (auto _ : state)
    model->LoadTopAccounts();
  // Without an argument rowCount gives the rows at the root, here the top accounts.
  state.counters["rows"] = model->rowCount();
}

void BM_SelectTop(benchmark::State& state) {
  qint64 rows = 0;
  for (auto _ : state)
    rows = selectRows(QStringLiteral("PL_GRAU = '1'"), {}, {}, QStringLiteral(" order by PL_COD_ORDEM"));
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_TreeShowPath(benchmark::State& state) {
  auto model = makeModel();
  for (auto _ : state)
    benchmark::DoNotOptimize(model->ShowAccountPath(g_chart->targetAccount, true));
}

void BM_SelectPath(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(selectPath(g_chart->targetAccount));
}

void BM_TreeExpandParent(benchmark::State& state) {
  auto model = makeModel();
  for (auto _ : state) {
    // Showing the path is only the preparation for the expansion, so it stays outside the measured
    // time.
    state.PauseTiming();
    model->ShowAccountPath(g_chart->targetAccount, true);
    // Taken again in every pass, because a QModelIndex must not be kept across changes to its
    // model.
    const QModelIndex parent = model->currentIndex().parent();
    state.ResumeTiming();
    model->expandNode(parent);
  }
}

void BM_SelectChildren(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(selectRows(QStringLiteral("PL_COD_ORDEM_PARENTE = :P"), QStringLiteral("P"),
                                        g_chart->targetParentCode, QStringLiteral(" order by PL_DESCRICAO")));
}

// Model steps and selects run the same fixed number of passes on wall time, so the two sides of a
// ratio are measured alike.
BENCHMARK(BM_TreeLoadTop)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_SelectTop)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_TreeShowPath)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_SelectPath)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_TreeExpandParent)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_SelectChildren)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

// Each step reads only the levels it opens: 4 tops, the 5 rows of the path
// (the account needs no read below it: analytic, no link levels), the 30
// children of the parent.
bool checkRowsRead() {
  auto model = makeModel();
  bool ok = true;
  // Compares the rows read since the last reset, then resets the counter so that the next step is
  // judged alone. ok stays false after one failure, yet the later steps still run and print their
  // numbers.
  auto check = [&](const char* step, qint64 expected) {
    std::printf("%s: %lld rows read (expected %lld)\n", step, static_cast<long long>(model->rowsRead()),
                static_cast<long long>(expected));
    ok = ok && model->rowsRead() == expected;
    model->resetRowsRead();
  };
  model->LoadTopAccounts();
  check("LoadTopAccounts", kTop);
  model->ShowAccountPath(g_chart->targetAccount, true);
  check("ShowAccountPath", kGrades);
  // Depends on ShowAccountPath having made the target account current; its parent is then the
  // grade-4 account to open.
  const QModelIndex parent = model->currentIndex().parent();
  model->expandNode(parent);
  check("expand of the grade-4 parent", kTargetChildren);
  // The path has already placed the target account under this parent. Checking the rows shown as
  // well as those read would reveal a child listed twice, as 31 instead of 30.
  ok = ok && model->rowCount(parent) == kTargetChildren;
  return ok;
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Chart chart;
  g_chart = &chart;
  std::printf("generated company: %d accounts in %d grades\n", chart.accounts, kGrades);
  if (!checkRowsRead()) {
    std::printf("a step read more (or fewer) rows than the levels it opens\n");
    // The fixture is a local of main, so its destructor still closes and removes the database on
    // this early exit.
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Prints nothing for a pair in which one side was not run, and the test for a positive select
  // time avoids a division by zero. A ratio above the target is only printed; the exit code stays
  // 0.
  auto ratio = [](const char* tree, const char* select, const char* what) {
    if (g_ms.count(tree) && g_ms.count(select) && g_ms[select] > 0)
      std::printf("%s: tree %.3f ms, selects %.3f ms, ratio %.2f (target <= 3.00)\n", what, g_ms[tree],
                  g_ms[select], g_ms[tree] / g_ms[select]);
  };
  std::printf("\n");
  ratio("BM_TreeLoadTop", "BM_SelectTop", "LoadTopAccounts");
  ratio("BM_TreeShowPath", "BM_SelectPath", "ShowAccountPath");
  ratio("BM_TreeExpandParent", "BM_SelectChildren", "expand grade-4 parent");
  g_chart = nullptr;
  benchmark::Shutdown();
  return 0;
}
