#pragma once

#include "framework/services/UpdateCheck.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

// The update guide "Guia para atualização": shows the installed version of
// this program and of its three siblings, checks the maker's site in four
// steps, and offers a download link per program that has a newer version.
// It downloads and installs nothing itself.
namespace ld::fw {

class TsysControl;
class TShellLink;

class TCheckForm : public QDialog {
  Q_OBJECT

public:
  // Reads the installed versions; the check runs when the window is first
  // shown (and again with "Tentar novamente").
  TCheckForm(TsysControl& control, UpdateCheckSettings settings, QWidget* parent = nullptr);
  ~TCheckForm() override;

  // The link label of a program key ("rovevozo", "fiscal", "zodad",
  // "steward"); nullptr for another key.
  TShellLink* link(const QString& key) const;
  // The check mark of a step (shown when the step is done).
  QLabel* checkMark(UpdateStep step) const;
  bool isAnimating() const;
  QPushButton* closeButton() const { return m_close; }
  QPushButton* retryButton() const { return m_retry; }
  QCheckBox* dontShowAgain() const { return m_dontShow; }
  // The update helper while the window is open.
  TCheckForUpdate* helper() const { return m_helper.get(); }

  // Runs the check again (hides the check marks, reads the installed
  // versions again).
  void retry();

  // Closing stores the check box in AlertaAtualizacao and frees the helper.
  void done(int result) override;

signals:
  // A check ended, done or failed.
  void checkEnded();
  // The window closed (the main window restores its desktop).
  void closed();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ensureHelper();
  void runCheck();
  void showLinks();
  void setRunningStep(int step);
  void stopAnimation();
  void onFailed(const QString& message);
  void onFinished();

  TsysControl& m_control;
  UpdateCheckSettings m_settings;
  std::unique_ptr<TCheckForUpdate> m_helper;
  std::array<QLabel*, 4> m_checks{};
  std::array<QWidget*, 4> m_spinners{};
  std::array<TShellLink*, 4> m_links{};
  QPushButton* m_close = nullptr;
  QPushButton* m_retry = nullptr;
  QCheckBox* m_dontShow = nullptr;
  bool m_armed = true;
};

// The menu action "Verificar atualização": the guide over the main window,
// modal, for the session's settings; `updateDesktop` runs when it closes.
void ShowCheckForm(QWidget* mainWindow, const std::function<void()>& updateDesktop = {});

} // namespace ld::fw
