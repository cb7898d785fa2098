#pragma once

#include "exchange/ImportExportCompanyData.h"
#include "exchange/ImportExportDispatch.h"
#include "exchange/SiblingLookups.h"
#include "exchange/ui/SysDlgExport_Import.h"
#include "framework/session/ConnectDatabase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class SysDlgImportExport;
}

namespace ld {
class MessagePresenter;
}

namespace ld::exchange {

// "Exportação e Importação de Dados": the wizard through which data enters
// or leaves the working company in bulk. The first page picks one of ten
// actions; the pages that action needs follow (a sibling module's company
// or a file, a company or a branch and cost centre, another system); the
// finish page's "&Iniciar" runs the action's reader in the import run
// frame. The page flow, the reads and the run live in the widget-free
// classes this form holds; the form moves between the notebook's pages by
// their captions.
class TsysDlgImportExport : public TsysDlgExport_Import {
  Q_OBJECT

public:
  // Over the running session, data module and message presenter.
  explicit TsysDlgImportExport(QWidget* parent = nullptr);
  TsysDlgImportExport(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                      QWidget* parent = nullptr);
  ~TsysDlgImportExport() override;

  // The companies the user may open and the exercise start; both ways in
  // call it right after creating the wizard.
  Q_INVOKABLE void OpenCompanyList();

  void UpdateButtons() override;
  void btnAvancarClick() override;
  void btnVoltarClick() override;
  // "&Iniciar".
  void btnExportarClick();

  // The selected action, -1 for none.
  int currentAction() const;
  // The caption of the page shown.
  QString currentPageCaption() const;
  bool hasHeadOffice() const { return m_hasHeadOffice; }
  bool running() const { return m_launcher.running(); }

  // Which reader runs for each action (the later readers plug in here).
  ImportExportDispatch& dispatch() { return m_launcher.dispatch(); }
  const SiblingLookups& siblingLookups() const { return m_lookups; }
  // How the payroll database's alias is asked for (tests script it).
  fw::ConnectPrompts connectPrompts;

  QStackedWidget* ntbGuia = nullptr;
  QListWidget* ExportType = nullptr;
  QLabel* LabelDesc = nullptr;
  QCheckBox* chkImportarDeArquivo = nullptr;
  QLineEdit* fleImportExport = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QLabel* lab_sistema = nullptr;
  QFrame* pnSelecaoEmpresa = nullptr;
  QComboBox* editEmp = nullptr;
  QComboBox* cboNomeEmpresa = nullptr;
  QComboBox* editFilial = nullptr;
  QComboBox* cboNomeFilial = nullptr;
  QStackedWidget* ntbOpcoes = nullptr;
  QTreeWidget* EmpListTreeview = nullptr;
  QLabel* labDataInicial = nullptr;
  QLabel* labDataFinal = nullptr;
  QDateEdit* dtDataInicial = nullptr;
  QDateEdit* dtDataFinal = nullptr;
  QComboBox* cboMesInicial = nullptr;
  QComboBox* cboMesFinal = nullptr;
  QLabel* lab_empresa = nullptr;
  QTreeWidget* TreeNTFiliaisCustos = nullptr;
  QTreeWidget* TreeNTEmpSistema = nullptr;
  QProgressBar* Animate = nullptr;
  QLabel* labAguarde = nullptr;
  QLabel* labexpInicial = nullptr;
  QLabel* labexpFinal = nullptr;
  QLabel* labexpArquivo = nullptr;
  QDateEdit* datexpInicial = nullptr;
  QDateEdit* datexpFinal = nullptr;
  QLineEdit* filexpArquivo = nullptr;
  QLabel* labNumLote = nullptr;
  QSpinBox* edtNumLote = nullptr;
  QCheckBox* chkUsarLoteArquivo = nullptr;
  QCheckBox* CkImportarSaldo = nullptr;
  QGroupBox* GrpAno = nullptr;
  QComboBox* cboAno = nullptr;
  QCheckBox* Cklancamentos = nullptr;
  QCheckBox* chkExcluirLancamentos = nullptr;
  QLabel* labExcluirLancamentos = nullptr;
  QProgressBar* prgExcluirLancamentos = nullptr;
  QCheckBox* chkIndicadorImportacao = nullptr;
  QPushButton* btnExportar = nullptr;
  QListWidget* lstDoravive = nullptr;

  // The tree nodes' data: what a node stands for and its ids.
  enum NodeKind { nkNone = 0, nkCompany = 1, nkBranch = 2, nkCostCentre = 3 };
  static NodeKind nodeKind(const QTreeWidgetItem* node);
  static int nodeId(const QTreeWidgetItem* node);

public slots:
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void FormCreate();
  void goToPage(const QString& caption);
  void applyFinishPage();
  void ExportTypeSelectItem();
  void DblClickAvancar();
  void ConnectSiblingModule();
  void fillSiblingCompanies();
  void fillSiblingBranches();
  void setSiblingLookupsEnabled(bool enabled);
  void UpdateNextForSibling();
  void editEmpCloseUp(int index);
  void editFilialCloseUp(int index);
  void chkImportarDeArquivoClick();
  void SpeedButton1Click();
  void CkImportarSaldoClick();
  void FillCompanyTree(bool forExport);
  void FillBranchCostCentreTree();
  void EmpListTreeviewClick();
  void TreeNTEmpSistemaClick();
  void TreeNTEmpSistemaChecked(QTreeWidgetItem* node);
  void TreeNTFiliaisCustosClick();
  void setWorkingMonthDates();
  void setRunning(bool on);

  std::unique_ptr<Ui::SysDlgImportExport> m_ui;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  ImportExportCompanyData m_data;
  SiblingLookups m_lookups;
  ImportExportLauncher m_launcher;
  bool m_hasHeadOffice = false;
  bool m_shown = false;
  bool m_branchTreeFilled = false;
  // The reports folder and "tempfile": where the sibling exports write.
  QString m_transferFilePath;
};

} // namespace ld::exchange
