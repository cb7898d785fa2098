#pragma once

#include <QString>

class QWidget;

// Small operations on controls and on the application's windows.
namespace ld {

// Enables or disables the control and paints its background to match: the
// window colour when enabled, the button-face colour when disabled.
void EnableControl(QWidget* control, bool enabled);

// Focuses the control when it can take focus and selects the first
// occurrence of Text (case-sensitive) in the control's text. True when Text
// occurs. Works on line edits, editable combo boxes and text editors.
bool FocusAndSelectText(const QString& text, QWidget* control);

// The number of the application's top-level windows and dialogs (shown or
// not; menus, tool tips and other pop-ups do not count).
int CountOpenForms();

// True when the primary screen is at least 1024 pixels wide.
bool IsScreenWide();

} // namespace ld
