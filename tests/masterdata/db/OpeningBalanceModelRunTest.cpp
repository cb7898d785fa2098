// Seeded random runs of the chart's link and opening-balance procedures
// against the reference model: small random charts (3-4 grades, 8-25
// accounts, 1-3 branches and cost centres, random signs, types and rates, a
// depreciation account), each in a company of its own, and a random
// sequence of calls: typing at every level, sign changes, links and assets
// made and removed, the depreciation account's links, recomputes and the
// bulk links. After every step the four opening-balance tables, the links
// and the assets must be what the model says (a missing row counts as 0),
// and every procedure must return what the model returns.

#include "masterdata/OpeningBalances.h"
#include "tests/masterdata/db/ChartFixture.h"
#include "tests/support/OpeningBalanceModel.h"

#include <functional>
#include <random>
#include <vector>

namespace ld::test {
namespace {

using Model = OpeningBalanceModel;

// The exercise stored as EM_EXERCICIO of the generated company. Seven steps out of eight work in
// it; the eighth uses the exercise after it, so changes also get made in an exercise other than
// the company's own.
const QDate kModelRunExercise(2024, 1, 1);
const QDate kNextExercise(2025, 1, 1);
// Steps tried for one seed. With the ten fixed seeds a run without failures makes 10 * 320 = 3200
// steps, and a run that fails stops before its 320th is reached or at it.
constexpr int kSteps = 320;
// The position in this list decides the company number, since companies are numbered upwards from
// 101: seed 11 works in company 101 and seed 151 in company 110. New seeds are best added at the
// end, so that the numbers quoted in older failures still fit.
constexpr unsigned kSeeds[] = {11, 23, 37, 41, 53, 67, 79, 97, 131, 151};

// Keeps the database and the model in step: generate writes the same chart to both, then step
// makes one change on both, and the test body compares them. Everything random comes from the
// run's single generator, so adding, removing or reordering a draw anywhere changes the rest of
// the run for every seed.
class OpeningBalanceModelRunTest : public ChartFixture {
protected:
  // The state of one seed's run. The test sets seed, company, rng and model first, generate fills
  // in the chart fields, and step then changes only the generator, the model and the asset
  // counter.
  struct Run {
    unsigned seed = 0;
    int company = 0;
    // The depth of the chart, redrawn by generate as 3 or 4. A code has one dot fewer than its
    // grade, so 1.01.001 is of grade 3.
    int lastGrade = 3;
    std::mt19937 rng;
    Model model;
    // Ids of the accounts of the last grade, in ascending order. An account higher up that happens
    // to have no sub-accounts is not listed here. The list must not be empty, because step draws
    // from it before it knows which operation it will run.
    std::vector<int> analytic;
    std::vector<int> all;
    // Both this and the depreciation account stay 0 when the chart has fewer than two accounts of
    // the last grade; step tests for that 0.
    int depreciationSource = 0;
    int depreciation = 0;
    int assetCounter = 0;
    QStringList log;
  };

  // The transaction of the current run, owned by the guard in the test body. It must be set before
  // step or callTx is used, since both dereference it without a check, and it is cleared again
  // before the commit.
  db::Transaction* m_tx = nullptr;

  // Gives a number from 0 to n - 1, so pick(rng, 8) == 0 is true about once in eight. n must be
  // above 0, or the remainder divides by zero. The standard fixes the output of std::mt19937 but
  // not that of its distributions, so the plain remainder lets a seed draw the same numbers with
  // another library.
  static int pick(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  // The vector must not be empty, and it must outlive the result, which is a reference into it.
  template <class T> static const T& pickOf(std::mt19937& rng, const std::vector<T>& v) {
    return v[static_cast<size_t>(pick(rng, static_cast<int>(v.size())))];
  }

  // Looks in Firebird's system table of procedures. Names created without quotes are stored in
  // capitals, so the name has to be passed in capitals too.
  bool hasProcedure(const QString& name) {
    return count(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :N"),
                 {{"N", name}}) > 0;
  }

  // A random chart in its own company, written to the database and to the
  // run's model.
  void generate(Run& r) {
    // A reference, so that the draws made here move the run's own generator on. With a copy, step
    // would start again from the same numbers that shaped the chart.
    std::mt19937& rng = r.rng;
    const int company = r.company;
    exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) values (:E, :N, :X)"),
         {{"E", company}, {"N", QStringLiteral("EMPRESA %1").arg(r.seed)}, {"X", kModelRunExercise}});
    // One to three, numbered from 1 without gaps, which is why step can name an existing branch
    // with 1 + pick(count). The cost centres below follow the same rule.
    const int branches = 1 + pick(rng, 3);
    for (int b = 1; b <= branches; ++b) {
      addBranch(company, b, QStringLiteral("FILIAL %1").arg(b));
      // Branch 1 alone gets the flag, in agreement with the 1 that the cost-centre import passes
      // as PID_MATRIZ.
      r.model.addBranch(b, b == 1);
    }
    const int costCentres = 1 + pick(rng, 3);
    for (int c = 1; c <= costCentres; ++c) {
      addCostCentre(company, c, QStringLiteral("CENTRO %1").arg(c));
      r.model.addCostCentre(c);
    }
    r.lastGrade = 3 + pick(rng, 2);
    // From 8 to 25 accounts. The three top accounts and the chain make 5 or 6 before the filling
    // loop starts, so that loop adds at least two.
    const int wanted = 8 + pick(rng, 18);
    std::vector<Model::Account> accounts;
    // The last child number given out under each parent code. operator[] starts a new parent at 0,
    // so its first child becomes number 1.
    std::map<QString, int> nextChild;
    // Ids follow the order of creation from 1, so the account with id n is at accounts[n - 1]. The
    // depreciation block below depends on this.
    auto add = [&](const QString& code) {
      Model::Account a;
      a.id = static_cast<int>(accounts.size()) + 1;
      a.code = code;
      a.name = QStringLiteral("CONTA ") + code;
      a.sign = pick(rng, 2) ? QLatin1Char('C') : QLatin1Char('D');
      a.type = QLatin1Char(static_cast<char>('0' + pick(rng, 4)));
      accounts.push_back(a);
    };
    // Builds the next free code under a parent, with the child number padded to as many digits as
    // the grade. The first child of 1 at grade 2 is 1.01, the second 1.02, and the first child of
    // 1.01 at grade 3 is 1.01.001.
    auto child = [&](const QString& parent, int grade) {
      const int n = ++nextChild[parent];
      return parent + QLatin1Char('.') + QString::number(n).rightJustified(grade, QLatin1Char('0'));
    };
    for (const char* top : {"1", "2", "3"})
      add(QString::fromLatin1(top));
    // One chain down to the last grade, then accounts under random parents.
    QString chain = QStringLiteral("1");
    // Makes sure that at least one account reaches the last grade, which random parents alone
    // would not. With three grades the chain is 1, 1.01, 1.01.001, with ids 1, 4 and 5.
    for (int g = 2; g <= r.lastGrade; ++g) {
      chain = child(chain, g);
      add(chain);
    }
    while (static_cast<int>(accounts.size()) < wanted) {
      // Collected anew on each turn, because the account added last may itself take children. It
      // holds copies of the codes, so the reference drawn from it stays valid when add makes the
      // accounts vector grow.
      std::vector<QString> parents;
      for (const auto& a : accounts)
        if (a.code.count(QLatin1Char('.')) + 1 < r.lastGrade) parents.push_back(a.code);
      const QString& parent = pickOf(rng, parents);
      // The child's grade is the parent's dots plus 2: 1.01 has one dot, is of grade 2, and gets a
      // child of grade 3.
      add(child(parent, static_cast<int>(parent.count(QLatin1Char('.'))) + 2));
    }
    for (auto& a : accounts)
      if (a.code.count(QLatin1Char('.')) + 1 == r.lastGrade) {
        // Only accounts of the last grade can get a rate or the correction flag. About a third get
        // a rate, 10 or 20, and about one in eight the flag.
        r.analytic.push_back(a.id);
        if (pick(rng, 3) == 0) a.rate = Money::fromInt(pick(rng, 2) ? 10 : 20);
        a.correction = pick(rng, 8) == 0;
      }
    // The two lowest ids of the last grade become the source and its depreciation account. This
    // has to come before the accounts are written out below, as it changes rate, sign and source
    // in the vector that both the database and the model are filled from.
    if (r.analytic.size() >= 2) {
      Model::Account& source = accounts[static_cast<size_t>(r.analytic[0] - 1)];
      Model::Account& dep = accounts[static_cast<size_t>(r.analytic[1] - 1)];
      // The pair must share a rate that is not zero, so a source that drew none is given 20 before
      // the rate is copied to the depreciation account.
      if (source.rate.isZero()) source.rate = Money::fromInt(20);
      dep.rate = source.rate;
      dep.sign = QLatin1Char('C');
      dep.depreciationSource = source.id;
      r.depreciationSource = source.id;
      r.depreciation = dep.id;
    }
    // Written in ascending id order. The source has a lower id than its depreciation account, so
    // its row is there before the row that names it.
    for (const auto& a : accounts) {
      addAccount(company, a.id, a.code, a.name,
                 {{"PL_TAXA", a.rate},
                  {"PL_CORRECAO", a.correction ? "S" : "N"},
                  {"ID_PLANO_DEPRECIACAO", a.depreciationSource}});
      // Sign and type are not among the values given to addAccount, so they are set here. They
      // must equal those in the model, or the two sides would start from different charts.
      exec(QStringLiteral(
               "update PLANO_CONTA set PL_SINAL = :S, PL_TIPO = :T where ID_EMPRESA = :E and ID_PLANO = :P"),
           {{"S", QString(a.sign)}, {"T", QString(a.type)}, {"E", company}, {"P", a.id}});
      // The model gets the same struct the row was written from, after the last change to it.
      r.model.addAccount(a);
      r.all.push_back(a.id);
    }
  }

  // The return value of a procedure as a number, for comparison with what the model returned.
  int result(const Outputs& out) { return static_cast<int>(out.value(QStringLiteral("RRESULT")).toInt(-99)); }

  // The account's letter, sent to the procedures as PTIPO. It is worked out from the code by the
  // same function of OpeningBalances that the program has, with the code taken from the model.
  QString kind(const Run& r, int account) const {
    return masterdata::OpeningBalances::kindLetter(r.model.account(account).code);
  }

  // One random step: the call on the database and the same on the model.
  // Returns a text naming it, with a mismatch of results appended.
  // Runs an executable procedure in the run's transaction.
  Outputs callTx(const QString& procedure, const Params& inputs) {
    // Works inside m_tx, so a procedure sees the uncommitted rows left by earlier steps, and the
    // comparison after the step sees what it wrote. A DbError passes through step to the test
    // body, which ends the run.
    db::StoredProc sp(modules.VantorServer(), procedure);
    for (const auto& [name, value] : inputs)
      sp.setParam(name, value);
    sp.execute(*m_tx);
    Outputs out;
    // One output row is read and its columns are stored by name, which is how callers find RRESULT
    // or RID_PATRIMONIO.
    const db::Row row = sp.row();
    for (int i = 0; i < row.size(); ++i)
      out.insert(row.name(i), row.value(i));
    return out;
  }

  // Draws exercise, account, branch, cost centre and amount first, whether or not the chosen
  // operation needs them, and then the operation. An operation that finds nothing to work on
  // returns a text in brackets; it still counts as a step and the tables are still compared after
  // it. With bulkLinks false the bulk procedures are not called.
  QString step(Run& r, bool bulkLinks) {
    std::mt19937& rng = r.rng;
    Model& model = r.model;
    const int e = r.company;
    const QDate ex = pick(rng, 8) == 0 ? kNextExercise : kModelRunExercise;
    const int acc = pickOf(rng, r.analytic);
    const int branch = 1 + pick(rng, static_cast<int>(model.branches().size()));
    const int costCentre = 1 + pick(rng, static_cast<int>(model.costCentres().size()));
    // No amount at all in one draw out of ten, otherwise a multiple of 100 units between
    // -50,000,000 and 50,000,000. A draw of 750000, for example, gives (750000 - 500000) * 100 =
    // 25,000,000 units, and one of 250000 gives the same amount below zero.
    const std::optional<Money> value =
        pick(rng, 10) == 0 ? std::nullopt
                           : std::optional<Money>(
                                 Money::fromUnits((static_cast<int64_t>(pick(rng, 1000001)) - 500000) * 100));
    // A missing amount goes to the procedure as null but to the model as zero, so the run demands
    // that the procedures treat a null PSALDO_NOVO like 0.
    const db::Value amount = value ? db::Value(*value) : db::Value();
    const Money v = value.value_or(Money());
    QString what;
    // Appends to the text, so what must be assigned before expect is called or the mismatch would
    // be overwritten. The test body finds a mismatch by the word RESULT, which therefore must not
    // appear in a step's normal text. C++ does not fix which argument is evaluated first, so the
    // database call and the model call must not depend on each other's effect.
    auto expect = [&what](int db, int mo) {
      if (db != mo) what += QStringLiteral(" RESULT table %1 model %2").arg(db).arg(mo);
    };
    // A link of the account's own (most of the time) or any.
    auto linkedCostCentre = [&](int account) -> std::optional<Model::CostCentreKey> {
      // Gathers only the links of the given account, and answers nullopt when there are none, as
      // pickOf cannot draw from an empty list.
      std::vector<Model::CostCentreKey> keys;
      for (const auto& entry : model.costCentreLinks())
        if (std::get<0>(entry.first) == account) keys.push_back(entry.first);
      if (keys.empty()) return std::nullopt;
      return pickOf(rng, keys);
    };
    // A percentage: each branch below takes the share between its limit and the one before, so op
    // < 30 after op < 14 is 16 steps in a hundred. Moving one limit changes the share of both
    // neighbours.
    const int op = pick(rng, 100);
    if (op < 14) { // an asset's balance
      if (model.assets().empty()) return QStringLiteral("(no asset)");
      std::vector<Model::AssetKey> keys;
      for (const auto& entry : model.assets())
        keys.push_back(entry.first);
      // The key is unpacked in the order account, branch, cost centre, asset number. The same
      // order is used for the shorter keys of the links further down.
      const auto [a, f, c, n] = pickOf(rng, keys);
      what = QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO(%1,%2,%3,%4,%5,%6)")
                 .arg(a)
                 .arg(f)
                 .arg(c)
                 .arg(n)
                 .arg(v.toString())
                 .arg(ex.year());
      expect(result(callTx(QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"), {{"PID_EMPRESA", e},
                                                                           {"PID_PLANO", a},
                                                                           {"PID_FILIAL", f},
                                                                           {"PID_CUSTO", c},
                                                                           {"PID_PATRIMONIO", n},
                                                                           {"PSALDO_NOVO", amount},
                                                                           {"PEXERCICIO", ex},
                                                                           {"PTIPO", kind(r, a)}})),
             model.updateAsset(a, f, c, n, v, ex));
    } else if (op < 30) { // a cost centre's, with the asset check
      // Mostly on a cost-centre link, as the editor types; now and then on
      // any cost centre, as an import may.
      std::vector<Model::CostCentreKey> keys;
      // Links of accounts with sub-accounts are left out, so the typed amount goes to an account
      // without any.
      for (const auto& entry : model.costCentreLinks())
        if (model.children(std::get<0>(entry.first)).empty()) keys.push_back(entry.first);
      // Six times in seven an existing link is used, otherwise the account, branch and cost centre
      // drawn at the top, which may not be linked at all. While no link exists the second draw is
      // skipped, so the number of draws in a step depends on the state of the model.
      const auto [a, f, c] =
          !keys.empty() && pick(rng, 7) ? pickOf(rng, keys) : Model::CostCentreKey{acc, branch, costCentre};
      what = QStringLiteral("SP_UPDATE_SD_ANT_CUSTO(%1,%2,%3,%4,%5,S)")
                 .arg(a)
                 .arg(f)
                 .arg(c)
                 .arg(v.toString())
                 .arg(ex.year());
      expect(result(callTx(QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"), {{"PID_EMPRESA", e},
                                                                      {"PID_PLANO", a},
                                                                      {"PID_FILIAL", f},
                                                                      {"PID_CUSTO", c},
                                                                      {"PSALDO_NOVO", amount},
                                                                      {"PEXERCICIO", ex},
                                                                      {"PCHECK_PATRIMONIO", "S"},
                                                                      {"PTIPO", kind(r, a)}})),
             model.updateCostCentre(a, f, c, v, ex, true));
    } else if (op < 38) { // a branch's, with the cost-centre check, mostly on a branch link
      std::vector<Model::BranchKey> keys;
      for (const auto& entry : model.branchLinks())
        if (model.children(std::get<0>(entry.first)).empty()) keys.push_back(entry.first);
      const auto [a, f] = !keys.empty() && pick(rng, 7) ? pickOf(rng, keys) : Model::BranchKey{acc, branch};
      what = QStringLiteral("SP_UPDATE_SD_ANT_FILIAL(%1,%2,%3,%4,S)")
                 .arg(a)
                 .arg(f)
                 .arg(v.toString())
                 .arg(ex.year());
      expect(result(callTx(QStringLiteral("SP_UPDATE_SD_ANT_FILIAL"), {{"PID_EMPRESA", e},
                                                                       {"PID_PLANO", a},
                                                                       {"PID_FILIAL", f},
                                                                       {"PSALDO_NOVO", amount},
                                                                       {"PEXERCICIO", ex},
                                                                       {"PCHECK_CUSTO", "S"},
                                                                       {"PTIPO", kind(r, a)}})),
             model.updateBranch(a, f, v, ex, true));
    } else if (op < 46) { // an account's, with the sub-account check
      // Drawn from the whole chart, so that the call with PCHECK_FILIAIS also meets accounts that
      // have sub-accounts.
      const int a = pickOf(rng, r.all);
      what = QStringLiteral("SP_UPDATE_SD_ANT_CONTA(%1,%2,%3,S)").arg(a).arg(v.toString()).arg(ex.year());
      expect(result(callTx(QStringLiteral("SP_UPDATE_SD_ANT_CONTA"), {{"PID_EMPRESA", e},
                                                                      {"PID_PLANO", a},
                                                                      {"PCOD_ORDEM", model.account(a).code},
                                                                      {"PEXERCICIO", ex},
                                                                      {"PSALDO_NOVO", amount},
                                                                      {"PCHECK_FILIAIS", "S"},
                                                                      {"PTIPO", kind(r, a)}})),
             model.updateAccount(a, v, ex, true));
    } else if (op < 52) { // a sign change saved through the editor's operation
      const int a = pickOf(rng, r.all);
      const QChar sign = model.account(a).sign == QLatin1Char('C') ? QLatin1Char('D') : QLatin1Char('C');
      what = QStringLiteral("sign of %1 to %2 (%3)").arg(a).arg(sign).arg(ex.year());
      // The new sign is stored first, and the save is then told by signChanged that it differs.
      // Both use the run's transaction. On the model the single call to changeSign stands for the
      // two together.
      db::Transaction& tx = *m_tx;
      db::Statement u(
          modules.VantorServer(), tx,
          QStringLiteral("update PLANO_CONTA set PL_SINAL = :S where ID_EMPRESA = :E and ID_PLANO = :P"));
      u.setParam(QStringLiteral("S"), QString(sign));
      u.setParam(QStringLiteral("E"), e);
      u.setParam(QStringLiteral("P"), a);
      u.execute(tx);
      masterdata::OpeningBalances ob(modules.VantorServer(), tx, e, ex);
      masterdata::OpeningBalanceRows rows;
      rows.selectedCode = model.account(a).code;
      rows.account.signChanged = true;
      rows.account.account = a;
      rows.account.code = model.account(a).code;
      const auto saved = ob.SaveOpeningBalances(rows, {true, true, 1, r.lastGrade});
      // A refused save is not an exception, so the word STOPPED is put in the text for the test
      // body to treat as a failure.
      if (saved.stopped()) what += QStringLiteral(" STOPPED ") + saved.stop;
      model.changeSign(a, sign, ex);
    } else if (op < 60) { // a branch link, with cost centre 1 as the editor makes it
      const QString show = pick(rng, 2) ? QStringLiteral("S") : QStringLiteral("N");
      what = QStringLiteral("SP_INSERT_PLANO_FILIAL(%1,%2,%3)").arg(acc).arg(branch).arg(show);
      callTx(QStringLiteral("SP_INSERT_PLANO_FILIAL"),
             {{"PID_EMPRESA", e}, {"PID_FILIAL", branch}, {"PID_PLANO", acc}, {"PPF_EXIBIR", show}});
      model.insertBranchLink(acc, branch, show.at(0));
      // Half of the new branch links stay without a cost centre, so later steps meet both kinds.
      // Cost centre 1 exists in every generated chart, since numbering starts there.
      if (pick(rng, 2)) {
        what += QStringLiteral(" + cost centre 1");
        callTx(QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"), {{"PID_EMPRESA", e},
                                                                {"PID_FILIAL", branch},
                                                                {"PID_PLANO", acc},
                                                                {"PID_CUSTO", 1},
                                                                {"PPC_EXIBIR", "N"}});
        model.insertCostCentreLink(acc, branch, 1, QLatin1Char('N'));
      }
    } else if (op < 67) { // a cost-centre link under one of the account's branches
      const QString show = pick(rng, 2) ? QStringLiteral("S") : QStringLiteral("N");
      std::vector<int> linked;
      for (const auto& entry : model.branchLinks())
        if (std::get<0>(entry.first) == acc) linked.push_back(std::get<1>(entry.first));
      // Used when the account has no branch link yet. That link is then made before the cost
      // centre's, on both sides; otherwise one of the branches already linked is drawn.
      int f = model.headOffice();
      if (linked.empty()) { // as the editor does without branch control
        callTx(QStringLiteral("SP_INSERT_PLANO_FILIAL"),
               {{"PID_EMPRESA", e}, {"PID_FILIAL", f}, {"PID_PLANO", acc}, {"PPF_EXIBIR", "N"}});
        model.insertBranchLink(acc, f, QLatin1Char('N'));
      } else {
        f = pickOf(rng, linked);
      }
      what = QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO(%1,%2,%3,%4)")
                 .arg(acc)
                 .arg(f)
                 .arg(costCentre)
                 .arg(show);
      callTx(QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"), {{"PID_EMPRESA", e},
                                                              {"PID_FILIAL", f},
                                                              {"PID_PLANO", acc},
                                                              {"PID_CUSTO", costCentre},
                                                              {"PPC_EXIBIR", show}});
      model.insertCostCentreLink(acc, f, costCentre, show.at(0));
    } else if (op < 70) {
      // Branch and cost centre are drawn without looking at the links, so the combination may or
      // may not exist already. The outputs are not compared here; a difference shows up in the
      // link and balance tables.
      what = QStringLiteral("SP_CHECK_PLANO_FILIAL_CUSTO(%1,%2,%3)").arg(acc).arg(branch).arg(costCentre);
      callTx(QStringLiteral("SP_CHECK_PLANO_FILIAL_CUSTO"),
             {{"PID_EMPRESA", e}, {"PID_PLANO", acc}, {"PID_FILIAL", branch}, {"PID_CUSTO", costCentre}});
      model.checkBranchCostCentre(acc, branch, costCentre);
    } else if (op < 78) { // an asset on one of the account's cost-centre links
      auto key = linkedCostCentre(acc);
      if (!key) return QStringLiteral("(no link for an asset)");
      const auto [a, f, c] = *key;
      // Only 0 to 3, so numbers soon repeat on the same link. What the procedure does with such a
      // number is checked through RID_PATRIMONIO, which must be the number the model's insertAsset
      // returns.
      const int number = pick(rng, 4);
      // The counter goes up before use, giving BEM 1, BEM 2 and so on, so assets of one run can be
      // told apart by their text.
      const QString text = QStringLiteral("BEM %1").arg(++r.assetCounter);
      what = QStringLiteral("SP_INSERT_PLANO_PATRIMONIO(%1,%2,%3,%4)").arg(a).arg(f).arg(c).arg(number);
      const Outputs out =
          callTx(QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"), {{"PID_EMPRESA", e},
                                                                {"PID_FILIAL", f},
                                                                {"PID_PLANO", a},
                                                                {"PID_CUSTO", c},
                                                                {"PID_PATRIMONIO", number},
                                                                {"PPA_DESCRICAO", text},
                                                                {"PPA_REFERENCIA", text},
                                                                {"PPA_TAXA", model.account(a).rate},
                                                                {"PID_PATRIMONIO_ORIGEM", 0},
                                                                {"PPA_VALOR_AQUISICAO", Money()}});
      expect(static_cast<int>(out.value(QStringLiteral("RID_PATRIMONIO")).toInt()),
             model.insertAsset(a, f, c, number, {text, text, QString(), model.account(a).rate, 0}));
    } else if (op < 81) { // the editor's delete of an asset
      if (model.assets().empty()) return QStringLiteral("(no asset to delete)");
      std::vector<Model::AssetKey> keys;
      for (const auto& entry : model.assets())
        keys.push_back(entry.first);
      const auto [a, f, c, n] = pickOf(rng, keys);
      what = QStringLiteral("delete asset (%1,%2,%3,%4) in %5").arg(a).arg(f).arg(c).arg(n).arg(ex.year());
      db::Transaction& tx = *m_tx;
      // Two statements in a fixed order: the balance is set to zero while the asset row still
      // exists, and only then is the row deleted. The model's deleteAsset covers both, so it is
      // called once, at the end.
      db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"));
      // Shared by the procedure and the delete statement, whose placeholders carry the procedure's
      // parameter names for this reason. Renaming one in the SQL breaks the second loop.
      const Params key{
          {"PID_EMPRESA", e}, {"PID_PLANO", a}, {"PID_FILIAL", f}, {"PID_CUSTO", c}, {"PID_PATRIMONIO", n}};
      for (const auto& [name, val] : key)
        sp.setParam(name, val);
      sp.setParam(QStringLiteral("PSALDO_NOVO"), Money());
      sp.setParam(QStringLiteral("PEXERCICIO"), ex);
      sp.setParam(QStringLiteral("PTIPO"), kind(r, a));
      sp.execute(tx);
      db::Statement d(
          modules.VantorServer(), tx,
          QStringLiteral(
              "delete from PATRIMONIO where ID_EMPRESA = :PID_EMPRESA and ID_FILIAL = :PID_FILIAL "
              "and ID_PLANO = :PID_PLANO and ID_CUSTO = :PID_CUSTO and ID_PATRIMONIO = :PID_PATRIMONIO"));
      for (const auto& [name, val] : key)
        d.setParam(name, val);
      d.execute(tx);
      model.deleteAsset(a, f, c, n, ex);
    } else if (op < 86) { // a branch link removed (now and then one that does not exist)
      std::vector<Model::BranchKey> keys;
      for (const auto& entry : model.branchLinks())
        if (model.children(std::get<0>(entry.first)).empty()) keys.push_back(entry.first);
      // Seven times in eight a link that exists, otherwise the pair drawn at the top. The result
      // is compared in both cases, so the answer for a missing link is checked as well.
      const auto [a, f] = !keys.empty() && pick(rng, 8) ? pickOf(rng, keys) : Model::BranchKey{acc, branch};
      what = QStringLiteral("SP_DELETE_PLANO_FILIAL(%1,%2,%3)").arg(a).arg(f).arg(ex.year());
      expect(result(callTx(QStringLiteral("SP_DELETE_PLANO_FILIAL"), {{"PID_EMPRESA", e},
                                                                      {"PID_PLANO", a},
                                                                      {"PID_FILIAL", f},
                                                                      {"PEXERCICIO", ex},
                                                                      {"PTIPO", kind(r, a)}})),
             model.deleteBranchLink(a, f, ex));
    } else if (op < 91) { // a cost-centre link removed; now and then none named (refused)
      std::vector<Model::CostCentreKey> keys;
      for (const auto& entry : model.costCentreLinks())
        if (model.children(std::get<0>(entry.first)).empty()) keys.push_back(entry.first);
      auto [a, f, c] =
          !keys.empty() && pick(rng, 8) ? pickOf(rng, keys) : Model::CostCentreKey{acc, branch, costCentre};
      // Cost centres are numbered from 1, so 0 never names one. The bindings above are not const
      // because of this assignment.
      if (pick(rng, 10) == 0) c = 0;
      what = QStringLiteral("SP_DELETE_PLANO_CENTRO_CUSTO(%1,%2,%3,%4)").arg(a).arg(f).arg(c).arg(ex.year());
      expect(result(callTx(QStringLiteral("SP_DELETE_PLANO_CENTRO_CUSTO"), {{"PID_EMPRESA", e},
                                                                            {"PID_FILIAL", f},
                                                                            {"PID_PLANO", a},
                                                                            {"PID_CUSTO", c},
                                                                            {"PEXERCICIO", ex},
                                                                            {"PTIPO", kind(r, a)}})),
             model.deleteCostCentreLink(a, f, c, ex));
    } else if (op < 94) { // the depreciation account takes its source's links and twins
      if (!r.depreciation) return QStringLiteral("(no depreciation account)");
      // Source 0 in one draw out of six, to compare the answer when no source account is named.
      const int source = pick(rng, 6) ? r.depreciationSource : 0;
      // One date in eight is null. The model is given an invalid QDate for it, its counterpart to
      // the null parameter.
      const db::Value date = pick(rng, 8) ? db::Value(ex) : db::Value();
      what = QStringLiteral("SP_INSERT_CONTA_ORIGEM_DEP(%1,%2,%3)")
                 .arg(source)
                 .arg(r.depreciation)
                 .arg(date.toString());
      expect(result(callTx(QStringLiteral("SP_INSERT_CONTA_ORIGEM_DEP"), {{"PID_EMPRESA", e},
                                                                          {"PID_CONTA_ORIGEM", source},
                                                                          {"PID_CONTA_DEP", r.depreciation},
                                                                          {"PEXERCICIO", date}})),
             model.insertDepreciationLinks(source, r.depreciation, date.isNull() ? QDate() : ex));
    } else if (op < 96 || !bulkLinks) { // a recompute
      const int a = pickOf(rng, r.all);
      what = QStringLiteral("SP_RECALC_SALDO_ANTERIOR(%1,%2)").arg(a).arg(ex.year());
      callTx(QStringLiteral("SP_RECALC_SALDO_ANTERIOR"),
             {{"PID_EMPRESA", e}, {"PID_PLANO", a}, {"PEXERCICIO", ex}});
      model.recalc(a, ex);
    } else { // the bulk links
      // Sent to the procedures as text and to the model as a number, both made from this one draw.
      const int group = pick(rng, 6);
      const QString assets = pick(rng, 2) ? QStringLiteral("S") : QStringLiteral("N");
      const QString grade = QString::number(r.lastGrade);
      if (pick(rng, 2)) {
        what = QStringLiteral("SP_IMPORT_FILIAL(group %1, assets %2)").arg(group).arg(assets);
        // No exercise is passed to this import, whereas the cost-centre import below gets the
        // drawn one. Neither model call takes an exercise.
        callTx(QStringLiteral("SP_IMPORT_FILIAL"), {{"PID_EMPRESA", e},
                                                    {"PTIPO", QString::number(group)},
                                                    {"PLAST_GRAU", grade},
                                                    {"PCUSTO_PADRAO", 1},
                                                    {"PEXERCICIO", db::Value()},
                                                    {"PINCLUIR_PATRIMONIO", assets}});
        model.importBranches(group, r.lastGrade, 1, assets == QLatin1String("S"));
      } else {
        // The procedure is given branch 1 as PID_MATRIZ only when the import is limited to the
        // head office, and 0 otherwise; the model gets the 1 in both cases.
        const bool onlyHead = pick(rng, 2);
        what = QStringLiteral("SP_IMPORT_CENTRO_CUSTO(group %1, head office only %2, assets %3)")
                   .arg(group)
                   .arg(onlyHead)
                   .arg(assets);
        callTx(QStringLiteral("SP_IMPORT_CENTRO_CUSTO"), {{"PID_EMPRESA", e},
                                                          {"PTIPO", QString::number(group)},
                                                          {"PLAST_GRAU", grade},
                                                          {"PSOMENTE_MATRIZ", onlyHead ? "S" : "N"},
                                                          {"PID_MATRIZ", onlyHead ? 1 : 0},
                                                          {"PEXERCICIO", ex},
                                                          {"PINCLUIR_PATRIMONIO", assets}});
        model.importCostCentres(group, r.lastGrade, onlyHead, 1, assets == QLatin1String("S"));
      }
    }
    return what;
  }
};

TEST_F(OpeningBalanceModelRunTest, RandomCallSequencesEndAsTheModelSays) {
  // Both procedures must exist, or neither is used. The answer also changes which numbers the last
  // operations draw, so a seed repeats its run only on a schema that gives the same answer.
  const bool bulkLinks = hasProcedure(QStringLiteral("SP_IMPORT_FILIAL")) &&
                         hasProcedure(QStringLiteral("SP_IMPORT_CENTRO_CUSTO"));
  if (!bulkLinks) std::printf("bulk-link procedures not in the schema: runs without them\n");
  // LD_MODEL_RUN_SEEDS=n adds n more seeds (1000, 1001, ...) for a longer
  // search; the test's own runs are the fixed ones.
  std::vector<unsigned> seeds(std::begin(kSeeds), std::end(kSeeds));
  // An unset or non-numeric variable reads as 0 and adds nothing. A value of 3 adds seeds 1000,
  // 1001 and 1002, which run in companies 111 to 113.
  for (int i = 0; i < qEnvironmentVariableIntValue("LD_MODEL_RUN_SEEDS"); ++i)
    seeds.push_back(1000U + static_cast<unsigned>(i));
  int company = 100;
  int steps = 0;
  for (unsigned seed : seeds) {
    Run r;
    r.seed = seed;
    r.company = ++company;
    r.rng.seed(seed);
    // The model must exist for this company before generate, which fills it alongside the tables.
    r.model = Model(r.company);
    generate(r);
    // One transaction per run, checked after every step from inside it;
    // committed at the end and checked once more.
    db::TransactionGuard tx(modules.VantorServer());
    // From here until it is cleared, step and callTx work in this transaction. generate runs
    // before it is opened, as it writes through the fixture's helpers and does not use m_tx.
    m_tx = &tx.transaction();
    bool failed = false;
    for (int i = 0; i < kSteps; ++i) {
      QString what;
      // A database error becomes the text of the step and so ends the run as a failure, with the
      // log printed. Other exceptions are not caught here.
      try {
        what = step(r, bulkLinks);
      } catch (const db::DbError& e) {
        what = QStringLiteral("ERROR ") + e.message();
      }
      // Logged before the comparison, so that the last line of a printed log is the step that
      // failed.
      r.log << QStringLiteral("%1: %2").arg(i).arg(what);
      ++steps;
      QStringList problems;
      // These three words are the only signal from a step that something went wrong apart from the
      // tables. They are matched with case, so a new step text must avoid them in capitals.
      if (what.contains(QStringLiteral("RESULT")) || what.startsWith(QStringLiteral("ERROR")) ||
          what.contains(QStringLiteral("STOPPED")))
        problems << what;
      // Reads through the run's own transaction, as the changes are not committed yet and another
      // one would not see them.
      problems << openingBalanceDifferences(modules.VantorServer(), *tx, r.model)
               << linkDifferences(modules.VantorServer(), *tx, r.model);
      // The model itself keeps the sums of the accounts with sub-accounts in
      // every exercise (an analytic account's levels may hold typed amounts
      // that its rows below do not add up to).
      for (const auto& entry : r.model.exercises())
        for (const QString& breach : r.model.ruleBreaches(entry.first, true))
          problems << QStringLiteral("model %1: %2").arg(entry.first.year()).arg(breach);
      if (!problems.isEmpty()) {
        // Does not end the test, so the remaining seeds still run. The log is cut to its last 25
        // entries: with 200 entries it starts at index 175, with 7 at index 0. When LD_FULL_LOG is
        // set, even to nothing, the limit is 100000, more than a run can log. At most 30
        // differences are printed.
        ADD_FAILURE() << "seed " << seed << " (company " << r.company << "), step " << i << ":\n"
                      << r.log
                             .mid(std::max<qsizetype>(
                                 0, r.log.size() - (qEnvironmentVariableIsSet("LD_FULL_LOG") ? 100000 : 25)))
                             .join('\n')
                             .toStdString()
                      << "\n-- differences:\n"
                      << problems.mid(0, 30).join('\n').toStdString();
        failed = true;
        // Once the two sides differ, later steps would mostly repeat the same difference, so the
        // first failing step is the one reported.
        break;
      }
    }
    // Cleared before the commit so that no later call can use a finished transaction. A failed run
    // is committed too, but not compared again.
    m_tx = nullptr;
    tx.commit();
    if (!failed) {
      // These calls take no transaction of the run, so they compare what was really committed. An
      // empty list means no difference.
      EXPECT_EQ(openingBalanceDifferences(modules.VantorServer(), r.model), QStringList()) << "seed " << seed;
      EXPECT_EQ(linkDifferences(modules.VantorServer(), r.model), QStringList()) << "seed " << seed;
    }
  }
  // Counts the steps that found nothing to do as well, and a failed run only up to the step where
  // it stopped.
  std::printf("%d steps over %zu seeds\n", steps, seeds.size());
}

} // namespace
} // namespace ld::test
