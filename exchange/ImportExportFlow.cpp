/*
 * Holds the wizard's rules as plain functions of the page, the action and the company's switches,
 * so they can be used without widgets. The navigation functions pick the neighbouring page, the
 * look functions return structs saying what a page shows, and the rest supplies lists and
 * captions. Apart from constant tables built on first use there is no state, so the caller has to
 * keep the current page and action itself. Positions in the tables are the enum values, which ties
 * their order to the enums.
 */
#include "exchange/ImportExportFlow.h"

#include <algorithm>

namespace ld::exchange {

namespace {

// The position in this array is the page number, so the order must follow ImportExportPage.
const std::array<QString, kImportExportPageCount>& pageCaptions() {
  static const std::array<QString, kImportExportPageCount> captions = {
      QStringLiteral("Principal"), QStringLiteral("SelecionarArquivo"), QStringLiteral("Empresas"),
      QStringLiteral("Finalizar"), QStringLiteral("OutrosDoravive")};
  return captions;
}

bool isSiblingAction(int action) {
  return action == acFiscalEntries || action == acPayrollEntries;
}

// Navigation in both directions and fillsCompanyTree rest on this set, so adding an action here
// changes its route and takes the company tree away from it.
bool passesFilePage(int action) {
  return action == acFiscalEntries || action == acPayrollEntries || action == acExchangeFileImport;
}

// Colours as the form description writes them: 0x00BBGGRR.
constexpr unsigned kRed = 0x0000FF;
// In hexadecimal 0x4080FF: blue 64, green 128, red 255, an orange.
constexpr unsigned kPayrollColour = 4227327;
// In hexadecimal 0x50C501: blue 80, green 197, red 1, a green.
constexpr unsigned kAccountingColour = 5293313;

} // namespace

// The range check must precede the cast, as -1 would become a huge index.
QString importExportPageCaption(int page) {
  if (page < 0 || page >= kImportExportPageCount) return QString();
  return pageCaptions()[static_cast<size_t>(page)];
}

// The match is exact and case-sensitive: "Finalizar" gives 3, "finalizar" gives -1.
int importExportPageOfCaption(const QString& caption) {
  const auto& captions = pageCaptions();
  const auto it = std::find(captions.begin(), captions.end(), caption);
  return it == captions.end() ? -1 : static_cast<int>(it - captions.begin());
}

// The position is the action number; the image is independent of it and may repeat, as 0 and 7 do.
// An item left out of the initialiser would still compile and leave a blank action at the end, so
// keep the rows in step with ImportExportAction.
const std::array<ExportTypeItem, kImportExportActionCount>& exportTypeItems() {
  static const std::array<ExportTypeItem, kImportExportActionCount> items = {{
      {QStringLiteral("Importar Plano de Contas de uma outra empresa"), 0,
       QStringLiteral("Permite que o Plano de Contas de uma outra empresa ( cadastrada no sistema ) seja "
                      "importado para a empresa atual.")},
      {QStringLiteral("Importar Plano de Contas, Histórico, Automatizar Lanc., DRE de uma outra empresa"), 1,
       QStringLiteral("Permite que o Plano de Contas, Histórico, Automatização de Lançamento, Config. DRE, "
                      "Config. Importação e Config. Analise Financeira de uma outra empresa ( cadastrada no "
                      "sistema ) seja importado para a empresa atual.")},
      {QStringLiteral("Importar Histórico de uma outra empresa"), 2,
       QStringLiteral("Permite que o Histórico de uma outra empresa ( cadastrada no sistema ) seja importado "
                      "para a empresa atual.")},
      {QStringLiteral("Importar Lançamentos do Fiscal"), 3,
       QStringLiteral("Permite que os lançamentos de uma empresa do sistema Fiscal sejam importados para a "
                      "empresa atual.")},
      {QStringLiteral("Importar Lançamentos do Zodad"), 8,
       QStringLiteral("Permite que os lançamentos de uma empresa do sistema Zodad sejam importados para a "
                      "empresa atual.")},
      {QStringLiteral("Importar Lançamentos Contábeis"), 7,
       QStringLiteral("Permite que os lançamentos de uma empresa do sistema Rarorivu sejam importados para a "
                      "empresa atual.")},
      {QStringLiteral("Importar lançamentos de outros sistemas"), 10,
       QStringLiteral("Permite importar lançamentos de outros sistemas.")},
      {QStringLiteral(">>>Exportar Lançamentos Contábeis"), 7,
       QStringLiteral("Exporta lançamentos de uma empresa do sistema Rarorivu.")},
      {QStringLiteral("Importar Demonstrativos Contábeis"), 0,
       QStringLiteral("Permite que as Demonstrações Contábeis de uma outra empresa ( cadastrada no sistema ) "
                      "sejam importadas para a empresa atual.")},
      {QStringLiteral("Importar Tudo"), 0,
       QStringLiteral("Permite importar todos os dados de cadastro da empresa de origem.")},
  }};
  return items;
}

QStringList listDesc() {
  QStringList texts;
  for (const ExportTypeItem& item : exportTypeItems())
    texts << item.description;
  // Lands at index 10, one past the last action.
  texts << QStringLiteral("Permite importar dados do Sped Davazedu");
  return texts;
}

// The order must follow OtherSystemEntry, whose values number these entries from 0.
QStringList doraviveEntries() {
  return {QStringLiteral("Sistema Salco Layout 1.1"), QStringLiteral("Sistema Salco Layout 2.2"),
          QStringLiteral("Sistema Prosoft Zodad de Pagamento"), QStringLiteral("Sistema Sped Davazedu"),
          QStringLiteral("Plano de Contas Arquivo ( ECF )")};
}

QString actionCaption(int action) {
  if (action < 0 || action >= kImportExportActionCount) return QString();
  return exportTypeItems()[static_cast<size_t>(action)].caption;
}

// Works by exclusion: without 3, 4 and 5, which take the file page, and 6, which has its own list,
// it leaves 0, 1, 2, 7, 8 and 9. A newly added action would fill the tree unless excluded here.
bool fillsCompanyTree(int action) {
  return action >= 0 && action < kImportExportActionCount && !passesFilePage(action) &&
         action != acOtherSystems;
}

bool fillsBranchCostCentreTree(int action, const CompanySwitches& company) {
  return action == acFiscalEntries && company.branchesOrCostCentres();
}

// Fiscal entries with branches on go 0, 1, 2, 3; with branches and cost centres both off they skip
// "Empresas" and go 0, 1, 3. Action 6 goes 0, 4, 3, and a chart copy 0, 2, 3.
int nextImportExportPage(int page, int action, const CompanySwitches& company) {
  switch (page) {
  case pgPrincipal:
    if (action == acOtherSystems) return pgOutrosDoravive;
    if (passesFilePage(action)) return pgSelecionarArquivo;
    if (fillsCompanyTree(action)) return pgEmpresas;
    return pgPrincipal; // no action chosen
  case pgSelecionarArquivo:
    // "Empresas" serves two trees; coming from the file page it is shown only when there is a
    // branch or cost centre to pick.
    return fillsBranchCostCentreTree(action, company) ? pgEmpresas : pgFinalizar;
  case pgEmpresas:
  case pgOutrosDoravive:
    return pgFinalizar;
  default:
    return page;
  }
}

int priorImportExportPage(int page, int action, const CompanySwitches& company) {
  switch (page) {
  case pgSelecionarArquivo:
  case pgOutrosDoravive:
    return pgPrincipal;
  case pgEmpresas:
    // Fiscal entries reached "Empresas" through the file page, the company copies straight from
    // "Principal".
    return passesFilePage(action) ? pgSelecionarArquivo : pgPrincipal;
  case pgFinalizar:
    // Tested before the company's switches, which must not send action 6 to a page it never
    // passed.
    if (action == acOtherSystems) return pgOutrosDoravive;
    // The payroll and exchange-file imports never pass "Empresas": back to
    // the page they came from, also when the company uses branches.
    if (fillsBranchCostCentreTree(action, company)) return pgEmpresas;
    if (passesFilePage(action)) return pgSelecionarArquivo;
    return company.branchesOrCostCentres() ? pgEmpresas : pgPrincipal;
  default:
    return page;
  }
}

// Sets the values shared by all actions first and lets each case override its own. An action
// outside 3, 4 and 5 keeps the date labels and the struct's defaults, so the result is usable for
// any number.
SiblingPageLook siblingPageLook(int action) {
  SiblingPageLook look;
  look.importFromFileEnabled = isSiblingAction(action);
  look.firstDateLabel = QStringLiteral("Data Inicial");
  look.lastDateLabel = QStringLiteral("Data Final");
  switch (action) {
  case acFiscalEntries:
    look.connectsSibling = true;
    look.moduleKind = 1;
    look.systemLabel = QStringLiteral("VN Fiscal");
    look.systemColour = kRed;
    look.optionPage = 0;
    break;
  case acPayrollEntries:
    look.connectsSibling = true;
    look.moduleKind = 2;
    look.systemLabel = QStringLiteral("VN Zodad");
    look.systemColour = kPayrollColour;
    // Payroll is chosen by month, so the labels change along with monthLists; changing one without
    // the other would leave labels that do not fit the controls.
    look.firstDateLabel = QStringLiteral("Mês Inicial");
    look.lastDateLabel = QStringLiteral("Mês Final");
    look.optionPage = 1;
    look.monthLists = true;
    break;
  case acExchangeFileImport:
    // Checked here while importFromFileEnabled stays false for this action, so the user cannot
    // switch it off.
    look.importFromFile = true;
    look.systemLabel = QStringLiteral("VN Rarorivu");
    look.systemColour = kAccountingColour;
    look.optionPage = 2;
    break;
  default:
    break;
  }
  return look;
}

// The two caption and date fields are filled only for payroll and the export; for other actions
// they stay empty or null, which tells the caller to leave the controls as they are.
FinishPageLook finishPageLook(int action, const CompanySwitches& company, const QDate& workingMonth) {
  FinishPageLook look;
  // Covers actions 3 to 6 and leans on their being consecutive in the enum; an action inserted
  // between them would count as an entry import.
  const bool entryImport = action >= acFiscalEntries && action <= acOtherSystems;
  look.undoImported = entryImport;
  look.entries = action == acOtherSystems;
  look.firstExportDate = action == acPayrollEntries || action == acExchangeFileExport;
  look.lastExportDate = action == acExchangeFileExport;
  look.exportFile = action == acOtherSystems || action == acExchangeFileExport;
  look.batchNumber = entryImport && company.batches;
  look.batchFromFile = action == acExchangeFileImport && company.batches;
  look.importBalance = action == acCopyAll;
  if (action == acPayrollEntries) {
    look.firstExportDateCaption = QStringLiteral("Data 2° parcela do 13° Salario");
    // An invalid working month leaves the date null. A working month of 5 December 2024 proposes
    // 20 December 2024 here and 1 December 2024 for the export below.
    if (workingMonth.isValid())
      look.firstExportDateValue = QDate(workingMonth.year(), workingMonth.month(), 20);
  } else if (action == acExchangeFileExport) {
    look.firstExportDateCaption = QStringLiteral("Data Inicial");
    if (workingMonth.isValid())
      look.firstExportDateValue = QDate(workingMonth.year(), workingMonth.month(), 1);
  }
  return look;
}

// The case with both switches on must be tested first, or the branch text would hide it. The last
// text also answers when both are off, but fiscal entries do not pass "Empresas" then.
QString companyPageLabel(int action, const CompanySwitches& company) {
  if (action != acFiscalEntries) return QStringLiteral("Escolha uma empresa de origem");
  if (company.branches && company.costCentres)
    return QStringLiteral("Selecione uma Filial e o Centro de Custo");
  if (company.branches) return QStringLiteral("Selecione uma Filial");
  return QStringLiteral("Selecione um Centro de Custo");
}

// Payroll ignores branchFilled: (4, true, false) is enabled, whereas (3, true, false) is not.
bool nextEnabledForSibling(int action, bool companyFilled, bool branchFilled) {
  if (action == acPayrollEntries) return companyFilled;
  if (action == acFiscalEntries) return companyFilled && branchFilled;
  return false;
}

// Index plus one is the month number for the first twelve. The thirteenth salary at index 12 has
// no calendar month, and a QDate built with month 13 would be invalid.
QStringList importExportMonths() {
  return {QStringLiteral("Janeiro"),    QStringLiteral("Fevereiro"), QStringLiteral("Março"),
          QStringLiteral("Abril"),      QStringLiteral("Maio"),      QStringLiteral("Junho"),
          QStringLiteral("Julho"),      QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
          QStringLiteral("Outubro"),    QStringLiteral("Novembro"),  QStringLiteral("Dezembro"),
          QStringLiteral("13. Salário")};
}

QStringList importExportYears(int currentYear, int workingYear) {
  // The 2021 floor keeps the list from ever being empty, and the working year stretches it when it
  // lies further ahead. Current year 2024 with working year 2030 gives 2000 to 2030, 31 entries; a
  // working year before 2000 is not listed.
  const int last = std::max({2021, currentYear + 1, workingYear});
  QStringList years;
  for (int year = 2000; year <= last; ++year)
    years << QString::number(year);
  return years;
}

} // namespace ld::exchange
