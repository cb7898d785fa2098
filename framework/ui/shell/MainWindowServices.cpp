/*
 * Builds the set of callbacks through which the main window reaches the dialog library, the
 * session and the database. Callbacks that need the session or the data modules look them up when
 * they run, so they see the state at the time of the call and not at wiring. The library pointer
 * is captured as it is, so the library must outlive the returned struct and its copies. The
 * company header is read through a helper that joins an open transaction or runs its own.
 */
#include "framework/ui/shell/MainWindowServices.h"

#include "framework/session/CompanyHeader.h"
#include "framework/session/Login.h"
#include "framework/session/LoginProperties.h"
#include "framework/session/SelecaoEmpresa.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "framework/ui/services/BackupReminderDialog.h"
#include "framework/ui/services/CheckForm.h"
#include "framework/ui/services/DlgLog.h"
#include "framework/ui/session/SelecaoEmpresaDialog.h"

#include "platform/db/Transaction.h"

#include <QApplication>

namespace ld::fw {

namespace {

// Runs `work` in the main connection's transaction, starting (and ending)
// one when none is open.
template <class Work> void inMainTransaction(Work&& work) {
  TsysDataModules& modules = sysDataModules();
  // True only when this call opened the transaction. When the caller already had one open, neither
  // the commit nor the rollback below runs, and its fate stays with whoever started it.
  const bool started = modules.StartTransaction();
  try {
    work(modules.VantorServer(), modules.transaction());
  } catch (...) {
    // Undone before the rethrow, so the caller gets the original exception with no transaction
    // left over from here.
    if (started) modules.RollbackTransaction();
    throw;
  }
  if (started) modules.CommitTransaction();
}

} // namespace

MainWindowServices defaultMainWindowServices(SecurityLibrary* library) {
  MainWindowServices s;

  // Without a library these five entries, login included, stay empty. Calling an empty
  // std::function throws std::bad_function_call, so callers have to test the entry first.
  if (library) {
    s.removeSplash = [library] { library->RemoveSplash(); };
    s.loadSecurityLibrary = [library] { library->LoadSecurityLibrary(sysControl().Security); };
    s.freeSecurityLibrary = [library] { library->FreeSecurityLibrary(); };
    s.displayAbout = [library] {
      const TsysControl& session = sysControl();
      library->DisplayAbout(session.SystemName, session.Version);
    };
    s.login = [library](QWidget* mainWindow) {
      TsysDataModules& modules = sysDataModules();
      return Login(modules,
                   [library, mainWindow, &modules](const LoginPrompt& prompt) -> std::optional<LoginEntry> {
                     // The dialog library may have been freed after the first
                     // activation; each login binds it again.
                     if (!library->isLoaded()) library->LoadSecurityLibrary(sysControl().Security);
                     // Starts from the login name in the prompt. A false result from the dialog
                     // becomes nullopt, so Login never receives a half-filled entry.
                     LoginEntry entry{prompt.login, QString()};
                     if (!library->GetPasswordDlg(mainWindow, entry.login, entry.password, prompt.loginMax,
                                                  prompt.passwordMax, &modules))
                       return std::nullopt;
                     return entry;
                   });
    };
  }

  s.selectCompany = [](QWidget* mainWindow) {
    return SelectCompany(mainWindow, sysDataModules(), sysControl());
  };
  s.branchCaption = [] { return SelecaoEmpresa::FormatBranchCaption(sysControl()); };

  s.userRights = [](int userId, const QList<int>& ids) { return BuildAcess(sysDataModules(), userId, ids); };
  s.masterVisibility = [](const QList<int>& ids) { return ApplyMasterRights(sysDataModules(), ids); };
  s.userUpdateStamp = [](int userId) {
    return GetUserField(sysDataModules(), userId, QStringLiteral("DT_UPDATE")).toDateTime();
  };
  s.inTransaction = [] { return sysDataModules().inTransaction(); };
  s.loadSessionProperties = [] { LoadSessionProperties(sysDataModules()); };
  s.loadCompanyHeader = [](CompanyHeader& header) {
    // Capturing the header by reference works because inMainTransaction runs the work before it
    // returns.
    inMainTransaction([&header](db::Connection& connection, db::Transaction& transaction) {
      const TsysControl& session = sysControl();
      LoadCompanyHeader(header, connection, transaction, session.Empresa, session.GetPeriodStart());
    });
  };
  s.noAccessText = [] { return GetNoAccessText(); };
  s.saveSettings = [] {
    TsysControl& session = sysControl();
    // Saved before the flag is cleared: if SaveToIni throws, the flag keeps its earlier value.
    session.SaveToIni();
    session.setWriteBackOnDestroy(false); // written once, here
  };
  s.backupReminder = [] { ShowBackupReminder(sysControl()); };
  s.checkUpdate = [] { ShowCheckForm(QApplication::activeWindow()); };
  s.newAuditLogScreen = [](QWidget* mainWindow) -> QWidget* { return NewDlgLog(mainWindow); };
  return s;
}

} // namespace ld::fw
