#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ld::fw {

class MenuAction;
class MenuItem;

// Draws the main menu's entries in a menu bar and keeps the drawing in step
// with them: captions, shortcuts, enabled and visible states. An action of the
// action list is drawn by one QAction, shared by every menu entry and toolbar
// button bound to it. Every command's QAction is also added to the window, so
// its shortcut works while its top-level menu shows in the side panel.
class MenuBinder : public QObject {
  Q_OBJECT

public:
  // Runs a user command and shows what it raises.
  using Runner = std::function<void(const std::function<void()>&)>;

  MenuBinder(QWidget* window, QMenuBar* menuBar, Runner runner);

  // Draws the whole menu (again).
  void bind(MenuItem& root);
  // The QAction of an action of the action list (created on first use).
  QAction* qaction(MenuAction* action);
  // The QAction that draws a menu entry (a sub-menu's menu action for an
  // entry with sub-entries); nullptr when the entry is not drawn.
  QAction* qaction(const MenuItem* item) const;
  QMenu* menu(const MenuItem* item) const;

private:
  void addEntries(QMenu* menu, MenuItem& parent);
  QAction* drawEntry(QWidget* container, MenuItem& item, bool topLevel);
  void update(MenuItem* item);
  void updateAction(MenuAction* action);
  bool boundItemsVisible(const MenuAction* action) const;

  QWidget* m_window;
  QMenuBar* m_menuBar;
  Runner m_runner;
  QPointer<MenuItem> m_root;
  QHash<const MenuItem*, QAction*> m_itemActions;
  QHash<const MenuItem*, QMenu*> m_menus;
  QHash<const MenuItem*, bool> m_topLevel;
  QHash<const MenuAction*, QAction*> m_actions;
  QHash<const MenuAction*, QList<QPointer<MenuItem>>> m_boundItems;
  QList<QMetaObject::Connection> m_itemConnections;
};

} // namespace ld::fw
