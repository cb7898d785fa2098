#pragma once

#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace ld::fw {

// Line edits keep some control keys for themselves (Ctrl+E moves to the end
// of the line under X11's key bindings), so a screen's shortcut would not
// run while the cursor is in one of its fields. Made with the screen as its
// parent, this gives the key of one of the listed actions, when the action
// is enabled, to the action wherever it is pressed inside the screen.
class ActionKeys : public QObject {
public:
  ActionKeys(QWidget* screen, QList<QAction*> actions);

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* m_screen;
  QList<QAction*> m_actions;
};

} // namespace ld::fw
