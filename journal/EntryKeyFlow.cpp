/*
 * Maps a keyboard event plus three page flags to the control that takes the focus next, without
 * touching a widget or keeping state. The two first-control helpers decide between code edit and
 * account list, and both the event table and the after-save mapping go through them, so the
 * code-entry choice is made in one place. The caller applies the returned move.
 */
#include "journal/EntryKeyFlow.h"

namespace ld::journal {

EntryField firstDebitControl(bool codeEntry) {
  return codeEntry ? EntryField::DebitCode : EntryField::DebitList;
}

EntryField firstCreditControl(bool codeEntry) {
  return codeEntry ? EntryField::CreditCode : EntryField::CreditList;
}

FocusMove nextFocus(EntryKeyEvent event, const EntryFlowState& state) {
  switch (event) {
  case EntryKeyEvent::DebitEmptyEnter:
  case EntryKeyEvent::CreditSideFailed:
    return {firstCreditControl(state.codeEntry), false};
  case EntryKeyEvent::CreditEmptyEnter:
  case EntryKeyEvent::CreditTreeEnter:
  case EntryKeyEvent::CreditSideDone:
    return {EntryField::Date, false};
  case EntryKeyEvent::DebitTreeEnter:
    // An empty credit tree cannot usefully take the cursor, so the credit side is then entered at
    // its first control.
    return {state.creditTreeHasNodes ? EntryField::CreditTree : firstCreditControl(state.codeEntry), false};
  case EntryKeyEvent::DebitTreeDelete:
    return {firstDebitControl(state.codeEntry), false};
  case EntryKeyEvent::CreditTreeDelete:
    return {firstCreditControl(state.codeEntry), false};
  case EntryKeyEvent::DateEnter:
    return {EntryField::Amount, false};
  case EntryKeyEvent::AmountEnter:
    // Without code entry the history code is skipped, and the history opens with its "@" selected,
    // just as after a found code.
    if (state.codeEntry) return {EntryField::HistoryCode, false};
    return {EntryField::History, true};
  case EntryKeyEvent::HistoryCodeBelow1:
  case EntryKeyEvent::HistoryCodeUnknown:
    return {EntryField::History, false};
  case EntryKeyEvent::HistoryCodeFound:
    return {EntryField::History, true};
  case EntryKeyEvent::DebitSideDone:
    // A credit account that is shown or kept needs no new input, so the cursor jumps over the
    // credit side to the date.
    if (state.creditTreeHasNodes || state.keepCreditAccount) return {EntryField::Date, false};
    return {firstCreditControl(state.codeEntry), false};
  }
  // Reached for a value outside the enum; the default move has field None and no selection.
  return {};
}

EntryField focusAfterCheck(FocusTarget target) {
  switch (target) {
  case FocusTarget::DebitTree:
    return EntryField::DebitTree;
  case FocusTarget::CreditTree:
    return EntryField::CreditTree;
  case FocusTarget::Date:
    return EntryField::Date;
  case FocusTarget::Amount:
    return EntryField::Amount;
  case FocusTarget::History:
    return EntryField::History;
  case FocusTarget::None:
    break;
  }
  return EntryField::None;
}

EntryField focusAfterSave(NextFocus target, bool codeEntry) {
  switch (target) {
  case NextFocus::DebitSide:
    return firstDebitControl(codeEntry);
  case NextFocus::CreditSide:
    return firstCreditControl(codeEntry);
  case NextFocus::Date:
    return EntryField::Date;
  case NextFocus::None:
    break;
  }
  return EntryField::None;
}

} // namespace ld::journal
