/*
 * Small helpers for widgets that keep no state between calls: switching a control on or off with a
 * matching background, focusing a control and selecting a text in it, counting top-level windows
 * and judging the screen width. The two that take a control accept null.
 */
#include "framework/ui/base/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace ld {

namespace {

bool canTakeFocus(const QWidget* control) {
  return control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus;
}

// Selects [start, start + length) in a document-based editor.
template <typename Editor> void selectInDocument(Editor* editor, qsizetype start, qsizetype length) {
  QTextCursor cursor = editor->textCursor();
  // The first call moves anchor and cursor together, the second only the cursor: start 4 and
  // length 3 give anchor 4 and cursor 7. textCursor() returns a copy, so the selection shows only
  // after setTextCursor().
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
}

} // namespace

void EnableControl(QWidget* control, bool enabled) {
  if (!control) return;
  control->setEnabled(enabled);
  const QPalette application = QApplication::palette();
  // Both colours come from the application's palette, not the control's, so repeated switching
  // always returns to the same background.
  const QColor background = enabled ? application.color(QPalette::Active, QPalette::Base)
                                    : application.color(QPalette::Active, QPalette::Button);
  QPalette palette = control->palette();
  // Qt picks the colour group by the widget's state, so all three are set to keep the background
  // the same in each.
  palette.setColor(QPalette::Active, QPalette::Base, background);
  palette.setColor(QPalette::Inactive, QPalette::Base, background);
  palette.setColor(QPalette::Disabled, QPalette::Base, background);
  control->setPalette(palette);
}

bool FocusAndSelectText(const QString& text, QWidget* control) {
  if (!control) return false;
  // Focus is given even when the text is empty or not found; the result reports only whether
  // something was selected.
  if (canTakeFocus(control)) control->setFocus(Qt::OtherFocusReason);
  if (text.isEmpty()) return false;

  QLineEdit* lineEdit = qobject_cast<QLineEdit*>(control);
  // A combo box that is not editable has no line edit, so it passes the branches below and ends in
  // false.
  if (auto* combo = qobject_cast<QComboBox*>(control)) lineEdit = combo->lineEdit();
  if (lineEdit) {
    // The first exact match counts: "ana" in "Ana banana" is found at 5, not 0.
    const qsizetype at = lineEdit->text().indexOf(text, 0, Qt::CaseSensitive);
    if (at < 0) return false;
    lineEdit->setSelection(static_cast<int>(at), static_cast<int>(text.size()));
    return true;
  }
  if (auto* edit = qobject_cast<QTextEdit*>(control)) {
    const qsizetype at = edit->toPlainText().indexOf(text, 0, Qt::CaseSensitive);
    if (at < 0) return false;
    selectInDocument(edit, at, text.size());
    return true;
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
    const qsizetype at = edit->toPlainText().indexOf(text, 0, Qt::CaseSensitive);
    if (at < 0) return false;
    selectInDocument(edit, at, text.size());
    return true;
  }
  return false;
}

int CountOpenForms() {
  int count = 0;
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (const QWidget* window : windows) {
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::SplashScreen:
      ++count;
      break;
    // Popups, tool windows and tooltips are top-level widgets too, but are left out of the count.
    default:
      break;
    }
  }
  return count;
}

bool IsScreenWide() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The width is in device-independent pixels: a 1920-pixel screen at a scale factor of 2 reports
  // 960 and is not wide. Having no screen gives false.
  return screen && screen->geometry().width() >= 1024;
}

} // namespace ld
