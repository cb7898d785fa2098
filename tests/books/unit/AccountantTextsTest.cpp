// The accountant register's telephone form and the document edits each
// person type enables.

#include "books/AccountantEditor.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using ld::books::AccountantEditor;
using ld::books::DocumentEdits;

// The digits typed decide the grouping, not the punctuation: ten split as 2-4-4 and eleven as
// 2-5-4, so " 71 9 9999 8888 " ends as the same text as "71999998888". Eight digits lack an area
// code and come back as typed, and empty stays empty.
TEST(AccountantTexts, TelephoneTakesEightOrNineDigitNumbersWithTheAreaCode) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"7133334444", "(71) 3333-4444"},
      {"71999998888", "(71) 99999-8888"},
      {"(71) 3333-4444", "(71) 3333-4444"},
      {"(71) 99999-8888", "(71) 99999-8888"},
      {" 71 9 9999 8888 ", "(71) 99999-8888"},
      {"33334444", "33334444"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AccountantEditor::telephoneText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept))
        << c.typed;
  // The longest form fits the column.
  EXPECT_LE(AccountantEditor::telephoneText(QStringLiteral("71999998888")).size(), 15);
}

// The flags are given by position, so reordering the members of DocumentEdits would change what
// these rows check.
TEST(AccountantTexts, EachPersonTypeEnablesItsOwnDocumentOnly) {
  EXPECT_EQ(AccountantEditor::documentEditsFor(QStringLiteral("1")), (DocumentEdits{true, false, false}));
  EXPECT_EQ(AccountantEditor::documentEditsFor(QStringLiteral("2")), (DocumentEdits{false, true, false}));
  EXPECT_EQ(AccountantEditor::documentEditsFor(QStringLiteral("3")), (DocumentEdits{false, false, true}));
  EXPECT_EQ(AccountantEditor::documentEditsFor(QString()), (DocumentEdits{}));
}

// Two-digit years turn at 50: 49 is read as 2049 and 50 as 1950. A day that does not exist (31/02)
// or a one-digit year gives a null QDate, never a date moved to the nearest valid one.
TEST(AccountantTexts, ValidityTakesFourOrTwoDigitYears) {
  const struct {
    const char* typed;
    QDate date;
  } cases[] = {
      {"31/12/2026", QDate(2026, 12, 31)},
      {"31/12/26", QDate(2026, 12, 31)},
      {"01/01/49", QDate(2049, 1, 1)},
      {"01/01/50", QDate(1950, 1, 1)},
      {"15/06/99", QDate(1999, 6, 15)},
      {"31/02/26", QDate()},
      {"31/12/2", QDate()},
      {"", QDate()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AccountantEditor::validityDate(QString::fromLatin1(c.typed)), c.date) << c.typed;
}
