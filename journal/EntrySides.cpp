/*
 * Takes an account for the debit or credit side of an entry draft and works out its links, the
 * history text and the next focus. SetSide drives this: it opens the account in the side's tree,
 * looks for a counter-entry rule, then settles branch, cost centre and asset from the fixed values
 * or through the picker. The steps write straight into the shared draft, where the side's account
 * is kUnconfirmed until the link step accepts it. A debit rule that names a credit account makes
 * SetSide call itself once for the credit side.
 */
#include "journal/EntrySides.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/HistoryMacros.h"

#include <limits>

namespace ld::journal {

namespace {
constexpr int kHistoryLength = 100;
const QString kQuote = QStringLiteral("\"");
} // namespace

// Empty text, zero and numbers out of range give the default result. Under check-digit entry,
// 1234-5 is read as 12345 and, if the check passes, gives code 1234, while a lone 7 leaves 0 and
// so no code. The number is parsed in 64 bits because a code near the int limit is one digit
// longer before its check digit is cut off.
TypedAccountCode ParseAccountCode(const QString& text, bool checkDigitEntry) {
  const QString digits = OnlyDigits(text);
  bool ok = false;
  const qint64 number = digits.toLongLong(&ok);
  if (!ok || number <= 0) return {};
  qint64 code = number;
  if (checkDigitEntry) {
    if (!masterdata::CheckDigitSum(number)) return {TypedAccountCode::Kind::WrongCheckDigit, 0};
    code = number / 10;
  }
  if (code <= 0 || code > std::numeric_limits<int>::max()) return {};
  return {TypedAccountCode::Kind::Code, static_cast<int>(code)};
}

QString WrongCheckDigitMessage() {
  return QStringLiteral("Digito verificador inválido !!!");
}

QString PairLinkMessage(const QString& branchName, const QString& costCentreName, const QString& account) {
  return QStringLiteral("Filial: [") + branchName + QStringLiteral("] e Centro de Custo: [") +
         costCentreName + QStringLiteral("]\nnão estão vinculados à conta: ") + kQuote + account + kQuote;
}

QString CostCentreLinkMessage(const QString& costCentreName, const QString& account) {
  return QStringLiteral("Centro de Custo: [") + costCentreName +
         QStringLiteral("]\nnão está vinculado à conta: ") + kQuote + account + kQuote;
}

QString BranchLinkMessage(const QString& branchName, const QString& account) {
  return QStringLiteral("Filial: [") + branchName + QStringLiteral("]\nnão está vinculada à conta: ") +
         kQuote + account + kQuote;
}

EntrySides::EntrySides(EntrySideService& service, EntrySidePicker& picker, MessagePresenter& presenter,
                       const WorkbenchContext& context, EntryDraft& draft)
    : m_service(service), m_picker(picker), m_presenter(presenter), m_context(context), m_draft(draft) {}

DraftSide& EntrySides::sideOf(EntrySideKind side) const {
  return side == EntrySideKind::Debit ? m_draft.debit : m_draft.credit;
}

// A true `taken` says only that the account was found in the tree: after a cancelled picker or a
// refused link it is still true, with the side's account left at kUnconfirmed. The nested credit
// call passes `chosenByUser` as false, which keeps it from looking up a rule of its own.
EntrySides::Outcome EntrySides::SetSide(EntrySideKind side, int account, bool chosenByUser) {
  Outcome out;
  out.account = account;
  const bool credit = side == EntrySideKind::Credit;
  const EntryFlowState flow{m_context.CodeEntry, m_draft.credit.treeHasNodes, m_draft.keepCreditAccount};
  // The draft has not been written yet, so a failed choice leaves the side's former values in
  // place.
  if (account <= 0 || !m_service.showAccountPath(side, account)) {
    out.clearCode = true;
    if (credit && chosenByUser) out.focus = nextFocus(EntryKeyEvent::CreditSideFailed, flow);
    return out;
  }
  out.taken = true;
  DraftSide& s = sideOf(side);
  s.treeHasNodes = true;
  s.description = m_service.currentNodeText(side);

  // The history template: the counter-entry rule's history when one is
  // found, else the text on the page.
  QString historyTemplate = m_draft.history;
  int counterpartCredit = 0;
  // When the other side already has an account, only the pair's history is wanted. With no credit
  // account yet, the debit rule may also supply one; a rule found by credit gives its history
  // alone.
  if (m_context.AutoCounterpart && (!credit || chosenByUser)) {
    masterdata::CounterpartRule rule;
    if (!credit) {
      if (m_draft.credit.account > 0) {
        rule = m_service.counterpartHistory(account, m_draft.credit.account);
      } else {
        rule = m_service.counterpartByDebit(account);
        counterpartCredit = rule.otherAccount;
      }
    } else if (m_draft.debit.account <= 0) {
      rule = m_service.counterpartByCredit(account);
    } else {
      rule = m_service.counterpartHistory(m_draft.debit.account, account);
    }
    if (!rule.historyText.trimmed().isEmpty()) {
      historyTemplate = rule.historyText;
      m_draft.historyCode = rule.historyId;
    }
  }

  s.hasAssets = m_context.UseAssets && m_service.accountHasAssets(account);
  // Back to defaults before the link step, so that no link of the side's former account survives.
  s.account = DraftSide::kUnconfirmed;
  s.branch = m_context.HeadOfficeBranch;
  s.costCentre = 1;
  s.asset = 0;
  // An account with assets goes straight to the picker, since the fixed-value path sets no asset.
  // That path also returns true after a refused link, so the picker does not follow its error
  // message.
  if (s.hasAssets || !checkFixedWithoutPicker(side, account)) pickLinks(side, account);

  if (!credit && chosenByUser && counterpartCredit > 0) {
    const Outcome filled = SetSide(EntrySideKind::Credit, counterpartCredit, false);
    out.creditFilled = filled.taken;
    out.creditAccount = counterpartCredit;
    // The nested call may have given the credit tree its nodes, so the flow state is read again
    // instead of using `flow`.
    const EntryFlowState after{m_context.CodeEntry, m_draft.credit.treeHasNodes, m_draft.keepCreditAccount};
    out.focus = nextFocus(filled.taken ? EntryKeyEvent::CreditSideDone : EntryKeyEvent::DebitSideDone, after);
  } else {
    out.focus = nextFocus(credit ? EntryKeyEvent::CreditSideDone : EntryKeyEvent::DebitSideDone, flow);
  }

  // Done last so that a credit side filled just above can supply its description. The nested call
  // has already written m_draft.history, but historyTemplate was copied before it and still holds
  // the macros. The cut to 100 characters follows the expansion and so limits the final text.
  m_draft.history =
      masterdata::ExpandHistoryMacros(historyTemplate, m_draft.debit.description, m_draft.credit.description,
                                      QString(), m_draft.date, m_context.ExerciseStart)
          .left(kHistoryLength);
  out.historyChanged = true;
  return out;
}

bool EntrySides::linkOrComplain(int account, int branch, int costCentre, const QString& message) {
  if (m_service.isAccountLinked(account, branch, costCentre)) return true;
  ShowErrorMessage(m_presenter, message);
  return false;
}

// Tells whether fixed values applied, not whether the link exists. The pair comes first because a
// single case would also match it and drop the other value. With only branch 3 fixed, the last
// case checks it with cost centre 1.
bool EntrySides::checkFixedWithoutPicker(EntrySideKind side, int account) {
  DraftSide& s = sideOf(side);
  const int branch = m_fixed.branch;
  const int costCentre = m_fixed.costCentre;
  if (m_context.UseBranches && m_context.UseCostCentres && branch > 0 && costCentre > 0) {
    const QString branchName = m_service.branchName(branch);
    const QString costCentreName = m_service.costCentreName(costCentre);
    if (linkOrComplain(account, branch, costCentre,
                       PairLinkMessage(branchName, costCentreName, s.description))) {
      s.branch = branch;
      s.costCentre = costCentre;
      s.account = account;
      // The branch goes first because it becomes the current node, under which the cost centre is
      // then added.
      m_service.addBranchNode(side, account, branch, branchName);
      m_service.addCostCentreNode(side, account, branch, costCentre, costCentreName);
    }
    return true;
  }
  if (m_context.UseCostCentres && costCentre > 0) {
    const QString costCentreName = m_service.costCentreName(costCentre);
    if (linkOrComplain(account, m_context.HeadOfficeBranch, costCentre,
                       CostCentreLinkMessage(costCentreName, s.description))) {
      s.costCentre = costCentre;
      s.account = account;
      m_service.addCostCentreNode(side, account, s.branch, costCentre, costCentreName);
    }
    return true;
  }
  if (m_context.UseBranches && branch > 0) {
    const QString branchName = m_service.branchName(branch);
    if (linkOrComplain(account, branch, 1, BranchLinkMessage(branchName, s.description))) {
      s.branch = branch;
      s.account = account;
      m_service.addBranchNode(side, account, branch, branchName);
    }
    return true;
  }
  return false;
}

void EntrySides::pickLinks(EntrySideKind side, int account) {
  DraftSide& s = sideOf(side);
  const int branch = m_fixed.branch;
  const int costCentre = m_fixed.costCentre;
  const SidePickRequest request{
      account,      branch, costCentre, s.hasAssets, m_context.UseCostCentres, m_context.UseBranches,
      s.description};
  const int picked = m_picker.pickLinks(side, request);
  // A cancelled picker leaves the side unconfirmed: no link of an account
  // the user never confirmed is checked.
  if (picked < 0) return;
  const masterdata::EntrySide node = m_service.selectedNode(side);
  s.account = node.account;
  // A result of 1 takes the links from the picked node, limited to those in use. Other
  // non-negative results take the fixed values, and a value that is not fixed keeps its default
  // from SetSide.
  if (picked == 1) {
    if (m_context.UseBranches) s.branch = node.branch;
    if (m_context.UseCostCentres) s.costCentre = node.costCentre;
    if (s.hasAssets) s.asset = node.asset;
  } else {
    if (branch > 0) s.branch = branch;
    if (costCentre > 0) s.costCentre = costCentre;
  }
  bool linked = true;
  if (branch >= 1 && costCentre >= 1) {
    linked = linkOrComplain(
        s.account, branch, costCentre,
        PairLinkMessage(m_service.branchName(branch), m_service.costCentreName(costCentre), s.description));
  } else if (branch >= 1) {
    const QString branchName = m_service.branchName(branch);
    // The check runs with cost centre 1, so when cost centres are in use the message names the
    // default one beside the branch.
    linked = linkOrComplain(s.account, branch, 1,
                            m_context.UseCostCentres
                                ? PairLinkMessage(branchName, m_context.DefaultCostCentreName, s.description)
                                : BranchLinkMessage(branchName, s.description));
  } else if (costCentre > 0) {
    const QString costCentreName = m_service.costCentreName(costCentre);
    linked = linkOrComplain(s.account, m_context.HeadOfficeBranch, costCentre,
                            m_context.UseBranches
                                ? PairLinkMessage(m_context.HeadOfficeName, costCentreName, s.description)
                                : CostCentreLinkMessage(costCentreName, s.description));
  }
  // This overwrites the account taken from the node above, so a refused link does not leave the
  // side confirmed.
  if (!linked) s.account = DraftSide::kUnconfirmed;
}

} // namespace ld::journal
