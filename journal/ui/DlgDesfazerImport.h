#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/ImportUndo.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace Ui {
class DlgDesfazerImport;
}

namespace ld::journal {

// "Desfazer Importação": chooses the import to undo (system, period,
// optionally a batch range) for the session's company and runs ImportUndo.
// The dialog stays open after every outcome, for another run.
class TsysDlgDesfazerImport : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Over the running session, data module and message presenter.
  explicit TsysDlgDesfazerImport(QWidget* parent = nullptr);
  TsysDlgDesfazerImport(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                        QWidget* parent = nullptr);
  ~TsysDlgDesfazerImport() override;

  // The request the controls describe now (the period from the months and
  // the year, or from the two dates with "Informar Data"); nullopt when the
  // months mode has no year chosen.
  std::optional<ImportUndoRequest> request() const;

  // The run button: checks, asks and undoes (ImportUndo::run).
  void btnDesfazerClick();

  QButtonGroup* RD_SISTEMA_IMPORT = nullptr;
  QCheckBox* chkAutomacao = nullptr;
  QCheckBox* chkRovevozo = nullptr;
  QCheckBox* chkFiscal = nullptr;
  QCheckBox* chkZodad = nullptr;
  QCheckBox* chkOutros = nullptr;
  QComboBox* cboMesInicial = nullptr;
  QComboBox* cboMesFinal = nullptr;
  QComboBox* cboAno = nullptr;
  QCheckBox* chkInformarData = nullptr;
  QDateEdit* dtDataInicial = nullptr;
  QDateEdit* dtDataFinal = nullptr;
  QCheckBox* chkFiltrarPeriodo = nullptr;
  QCheckBox* chkFiltrarLote = nullptr;
  QSpinBox* edtLoteInicial = nullptr;
  QSpinBox* edtLoteFinal = nullptr;
  QPushButton* btnDesfazer = nullptr;
  QProgressBar* prgAnimate = nullptr;
  QLabel* Animate1 = nullptr;
  QLabel* labAnimate = nullptr;

private:
  void FormCreate();
  void chkInformarDataClick();
  void chkFiltrarLoteClick();
  void RD_SISTEMA_IMPORTClick(int index);
  void showProgress(bool on);

  std::unique_ptr<Ui::DlgDesfazerImport> m_ui;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  ImportUndo m_undo;
};

} // namespace ld::journal
