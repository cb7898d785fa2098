#pragma once

#include "sped/ecf/EcfWriter.h"
#include "sped/ledgerex/EcfCollection.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QDateEdit;
class QFileSystemModel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace Ui {
class FrmMenuSPED;
}

namespace ld::fw {
class TsysDataModules;
}

namespace ld::sped {

class TVnCombobox;

// The SPED ECF generator window: layout version, period, file name and
// folder, and the answers of registers 0000, 0010 and 0030. "Gerar Sped"
// collects the registers from the books on the given data module's
// connection, writes the file and shows it on the second page.
class TFrmMenuSPED : public QDialog {
  Q_OBJECT

public:
  // `modules` is the call's own data module; it must outlive the window.
  explicit TFrmMenuSPED(fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TFrmMenuSPED() override;

  // Kept for the call; only the company is read by the generation.
  int cID_Empresa = 0;
  int cID_Filial = 0;
  QDate cExercicio;

  // The output folder: shown in edt_caminho_arq and chosen in the folder
  // list.
  void setOutputFolder(const QString& folder);
  QString outputFolder() const { return m_folder; }
  // Reads the company and its head office (QryBloco0) into "Razão Social"
  // and "Cod Ordem"; a company without a head office leaves both as they
  // are.
  void openCompany();

  // What the controls yield for the collection.
  ledgerex::EcfWindowAnswers answers() const;

  // "Gerar Sped": collects the registers and writes the file (GerarECF).
  // Errors are shown in the error box and the window stays open; the
  // checks and the collection's reports are listed in one warning box once
  // the file is written.
  void btn_EnviarClick();
  // Writes the file from the collected registers and shows it on the page
  // "Arquivo SPED - ECF".
  void GerarECF();
  void Image1Click() { close(); }
  void edt_dir_arqChange(const QString& folder);

  ecf::TACBrSPEDECF& SpedECF() { return m_spedEcf; }

  // The controls, public for the entry and the tests.
  QTabWidget* PageControl = nullptr;
  TVnCombobox* cb_versao = nullptr;
  QDateEdit* edt_data_ini = nullptr;
  QDateEdit* edt_data_fim = nullptr;
  QLineEdit* edt_nome_arq = nullptr;
  QLineEdit* edt_nome_empresa = nullptr;
  QLineEdit* edt_cod_ordem = nullptr;
  TVnCombobox* cb_retificadora = nullptr;
  TVnCombobox* cb_tipo_ecf = nullptr;
  QTreeView* edt_dir_arq = nullptr;
  QLineEdit* edt_caminho_arq = nullptr;
  QPushButton* btn_Enviar = nullptr;
  QPlainTextEdit* memo_arq_sped = nullptr;
  TVnCombobox* cb_refis = nullptr;
  TVnCombobox* cb_opt_paes = nullptr;
  TVnCombobox* cb_forma_trib = nullptr;
  TVnCombobox* cb_IND_REC_RECEITA = nullptr;
  TVnCombobox* cb_quali_pj = nullptr;
  TVnCombobox* cb_01_trimestre = nullptr;
  TVnCombobox* cb_02_trimestre = nullptr;
  TVnCombobox* cb_03_trimestre = nullptr;
  TVnCombobox* cb_04_trimestre = nullptr;
  TVnCombobox* cbMesBal = nullptr;
  TVnCombobox* cb_Reg09 = nullptr;
  TVnCombobox* cb_natureza_juridica = nullptr;
  QLineEdit* edt_cnae = nullptr;
  QLineEdit* edt_email_0030 = nullptr;
  QToolButton* Image1 = nullptr;

private:
  void fillChoices();
  void folderListChanged();
  // Selects the output folder in the folder list and scrolls it into view.
  void revealOutputFolder();

  std::unique_ptr<Ui::FrmMenuSPED> m_ui;
  fw::TsysDataModules& m_modules;
  QFileSystemModel* m_folders = nullptr;
  QString m_folder;
  ecf::TACBrSPEDECF m_spedEcf;
  // The writer's checks and the collection's reports of the current run.
  QStringList m_checks;
};

// The text of the warning box that lists what the checks reported about a
// written file.
QString spedChecksWarningText(const QStringList& checks);

} // namespace ld::sped
