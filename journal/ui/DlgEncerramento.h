#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/ClosingRun.h"

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class DlgEncerramento;
}

namespace ld::journal {

// "Encerramento Rarorivu": closes the session company's period (a range of
// months of one year) or takes its closing out again, through ClosingRun.
// Without a head office it says so and closes.
class TsysDlgEncerramento : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Over the running session, data module and message presenter.
  explicit TsysDlgEncerramento(QWidget* parent = nullptr);
  TsysDlgEncerramento(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                      QWidget* parent = nullptr);
  ~TsysDlgEncerramento() override;

  // The period the lists describe; nullopt without a year.
  std::optional<ClosingPeriod> period() const;
  // False when the dialog found no head office on opening (it then closes).
  bool isReady() const { return m_ready; }

  void btnEncerrarClick();
  void btnDesfazerClick();

  QComboBox* cboAno = nullptr;
  QComboBox* cboMesInicial = nullptr;
  QComboBox* cboMesFinal = nullptr;
  QPushButton* btnEncerrar = nullptr;
  QPushButton* btnDesfazer = nullptr;
  QProgressBar* prgAnimate = nullptr;
  QLabel* labAnimate = nullptr;

private:
  void FormCreate();
  void showProgress(bool on);
  ClosingRun::Progress progress();

  std::unique_ptr<Ui::DlgEncerramento> m_ui;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  ClosingRun m_run;
  bool m_ready = false;
};

} // namespace ld::journal
