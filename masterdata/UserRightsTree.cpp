/*
 * Keeps the rights of a menu as a flat list of nodes with one rights byte per menu entry, and
 * turns check box changes into changes of those bytes. build() lays out the nodes and has to come
 * first, load() then fills the bytes, and setCheck() edits them and marks what has to be written
 * back. A node's index is also its place in the byte and mark lists, so nodes are only appended
 * until the next build. Check states are not stored but worked out from the bytes at each call, so
 * operation nodes and their entry cannot disagree.
 */
#include "masterdata/UserRightsTree.h"

#include "framework/shell/MenuSecurity.h"
#include "framework/shell/MenuSecurityOptions.h"

namespace ld::masterdata {

using namespace ld::fw;

namespace {

// Gives the single bit a node kind stands for. Menu and Browse share the browse bit, so an entry
// and its "Visualizar" node read the same right; the root has none and gives 0.
std::uint8_t bitOf(RightsNodeKind kind) {
  switch (kind) {
  case RightsNodeKind::Insert:
    return 1u << taInsert;
  case RightsNodeKind::Edit:
    return 1u << taEdit;
  case RightsNodeKind::Delete:
    return 1u << taDelete;
  case RightsNodeKind::Browse:
  case RightsNodeKind::Menu:
    return 1u << taBrowse;
  case RightsNodeKind::Root:
    break;
  }
  return 0;
}

constexpr std::uint8_t kPartial = 1u << taPartial;
constexpr std::uint8_t kBrowse = 1u << taBrowse;
// The five lowest bits: 1 + 2 + 4 + 8 + 16 = 31.
constexpr std::uint8_t kAll = 0x1F;

} // namespace

// The parent must already be in the list, because its child list is extended here. All three lists
// grow together to keep one index valid in each; operation nodes get a byte too, but theirs stays
// 0 and unused.
int UserRightsTree::add(RightsNode node) {
  const int index = count();
  if (node.parent >= 0) m_nodes[static_cast<size_t>(node.parent)].children.push_back(index);
  if (node.kind == RightsNodeKind::Menu) node.owner = index;
  m_nodes.push_back(std::move(node));
  m_bytes.push_back(0);
  m_modified.push_back(false);
  return index;
}

void UserRightsTree::addMenu(const MenuItem& item, int parent) {
  for (MenuItem* child : item.items()) {
    auto* secured = qobject_cast<TMenuSecurity*>(child);
    // Skipping an entry that is not secured also skips everything under it, as the recursion is
    // not reached.
    if (!secured) continue;
    RightsNode n;
    n.text = secured->GetDisplayName();
    n.kind = RightsNodeKind::Menu;
    n.parent = parent;
    n.accessId = secured->accessId();
    const int menu = add(n);
    // The operations are added before the sub-entries, with "Visualizar" last; setCheck() relies
    // on this order to recognise a database entry.
    if (secured->TypeAcess == TTypeSecurity::tsDatabase) {
      const std::pair<const char*, RightsNodeKind> operations[] = {{"Incluir", RightsNodeKind::Insert},
                                                                   {"Alterar", RightsNodeKind::Edit},
                                                                   {"Excluir", RightsNodeKind::Delete},
                                                                   {"Visualizar", RightsNodeKind::Browse}};
      for (const auto& [text, kind] : operations) {
        RightsNode op;
        op.text = QString::fromUtf8(text);
        op.kind = kind;
        op.parent = menu;
        op.accessId = n.accessId;
        op.owner = menu;
        add(op);
      }
    }
    addMenu(*secured, menu);
  }
}

void UserRightsTree::build(const MenuItem& mainMenu) {
  m_nodes.clear();
  m_bytes.clear();
  m_modified.clear();
  RightsNode root;
  root.text = QStringLiteral("Acesso");
  root.kind = RightsNodeKind::Root;
  add(root);
  addMenu(mainMenu, 0);
  m_built = true;
  m_touched = false;
}

int UserRightsTree::findMenuNode(int accessId) const {
  for (int i = 0; i < count(); ++i)
    if (m_nodes[static_cast<size_t>(i)].kind == RightsNodeKind::Menu &&
        m_nodes[static_cast<size_t>(i)].accessId == accessId)
      return i;
  return -1;
}

void UserRightsTree::load(const std::function<TSecurityOptions(int)>& rightsOf) {
  for (int i = 0; i < count(); ++i) {
    const RightsNode& n = m_nodes[static_cast<size_t>(i)];
    if (n.kind == RightsNodeKind::Menu) m_bytes[static_cast<size_t>(i)] = toByte(rightsOf(n.accessId));
  }
  clearMarks();
}

TSecurityOptions UserRightsTree::rights(int index) const {
  const RightsNode& n = node(index);
  // The root has no owner, and its -1 must not be used as an index into the bytes.
  if (n.owner < 0) return {};
  return securityOptionsFromByte(m_bytes[static_cast<size_t>(n.owner)]);
}

bool UserRightsTree::isModified(int menuNode) const {
  return m_modified.at(static_cast<size_t>(menuNode));
}

RightsCheck UserRightsTree::checkState(int index) const {
  const RightsNode& n = node(index);
  if (n.kind == RightsNodeKind::Root) return RightsCheck::Unchecked;
  const std::uint8_t byte = m_bytes[static_cast<size_t>(n.owner)];
  if (n.kind == RightsNodeKind::Menu) {
    if (!n.children.empty() && (byte & kPartial)) return RightsCheck::Partial;
    return (byte & kBrowse) ? RightsCheck::Checked : RightsCheck::Unchecked;
  }
  return (byte & bitOf(n.kind)) ? RightsCheck::Checked : RightsCheck::Unchecked;
}

// Combines a node's own state with the shown states below it, stopping as soon as both a checked
// and an unchecked one were met. A database entry without sub-entries and with byte 2 (browse
// only) shows partial, since "Incluir" is unchecked; with 30 (2 + 4 + 8 + 16) it shows checked.
RightsCheck UserRightsTree::shownState(int index) const {
  const RightsNode& n = node(index);
  if (n.kind != RightsNodeKind::Root && n.children.empty()) return checkState(index);
  bool anyChecked = false;
  bool anyUnchecked = false;
  auto count = [&](RightsCheck c) {
    if (c == RightsCheck::Partial) {
      // A partial state counts as both, which makes every node above it partial too.
      anyChecked = anyUnchecked = true;
      return;
    }
    (c == RightsCheck::Checked ? anyChecked : anyUnchecked) = true;
  };
  if (n.kind != RightsNodeKind::Root) count(checkState(index));
  for (int child : n.children) {
    count(shownState(child));
    if (anyChecked && anyUnchecked) return RightsCheck::Partial;
  }
  if (anyChecked && anyUnchecked) return RightsCheck::Partial;
  return anyChecked ? RightsCheck::Checked : RightsCheck::Unchecked;
}

void UserRightsTree::setSubtree(int menuNode, bool on, bool clicked) {
  const RightsNode& n = node(menuNode);
  std::uint8_t& byte = m_bytes[static_cast<size_t>(menuNode)];
  const std::uint8_t before = byte;
  if (on) {
    byte = static_cast<std::uint8_t>((byte | kBrowse) & ~kPartial);
    // Adds only the bits of the operations the entry has, so from 0 a database entry gets 2 + 4 +
    // 8 + 16 = 30 and a plain one 2. Sub-entries have their own bytes and are handled below.
    for (int child : n.children)
      if (node(child).kind != RightsNodeKind::Menu) byte |= bitOf(node(child).kind);
  } else {
    byte = 0;
  }
  // The clicked entry is marked even if its byte stays the same; entries reached through it are
  // marked only on a real change.
  if (clicked || byte != before) m_modified[static_cast<size_t>(menuNode)] = true;
  for (int child : n.children)
    if (node(child).kind == RightsNodeKind::Menu) setSubtree(child, on, false);
}

void UserRightsTree::setCheck(int index, RightsCheck check) {
  const RightsNode& n = node(index);
  if (n.kind == RightsNodeKind::Root) {
    if (check == RightsCheck::Partial) return;
    for (int child : n.children)
      setSubtree(child, check == RightsCheck::Checked, false);
    // No entry counts as clicked here, so checking the root of a tree that already has everything
    // leaves the touched mark as it was.
    m_touched = m_touched || !modifiedMenuNodes().empty();
    return;
  }
  if (n.kind == RightsNodeKind::Menu && check != RightsCheck::Partial) {
    setSubtree(index, check == RightsCheck::Checked, true);
    m_touched = true;
    return;
  }
  // Reached by operation nodes and by a menu node set to partial; both work on the byte of the
  // owning entry.
  std::uint8_t& byte = m_bytes[static_cast<size_t>(n.owner)];
  switch (n.kind) {
  case RightsNodeKind::Insert:
  case RightsNodeKind::Edit:
  case RightsNodeKind::Delete:
    if (check == RightsCheck::Unchecked)
      byte &= static_cast<std::uint8_t>(~bitOf(n.kind));
    else
      byte |= bitOf(n.kind);
    break;
  // Partial and browse replace each other here, while insert, edit and delete are kept. Unchecking
  // clears those three as well, so 14 (browse, insert, edit) becomes 0.
  default:
    if (check == RightsCheck::Checked)
      byte = static_cast<std::uint8_t>((byte | kBrowse) & ~kPartial);
    else if (check == RightsCheck::Partial)
      byte = static_cast<std::uint8_t>((byte | kPartial) & ~kBrowse);
    else
      byte &= static_cast<std::uint8_t>(~kAll);
    break;
  }
  // A database entry that may be opened at all may be looked at.
  const RightsNode& menu = node(n.owner);
  // Four children ending in "Visualizar" mean a database entry with no sub-entries. Setting such
  // an entry to partial from 0 gives 1, and browse is added to make 3; a byte of 4 (insert alone)
  // is left as it is.
  if (menu.children.size() == 4 && node(menu.children.back()).kind == RightsNodeKind::Browse &&
      (byte & (kBrowse | kPartial)))
    byte |= kBrowse;
  m_modified[static_cast<size_t>(n.owner)] = true;
  m_touched = true;
}

void UserRightsTree::clearMarks() {
  std::fill(m_modified.begin(), m_modified.end(), false);
  m_touched = false;
}

// Walks the nodes by index, so a parent entry comes before its sub-entries.
std::vector<int> UserRightsTree::modifiedMenuNodes() const {
  std::vector<int> out;
  for (int i = 0; i < count(); ++i)
    if (m_nodes[static_cast<size_t>(i)].kind == RightsNodeKind::Menu && m_modified[static_cast<size_t>(i)])
      out.push_back(i);
  return out;
}

} // namespace ld::masterdata
