#pragma once

#include "exchange/SincoFiles.h"
#include "framework/ui/record/SysFormDialogo.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ld {
class MessagePresenter;
}
namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::exchange {

// "Gerar arquivos SINCO": the files to write (cost centres, chart, entries,
// balances), the period, the entry kinds to take in and the folder; "&Gerar"
// writes the checked files of the session's company through SincoGenerator.
class TsysDlgSinco : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Over the running session, data module and message presenter.
  explicit TsysDlgSinco(QWidget* parent = nullptr);
  TsysDlgSinco(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
               QWidget* parent = nullptr);
  ~TsysDlgSinco() override;

  // The run the controls describe now.
  SincoRequest request() const;

  // "&Gerar": refuses a start after the end; writes the checked files, each
  // whole or not at all, and stops at the first failure, showing it (the
  // files written before stay); "Arquivo(s) gerado(s)!" when any was
  // written.
  void BT_GerarClick();

  QCheckBox* CB_Plano_Contas = nullptr;
  QCheckBox* CB_Centro_Custo = nullptr;
  QCheckBox* CB_Lancamentos = nullptr;
  QCheckBox* CB_Saldos = nullptr;
  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QCheckBox* def_cheImpSaldosCorrigidosDep = nullptr;
  QCheckBox* def_cheSaldosEncerrados = nullptr;
  QLineEdit* DirectoryEdit = nullptr;
  QPushButton* BT_Gerar = nullptr;

  // Kept at creation.
  int LastGrau = 5;
  QDate ExerciseStart;

private:
  void buildControls();
  void FormCreate();

  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
};

} // namespace ld::exchange
