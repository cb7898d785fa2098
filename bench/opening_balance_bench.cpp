// Typing opening balances: a generated chart of 720 leaf accounts in 5
// grades, each linked to 3 branches x 4 cost centres (8,640 leaf links, the
// links carried up to every ancestor).
//
//  (a) every leaf link's balance typed through SP_UPDATE_SD_ANT_CUSTO
//      (asset check "S"), all in one transaction: each call carries the
//      change to the branch, the account and every ancestor's rows;
//  (b) the same final rows of the four tables (computed by the reference
//      model) written with prepared inserts in one transaction.
// Both run in the same database, on two companies with the same chart, and
// both companies end equal to the model. Target: a within 20x of b.

#include "bench/ChartBenchData.h"
#include "masterdata/OpeningBalances.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/OpeningBalanceModel.h"
#include "updater/DatabaseCreator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace ld;
using Model = test::OpeningBalanceModel;

// The two companies share one database but no rows: the procedure fills the balances of this one,
// the prepared inserts those of the other.
constexpr int kTyped = 1;   // company of (a)
constexpr int kWritten = 2; // company of (b)
constexpr int kBranches = 3;
constexpr int kCostCentres = 4;
// Children per account of grades 1 to 4: 2 x 3 x 4 x 5 = 120 accounts of
// grade 4 with 6 leaves each.
constexpr int kTop = 2;
// The grades hold 2, 6, 24, 120 and 720 accounts, 872 in total. The leaf test in generate compares
// with grade 5, so adding or removing a level here means changing that test too.
constexpr int kFanOut[] = {3, 4, 5, 6};
// The one exercise of the run. The company row, the procedure calls, the inserted rows and the
// model must agree on it, or the comparison at the end would look at different balances.
const QDate kExercise(2024, 1, 1);

// The id addresses the balance rows; the code is kept because kindLetter derives PTIPO from it.
struct Leaf {
  int id;
  QString code;
};

// Prepares the statement anew on every call, which suits the few company, branch and cost centre
// rows. The accounts and links use statements prepared once. Committing is left to the caller.
void run(db::Connection& c, db::Transaction& tx, const QString& sql,
         const QList<std::pair<QString, db::Value>>& p) {
  db::Statement s(c, tx, sql);
  for (const auto& [name, value] : p)
    s.setParam(name, value);
  s.execute(tx);
}

// The chart, branches, cost centres and links of one company (and the
// same in the model); returns the leaves.
std::vector<Leaf> generate(db::Connection& c, int company, Model& model) {
  // The whole company goes in under one transaction, and the prepared statements below belong to
  // it, so the commit comes after the last account.
  db::TransactionGuard tx(c);
  run(c, *tx,
      QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) values (:E, :N, :X)"),
      {{"E", company}, {"N", QStringLiteral("EMPRESA %1").arg(company)}, {"X", kExercise}});
  for (int b = 1; b <= kBranches; ++b) {
    run(c, *tx,
        QStringLiteral(
            "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (:E, :F, :N, :M)"),
        {{"E", company}, {"F", b}, {"N", QStringLiteral("FILIAL %1").arg(b)}, {"M", b == 1 ? "S" : "N"}});
    // Each row is mirrored in the model with the same values, here branch 1 as the head branch. A
    // row added on one side alone would show up as a difference or distort the expected balances.
    model.addBranch(b, b == 1);
  }
  for (int cc = 1; cc <= kCostCentres; ++cc) {
    run(c, *tx,
        QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO) values (:E, :C, :N)"),
        {{"E", company}, {"C", cc}, {"N", QStringLiteral("CENTRO %1").arg(cc)}});
    model.addCostCentre(cc);
  }
  db::Statement account(
      c, *tx,
      QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                     "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, PL_TIPO) "
                     "values (:E, :ID, :NOME, :COD, :PAI, :GRAU, :S, '3')"));
  db::Statement branchLink(
      c, *tx,
      QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) "
                     "values (:E, :F, :P, 'S')"));
  db::Statement costCentreLink(
      c, *tx,
      QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, "
                     "ID_CUSTO, PC_EXIBIR) values (:E, :F, :P, :C, 'S')"));
  // The fixed seed restarts with each call, so both companies get the same signs in the same
  // order. Together with the ids counted from 1, this lets main use one list of leaves for both.
  bench::FixedRandom random(20240101);
  int id = 0;
  std::vector<Leaf> leaves;
  // Writes one account and links it to the 3 branches and, under each, the 4 cost centres: 3 + 12
  // link rows. Inner accounts get them as well, so that a leaf's balance has rows to be carried up
  // to.
  auto add = [&](const QString& code, const QString& parent, int grade) {
    Model::Account a;
    a.id = ++id;
    a.code = code;
    a.name = QStringLiteral("CONTA ") + code;
    // Draws one number per account; a multiple of 3 gives C, anything else D.
    a.sign = random.next() % 3 == 0 ? QLatin1Char('C') : QLatin1Char('D');
    account.setParam(QStringLiteral("E"), company);
    account.setParam(QStringLiteral("ID"), a.id);
    account.setParam(QStringLiteral("NOME"), a.name);
    account.setParam(QStringLiteral("COD"), code);
    // A top account has no parent code and gets an empty value rather than empty text.
    account.setParam(QStringLiteral("PAI"), parent.isEmpty() ? db::Value() : db::Value(parent));
    account.setParam(QStringLiteral("GRAU"), QString::number(grade));
    account.setParam(QStringLiteral("S"), QString(a.sign));
    account.execute(*tx);
    model.addAccount(a);
    for (int b = 1; b <= kBranches; ++b) {
      branchLink.setParam(QStringLiteral("E"), company);
      branchLink.setParam(QStringLiteral("F"), b);
      branchLink.setParam(QStringLiteral("P"), a.id);
      branchLink.execute(*tx);
      model.insertBranchLink(a.id, b, QLatin1Char('S'));
      for (int cc = 1; cc <= kCostCentres; ++cc) {
        costCentreLink.setParam(QStringLiteral("E"), company);
        costCentreLink.setParam(QStringLiteral("F"), b);
        costCentreLink.setParam(QStringLiteral("P"), a.id);
        costCentreLink.setParam(QStringLiteral("C"), cc);
        costCentreLink.execute(*tx);
        model.insertCostCentreLink(a.id, b, cc, QLatin1Char('S'));
      }
    }
    // Inner accounts are left out because balances are typed on leaves and reach the ancestors
    // from there.
    if (grade == 5) leaves.push_back({a.id, code});
  };
  bench::addGrades(kTop, kFanOut, add);
  tx.commit();
  return leaves;
}

// The amount typed on a leaf link: the same on both sides.
Money amountOf(int leaf, int branch, int costCentre) {
  // Spreads the amounts over -1,000,000 to 1,000,000 cents, so both signs occur. Id 5, branch 1,
  // cost centre 1: 39,595 + 104,729 + 1,299,709 = 1,444,033, less 1,000,000 is 444,033 cents, or
  // 4,440.33. The largest sum, about 12.4 million for id 872, fits an int. The factor 100 turns
  // cents into Money's units.
  const std::int64_t cents = (leaf * 7919 + branch * 104729 + costCentre * 1299709) % 2000001 - 1000000;
  return Money::fromUnits(cents * 100);
}

double typeThroughProcedure(db::Connection& c, const std::vector<Leaf>& leaves) {
  QElapsedTimer t;
  // Started before the transaction and the procedure object and read after the commit.
  // writeFinalRows times the same span, so the ratio compares like with like.
  t.start();
  db::TransactionGuard tx(c);
  db::StoredProc sp(c, QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"));
  int calls = 0;
  for (const Leaf& leaf : leaves)
    for (int b = 1; b <= kBranches; ++b)
      for (int cc = 1; cc <= kCostCentres; ++cc) {
        sp.setParam(QStringLiteral("PID_EMPRESA"), kTyped);
        sp.setParam(QStringLiteral("PID_PLANO"), leaf.id);
        sp.setParam(QStringLiteral("PID_FILIAL"), b);
        sp.setParam(QStringLiteral("PID_CUSTO"), cc);
        // The new balance itself, not a change to it; working out the difference and carrying it
        // upwards is left to the procedure.
        sp.setParam(QStringLiteral("PSALDO_NOVO"), amountOf(leaf.id, b, cc));
        sp.setParam(QStringLiteral("PEXERCICIO"), kExercise);
        sp.setParam(QStringLiteral("PCHECK_PATRIMONIO"), QStringLiteral("S"));
        sp.setParam(QStringLiteral("PTIPO"), masterdata::OpeningBalances::kindLetter(leaf.code));
        sp.execute(*tx);
        // Shows progress on a long run: 8,640 calls give 8 lines. The printing falls inside the
        // timed span.
        if (++calls % 1000 == 0) {
          std::printf("  %d calls, %.1f s\n", calls, static_cast<double>(t.nsecsElapsed()) / 1e9);
          std::fflush(stdout);
        }
      }
  tx.commit();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

double writeFinalRows(db::Connection& c, const Model& model) {
  // The model must already have received its balances for this exercise. The rows are looked up
  // before the timer starts, so (b) pays for writing and not for computing them.
  const Model::Balances& rows = model.exercises().at(kExercise);
  QElapsedTimer t;
  t.start();
  db::TransactionGuard tx(c);
  db::Statement account(
      c, *tx,
      QStringLiteral("insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, "
                     "SD_SALDO_ANTERIOR) values (:E, :P, :X, :V)"));
  for (const auto& [id, value] : rows.accounts) {
    account.setParam(QStringLiteral("E"), kWritten);
    account.setParam(QStringLiteral("P"), id);
    account.setParam(QStringLiteral("X"), kExercise);
    account.setParam(QStringLiteral("V"), value);
    account.execute(*tx);
  }
  db::Statement branch(c, *tx,
                       QStringLiteral("insert into FILIAL_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, "
                                      "SD_EXERCICIO, SD_SALDO_ANTERIOR) values (:E, :F, :P, :X, :V)"));
  for (const auto& [key, value] : rows.branches) {
    branch.setParam(QStringLiteral("E"), kWritten);
    // The model's key starts with the account and then the branch, while the column list names the
    // branch first. Both are integers, so a swap would compile and write wrong rows.
    branch.setParam(QStringLiteral("P"), std::get<0>(key));
    branch.setParam(QStringLiteral("F"), std::get<1>(key));
    branch.setParam(QStringLiteral("X"), kExercise);
    branch.setParam(QStringLiteral("V"), value);
    branch.execute(*tx);
  }
  db::Statement costCentre(
      c, *tx,
      QStringLiteral("insert into CENTRO_CUSTO_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, "
                     "ID_CUSTO, SD_EXERCICIO, SD_SALDO_ANTERIOR) values (:E, :F, :P, :C, :X, :V)"));
  for (const auto& [key, value] : rows.costCentres) {
    costCentre.setParam(QStringLiteral("E"), kWritten);
    // Same key order with the cost centre third: account, branch, cost centre.
    costCentre.setParam(QStringLiteral("P"), std::get<0>(key));
    costCentre.setParam(QStringLiteral("F"), std::get<1>(key));
    costCentre.setParam(QStringLiteral("C"), std::get<2>(key));
    costCentre.setParam(QStringLiteral("X"), kExercise);
    costCentre.setParam(QStringLiteral("V"), value);
    costCentre.execute(*tx);
  }
  tx.commit();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main() {
  // The random part of the name gives each run a new file, so an earlier or parallel run cannot
  // supply the database.
  const QString path = QDir::tempPath() + QStringLiteral("/ld-opening-balance-bench-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
  db::ConnectOptions o;
  o.serverName = path;
  std::unique_ptr<db::Connection> c = updater::DatabaseCreator::create(o);
  Model typedModel(kTyped);
  Model writtenModel(kWritten);
  const std::vector<Leaf> leaves = generate(*c, kTyped, typedModel);
  // The returned leaves are dropped: they carry the same ids and codes as those of the first
  // company.
  generate(*c, kWritten, writtenModel);
  // Both models take the same amounts as the procedure will, outside the timing. The written
  // company's model then supplies the rows for (b), and each model is the yardstick for its own
  // company.
  for (Model* m : {&typedModel, &writtenModel})
    for (const Leaf& leaf : leaves)
      for (int b = 1; b <= kBranches; ++b)
        for (int cc = 1; cc <= kCostCentres; ++cc)
          m->updateCostCentre(leaf.id, b, cc, amountOf(leaf.id, b, cc), kExercise, true);
  std::fflush(stdout);
  std::printf("generated: %zu leaf accounts in 5 grades, %d branches x %d cost centres, %zu leaf links\n",
              leaves.size(), kBranches, kCostCentres, leaves.size() * kBranches * kCostCentres);
  std::fflush(stdout);

  const double typed = typeThroughProcedure(*c, leaves);
  const double written = writeFinalRows(*c, writtenModel);
  // Compared after both timings, so reading the tables back does not count in either. The written
  // company is checked too, which shows that (b) produced the full result that (a) is measured
  // against.
  const QStringList typedDiff = test::openingBalanceDifferences(*c, typedModel);
  const QStringList writtenDiff = test::openingBalanceDifferences(*c, writtenModel);
  std::printf(
      "(a) typed through SP_UPDATE_SD_ANT_CUSTO: %.3f s (%.0f calls a second); tables equal the model: %s\n",
      typed, static_cast<double>(leaves.size() * kBranches * kCostCentres) / typed,
      typedDiff.isEmpty() ? "yes" : "NO");
  std::printf("(b) final rows with prepared inserts:     %.3f s; tables equal the model: %s\n", written,
              writtenDiff.isEmpty() ? "yes" : "NO");
  // At most five differences are listed, enough to see where the procedure and the model part.
  for (const QString& line : typedDiff.mid(0, 5))
    std::printf("  %s\n", qPrintable(line));
  std::printf("ratio a/b %.1f (target <= 20.0)\n", typed / written);
  // The connection is closed and released before the file is deleted, since an open database file
  // may refuse removal.
  c->close();
  c.reset();
  QFile::remove(path);
  // The exit code tells whether both companies match their models; the ratio is printed but does
  // not affect it.
  return typedDiff.isEmpty() && writtenDiff.isEmpty() ? 0 : 1;
}
