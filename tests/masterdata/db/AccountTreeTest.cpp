// The lazy account tree on a small chart: the top level, loading one level
// at a time (synthetic children by code, analytic ones by name), the link
// levels under an analytic account as the company's switches say, the path
// to an account, finding an account by its code's segments, the F5 reload,
// codes holding a quote, and the records' own rules.

#include "tests/masterdata/db/AccountTreeFixture.h"

#include "masterdata/AccountTreeLookups.h"

#include <stdexcept>

using namespace ld;
using namespace ld::masterdata;

namespace {

// Exercises AccountTreeModel against the fixture's database chart, checking captions, record
// fields and the count of rows read. An account that may have children starts with a placeholder;
// expandNode replaces it with one level of real children and sets the loaded flag, and reload
// reads that level afresh. Two ways lead to an account: ShowAccountPath rebuilds the tree as a
// bare path, while SelectAccountInTree walks down the tree that is there. The company's switches
// are read when makeModel runs, so they have to be written first.
class AccountTreeTest : public test::AccountTreeFixture {};

const TRecordPlano* plano(const AccountTreeModel& model, const QModelIndex& index) {
  return dynamic_cast<const TRecordPlano*>(model.recordAt(index));
}

TEST_F(AccountTreeTest, TopAccountsComeByCodeEachWithAPlaceholder) {
  auto model = makeModel();
  model->LoadTopAccounts();

  EXPECT_EQ(captions(*model), (QStringList{"ATIVO", "PASSIVO", "DEZ"}));
  // Three rows for three nodes shows that nothing below the top was fetched. That is why even
  // PASSIVO, which has no children, gets a placeholder.
  EXPECT_EQ(model->rowsRead(), 3);
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex top = model->index(row, 0);
    const TRecordPlano* r = plano(*model, top);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Grade, 1);
    EXPECT_EQ(r->Flags, 0);
    EXPECT_EQ(r->ParentNode, r->Node) << "a top node is its own parent node";
    EXPECT_EQ(top.data(AccountTreeModel::ImageIndexRole).toInt(), kImageSynthetic);
    ASSERT_EQ(model->rowCount(top), 1);
    EXPECT_TRUE(model->isPlaceholder(model->index(0, 0, top)));
    EXPECT_EQ(model->index(0, 0, top).data().toString(), "children");
  }

  // Loading again replaces the tree, it does not add to it.
  model->LoadTopAccounts();
  EXPECT_EQ(captions(*model), (QStringList{"ATIVO", "PASSIVO", "DEZ"}));
}

TEST_F(AccountTreeTest, SyntheticChildrenComeByCodeAnalyticOnesByName) {
  auto model = makeModel();
  model->LoadTopAccounts();
  const QModelIndex ativo = model->index(0, 0);
  model->resetRowsRead();

  ASSERT_TRUE(model->expandNode(ativo));
  EXPECT_EQ(captions(*model, ativo), (QStringList{"CIRCULANTE", "OUTROS", "CENTESIMO"}))
      << "1.01, 1.99, 1.100: the last segment compares as a number";
  EXPECT_EQ(model->rowsRead(), 3) << "only the level opened is read";
  EXPECT_TRUE(model->recordAt(ativo)->childrenLoaded());

  const QModelIndex circulante = child(*model, ativo, "CIRCULANTE");
  ASSERT_TRUE(model->expandNode(circulante));
  // By code the order would be ZETA BANCO, ALFA CAIXA, MEIO; accounts of the last grade are sorted
  // by name.
  EXPECT_EQ(captions(*model, circulante), (QStringList{"ALFA CAIXA", "MEIO", "ZETA BANCO"}));

  const QModelIndex zeta = child(*model, circulante, "ZETA BANCO");
  const TRecordPlano* r = plano(*model, zeta);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->AccountId, 4);
  EXPECT_EQ(r->CompanyId, 1);
  EXPECT_EQ(r->CodOrdem, "1.01.001");
  EXPECT_EQ(r->CodOrdemParent, "1.01");
  EXPECT_EQ(r->Grade, 3);
  EXPECT_EQ(r->Sign, "C");
  EXPECT_EQ(r->Rate, Money::fromInt(7));
  EXPECT_EQ(r->DepreciationAccountId, 6);
  EXPECT_EQ(model->nodeAt(r->ParentNode == nullptr ? QModelIndex() : circulante), r->ParentNode);
  EXPECT_EQ(zeta.data(AccountTreeModel::ImageIndexRole).toInt(), kImageAnalytic);
  EXPECT_EQ(zeta.data(AccountTreeModel::CodeRole).toString(), "1.01.001");
  EXPECT_EQ(model->rowCount(zeta), 0) << "without the link levels an analytic account has nothing below it";

  // A synthetic account without sub-accounts: the expansion is refused and
  // the placeholder goes.
  const QModelIndex passivo = model->index(1, 0);
  EXPECT_FALSE(model->expandNode(passivo));
  EXPECT_EQ(model->rowCount(passivo), 0);
  EXPECT_FALSE(model->recordAt(passivo)->childrenLoaded());
}

// Children are found by their parent's code, so an apostrophe in it has to reach the database as
// data; spliced into a quoted SQL literal it would end the literal early. The two calls at the end
// take the same code through the path rebuild and the walk by segments.
TEST_F(AccountTreeTest, AParentCodeHoldingAQuoteExpands) {
  addAccount(1, 20, QStringLiteral("3'"), QStringLiteral("IMPORTADA"));
  addAccount(1, 21, QStringLiteral("3'.01"), QStringLiteral("FILHA D'ÁGUA"));
  auto model = makeModel();
  model->LoadTopAccounts();
  const QModelIndex imported = child(*model, {}, "IMPORTADA");
  ASSERT_TRUE(imported.isValid());
  ASSERT_TRUE(model->expandNode(imported));
  EXPECT_EQ(captions(*model, imported), QStringList{"FILHA D'ÁGUA"});
  EXPECT_TRUE(model->ShowAccountPath(21, false));
  EXPECT_TRUE(model->SelectAccountInTree(21));
}

TEST_F(AccountTreeTest, F5ReloadsANodeWhoseChildrenWereLoaded) {
  auto model = makeModel();
  model->LoadTopAccounts();
  const QModelIndex ativo = model->index(0, 0);
  ASSERT_TRUE(model->expandNode(ativo));
  const QModelIndex circulante = child(*model, ativo, "CIRCULANTE");
  ASSERT_TRUE(model->expandNode(circulante));
  addAccount(1, 30, QStringLiteral("1.01.004"), QStringLiteral("BETA NOVA"));

  model->expandNode(circulante);
  EXPECT_EQ(model->rowCount(circulante), 3) << "an open node is not read again";
  model->reload(circulante);
  // BETA NOVA lands second, by name, though its code is the highest of the four.
  EXPECT_EQ(captions(*model, circulante), (QStringList{"ALFA CAIXA", "BETA NOVA", "MEIO", "ZETA BANCO"}));
  EXPECT_TRUE(model->recordAt(circulante)->childrenLoaded());

  // The reload of a node whose children are all gone leaves it empty and
  // not loaded.
  exec(QStringLiteral("delete from PLANO_CONTA where PL_COD_ORDEM_PARENTE = '10.01'"));
  const QModelIndex dez = model->index(2, 0);
  ASSERT_TRUE(model->expandNode(dez));
  const QModelIndex subDez = model->index(0, 0, dez);
  model->reload(subDez);
  EXPECT_EQ(model->rowCount(subDez), 0);
  EXPECT_FALSE(model->recordAt(subDez)->childrenLoaded());
}

TEST_F(AccountTreeTest, ShowAccountPathRebuildsThePathAndSelectsTheAccount) {
  auto model = makeModel();
  model->LoadTopAccounts();
  QList<QList<QModelIndex>> opened;
  QList<QModelIndex> current;
  QObject::connect(model.get(), &AccountTreeModel::pathOpened,
                   [&](const QList<QModelIndex>& path) { opened << path; });
  QObject::connect(model.get(), &AccountTreeModel::currentIndexChanged,
                   [&](const QModelIndex& index) { current << index; });

  // Refusals keep the tree as it was.
  struct Refused {
    int id;
    bool analyticOnly;
    const char* why;
  };
  // With analytic only, an account above the last grade is refused although its id exists. The
  // checks have to come before the tree is cleared, or a refusal would lose the nodes shown.
  for (const Refused& c :
       {Refused{0, false, "id 0"}, Refused{-3, false, "negative id"}, Refused{999, false, "unknown id"},
        Refused{2, true, "grade 2 with analytic only"}, Refused{1, true, "grade 1 with analytic only"}}) {
    EXPECT_FALSE(model->ShowAccountPath(c.id, c.analyticOnly)) << c.why;
    EXPECT_EQ(captions(*model), (QStringList{"ATIVO", "PASSIVO", "DEZ"})) << c.why;
  }
  EXPECT_EQ(opened.count(), 0);

  model->resetRowsRead();
  ASSERT_TRUE(model->ShowAccountPath(5, true));
  EXPECT_EQ(model->rowsRead(), 3) << "the account and its two ancestors";
  // The tree now holds one path: PASSIVO, DEZ and the siblings on the way are gone, so the indexes
  // are fetched anew from here.
  EXPECT_EQ(captions(*model), QStringList{"ATIVO"});
  const QModelIndex ativo = model->index(0, 0);
  EXPECT_EQ(captions(*model, ativo), QStringList{"CIRCULANTE"});
  const QModelIndex circulante = model->index(0, 0, ativo);
  EXPECT_EQ(captions(*model, circulante), QStringList{"ALFA CAIXA"});
  const QModelIndex alfa = model->index(0, 0, circulante);
  EXPECT_EQ(model->currentIndex(), alfa);
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current.front(), alfa);
  ASSERT_EQ(opened.count(), 1);
  // The signal lists the ancestors from the top down and leaves out the account itself.
  EXPECT_EQ(opened.front(), (QList<QModelIndex>{ativo, circulante}));
  const TRecordPlano* r = plano(*model, alfa);
  EXPECT_EQ(r->CodOrdemParent, "1.01");
  EXPECT_EQ(r->ParentNode, model->nodeAt(circulante));
  EXPECT_EQ(plano(*model, ativo)->ParentNode, model->nodeAt(ativo));

  // The nodes above hold only the path: opening one again reads all its
  // children.
  EXPECT_FALSE(model->recordAt(ativo)->childrenLoaded());
  // Because the loaded flag is clear, expandNode reads again and replaces the lone path child. The
  // selected account was below that child, so the selection moves up, and the old circulante and
  // alfa indexes must not be used after this.
  ASSERT_TRUE(model->expandNode(ativo));
  EXPECT_EQ(captions(*model, ativo), (QStringList{"CIRCULANTE", "OUTROS", "CENTESIMO"}));
  EXPECT_EQ(model->currentIndex(), ativo) << "the current node moves up to the node reloaded";

  // Without analytic only a synthetic account opens with its children.
  ASSERT_TRUE(model->ShowAccountPath(2, false));
  EXPECT_EQ(captions(*model, model->currentIndex()), (QStringList{"ALFA CAIXA", "MEIO", "ZETA BANCO"}));
}

TEST_F(AccountTreeTest, ShowAccountPathInAOneGradeChart) {
  auto model = makeModel(1);
  // With one grade, grade 1 is also the last, so account 9 counts as analytic and passes the
  // filter that refused account 1 in the three-grade chart. No LoadTopAccounts is needed first:
  // the path is built from nothing.
  ASSERT_TRUE(model->ShowAccountPath(9, true));
  EXPECT_EQ(captions(*model), QStringList{"PASSIVO"});
  EXPECT_EQ(model->currentIndex(), model->index(0, 0));
  EXPECT_EQ(model->index(0, 0).data(AccountTreeModel::ImageIndexRole).toInt(), kImageAnalytic);
}

TEST_F(AccountTreeTest, SelectAccountInTreeWalksByCodeSegments) {
  auto model = makeModel();
  model->LoadTopAccounts();

  // The walk compares whole code segments and expands only the nodes on its way. A plain text
  // prefix test would take 10.01 for a child of 1.
  ASSERT_TRUE(model->SelectAccountInTree(11)) << "10.01 lies under 10, not under 1";
  EXPECT_EQ(model->currentIndex().data().toString(), "SUB DEZ");
  EXPECT_FALSE(model->recordAt(model->index(0, 0))->childrenLoaded()) << "the walk never opened 1";

  ASSERT_TRUE(model->SelectAccountInTree(8));
  EXPECT_EQ(model->currentIndex().data().toString(), "CENTESIMO");
  ASSERT_TRUE(model->SelectAccountInTree(12));
  EXPECT_EQ(model->currentIndex().data().toString(), "ANALITICA DEZ");
  ASSERT_TRUE(model->SelectAccountInTree(10));
  EXPECT_EQ(model->currentIndex().data().toString(), "DEZ");

  EXPECT_FALSE(model->SelectAccountInTree(0));
  EXPECT_FALSE(model->SelectAccountInTree(999));
  EXPECT_EQ(model->currentIndex().data().toString(), "DEZ") << "a failed search keeps the current node";

  // An account whose top is not in the tree is not found.
  model->clear();
  EXPECT_FALSE(model->SelectAccountInTree(5));
}

TEST_F(AccountTreeTest, LinkLevelsFollowTheCompanySwitches) {
  addBranch(1, 2, QStringLiteral("FILIAL NORTE"));
  addCostCentre(1, 1, QStringLiteral("ADMINISTRATIVO"));
  addCostCentre(1, 2, QStringLiteral("VENDAS"));
  // Branch 1 ends up with cost centres 1 and 2, branch 2 with cost centre 2 only, and both assets
  // hang under branch 1 and cost centre 2. The unequal sets let the cases below tell which branch
  // was read.
  linkEverything(1, 5, 1, 2, 1);
  exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO) values (1, 2, 5)"));
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO) "
                      "values (1, 2, 5, 2)"));
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO) "
                      "values (1, 1, 5, 1)"));
  exec(QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                      "PA_DESCRICAO, PA_REFERENCIA) values (1, 1, 5, 2, 7, 'ARMARIO', 'R7')"));

  struct Case {
    const char* switches; // branches, cost centres, assets
    QStringList captions;
    int image;
    int grade;
  };
  // Grades go by kind, 4 to 6 after the three account grades, so a cost centre is 5 even directly
  // under the account. NNS shows nothing, because assets are reached through a cost centre; with
  // no rows, the image and grade of the last two cases play no part.
  for (const Case& c : {Case{"SSS", {"MATRIZ", "FILIAL NORTE"}, kImageBranch, 4},
                        Case{"NSN", {"ADMINISTRATIVO", "VENDAS"}, kImageCostCentre, 5},
                        Case{"NNS", {}, kImageAsset, 6}, Case{"NNN", {}, 0, 0}}) {
    const QString s = QString::fromLatin1(c.switches);
    setSwitches(s.mid(0, 1), s.mid(1, 1), s.mid(2, 1));
    auto model = makeModel();
    // Set before the path is built, because ShowAccountPath loads the links of the account it
    // selects without a further expandNode.
    model->setLinksAtLastGrade(true);
    ASSERT_TRUE(model->ShowAccountPath(5, true)) << c.switches;
    const QModelIndex account = model->currentIndex();
    EXPECT_EQ(captions(*model, account), c.captions) << c.switches;
    for (int row = 0; row < model->rowCount(account); ++row) {
      EXPECT_EQ(model->index(row, 0, account).data(AccountTreeModel::ImageIndexRole).toInt(), c.image);
      EXPECT_EQ(model->index(row, 0, account).data(AccountTreeModel::GradeRole).toInt(), c.grade);
    }
  }

  // Branch control off, cost centres on: the head office's cost centres,
  // never those of a branch 0.
  setSwitches("N", "S", "N");
  auto model = makeModel();
  EXPECT_EQ(model->defaultBranchId(), 1);
  model->setLinksAtLastGrade(true);
  ASSERT_TRUE(model->ShowAccountPath(5, true));
  // Row 1 is VENDAS. Cost centre 2 is linked in both branches, so BranchId is what tells the head
  // office's link from the other one.
  const QModelIndex custo = model->index(1, 0, model->currentIndex());
  const auto* rc = dynamic_cast<const TRecordCusto*>(model->recordAt(custo));
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->BranchId, 1);
  EXPECT_EQ(rc->CostCentreId, 2);
  EXPECT_EQ(rc->AccountId, 5);
  EXPECT_EQ(rc->CodOrdem, "1.01.002");
  EXPECT_EQ(model->rowCount(custo), 0) << "no asset level: no placeholder";

  // All on: branch, then its cost centres, then their assets (no placeholder).
  setSwitches("S", "S", "S");
  // Assigning the new model destroys the old one and the nodes behind custo and rc, which must not
  // be used from here on.
  model = makeModel();
  model->setLinksAtLastGrade(true);
  ASSERT_TRUE(model->ShowAccountPath(5, true));
  const QModelIndex matriz = model->index(0, 0, model->currentIndex());
  ASSERT_TRUE(model->expandNode(matriz));
  EXPECT_EQ(captions(*model, matriz), (QStringList{"ADMINISTRATIVO", "VENDAS"}));
  const QModelIndex vendas = model->index(1, 0, matriz);
  ASSERT_TRUE(model->expandNode(vendas));
  EXPECT_EQ(captions(*model, vendas), (QStringList{"ARMARIO", "BEM 1"}));
  const auto* asset = dynamic_cast<const TRecordPatrimonio*>(model->recordAt(model->index(1, 0, vendas)));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->AssetId, 1);
  EXPECT_EQ(asset->BranchId, 1);
  EXPECT_EQ(asset->CostCentreId, 2);
  EXPECT_EQ(model->rowCount(model->index(1, 0, vendas)), 0);

  // Without links at the last grade an analytic account has no children.
  model->setLinksAtLastGrade(false);
  ASSERT_TRUE(model->ShowAccountPath(5, true));
  EXPECT_EQ(model->rowCount(model->currentIndex()), 0);
}

TEST_F(AccountTreeTest, SwitchesAreReadForTheCompany) {
  setSwitches("N", "S", "N");
  const AccountTreeSwitches s = AccountTreeSwitches::read(modules.VantorServer(), 1);
  EXPECT_FALSE(s.branches);
  EXPECT_TRUE(s.costCentres);
  EXPECT_FALSE(s.assets);
  EXPECT_EQ(s.headOfficeId, 1);
  // No rows are set up for company 77, and it reads as all switches off and head office 0 instead
  // of failing.
  const AccountTreeSwitches none = AccountTreeSwitches::read(modules.VantorServer(), 77);
  EXPECT_FALSE(none.branches || none.costCentres || none.assets);
  EXPECT_EQ(none.headOfficeId, 0);
}

TEST_F(AccountTreeTest, AddedNodesGoUnderTheCurrentNode) {
  auto model = makeModel();
  // The model is still empty and has no current node, so the account becomes a top node. Grade 1
  // of 3 makes it synthetic, hence the placeholder.
  const QModelIndex top = model->AddAccountNode(1, 1, 1, 0, Money(), "D", "", "1", "ATIVO");
  EXPECT_EQ(plano(*model, top)->ParentNode, model->nodeAt(top));
  EXPECT_EQ(model->rowCount(top), 1) << "placeholder";
  model->setCurrentIndex(top);
  // Placement follows the current node, not the parent code: the account names 1.01 as its parent
  // but lands directly under ATIVO, whose code is 1. A caller must therefore set the current node
  // before adding.
  const QModelIndex analytic =
      model->AddAccountNode(1, 5, 3, 0, Money::fromInt(2), "C", "1.01", "1.01.002", "ALFA CAIXA");
  EXPECT_EQ(analytic.parent(), top);
  EXPECT_EQ(analytic.data(AccountTreeModel::ImageIndexRole).toInt(), kImageAnalytic);
  EXPECT_EQ(plano(*model, analytic)->Flags, 0);
  EXPECT_EQ(plano(*model, analytic)->ParentNode, model->nodeAt(top));

  // Making each new node current in turn builds the chain account, branch, cost centre, asset; a
  // step left out would put the next node one level too high.
  model->setCurrentIndex(analytic);
  const QModelIndex branch = model->AddBranchNode(1, 5, 1, "1.01", "1.01.002", "MATRIZ");
  model->setCurrentIndex(branch);
  const QModelIndex cost = model->AddCostCentreNode(1, 5, 1, "1.01", "1.01.002", "VENDAS", 2);
  model->setCurrentIndex(cost);
  const QModelIndex asset = model->AddAssetNode(1, 5, 1, "1.01", "1.01.002", "ARMARIO", 7, 2);
  struct Expected {
    QModelIndex index;
    int image;
    int grade;
  };
  for (const Expected& e : {Expected{branch, kImageBranch, 4}, Expected{cost, kImageCostCentre, 5},
                            Expected{asset, kImageAsset, 6}}) {
    EXPECT_EQ(e.index.data(AccountTreeModel::ImageIndexRole).toInt(), e.image);
    EXPECT_EQ(e.index.data(AccountTreeModel::GradeRole).toInt(), e.grade);
  }
  EXPECT_EQ(asset.parent(), cost);
  const auto* a = dynamic_cast<const TRecordPatrimonio*>(model->recordAt(asset));
  EXPECT_EQ(a->AssetId, 7);
  EXPECT_EQ(a->CostCentreId, 2);
  EXPECT_EQ(a->BranchId, 1);
  EXPECT_EQ(model->rowCount(asset), 0);
}

TEST_F(AccountTreeTest, RecordsRefuseAMissingTreeOrNoGradesAndLinksMakeNoCopies) {
  auto model = makeModel();
  // Returns the exception's text, or an empty string when nothing is thrown; an exception of
  // another type escapes and fails the test.
  const auto message = [](const std::function<void()>& make) {
    try {
      make();
    } catch (const std::invalid_argument& e) {
      return QString::fromUtf8(e.what());
    }
    return QString();
  };
  EXPECT_EQ(message([] { TRecordPlano r(nullptr, 3); }), "Ancrestral error !");
  EXPECT_EQ(message([&] { TRecordPlano r(model.get(), 0); }), "Graus inválidos !");

  model->LoadTopAccounts();
  const QModelIndex ativo = model->index(0, 0);
  TRecord* original = model->recordAt(ativo);
  auto copy = original->Clone();
  ASSERT_NE(copy, nullptr);
  // The node is not loaded yet, so the copy carries the cloned flag alone; the copy taken after
  // the expansion below has both flags.
  EXPECT_EQ(copy->Flags, TRecord::kCloned);
  ASSERT_TRUE(model->expandNode(ativo));
  const QModelIndex circulante = model->index(0, 0, ativo);
  ASSERT_TRUE(model->expandNode(circulante));
  auto loaded = model->recordAt(circulante)->Clone();
  // Points into loaded, which has to stay alive until the last Assign below.
  const auto* lp = dynamic_cast<const TRecordPlano*>(loaded.get());
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(lp->Flags, TRecord::kCloned | TRecord::kChildrenLoaded);
  // The copy keeps its parent's code and parent node, enough to tell where it was taken from
  // although it has no node itself.
  EXPECT_EQ(lp->CopyParentCode, "1");
  EXPECT_EQ(lp->CodOrdem, "1.01");
  EXPECT_EQ(lp->AccountId, 2);
  EXPECT_EQ(lp->ParentNode, model->nodeAt(ativo));
  EXPECT_EQ(lp->Node, nullptr) << "a copy hangs on no node";

  TRecordFilial branch(model.get(), 3);
  TRecordCusto cost(model.get(), 3);
  TRecordPatrimonio asset(model.get(), 3);
  // For the three link kinds a caller of Clone must expect a null result, not an exception.
  EXPECT_EQ(branch.Clone(), nullptr);
  EXPECT_EQ(cost.Clone(), nullptr);
  EXPECT_EQ(asset.Clone(), nullptr);

  // Assign copies a level's fields only from a record of that level.
  asset.BranchId = 4;
  asset.CostCentreId = 5;
  asset.AssetId = 6;
  TRecordCusto target(model.get(), 3);
  target.Assign(asset);
  EXPECT_EQ(target.BranchId, 4);
  EXPECT_EQ(target.CostCentreId, 5);
  TRecordPatrimonio fromPlano(model.get(), 3);
  fromPlano.AssetId = 9;
  // An account record has no asset level, so AssetId keeps its 9, while the code, which both kinds
  // have, is overwritten.
  fromPlano.Assign(*lp);
  EXPECT_EQ(fromPlano.AssetId, 9);
  EXPECT_EQ(fromPlano.CodOrdem, "1.01");
}

TEST_F(AccountTreeTest, LookupsGiveTheNamesOrEmpty) {
  addCostCentre(1, 3, QStringLiteral("OBRAS"));
  linkEverything(1, 5, 1, 3, 4);
  db::Connection& c = modules.VantorServer();
  EXPECT_EQ(LookupBranchName(c, 1, 1), "MATRIZ");
  EXPECT_EQ(LookupBranchName(c, 1, 9), "");
  EXPECT_EQ(LookupCostCentreName(c, 1, 3), "OBRAS");
  EXPECT_EQ(LookupCostCentreName(c, 2, 3), "");
  // The asset is looked up by company, branch, account, cost centre and asset number together.
  // With cost centre 1 instead of 3, the same asset 4 gives an empty name.
  EXPECT_EQ(LookupAssetName(c, 1, 1, 5, 3, 4), "BEM 4");
  EXPECT_EQ(LookupAssetName(c, 1, 1, 5, 1, 4), "");
}

} // namespace
