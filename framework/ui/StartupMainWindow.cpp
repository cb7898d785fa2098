/*
 * Puts ShellFlow behind a main window: menu actions and window events call the flow, and the flow
 * calls back through steps that the constructor fills in. The first show starts the login
 * sequence, and a close goes through the flow's question unless the program is already
 * terminating. The labels and status bar hold no state of their own; refreshSession() rewrites
 * them from the flow and the TsysControl. The control is held by reference and must outlive the
 * window.
 */
#include "framework/ui/StartupMainWindow.h"

#include "framework/Messages.h"
#include "framework/SysControl.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace ld::fw {

StartupMainWindow::StartupMainWindow(TsysControl& control, ShellSteps steps, QWidget* parent)
    : QMainWindow(parent), m_control(control) {
  setObjectName(QStringLiteral("FmRovevozo"));
  setWindowTitle(m_control.Title + QStringLiteral(" - ") + m_control.Version);
  // Claimed only when free; the destructor likewise clears it only if it still points to this
  // window, so another window's handle is left alone.
  if (!m_control.MainHandle) m_control.MainHandle = this;

  steps.requestClose = [this] {
    // Like a close message posted to itself: the question comes after the
    // current handler has finished.
    QTimer::singleShot(0, this, &QWidget::close);
  };
  // The flag makes closeEvent accept without calling confirmClose(), so a close arriving during
  // the shutdown brings no question and no settings step.
  steps.terminate = [this] {
    m_terminating = true;
    m_control.setWriteBackOnDestroy(false);
    QCoreApplication::exit(0);
  };
  steps.sessionChanged = [this] { refreshSession(); };
  // The steps are moved into the flow, so the three callbacks above must be assigned before this
  // line; later changes to steps would not reach it.
  m_flow = std::make_unique<ShellFlow>(m_control, std::move(steps));

  auto* central = new QWidget(this);
  auto* form = new QFormLayout(central);
  form->setContentsMargins(24, 24, 24, 24);
  m_company = new QLabel(central);
  m_company->setObjectName(QStringLiteral("def_lab_nome_empresa"));
  m_branch = new QLabel(central);
  m_branch->setObjectName(QStringLiteral("labFilial"));
  m_period = new QLabel(central);
  m_period->setObjectName(QStringLiteral("def_lab_periodo"));
  m_user = new QLabel(central);
  m_user->setObjectName(QStringLiteral("def_lab_usrs"));
  form->addRow(QStringLiteral("Empresa:"), m_company);
  form->addRow(QStringLiteral("Filial:"), m_branch);
  form->addRow(m_period); // " Período : MARÇO DE 2024"
  form->addRow(QStringLiteral("Conectado Como:"), m_user);
  setCentralWidget(central);

  QMenu* utilities = menuBar()->addMenu(QStringLiteral("Utilitários"));
  QMenu* selections = utilities->addMenu(QStringLiteral("Seleções do Sistema"));
  QAction* login = selections->addAction(QStringLiteral("Login/Logout"));
  login->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+X")));
  connect(login, &QAction::triggered, this, [this] { m_flow->loginLogout(); });
  QAction* company = selections->addAction(QStringLiteral("Selecionar Empresa"));
  company->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+E")));
  connect(company, &QAction::triggered, this, [this] {
    // Without a user the action does nothing, even though the menu entry stays enabled.
    if (!m_flow->isLoggedIn()) return;
    // SelEmp lets errors from its steps through, and Qt does not support exceptions leaving a
    // slot. Calling it directly, not through ChooseCompanyAndPeriod, also means that a cancel here
    // keeps the window open.
    try {
      m_flow->SelEmp();
    } catch (const db::DbError& e) {
      ShowErrorMessage(e.message());
    } catch (const std::exception& e) {
      ShowErrorMessage(QString::fromUtf8(e.what()));
    }
  });
  QMenu* help = menuBar()->addMenu(QStringLiteral("Ajuda"));
  connect(help->addAction(QStringLiteral("Sobre o Sistema")), &QAction::triggered, this,
          [this] { m_flow->about(); });
  QMenu* quit = menuBar()->addMenu(QStringLiteral("Sair"));
  connect(quit->addAction(QStringLiteral("Finalizar %1").arg(m_control.Title)), &QAction::triggered, this,
          &QWidget::close);

  resize(900, 600);
  // Needs both the flow and the labels, so it comes last.
  refreshSession();
}

StartupMainWindow::~StartupMainWindow() {
  if (m_control.MainHandle == this) m_control.MainHandle = nullptr;
}

void StartupMainWindow::refreshSession() {
  // There are two stages: after login but before a company is chosen, only the user name appears
  // and the other labels stay empty.
  const bool loggedIn = m_flow->isLoggedIn() && !m_flow->companyCaption().isEmpty();
  m_company->setText(loggedIn ? m_flow->companyCaption() : QString());
  m_branch->setText(loggedIn ? m_flow->branchCaption().trimmed() : QString());
  m_period->setText(loggedIn ? m_flow->periodCaption() : QString());
  m_user->setText(m_flow->isLoggedIn() ? QString(m_control.UserLogin) : QString());
  // The branch caption starts with a blank, which separates the two parts here: "00012 - NAME" and
  // " [ 00001 - X ]" join without further punctuation. The branch label above trims that blank.
  statusBar()->showMessage(loggedIn ? m_flow->companyCaption() + m_flow->branchCaption() : QString());
}

void StartupMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window gets a show event each time it is shown again after being hidden; the flag keeps the
  // login sequence to the first one.
  if (m_activated) return;
  m_activated = true;
  // The first activation runs once the window is up and the loop is running.
  QTimer::singleShot(0, this, [this] { m_flow->firstActivation(); });
}

void StartupMainWindow::closeEvent(QCloseEvent* event) {
  // The order matters: when terminating, the question must not be evaluated at all.
  if (m_terminating || m_flow->confirmClose()) {
    event->accept();
    // Ends the event loop explicitly, even if other top-level windows are still open.
    QCoreApplication::exit(0);
  } else {
    event->ignore();
  }
}

} // namespace ld::fw
