/*
 * Decides whether a typed entry may be posted, what the user is told and where the cursor goes.
 * PostFromHistory calls validate, which first runs checkPage on the draft and context alone, then
 * the steps that need the database or a question: the closing date and a missing batch. The first
 * check that fails ends the run, so the order of the checks decides which message appears.
 * checkPage changes neither argument, whereas validate refreshes the closing date in the context
 * and, after creating a batch, updates the draft's batch and the context's mode.
 */
#include "journal/EntryValidator.h"

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

const QString kNotSubItems = QStringLiteral("\nprovavelmente você não selecionou os sub-itens.");

bool isType(const EntryDraft& draft, QLatin1String type) {
  // Blanks around the stored type are ignored. A draft with no loaded entry matches no type, so
  // new entries are not held to be correction or closing entries.
  return draft.loaded && draft.loaded->type.trimmed() == type;
}

// Step 2's focus: a side whose branch, cost centre or asset is missing.
FocusTarget sideFocus(int code) {
  // kNoAccount and kDebitUnconfirmed give None here and get their tree from messageFocus. A
  // refusal over access rights or the head office therefore does not move the cursor for those two
  // codes.
  switch (code) {
  case kDebitBranchMissing:
  case kDebitCostCentreMissing:
  case kDebitAssetMissing:
    return FocusTarget::DebitTree;
  case kCreditBranchMissing:
  case kCreditCostCentreMissing:
  case kCreditAssetMissing:
  case kCreditUnconfirmed:
    return FocusTarget::CreditTree;
  default:
    return FocusTarget::None;
  }
}

// Step 4's focus, where it moves it again.
FocusTarget messageFocus(int code, FocusTarget current) {
  // Codes not listed keep the focus that sideFocus chose.
  switch (code) {
  case kNoAccount:
  case kDebitUnconfirmed:
    return FocusTarget::DebitTree;
  case kCreditUnconfirmed:
    return FocusTarget::CreditTree;
  default:
    return current;
  }
}

} // namespace

bool EntryAmountInRange(const Money& amount) {
  // Both limits are inclusive and negative amounts are accepted. Zero is in range too; checkPage
  // refuses it with a message of its own.
  return amount >= -kMaxEntryAmount && amount <= kMaxEntryAmount;
}

QString EntryAmountLimitMessage() {
  return QStringLiteral("Você precisa informar um valor válido, de no máximo 999.999.999.999,99 !!!");
}

int CheckAccountSides(const EntryDraft& draft, const WorkbenchContext& context) {
  // Only the first problem found is returned: the type of the loaded entry, then no account at
  // all, then an unconfirmed side, then missing parts, debit before credit. Changing the order
  // changes which message the user sees.
  if (isType(draft, QLatin1String("D"))) return kCorrectionEntry;
  if (isType(draft, QLatin1String("E"))) return kClosingEntry;
  const DraftSide& d = draft.debit;
  const DraftSide& c = draft.credit;
  // One empty side is allowed, so debit 10 with credit 0 goes on as long as the credit tree has no
  // nodes.
  if (d.account <= 0 && c.account <= 0) return kNoAccount;
  // Nodes in the tree without an account mean a choice that was started but not confirmed. Debit
  // -1 with nodes and credit 12 ends here, while -1 on both sides has already ended as kNoAccount.
  if (d.treeHasNodes && d.account <= 0) return kDebitUnconfirmed;
  if (c.treeHasNodes && c.account <= 0) return kCreditUnconfirmed;
  if (d.account > 0) {
    // Below 0 means not chosen yet, while 0 is accepted as none. An asset is required only if the
    // company uses assets and this account has some.
    if (context.UseAssets && d.hasAssets && d.asset < 0) return kDebitAssetMissing;
    if (context.UseBranches && d.branch < 0) return kDebitBranchMissing;
    if (context.UseCostCentres && d.costCentre < 0) return kDebitCostCentreMissing;
  }
  if (c.account > 0) {
    if (context.UseAssets && c.hasAssets && c.asset < 0) return kCreditAssetMissing;
    if (context.UseBranches && c.branch < 0) return kCreditBranchMissing;
    if (context.UseCostCentres && c.costCentre < 0) return kCreditCostCentreMissing;
  }
  return kSidesComplete;
}

QString AccountSidesMessage(int code) {
  switch (code) {
  case kCorrectionEntry:
    return QStringLiteral("Você não pode alterar lancamentos de Correção !!!");
  case kClosingEntry:
    // A closing entry moves the closing totals; a change posted as a
    // normal entry would move the wrong pair of them.
    return QStringLiteral("Você não pode alterar lançamentos de Encerramento !!!");
  case kNoAccount:
    return QStringLiteral("Você precisa informar a(s) conta(s) corretamente !!!") + kNotSubItems;
  case kDebitUnconfirmed:
    return QStringLiteral("Você precisa Informar corretamente a conta DÉBITO !!! ") + kNotSubItems;
  case kCreditUnconfirmed:
    return QStringLiteral("Você precisa Informar corretamente a conta CRÉDITO !!!") + kNotSubItems;
  case kDebitAssetMissing:
    return QStringLiteral("Você precisa Informar um Patrimônio para a conta Débito !!!");
  case kDebitBranchMissing:
    return QStringLiteral("Você precisa Informar uma filial para a conta Débito !!!");
  case kDebitCostCentreMissing:
    return QStringLiteral("Você precisa Informar um Centro de Custos para a conta Débito !!!");
  case kCreditAssetMissing:
    return QStringLiteral("Você precisa Informar um Patrimônio para a conta Crédito !!!");
  case kCreditBranchMissing:
    return QStringLiteral("Você precisa Informar uma filial para a conta Crédito !!!");
  case kCreditCostCentreMissing:
    return QStringLiteral("Você precisa Informar um Centro de Custos para a conta Crédito !!!");
  // A code without a text of its own, kSidesComplete among them, gives an empty string; checkPage
  // asks for a message only when the sides are not complete.
  default:
    return {};
  }
}

EntryValidator::EntryValidator(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

ValidationResult EntryValidator::refuse(const QString& text, FocusTarget focus) const {
  // The message is shown here and also returned in the result, so a caller that displayed it again
  // would show it twice.
  ShowInfoMessage(m_presenter, text);
  ValidationResult r;
  r.outcome = ValidationResult::Outcome::Refused;
  r.message = text;
  r.focus = focus;
  return r;
}

ValidationResult EntryValidator::checkPage(const EntryDraft& draft, const WorkbenchContext& context) const {
  // The cursor stop: the user completes the text before it can post.
  const qsizetype stop = draft.history.indexOf(QLatin1Char('@'));
  // This comes before all other checks and shows no message. "Pago @ ref" gives start 5 and length
  // 1, which selects the mark so that typing replaces it; a second mark stops the next attempt.
  if (stop >= 0) {
    ValidationResult r;
    r.outcome = ValidationResult::Outcome::CursorStop;
    r.focus = FocusTarget::History;
    r.selectStart = static_cast<int>(stop);
    r.selectLength = 1;
    return r;
  }

  // The code is worked out before the access checks but reported after them, so that each refusal
  // below can carry it in sideCode.
  const int code = CheckAccountSides(draft, context);
  FocusTarget focus = sideFocus(code);
  const auto refuseWith = [&](const QString& text, FocusTarget target) {
    ValidationResult r = refuse(text, target);
    r.sideCode = code;
    return r;
  };

  // Each right is tested in its own mode only; Browse meets neither test.
  if (context.Mode == WorkbenchMode::Edit && !context.CanEdit)
    return refuseWith(QStringLiteral("Usuário não tem acesso para alterar Lancamentos Contábeis !!!"), focus);
  if (context.Mode == WorkbenchMode::Insert && !context.CanInsert)
    return refuseWith(QStringLiteral("Usuário não tem acesso para incluir Lancamentos Contábeis !!!"), focus);

  // Sides without a branch of their own post to the head office.
  if (context.HeadOfficeBranch <= 0)
    return refuseWith(QStringLiteral("Você precisa informar uma matriz !!! "), focus);

  if (code != kSidesComplete) return refuseWith(AccountSidesMessage(code), messageFocus(code, focus));

  // A history of blanks alone counts as empty.
  if (draft.history.trimmed().isEmpty())
    return refuseWith(QStringLiteral("Você precisa Informar um Histórico !!!"), FocusTarget::History);
  // The unreadable flag is tested before the amount's value, so text that could not be read gets
  // the limit message and is not reported as a missing amount.
  if (draft.amountUnreadable || !EntryAmountInRange(draft.amount))
    return refuseWith(EntryAmountLimitMessage(), FocusTarget::Amount);
  if (draft.amount.isZero())
    return refuseWith(QStringLiteral("Você precisa informar algum valor !!! "), FocusTarget::Amount);
  // An empty date is no date of the exercise either.
  if (!draft.date.isValid() || (context.ExerciseStart.isValid() && draft.date < context.ExerciseStart))
    return refuseWith(QStringLiteral("Você precisa informar uma data válida !!! "), FocusTarget::Date);
  // The check above sets the earliest day; this one also demands the working year itself. With
  // 2024 selected, 2 January 2025 is refused although it lies after the exercise start.
  if (draft.date.year() != context.WorkingYear)
    return refuseWith(QStringLiteral("ATENÇÃO !!! A data do lançamento está fora do exercício selecionado."),
                      FocusTarget::None);
  // Ownership matters when changing a loaded entry; a supervisor may change anyone's.
  if (context.Mode == WorkbenchMode::Edit && !context.IsSupervisor && draft.loaded &&
      draft.loaded->userId != context.UserId)
    return refuseWith(QStringLiteral("ATENÇÃO !!! Este lançamento pertence a outro usuário.\n"
                                     "Para alterá-lo só pelo próprio usuário ou um SUPERVISOR."),
                      FocusTarget::None);
  const DraftSide& d = draft.debit;
  const DraftSide& c = draft.credit;
  // The same account may stand on both sides if branch or cost centre differs: account 10 from
  // branch 1 to branch 2 passes. The asset is not compared, so two assets of the same account,
  // branch and cost centre are refused.
  if (d.account == c.account && d.branch == c.branch && d.costCentre == c.costCentre)
    return refuseWith(QStringLiteral("Conta Débito igual a conta Crédito !!!"), FocusTarget::None);

  ValidationResult passed;
  passed.sideCode = code;
  return passed;
}

ValidationResult EntryValidator::validate(EntryDraft& draft, WorkbenchContext& context) const {
  ValidationResult r = checkPage(draft, context);
  if (!r.passed()) return r;

  // The closing date is read again at every post, in a statement
  // transaction of its own: another workstation may have closed a period
  // since the window opened.
  {
    // The inner block destroys the query before the question below waits for an answer.
    const masterdata::AccountingLib lib(m_modules, context.LastGrau);
    fw::SqlQuery query(m_modules.VantorServer(), nullptr);
    context.LastClosingDate = lib.GetLastClosingDate(query);
  }
  // The closing day itself counts as closed: with 31 March, an entry of that day brings up the
  // question and one of 1 April does not. Without a closing date nothing is asked.
  if (context.LastClosingDate.isValid() && draft.date <= context.LastClosingDate &&
      !ConfirmYesNo(m_presenter, QStringLiteral("Você está lançando em um período já encerrado !!! \n"
                                                "Deseja lançar assim mesmo ???"))) {
    r.outcome = ValidationResult::Outcome::Declined;
    return r;
  }

  // This step comes last so that a batch is created only for an entry that has passed all the
  // other checks.
  if (context.UseBatches && context.Mode != WorkbenchMode::Browse && draft.batch == 0) {
    if (!ConfirmYesNo(m_presenter, QStringLiteral("Você precisa informar o número do lote !!! \n"
                                                  "Deseja gerar um novo número para o lote???"))) {
      r.outcome = ValidationResult::Outcome::Declined;
      return r;
    }
    // Draft and mode are changed only after the creation has succeeded, so a failure leaves both
    // as they were. Exceptions other than DbError go on to the caller.
    try {
      r.createdBatch = createBatch(context);
    } catch (const db::DbError& error) {
      // Posting into batch 0 would write into a batch that does not exist.
      r.outcome = ValidationResult::Outcome::BatchFailed;
      r.message = error.message();
      ShowErrorMessage(m_presenter, r.message);
      return r;
    }
    // With the number in the draft, a further attempt does not ask again. An edit that began
    // without a batch continues as an insert.
    draft.batch = r.createdBatch;
    context.Mode = WorkbenchMode::Insert;
  }
  return r;
}

int EntryValidator::createBatch(const WorkbenchContext& context) const {
  // A transaction of its own beside whatever the main connection has open:
  // the batch exists for the next attempts even when the save fails.
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection);
  db::StoredProc proc(connection, QStringLiteral("SP_INSERT_LANCAMENTO"));
  const masterdata::AccountingLib lib(m_modules, context.LastGrau);
  const int batch = lib.NewBatch(proc, *tx, QStringLiteral("N"), 0);
  // The number is returned only after the commit, so a commit that fails does not hand validate a
  // batch that was not kept.
  tx.commit();
  return batch;
}

ValidationResult EntryValidator::PostFromHistory(EntryDraft& draft, WorkbenchContext& context,
                                                 const SaveStep& save) const {
  ValidationResult r = validate(draft, context);
  // The save step receives the draft and context as validate left them, including a new batch
  // number and insert mode. An empty save function is skipped and the result still reads as
  // passed.
  if (r.passed() && save) save(draft, context);
  return r;
}

} // namespace ld::journal
