// The link procedures: branch and cost-centre links climb to the ancestors
// that lack them, the entry writers' check, asset numbering, a depreciation
// account taking its source's links and twin assets, and the deletes of
// branch and cost-centre links with what hangs under them. After every
// change the opening-balance levels must agree, in every exercise.

#include "tests/masterdata/db/OpeningBalanceFixture.h"

#include <algorithm>
#include <functional>

using namespace ld;
using ld::test::OpeningBalanceFixture;

namespace {

// Each test starts from the same chart of nine accounts with three cost centres and the added
// branches 2 and 3. Links and balances are left to the tests, since which of them exist is the
// thing being checked.
class LinkProceduresTest : public OpeningBalanceFixture {
protected:
  // 1 ATIVO (D)
  //   1.01 CIRCULANTE (D)
  //     1.01.001 CAIXA (D)                3
  //     1.01.002 BANCOS (D)               4
  //   1.02 IMOBILIZADO (D)                5
  //     1.02.001 VEICULOS (D, rate 20)    6
  // 2 PASSIVO (C)                         7
  //   2.01 DEPRECIACOES (C)               8
  //     2.01.001 DEPREC. VEICULOS (C)     9   (source: VEICULOS)
  void SetUp() override {
    OpeningBalanceFixture::SetUp();
    addBranch(1, 2, QStringLiteral("FILIAL NORTE"));
    addBranch(1, 3, QStringLiteral("FILIAL SUL"));
    addCostCentre(1, 1, QStringLiteral("ADMINISTRATIVO"));
    addCostCentre(1, 2, QStringLiteral("VENDAS"));
    addCostCentre(1, 3, QStringLiteral("OBRAS"));
    // Accounts are written as debit accounts; credit ones are turned after.
    const auto add = [this](int id, const char* code, const char* name, const char* sign,
                            const Params& extra) {
      // The account is inserted first and its sign set by a separate update, because the insert
      // always writes a debit account.
      addAccount(1, id, QString::fromLatin1(code), QString::fromLatin1(name), extra);
      exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = :S where ID_EMPRESA = 1 and ID_PLANO = :P"),
           {{"S", sign}, {"P", id}});
    };
    // Parents are added before their children, so each account finds the one above it in place.
    // The numbers used here are the ones the tests pass as accounts, for example 3 for CAIXA.
    add(1, "1", "ATIVO", "D", {});
    add(2, "1.01", "CIRCULANTE", "D", {});
    add(3, "1.01.001", "CAIXA", "D", {});
    add(4, "1.01.002", "BANCOS", "D", {});
    add(5, "1.02", "IMOBILIZADO", "D", {});
    add(6, "1.02.001", "VEICULOS", "D", {{"PL_TAXA", Money::fromInt(20)}});
    add(7, "2", "PASSIVO", "C", {});
    add(8, "2.01", "DEPRECIACOES", "C", {});
    // ID_PLANO_DEPRECIACAO holds the number of the source account, 6 for VEICULOS.
    add(9, "2.01.001", "DEPREC. VEICULOS", "C", {{"ID_PLANO_DEPRECIACAO", 6}});
  }

  // Runs after every test, before the base class tears the fixture down, while the data can still
  // be read. A test whose own checks pass still fails here if a change left the balance levels in
  // disagreement.
  void TearDown() override {
    EXPECT_EQ(levelProblems(), std::vector<std::string>());
    OpeningBalanceFixture::TearDown();
  }

  // Returns the procedure's result code: 1 when the delete was done, -1 when it was turned away.
  // The exercise can be passed as null to try the second case.
  int deleteBranch(int account, int branch, const db::Value& ex = exercise()) {
    return result(call(QStringLiteral("SP_DELETE_PLANO_FILIAL"), {{"PID_EMPRESA", 1},
                                                                  {"PID_PLANO", account},
                                                                  {"PID_FILIAL", branch},
                                                                  {"PEXERCICIO", ex},
                                                                  {"PTIPO", "A"}}));
  }
  // Same result codes as deleteBranch. The cost centre is a database value and not an int so that
  // a test can pass null for it. The branch comes before the account among the parameters, unlike
  // in deleteBranch.
  int deleteCentre(int account, int branch, const db::Value& centre, const db::Value& ex = exercise()) {
    return result(call(QStringLiteral("SP_DELETE_PLANO_CENTRO_CUSTO"), {{"PID_EMPRESA", 1},
                                                                        {"PID_FILIAL", branch},
                                                                        {"PID_PLANO", account},
                                                                        {"PID_CUSTO", centre},
                                                                        {"PEXERCICIO", ex},
                                                                        {"PTIPO", "A"}}));
  }

  // How many opening-balance rows (of any exercise) start with the prefix,
  // e.g. "C 3/2/" for CAIXA's cost-centre rows under branch 2.
  long balanceRowsStartingWith(const std::string& prefix) {
    // The exercise is not part of the prefix, so a count of 0 means that no exercise has such a
    // row left. The end of the prefix matters: "C 3/1/2 " with its space matches cost centre 2
    // alone, while "C 3/1/2" would also match 20.
    const std::vector<std::string> all = balanceRows();
    return std::count_if(all.begin(), all.end(),
                         [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
  }

  // CAIXA under the head office (cost centres 1 and 2) and branch 2 (cost
  // centres 1 and 3), one asset under each, and BANCOS at the head office:
  //   2024: COFRE 100, BALCAO 40, GAVETA 30, ARQUIVO 5, BANCOS 200
  //   2023: COFRE 11, GAVETA 3
  void caixaEverywhere() {
    // Cost centre 1 is linked with the flag "N" and the others with the default, so the link rows
    // show whether a flag survived a delete.
    linkBranch(3, 1);
    linkCentre(3, 1, 1, "N");
    linkCentre(3, 1, 2);
    linkBranch(3, 2);
    linkCentre(3, 2, 1, "N");
    linkCentre(3, 2, 3);
    // Asking for number 0 lets the procedure choose. Numbers count within a cost centre of a
    // branch, so each of the four assets is the first in its place and gets 1.
    ASSERT_EQ(addAsset(3, 1, 1, 0, QStringLiteral("COFRE")), 1);
    ASSERT_EQ(addAsset(3, 1, 2, 0, QStringLiteral("BALCAO")), 1);
    ASSERT_EQ(addAsset(3, 2, 1, 0, QStringLiteral("GAVETA")), 1);
    ASSERT_EQ(addAsset(3, 2, 3, 0, QStringLiteral("ARQUIVO")), 1);
    ASSERT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(100)), 1);
    ASSERT_EQ(typeAsset(3, 1, 2, 1, Money::fromInt(40)), 1);
    ASSERT_EQ(typeAsset(3, 2, 1, 1, Money::fromInt(30)), 1);
    ASSERT_EQ(typeAsset(3, 2, 3, 1, Money::fromInt(5)), 1);
    // The earlier exercise gets values at cost centre 1 of both branches only. They let the tests
    // see that a delete called for the current exercise clears the earlier one as well.
    ASSERT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(11), lastExercise()), 1);
    ASSERT_EQ(typeAsset(3, 2, 1, 1, Money::fromInt(3), lastExercise()), 1);
    linkBranch(4, 1, "N");
    linkCentre(4, 1, 1, "N");
    // BANCOS has its balance typed straight at the cost centre, without an asset. Its 200 stays in
    // the parents' totals when CAIXA loses its links.
    ASSERT_EQ(typeCentre(4, 1, 1, Money::fromInt(200)), 1);
    // 100 + 40 + 30 + 5 gives 175 for CAIXA, the 200 of BANCOS brings ATIVO to 375, and 11 + 3
    // gives 14 for the earlier exercise. The tests subtract from these totals.
    ASSERT_EQ(accountBalance(3), "175.00");
    ASSERT_EQ(accountBalance(1), "375.00");
    ASSERT_EQ(accountBalance(3, lastExercise()), "14.00");
  }
};

TEST_F(LinkProceduresTest, LinksClimbToTheAncestorsThatLackThem) {
  // Link rows read "L account|branch|flag" for branches and "K account|branch|cost centre|flag"
  // for cost centres. Linking CAIXA (3) also creates rows for CIRCULANTE (2) and ATIVO (1), and
  // the new ancestor rows take the flag given for the account.
  linkBranch(3, 2);
  linkCentre(3, 2, 1, "N");
  EXPECT_EQ(linkRows(),
            (QStringList{"K 1|2|1|N", "K 2|2|1|N", "K 3|2|1|N", "L 1|2|S", "L 2|2|S", "L 3|2|S"}));

  // A sibling's link stops at the parent that has it already.
  linkBranch(4, 2);
  linkCentre(4, 2, 1, "N");
  EXPECT_EQ(linkRows(), (QStringList{"K 1|2|1|N", "K 2|2|1|N", "K 3|2|1|N", "K 4|2|1|N", "L 1|2|S", "L 2|2|S",
                                     "L 3|2|S", "L 4|2|S"}));

  // Linking again only sets the account's own flag; the climb stops at the
  // first ancestor with the link, even when one above it lacks it, and goes
  // on as long as they lack it.
  exec(QStringLiteral("delete from PLANO_FILIAL where ID_EMPRESA = 1 and ID_PLANO = 1"));
  // Account 3 changes from S to N. Its parent 2 has the link already, so the climb ends there: 2
  // keeps its S, and the row deleted for account 1 does not come back.
  linkBranch(3, 2, "N");
  EXPECT_EQ(linkRows().filter(QStringLiteral("L ")), (QStringList{"L 2|2|S", "L 3|2|N", "L 4|2|S"}));
  // From VEICULOS (6) the climb goes through 5 to 1. Neither has a link to branch 2, so both get
  // one with the flag N, while account 2, which is not on this path, keeps its S.
  linkBranch(6, 2, "N");
  EXPECT_EQ(linkRows().filter(QStringLiteral("L ")),
            (QStringList{"L 1|2|N", "L 2|2|S", "L 3|2|N", "L 4|2|S", "L 5|2|N", "L 6|2|N"}));
}

TEST_F(LinkProceduresTest, EntryCheckCreatesOnlyTheMissingLinks) {
  linkBranch(3, 1, "N");
  linkCentre(3, 1, 1, "N");
  struct Case {
    const char* what;
    int account, branch, centre;
    QStringList added;
  };
  // The cases share one database and run in order. In the second, only K rows appear, because the
  // branch link exists; in the third, account 4 and its ancestors 2 and 1 lack both kinds. New
  // links get the flag S, even beside existing ones with N.
  const std::vector<Case> cases = {
      {"both links there: nothing", 3, 1, 1, {}},
      {"cost centre missing under a linked branch", 3, 1, 2, {"K 1|1|2|S", "K 2|1|2|S", "K 3|1|2|S"}},
      {"branch missing", 4, 3, 3, {"K 1|3|3|S", "K 2|3|3|S", "K 4|3|3|S", "L 1|3|S", "L 2|3|S", "L 4|3|S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows present before the call are taken out of the rows present after it, one for one.
    // What remains is what the call added, and a row written twice would show up here too.
    const QStringList before = linkRows();
    call(QStringLiteral("SP_CHECK_PLANO_FILIAL_CUSTO"),
         {{"PID_EMPRESA", 1}, {"PID_PLANO", c.account}, {"PID_FILIAL", c.branch}, {"PID_CUSTO", c.centre}});
    QStringList added = linkRows();
    for (const QString& r : before)
      added.removeOne(r);
    EXPECT_EQ(added, c.added);
  }
  // The existing links kept their flags.
  EXPECT_TRUE(linkRows().contains(QStringLiteral("L 3|1|N")));
  EXPECT_TRUE(linkRows().contains(QStringLiteral("K 3|1|1|N")));
}

TEST_F(LinkProceduresTest, AssetNumbersKeepAFreeNumberOtherwiseTakeTheNextOne) {
  struct Case {
    const char* what;
    int branch, centre;
    db::Value asked;
    int given;
  };
  // The order of the cases matters, as each builds on the numbers given before. Number 5 is kept,
  // asking for 5 again gives 6, then 0 gives 7 and -3 gives 8. The free 3 is accepted although 8
  // is the highest, and another cost centre or branch starts again at 1.
  const std::vector<Case> cases = {
      {"none: the first", 1, 1, db::Value(), 1},     {"a free number is kept", 1, 1, 5, 5},
      {"a taken number: highest + 1", 1, 1, 5, 6},   {"0: highest + 1", 1, 1, 0, 7},
      {"negative: highest + 1", 1, 1, -3, 8},        {"a gap below the highest is kept", 1, 1, 3, 3},
      {"numbers count per cost centre", 1, 2, 0, 1}, {"numbers count per branch", 2, 1, db::Value(), 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter keeps descriptions and references distinct, as a repeated one would be refused.
    // It is raised in the description and read in the reference; a braced list is evaluated from
    // left to right, so the description has to stay first.
    const Outputs out = call(QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"),
                             {{"PID_EMPRESA", 1},
                              {"PID_FILIAL", c.branch},
                              {"PID_PLANO", 6},
                              {"PID_CUSTO", c.centre},
                              {"PID_PATRIMONIO", c.asked},
                              {"PPA_DESCRICAO", QStringLiteral("CAMINHAO %1").arg(++n)},
                              {"PPA_REFERENCIA", QStringLiteral("PLACA %1").arg(n)},
                              {"PPA_OBSERVACAO", QStringLiteral("FROTA")},
                              {"PPA_AQUISICAO", QDate(2022, 3, 15)},
                              {"PPA_TAXA", Money::fromInt(20)},
                              {"PID_PATRIMONIO_ORIGEM", 9},
                              {"PPA_VALOR_AQUISICAO", Money::fromInt(85000)}});
    EXPECT_EQ(out.value(QStringLiteral("RID_PATRIMONIO")).toInt(), c.given);
  }
  // Asset 6 came from the third case, hence CAMINHAO 3 and PLACA 3. Reading back its columns shows
  // that each parameter landed in its own field.
  EXPECT_EQ(
      rows(QStringLiteral("select PA_DESCRICAO, PA_REFERENCIA, PA_OBSERVACAO, PA_AQUISICAO, PA_TAXA, "
                          "ID_PATRIMONIO_ORIGEM, PA_VALOR_AQUISICAO from PATRIMONIO where ID_EMPRESA = 1 "
                          "and ID_FILIAL = 1 and ID_CUSTO = 1 and ID_PATRIMONIO = 6")),
      QStringList{"CAMINHAO 3|PLACA 3|FROTA|15/03/2022|20.00|9|85000.00"});

  // A repeated description or reference is refused whether the number was
  // chosen or given, and nothing is written.
  const qint64 assets = count(QStringLiteral("select count(*) from PATRIMONIO"));
  // With 0 the procedure picks the number and with 40 the caller does. CAMINHAO 1 is already the
  // description of the first case's asset, so both must fail.
  for (const int asked : {0, 40}) {
    SCOPED_TRACE(asked);
    EXPECT_TRUE(failure([&] { addAsset(6, 1, 1, asked, QStringLiteral("CAMINHAO 1")); }).has_value());
  }
  EXPECT_EQ(count(QStringLiteral("select count(*) from PATRIMONIO")), assets);
}

TEST_F(LinkProceduresTest, DepreciationAccountTakesTheSourceLinksAndTwinAssets) {
  linkBranch(6, 1, "N");
  linkCentre(6, 1, 1, "N");
  linkBranch(6, 2);
  linkCentre(6, 2, 1, "N");
  linkCentre(6, 2, 3);
  // The length of 60 is asserted because the twin's name depends on it. The suffix " DEP. (-)"
  // takes 9 characters, which leaves 51 for the source name, so the twin ends after ELEVATORIA and
  // drops " E TRAVAS".
  const QString longName = QStringLiteral("CAMINHOES BAU REFRIGERADO COM PLATAFORMA ELEVATORIA E TRAVAS");
  ASSERT_EQ(longName.size(), 60);
  call(QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"), {{"PID_EMPRESA", 1},
                                                      {"PID_FILIAL", 1},
                                                      {"PID_PLANO", 6},
                                                      {"PID_CUSTO", 1},
                                                      {"PID_PATRIMONIO", 0},
                                                      {"PPA_DESCRICAO", "CAMINHAO"},
                                                      {"PPA_REFERENCIA", "PLACA ABC1D23"},
                                                      {"PPA_OBSERVACAO", "FROTA"},
                                                      {"PPA_AQUISICAO", QDate(2022, 3, 15)},
                                                      {"PPA_TAXA", Money::fromInt(20)},
                                                      {"PID_PATRIMONIO_ORIGEM", db::Value()},
                                                      {"PPA_VALOR_AQUISICAO", Money::fromInt(85000)}});
  ASSERT_EQ(addAsset(6, 1, 1, 0, longName), 2);
  ASSERT_EQ(addAsset(6, 2, 3, 4, QStringLiteral("UTILITARIO")), 4);
  ASSERT_EQ(typeAsset(6, 1, 1, 1, Money::fromInt(90000)), 1);
  // The depreciation account already holds number 4 under branch 2 / cost
  // centre 3, and a stale balance there.
  ASSERT_EQ(addAsset(9, 2, 3, 4, QStringLiteral("OUTRO")), 4);
  // The 12 must be gone after the accounts are attached, when this cost centre is expected at
  // 0.00.
  ASSERT_EQ(typeCentre(9, 2, 3, Money::fromInt(12), "N"), 1);

  const auto attach = [&](const db::Value& source, const db::Value& dep, const db::Value& ex) {
    return result(
        call(QStringLiteral("SP_INSERT_CONTA_ORIGEM_DEP"),
             {{"PID_EMPRESA", 1}, {"PID_CONTA_ORIGEM", source}, {"PID_CONTA_DEP", dep}, {"PEXERCICIO", ex}}));
  };

  // Without both accounts and the date nothing happens.
  {
    // Links and balances are captured before the refused calls and compared after each one, so a
    // call that returned -1 but had already written something would be caught.
    const QStringList links = linkRows();
    const std::vector<std::string> balances = balanceRows();
    struct Bad {
      db::Value source, dep, ex;
    };
    // Zero and null both count as a missing account. The last entry names the same account as
    // source and as depreciation, which is refused as well.
    for (const Bad& b : std::vector<Bad>{{0, 9, exercise()},
                                         {6, 0, exercise()},
                                         {db::Value(), 9, exercise()},
                                         {6, db::Value(), exercise()},
                                         {6, 9, db::Value()},
                                         {6, 6, exercise()}}) {
      EXPECT_EQ(attach(b.source, b.dep, b.ex), -1);
      EXPECT_EQ(linkRows(), links);
      EXPECT_EQ(balanceRows(), balances);
    }
  }

  ASSERT_EQ(attach(6, 9, exercise()), 1);
  // The source has branches 1 and 2 with cost centres 1/1, 2/1 and 2/3. Account 9 gets the same
  // set, and so do its ancestors 8 and 7. The flag is S throughout, although some of the source's
  // links carry N.
  const QStringList depLinks = {"K 7|1|1|S", "K 7|2|1|S", "K 7|2|3|S", "K 8|1|1|S", "K 8|2|1|S",
                                "K 8|2|3|S", "K 9|1|1|S", "K 9|2|1|S", "K 9|2|3|S", "L 7|1|S",
                                "L 7|2|S",   "L 8|1|S",   "L 8|2|S",   "L 9|1|S",   "L 9|2|S"};
  const QString twinsSql = QStringLiteral(
      "select ID_FILIAL, ID_CUSTO, ID_PATRIMONIO, ID_PATRIMONIO_ORIGEM, PA_DESCRICAO, PA_REFERENCIA, "
      "PA_OBSERVACAO, PA_AQUISICAO, PA_TAXA, PA_VALOR_AQUISICAO "
      "from PATRIMONIO where ID_EMPRESA = 1 and ID_PLANO = 9 order by 1, 2, 3");
  // The columns begin with branch, cost centre, number and number of origin. Under 2/3, number 4
  // belongs to OUTRO, so the twin of UTILITARIO takes 5 and records 4 as its origin. OUTRO has no
  // origin and stays untouched.
  const QStringList twins = {"1|1|1|1|CAMINHAO DEP. (-)|PLACA ABC1D23|FROTA|15/03/2022|20.00|85000.00",
                             "1|1|2|2|CAMINHOES BAU REFRIGERADO COM PLATAFORMA ELEVATORIA DEP. (-)|" +
                                 longName + "|<null>|<null>|10.00|0.00",
                             "2|3|4|<null>|OUTRO|OUTRO|<null>|<null>|10.00|0.00",
                             "2|3|5|4|UTILITARIO DEP. (-)|UTILITARIO|<null>|<null>|10.00|0.00"};
  // Looks for each row instead of comparing the whole list, because the source's own links are in
  // it too.
  for (const QString& link : depLinks)
    EXPECT_TRUE(linkRows().contains(link)) << link.toStdString();
  EXPECT_EQ(rows(twinsSql), twins);
  EXPECT_EQ(rows(QStringLiteral("select max(char_length(PA_DESCRICAO)) from PATRIMONIO where ID_PLANO = 9")),
            QStringList{"60"});
  // The twins and the depreciation account start at 0 where the source has links.
  EXPECT_EQ(assetBalance(9, 1, 1, 1), "0.00");
  EXPECT_EQ(assetBalance(9, 2, 3, 5), "0.00");
  // One row for each twin: 1 and 2 under 1/1, and 5 under 2/3. OUTRO gets none.
  EXPECT_EQ(balanceRowsStartingWith("A 9/"), 3);
  EXPECT_EQ(centreBalance(9, 2, 3), "0.00");
  EXPECT_EQ(accountBalance(9), "0.00");
  // The source keeps the 90000 typed for its first asset; the value is not carried over to the
  // twin, which starts at 0.
  EXPECT_EQ(accountBalance(6), "90000.00");

  // Again: the twins are found by their origin, nothing is copied twice.
  const QStringList links = linkRows();
  ASSERT_EQ(attach(6, 9, exercise()), 1);
  EXPECT_EQ(linkRows(), links);
  EXPECT_EQ(rows(twinsSql), twins);
}

TEST_F(LinkProceduresTest, DeletingTheHeadOfficeLinkDisablesItAndEmptiesIt) {
  caixaEverywhere();
  // Branch 1 is the head office. Its link stays but its flag goes from S to N, and cost centre 1
  // stays with it, while cost centre 2 and both head office assets go.
  ASSERT_EQ(deleteBranch(3, 1), 1);

  const QStringList links = linkRows();
  for (const char* kept : {"L 3|1|N", "K 3|1|1|N", "L 3|2|S", "K 3|2|1|N", "K 3|2|3|S", "T 3|2|1|1|GAVETA"})
    EXPECT_TRUE(links.contains(QString::fromLatin1(kept))) << kept;
  for (const char* gone : {"K 3|1|2|", "T 3|1|"})
    EXPECT_TRUE(links.filter(QString::fromLatin1(gone)).isEmpty()) << gone;
  EXPECT_EQ(balanceRowsStartingWith("A 3/1/"), 0);
  EXPECT_EQ(balanceRowsStartingWith("C 3/1/2 "), 0);

  for (const QDate ex : {exercise(), lastExercise()}) {
    SCOPED_TRACE(ex.year());
    EXPECT_EQ(centreBalance(3, 1, 1, ex), "0.00");
    EXPECT_EQ(branchBalance(3, 1, ex), "0.00");
    // CIRCULANTE still holds the 200 of BANCOS at this cost centre, but only in the current
    // exercise, as BANCOS has nothing in the earlier one.
    EXPECT_EQ(centreBalance(2, 1, 1, ex), ex == exercise() ? "200.00" : "0.00");
    EXPECT_EQ(centreBalance(2, 1, 2, ex), "0.00");
  }
  // Without COFRE and BALCAO, CAIXA keeps 30 + 5 = 35 from branch 2, and its parents hold 35 + 200
  // = 235. The earlier exercise falls from 14 to 3.
  EXPECT_EQ(accountBalance(3), "35.00");
  EXPECT_EQ(accountBalance(2), "235.00");
  EXPECT_EQ(branchBalance(2, 1), "200.00");
  EXPECT_EQ(centreBalance(2, 2, 1), "30.00");
  EXPECT_EQ(accountBalance(1), "235.00");
  EXPECT_EQ(accountBalance(3, lastExercise()), "3.00");
  EXPECT_EQ(accountBalance(1, lastExercise()), "3.00");
}

TEST_F(LinkProceduresTest, DeletingAnotherBranchTakesItsLinksAssetsAndBalancesAlong) {
  caixaEverywhere();
  ASSERT_EQ(deleteBranch(3, 2), 1);

  const QStringList links = linkRows();
  EXPECT_TRUE(links.filter(QStringLiteral("L 3|2|")).isEmpty());
  EXPECT_TRUE(links.filter(QStringLiteral("K 3|2|")).isEmpty());
  EXPECT_TRUE(links.filter(QStringLiteral("T 3|2|")).isEmpty());
  // The ancestors keep their own links to the branch.
  EXPECT_TRUE(links.contains(QStringLiteral("L 2|2|S")));
  // The three prefixes cover the branch, cost-centre and asset rows. Unlike the head office,
  // another branch keeps none of them, not even at 0.
  for (const char* prefix : {"F 3/2 ", "C 3/2/", "A 3/2/"})
    EXPECT_EQ(balanceRowsStartingWith(prefix), 0) << prefix;

  // 175 less the 35 of branch 2 leaves 140, and 340 with BANCOS. In the earlier exercise 14 less 3
  // leaves 11.
  EXPECT_EQ(accountBalance(3), "140.00");
  EXPECT_EQ(accountBalance(2), "340.00");
  EXPECT_EQ(accountBalance(1), "340.00");
  // The parent's rows for the branch no longer hold what the branch had.
  for (const QDate ex : {exercise(), lastExercise()}) {
    SCOPED_TRACE(ex.year());
    EXPECT_EQ(branchBalance(2, 2, ex), "0.00");
    EXPECT_EQ(centreBalance(2, 2, 1, ex), "0.00");
    EXPECT_EQ(centreBalance(2, 2, 3, ex), "0.00");
    EXPECT_EQ(centreBalance(1, 2, 1, ex), "0.00");
  }
  EXPECT_EQ(accountBalance(3, lastExercise()), "11.00");
  EXPECT_EQ(accountBalance(2, lastExercise()), "11.00");
}

TEST_F(LinkProceduresTest, DeletingACostCentreLinkKeepsCostCentre1AndRemovesTheOthers) {
  caixaEverywhere();

  // Without a cost centre (or exercise) nothing happens.
  {
    // Links and balances are captured once for the four refused calls, so any change made by one
    // of them shows in the comparison at the end.
    const QStringList links = linkRows();
    const std::vector<std::string> balances = balanceRows();
    EXPECT_EQ(deleteCentre(3, 2, db::Value()), -1);
    EXPECT_EQ(deleteCentre(3, 2, 0), -1);
    EXPECT_EQ(deleteCentre(3, 2, 3, db::Value()), -1);
    EXPECT_EQ(deleteBranch(3, 2, db::Value()), -1);
    EXPECT_EQ(linkRows(), links);
    EXPECT_EQ(balanceRows(), balances);
  }

  // Cost centre 3 goes with its asset and rows.
  ASSERT_EQ(deleteCentre(3, 2, 3), 1);
  EXPECT_FALSE(linkRows().contains(QStringLiteral("K 3|2|3|S")));
  EXPECT_TRUE(linkRows().filter(QStringLiteral("T 3|2|3|")).isEmpty());
  EXPECT_EQ(balanceRowsStartingWith("C 3/2/3 "), 0);
  EXPECT_EQ(balanceRowsStartingWith("A 3/2/3/"), 0);
  // ARQUIVO's 5 leaves every level: the branch goes from 35 to 30, CAIXA from 175 to 170 and ATIVO
  // from 375 to 370.
  EXPECT_EQ(branchBalance(3, 2), "30.00");
  EXPECT_EQ(accountBalance(3), "170.00");
  EXPECT_EQ(centreBalance(2, 2, 3), "0.00");
  EXPECT_EQ(accountBalance(1), "370.00");

  // Cost centre 1 keeps its link and loses its assets, in every exercise.
  ASSERT_EQ(deleteCentre(3, 2, 1), 1);
  EXPECT_TRUE(linkRows().contains(QStringLiteral("K 3|2|1|N")));
  // No asset is left in the whole branch: ARQUIVO went with cost centre 3 and GAVETA with this
  // call.
  EXPECT_TRUE(linkRows().filter(QStringLiteral("T 3|2|")).isEmpty());
  EXPECT_EQ(balanceRowsStartingWith("A 3/2/"), 0);
  for (const QDate ex : {exercise(), lastExercise()}) {
    SCOPED_TRACE(ex.year());
    EXPECT_EQ(centreBalance(3, 2, 1, ex), "0.00");
    EXPECT_EQ(branchBalance(3, 2, ex), "0.00");
    EXPECT_EQ(centreBalance(2, 2, 1, ex), "0.00");
  }
  // 170 less GAVETA's 30 gives 140, and 14 less its 3 gives 11 in the earlier exercise.
  EXPECT_EQ(accountBalance(3), "140.00");
  EXPECT_EQ(accountBalance(3, lastExercise()), "11.00");

  // A cost centre under the head office other than 1.
  ASSERT_EQ(deleteCentre(3, 1, 2), 1);
  EXPECT_FALSE(linkRows().contains(QStringLiteral("K 3|1|2|S")));
  // BALCAO's 40 goes with the link, which leaves the 100 of COFRE, and 300 for CIRCULANTE together
  // with BANCOS.
  EXPECT_EQ(accountBalance(3), "100.00");
  EXPECT_EQ(accountBalance(2), "300.00");
}

} // namespace
