#pragma once

#include "journal/EntryLalurFCont.h"

class QWidget;

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// The LALUR and FCont dialogs as the workbench shows them (modal, over
// `parent`); the FCont dialog's lookups list the company's accounts of the
// given grade. When that list cannot be read the error is shown and the
// dialog does not open (as a cancel).
class WindowFiscalMarkDialogs : public FiscalMarkDialogs {
public:
  WindowFiscalMarkDialogs(fw::TsysDataModules& modules, MessagePresenter& presenter, int lastGrade,
                          QWidget* parent);
  std::optional<LalurChoice> chooseLalur(int index, const QString& complement) override;
  std::optional<FContValues> chooseFCont(const FContValues& shown) override;

private:
  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  int m_lastGrade;
  QWidget* m_parent;
};

// "LALUR - Informar adições e exclusões" and "FCont - Lançamento Fiscal" on
// the search and ledger pages, for the grid's current row (its batch and
// number): checks, dialog and write (EntryLalurFCont). True when the entry
// was changed, so the grid is reopened. `dialogs` null: the windows above.
bool EditStoredLalur(fw::TsysDataModules& modules, MessagePresenter& presenter,
                     const WorkbenchContext& context, int batch, int item, QWidget* parent,
                     FiscalMarkDialogs* dialogs = nullptr);
bool EditStoredFCont(fw::TsysDataModules& modules, MessagePresenter& presenter,
                     const WorkbenchContext& context, int batch, int item, QWidget* parent,
                     FiscalMarkDialogs* dialogs = nullptr);

} // namespace ld::journal
