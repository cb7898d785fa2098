#pragma once

#include "framework/StartupShell.h"

#include <QMainWindow>

#include <memory>

class QLabel;

namespace ld::fw {

class TsysControl;

// The plain main window the start-up ends in: it shows the working company,
// branch, period and user, runs the first activation (splash, login, company
// and period) once it is shown, offers Login/Logout, "Selecionar Empresa",
// the about box and "Finalizar", and asks "Deseja Sair do Programa?" before
// it closes.
class StartupMainWindow : public QMainWindow {
  Q_OBJECT
public:
  // `steps` are the outside effects of the shell flow; the window supplies
  // requestClose, terminate and sessionChanged itself.
  StartupMainWindow(TsysControl& control, ShellSteps steps, QWidget* parent = nullptr);
  ~StartupMainWindow() override;

  ShellFlow& flow() { return *m_flow; }

  QLabel* companyLabel() const { return m_company; }
  QLabel* branchLabel() const { return m_branch; }
  QLabel* periodLabel() const { return m_period; }
  QLabel* userLabel() const { return m_user; }

  // Shows what the session holds now.
  void refreshSession();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  TsysControl& m_control;
  std::unique_ptr<ShellFlow> m_flow;
  QLabel* m_company = nullptr;
  QLabel* m_branch = nullptr;
  QLabel* m_period = nullptr;
  QLabel* m_user = nullptr;
  bool m_activated = false;
  bool m_terminating = false;
};

} // namespace ld::fw
