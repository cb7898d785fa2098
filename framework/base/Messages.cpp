/*
 * Builds and shows the standard message boxes, raises the framework's exceptions and formats their
 * texts. A box starts as a MessageRequest with fixed caption, icon, buttons and beep, and goes to
 * a presenter that is either passed in or taken from the process-wide pointer. That pointer is set
 * and restored by ScopedMessagePresenter, so one must be alive before the overloads without a
 * presenter are called. The formatter is independent of the boxes and reports a mismatch by
 * throwing.
 */
#include "framework/base/Messages.h"

#include <QMetaType>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace ld {

namespace {

// Not owned: the installed presenter must outlive its ScopedMessagePresenter.
std::atomic<MessagePresenter*> g_presenter{nullptr};

MessageRequest makeRequest(MessageKind kind, const QString& caption, const QString& text, MessageIcon icon,
                           MessageButtons buttons, bool beep) {
  MessageRequest request;
  request.kind = kind;
  request.caption = caption;
  request.text = text;
  request.icon = icon;
  request.buttons = buttons;
  request.beep = beep;
  return request;
}

[[noreturn]] void badFormat(const QString& format, const char* why) {
  throw std::invalid_argument("Format '" + format.toStdString() +
                              "' invalid or incompatible with argument: " + why);
}

// Accepts integer variants only; a double, a boolean or text such as "12" is refused, not
// converted.
qlonglong integerArgument(const QVariant& argument, const QString& format) {
  switch (argument.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Long:
  case QMetaType::ULong:
    return argument.toLongLong();
  default:
    badFormat(format, "a whole number was expected");
  }
}

} // namespace

MessagePresenter& currentMessagePresenter() {
  MessagePresenter* presenter = g_presenter.load();
  if (!presenter) throw std::logic_error("No message presenter is installed");
  return *presenter;
}

bool hasMessagePresenter() {
  return g_presenter.load() != nullptr;
}

// The exchange installs the new presenter and fetches the old one in a single step, so no change
// can slip in between.
ScopedMessagePresenter::ScopedMessagePresenter(MessagePresenter& presenter)
    : m_previous(g_presenter.exchange(&presenter)), m_installed(&presenter) {}

// Restores the previous presenter only if this one is still current; one installed later stays in
// place. Reverse order matters because m_previous is a plain pointer: an inner installer that
// outlives the outer one would bring the outer presenter back.
ScopedMessagePresenter::~ScopedMessagePresenter() {
  // A failed exchange overwrites expected, so it works on a copy of m_installed.
  MessagePresenter* expected = m_installed;
  g_presenter.compare_exchange_strong(expected, m_previous);
}

MessageRequest errorMessageRequest(const QString& text) {
  return makeRequest(MessageKind::Error, QStringLiteral("Erro"), text, MessageIcon::Error, MessageButtons::Ok,
                     true);
}

MessageRequest warningMessageRequest(const QString& text) {
  return makeRequest(MessageKind::Warning, QStringLiteral("Atenção!"), text, MessageIcon::Warning,
                     MessageButtons::Ok, true);
}

MessageRequest infoMessageRequest(const QString& text) {
  return makeRequest(MessageKind::Information, QStringLiteral("Informação"), text, MessageIcon::Information,
                     MessageButtons::Ok, true);
}

MessageRequest confirmYesNoRequest(const QString& text) {
  return makeRequest(MessageKind::ConfirmYesNo, QStringLiteral("Confirmação"), text, MessageIcon::Question,
                     MessageButtons::YesNo, false);
}

MessageRequest confirmYesNoCancelRequest(const QString& text) {
  return makeRequest(MessageKind::ConfirmYesNoCancel, QStringLiteral("Confirmação"), text,
                     MessageIcon::Question, MessageButtons::YesNoCancel, true);
}

void ShowErrorMessage(MessagePresenter& presenter, const QString& text) {
  presenter.present(errorMessageRequest(text));
}

void ShowWarningMessage(MessagePresenter& presenter, const QString& text) {
  presenter.present(warningMessageRequest(text));
}

void ShowInfoMessage(MessagePresenter& presenter, const QString& text) {
  presenter.present(infoMessageRequest(text));
}

bool ConfirmYesNo(MessagePresenter& presenter, const QString& text) {
  // Any answer other than Yes counts as a refusal.
  return presenter.present(confirmYesNoRequest(text)) == MessageAnswer::Yes;
}

MessageAnswer ConfirmYesNoCancel(MessagePresenter& presenter, const QString& text) {
  const MessageAnswer answer = presenter.present(confirmYesNoCancelRequest(text));
  if (answer == MessageAnswer::Yes || answer == MessageAnswer::No) return answer;
  // An answer that does not belong to this box, such as Ok, becomes Cancel, so callers need to
  // handle just three values.
  return MessageAnswer::Cancel;
}

void ShowErrorMessage(const QString& text) {
  ShowErrorMessage(currentMessagePresenter(), text);
}

void ShowWarningMessage(const QString& text) {
  ShowWarningMessage(currentMessagePresenter(), text);
}

void ShowInfoMessage(const QString& text) {
  ShowInfoMessage(currentMessagePresenter(), text);
}

bool ConfirmYesNo(const QString& text) {
  return ConfirmYesNo(currentMessagePresenter(), text);
}

MessageAnswer ConfirmYesNoCancel(const QString& text) {
  return ConfirmYesNoCancel(currentMessagePresenter(), text);
}

// m_what is built from m_message because the parameter has already been moved from; this relies on
// m_message being declared first.
EAbort::EAbort(QString message) : m_message(std::move(message)), m_what(m_message.toStdString()) {}

EsysDatabaseError::EsysDatabaseError(const QString& message) : db::DbError(message, QString()) {}

void AbortWithMessage(const QString& text) {
  throw EAbort(text);
}

void RaiseSysDatabaseError(const QString& text) {
  throw EsysDatabaseError(text);
}

// Walks the format once, copying plain characters and replacing each directive. Inserted argument
// text is not scanned again, so a "%" inside it stays as it is. Surplus arguments are ignored.
QString formatMessage(const QString& format, const QVariantList& arguments) {
  QString result;
  const qsizetype length = format.size();
  qsizetype next = 0; // index of the argument that the next directive takes
  // Returns -1 when there is no digit at i; otherwise leaves i just after the number. The limit
  // keeps value from overflowing and stops huge paddings.
  auto readNumber = [&](qsizetype& i) {
    qsizetype value = -1;
    while (i < length && format.at(i).isDigit()) {
      value = (value < 0 ? 0 : value * 10) + format.at(i).digitValue();
      if (value > 100000) badFormat(format, "number too large");
      ++i;
    }
    return value;
  };

  for (qsizetype i = 0; i < length; ++i) {
    const QChar c = format.at(i);
    if (c != QLatin1Char('%')) {
      result += c;
      continue;
    }
    if (++i >= length) badFormat(format, "directive cut short");
    if (format.at(i) == QLatin1Char('%')) {
      result += QLatin1Char('%');
      continue;
    }
    // [index ":"] ["-"] [width] ["." precision] type
    const qsizetype numberStart = i;
    // These digits may be an index or a width, and only a following ":" tells which. "%1:s" sets
    // next to 1, while for "%10s" i goes back and the 10 is read again as the width.
    const qsizetype number = readNumber(i);
    if (number >= 0 && i < length && format.at(i) == QLatin1Char(':')) {
      // Later directives continue from here: "%1:s %s" takes arguments 1 and 2.
      next = number;
      ++i;
    } else {
      i = numberStart;
    }
    bool leftAlign = false;
    if (i < length && format.at(i) == QLatin1Char('-')) {
      leftAlign = true;
      ++i;
    }
    const qsizetype width = readNumber(i);
    qsizetype precision = -1;
    if (i < length && format.at(i) == QLatin1Char('.')) {
      ++i;
      // A "." without digits means precision 0, so "%.s" yields an empty piece.
      precision = std::max<qsizetype>(readNumber(i), 0);
    }
    if (i >= length) badFormat(format, "directive without a type");
    if (next >= arguments.size()) badFormat(format, "not enough arguments");
    const QVariant& argument = arguments.at(next++);

    QString piece;
    switch (format.at(i).toLower().unicode()) {
    case 's':
      piece = argument.toString();
      if (precision >= 0) piece.truncate(precision);
      break;
    case 'd':
    case 'x': {
      const qlonglong value = integerArgument(argument, format);
      const bool hex = format.at(i).toLower() == QLatin1Char('x');
      // Negating in unsigned arithmetic also handles the lowest qlonglong, whose positive
      // counterpart does not fit the signed type.
      const qulonglong magnitude =
          value < 0 ? 0 - static_cast<qulonglong>(value) : static_cast<qulonglong>(value);
      QString digits = QString::number(magnitude, hex ? 16 : 10).toUpper();
      // Zeros go in before the sign, so "%.3d" turns -7 into "-007". An absent precision is -1 and
      // adds nothing.
      if (precision > digits.size()) digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
      piece = (value < 0 ? QStringLiteral("-") : QString()) + digits;
      break;
    }
    default:
      badFormat(format, "unknown directive");
    }
    // Width only pads with spaces and never cuts: "%5d" puts three spaces before "-7", and a
    // longer piece stays whole.
    if (width > piece.size()) piece = leftAlign ? piece.leftJustified(width) : piece.rightJustified(width);
    result += piece;
  }
  return result;
}

void RaiseSysDatabaseErrorFmt(const QString& format, const QVariantList& arguments) {
  // The text is formatted first, so a format that does not match its arguments leaves as
  // std::invalid_argument instead of the database error.
  throw EsysDatabaseError(formatMessage(format, arguments));
}

} // namespace ld
