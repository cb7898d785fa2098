#pragma once

#include "journal/EntryDraft.h"
#include "journal/EntryLalurFCont.h"
#include "journal/EntrySideDatabase.h"
#include "journal/EntrySides.h"
#include "journal/EntryTotals.h"
#include "journal/WorkbenchContext.h"
#include "masterdata/AccountTreeModel.h"

#include <QString>

#include <memory>

class QLabel;
class QStandardItemModel;

namespace ld {
class MessagePresenter;
}

// The entry page's state behind its widgets (shared by its source files).
namespace ld::journal {

// The account id of a name-list row.
inline constexpr int kEntryListIdRole = Qt::UserRole + 1;

struct EntryPage::Impl {
  Impl(fw::TsysDataModules& m, WorkbenchContext& c, EntryDraft& d, MessagePresenter& p)
      : modules(m), ctx(c), draft(d), presenter(p), totals(m) {}

  fw::TsysDataModules& modules;
  WorkbenchContext& ctx;
  EntryDraft& draft;
  MessagePresenter& presenter;
  DatabaseTotalsSource totals;
  std::unique_ptr<masterdata::AccountTreeModel> debitTree;
  std::unique_ptr<masterdata::AccountTreeModel> creditTree;
  std::unique_ptr<DatabaseSideService> service;
  std::shared_ptr<EntrySidePicker> picker;
  std::shared_ptr<FiscalMarkDialogs> fiscalDialogs; // null: the windows
  std::unique_ptr<EntrySides> sides;
  EntryFixedValues fixed;
  QStandardItemModel* groupModel = nullptr;
  QLabel* lblLoteCaption = nullptr;
  // The list texts remembered after the last choice.
  QString debitListText;
  QString creditListText;
};

} // namespace ld::journal
