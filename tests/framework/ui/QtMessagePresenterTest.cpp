/*
 * Exercises the message functions of the program against real Qt message boxes, and checks what
 * the boxes show and what the calls return. Since such a call does not return until its box
 * closes, handleBox starts a timer first, and the box's own event loop then fires it to record the
 * box and press a key or button. Each test builds a QtMessagePresenter and wraps it in a
 * ScopedMessagePresenter before the first message call. The last test is the reverse: it raises a
 * termination signal and expects the calls to return with no box at all.
 */
#include "framework/ui/base/QtMessagePresenter.h"

#include "platform/TerminationSignals.h"
#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <csignal>

namespace ld {
namespace {

// What a test saw of the box before it handled it.
struct SeenBox {
  QString caption;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Sorted labels with their "&" mnemonics kept, so expected lists are written in sort order, not
  // in screen order.
  QStringList buttons;
  // Stays empty when the box has no default button.
  QString defaultButton;
};

// Runs `show` (which opens a modal box), and from the box's own event loop
// records the box and hands it to `act`. A box that `act` leaves open is
// closed after a few seconds and the test fails, so nothing ever blocks.
SeenBox handleBox(const std::function<void()>& show, const std::function<void(QMessageBox*)>& act) {
  test::QtTestApplication::ensure();
  SeenBox seen;
  bool found = false;
  bool acted = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(10);
  // The lambda holds references to the locals above; poll is declared after them, so it is
  // destroyed before they are.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      if (clock.elapsed() > 5000) poll.stop();
      return;
    }
    if (!acted) {
      found = true;
      // Set before act runs, so later ticks only wait for the box to close and never act on it
      // twice.
      acted = true;
      seen.caption = box->windowTitle();
      seen.text = box->text();
      seen.format = box->textFormat();
      seen.icon = box->icon();
      for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
      seen.buttons.sort(); // the platform decides their order on screen
      if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
      // The three seconds allowed for closing count from here, not from the start of the call.
      clock.restart();
      act(box);
    } else if (clock.elapsed() > 3000) {
      ADD_FAILURE() << "the box did not close";
      // Ends the box's modal loop, which lets show() return.
      box->done(0);
    }
  });
  poll.start();
  show();
  poll.stop();
  // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(found) << "no modal message box appeared";
  return seen;
}

void pressEscape(QMessageBox* box) {
  QTest::keyClick(box, Qt::Key_Escape);
}

std::function<void(QMessageBox*)> clickButton(const QString& text) {
  // The label is copied into the lambda and must match exactly, "&" included. Without a match the
  // box stays open until handleBox closes it.
  return [text](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == text) {
        button->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
  };
}

TEST(QtMessagePresenterTest, ErrorBoxShowsItsTextAsItStands) {
  QtMessagePresenter presenter;
  // Declared after the presenter, so it is destroyed first, while the presenter still exists.
  ScopedMessagePresenter install(presenter);
  // The percent signs, the line break and the tags would each come out changed if the text were
  // used as a format string or shown as rich text.
  const QString text = "Falha em 100% dos lançamentos: %s %d\n<b>linha 2</b>";
  const SeenBox seen = handleBox([&] { ShowErrorMessage(text); }, pressEscape);
  EXPECT_EQ(seen.caption, "Erro");
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QStringList({"OK"}));
}

TEST(QtMessagePresenterTest, AnOverlongTextIsCutWithAnEllipsisAndTheBoxStillAppears) {
  QtMessagePresenter presenter;
  ScopedMessagePresenter install(presenter);
  const QString ellipsis = QString::fromUtf8("…");
  QStringList manyLines;
  for (int i = 0; i < 100000; ++i)
    manyLines << QStringLiteral("linha %1").arg(i);
  const QString wideLine = QString(1000, QLatin1Char('w'));

  struct Case {
    const char* name;
    QString text;
    QString shown;
  };
  const Case cases[] = {
      // A damaged alias file's value pasted into one line.
      {"one huge line", QStringLiteral("Erro: /tmp/") + QString(2'000'000, QLatin1Char('A')),
       QStringLiteral("Erro: /tmp/") + QString(299 - 11, QLatin1Char('A')) + ellipsis},
      {"many lines", manyLines.join(QLatin1Char('\n')),
       QStringList(manyLines.mid(0, 40)).join(QLatin1Char('\n')) + QLatin1Char('\n') + ellipsis},
      {"wide lines", QStringList(20, wideLine).join(QLatin1Char('\n')),
       [&] {
         // Twenty lines of 300 plus 19 line breaks give 6019 characters, so the total limit cuts
         // again: 3999 kept plus the ellipsis is 4000.
         QString all = QStringList(20, wideLine.left(299) + ellipsis).join(QLatin1Char('\n'));
         return all.left(3999) + ellipsis;
       }()},
      // Within the limits nothing changes, line breaks and all.
      {"within the limits",
       QStringList(40, QString(300, QLatin1Char('x'))).join(QLatin1Char('\n')).left(4000),
       QStringList(40, QString(300, QLatin1Char('x'))).join(QLatin1Char('\n')).left(4000)},
  };
  for (const Case& c : cases) {
    const SeenBox seen = handleBox([&] { ShowErrorMessage(c.text); }, pressEscape);
    EXPECT_EQ(seen.text, c.shown) << c.name;
    EXPECT_LE(seen.text.size(), 4000) << c.name;
  }
}

TEST(QtMessagePresenterTest, WarningAndInformationBoxes) {
  QtMessagePresenter presenter;
  ScopedMessagePresenter install(presenter);
  SeenBox seen = handleBox([] { ShowWarningMessage("Cuidado"); }, clickButton("OK"));
  EXPECT_EQ(seen.caption, "Atenção!");
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  seen = handleBox([] { ShowInfoMessage("Pronto"); }, clickButton("OK"));
  EXPECT_EQ(seen.caption, "Informação");
  EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST(QtMessagePresenterTest, ConfirmYesNoAnswersNoOnEscapeAndOnClose) {
  QtMessagePresenter presenter;
  ScopedMessagePresenter install(presenter);
  // Starts as true so that the false expected below can only come from the call.
  bool answer = true;
  const SeenBox seen =
      handleBox([&] { answer = ConfirmYesNo("Confirma exclusão deste registro ?"); }, pressEscape);
  EXPECT_FALSE(answer);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QStringList({"&Não", "&Sim"}));
  // Enter and Escape differ on purpose in what they lead to: the default button is yes, while
  // Escape answers no.
  EXPECT_EQ(seen.defaultButton, "&Sim");

  answer = true;
  handleBox([&] { answer = ConfirmYesNo("Fechar?"); }, [](QMessageBox* box) { box->close(); });
  EXPECT_FALSE(answer);

  handleBox([&] { answer = ConfirmYesNo("Sim?"); }, clickButton("&Sim"));
  EXPECT_TRUE(answer);
}

TEST(QtMessagePresenterTest, ConfirmYesNoCancelAnswersCancelOnEscape) {
  QtMessagePresenter presenter;
  ScopedMessagePresenter install(presenter);
  MessageAnswer answer = MessageAnswer::Yes;
  const SeenBox seen = handleBox([&] { answer = ConfirmYesNoCancel("Salvar as alterações?"); }, pressEscape);
  EXPECT_EQ(answer, MessageAnswer::Cancel);
  // "&" sorts before letters, which puts "Cancelar" last.
  EXPECT_EQ(seen.buttons, QStringList({"&Não", "&Sim", "Cancelar"}));

  handleBox([&] { answer = ConfirmYesNoCancel("Salvar?"); }, clickButton("&Não"));
  EXPECT_EQ(answer, MessageAnswer::No);
  handleBox([&] { answer = ConfirmYesNoCancel("Salvar?"); }, clickButton("&Sim"));
  EXPECT_EQ(answer, MessageAnswer::Yes);
}

TEST(QtMessagePresenterTest, NoBoxAppearsOnceTheProgramEndsOnASignal) {
  // Nobody is there to answer: a box would hold the shutdown forever.
  test::QtTestApplication::ensure();
  QtMessagePresenter presenter;
  ScopedMessagePresenter install(presenter);
  int boxesSeen = 0;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ++boxesSeen;
      // Closing the box lets a wrongly shown one fail the count instead of hanging the test.
      box->close();
    }
  });
  watch.start();

  // Must exist before the raise, as the default action of SIGTERM would end the test process.
  TerminationSignals termination;
  ASSERT_EQ(std::raise(SIGTERM), 0);
  ShowErrorMessage("Erro ao gravar as configurações");
  EXPECT_FALSE(ConfirmYesNo("Deseja Sair do Programa?"));
  EXPECT_EQ(ConfirmYesNoCancel("Salvar as alterações?"), MessageAnswer::Cancel);
  EXPECT_EQ(boxesSeen, 0);
}

} // namespace
} // namespace ld
