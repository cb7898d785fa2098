#pragma once

#include "framework/ui/record/SysFormDialogo.h"

#include <QDate>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class SysDlgManadRovevozo;
}

namespace ld {
class MessagePresenter;
}
namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::exchange {

class TsysDlgSelManyEmp;

// "Gerar arquivo para o programa MANAD": the session company's bookkeeping
// for a date range as a MANAD file (ManadFile). The company picker is
// offered, but the file always covers the session's company.
class TsysDlgManadRovevozo : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Over the running session, data module and message presenter.
  explicit TsysDlgManadRovevozo(QWidget* parent = nullptr);
  // `registryFile` empty: the user's registry.
  TsysDlgManadRovevozo(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                       const QString& registryFile = QString(), QWidget* parent = nullptr);
  // Stores the contract start date.
  ~TsysDlgManadRovevozo() override;

  // "&Gerar": checks the choices, asks before replacing a file, writes it.
  void btnManadClick();
  // "Empresa . . . ": the picker, made on the first click.
  void btnFuncionarioClick();

  // The default file name: "ManadRovevozo.txt" in the user's documents
  // folder (the home folder when there is none), or alone in multi-client mode (the client's folder is
  // fixed).
  static QString defaultFileName(const fw::TsysControl& session);
  // The file RptMand names; in multi-client mode confined to the client's
  // folder. nullopt (after saying why) when it would leave it.
  std::optional<QString> targetFileName() const;

  QDateEdit* Data_Inicial = nullptr;
  QDateEdit* Data_Final = nullptr;
  QComboBox* cboFinalidadeArquivo = nullptr;
  QDateEdit* Iniciocontrato = nullptr;
  QGroupBox* gbFile = nullptr;
  QLineEdit* RptMand = nullptr;
  QPushButton* btnFuncionario = nullptr;
  QPushButton* BT_Gerar = nullptr;
  QCheckBox* def_cheImpSaldosCorrigidosDep = nullptr;
  QCheckBox* def_cheSaldosEncerrados = nullptr;

  TsysDlgSelManyEmp* picker() const { return m_picker.get(); }
  int gradeCount() const { return m_gradeCount; }
  QDate exerciseStart() const { return m_exerciseStart; }

private:
  void FormCreate();

  std::unique_ptr<Ui::SysDlgManadRovevozo> m_ui;
  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  QString m_registryFile;
  std::unique_ptr<TsysDlgSelManyEmp> m_picker;
  int m_gradeCount = 5;
  QDate m_exerciseStart;
};

} // namespace ld::exchange
