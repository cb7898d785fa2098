/*
 * Checks the message helpers against a recorder instead of real dialogs. A RecordingPresenter
 * installs itself as the current presenter for as long as it lives, notes each request and answers
 * questions from a queue filled beforehand; free functions such as ShowErrorMessage then find it
 * without being given it. Because that installed presenter is shared state, the presenters here
 * live in narrow scopes. The remaining tests cover the exceptions that carry a message and the
 * directives of formatMessage.
 */
#include "framework/base/Messages.h"

#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace ld {
namespace {

using test::RecordingPresenter;

TEST(MessagesTest, BoxesCarryTheirCaptionIconButtonsAndBeep) {
  RecordingPresenter messages;
  // The line break and the "%" must arrive unchanged: this text is shown as it is, not read as a
  // format.
  ShowErrorMessage("Falhou\n100% das linhas");
  ShowWarningMessage("Cuidado");
  ShowInfoMessage("Pronto");

  // ASSERT rather than EXPECT, since the indexing below needs the three calls to exist.
  ASSERT_EQ(messages.calls().size(), 3u);
  const MessageRequest& error = messages.calls()[0];
  EXPECT_EQ(error.kind, MessageKind::Error);
  EXPECT_EQ(error.caption, "Erro");
  EXPECT_EQ(error.text, "Falhou\n100% das linhas");
  EXPECT_EQ(error.icon, MessageIcon::Error);
  EXPECT_EQ(error.buttons, MessageButtons::Ok);
  EXPECT_TRUE(error.beep);

  const MessageRequest& warning = messages.calls()[1];
  EXPECT_EQ(warning.caption, "Atenção!");
  EXPECT_EQ(warning.icon, MessageIcon::Warning);
  EXPECT_TRUE(warning.beep);

  const MessageRequest& info = messages.calls()[2];
  EXPECT_EQ(info.caption, "Informação");
  EXPECT_EQ(info.icon, MessageIcon::Information);
  EXPECT_TRUE(info.beep);

  EXPECT_EQ(messages.texts(), QStringList({"Falhou\n100% das linhas", "Cuidado", "Pronto"}));
}

TEST(MessagesTest, QuestionsTakeTheScriptedAnswers) {
  RecordingPresenter messages;
  // One queue serves both kinds of question in order: yes and no go to the two yes/no boxes,
  // cancel and no to the two three-way boxes.
  messages.answerYes().answerNo().answerCancel().answerNo();

  EXPECT_TRUE(ConfirmYesNo("Confirma exclusão deste registro ?"));
  EXPECT_FALSE(ConfirmYesNo("Confirma cancelamento ?"));
  EXPECT_EQ(ConfirmYesNoCancel("Salvar?"), MessageAnswer::Cancel);
  EXPECT_EQ(ConfirmYesNoCancel("Salvar?"), MessageAnswer::No);

  EXPECT_EQ(messages.texts(MessageKind::ConfirmYesNo),
            QStringList({"Confirma exclusão deste registro ?", "Confirma cancelamento ?"}));
  const MessageRequest& yesNo = messages.calls()[0];
  EXPECT_EQ(yesNo.icon, MessageIcon::Question);
  EXPECT_EQ(yesNo.buttons, MessageButtons::YesNo);
  EXPECT_FALSE(yesNo.beep);
  EXPECT_EQ(messages.last().buttons, MessageButtons::YesNoCancel);
  EXPECT_TRUE(messages.last().beep);
  // The queue must end empty, because an answer left over is itself reported as a failure when the
  // recorder goes.
  EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST(MessagesTest, RecorderFailsLoudlyOnAnUnscriptedQuestion) {
  // The macro passes only if its block produces exactly one non-fatal failure containing the given
  // text. The recorder lives inside the block so that a failure raised by its destructor is caught
  // too.
  EXPECT_NONFATAL_FAILURE(
      {
        RecordingPresenter messages;
        EXPECT_THROW(ConfirmYesNo("Continuar?"), std::logic_error);
      },
      "no scripted answer left");
  // Cancel is no valid reply to a yes/no box. As only one failure may occur, the refused answer
  // must not be reported as unused as well.
  EXPECT_NONFATAL_FAILURE(
      {
        RecordingPresenter messages;
        messages.answerCancel();
        EXPECT_THROW(ConfirmYesNo("Continuar?"), std::logic_error);
      },
      "cannot answer");
  EXPECT_NONFATAL_FAILURE(
      {
        RecordingPresenter messages;
        messages.answerYes();
      },
      "never used");
}

TEST(MessagesTest, InstallersNestAndRestoreThePreviousPresenter) {
  // Holds only if no earlier test in the same process left a presenter installed.
  EXPECT_FALSE(hasMessagePresenter());
  EXPECT_THROW(ShowInfoMessage("x"), std::logic_error);
  {
    RecordingPresenter outer;
    {
      RecordingPresenter inner;
      ShowInfoMessage("inner");
      EXPECT_EQ(inner.texts(), QStringList({"inner"}));
    }
    ShowInfoMessage("outer");
    EXPECT_EQ(outer.texts(), QStringList({"outer"}));

    // An editor that was handed its presenter uses that one.
    RecordingPresenter given;
    // At this point "given" is the newest presenter and so the installed one. Naming "outer"
    // bypasses it, which is why "given" stays empty.
    ShowWarningMessage(outer, "given to the editor");
    EXPECT_EQ(outer.texts().last(), "given to the editor");
    EXPECT_TRUE(given.texts().isEmpty());
  }
  EXPECT_FALSE(hasMessagePresenter());
}

TEST(MessagesTest, AbortAndDatabaseErrorsCarryTheirText) {
  try {
    AbortWithMessage("Operação cancelada");
    FAIL() << "no exception";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.message(), "Operação cancelada");
  }

  try {
    RaiseSysDatabaseError("Registro em uso");
    FAIL() << "no exception";
  } catch (const db::DbError& e) { // shown by the database-error dialog like any other
    // Caught as the base type on purpose, so a handler written for DbError receives it; the cast
    // confirms that the exact type is kept.
    EXPECT_NE(dynamic_cast<const EsysDatabaseError*>(&e), nullptr);
    EXPECT_EQ(e.message(), "Registro em uso");
    EXPECT_STREQ(e.what(), "Registro em uso");
  }

  try {
    RaiseSysDatabaseErrorFmt("É obrigatório o preenchimento do campo [%s] (%d)", {QString("Código"), 3});
    FAIL() << "no exception";
  } catch (const EsysDatabaseError& e) {
    EXPECT_EQ(e.message(), "É obrigatório o preenchimento do campo [Código] (3)");
  }
}

TEST(MessagesTest, FormatMessageFollowsTheSystemsFormatDirectives) {
  struct Case {
    const char* format;
    QVariantList arguments;
    const char* expected;
  };
  // Precision on a number pads its digits and leaves the sign out: "%.3d" of -7 gives -007. On
  // text it cuts: "%.2s" of abcdef gives ab. An index moves the position for what follows, so
  // after "%0:s" the plain "%s" takes argument 1 and the result is "b a b".
  const Case cases[] = {
      {"[%s]", {QString("a")}, "[a]"},
      {"100%%", {}, "100%"},
      {"%d-%d", {1, -2}, "1--2"},
      {"%5d|%-5d|%.3d", {42, 42, -7}, "   42|42   |-007"},
      {"%.2s|%4s", {QString("abcdef"), QString("ab")}, "ab|  ab"},
      {"%1:s %0:s %s", {QString("a"), QString("b")}, "b a b"},
      {"%x", {255}, "FF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatMessage(c.format, c.arguments), QString::fromUtf8(c.expected)) << c.format;

  // In turn: an argument is missing, text is given for a number, the directive is unknown, and the
  // format ends in a lone "%".
  EXPECT_THROW(formatMessage("%s %s", {QString("a")}), std::invalid_argument);
  EXPECT_THROW(formatMessage("%d", {QString("a")}), std::invalid_argument);
  EXPECT_THROW(formatMessage("%q", {1}), std::invalid_argument);
  EXPECT_THROW(formatMessage("50%", {}), std::invalid_argument);
}

} // namespace
} // namespace ld
