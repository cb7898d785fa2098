#pragma once

#include "journal/EntryGroups.h"
#include "journal/WorkbenchContext.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::db {
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

// An account search's result on the search page.
struct ChangeAccountRequest {
  int oldAccount = -1;    // the search lookup's account id (-1 when it is not a number)
  QString oldAccountName; // the search lookup's text
  QDate first;            // the search page's period
  QDate last;
  std::vector<EntryKey> rows; // the search result's rows, in grid order
};

struct ChangeAccountResult {
  bool written = false; // committed
  int changed = 0;      // entries given the new account
  int leftAlone = 0;    // closing ("E") and depreciation ("D") entries not touched
  // Run the search again: after every outcome, the cancel included.
  bool refreshSearch = true;
};

// "Alterar Conta": moves the entries found by an account search from that
// account to another one, on the side or sides that hold it, with their
// balances. One journal write unit: each row is re-read under lock and the
// stored values are moved; a refusal or a failure anywhere leaves every
// entry as it was.
class ChangeAccount {
public:
  // Asks for the new account (TDlgContaSelLanc): given the current
  // account's name and the period; returns the new account id or 0.
  using AccountChooser =
      std::function<int(const QString& currentName, const QDate& first, const QDate& last)>;

  ChangeAccount(fw::TsysDataModules& modules, MessagePresenter& presenter);

  // The pop-up item is enabled when the search field is "Conta", the
  // account code and the account lookup are filled and "Período" is
  // checked.
  static bool ItemEnabled(bool searchFieldIsConta, bool codeFilled, bool lookupFilled, bool periodChecked);

  // The item's action: rights, the chooser, then Run.
  ChangeAccountResult AlterarConta(const ChangeAccountRequest& request, const WorkbenchContext& context,
                                   const AccountChooser& choose);

  // Moves the request's rows to newAccount. Needs CanEdit; other users'
  // entries refuse the run unless the user is a supervisor; closing and
  // depreciation entries are left and counted; every changed side must be
  // linked to the new account and carry no asset.
  ChangeAccountResult Run(const ChangeAccountRequest& request, const WorkbenchContext& context,
                          int newAccount);

  // Called in every attempt of the unit after each row's writes (with the
  // number of rows written so far), and once more before the commit with
  // -1; a test throws from it to stand in for a failure.
  void setAfterRow(std::function<void(db::Transaction&, int)> hook) { m_afterRow = std::move(hook); }

private:
  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  std::function<void(db::Transaction&, int)> m_afterRow;
};

} // namespace ld::journal
