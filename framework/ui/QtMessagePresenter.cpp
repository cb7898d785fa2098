/*
 * Turns a message request into a modal QMessageBox, waits for it and translates the clicked button
 * into a MessageAnswer. The button set decides three things together: which buttons exist, which
 * one Enter presses and which one Escape or closing the box stands for. When neither Yes nor No
 * was clicked, the answer is derived from the button set alone.
 */
#include "framework/ui/QtMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ld {

namespace {

QMessageBox::Icon toIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    // Shares the final return, which also gives an unlisted value the information icon.
    case MessageIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

MessageAnswer QtMessagePresenter::present(const MessageRequest &request)
{
    if (request.beep)
        QApplication::beep();

    QMessageBox box(toIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Without this Qt guesses the format, and a text containing something like <b> could be
    // rendered as markup.
    box.setTextFormat(Qt::PlainText);

    // Buttons that are not added stay null. The tests after exec() therefore check clicked first,
    // since a null clicked button would otherwise equal a null yes.
    QPushButton *ok = nullptr;
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    QPushButton *cancel = nullptr;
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
        // Closing the box or pressing Escape counts as No, though Enter means Yes.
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

    const QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == yes)
        return MessageAnswer::Yes;
    if (clicked && clicked == no)
        return MessageAnswer::No;
    // An OK box answers Ok however it was closed, and a Yes/No box without a clicked button
    // answers No.
    switch (request.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        break;
    }
    return MessageAnswer::Cancel;
}

} // namespace ld
