// The entry page's keyboard flow as a table: the field each key leads to.

#include "journal/EntryKeyFlow.h"

#include <gtest/gtest.h>

using namespace ld::journal;

// Runs nextFocus over a table of keys and page states, then checks the two mappings that place the
// cursor after a check and after a save. The first flag of the state decides between code and list
// fields, as in the two DebitEmptyEnter rows, which differ in nothing else. The second flag turns
// CreditCode into CreditTree after DebitTreeEnter.
TEST(EntryKeyFlow, EachKeyLeadsToItsField) {
  struct Case {
    EntryKeyEvent key;
    EntryFlowState state;
    FocusMove expected;
  };
  const EntryFlowState codes{true, false, false};
  const EntryFlowState lists{false, false, false};
  const EntryFlowState creditShown{true, true, false};
  const Case cases[] = {
      {EntryKeyEvent::DebitEmptyEnter, codes, {EntryField::CreditCode, false}},
      {EntryKeyEvent::DebitEmptyEnter, lists, {EntryField::CreditList, false}},
      {EntryKeyEvent::CreditEmptyEnter, codes, {EntryField::Date, false}},
      {EntryKeyEvent::DebitTreeEnter, codes, {EntryField::CreditCode, false}},
      {EntryKeyEvent::DebitTreeEnter, creditShown, {EntryField::CreditTree, false}},
      {EntryKeyEvent::CreditTreeEnter, codes, {EntryField::Date, false}},
      {EntryKeyEvent::DebitTreeDelete, lists, {EntryField::DebitList, false}},
      {EntryKeyEvent::CreditTreeDelete, codes, {EntryField::CreditCode, false}},
      {EntryKeyEvent::DateEnter, codes, {EntryField::Amount, false}},
      {EntryKeyEvent::AmountEnter, codes, {EntryField::HistoryCode, false}},
      {EntryKeyEvent::AmountEnter, lists, {EntryField::History, true}},
      {EntryKeyEvent::HistoryCodeBelow1, codes, {EntryField::History, false}},
      {EntryKeyEvent::HistoryCodeFound, codes, {EntryField::History, true}},
      {EntryKeyEvent::HistoryCodeUnknown, codes, {EntryField::History, false}},
      {EntryKeyEvent::CreditSideFailed, lists, {EntryField::CreditList, false}},
  };
  // The move is compared whole, so a row also pins its boolean: History is reached with true after
  // HistoryCodeFound, but with false after HistoryCodeUnknown. The key is streamed as a number to
  // identify the row that failed.
  for (const Case& c : cases)
    EXPECT_EQ(nextFocus(c.key, c.state), c.expected) << static_cast<int>(c.key);
}

TEST(EntryKeyFlow, ChecksAndSavesMapToTheirFields) {
  EXPECT_EQ(focusAfterCheck(FocusTarget::CreditTree), EntryField::CreditTree);
  EXPECT_EQ(focusAfterCheck(FocusTarget::Amount), EntryField::Amount);
  EXPECT_EQ(focusAfterCheck(FocusTarget::None), EntryField::None);
  // The boolean picks between the code and the list field of a side.
  EXPECT_EQ(focusAfterSave(NextFocus::DebitSide, true), EntryField::DebitCode);
  EXPECT_EQ(focusAfterSave(NextFocus::DebitSide, false), EntryField::DebitList);
  EXPECT_EQ(focusAfterSave(NextFocus::CreditSide, false), EntryField::CreditList);
  EXPECT_EQ(focusAfterSave(NextFocus::Date, true), EntryField::Date);
}
