/*
 * Implements the menu as a tree of entries, the actions they can share, and the secured entries
 * whose enabled state follows access rights. A rights pass walks the secured entries, asks a
 * callback about each access number and stores the answer, which enables or disables the entry and
 * its action. The side-panel tree is then read from whatever is visible and enabled, so it has to
 * be built again after rights change.
 */
#include "framework/shell/MenuSecurity.h"

#include <stdexcept>

namespace ld::fw {

// --- MenuAction -------------------------------------------------------------

MenuAction::MenuAction(const QString& name, const QString& caption, QObject* parent)
    : QObject(parent), m_caption(caption) {
  setObjectName(name);
}

// Like the other setters, it returns early on an equal value, so changed() means a real change and
// a listener that writes the same value back does not start a loop.
void MenuAction::setCaption(const QString& caption) {
  if (caption == m_caption) return;
  m_caption = caption;
  emit changed();
}

void MenuAction::setHint(const QString& hint) {
  if (hint == m_hint) return;
  m_hint = hint;
  emit changed();
}

void MenuAction::setShortcut(const QString& shortcut) {
  if (shortcut == m_shortcut) return;
  m_shortcut = shortcut;
  emit changed();
}

void MenuAction::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  emit changed();
}

void MenuAction::setVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  emit changed();
}

void MenuAction::setCheckable(bool checkable) {
  if (checkable == m_checkable) return;
  m_checkable = checkable;
  emit changed();
}

void MenuAction::setChecked(bool checked) {
  if (checked == m_checked) return;
  m_checked = checked;
  emit changed();
}

// True means that a handler ran, not that its work succeeded. A disabled action, or one without a
// handler, does nothing and returns false.
bool MenuAction::execute() {
  if (!m_enabled || !m_handler) return false;
  // A copy: the handler may replace itself.
  Handler handler = m_handler;
  handler(*this);
  return true;
}

// --- MenuItem ---------------------------------------------------------------

MenuItem::MenuItem(const QString& caption, MenuItem* parent) : m_caption(caption) {
  if (parent) parent->add(this);
}

MenuItem::~MenuItem() {
  // The QObject base deletes the sub-entries; forget them first so that
  // nothing walks a half-destroyed tree.
  m_items.clear();
}

// Makes this entry the QObject parent and so the owner of the child. Null and a child already held
// here are ignored, which keeps an entry from being listed twice.
void MenuItem::add(MenuItem* child) {
  if (!child || child->m_parent == this) return;
  child->setParent(this);
  child->m_parent = this;
  m_items.push_back(child);
  emit itemsChanged();
}

MenuItem* MenuItem::addSeparator(const QString& name) {
  auto* separator = new MenuItem(QStringLiteral("-"), this);
  separator->setSeparator(true);
  separator->setObjectName(name);
  return separator;
}

void MenuItem::clear() {
  // Emptying the list before deleting means that code triggered by a child's destruction sees no
  // entries instead of dangling pointers.
  std::vector<MenuItem*> items;
  items.swap(m_items);
  for (MenuItem* child : items)
    delete child;
  emit itemsChanged();
}

// Depth first: everything below an entry is searched before its next sibling, so with equal names
// the first in menu order wins.
MenuItem* MenuItem::findByName(const QString& name) const {
  for (MenuItem* child : m_items) {
    if (child->objectName() == name) return child;
    if (MenuItem* found = child->findByName(name)) return found;
  }
  return nullptr;
}

MenuItem* MenuItem::findByCaption(const QString& caption) const {
  for (MenuItem* child : m_items) {
    // The comparison is exact and includes the ampersand, so "&Municipio" is not found as
    // "Municipio". Separators are skipped so that a search for "-" cannot return one.
    if (!child->isSeparator() && child->caption() == caption) return child;
    if (MenuItem* found = child->findByCaption(caption)) return found;
  }
  return nullptr;
}

bool MenuItem::hasVisibleChild() const {
  for (const MenuItem* child : m_items)
    if (child->isVisible()) return true;
  return false;
}

void MenuItem::setCaption(const QString& caption) {
  if (caption == m_caption) return;
  m_caption = caption;
  emit changed();
}

void MenuItem::setShortcut(const QString& shortcut) {
  if (shortcut == m_shortcut) return;
  m_shortcut = shortcut;
  emit changed();
}

void MenuItem::setVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  emit changed();
}

void MenuItem::setEnabled(bool enabled) {
  setEnabledState(enabled);
}

void MenuItem::setEnabledState(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  emit changed();
}

void MenuItem::setMovedToSidePanel(bool moved) {
  if (moved == m_movedToSidePanel) return;
  m_movedToSidePanel = moved;
  emit changed();
}

void MenuItem::setAction(MenuAction* action) {
  m_action = action;
  emit changed();
}

void MenuItem::click() {
  // A bound action takes precedence: the entry's own handler is not tried even when the action is
  // disabled and declines to run.
  if (m_action) {
    m_action->execute();
    return;
  }
  if (m_handler) {
    Handler handler = m_handler;
    handler(*this);
  }
}

// --- TMenuSecurity ------------------------------------------------------------

TMenuSecurity::TMenuSecurity(const QString& caption, MenuItem* parent) : MenuItem(caption, parent) {
  // Secured entries start disabled: nobody is logged in yet.
  setEnabledState(false);
}

// The signal comes last, so listeners find the options, the entry and its action already in step.
// This also overrides an earlier SetEnabled(false) if the new options grant access.
void TMenuSecurity::SetOptions(TSecurityOptions options) {
  m_options = options;
  setEnabledState(grantsAccess(options));
  if (action()) action()->setEnabled(isEnabled());
  emit optionsChanged();
}

void TMenuSecurity::SetEnabled(bool enabled) {
  if (enabled == isEnabled()) return;
  // Disabling is always allowed, but enabling needs options that grant access, so callers cannot
  // switch on an entry beyond its rights.
  if (enabled && !grantsAccess(m_options)) return;
  setEnabledState(enabled);
}

QString TMenuSecurity::GetDisplayName() const {
  return m_displayName.isEmpty() ? caption() : m_displayName;
}

int TMenuSecurity::accessId() const {
  const int tag = action() ? action()->Tag() : Tag();
  // Keeps the low 16 bits as an unsigned number: 4010 stays 4010, while -1 becomes 65535.
  return static_cast<int>(static_cast<quint16>(tag));
}

// --- Walking ----------------------------------------------------------------

namespace {

void visitSecured(const MenuItem& item, const std::function<void(TMenuSecurity&)>& visit) {
  for (MenuItem* child : item.items()) {
    auto* secured = qobject_cast<TMenuSecurity*>(child);
    // A plain entry or separator ends its branch, so secured entries below it are not reached.
    // Parents are visited before their children, and the visitor must not delete entries during
    // the walk.
    if (!secured) continue;
    visit(*secured);
    visitSecured(*secured, visit);
  }
}

} // namespace

void forEachSecuredItem(const MenuItem& menu, const std::function<void(TMenuSecurity&)>& visit) {
  visitSecured(menu, visit);
}

TMenuSecurity* findSecuredItemForAction(const MenuItem& menu, const MenuAction* action) {
  if (!action) return nullptr;
  TMenuSecurity* found = nullptr;
  forEachSecuredItem(menu, [&](TMenuSecurity& item) {
    // The walk cannot be stopped early, so the test on found keeps the first match.
    if (!found && item.action() == action) found = &item;
  });
  return found;
}

void ApplyMenuAccess(MenuItem* menu, const std::function<TSecurityOptions(int)>& accessFor) {
  if (!menu) throw std::invalid_argument("BuildAcess [parametro nulo]");
  forEachSecuredItem(*menu, [&](TMenuSecurity& item) {
    if (item.StyleItem == TStyleItem::stNormal) item.SetOptions(accessFor(item.accessId()));
  });
}

void ApplyMenuVisibility(MenuItem* menu, const std::function<bool(int)>& anyAccess) {
  if (!menu) throw std::invalid_argument("BuildAcessValidated [parametro nulo]");
  forEachSecuredItem(*menu, [&](TMenuSecurity& item) {
    item.setVisible(anyAccess(item.accessId()));
    // Shown entries become stNormal, the only style ApplyMenuAccess acts on, so this pass belongs
    // before that one. Hidden entries keep their style.
    if (item.isVisible()) item.StyleItem = TStyleItem::stNormal;
  });
}

void ClearMenuAccess(MenuItem& menu) {
  forEachSecuredItem(menu, [](TMenuSecurity& item) { item.SetOptions({}); });
}

// --- Side-panel trees ---------------------------------------------------------

QString stripFirstAmpersand(const QString& caption) {
  QString text = caption;
  // Removes one ampersand at most: "Grupos/&Usuários" becomes "Grupos/Usuários".
  const qsizetype at = text.indexOf(QLatin1Char('&'));
  if (at >= 0) text.remove(at, 1);
  return text;
}

namespace {

void fillNodes(const MenuItem& parent, std::vector<OutlookNode>& level) {
  for (MenuItem* child : parent.items()) {
    auto* secured = qobject_cast<TMenuSecurity*>(child);
    if (!secured || !secured->isVisible() || !secured->isEnabled()) continue;
    OutlookNode node;
    node.caption = stripFirstAmpersand(secured->caption());
    // Only visibility counts here, so an entry whose visible children are all disabled still
    // becomes a group, with no children in it. Just the leaves carry the menu entry.
    if (secured->hasVisibleChild()) {
      fillNodes(*secured, node.children);
    } else {
      node.item = secured;
    }
    level.push_back(std::move(node));
  }
}

} // namespace

std::vector<OutlookNode> BuildOutlookNodes(const MenuItem& topItem) {
  std::vector<OutlookNode> nodes;
  fillNodes(topItem, nodes);
  return nodes;
}

} // namespace ld::fw
