#pragma once

#include "journal/EntryDraft.h"
#include "journal/WorkbenchContext.h"
#include "platform/Money.h"

#include <QString>

#include <functional>

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TsysDataModules;
}

// The checks that run when Enter in the entry page's history field posts
// the entry: the history's cursor stop, the user's right, both account
// sides, the history, the amount, the date, who owns a changed entry, the
// two sides being different, a closed period and the batch number. The
// first failing check shows its message and ends the attempt, leaving the
// page as it was and writing nothing.
namespace ld::journal {

// The control the page focuses after a check; the page maps it to its
// widgets.
enum class FocusTarget { None, DebitTree, CreditTree, Date, Amount, History };

// The largest amount an entry takes, either sign: the balance columns
// hold 999.999.999.999,999, and the page's amounts have two decimals.
inline constexpr Money kMaxEntryAmount = Money::fromUnits(9'999'999'999'999'900);
// Whether an amount is within kMaxEntryAmount.
bool EntryAmountInRange(const Money& amount);
// The refusal of an amount beyond kMaxEntryAmount, or of an amount field
// that holds no amount.
QString EntryAmountLimitMessage();

// The state codes of the two account sides, tested in this order.
enum AccountSideCode : int {
  kSidesComplete = 0,
  kCorrectionEntry = -11,  // the loaded entry is a depreciation or correction ("D")
  kClosingEntry = -10,     // the loaded entry is a closing entry ("E")
  kNoAccount = -1,         // neither side has an account
  kDebitUnconfirmed = -9,  // the debit tree shows a path, the account is not confirmed
  kCreditUnconfirmed = -8, // the same on the credit side
  kDebitAssetMissing = -6, // the debit account has assets and none is chosen
  kDebitBranchMissing = -2,
  kDebitCostCentreMissing = -4,
  kCreditAssetMissing = -7,
  kCreditBranchMissing = -3,
  kCreditCostCentreMissing = -5,
};

// The state code of the page's two sides. The debit side's asset, branch
// and cost-centre checks run only when the debit account is above 0, the
// credit side's only when the credit account is.
int CheckAccountSides(const EntryDraft& draft, const WorkbenchContext& context);
// The message of a state code; empty for 0.
QString AccountSidesMessage(int code);

struct ValidationResult {
  enum class Outcome {
    Passed,      // every check passed (and the save ran, for PostFromHistory)
    CursorStop,  // the history still holds "@": select it, nothing else
    Refused,     // a check failed; its message was shown
    Declined,    // the user answered No to a question
    BatchFailed, // the new batch could not be created; the error was shown
  };

  Outcome outcome = Outcome::Passed;
  FocusTarget focus = FocusTarget::None;
  QString message; // the text shown for a refusal or a failure
  int sideCode = kSidesComplete;
  // CursorStop: the part of the history to select.
  int selectStart = -1;
  int selectLength = 0;
  // The batch created for the posting (0 when none was).
  int createdBatch = 0;

  bool passed() const { return outcome == Outcome::Passed; }
};

class EntryValidator {
public:
  EntryValidator(fw::TsysDataModules& modules, MessagePresenter& presenter);

  // The page's own checks, without the database: the cursor stop, rights,
  // head office, account sides, history, amount, date, working year,
  // ownership and equal sides.
  ValidationResult checkPage(const EntryDraft& draft, const WorkbenchContext& context) const;

  // Every check before the save: checkPage, then the closed-period question
  // (the last closing date read again now, so a closing committed elsewhere
  // counts) and, working by batch with no batch on the page, the question
  // for a new batch, created in a transaction of its own on the main
  // connection. A created batch goes into draft.batch, and the context goes
  // to insert mode.
  ValidationResult validate(EntryDraft& draft, WorkbenchContext& context) const;

  // validate, then the save when every check passed.
  using SaveStep = std::function<void(EntryDraft&, WorkbenchContext&)>;
  ValidationResult PostFromHistory(EntryDraft& draft, WorkbenchContext& context, const SaveStep& save) const;

private:
  ValidationResult refuse(const QString& text, FocusTarget focus) const;
  int createBatch(const WorkbenchContext& context) const;

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
};

} // namespace ld::journal
