#pragma once

#include "framework/session/SysTableSecurity.h"
#include "masterdata/RightsCheck.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace ld::fw {
class MenuItem;
}

// The rights tree of the users screen, without widgets: the root "Acesso",
// one menu node per secured menu entry nested as the menu nests, and under
// an entry whose rights are of the database kind the four operation nodes
// "Incluir", "Alterar", "Excluir" and "Visualizar", which share their menu
// node's rights byte (bits: 1 partial, 2 browse, 4 insert, 8 edit, 16
// delete). The screen draws the nodes with their check states and hands
// the user's clicks back here.
namespace ld::masterdata {

enum class RightsNodeKind { Root, Menu, Insert, Edit, Delete, Browse };

struct RightsNode {
  QString text;
  RightsNodeKind kind = RightsNodeKind::Menu;
  int parent = -1;           // index of the parent node, -1 for the root
  std::vector<int> children; // indexes, in menu order
  int accessId = 0;          // the entry's right number (menu and operation nodes)
  int owner = -1;            // the menu node whose byte this node shows (itself for a menu node)
};

class UserRightsTree {
public:
  // Builds the nodes from the main menu: every secured top-level entry and,
  // recursively, its secured sub-entries.
  void build(const fw::MenuItem& mainMenu);
  bool isBuilt() const { return m_built; }

  const std::vector<RightsNode>& nodes() const { return m_nodes; }
  const RightsNode& node(int index) const { return m_nodes.at(static_cast<size_t>(index)); }
  int count() const { return static_cast<int>(m_nodes.size()); }
  // The first menu node of that right number, -1 when none.
  int findMenuNode(int accessId) const;

  // Reloads every menu node's byte from `rightsOf` (its right number) and
  // clears every modified mark and the touched mark.
  void load(const std::function<fw::TSecurityOptions(int accessId)>& rightsOf);

  // A node's own state, from its byte alone: a menu node partially checked
  // when it has children and the partial bit, checked with the browse bit,
  // else unchecked; an operation node the bit of its kind ("Visualizar":
  // browse).
  RightsCheck checkState(int index) const;
  // What the node's check box shows: its own state where it has no
  // children; over children, checked when it and every node under it are
  // checked, unchecked when none is, else partially checked. The root
  // shows the state of the whole tree. Only drawn: no byte changes.
  RightsCheck shownState(int index) const;
  // The byte a node works on (its menu node's).
  fw::TSecurityOptions rights(int index) const;
  bool isModified(int menuNode) const;

  // The user sets a node's check box: "Incluir", "Alterar" and "Excluir"
  // set or clear their bit; "Visualizar" checked sets browse (and clears
  // partial), unchecked clears all five bits. A menu node checked gives
  // itself and every entry under it all that its box shows (browse, and
  // insert, edit and delete where the entry has those operations; partial
  // cleared); unchecked clears all five bits on itself and every entry
  // under it; partially checked sets its own partial bit (and clears its
  // browse). A database entry left with browse or partial gets browse
  // (its "Visualizar" shows checked). Marks the clicked node's byte
  // modified, and every other byte it changed, and the tree touched. The
  // root carries no rights of its own: checking or unchecking it does so
  // to every entry of the tree.
  void setCheck(int index, RightsCheck check);

  bool touched() const { return m_touched; }
  void clearMarks();

  // The menu nodes whose byte was changed, in tree order.
  std::vector<int> modifiedMenuNodes() const;

private:
  int add(RightsNode node);
  void addMenu(const fw::MenuItem& item, int parent);
  // Gives a menu node and every entry under it all rights its box shows
  // (`on`) or none.
  void setSubtree(int menuNode, bool on, bool clicked);

  std::vector<RightsNode> m_nodes;
  std::vector<std::uint8_t> m_bytes; // per node; meaningful on menu nodes
  std::vector<bool> m_modified;
  bool m_built = false;
  bool m_touched = false;
};

} // namespace ld::masterdata
