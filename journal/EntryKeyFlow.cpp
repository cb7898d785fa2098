#include "journal/EntryKeyFlow.h"

namespace ld::journal {

EntryField firstDebitControl(bool codeEntry) {
  return codeEntry ? EntryField::DebitCode : EntryField::DebitList;
}

EntryField firstCreditControl(bool codeEntry) {
  return codeEntry ? EntryField::CreditCode : EntryField::CreditList;
}

FocusMove nextFocus(EntryKey event, const EntryFlowState& state) {
  switch (event) {
  case EntryKey::DebitEmptyEnter:
  case EntryKey::CreditSideFailed:
    return {firstCreditControl(state.codeEntry), false};
  case EntryKey::CreditEmptyEnter:
  case EntryKey::CreditTreeEnter:
  case EntryKey::CreditSideDone:
    return {EntryField::Date, false};
  case EntryKey::DebitTreeEnter:
    return {state.creditTreeHasNodes ? EntryField::CreditTree : firstCreditControl(state.codeEntry), false};
  case EntryKey::DebitTreeDelete:
    return {firstDebitControl(state.codeEntry), false};
  case EntryKey::CreditTreeDelete:
    return {firstCreditControl(state.codeEntry), false};
  case EntryKey::DateEnter:
    return {EntryField::Amount, false};
  case EntryKey::AmountEnter:
    if (state.codeEntry) return {EntryField::HistoryCode, false};
    return {EntryField::History, true};
  case EntryKey::HistoryCodeBelow1:
  case EntryKey::HistoryCodeUnknown:
    return {EntryField::History, false};
  case EntryKey::HistoryCodeFound:
    return {EntryField::History, true};
  case EntryKey::DebitSideDone:
    if (state.creditTreeHasNodes || state.keepCreditAccount) return {EntryField::Date, false};
    return {firstCreditControl(state.codeEntry), false};
  }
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
