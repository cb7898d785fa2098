#pragma once

#include "framework/session/Rights.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the main window needs from the rest of the program: the dialog
// library, the login, the company selection, the rights, the session's
// property rows and the user's change stamp. The program wires them to the
// real modules (defaultMainWindowServices); tests wire scripted ones.
namespace ld::fw {

struct CompanyHeader;
class SecurityLibrary;

struct MainWindowServices {
  // --- Dialog library ----------------------------------------------------
  std::function<void()> removeSplash;
  std::function<void()> loadSecurityLibrary; // may throw
  std::function<void()> freeSecurityLibrary;
  std::function<void()> displayAbout; // with the library bound

  // --- Login and company -------------------------------------------------
  // The login loop; true when a user logged in.
  std::function<bool(QWidget* mainWindow)> login;
  // The company and period dialog: the chosen company's caption, empty when
  // cancelled.
  std::function<QString(QWidget* mainWindow)> selectCompany;
  // " [ 00000 - <branch> ]" after a selection.
  std::function<QString()> branchCaption;

  // --- Rights and session data -------------------------------------------
  // The user's options per access id.
  std::function<RightsMap(int userId, const QList<int>& accessIds)> userRights;
  // The master account's visibility per access id; nothing when the master
  // account does not exist.
  std::function<std::optional<VisibilityMap>(const QList<int>& accessIds)> masterVisibility;
  // The user's DT_UPDATE (invalid when the user is not found).
  std::function<QDateTime(int userId)> userUpdateStamp;
  // True while the main connection has a transaction open.
  std::function<bool()> inTransaction;
  // Reloads the user's and the company's property rows into the session.
  std::function<void()> loadSessionProperties;
  // Reads the company header of the session's company.
  std::function<void(CompanyHeader& header)> loadCompanyHeader;
  // "Sem Acesso".
  std::function<QString()> noAccessText;

  // --- Shutdown ---------------------------------------------------------------
  std::function<void()> backupReminder;
  // Writes the session back into the configuration file.
  std::function<void()> saveSettings;

  // --- Entries that other parts of the program provide -------------------
  std::function<void()> checkUpdate; // "Verificar atualização"
  // "Log do sistema": the audit-log viewer to dock, nullptr when refused
  // (the refusal has been shown).
  std::function<QWidget*(QWidget* mainWindow)> newAuditLogScreen;
};

// The services wired to the program's modules: the dialog library
// `library`, the login loop with its password dialog, the company dialog, the
// rights and property procedures of sysDataModules(), the company header
// queries on the main connection and the configuration write-back. Entries
// whose module is not part of the program yet are left empty (the window
// then says the function is not available).
MainWindowServices defaultMainWindowServices(SecurityLibrary* library);

} // namespace ld::fw
