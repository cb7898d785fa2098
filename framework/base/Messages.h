#pragma once

#include "platform/db/DbError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <exception>
#include <string>

// Message boxes and the framework's own exceptions.
//
// Every screen shows errors, warnings, information and questions through the
// same few operations, so they all look alike: the caller gives the text, the
// operation adds the caption, the icon, the buttons and the beep. The boxes
// are drawn by a MessagePresenter: the program installs the Qt one, tests
// install a recorder that answers from a script.
namespace ld {

enum class MessageKind { Error, Warning, Information, ConfirmYesNo, ConfirmYesNoCancel };
enum class MessageIcon { Error, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// One box to show: everything a presenter needs to draw it.
struct MessageRequest {
  MessageKind kind = MessageKind::Information;
  QString caption;
  QString text; // shown as it is: line breaks kept, "%" not interpreted
  MessageIcon icon = MessageIcon::Information;
  MessageButtons buttons = MessageButtons::Ok;
  bool beep = false; // sound before the box appears
};

class MessagePresenter {
public:
  virtual ~MessagePresenter() = default;
  // Shows the box modally and returns the button pressed. A box closed
  // without a button (Escape, the title bar) answers No for Yes/No, Cancel
  // for Yes/No/Cancel and Ok for the others.
  virtual MessageAnswer present(const MessageRequest& request) = 0;
};

// The presenter that the message operations use; throws std::logic_error when
// none is installed (a box that nobody can show must not pass unnoticed).
MessagePresenter& currentMessagePresenter();
bool hasMessagePresenter();

// Makes a presenter current for its lifetime and puts the previous one back
// afterwards. Installers nest; destroy them in reverse order.
class ScopedMessagePresenter {
public:
  explicit ScopedMessagePresenter(MessagePresenter& presenter);
  ~ScopedMessagePresenter();
  ScopedMessagePresenter(const ScopedMessagePresenter&) = delete;
  ScopedMessagePresenter& operator=(const ScopedMessagePresenter&) = delete;

private:
  MessagePresenter* m_previous;
  MessagePresenter* m_installed;
};

// The boxes as the program shows them (caption, icon, buttons, beep).
MessageRequest errorMessageRequest(const QString& text);
MessageRequest warningMessageRequest(const QString& text);
MessageRequest infoMessageRequest(const QString& text);
MessageRequest confirmYesNoRequest(const QString& text);
MessageRequest confirmYesNoCancelRequest(const QString& text);

// "Erro", error icon, OK; the default sound first.
void ShowErrorMessage(const QString& text);
// "Atenção!", warning icon, OK; beeps.
void ShowWarningMessage(const QString& text);
// "Informação", information icon, OK; beeps.
void ShowInfoMessage(const QString& text);
// Question icon, Yes and No, no sound; true on Yes. Escape answers No.
bool ConfirmYesNo(const QString& text);
// Question icon, Yes, No and Cancel; the question sound first. Escape answers
// Cancel.
MessageAnswer ConfirmYesNoCancel(const QString& text);

// The same through a given presenter (editors receive theirs).
void ShowErrorMessage(MessagePresenter& presenter, const QString& text);
void ShowWarningMessage(MessagePresenter& presenter, const QString& text);
void ShowInfoMessage(MessagePresenter& presenter, const QString& text);
bool ConfirmYesNo(MessagePresenter& presenter, const QString& text);
MessageAnswer ConfirmYesNoCancel(MessagePresenter& presenter, const QString& text);

// The silent abort: the application-wide handler shows nothing for it, so the
// operation that raised it simply stops. Callers that want the text catch it.
class EAbort : public std::exception {
public:
  explicit EAbort(QString message = QString());
  const QString& message() const { return m_message; }
  const char* what() const noexcept override { return m_what.c_str(); }

private:
  QString m_message;
  std::string m_what;
};

// The framework's own database checks (validating table, record-maintenance
// forms, users form). It is a database error like any other, so the
// application-wide database-error dialog shows it; it carries a message only.
class EsysDatabaseError : public db::DbError {
public:
  explicit EsysDatabaseError(const QString& message);
};

[[noreturn]] void AbortWithMessage(const QString& text);
[[noreturn]] void RaiseSysDatabaseError(const QString& text);

// Formats the way the system's message texts are written: "%s" takes the
// next argument as text, "%d" (or "%u") as a whole number, "%x" as a
// hexadecimal number, "%%" is a "%". A directive may carry a zero-based
// argument index ("%1:s"), "-" for left alignment, a width and a precision
// ("%-10s", "%.3d": at least three digits, "%.3s": at most three
// characters). Throws std::invalid_argument when the format and the arguments
// do not match.
QString formatMessage(const QString& format, const QVariantList& arguments);

[[noreturn]] void RaiseSysDatabaseErrorFmt(const QString& format, const QVariantList& arguments);

} // namespace ld
