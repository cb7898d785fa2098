// The entry page's keyboard flow as a table: the field each key leads to.

#include "journal/EntryKeyFlow.h"

#include <gtest/gtest.h>

using namespace ld::journal;

TEST(EntryKeyFlow, EachKeyLeadsToItsField) {
  struct Case {
    EntryKey key;
    EntryFlowState state;
    FocusMove expected;
  };
  const EntryFlowState codes{true, false, false};
  const EntryFlowState lists{false, false, false};
  const EntryFlowState creditShown{true, true, false};
  const Case cases[] = {
      {EntryKey::DebitEmptyEnter, codes, {EntryField::CreditCode, false}},
      {EntryKey::DebitEmptyEnter, lists, {EntryField::CreditList, false}},
      {EntryKey::CreditEmptyEnter, codes, {EntryField::Date, false}},
      {EntryKey::DebitTreeEnter, codes, {EntryField::CreditCode, false}},
      {EntryKey::DebitTreeEnter, creditShown, {EntryField::CreditTree, false}},
      {EntryKey::CreditTreeEnter, codes, {EntryField::Date, false}},
      {EntryKey::DebitTreeDelete, lists, {EntryField::DebitList, false}},
      {EntryKey::CreditTreeDelete, codes, {EntryField::CreditCode, false}},
      {EntryKey::DateEnter, codes, {EntryField::Amount, false}},
      {EntryKey::AmountEnter, codes, {EntryField::HistoryCode, false}},
      {EntryKey::AmountEnter, lists, {EntryField::History, true}},
      {EntryKey::HistoryCodeBelow1, codes, {EntryField::History, false}},
      {EntryKey::HistoryCodeFound, codes, {EntryField::History, true}},
      {EntryKey::HistoryCodeUnknown, codes, {EntryField::History, false}},
      {EntryKey::CreditSideFailed, lists, {EntryField::CreditList, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextFocus(c.key, c.state), c.expected) << static_cast<int>(c.key);
}

TEST(EntryKeyFlow, ChecksAndSavesMapToTheirFields) {
  EXPECT_EQ(focusAfterCheck(FocusTarget::CreditTree), EntryField::CreditTree);
  EXPECT_EQ(focusAfterCheck(FocusTarget::Amount), EntryField::Amount);
  EXPECT_EQ(focusAfterCheck(FocusTarget::None), EntryField::None);
  EXPECT_EQ(focusAfterSave(NextFocus::DebitSide, true), EntryField::DebitCode);
  EXPECT_EQ(focusAfterSave(NextFocus::DebitSide, false), EntryField::DebitList);
  EXPECT_EQ(focusAfterSave(NextFocus::CreditSide, false), EntryField::CreditList);
  EXPECT_EQ(focusAfterSave(NextFocus::Date, true), EntryField::Date);
}
