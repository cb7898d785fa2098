/*
 * Shows a message request as a modal box and turns the clicked button into an answer. present()
 * first looks for a termination signal, in which case it prints instead of showing; both paths
 * pass the text through shownText(), which bounds its size, and both can take their answer from
 * closedBoxAnswer(). The button switch and closedBoxAnswer() must agree on what closing means for
 * each set of buttons.
 */
#include "framework/ui/base/QtMessagePresenter.h"

#include "platform/TerminationSignals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace ld {

namespace {

// The answer of a box closed without a button: Escape or the title bar.
MessageAnswer closedBoxAnswer(MessageButtons buttons) {
  switch (buttons) {
  case MessageButtons::Ok:
    return MessageAnswer::Ok;
  case MessageButtons::YesNo:
    return MessageAnswer::No;
  case MessageButtons::YesNoCancel:
    break;
  }
  return MessageAnswer::Cancel;
}

QMessageBox::Icon toIcon(MessageIcon icon) {
  switch (icon) {
  case MessageIcon::Error:
    return QMessageBox::Critical;
  case MessageIcon::Warning:
    return QMessageBox::Warning;
  case MessageIcon::Question:
    return QMessageBox::Question;
  case MessageIcon::Information:
    break;
  }
  return QMessageBox::Information;
}

const QChar kEllipsis(0x2026);

// The text cut to `length` characters, a surrogate pair kept whole.
QString cutTo(QStringView text, qsizetype length) {
  // A cut between the halves of a pair would leave a lone half, so it moves one back: a pair at
  // 298 and 299 cut to 299 gives 298 characters.
  if (length > 0 && text[length - 1].isHighSurrogate()) --length;
  return text.left(length).toString();
}

} // namespace

QString QtMessagePresenter::shownText(const QString& text) {
  if (text.size() <= kMaxShownLineLength && !text.contains(QLatin1Char('\n'))) return text;
  QString shown;
  qsizetype lines = 0;
  for (const QStringView line : QStringView(text).tokenize(u'\n')) {
    // A 41st line is replaced by a line holding just the ellipsis.
    if (lines == kMaxShownLines) {
      shown += QLatin1Char('\n') + kEllipsis;
      break;
    }
    if (lines > 0) shown += QLatin1Char('\n');
    if (line.size() > kMaxShownLineLength)
      shown += cutTo(line, kMaxShownLineLength - 1) + kEllipsis;
    else
      shown += line;
    ++lines;
    // Stops splitting a huge text early. One step adds at most 301 characters, so the text never
    // grows far past the limit before the cut below.
    if (shown.size() > kMaxShownLength) break;
  }
  if (shown.size() > kMaxShownLength) shown = cutTo(shown, kMaxShownLength - 1) + kEllipsis;
  return shown;
}

MessageAnswer QtMessagePresenter::present(const MessageRequest& request) {
  if (TerminationSignals::received() != 0) {
    // The program is ending on a signal: nobody is there to answer. The
    // text goes to the standard error and the box answers as if closed.
    const QByteArray line = (request.caption + QStringLiteral(": ") + shownText(request.text)).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    return closedBoxAnswer(request.buttons);
  }
  if (request.beep) QApplication::beep();

  QMessageBox box(toIcon(request.icon), request.caption, shownText(request.text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);

  QPushButton* ok = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* cancel = nullptr;
  switch (request.buttons) {
  case MessageButtons::Ok:
    ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    break;
  case MessageButtons::YesNo:
    yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    break;
  case MessageButtons::YesNoCancel:
    yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    break;
  }

  box.exec();

  const QAbstractButton* clicked = box.clickedButton();
  // The null test matters: in an OK box yes is null as well, and an unset clicked button would
  // otherwise match it.
  if (clicked && clicked == yes) return MessageAnswer::Yes;
  if (clicked && clicked == no) return MessageAnswer::No;
  // OK and Cancel end here too, since closedBoxAnswer() gives just those answers for their boxes.
  return closedBoxAnswer(request.buttons);
}

} // namespace ld
