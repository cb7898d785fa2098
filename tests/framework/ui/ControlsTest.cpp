/*
 * Checks three helpers for widgets: enabling a control with a matching background, selecting a
 * text inside an edit control, and counting open windows. Each test creates the application first,
 * since widgets cannot exist without it.
 */
#include "framework/ui/base/Controls.h"

#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <memory>

namespace ld {
namespace {

TEST(ControlsTest, EnableControlPaintsTheBackgroundToMatch) {
  test::QtTestApplication::ensure();
  QLineEdit edit;
  EnableControl(&edit, false);
  EXPECT_FALSE(edit.isEnabled());
  // A disabled edit takes the button colour as its background; enabling it brings the normal base
  // colour back.
  EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base),
            QApplication::palette().color(QPalette::Active, QPalette::Button));
  EnableControl(&edit, true);
  EXPECT_TRUE(edit.isEnabled());
  EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base),
            QApplication::palette().color(QPalette::Active, QPalette::Base));
}

TEST(ControlsTest, FocusAndSelectTextSelectsTheFirstOccurrence) {
  test::QtTestApplication::ensure();
  QWidget window;
  auto* edit = new QLineEdit("ABC DEF ABC", &window);
  auto* memo = new QPlainTextEdit("linha 1\nconta 1.1.01", &window);
  auto* combo = new QComboBox(&window);
  combo->setEditable(true);
  combo->setEditText("Caixa geral");
  window.show();

  EXPECT_TRUE(FocusAndSelectText("ABC", edit));
  EXPECT_EQ(edit->selectionStart(), 0);
  EXPECT_EQ(edit->selectedText(), "ABC");
  // The search is case-sensitive.
  EXPECT_FALSE(FocusAndSelectText("abc", edit));

  EXPECT_TRUE(FocusAndSelectText("1.1", memo));
  // "linha 1" and its line break take positions 0 to 7 and "conta " takes 8 to 13, so the match
  // starts at 14.
  EXPECT_EQ(memo->textCursor().selectionStart(), 14);
  EXPECT_EQ(memo->textCursor().selectedText(), "1.1");

  EXPECT_TRUE(FocusAndSelectText("geral", combo));
  EXPECT_EQ(combo->lineEdit()->selectedText(), "geral");

  // A label has no text to select in, so the answer is false even though its text matches.
  EXPECT_FALSE(FocusAndSelectText("x", new QLabel("x", &window)));
}

TEST(ControlsTest, CountOpenFormsCountsWindowsNotPopups) {
  test::QtTestApplication::ensure();
  // Compared against a starting count, so windows left by other tests do not matter.
  const int before = CountOpenForms();
  {
    QWidget window;
    QDialog dialog;
    QMenu menu;
    EXPECT_EQ(CountOpenForms(), before + 2);
  }
  EXPECT_EQ(CountOpenForms(), before);
}

} // namespace
} // namespace ld
