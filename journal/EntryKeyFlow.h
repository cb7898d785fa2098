#pragma once

#include "journal/EntryValidator.h"
#include "journal/JournalWriter.h"

// Where Enter (and Delete in a tree) takes the cursor on the entry page:
// one place answers for every field, so that the keyboard flow can be read
// and tested as a table.
namespace ld::journal {

// The entry page's controls in tab order.
enum class EntryField {
  None,
  DebitCode,
  DebitList,
  DebitTree,
  CreditCode,
  CreditList,
  CreditTree,
  Date,
  Amount,
  HistoryCode,
  History,
};

// What happened in which field.
enum class EntryKeyEvent {
  DebitEmptyEnter,    // Enter in the debit code or list with an empty text
  CreditEmptyEnter,   // the same on the credit side
  DebitTreeEnter,     // Enter (or the choice) in the debit tree
  CreditTreeEnter,    // Enter or a double click in the credit tree
  DebitTreeDelete,    // Delete in the debit tree
  CreditTreeDelete,   // Delete in the credit tree
  DateEnter,          //
  AmountEnter,        //
  HistoryCodeBelow1,  // Enter in the history code with a code below 1
  HistoryCodeFound,   // ... with the number of a standard history
  HistoryCodeUnknown, // ... with a number that is none
  DebitSideDone,      // a debit account was chosen (no counterpart filled the credit side)
  CreditSideDone,     // a credit account was chosen
  CreditSideFailed,   // the credit account chosen by the user was not taken
};

// What the flow reads of the page.
struct EntryFlowState {
  bool codeEntry = false;          // the code edits come first
  bool creditTreeHasNodes = false; // the credit tree shows an account
  bool keepCreditAccount = false;  // the credit account is kept
};

struct FocusMove {
  EntryField field = EntryField::None;
  // Select the history's first "@" after focusing it.
  bool selectAt = false;

  bool operator==(const FocusMove&) const = default;
};

// The first control of a side: its code edit with code entry, else its
// account list.
EntryField firstDebitControl(bool codeEntry);
EntryField firstCreditControl(bool codeEntry);

// The control that takes the focus after the event.
FocusMove nextFocus(EntryKeyEvent event, const EntryFlowState& state);

// The control for a refused check and for the start of the next entry
// after a save.
EntryField focusAfterCheck(FocusTarget target);
EntryField focusAfterSave(NextFocus target, bool codeEntry);

} // namespace ld::journal
