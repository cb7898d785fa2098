#pragma once

#include <QKeyEvent>
#include <QObject>

// Under X11's key bindings a line edit claims some control keys (Ctrl+E:
// end of line) before any shortcut sees them; the offscreen platform's
// bindings do not. Installed on a control, this gives it the same claim on
// one key.
namespace ld::test {

class ClaimsKey : public QObject {
public:
  ClaimsKey(QObject* control, QKeyCombination key) : QObject(control), m_key(key) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    if (static_cast<QKeyEvent*>(event)->keyCombination() != m_key) return false;
    event->accept();
    return true;
  }

private:
  QKeyCombination m_key;
};

} // namespace ld::test
