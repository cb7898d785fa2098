#pragma once

#include "updater/UpdateEngine.h"

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace ld::updater {

// The update window: a small borderless window with a status line, the
// first line of the statement being run and a progress bar over the update
// engine. Two seconds after it is created the update runs once; then the
// window closes itself.
class TsysDlgFormUpdate : public QWidget, public UpdateView {
  Q_OBJECT

public:
  explicit TsysDlgFormUpdate(TSysUpdateVersion versions, UpdateOptions options = {},
                             QWidget* parent = nullptr);
  ~TsysDlgFormUpdate() override;

  UpdateEngine& engine() { return m_engine; }
  // The outcome of the run (meaningful once it ran).
  UpdateOutcome outcome() const { return m_outcome; }
  bool hasRun() const { return m_hasRun; }

  // Sets the caption from the engine's module name.
  void FormCreate();

  QLabel* labAtualizar = nullptr;
  QLabel* labItem = nullptr;
  QProgressBar* prgProgresso = nullptr;
  QLabel* Image1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QTimer* tmpVersion = nullptr;

  // UpdateView
  void setStatus(const QString& text) override;
  void setStatementLine(const QString& text) override;
  void setProgress(int position, int maximum) override;
  void setProgressVisible(bool visible) override;
  void repaint() override;
  std::optional<QString> askClientCode() override;
  FailureAnswer askAfterFailure(const QString& text) override;

signals:
  void updateFinished(ld::updater::UpdateOutcome outcome);

public slots:
  // Stops the timer, runs the update, closes the window.
  void tmpVersionTimer();

private:
  UpdateEngine m_engine;
  UpdateOutcome m_outcome = UpdateOutcome::Failed;
  bool m_hasRun = false;
};

} // namespace ld::updater
