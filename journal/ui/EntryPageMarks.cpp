// The entry page's LALUR mark and FCont data.
#include "journal/ui/EntryPage.h"

#include "journal/ui/EntryMarkDialogs.h"
#include "journal/ui/EntryPageImpl.h"

#include <QLabel>
#include <QToolButton>

namespace ld::journal {

void EntryPage::setFiscalMarkDialogs(std::shared_ptr<FiscalMarkDialogs> dialogs) {
  d->fiscalDialogs = std::move(dialogs);
}

void EntryPage::refreshLalurHint() {
  const QString& value = d->draft.fiscal.lalurType;
  const bool marked = !value.isEmpty();
  // An unknown mark keeps the text shown before.
  const QString text = LalurText(value);
  if (!text.isEmpty()) fthDescLalur->setText(text);
  fthDescLalur->setVisible(marked);
  btnLimparInfoLalur->setVisible(marked);
}

void EntryPage::LalurForEntry() {
  WindowFiscalMarkDialogs windows(d->modules, d->presenter, d->ctx.LastGrau, this);
  FiscalMarkDialogs& dialogs = d->fiscalDialogs ? *d->fiscalDialogs : windows;
  EntryFiscalColumns& f = d->draft.fiscal;
  const std::optional<LalurChoice> choice = dialogs.chooseLalur(LalurIndex(f.lalurType), f.historyComplement);
  if (choice) ApplyLalurChoice(*choice, f);
  refreshLalurHint();
}

void EntryPage::FContForEntry() {
  copyControlsToDraft();
  WindowFiscalMarkDialogs windows(d->modules, d->presenter, d->ctx.LastGrau, this);
  FiscalMarkDialogs& dialogs = d->fiscalDialogs ? *d->fiscalDialogs : windows;
  const EntryDraft& draft = d->draft;
  const FContSource source{draft.date, draft.debit.account > 0 ? draft.debit.account : 0,
                           draft.credit.account > 0 ? draft.credit.account : 0, draft.history, draft.fiscal};
  // Cancel leaves the purge flag and the values as they were: an entry only
  // opened to be looked at stays purged.
  const std::optional<FContValues> values = dialogs.chooseFCont(FContShown(source));
  if (!values) return;
  ApplyFCont(*values, d->draft.fiscal);
  lblFcont->show();
}

void EntryPage::ClearLalur() {
  d->draft.fiscal.lalurType.clear();
  d->draft.fiscal.historyComplement.clear();
  fthDescLalur->hide();
  btnLimparInfoLalur->hide();
}

} // namespace ld::journal
