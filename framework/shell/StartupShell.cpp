/*
 * Decides the order of login, company selection, about box and closing, and what follows when one
 * of them is refused or fails. The work is done by the std::function steps handed in, whose
 * results come back as flags, captions or exceptions. Whether a user is logged in is read from the
 * shared TsysControl, while the captions of the last selection are kept here for the window to
 * read. The dialog library is loaded around each use and freed afterwards.
 */
#include "framework/shell/StartupShell.h"

#include "framework/base/Messages.h"
#include "framework/base/Words.h"
#include "framework/session/SysControl.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "platform/TerminationSignals.h"
#include "platform/db/DbError.h"

namespace ld::fw {

namespace {

// Calling an empty std::function throws std::bad_function_call, so a step that was not wired is
// skipped here.
template <class F> void call(const F& step) {
  if (step) step();
}

} // namespace

ShellFlow::ShellFlow(TsysControl& control, ShellSteps steps)
    : m_control(control), m_steps(std::move(steps)) {}

bool ShellFlow::isLoggedIn() const {
  return m_control.UserId != 0;
}

void ShellFlow::showError(const std::exception_ptr& error) {
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return; // the silent abort shows nothing
  } catch (const db::DbError& e) {
    // DbError and SecurityLibraryError carry their text as a QString. The latter derives from
    // std::runtime_error, so its handler must stand before the one for std::exception.
    text = e.message();
  } catch (const SecurityLibraryError& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("Erro desconhecido");
  }
  ShowErrorMessage(text);
}

void ShellFlow::firstActivation() {
  call(m_steps.removeSplash);
  try {
    // A login step that is not wired counts as a refusal.
    const bool accepted = m_steps.login && m_steps.login();
    // The result can be ignored: on a cancelled selection ChooseCompanyAndPeriod asks for the
    // close itself.
    if (accepted)
      ChooseCompanyAndPeriod();
    else
      call(m_steps.requestClose);
  } catch (...) {
    showError(std::current_exception());
    call(m_steps.requestClose);
  }
  call(m_steps.freeSecurityLibrary);
}

bool ShellFlow::ChooseCompanyAndPeriod() {
  if (!SelEmp()) {
    call(m_steps.requestClose);
    return false;
  }
  call(m_steps.applyUserRights);
  call(m_steps.sessionChanged);
  return true;
}

bool ShellFlow::SelEmp() {
  const QString caption = m_steps.selectCompany ? m_steps.selectCompany() : QString();
  // A caption of blanks counts as a cancel too. The test comes before any member is set, so the
  // previous captions survive.
  if (caption.trimmed().isEmpty()) return false;
  m_companyCaption = caption;
  // Runs before the branch caption is fetched and the display refreshed, so both follow the
  // reload.
  call(m_steps.companyChanged);
  m_branchCaption = m_steps.branchCaption ? m_steps.branchCaption() : QString();
  call(m_steps.sessionChanged);
  return true;
}

void ShellFlow::loginLogout() {
  // Screens opened by this user must not stay usable by the next one.
  if (m_steps.closeScreens && !m_steps.closeScreens()) return;
  // Each round loads the library afresh, because the round before has freed it whether login
  // succeeded, was refused or threw.
  for (;;) {
    bool accepted = false;
    try {
      call(m_steps.loadSecurityLibrary);
      accepted = m_steps.login && m_steps.login();
      call(m_steps.freeSecurityLibrary);
    } catch (...) {
      call(m_steps.freeSecurityLibrary);
      showError(std::current_exception());
    }
    if (accepted) {
      // The login already stands at this point, so an error in the selection is shown but does not
      // lead back to the login dialog.
      try {
        ChooseCompanyAndPeriod();
      } catch (...) {
        showError(std::current_exception());
      }
      call(m_steps.sessionChanged);
      return;
    }
    // A program ending on a signal has nobody to ask; its dialogs return
    // at once, so asking again would never stop.
    if (TerminationSignals::received() != 0) return;
    if (ConfirmYesNo(shell_texts::EndProgramQuestion)) {
      call(m_steps.terminate);
      return;
    }
  }
}

void ShellFlow::about() {
  try {
    call(m_steps.loadSecurityLibrary);
    call(m_steps.displayAbout);
  } catch (...) {
    // Freed before the error box opens, so the library is not held while the user reads the
    // message.
    call(m_steps.freeSecurityLibrary);
    showError(std::current_exception());
    return;
  }
  call(m_steps.freeSecurityLibrary);
}

bool ShellFlow::confirmClose() {
  if (!ConfirmYesNo(shell_texts::ExitQuestion)) return false;
  if (m_control.AlertaBackup) call(m_steps.backupReminder);
  call(m_steps.saveSettings);
  return true;
}

QString ShellFlow::periodCaption(QDate periodStart) {
  if (!periodStart.isValid()) return QStringLiteral(" Período :");
  // " mmmm 'de' yyyy" in capitals, accented letters too.
  return QStringLiteral(" Período : ") + (MonthName(periodStart.month()) + QStringLiteral(" de ")).toUpper() +
         QString::number(periodStart.year());
}

QString ShellFlow::periodCaption() const {
  return periodCaption(m_control.GetPeriodStart());
}

} // namespace ld::fw
