#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// The import/export wizard without its widgets: the ten actions with their
// texts, the pages each action passes through forwards and backwards, what
// the finish page shows for an action, and the texts and switches the pages
// take from the action and the company's switches.
namespace ld::exchange {

// The notebook pages of the wizard, in notebook order.
enum ImportExportPage {
  pgPrincipal = 0,
  pgSelecionarArquivo = 1,
  pgEmpresas = 2,
  pgFinalizar = 3,
  pgOutrosDoravive = 4,
};
inline constexpr int kImportExportPageCount = 5;

// The page's caption ("Principal", "SelecionarArquivo", ...); the wizard
// navigates by these.
QString importExportPageCaption(int page);
// The page of a caption; -1 for none.
int importExportPageOfCaption(const QString& caption);

// The actions of the first page's list.
enum ImportExportAction {
  acCopyChart = 0,
  acCopyChartAndSettings = 1,
  acCopyHistory = 2,
  acFiscalEntries = 3,
  acPayrollEntries = 4,
  acExchangeFileImport = 5,
  acOtherSystems = 6,
  acExchangeFileExport = 7,
  acCopyStatements = 8,
  acCopyAll = 9,
};
inline constexpr int kImportExportActionCount = 10;

// The entries of the other systems' list (action 6).
enum OtherSystemEntry {
  osSalco11 = 0,
  osSalco22 = 1,
  osProsoftPayroll = 2,
  osSpedEcd = 3,
  osEcfChart = 4,
};
inline constexpr int kOtherSystemCount = 5;

// One action of the list: its caption, the picture of the wizard's image
// list it shows and the description shown while it is selected.
struct ExportTypeItem {
  QString caption;
  int image = 0;
  QString description;
};
const std::array<ExportTypeItem, kImportExportActionCount>& exportTypeItems();
// The descriptions in action order plus the eleventh, which no action shows.
QStringList listDesc();
// The other systems' list, in order.
QStringList doraviveEntries();
// The action's caption; empty outside 0..9.
QString actionCaption(int action);

// What the company's properties switch on.
struct CompanySwitches {
  bool batches = false;     // pr_usar_lote
  bool branches = false;    // pr_filial
  bool costCentres = false; // pr_centro_custo
  bool branchesOrCostCentres() const { return branches || costCentres; }
};

// The page "&Avançar >" leads to from `page` for the action; the same page
// when it leads nowhere (the finish page: the run starts from "&Iniciar").
int nextImportExportPage(int page, int action, const CompanySwitches& company);
// The page "< &Voltar" leads to from `page`; the same page on "Principal".
int priorImportExportPage(int page, int action, const CompanySwitches& company);

// True when leaving "SelecionarArquivo" for the action fills the branch and
// cost-centre tree (and so shows it on "Empresas").
bool fillsBranchCostCentreTree(int action, const CompanySwitches& company);
// True when leaving "Principal" for the action fills the company tree.
bool fillsCompanyTree(int action);

// How "SelecionarArquivo" looks for the three actions that pass through it.
struct SiblingPageLook {
  bool connectsSibling = false;       // 3 fiscal, 4 payroll
  int moduleKind = 0;                 // ModuleKind of the sibling database
  bool importFromFile = false;        // "Importar de Arquivo" checked
  bool importFromFileEnabled = false; // only the sibling actions may switch it
  QString systemLabel;                // lab_sistema
  unsigned systemColour = 0;          // its text colour, as 0x00BBGGRR
  QString firstDateLabel, lastDateLabel;
  int optionPage = 0; // of ntbOpcoes
  bool monthLists = false;
};
SiblingPageLook siblingPageLook(int action);

// What the finish page shows for an action.
struct FinishPageLook {
  bool undoImported = false;      // chkExcluirLancamentos (cleared whenever shown)
  bool entries = false;           // Cklancamentos
  bool firstExportDate = false;   // labexpInicial, datexpInicial
  bool lastExportDate = false;    // labexpFinal, datexpFinal
  bool exportFile = false;        // labexpArquivo, filexpArquivo
  bool batchNumber = false;       // edtNumLote and its label
  bool batchFromFile = false;     // chkUsarLoteArquivo
  bool importBalance = false;     // CkImportarSaldo
  QString firstExportDateCaption; // empty: unchanged
  QDate firstExportDateValue;     // null: unchanged
};
FinishPageLook finishPageLook(int action, const CompanySwitches& company, const QDate& workingMonth);

// lab_empresa while "Empresas" is shown.
QString companyPageLabel(int action, const CompanySwitches& company);

// "&Avançar >" on "SelecionarArquivo": the payroll action needs a sibling
// company, the fiscal one a company and a branch; any other action waits
// for its own controls.
bool nextEnabledForSibling(int action, bool companyFilled, bool branchFilled);

// Texts of the pages that change with the flow.
namespace import_export_texts {
inline const QString Caption = QStringLiteral("Exportação e Importação de Dados");
inline const QString FileLabel = QStringLiteral("Salvar arquivo para");
inline const QString FileLocationLabel = QStringLiteral("Localização do Arquivo");
inline const QString SourceCompany = QStringLiteral("Selecione uma empresa de origem");
inline const QString TargetCompany = QStringLiteral("Selecione uma empresa de destino");
inline const QString NoHeadOffice = QStringLiteral("Você precisa informar uma matriz !!! ");
inline const QString RootCompanies = QStringLiteral("Empresas do Sistema");
inline const QString AllCompanies = QStringLiteral("Todas as Empresas");
inline const QString ExchangeFileName = QStringLiteral("Davazedu.exp");
inline const QString UndoProgress = QStringLiteral("Aguarde, removendo lançamentos importados...");
} // namespace import_export_texts

// The thirteen entries of the month lists.
QStringList importExportMonths();
// The year list: 2000 up to the latest of 2021, the current year + 1 and
// the working year.
QStringList importExportYears(int currentYear, int workingYear);

} // namespace ld::exchange
