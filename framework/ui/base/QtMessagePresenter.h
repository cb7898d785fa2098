#pragma once

#include "framework/base/Messages.h"

// The message boxes on screen: a modal QMessageBox over the active window
// with the request's caption, icon and buttons (Portuguese button texts), the
// text shown as plain text as given (only an overlong text is cut, see
// shownText), and the application's beep first when the request asks for it.
// Once the program is ending on a termination signal (TerminationSignals) no
// box is shown: the text goes to the standard error and the answer is that of
// a box closed without a button.
namespace ld {

class QtMessagePresenter : public MessagePresenter {
public:
  MessageAnswer present(const MessageRequest& request) override;

  // What a box shows of a text: a box must stay readable and appear at
  // once, whatever a message carries (a damaged file's megabytes, say).
  // Lines past kMaxShownLineLength characters are cut, lines past
  // kMaxShownLines are left out, and the whole stays within
  // kMaxShownLength characters; every cut ends in "…". Shorter texts are
  // shown exactly as given.
  static constexpr qsizetype kMaxShownLines = 40;
  static constexpr qsizetype kMaxShownLineLength = 300;
  static constexpr qsizetype kMaxShownLength = 4000;
  static QString shownText(const QString& text);
};

} // namespace ld
