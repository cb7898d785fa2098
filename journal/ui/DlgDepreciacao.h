#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/DepreciationRun.h"

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace Ui {
class DlgDepreciacao;
}

namespace ld::journal {

// "Depreciação": chooses a year and a range of months and runs or undoes
// the depreciation of the session company's assets (DepreciationRun). When
// shown it reads the head office; without one it says so and closes.
class TsysDlgDepreciacao : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Over the running session, data module and message presenter.
  explicit TsysDlgDepreciacao(QWidget* parent = nullptr);
  TsysDlgDepreciacao(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                     QWidget* parent = nullptr);
  ~TsysDlgDepreciacao() override;

  // The months and year the controls name; nullopt without a year.
  std::optional<DepreciationRequest> request() const;

  // "Depreciar / Corrigir" and "&Desfazer".
  void btnDepreciarClick();
  void btnDesfazerClick();

  // True once shown with a head office.
  bool isOpen() const { return m_opened; }

  QComboBox* cboAno = nullptr;
  QComboBox* cboMesInicial = nullptr;
  QComboBox* cboMesFinal = nullptr;
  QCheckBox* chkCorrigir = nullptr;
  QPushButton* btnDepreciar = nullptr;
  QPushButton* btnDesfazer = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormCreate();
  // Runs one of the two actions when the dialog is open and has a year.
  void runAction(bool undo);

  std::unique_ptr<Ui::DlgDepreciacao> m_ui;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  DepreciationRun m_run;
  bool m_shown = false;
  bool m_opened = false;
};

} // namespace ld::journal
