// Choosing the branch, cost centre or asset of an entry side against the
// journal's test chart: which rows each list finds for the company, when
// the choice is skipped, what the chooser is offered, and the nodes added
// under the account in the side's tree.

#include "tests/journal/db/JournalFixture.h"

#include "journal/AccountLinkChoice.h"
#include "journal/ChoiceLists.h"
#include "masterdata/AccountTreeModel.h"
#include "tests/support/RecordingPresenter.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// One node below the account: its kind and ids, for comparing chains.
struct NodeInfo {
  // An id stays 0 when the node's record does not carry it. A cost-centre node can carry two ids:
  // branch 2 with cost centre 1 gives {image, 2, 1, 0}.
  int image = 0;
  int branch = 0;
  int costCentre = 0;
  int asset = 0;
  QString caption;
  // The caption takes part in the comparison, so a node with the right ids but another company's
  // name still fails a test.
  bool operator==(const NodeInfo&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of NodeInfo. Without it a failed chain comparison would print raw bytes.
void PrintTo(const NodeInfo& n, std::ostream* os) {
  *os << "{image " << n.image << ", branch " << n.branch << ", cost centre " << n.costCentre << ", asset "
      << n.asset << ", " << n.caption.toStdString() << "}";
}

class AccountLinkChoiceTest : public JournalDb {
protected:
  void SetUp() override {
    // The base set-up comes first because the updates below need its connection and its rows.
    JournalDb::SetUp();
    // Company 2's names differ, so that a list joining another company's
    // rows shows.
    exec(QStringLiteral("update FILIAL set FL_NOME = 'OUTRA ' || ID_FILIAL where ID_EMPRESA = 2"));
    exec(QStringLiteral("update CENTRO_CUSTO set CU_DESCRICAO = 'OUTRO ' || ID_CUSTO where ID_EMPRESA = 2"));
  }

  // A tree of company 1 standing on the account (as a side's tree does
  // after its account was chosen).
  std::unique_ptr<masterdata::AccountTreeModel> treeOn(int accountId) {
    masterdata::AccountTreeSwitches switches;
    auto tree = std::make_unique<masterdata::AccountTreeModel>(*conn, 1, 5, switches);
    tree->LoadTopAccounts();
    // A non-fatal check, because the fatal ASSERT macros return without a value and so do not
    // compile in a function that returns a tree.
    EXPECT_TRUE(tree->ShowAccountPath(accountId, true));
    return tree;
  }

  // The chain of nodes under the account, top first (each the first child
  // of the previous one).
  std::vector<NodeInfo> chainUnder(masterdata::AccountTreeModel& tree, int accountId) {
    std::vector<NodeInfo> chain;
    QModelIndex at = tree.indexOfAccount(accountId);
    // Goes down through first children until a node has no rows. An account with nothing added
    // gives an empty chain, which is how the cancel and refusal tests see that the tree was left
    // alone.
    while (tree.rowCount(at) > 0) {
      at = tree.index(0, 0, at);
      NodeInfo n;
      n.image = tree.data(at, masterdata::AccountTreeModel::ImageIndexRole).toInt();
      n.caption = tree.data(at, Qt::DisplayRole).toString();
      // The three casts are separate tests and not alternatives, since one record can match
      // several. The expected cost-centre node {image, 2, 1, 0} takes its branch from the first
      // cast and its cost centre from the second.
      if (const auto* f = dynamic_cast<const masterdata::TRecordFilial*>(tree.recordAt(at)))
        n.branch = f->BranchId;
      if (const auto* c = dynamic_cast<const masterdata::TRecordCusto*>(tree.recordAt(at)))
        n.costCentre = c->CostCentreId;
      if (const auto* p = dynamic_cast<const masterdata::TRecordPatrimonio*>(tree.recordAt(at)))
        n.asset = p->AssetId;
      chain.push_back(n);
      // Holds for zero or one child and fails from two on. Following first children would
      // otherwise hide siblings, such as a node added twice.
      EXPECT_EQ(tree.rowCount(at) > 0 ? 1 : 0, tree.rowCount(at)) << "one node per level";
    }
    return chain;
  }

  // Runs the choice on company 1; the chooser records what it was offered
  // and answers `answer`.
  int choose(const AccountLinkRequest& request, masterdata::AccountTreeModel* tree, int answer) {
    // Forgets the previous call's offer, so that an empty value afterwards means the chooser was
    // not called this time.
    offered.reset();
    const AccountLinkChooser chooser = [this, answer](const AccountLinkList& list,
                                                      const std::vector<AccountLinkRow>& rows) {
      // Copies the list and the rows, because the chooser receives them by reference and the tests
      // look at them after the choice has returned.
      offered = Offer{list, rows};
      return answer;
    };
    // The result tells the outcomes apart: 0 when no dialog was needed, 1 when a row was picked in
    // it, -1 on a cancel or a refusal. The answer counts only if the chooser gets called.
    return SelectAccountLink(*conn, presenter, request,
                             {tree, QStringLiteral("1.1.01.001"), QStringLiteral("X")}, chooser);
  }

  struct Offer {
    AccountLinkList list;
    std::vector<AccountLinkRow> rows;
  };
  std::optional<Offer> offered;
  // Lives as long as the test, so messages add up over several choose() calls unless the test
  // clears them.
  test::RecordingPresenter presenter;
};

const int kCaixa = account(1, 5);
const int kVeiculos = account(1, 6);

// A fixed branch or cost centre of 0 means that none is fixed, and the list then covers all of
// them.
AccountLinkRequest request(int account, bool branches, bool costCentres, bool asset = false,
                           int fixedBranch = 0, int fixedCostCentre = 0) {
  // The aggregate takes its flags as asset, cost centres, branches, the reverse of this function's
  // parameters. All three are bool, so a swap would compile without a complaint.
  return {1, account, fixedBranch, fixedCostCentre, asset, costCentres, branches};
}

// The (branch, cost centre, asset, names) of each row.
std::vector<std::tuple<int, int, int, QString, QString, QString>>
keys(const std::vector<AccountLinkRow>& rows) {
  // The names go along with the ids, and the vector keeps the rows' order, so one comparison
  // covers count, order, ids and joined names.
  std::vector<std::tuple<int, int, int, QString, QString, QString>> k;
  k.reserve(rows.size());
  for (const AccountLinkRow& r : rows)
    k.emplace_back(r.branch, r.costCentre, r.asset, r.branchName, r.costCentreName, r.assetName);
  return k;
}

TEST_F(AccountLinkChoiceTest, EachListReadsTheCompanysLinksInIdOrder) {
  // Branch 2 is linked before branch 1, so the expected order 1, 2 cannot come from the order of
  // insertion.
  exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO) values (1, 2, :P)"),
       {{QStringLiteral("P"), kCaixa}});
  exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO) values (1, 1, :P)"),
       {{QStringLiteral("P"), kCaixa}});
  const QString f1 = QStringLiteral("FILIAL 1"), f2 = QStringLiteral("FILIAL 2");
  const QString c1 = QStringLiteral("CENTRO 1"), c2 = QStringLiteral("CENTRO 2");
  using Keys = std::vector<std::tuple<int, int, int, QString, QString, QString>>;
  // Cost-centre rows are ordered by cost centre first and branch second: (1,1), (2,1), (1,2) as
  // branch and cost centre. Fixing branch 2 leaves just (2,1), and fixing cost centre 2 leaves
  // just (1,2). The last case asks company 1 for an account of company 2 and must find nothing.
  const struct {
    const char* name;
    AccountLinkRequest request;
    Keys rows;
  } cases[] = {
      {"branches", request(kCaixa, true, false), {{1, 0, 0, f1, {}, {}}, {2, 0, 0, f2, {}, {}}}},
      {"cost centres",
       request(kCaixa, true, true),
       {{1, 1, 0, f1, c1, {}}, {2, 1, 0, f2, c1, {}}, {1, 2, 0, f1, c2, {}}}},
      {"cost centres of branch 2", request(kCaixa, true, true, false, 2), {{2, 1, 0, f2, c1, {}}}},
      {"branches of cost centre 2", request(kCaixa, true, true, false, 0, 2), {{1, 2, 0, f1, c2, {}}}},
      {"cost centre 3 is linked nowhere", request(kCaixa, true, true, false, 0, 3), {}},
      {"assets", request(kVeiculos, true, true, true), {{1, 1, 1, f1, c1, QStringLiteral("CAMINHÃO")}}},
      {"assets of branch 2", request(kVeiculos, true, true, true, 2), {}},
      {"assets of branch 1 / cost centre 1",
       request(kVeiculos, true, true, true, 1, 1),
       {{1, 1, 1, f1, c1, QStringLiteral("CAMINHÃO")}}},
      {"another company's account", request(account(2, 5), true, true), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys(readAccountLinkRows(*conn, accountLinkList(c.request))), c.rows);
  }
}

TEST_F(AccountLinkChoiceTest, ASingleRowNeedsNoDialogAndAddsItsNodes) {
  // With this as the account's one branch link, the request without cost centres finds a single
  // row.
  exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO) values (1, 2, :P)"),
       {{QStringLiteral("P"), kCaixa}});
  // Each request narrows the list to one row. In the last case no branch node is added, yet the
  // cost-centre node's record still carries branch 1, taken from the row (1,2).
  const struct {
    const char* name;
    AccountLinkRequest request;
    std::vector<NodeInfo> nodes;
  } cases[] = {
      {"one branch, cost centres off",
       request(kCaixa, true, false),
       {{masterdata::kImageBranch, 2, 0, 0, QStringLiteral("FILIAL 2")}}},
      {"one cost centre in the fixed branch",
       request(kCaixa, true, true, false, 2),
       {{masterdata::kImageBranch, 2, 0, 0, QStringLiteral("FILIAL 2")},
        {masterdata::kImageCostCentre, 2, 1, 0, QStringLiteral("CENTRO 1")}}},
      {"branches off: the cost centre alone",
       request(kCaixa, false, true, false, 0, 2),
       {{masterdata::kImageCostCentre, 1, 2, 0, QStringLiteral("CENTRO 2")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree for each case, since nodes added by one case would otherwise appear in the next
    // one's chain.
    const auto tree = treeOn(kCaixa);
    EXPECT_EQ(choose(c.request, tree.get(), 0), 0);
    EXPECT_FALSE(offered.has_value()) << "no dialog";
    // Opening the account in the view keeps what was added.
    tree->expandNode(tree->indexOfAccount(kCaixa));
    EXPECT_EQ(chainUnder(*tree, kCaixa), c.nodes);
    // The last node added is the side's selected node.
    EXPECT_EQ(tree->data(tree->currentIndex()).toString(), c.nodes.back().caption);
  }
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(AccountLinkChoiceTest, AnAssetIsAlwaysChosenInTheDialog) {
  const auto tree = treeOn(kVeiculos);
  EXPECT_EQ(choose(request(kVeiculos, true, true, true), tree.get(), 0), 1);
  // Fatal, because the lines below dereference the offer. The asset list has one row too, but
  // unlike a single branch or cost centre it still goes through the chooser, hence the result 1
  // and not 0.
  ASSERT_TRUE(offered.has_value());
  EXPECT_EQ(offered->list.caption, QStringLiteral("Patrimônio"));
  EXPECT_EQ(offered->rows.size(), 1u);
  EXPECT_EQ(chainUnder(*tree, kVeiculos),
            (std::vector<NodeInfo>{{masterdata::kImageBranch, 1, 0, 0, QStringLiteral("FILIAL 1")},
                                   {masterdata::kImageCostCentre, 1, 1, 0, QStringLiteral("CENTRO 1")},
                                   {masterdata::kImageAsset, 1, 1, 1, QStringLiteral("CAMINHÃO")}}));
  EXPECT_EQ(tree->data(tree->currentIndex()).toString(), QStringLiteral("CAMINHÃO"));
}

TEST_F(AccountLinkChoiceTest, TheChosenRowsNodesAreAddedAndACancelAddsNone) {
  {
    const auto tree = treeOn(kCaixa);
    // The answer is a zero-based row index. The rows are (1,1), (2,1), (1,2), so 2 picks branch 1
    // with cost centre 2, and those two nodes are expected.
    EXPECT_EQ(choose(request(kCaixa, true, true), tree.get(), 2), 1);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->rows.size(), 3u);
    EXPECT_EQ(chainUnder(*tree, kCaixa),
              (std::vector<NodeInfo>{{masterdata::kImageBranch, 1, 0, 0, QStringLiteral("FILIAL 1")},
                                     {masterdata::kImageCostCentre, 1, 2, 0, QStringLiteral("CENTRO 2")}}));
  }
  {
    const auto tree = treeOn(kCaixa);
    // A QModelIndex is valid for comparison only while the model keeps its structure, which is
    // what a cancelled choice must leave unchanged.
    const QModelIndex before = tree->currentIndex();
    EXPECT_EQ(choose(request(kCaixa, true, true), tree.get(), -1), -1);
    EXPECT_TRUE(offered.has_value());
    EXPECT_TRUE(chainUnder(*tree, kCaixa).empty());
    EXPECT_EQ(tree->currentIndex(), before);
  }
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(AccountLinkChoiceTest, AnAccountWithoutLinksIsRefused) {
  // Cost centre 3 is linked to no account; branches are not linked at all.
  for (const AccountLinkRequest& r :
       {request(kCaixa, true, false), request(kCaixa, true, true, false, 0, 3)}) {
    const auto tree = treeOn(kCaixa);
    // The presenter is shared by both passes, and the comparison below expects exactly one
    // message.
    presenter.clear();
    // A refusal returns the same -1 as a cancel. What sets it apart is that the chooser is not
    // called and a message is shown.
    EXPECT_EQ(choose(r, tree.get(), 0), -1);
    EXPECT_FALSE(offered.has_value());
    EXPECT_TRUE(chainUnder(*tree, kCaixa).empty());
    EXPECT_EQ(presenter.texts(),
              QStringList{QStringLiteral("A conta não possui vínculo com filial ou centro de custo !!!")});
  }
}

TEST_F(AccountLinkChoiceTest, NothingInUseNeedsNoChoice) {
  const auto tree = treeOn(kCaixa);
  // With branches and cost centres both off the choice succeeds with 0, where an account that
  // lacks a needed link gives -1.
  EXPECT_EQ(choose(request(kCaixa, false, false), tree.get(), 0), 0);
  EXPECT_FALSE(offered.has_value());
  EXPECT_TRUE(chainUnder(*tree, kCaixa).empty());
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(AccountLinkChoiceTest, TheDialogListsAreTheCompanys) {
  // History 2 goes in before history 1, and its name PAGTO sorts before RECEBIMENTO, so the
  // expected order can come only from the id. The row of company 2 must not show up.
  exec(QStringLiteral(
      "insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) values (1, 2, 'PAGTO')"));
  exec(QStringLiteral(
      "insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) values (1, 1, 'RECEBIMENTO')"));
  exec(QStringLiteral(
      "insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) values (2, 3, 'OUTRA')"));
  const auto pairs = [](const std::vector<IdName>& lines) {
    std::vector<std::pair<int, QString>> p;
    p.reserve(lines.size());
    for (const IdName& l : lines)
      p.emplace_back(l.id, l.name);
    return p;
  };
  using P = std::vector<std::pair<int, QString>>;
  EXPECT_EQ(pairs(readHistories(*conn, 1)),
            (P{{1, QStringLiteral("RECEBIMENTO")}, {2, QStringLiteral("PAGTO")}}));
  EXPECT_EQ(pairs(readBranches(*conn, 2)),
            (P{{1, QStringLiteral("OUTRA 1")}, {2, QStringLiteral("OUTRA 2")}}));
  // The new name puts cost centre 3 ahead of 1 and 2, which separates ordering by name from
  // ordering by id.
  exec(QStringLiteral(
      "update CENTRO_CUSTO set CU_DESCRICAO = 'A CENTRO' where ID_EMPRESA = 1 and ID_CUSTO = 3"));
  EXPECT_EQ(
      pairs(readCostCentres(*conn, 1)),
      (P{{3, QStringLiteral("A CENTRO")}, {1, QStringLiteral("CENTRO 1")}, {2, QStringLiteral("CENTRO 2")}}));
  // The analytic accounts of company 2, by name.
  EXPECT_EQ(pairs(readLastGradeAccounts(*conn, 2, 5)), (P{{account(2, 5), QStringLiteral("CAIXA")},
                                                          {account(2, 11), QStringLiteral("FORNECEDOR A")},
                                                          {account(2, 6), QStringLiteral("VEÍCULOS")}}));
}

} // namespace
