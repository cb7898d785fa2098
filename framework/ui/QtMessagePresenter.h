#pragma once

#include "framework/Messages.h"

// The message boxes on screen: a modal QMessageBox over the active window
// with the request's caption, icon and buttons (Portuguese button texts), the
// text shown as plain text exactly as given, and the application's beep
// first when the request asks for it.
namespace ld {

class QtMessagePresenter : public MessagePresenter {
public:
    MessageAnswer present(const MessageRequest &request) override;
};

} // namespace ld
