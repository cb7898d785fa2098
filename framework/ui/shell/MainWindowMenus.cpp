/*
 * Turns a tree of menu entries into Qt menus and actions and keeps them in step with the entries.
 * bind() drops the previous drawing, walks the tree through drawEntry() and addEntries(), and
 * records in hashes which QAction draws which entry. Later changes arrive through the entries' and
 * actions' changed signals and end in update() or updateAction(). A triggered QAction goes back
 * through the runner to the entry's click() or the action's execute(). QActions made for the
 * action list outlive a rebind; those of plain entries do not.
 */
#include "framework/ui/shell/MainWindowMenus.h"

#include "framework/shell/MenuSecurity.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace ld::fw {

MenuBinder::MenuBinder(QWidget* window, QMenuBar* menuBar, Runner runner)
    : QObject(window), m_window(window), m_menuBar(menuBar), m_runner(std::move(runner)) {}

void MenuBinder::bind(MenuItem& root) {
  // The entries may be gone already (a rebuilt menu): drop the connections,
  // never touch the entries.
  for (const QMetaObject::Connection& connection : std::as_const(m_itemConnections))
    disconnect(connection);
  m_itemConnections.clear();
  m_menuBar->clear();
  for (QMenu* menu : std::as_const(m_menus))
    if (menu) menu->deleteLater();
  // The keys may point to entries that are gone, so only the values are used here. Sub-menu
  // actions belong to their QMenu and go with it; asking action->menu() is still valid because
  // deleteLater() waits for the event loop.
  for (auto it = m_itemActions.constBegin(); it != m_itemActions.constEnd(); ++it) {
    QAction* action = it.value();
    // Own actions of plain entries go; the shared ones stay.
    if (action && !m_actions.values().contains(action) && !action->menu()) {
      m_window->removeAction(action);
      action->deleteLater();
    }
  }
  m_itemActions.clear();
  m_menus.clear();
  m_topLevel.clear();
  m_boundItems.clear();

  m_root = &root;
  for (MenuItem* item : root.items())
    drawEntry(m_menuBar, *item, true);
  // An action's visibility depends on all entries bound to it, and that list was just rebuilt. An
  // action that lost its last entry in the new menu is brought up to date only here.
  for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
    updateAction(const_cast<MenuAction*>(it.key()));
}

void MenuBinder::addEntries(QMenu* menu, MenuItem& parent) {
  for (MenuItem* item : parent.items())
    drawEntry(menu, *item, false);
}

QAction* MenuBinder::drawEntry(QWidget* container, MenuItem& item, bool topLevel) {
  QAction* action = nullptr;
  if (item.isSeparator()) {
    action = new QAction(container);
    action->setSeparator(true);
  } else if (item.count() > 0) {
    auto* menu = new QMenu(item.caption(), container);
    menu->setObjectName(item.objectName());
    // Depth first: the sub-menu is filled before it is recorded and before its own action goes
    // into the container.
    addEntries(menu, item);
    m_menus.insert(&item, menu);
    action = menu->menuAction();
  } else if (MenuAction* bound = item.action()) {
    action = qaction(bound);
    // Recorded before the update() below, so that this entry already counts when the shared
    // action's visibility is worked out.
    m_boundItems[bound].append(QPointer<MenuItem>(&item));
  } else {
    action = new QAction(item.caption(), m_window);
    action->setObjectName(item.objectName());
    QPointer<MenuItem> guarded(&item);
    // The entry is checked at the trigger and again inside the work, since it may be destroyed
    // before the runner gets to it.
    connect(action, &QAction::triggered, this, [this, guarded] {
      if (guarded)
        m_runner([guarded] {
          if (guarded) guarded->click();
        });
    });
    m_window->addAction(action);
  }
  container->addAction(action);
  m_itemActions.insert(&item, action);
  m_topLevel.insert(&item, topLevel);
  // The raw pointer is enough here, as the entry itself is the sender. The connection is kept so
  // that bind() can cut it before the next drawing.
  m_itemConnections.append(connect(&item, &MenuItem::changed, this, [this, ptr = &item] { update(ptr); }));
  update(&item);
  return action;
}

void MenuBinder::update(MenuItem* item) {
  QAction* action = m_itemActions.value(item);
  if (!action) return;
  // The shared QAction takes its text and state from the action, not from this entry; the entry
  // adds only its visibility.
  if (MenuAction* bound = item->action(); bound && !item->isSeparator() && item->count() == 0) {
    updateAction(bound);
    return;
  }
  // Only top-level entries leave the menu bar for the side panel; the flag has no effect on nested
  // ones.
  const bool inSidePanel = m_topLevel.value(item) && item->isMovedToSidePanel();
  action->setVisible(item->isVisible() && !inSidePanel);
  if (item->isSeparator()) return;
  action->setText(item->caption());
  action->setEnabled(item->isEnabled());
  if (!action->menu())
    action->setShortcut(QKeySequence::fromString(item->shortcut(), QKeySequence::PortableText));
}

QAction* MenuBinder::qaction(MenuAction* menuAction) {
  if (!menuAction) return nullptr;
  if (QAction* existing = m_actions.value(menuAction)) return existing;
  auto* action = new QAction(menuAction->caption(), m_window);
  action->setObjectName(menuAction->objectName());
  QPointer<MenuAction> guarded(menuAction);
  connect(action, &QAction::triggered, this, [this, guarded] {
    if (!guarded) return;
    m_runner([guarded] {
      if (guarded) guarded->execute();
    });
    // Checked states belong to the action list.
    if (guarded) updateAction(guarded);
  });
  // Not listed in m_itemConnections, so this link survives a rebind just as the shared QAction
  // does.
  connect(menuAction, &MenuAction::changed, this, [this, guarded] {
    if (guarded) updateAction(guarded);
  });
  m_window->addAction(action);
  m_actions.insert(menuAction, action);
  updateAction(menuAction);
  return action;
}

// One hidden entry hides the shared QAction everywhere: with two bound entries, one visible and
// one hidden, the toolbar button disappears too. Destroyed entries are skipped, and an action
// without entries counts as visible.
bool MenuBinder::boundItemsVisible(const MenuAction* action) const {
  for (const QPointer<MenuItem>& item : m_boundItems.value(action))
    if (item && !item->isVisible()) return false;
  return true;
}

void MenuBinder::updateAction(MenuAction* menuAction) {
  QAction* action = m_actions.value(menuAction);
  if (!action) return;
  action->setText(menuAction->caption());
  action->setToolTip(menuAction->hint().isEmpty() ? menuAction->caption() : menuAction->hint());
  action->setShortcut(QKeySequence::fromString(menuAction->shortcut(), QKeySequence::PortableText));
  action->setEnabled(menuAction->isEnabled());
  action->setVisible(menuAction->isVisible() && boundItemsVisible(menuAction));
  action->setCheckable(menuAction->isCheckable());
  // setChecked() does not emit triggered, so copying the state here cannot run the command again.
  if (menuAction->isCheckable()) action->setChecked(menuAction->isChecked());
}

QAction* MenuBinder::qaction(const MenuItem* item) const {
  return m_itemActions.value(item);
}

QMenu* MenuBinder::menu(const MenuItem* item) const {
  return m_menus.value(item);
}

} // namespace ld::fw
