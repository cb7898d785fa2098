#include "framework/ui/base/ActionKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ld::fw {

ActionKeys::ActionKeys(QWidget* screen, QList<QAction*> actions)
    : QObject(screen), m_screen(screen), m_actions(std::move(actions)) {
  // On the application: its filters see the event before the control does.
  qApp->installEventFilter(this);
}

bool ActionKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
  if (!m_screen->isAncestorOf(static_cast<QWidget*>(watched))) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  for (const QAction* a : std::as_const(m_actions))
    if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) {
      event->ignore(); // not the control's key: the shortcut runs
      return true;
    }
  return false;
}

} // namespace ld::fw
