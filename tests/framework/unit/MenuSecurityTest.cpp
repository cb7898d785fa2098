/*
 * Exercises the rights layer of the menu tree: the options of one entry, the walks that hand out
 * rights and visibility by access number, the lookups by action and command, and the side-panel
 * tree built from the result. The walks take a callback from access number to rights or
 * visibility, so a test states the user's rights in a lambda and then reads the state left on the
 * entries. Some tests run on a small hand-made menu, others on the full one from
 * BuildRovevozoMainMenu. The order of the walks matters: a restricted entry gets no rights until
 * the visibility walk has turned it normal.
 */
#include "framework/shell/MenuSecurity.h"
#include "framework/shell/CommandMenuRovevozo.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace ld::fw;

namespace {

// Insert, edit and delete rights do not open an entry by themselves; browse or partial must be
// among the options.
TEST(MenuSecurity, EnabledExactlyWithBrowseOrPartial) {
  struct Case {
    TSecurityOptions options;
    bool enabled;
  };
  const Case cases[] = {
      {{}, false},        {{taInsert, taEdit}, false}, {{taInsert, taEdit, taDelete}, false},
      {{taBrowse}, true}, {{taPartial}, true},         {{taPartial, taInsert}, true},
  };
  for (const Case& c : cases) {
    // A fresh entry for each case, so the disabled start is checked every time and no options
    // carry over from the case before.
    TMenuSecurity item(QStringLiteral("&Empresas/Filiais"));
    EXPECT_FALSE(item.isEnabled()) << "secured entries start disabled";
    item.SetOptions(c.options);
    EXPECT_EQ(item.isEnabled(), c.enabled) << c.options.bits();
    // Enabling by hand cannot go past the rights.
    item.SetEnabled(true);
    EXPECT_EQ(item.isEnabled(), c.enabled) << c.options.bits();
  }
}

TEST(MenuSecurity, BoundActionFollowsAndGivesTheRightNumber) {
  MenuAction action(QStringLiteral("actUsuarios"), QStringLiteral("Grupos/&Usuários"));
  action.setTag(4180);
  TMenuSecurity item(QStringLiteral("Grupos/&Usuários"));
  item.setTag(12);
  item.setAction(&action);
  // While an action is bound, its tag wins over the entry's own: 4180, not 12. The entry's tag is
  // kept, not overwritten, which is why 12 comes back after unbinding.
  EXPECT_EQ(item.accessId(), 4180);

  // Options are set on the entry alone, yet the action is what gets read: the entry passes its
  // enabled state on to it.
  item.SetOptions({taInsert});
  EXPECT_FALSE(action.isEnabled());
  item.SetOptions({taBrowse});
  EXPECT_TRUE(action.isEnabled());

  item.setAction(nullptr);
  EXPECT_EQ(item.accessId(), 12);
}

TEST(MenuSecurity, DisplayNameFallsBackToTheCaption) {
  TMenuSecurity item(QStringLiteral("&Plano de Contas/Patrimônio"));
  // The fallback is the raw caption, with its "&" still in it.
  EXPECT_EQ(item.GetDisplayName(), QStringLiteral("&Plano de Contas/Patrimônio"));
  item.setDisplayName(QStringLiteral("Plano de contas"));
  EXPECT_EQ(item.GetDisplayName(), QStringLiteral("Plano de contas"));
}

// A small menu: a secured top-level with a secured child, a plain child
// holding a secured grandchild (never reached), and a restricted child.
struct SmallMenu {
  // Must stay the first member: the entries below take it, or one another, as parent in their
  // initialisers, and members are initialised in order of declaration.
  MenuItem root;
  TMenuSecurity* top = new TMenuSecurity(QStringLiteral("Cadastro"), &root);
  TMenuSecurity* child = new TMenuSecurity(QStringLiteral("A"), top);
  MenuItem* plain = new MenuItem(QStringLiteral("Plain"), top);
  TMenuSecurity* underPlain = new TMenuSecurity(QStringLiteral("B"), plain);
  TMenuSecurity* restricted = new TMenuSecurity(QStringLiteral("C"), top);

  SmallMenu() {
    top->setTag(10);
    child->setTag(11);
    underPlain->setTag(12);
    restricted->setTag(13);
    restricted->StyleItem = TStyleItem::stRestricted;
  }
};

TEST(MenuSecurity, ApplyMenuAccessWalksOnlySecuredEntriesAndSkipsRestricted) {
  SmallMenu m;
  std::vector<int> asked;
  ApplyMenuAccess(&m.root, [&asked](int id) {
    asked.push_back(id);
    return TSecurityOptions{taBrowse};
  });
  // 10 before 11 shows that a parent is asked about before its child. 12 is missing because it
  // sits under a plain entry, 13 because its entry is restricted.
  EXPECT_EQ(asked, (std::vector<int>{10, 11}));
  EXPECT_TRUE(m.top->isEnabled());
  EXPECT_TRUE(m.child->isEnabled());
  // Neither this entry nor the restricted one was asked about, so both keep the disabled state
  // that secured entries start with.
  EXPECT_FALSE(m.underPlain->isEnabled());
  EXPECT_FALSE(m.restricted->isEnabled());

  try {
    // Written as try and catch, not EXPECT_THROW, because the text of the exception is checked as
    // well as its type.
    ApplyMenuAccess(nullptr, [](int) { return TSecurityOptions(); });
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "BuildAcess [parametro nulo]");
  }
}

TEST(MenuSecurity, VisibilityMakesAVisibleRestrictedEntryNormal) {
  SmallMenu m;
  // Number 13 is answered with true, and that answer is what changes the restricted entry's style
  // to normal.
  ApplyMenuVisibility(&m.root, [](int id) { return id != 11; });
  EXPECT_TRUE(m.top->isVisible());
  EXPECT_FALSE(m.child->isVisible());
  EXPECT_TRUE(m.restricted->isVisible());
  EXPECT_EQ(m.restricted->StyleItem, TStyleItem::stNormal);

  // Now it takes the user's rights like any other entry.
  ApplyMenuAccess(&m.root, [](int) { return TSecurityOptions{taBrowse}; });
  EXPECT_TRUE(m.restricted->isEnabled());

  EXPECT_THROW(ApplyMenuVisibility(nullptr, [](int) { return true; }), std::invalid_argument);
}

TEST(MenuSecurity, ActionLookupFindsTheFirstBoundSecuredEntry) {
  SmallMenu m;
  MenuAction action(QStringLiteral("act"), QStringLiteral("X"));
  m.underPlain->setAction(&action); // not reachable: under a plain entry
  EXPECT_EQ(findSecuredItemForAction(m.root, &action), nullptr);
  m.restricted->setAction(&action);
  // The restricted style does not hide an entry from this lookup; only a plain parent does.
  EXPECT_EQ(findSecuredItemForAction(m.root, &action), m.restricted);
  m.child->setAction(&action);
  // Both entries now hold the action. The child was added to the top entry earlier, so the search
  // meets it first.
  EXPECT_EQ(findSecuredItemForAction(m.root, &action), m.child);
}

// Lists one level only: children are not entered, so a group shows up as its single caption.
QStringList captions(const std::vector<OutlookNode>& nodes) {
  QStringList out;
  for (const OutlookNode& n : nodes)
    out << n.caption;
  return out;
}

TEST(MenuSecurity, SidePanelTreeOfTheRegistrationMenu) {
  MenuItem root;
  BuildRovevozoMainMenu(root, MainMenuActions{});
  ApplyMenuAccess(&root, [](int) { return TSecurityOptions{taBrowse}; });
  const MenuItem* cadastro = root.findByName(QString::fromLatin1(menu_names::cadastro));
  ASSERT_NE(cadastro, nullptr);

  const std::vector<OutlookNode> nodes = BuildOutlookNodes(*cadastro);
  // The group of settings, then the two entries that follow it at the root;
  // separators, the hidden entry and captions' "&" are left out.
  EXPECT_EQ(
      captions(nodes),
      (QStringList{QStringLiteral("Empresas/Filiais"), QStringLiteral("Grupos/Usuários"),
                   QStringLiteral("Municipio"), QStringLiteral("País"), QStringLiteral("Contador"),
                   QStringLiteral("Centro de Custo"), QStringLiteral("Plano de Contas/Patrimônio"),
                   QStringLiteral("Aglutinação de Conta"), QStringLiteral("Histórico Gerais"),
                   QStringLiteral("Configurações"), QStringLiteral("Vincular Filiais ao Plano de Contas"),
                   QStringLiteral("Vincular Centro de Custo ao Plano de Contas")}));
  // Index 9 is "Configurações", the tenth caption above. A group has no menu entry behind it,
  // hence the null item, while the node after it is a real entry.
  const OutlookNode& group = nodes.at(9);
  EXPECT_EQ(group.item, nullptr);
  EXPECT_EQ(group.children.size(), 7u);
  EXPECT_EQ(group.children.front().caption, QStringLiteral("Encerramento, Depreciação e Correção"));
  EXPECT_NE(nodes.at(10).item, nullptr);

  // An entry without rights disappears from the tree.
  ApplyMenuAccess(&root, [](int id) { return id == 31 ? TSecurityOptions() : TSecurityOptions{taBrowse}; });
  // Withholding number 31 alone takes out "País", so the tree reflects the rights at the moment of
  // the call and must be rebuilt after they change.
  EXPECT_FALSE(captions(BuildOutlookNodes(*cadastro)).contains(QStringLiteral("País")));
}

TEST(MenuSecurity, RovevozoMenuSharesRight26AndKeepsRestrictedEntries) {
  MenuItem root;
  BuildRovevozoMainMenu(root, MainMenuActions{});
  std::map<int, QStringList> byRight;
  int database = 0;
  QStringList restricted;
  // Captions are gathered per access number in the order of the walk, so the lists compared below
  // also fix the order of the entries.
  forEachSecuredItem(root, [&](TMenuSecurity& item) {
    byRight[item.accessId()] << item.caption();
    if (item.TypeAcess == TTypeSecurity::tsDatabase) ++database;
    if (item.StyleItem == TStyleItem::stRestricted) restricted << item.caption();
  });
  EXPECT_EQ(byRight[26],
            (QStringList{QStringLiteral("&Municipio"), QStringLiteral("Demonstrativos &Contábies")}));
  EXPECT_EQ(database, 17);
  EXPECT_EQ(restricted, (QStringList{QStringLiteral("Gerar SPED"), QStringLiteral("Gerar SINCO"),
                                     QStringLiteral("Gerar MANAD Rarorivu")}));
  const TMenuSecurity* grouped = findCommandItem(root, QStringLiteral("PluginDREGerencialAgrupadoA"));
  ASSERT_NE(grouped, nullptr);
  // This command entry carries access number 0, so it shares no number with a numbered right such
  // as 26.
  EXPECT_EQ(grouped->accessId(), 0);

  // A user granted right 26 sees both entries.
  ApplyMenuAccess(&root, [](int id) { return id == 26 ? TSecurityOptions{taBrowse} : TSecurityOptions(); });
  EXPECT_TRUE(findCommandItem(root, QStringLiteral("PluginMunicipio"))->isEnabled());
  EXPECT_TRUE(findCommandItem(root, QStringLiteral("PluginDemonstrativo"))->isEnabled());
}

} // namespace
