#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ld::test {

// Runs `act` on the top-level window named `objectName` as soon as it is
// shown (typically a modal dialog that the code under test is about to
// exec()). A window that never shows up within the time limit fails nothing
// here; the caller's expectations catch it. Any modal left open after the
// limit is closed, so a test never hangs.
inline void whenShown(const QString& objectName, const std::function<void(QWidget*)>& act,
                      int limitMs = 5000) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == objectName && w->isVisible()) {
        timer->stop();
        timer->deleteLater();
        delete clock;
        act(w);
        return;
      }
    }
    if (clock->elapsed() > limitMs) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  });
  timer->start(10);
}

} // namespace ld::test
