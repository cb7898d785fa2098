#pragma once

#include "journal/EntryDraft.h"
#include "journal/EntryKeyFlow.h"
#include "journal/WorkbenchContext.h"
#include "masterdata/AccountingLib.h"

#include <QString>

namespace ld {
class MessagePresenter;
}

// Choosing the account of one side of the entry being typed: the side's
// tree shows the path down to the account, the counter-entry rules fill in
// the history (and, from the debit side, the credit account), and the
// side's branch, cost centre and asset come from the fixed values or from
// the picker. A link that the chart refuses leaves the side unconfirmed
// (account -1), so the entry cannot be posted until a valid choice is made.
namespace ld::journal {

enum class EntrySideKind { Debit, Credit };

// What the side's tree and the company's data answer while a side is
// chosen.
class EntrySideService {
public:
  virtual ~EntrySideService() = default;
  // Rebuilds the side's tree as the path from grade 1 down to the account,
  // only for an analytic account of the last grade; false (and the tree
  // as it was) otherwise.
  virtual bool showAccountPath(EntrySideKind side, int account) = 0;
  // The text of the side's current node (the account just shown).
  virtual QString currentNodeText(EntrySideKind side) = 0;
  // The side's tree after the picker: the selected node's account, branch,
  // cost centre and asset (0 where the node has none).
  virtual masterdata::EntrySide selectedNode(EntrySideKind side) = 0;
  virtual void addBranchNode(EntrySideKind side, int account, int branch, const QString& name) = 0;
  // Under the current node (the branch node when one was just added); the
  // cost-centre node becomes the selected one.
  virtual void addCostCentreNode(EntrySideKind side, int account, int branch, int costCentre,
                                 const QString& name) = 0;

  virtual masterdata::CounterpartRule counterpartByDebit(int debitAccount) = 0;
  virtual masterdata::CounterpartRule counterpartByCredit(int creditAccount) = 0;
  // The standard history of the pair (otherAccount unused).
  virtual masterdata::CounterpartRule counterpartHistory(int debitAccount, int creditAccount) = 0;
  // A PATRIMONIO row of the company names the account.
  virtual bool accountHasAssets(int account) = 0;
  virtual bool isAccountLinked(int account, int branch, int costCentre) = 0;
  virtual QString branchName(int branch) = 0;
  virtual QString costCentreName(int costCentre) = 0;
};

// What the branch, cost-centre and asset picker is asked.
struct SidePickRequest {
  int account = 0;
  int fixedBranch = 0;
  int fixedCostCentre = 0;
  bool wantAsset = false;
  bool useCostCentres = false;
  bool useBranches = false;
  QString description; // the account's, shown as the prompt
};

// The page's pickers.
class EntrySidePicker {
public:
  virtual ~EntrySidePicker() = default;
  // The branch, cost centre or asset of the side's account: -1 cancelled,
  // 0 no choice needed, 1 chosen. The choice is added to the side's tree
  // under the account and selected.
  virtual int pickLinks(EntrySideKind side, const SidePickRequest& request) = 0;
  // A standard history: its number and text, or 0 and an empty text.
  virtual masterdata::CounterpartRule pickHistory() = 0;
  // The branch (cost centre) to fix: the chosen id, or `current` when
  // cancelled.
  virtual int pickBranch(int current) = 0;
  virtual int pickCostCentre(int current) = 0;
};

// A code typed into a side's code edit.
struct TypedAccountCode {
  enum class Kind { None, Code, WrongCheckDigit };
  Kind kind = Kind::None;
  int code = 0; // the reduced code when Kind::Code

  bool operator==(const TypedAccountCode&) const = default;
};

// Only the digits of the text count; under check-digit entry a number above
// 0 must end with the digit sum of the others, which is then dropped. A
// number of 0, no digits or a number too big for a code give None.
TypedAccountCode ParseAccountCode(const QString& text, bool checkDigitEntry);

// "Digito verificador inválido !!!"
QString WrongCheckDigitMessage();

// The messages of a missing link (the account named in double quotes).
QString PairLinkMessage(const QString& branchName, const QString& costCentreName, const QString& account);
QString CostCentreLinkMessage(const QString& costCentreName, const QString& account);
QString BranchLinkMessage(const QString& branchName, const QString& account);

// Sets the sides of a draft as the user chooses accounts.
class EntrySides {
public:
  // The values fixed with "Fixar Filial" and "Fixar Centro de Custo" (0:
  // none).
  struct Fixed {
    int branch = 0;
    int costCentre = 0;
  };

  struct Outcome {
    bool taken = false;     // the side's tree shows the account
    int account = 0;        // the account chosen (for its code and list text)
    bool clearCode = false; // the account was not taken: empty the code edit
    FocusMove focus;        // where the cursor goes (None: stays)
    bool historyChanged = false;
    bool creditFilled = false; // a counterpart rule set the credit side
    int creditAccount = 0;     // ... with this account
  };

  EntrySides(EntrySideService& service, EntrySidePicker& picker, MessagePresenter& presenter,
             const WorkbenchContext& context, EntryDraft& draft);

  void setFixed(const Fixed& fixed) { m_fixed = fixed; }
  const Fixed& fixed() const { return m_fixed; }

  // Chooses the side's account; `chosenByUser` (not a counterpart fill)
  // lets the counterpart rules run.
  Outcome SetSide(EntrySideKind side, int account, bool chosenByUser);

private:
  DraftSide& sideOf(EntrySideKind side) const;
  // The fixed-value link check without asking; false when no fixed value
  // applies.
  bool checkFixedWithoutPicker(EntrySideKind side, int account);
  void pickLinks(EntrySideKind side, int account);
  bool linkOrComplain(int account, int branch, int costCentre, const QString& message);

  EntrySideService& m_service;
  EntrySidePicker& m_picker;
  MessagePresenter& m_presenter;
  const WorkbenchContext& m_context;
  EntryDraft& m_draft;
  Fixed m_fixed;
};

} // namespace ld::journal
