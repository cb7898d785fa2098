// The two rights trees of the users screen as data: how they follow the
// menu and the branches, and the arithmetic of their check boxes.

#include "framework/shell/MenuSecurity.h"
#include "masterdata/CompanyAccessTree.h"
#include "masterdata/UserRightsTree.h"

#include <gtest/gtest.h>

using namespace ld::fw;
using namespace ld::masterdata;

namespace {

// Checks two check-box trees without any widgets: user rights per menu entry, and access per
// company branch. Each tree is built from its source, filled by a load callback and then changed
// by simulated clicks, after which the rights, the boxes and the list of modified nodes are
// compared. Loading is not an edit, so a tree is untouched until a click changes it. Both trees
// keep what is stored apart from what a parent box shows, since a parent sums up the nodes under
// it.
TMenuSecurity* secured(MenuItem& parent, const QString& caption, int right, bool database = false) {
  auto* item = new TMenuSecurity(caption, &parent);
  item->setTag(right);
  if (database) item->TypeAcess = TTypeSecurity::tsDatabase;
  return item;
}

class UserRightsTreeTest : public ::testing::Test {
protected:
  // The number given to each entry is the access id by which the tests find its node. Entries
  // marked as database ones get four operation nodes below them; the others get none. The tree is
  // built last, when the menu is complete.
  void SetUp() override {
    TMenuSecurity* cadastro = secured(menu, QStringLiteral("Cadastro"), 10);
    secured(*cadastro, QStringLiteral("&Empresas/Filiais"), 11, true);
    new MenuItem(QStringLiteral("Separador"), cadastro); // not secured: not in the tree
    // The tree shows the display name where one is set, so this entry appears as "Países" and not
    // under its caption.
    secured(*cadastro, QStringLiteral("País"), 31, true)->setDisplayName(QStringLiteral("Países"));
    auto* util = new MenuItem(QStringLiteral("Utilitários"), &menu);
    secured(*util, QStringLiteral("Log do sistema"), 1060); // under a plain entry: left out
    TMenuSecurity* rel = secured(menu, QStringLiteral("Relatórios"), 4000);
    secured(*rel, QStringLiteral("Balancete"), 4020);
    tree.build(menu);
  }

  // Gives -1 when the id has no node in the tree, as for 1060.
  int node(int accessId) const { return tree.findMenuNode(accessId); }
  // Looks only at direct children and gives -1 when none has the text. Operation names repeat
  // under each database entry, so they must be searched from their own menu node.
  int child(int menuNode, const char* text) const {
    for (int c : tree.node(menuNode).children)
      if (tree.node(c).text == QString::fromLatin1(text)) return c;
    return -1;
  }
  TSecurityOptions rightsOf(int accessId) const { return tree.rights(node(accessId)); }

  MenuItem menu;
  UserRightsTree tree;
};

TEST_F(UserRightsTreeTest, FollowsTheSecuredEntriesOfTheMenu) {
  ASSERT_EQ(tree.node(0).text, QStringLiteral("Acesso"));
  QStringList texts;
  for (const RightsNode& n : tree.nodes())
    texts << n.text;
  // Nodes are stored parent first, each followed by its whole subtree. The ampersand of a caption
  // is kept.
  EXPECT_EQ(texts, (QStringList{"Acesso", "Cadastro", "&Empresas/Filiais", "Incluir", "Alterar", "Excluir",
                                "Visualizar", "Países", "Incluir", "Alterar", "Excluir", "Visualizar",
                                "Relatórios", "Balancete"}));
  EXPECT_EQ(tree.node(node(11)).parent, node(10));
  // An operation node holds no rights itself; its owner is the menu node whose rights it shows.
  EXPECT_EQ(tree.node(child(node(11), "Excluir")).owner, node(11));
  EXPECT_EQ(node(1060), -1);
}

TEST_F(UserRightsTreeTest, LoadsEveryMenuNodeAndShowsItsChecks) {
  tree.load([](int id) {
    switch (id) {
    case 10:
      return TSecurityOptions{taPartial};
    case 11:
      return TSecurityOptions{taBrowse, taInsert, taDelete};
    case 4020:
      return TSecurityOptions{taBrowse};
    default:
      return TSecurityOptions{};
    }
  });
  // Here checkState gives the entry's own loaded value: taPartial gives Partial, whatever its
  // children hold.
  EXPECT_EQ(tree.checkState(node(10)), RightsCheck::Partial); // has children
  EXPECT_EQ(tree.checkState(node(11)), RightsCheck::Checked);
  EXPECT_EQ(tree.checkState(child(node(11), "Incluir")), RightsCheck::Checked);
  // Entry 11 was loaded without taEdit, so of its four operations only this one is clear.
  EXPECT_EQ(tree.checkState(child(node(11), "Alterar")), RightsCheck::Unchecked);
  EXPECT_EQ(tree.checkState(child(node(11), "Excluir")), RightsCheck::Checked);
  EXPECT_EQ(tree.checkState(child(node(11), "Visualizar")), RightsCheck::Checked);
  EXPECT_EQ(tree.checkState(node(31)), RightsCheck::Unchecked);
  EXPECT_EQ(tree.checkState(node(4020)), RightsCheck::Checked);
  EXPECT_FALSE(tree.touched());
}

TEST_F(UserRightsTreeTest, CheckBoxArithmetic) {
  struct Case {
    const char* what;
    TSecurityOptions before;
    int accessId;
    const char* operation; // nullptr: the menu node itself
    RightsCheck check;
    TSecurityOptions after;
  };
  // The operations are not symmetric. Clearing "Visualizar" clears the other rights too, but
  // ticking "Alterar" on an empty entry sets taEdit alone and does not add taBrowse.
  const Case cases[] = {
      {"unchecking an entry clears every right",
       {taBrowse, taInsert, taEdit, taDelete},
       11,
       nullptr,
       RightsCheck::Unchecked,
       {}},
      {"checking it again ticks what its box holds",
       {taPartial},
       11,
       nullptr,
       RightsCheck::Checked,
       {taBrowse, taInsert, taEdit, taDelete}},
      {"Visualizar checked gives only browse", {}, 11, "Visualizar", RightsCheck::Checked, {taBrowse}},
      {"Alterar sets only its bit", {}, 11, "Alterar", RightsCheck::Checked, {taEdit}},
      {"Excluir clears only its bit",
       {taBrowse, taDelete, taEdit},
       11,
       "Excluir",
       RightsCheck::Unchecked,
       {taBrowse, taEdit}},
      {"Visualizar unchecked clears everything",
       {taBrowse, taInsert},
       11,
       "Visualizar",
       RightsCheck::Unchecked,
       {}},
      {"partial on a database entry also browses",
       {},
       11,
       nullptr,
       RightsCheck::Partial,
       {taPartial, taBrowse}},
      {"partial on a menu group", {taBrowse}, 10, nullptr, RightsCheck::Partial, {taPartial}},
      {"Incluir on an entry that may be opened",
       {taBrowse},
       31,
       "Incluir",
       RightsCheck::Checked,
       {taBrowse, taInsert}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loading again resets the rights and the modified marks, so the cases do not affect each
    // other. Entries other than the one under test start empty.
    tree.load([&](int id) { return id == c.accessId ? c.before : TSecurityOptions{}; });
    const int target = c.operation ? child(node(c.accessId), c.operation) : node(c.accessId);
    tree.setCheck(target, c.check);
    EXPECT_EQ(rightsOf(c.accessId), c.after);
    EXPECT_TRUE(tree.touched());
    // A click on an operation is recorded on its menu node, because that is where the rights are
    // kept.
    EXPECT_EQ(tree.modifiedMenuNodes(), std::vector<int>{node(c.accessId)});
  }
}

TEST_F(UserRightsTreeTest, AParentShowsWhatIsTickedUnderItAndTicksItAll) {
  tree.load([](int id) {
    switch (id) {
    case 10:
      return TSecurityOptions{taBrowse};
    case 11:
      return TSecurityOptions{taBrowse, taInsert, taEdit, taDelete};
    case 31:
      return TSecurityOptions{taBrowse};
    default:
      return TSecurityOptions{};
    }
  });
  // shownState sums up the nodes below, unlike checkState, which reads the node's own value; the
  // checks on entry 10 below show the two differing.
  auto shown = [&](int accessId) { return tree.shownState(node(accessId)); };
  EXPECT_EQ(shown(11), RightsCheck::Checked); // every operation ticked
  EXPECT_EQ(shown(31), RightsCheck::Partial); // only "Visualizar"
  EXPECT_EQ(shown(10), RightsCheck::Partial); // "Cadastro": its entries partly
  EXPECT_EQ(shown(4000), RightsCheck::Unchecked);
  EXPECT_EQ(tree.shownState(0), RightsCheck::Partial);        // the root: the whole tree
  EXPECT_EQ(tree.checkState(node(10)), RightsCheck::Checked); // its own byte as loaded
  EXPECT_EQ(rightsOf(10), TSecurityOptions{taBrowse});
  EXPECT_FALSE(tree.touched());

  // Ticking "Cadastro" ticks every entry under it with all its box shows;
  // only the bytes that changed are written, and the clicked one.
  tree.setCheck(node(10), RightsCheck::Checked);
  // A menu group's box holds browse only, so its rights stay as loaded, while the database entry
  // 31 gains all four.
  EXPECT_EQ(rightsOf(10), TSecurityOptions{taBrowse});
  EXPECT_EQ(rightsOf(31), (TSecurityOptions{taBrowse, taInsert, taEdit, taDelete}));
  EXPECT_EQ(shown(10), RightsCheck::Checked);
  // Entry 11 already had every right and is left out. Entry 10 did not change either, but it is
  // listed because it was clicked.
  EXPECT_EQ(tree.modifiedMenuNodes(), (std::vector<int>{node(10), node(31)}));
  EXPECT_EQ(tree.shownState(0), RightsCheck::Partial); // "Relatórios" still without rights

  // Clearing it clears everything under it.
  tree.setCheck(node(10), RightsCheck::Unchecked);
  for (int id : {10, 11, 31})
    EXPECT_TRUE(rightsOf(id).isEmpty()) << id;
  EXPECT_EQ(shown(10), RightsCheck::Unchecked);

  // The root ticks and clears the whole tree; it has no partial click.
  tree.load([](int) { return TSecurityOptions{}; });
  // A partial click on the root is ignored and does not even mark the tree as touched.
  tree.setCheck(0, RightsCheck::Partial);
  EXPECT_FALSE(tree.touched());
  tree.setCheck(0, RightsCheck::Checked);
  EXPECT_EQ(tree.shownState(0), RightsCheck::Checked);
  EXPECT_EQ(rightsOf(4020), TSecurityOptions{taBrowse});
  EXPECT_EQ(rightsOf(11), (TSecurityOptions{taBrowse, taInsert, taEdit, taDelete}));
  // The five are 10, 11, 31, 4000 and 4020; the root is not a menu node and is not counted.
  EXPECT_EQ(tree.modifiedMenuNodes().size(), 5u);
  tree.setCheck(0, RightsCheck::Unchecked);
  EXPECT_EQ(tree.shownState(0), RightsCheck::Unchecked);
  EXPECT_TRUE(rightsOf(4000).isEmpty());
}

TEST(CompanyAccessTree, BranchesUnderTheirCompaniesAndSelectAll) {
  CompanyAccessTree tree;
  // Rows with the same company id share one company node, so three rows give two companies and
  // three branches.
  tree.build({{1, "ALFA LTDA", 1, "MATRIZ", "11222333000181"},
              {1, "ALFA LTDA", 2, "LOJA", "11222333000262"},
              {2, "BETA SA", 1, "SEDE", ""}});
  QStringList texts;
  for (const AccessNode& n : tree.nodes())
    texts << n.text;
  // This order fixes the indexes used below: 0 is the root, 1 "Selecionar Todas" and 2 the first
  // company. An empty number still leaves its brackets.
  EXPECT_EQ(texts, (QStringList{"Acessos", "Selecionar Todas", "ALFA LTDA", "MATRIZ ( 11222333000181 )",
                                "LOJA ( 11222333000262 )", "BETA SA", "SEDE (  )"}));

  tree.load([](int company, int branch) { return company == 1 && branch == 2; });
  EXPECT_TRUE(tree.isChecked(tree.findBranch(1, 2)));
  EXPECT_FALSE(tree.isChecked(2)); // the company: not every branch
  EXPECT_FALSE(tree.touched());
  // What the boxes show: partial over branches partly seen, up to the root.
  const int beta = tree.node(tree.findBranch(2, 1)).parent;
  EXPECT_EQ(tree.checkState(2), RightsCheck::Partial);
  EXPECT_EQ(tree.checkState(beta), RightsCheck::Unchecked);
  // "Selecionar Todas" has no branches below it, yet it shows the state of the whole tree.
  EXPECT_EQ(tree.checkState(1), RightsCheck::Partial);
  EXPECT_EQ(tree.checkState(0), RightsCheck::Partial);
  EXPECT_EQ(tree.checkState(tree.findBranch(1, 1)), RightsCheck::Unchecked);

  tree.setChecked(1, true); // "Selecionar Todas"
  EXPECT_TRUE(tree.isChecked(0));
  EXPECT_EQ(tree.checkState(0), RightsCheck::Checked);
  // All three branches are marked, even branch 2 of company 1, which was already ticked when
  // loaded.
  EXPECT_EQ(tree.modifiedBranchNodes().size(), 3u);
  // Forgets which branches were modified but keeps their ticks, so the next list holds only the
  // branch changed after it.
  tree.clearMarks();
  tree.setChecked(tree.findBranch(2, 1), false);
  EXPECT_EQ(tree.modifiedBranchNodes(), std::vector<int>{tree.findBranch(2, 1)});
  // Company 1 keeps both its branches and stays checked, while one cleared branch elsewhere is
  // enough to uncheck "Selecionar Todas".
  EXPECT_TRUE(tree.isChecked(2));
  EXPECT_FALSE(tree.isChecked(1));
}

} // namespace
