#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/EntryGroups.h"

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class DlgAgruparLancamento;
}

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

// "Agrupar de Lançamentos": gives groups to the entries of a period that
// have none (EntryGroups::GroupPeriod), for the session's company, when the
// user has the edit right on the journal screen. The dialog stays open
// after every outcome.
class TsysDlgAgruparLancamento : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Over the running session, data module and message presenter.
  explicit TsysDlgAgruparLancamento(QWidget* parent = nullptr);
  TsysDlgAgruparLancamento(fw::TsysDataModules& modules, fw::TsysControl& session,
                           MessagePresenter& presenter, QWidget* parent = nullptr);
  ~TsysDlgAgruparLancamento() override;

  // The period the controls describe now: the two dates with "Informar
  // Data", else the months of the chosen year; nullopt without a year.
  std::optional<GroupingPeriod> period() const;

  // "&Agrupar".
  void btnAgruparClick();

  QComboBox* cboMesInicial = nullptr;
  QComboBox* cboMesFinal = nullptr;
  QComboBox* cboAno = nullptr;
  QCheckBox* chkInformarData = nullptr;
  QDateEdit* dtDataInicial = nullptr;
  QDateEdit* dtDataFinal = nullptr;
  QCheckBox* chkPartidaSimples = nullptr;
  QPushButton* btnAgrupar = nullptr;
  QProgressBar* prgAnimate = nullptr;
  QLabel* labAnimate = nullptr;

private:
  void FormCreate();
  void chkInformarDataClick();
  void showProgress(bool on);

  std::unique_ptr<Ui::DlgAgruparLancamento> m_ui;
  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  EntryGroups m_groups;
};

} // namespace ld::journal
