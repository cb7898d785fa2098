#pragma once

#include <QDate>
#include <QString>

#include <functional>

// What the main window does from its first activation to its close: remove
// the splash, log the user in, choose company and period, the Login/Logout
// and "Selecionar Empresa" actions, the about box, and the close question.
// Without widgets: every outside effect is a step the window wires (and a
// test replaces), so the order and the texts run headless.
namespace ld::fw {

class TsysControl;

namespace shell_texts {
inline const QString ExitQuestion = QStringLiteral("Deseja Sair do Programa?");
inline const QString EndProgramQuestion = QStringLiteral("Deseja finalizar o programa?");
} // namespace shell_texts

struct ShellSteps {
  std::function<void()> removeSplash;
  // Binds and frees the dialog library (it is bound for each login and for
  // each about box). Loading may throw.
  std::function<void()> loadSecurityLibrary;
  std::function<void()> freeSecurityLibrary;
  // The login loop: true when a user logged in. May throw.
  std::function<bool()> login;
  // Company and period selection: the chosen company's caption, empty when
  // cancelled. May throw.
  std::function<QString()> selectCompany;
  // " [ 00001 - <branch> ]" after a selection.
  std::function<QString()> branchCaption;
  // Reloads the company-dependent session data (the property rows).
  std::function<void()> companyChanged;
  // Applies the user's rights to the menus.
  std::function<void()> applyUserRights;
  // The about box (bound library).
  std::function<void()> displayAbout;
  // Shown on a confirmed exit when the backup reminder is on.
  std::function<void()> backupReminder;
  // Writes the session back into the configuration file.
  std::function<void()> saveSettings;
  // Asks the main window to close (leads to confirmClose()).
  std::function<void()> requestClose;
  // Ends the program at once: no close question, no reminder, no write-back.
  std::function<void()> terminate;
  // The session's company, period or user changed: refresh what shows them.
  std::function<void()> sessionChanged;
  // Closes every screen the session has open, each asking its own question
  // about unsaved changes; false when one of them stayed open.
  std::function<bool()> closeScreens;
};

class ShellFlow {
public:
  ShellFlow(TsysControl& control, ShellSteps steps);

  // The first activation: removes the splash, logs in, then chooses company
  // and period. A refused or cancelled login, a cancelled selection or any
  // error (shown in a box) asks the window to close. The library is freed at
  // the end in every case.
  void firstActivation();
  // SelEmp, then the rights and the shown period and user. False (and a
  // close request) when no company was chosen.
  bool ChooseCompanyAndPeriod();
  // Company and period selection: false when cancelled (nothing changes).
  bool SelEmp();
  // The Login/Logout action: first closes the open screens (a screen that
  // stays open ends the action with the user still logged in), then binds
  // the library and logs in until a user is accepted; after a refusal or a
  // cancel asks "Deseja finalizar o programa?": yes ends at once, no tries
  // again. While the program ends on a termination signal it stops instead
  // of asking.
  void loginLogout();
  // The about box; the library is freed afterwards, also after an error.
  void about();
  // The close question "Deseja Sair do Programa?". Yes: the backup reminder
  // (when switched on), the session written back; true. No: false.
  bool confirmClose();

  // " Período : MARÇO DE 2024" for the session's period.
  QString periodCaption() const;
  static QString periodCaption(QDate periodStart);
  // The caption of the working company ("00012 - NAME") and branch, as the
  // last selection gave them.
  const QString& companyCaption() const { return m_companyCaption; }
  const QString& branchCaption() const { return m_branchCaption; }
  bool isLoggedIn() const;

private:
  void showError(const std::exception_ptr& error);

  TsysControl& m_control;
  ShellSteps m_steps;
  QString m_companyCaption;
  QString m_branchCaption;
};

} // namespace ld::fw
