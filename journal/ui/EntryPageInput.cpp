/*
 * Carries what the user types or picks into the shared draft and, from the history field, on into
 * a posted entry. eventFilter catches key presses and hands them to the handler of the watched
 * control. The code and list handlers end in chooseAccount, which lets EntrySides::SetSide decide
 * and then repaints the pickers from its outcome. Handlers mostly ask nextFocus where the cursor
 * goes, so the field order is not fixed here. After a save, a load or a reset the data runs the
 * other way, from the draft to the controls, and the remembered list texts are renewed with it.
 */
#include "journal/ui/EntryPage.h"
#include "journal/ui/EntryPageImpl.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/SysDataModules.h"
#include "journal/EntryKeyFlow.h"
#include "journal/EntryValidator.h"
#include "journal/JournalWriter.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountTreeRecords.h"
#include "masterdata/HistoryMacros.h"
#include "masterdata/ui/AccountPicker.h"
#include "masterdata/ui/AccountTreeView.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

// The entry page's input: choosing the sides, the keys of every field, the
// post from the history and the entry shown for a change.
namespace ld::journal {

namespace {

bool isEntryEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A code as the code fields show it: digits, then "-" and the check digit
// under check-digit entry.
bool looksLikeCode(const QString& text) {
  // Static, so the pattern is compiled once. The anchors make the whole text count: "123" and
  // "123-4" match, "123-" and "123-45" do not.
  static const QRegularExpression code(QStringLiteral("^[0-9]+(-[0-9])?$"));
  return code.match(text).hasMatch();
}

} // namespace

// --- Choosing the sides ---------------------------------------------------------------------

void EntryPage::chooseAccount(EntrySideKind side, int account) {
  EntrySides::Outcome outcome;
  try {
    // SetSide works on the draft, so the history and date on screen go in first. Without this, a
    // history typed since the last copy would be missing there, and the write-back below would
    // replace it with older text.
    d->draft.history = edtHistorico->text();
    d->draft.date = edtData->date();
    outcome = d->sides->SetSide(side, account, true);
  } catch (const std::exception& e) {
    // Returning here leaves the controls and the focus as they were, so the user can try again
    // from the same field.
    ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
    return;
  }
  masterdata::AccountPicker* picker = pickerOf(side);
  // The code is cleared before showSide runs, because showSide writes the code field; the other
  // order would wipe the code just shown.
  if (outcome.clearCode) picker->codeEdit()->clear();
  if (outcome.taken) showSide(side, account);
  // Choosing one side can fill the credit side as well, so that picker is repainted from its own
  // account in the outcome.
  if (outcome.creditFilled) showSide(EntrySideKind::Credit, outcome.creditAccount);
  if (outcome.historyChanged) {
    edtHistorico->setText(d->draft.history);
    edtCodHistorico->setText(d->draft.historyCode > 0 ? QString::number(d->draft.historyCode) : QString());
  }
  // Both texts are remembered, since either side may have changed. enterList compares against them
  // to tell an untouched name from a newly typed one.
  d->debitListText = m_debit->nameBox()->currentText();
  d->creditListText = m_credit->nameBox()->currentText();
  focusField(static_cast<int>(outcome.focus.field), outcome.focus.selectAt);
}

// Repaints one picker. The code comes from the account passed in, but the name comes from the
// draft's side, so the draft must already hold the side when this is called.
void EntryPage::showSide(EntrySideKind side, int account) {
  masterdata::AccountPicker* picker = pickerOf(side);
  // The view selects the node the side ended on (a branch or cost centre
  // added under the account).
  const QModelIndex current = picker->treeModel()->currentIndex();
  if (current.isValid() && picker->tree()->currentIndex() != current) {
    // Opens each ancestor up to the root, so that the node made current below is not hidden in a
    // collapsed branch.
    for (QModelIndex up = current.parent(); up.isValid(); up = up.parent())
      picker->tree()->expand(up);
    picker->tree()->setCurrentIndex(current);
  }
  const DraftSide& s = side == EntrySideKind::Debit ? d->draft.debit : d->draft.credit;
  picker->codeEdit()->setText(account > 0 ? masterdata::ReducedCodeText(account, d->ctx.CheckDigitEntry)
                                          : QString());
  // Sets only the edit text, so a description that is no row of the list can still be shown.
  picker->nameBox()->setEditText(s.description);
}

void EntryPage::enterCode(EntrySideKind side) {
  const QString text = pickerOf(side)->codeEdit()->text();
  const EntryFlowState flow{d->ctx.CodeEntry, d->draft.credit.treeHasNodes, d->draft.keepCreditAccount};
  // A text without digits, such as a lone "-", counts as empty: Enter then moves on and leaves the
  // side as it is.
  if (OnlyDigits(text).isEmpty()) {
    const FocusMove move = nextFocus(side == EntrySideKind::Debit ? EntryKeyEvent::DebitEmptyEnter
                                                                  : EntryKeyEvent::CreditEmptyEnter,
                                     flow);
    focusField(static_cast<int>(move.field), move.selectAt);
    return;
  }
  const TypedAccountCode typed = ParseAccountCode(text, d->ctx.CheckDigitEntry);
  // The wrong code stays in the field and the focus does not move, so it can be corrected in
  // place.
  if (typed.kind == TypedAccountCode::Kind::WrongCheckDigit) {
    ShowErrorMessage(d->presenter, WrongCheckDigitMessage());
    return;
  }
  if (typed.kind == TypedAccountCode::Kind::Code) chooseAccount(side, typed.code);
}

// Finds the account in one of three ways: the untouched name takes the code beside it, another
// name is searched in the list, and a text that is no name is tried as a code. The first and
// second end in chooseAccount here, the third goes through enterCode.
void EntryPage::enterList(EntrySideKind side) {
  masterdata::AccountPicker* picker = pickerOf(side);
  const QString text = picker->nameBox()->currentText();
  const EntryFlowState flow{d->ctx.CodeEntry, d->draft.credit.treeHasNodes, d->draft.keepCreditAccount};
  if (text.trimmed().isEmpty()) {
    const FocusMove move = nextFocus(side == EntrySideKind::Debit ? EntryKeyEvent::DebitEmptyEnter
                                                                  : EntryKeyEvent::CreditEmptyEnter,
                                     flow);
    focusField(static_cast<int>(move.field), move.selectAt);
    return;
  }
  const QString& remembered = side == EntrySideKind::Debit ? d->debitListText : d->creditListText;
  int account = 0;
  // An unchanged name must not be searched again: findText returns the first match, so with two
  // accounts of the same name it could switch the side to the other one.
  if (text == remembered && !picker->codeEdit()->text().isEmpty()) {
    account = ParseAccountCode(picker->codeEdit()->text(), d->ctx.CheckDigitEntry).code;
  } else {
    // MatchFixedString ignores case, so "caixa" finds "Caixa", but the whole text has to match and
    // not just its beginning.
    const int row = picker->nameBox()->findText(text, Qt::MatchFixedString);
    if (row < 0) {
      // No name: a reduced code typed into the list (with its check digit
      // under check-digit entry) chooses as the code field does.
      if (!looksLikeCode(text.trimmed())) return;
      // enterCode reads the code field, so the text is moved there first and gets the same
      // check-digit test as a code typed directly.
      picker->codeEdit()->setText(text.trimmed());
      enterCode(side);
      return;
    }
    account = picker->nameBox()->model()->index(row, 0).data(kEntryListIdRole).toInt();
    picker->codeEdit()->setText(masterdata::ReducedCodeText(account, d->ctx.CheckDigitEntry));
  }
  if (account > 0) chooseAccount(side, account);
}

// Enter on a tree node takes the account only when the node can be posted to; on other nodes it
// just moves the focus on. The next field comes from nextFocus, not from the outcome's own focus
// as in chooseAccount.
void EntryPage::treeEnter(EntrySideKind side) {
  masterdata::AccountTreeModel* model = pickerOf(side)->treeModel();
  const QModelIndex current = model->currentIndex();
  const masterdata::TRecord* record = model->recordAt(current);
  const auto* plano = dynamic_cast<const masterdata::TRecordPlano*>(record);
  // The node must be an analytic account without children and not a branch record, which is
  // excluded by its own cast. A null record fails the first cast and is skipped too.
  if (plano && !dynamic_cast<const masterdata::TRecordFilial*>(record) && plano->isAnalytic() &&
      model->rowCount(current) == 0) {
    try {
      d->draft.history = edtHistorico->text();
      d->draft.date = edtData->date();
      const EntrySides::Outcome outcome = d->sides->SetSide(side, plano->AccountId, true);
      if (outcome.taken) showSide(side, outcome.account);
      if (outcome.creditFilled) showSide(EntrySideKind::Credit, outcome.creditAccount);
      if (outcome.historyChanged) {
        edtHistorico->setText(d->draft.history);
        edtCodHistorico->setText(d->draft.historyCode > 0 ? QString::number(d->draft.historyCode)
                                                          : QString());
      }
    } catch (const std::exception& e) {
      ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
    }
  }
  // Built after SetSide, because the choice may have changed the credit side's state that
  // nextFocus is given.
  const EntryFlowState flow{d->ctx.CodeEntry, d->draft.credit.treeHasNodes, d->draft.keepCreditAccount};
  const FocusMove move = nextFocus(
      side == EntrySideKind::Debit ? EntryKeyEvent::DebitTreeEnter : EntryKeyEvent::CreditTreeEnter, flow);
  focusField(static_cast<int>(move.field), move.selectAt);
}

void EntryPage::treeDelete(EntrySideKind side) {
  // Picker and draft side are emptied together; otherwise a later post could still carry an
  // account no longer on screen.
  pickerOf(side)->clear();
  (side == EntrySideKind::Debit ? d->draft.debit : d->draft.credit).clear();
  const EntryFlowState flow{d->ctx.CodeEntry, d->draft.credit.treeHasNodes, d->draft.keepCreditAccount};
  const FocusMove move = nextFocus(
      side == EntrySideKind::Debit ? EntryKeyEvent::DebitTreeDelete : EntryKeyEvent::CreditTreeDelete, flow);
  focusField(static_cast<int>(move.field), move.selectAt);
}

// --- Date, amount, history -----------------------------------------------------------------

QString EntryPage::expand(const QString& historyTemplate) const {
  // The names come from the draft but the date from its control, so a date just typed counts even
  // before it is copied to the draft.
  return masterdata::ExpandHistoryMacros(historyTemplate, d->draft.debit.description,
                                         d->draft.credit.description, QString(), edtData->date(),
                                         d->ctx.ExerciseStart);
}

std::optional<Money> EntryPage::typedAmount() const {
  QString text = edtValor->text();
  // Dots are taken as thousands separators and dropped, and the comma is the decimal sign:
  // "1.234,56" becomes "1234,56" before parsing. A text of dots alone ends up empty and gives
  // zero.
  text.remove(QLatin1Char('.'));
  if (text.trimmed().isEmpty()) return Money();
  return Money::parse(text, QLatin1Char(','));
}

void EntryPage::historyCodeEnter() {
  // toInt gives 0 for an empty field, for letters and for a number too large for int, so all of
  // these skip the query and go straight to the history.
  const int code = edtCodHistorico->text().toInt();
  if (code < 1) {
    focusField(static_cast<int>(EntryField::History), false);
    return;
  }
  // The optional keeps two cases apart: no row for this code, and a row whose description is
  // empty. Only the first counts as an unknown code.
  std::optional<QString> text;
  try {
    db::Transaction read(d->modules.VantorServer(),
                         {db::TransactionOptions::Isolation::ReadCommitted, true, 3, true});
    read.start();
    db::Statement query(
        d->modules.VantorServer(), read,
        QStringLiteral("select HI_DESCRICAO from HISTORICO where ID_EMPRESA = :E and ID_HISTORICO = :H"));
    query.setParam(QStringLiteral("E"), d->ctx.Company);
    query.setParam(QStringLiteral("H"), code);
    query.open(read);
    if (query.fetch()) text = query.value(0).toString();
    query.close();
    read.commit();
  } catch (const std::exception& e) {
    ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
    return;
  }
  const EntryFlowState flow{d->ctx.CodeEntry, d->draft.credit.treeHasNodes, d->draft.keepCreditAccount};
  if (text) {
    // The stored text is a template; its macros are filled from the sides and date as they stand
    // now.
    edtHistorico->setText(expand(*text));
    d->draft.historyCode = code;
  } else if (d->draft.keepHistory) {
    edtHistorico->clear();
  }
  const FocusMove move =
      nextFocus(text ? EntryKeyEvent::HistoryCodeFound : EntryKeyEvent::HistoryCodeUnknown, flow);
  focusField(static_cast<int>(move.field), move.selectAt);
}

void EntryPage::pickHistory() {
  const masterdata::CounterpartRule chosen = d->picker->pickHistory();
  // A choice without text counts as no choice and leaves the history, its code and the draft
  // untouched.
  if (chosen.historyText.trimmed().isEmpty()) return;
  edtHistorico->setText(expand(chosen.historyText));
  edtCodHistorico->setText(QString::number(chosen.historyId));
  d->draft.historyCode = chosen.historyId;
}

void EntryPage::copyControlsToDraft() {
  d->draft.date = edtData->date();
  const std::optional<Money> amount = typedAmount();
  // Unreadable text is stored as zero plus a flag. Both "abc" and an empty field give a zero
  // amount, but only "abc" sets amountUnreadable, so the checks can tell them apart.
  d->draft.amount = amount.value_or(Money());
  d->draft.amountUnreadable = !amount;
  d->draft.history = edtHistorico->text();
  d->draft.historyCode = edtCodHistorico->text().toInt();
}

// Runs the checks and the save as one step, then updates the page from the result. There are four
// ways out: an exception, a stop inside the history, a refusal or a save that did not run, and a
// finished write.
void EntryPage::postFromHistory() {
  copyControlsToDraft();
  // The mode is kept because the checks can change it even when they refuse the entry; the refusal
  // path below compares it and tells the listeners.
  const WorkbenchMode modeBefore = d->ctx.Mode;
  WriteResult written;
  bool saved = false;
  ValidationResult result;
  try {
    JournalWriter writer(d->modules, d->presenter);
    const EntryValidator validator(d->modules, d->presenter);
    // The save is passed in as a callback, so a passed result alone does not prove that it ran.
    // The saved flag records that SaveEntry returned without throwing.
    result = validator.PostFromHistory(d->draft, d->ctx, [&](EntryDraft& draft, WorkbenchContext& context) {
      written = writer.SaveEntry(draft, context);
      saved = true;
    });
  } catch (const std::exception& e) {
    ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
    return;
  }
  // Handled before the outcome is tested, since a batch may have been created even though the
  // entry is then refused. The number is padded to five digits: 42 shows as 00042.
  if (result.createdBatch > 0)
    lblLote->setText(QStringLiteral("%1").arg(result.createdBatch, 5, 10, QLatin1Char('0')));
  if (result.outcome == ValidationResult::Outcome::CursorStop) {
    edtHistorico->setFocus(Qt::OtherFocusReason);
    // Selects the stretch of the history named by the result, so that the next key typed replaces
    // it.
    edtHistorico->setSelection(result.selectStart, result.selectLength);
    return;
  }
  if (!result.passed() || !saved) {
    focusField(static_cast<int>(focusAfterCheck(result.focus)), false);
    if (d->ctx.Mode != modeBefore) emit modeChanged();
    return;
  }
  // Sent before the test for a write, so a save that wrote nothing can still report its message.
  if (written.statusText) emit statusText(0, *written.statusText);
  if (!written.written) return;
  emit statusText(2, written.lastChangeText);
  showAfterSave();
  // The posting's group: its lines stay listed after it balances.
  const int open = d->ctx.CurrentGroup;
  // The totals are read for the context's current group, so it is switched to the posting's group
  // for the refresh.
  d->ctx.CurrentGroup = written.group;
  refreshTotalsForced(true);
  // If no group was open and the entry went to group 12, 12 stays current unless it balances. If
  // group 7 was open, its number is put back after the refresh, whatever its difference.
  if (open == 0)
    closeGroupIfBalanced();
  else
    d->ctx.CurrentGroup = open;
  if (written.hideFiscalNotes) {
    fthDescLalur->hide();
    btnLimparInfoLalur->hide();
    lblFcont->hide();
  }
  focusField(static_cast<int>(focusAfterSave(written.focus, d->ctx.CodeEntry)), false);
  // The signals go out last, so their receivers find the draft, totals and focus already settled.
  emit posted();
  emit modeChanged();
}

void EntryPage::showAfterSave() {
  // The draft decides what stays on screen: a side is cleared only when the draft no longer holds
  // its account and the user is not keeping it.
  if (d->draft.debit.account == 0 && !d->draft.keepDebitAccount) m_debit->clear();
  if (d->draft.credit.account == 0 && !d->draft.keepCreditAccount) m_credit->clear();
  edtHistorico->setText(d->draft.history);
  edtCodHistorico->setText(d->draft.historyCode > 0 ? QString::number(d->draft.historyCode) : QString());
  // A zero amount leaves the field empty, ready for typing.
  edtValor->setText(d->draft.amount.isZero() ? QString() : FormatTotal(d->draft.amount));
  edtNumItem->setText(FormatEntryNumber(d->draft.number));
  d->debitListText = m_debit->nameBox()->currentText();
  d->creditListText = m_credit->nameBox()->currentText();
}

// --- New entry, loaded entry ----------------------------------------------------------------

void EntryPage::clearForNewEntry() {
  d->draft.debit.clear();
  d->draft.credit.clear();
  // Dropping the loaded entry detaches the draft from the stored one, so what is typed next is not
  // tied to it.
  d->draft.loaded.reset();
  d->draft.amount = Money();
  d->draft.fiscal = EntryFiscalColumns{};
  m_debit->clear();
  m_credit->clear();
  d->debitListText.clear();
  d->creditListText.clear();
  edtValor->clear();
  if (!d->draft.keepHistory) {
    d->draft.history.clear();
    d->draft.historyCode = 0;
    edtHistorico->clear();
    edtCodHistorico->clear();
  }
  fthDescLalur->hide();
  btnLimparInfoLalur->hide();
  lblFcont->hide();
  focusFirstAccount();
}

void EntryPage::showDraft() {
  // Rebuilds one side's tree path from the top down: account, branch, cost centre, asset. Each
  // deeper node is placed by the ones above it, so the order matters.
  const auto showLoadedSide = [this](EntrySideKind side, const DraftSide& s) {
    masterdata::AccountPicker* picker = pickerOf(side);
    picker->clear();
    // A side without an account stays as the clear above left it.
    if (s.account <= 0) return;
    try {
      if (!d->service->showAccountPath(side, s.account)) return;
      if (d->ctx.UseBranches)
        d->service->addBranchNode(side, s.account, s.branch, d->service->branchName(s.branch));
      if (d->ctx.UseCostCentres)
        d->service->addCostCentreNode(side, s.account, s.branch, s.costCentre,
                                      d->service->costCentreName(s.costCentre));
      if (s.asset > 0) d->service->addAssetNode(side, s.account, s.branch, s.costCentre, s.asset);
    } catch (const std::exception& e) {
      // No return after the message: the code and name are still shown below, even if the path in
      // the tree could not be completed.
      ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
    }
    showSide(side, s.account);
  };
  showLoadedSide(EntrySideKind::Debit, d->draft.debit);
  showLoadedSide(EntrySideKind::Credit, d->draft.credit);
  // An invalid draft date leaves the date on screen as it is.
  if (d->draft.date.isValid()) edtData->setDate(d->draft.date);
  edtValor->setText(FormatTotal(d->draft.amount));
  edtHistorico->setText(d->draft.history);
  edtCodHistorico->setText(d->draft.historyCode > 0 ? QString::number(d->draft.historyCode) : QString());
  if (d->draft.loaded) {
    edtNumItem->setText(FormatEntryNumber(d->draft.loaded->item));
    lblFcont->setVisible(d->draft.loaded->fiscal.purged == QStringLiteral("S"));
    refreshLalurHint();
  }
  d->debitListText = m_debit->nameBox()->currentText();
  d->creditListText = m_credit->nameBox()->currentText();
}

void EntryPage::editGroupRow() {
  const QModelIndex current = dbgGrupo->currentIndex();
  if (!current.isValid()) return;
  // Batch and item are stored as data on the first column, so that cell is read whichever column
  // the cursor is in.
  const QModelIndex first = d->groupModel->index(current.row(), 0);
  emit editEntryRequested(first.data(Qt::UserRole + 1).toInt(), first.data(Qt::UserRole + 2).toInt());
}

void EntryPage::deleteGroupRows() {
  const QModelIndexList selected = dbgGrupo->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  // The rows as the grid listed them: the writer judges them as stored and
  // refuses any that changed since.
  std::vector<SelectedEntry> rows;
  rows.reserve(static_cast<size_t>(selected.size()));
  for (const QModelIndex& index : selected) {
    const QModelIndex first = d->groupModel->index(index.row(), 0);
    SelectedEntry row;
    row.batch = first.data(Qt::UserRole + 1).toInt();
    row.item = first.data(Qt::UserRole + 2).toInt();
    const QVariant version = first.data(Qt::UserRole + 3);
    // A row listed without a version keeps the field's default instead of a made-up zero.
    if (version.isValid()) row.recordVersion = version.toLongLong();
    rows.push_back(row);
  }
  try {
    JournalWriter writer(d->modules, d->presenter);
    const WriteResult result = writer.DeleteSelectedEntries(rows, d->draft, d->ctx);
    // When nothing was deleted, the entry being typed and the grid selection are left alone.
    if (!result.written) return;
  } catch (const std::exception& e) {
    ShowErrorMessage(d->presenter, QString::fromUtf8(e.what()));
    return;
  }
  // The entry in the fields may be one of those just deleted, so the page starts afresh. This does
  // not touch the number field, which is set separately.
  clearForNewEntry();
  edtNumItem->setText(FormatEntryNumber(d->draft.number));
  refreshTotalsForced(true);
  emit modeChanged();
}

// --- Keys -----------------------------------------------------------------------------------

bool EntryPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = isEntryEnter(key);
  // The comma runs the handler and then returns true, which stops the key from reaching the
  // control as well.
  if (enter && watched == m_debit->codeEdit()) return enterCode(EntrySideKind::Debit), true;
  if (enter && watched == m_credit->codeEdit()) return enterCode(EntrySideKind::Credit), true;
  if (enter && watched == m_debit->nameBox()) return enterList(EntrySideKind::Debit), true;
  if (enter && watched == m_credit->nameBox()) return enterList(EntrySideKind::Credit), true;
  if (watched == m_debit->tree() || watched == m_credit->tree()) {
    const EntrySideKind side = watched == m_debit->tree() ? EntrySideKind::Debit : EntrySideKind::Credit;
    if (enter) return treeEnter(side), true;
    if (key->key() == Qt::Key_Delete) return treeDelete(side), true;
    // Other keys go on to the tree, which needs them for moving and expanding.
    return QWidget::eventFilter(watched, event);
  }
  if (enter && watched == edtData) {
    d->draft.date = edtData->date();
    // Macros still standing in the history are filled now that the date has been confirmed.
    edtHistorico->setText(expand(edtHistorico->text()));
    const FocusMove move = nextFocus(EntryKeyEvent::DateEnter, {d->ctx.CodeEntry, false, false});
    focusField(static_cast<int>(move.field), move.selectAt);
    return true;
  }
  if (enter && watched == edtValor) {
    // An amount the journal cannot hold is refused here already, and the
    // text stays as typed for the user to correct.
    const std::optional<Money> amount = typedAmount();
    if (!amount || !EntryAmountInRange(*amount)) {
      ShowInfoMessage(d->presenter, EntryAmountLimitMessage());
      focusField(static_cast<int>(EntryField::Amount), false);
      return true;
    }
    d->draft.amount = *amount;
    // Clears a flag that an earlier copy of an unreadable text may have left in the draft.
    d->draft.amountUnreadable = false;
    edtValor->setText(FormatTotal(d->draft.amount));
    const FocusMove move = nextFocus(EntryKeyEvent::AmountEnter, {d->ctx.CodeEntry, false, false});
    focusField(static_cast<int>(move.field), move.selectAt);
    return true;
  }
  if (enter && watched == edtCodHistorico) return historyCodeEnter(), true;
  if (watched == edtHistorico) {
    if (enter) return postFromHistory(), true;
    if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Down) return pickHistory(), true;
  }
  if (watched == dbgGrupo) {
    if (enter) return editGroupRow(), true;
    if (key->key() == Qt::Key_Delete) return deleteGroupRows(), true;
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace ld::journal
