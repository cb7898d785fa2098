#pragma once

#include "books/BranchCostRange.h"
#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/db/Row.h"
#include "platform/report/DataSource.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ld::fw {
struct CompanyHeader;
class PropertyList;
class TsysDataModules;
} // namespace ld::fw
namespace ld::report {
class ReportContext;
}
namespace ld::masterdata {
class AccountTreeModel;
}
namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

// The base of every report over a range of accounts (TsysRepDefPlanoContas's
// logic, without widgets): the company switches, the head office, the
// period, the account range chosen in two account trees, the branch and
// cost-centre ranges, the inclusion switches, the first page number, the
// checks run before any output, the hook in which a report opens its data,
// the text-mode page header and the accountant's signature block. The form
// (books/ui/RepDefPlanoContas.h) copies its controls into the public fields
// below and calls the operations; each report derives from it, binds its
// report (SetReport) before FormCreate runs and opens its data in
// OpenReportData.
namespace ld::books {

// The last line of a page body in text mode.
inline constexpr int kLastBodyLine = 60;
// How the books print amounts: thousands grouped, negatives in parentheses.
inline const QString kAmountFormat = QStringLiteral("#,0.00;(#,0.00)");

// One account of the name lists (sp_list_plano by name).
struct AccountNameRow {
  int id = 0;          // ID_PLANO
  QString description; // PL_DESCRICAO
  QString parentName;  // PL_DESCRICAO_PARENTE
  QString code;        // PL_COD_ORDEM
  QString grade;       // PL_GRAU
};

// "Impressão": which account code the lines show.
enum class AccountCodeStyle { Reduced = 0, Ordered = 1, Custom = 2 };

// The prefixes of a classified code, one per grade: "1.01.001" gives "1",
// "1.01", "1.01.001" and five empty ones.
std::array<QString, 8> accountCodeGrades(const QString& code);

// What differs between the reports that read SP_LIST_BALANCETE: the period
// the procedure reads, the two display switches and the balance-sheet
// switch (asset and liability accounts only).
struct BalanceListOptions {
  QDate start;
  QDate end;
  bool zeroBalances = false;
  bool unmovedAccounts = false;
  bool balanceSheet = false;
};

class AccountRangeReport : public fw::ReportFormEditor {
public:
  AccountRangeReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~AccountRangeReport() override;

  fw::TsysDataModules& modules() const { return m_modules; }

  // --- Life cycle -------------------------------------------------------------------
  // The creation steps: template name into RptName, company switches and
  // currency, exercise start, default period, page 1, empty range, head
  // office and the company query. False (after the error box "Você precisa
  // informar uma matriz !!! ") when the company has no head office: the form
  // then closes.
  virtual bool FormCreate();
  // The whole chart as the range: the first account of the tree order on
  // the initial side, the last on the final side; then the name list.
  virtual void InitAccountRange();
  // The nine checks in order; the first failing one shows its text and
  // returns false.
  virtual bool ValidateParameters();
  // Checks 1 to 3: the period is in order and starts in the exercise.
  bool validatePeriod() const;
  // Checks 7 to 9: the branch and cost-centre ends are in order, and a
  // cost centre is chosen with a branch.
  bool validateRanges() const;
  // Opens the report's data; true here. A report whose data fails to open
  // shows its own text and returns false: nothing is then previewed,
  // printed or written.
  virtual bool OpenReportData();
  // The accountant's block at (line, column) of the printer: nothing unless
  // SignReports; a new page first when line + 3 is past line 60.
  virtual void PrintSignature(report::TextPrinter& printer, int line, int column);
  // PageNumber := "Página Inicial". Reports that print in text mode call it
  // first.
  void PrintTextMode() override;
  // The text page header with "Fol.: ".
  void def_NewPage() override;
  // "Imprimir" / "Visualizar": the checks, the data, then the report; a
  // failing check or a failed open stops everything.
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;
  // Checks and data only (no control is bound to it); true when both passed.
  bool def_btnPreviewClick();

  // --- Choosing accounts --------------------------------------------------------------
  // Enter in a code edit: the text read as an integer is the account id;
  // an account that cannot be shown changes nothing. The initial side fills
  // the final side too while the final tree is empty.
  void chooseInitialByCode(const QString& text);
  void chooseFinalByCode(const QString& text);
  // Enter in a name combo on that account (its row of the name list).
  void chooseInitialByName(int accountId);
  void chooseFinalByName(int accountId);
  // Delete in a tree: that side is empty again.
  void clearInitialSide();
  void clearFinalSide();
  masterdata::AccountTreeModel& initialTree() const { return *m_initialTree; }
  masterdata::AccountTreeModel& finalTree() const { return *m_finalTree; }
  // The name list (alphabetical), read by InitAccountRange.
  const std::vector<AccountNameRow>& accountNames() const { return m_accountNames; }
  // The texts of the code edits and name combos as the last choice left
  // them (the form shows them).
  QString initialCodeText, finalCodeText, initialNameText, finalNameText;

  // --- Branch and cost-centre edits ---------------------------------------------------
  // On entry: EnteredValue := the text as a number.
  void enterRangeEdit(RangeEdit edit, const QString& text);
  // On exit (or Enter): a changed number is stored and its name looked up
  // ("<<>>" below 1 or not found). True when something changed.
  bool exitRangeEdit(RangeEdit edit, const QString& text);
  // The name beside each edit.
  QString rangeName(RangeEdit edit) const;
  // The edit's text as the form last copied it (checks 7 to 9 read these).
  QString rangeText(RangeEdit edit) const;
  void setRangeText(RangeEdit edit, const QString& text);
  // Every run takes the four ends from the edits as they are now: a blank
  // initial end is 0, a blank final end the highest number; without
  // branches both branch ends stay the head office. Runs after the checks,
  // before OpenReportData.
  void assignRangeValues();

  // --- The accountant and the company query --------------------------------------------
  // The company query's row (company, head office, properties, accountant);
  // empty when none. Reports read it and templates get it as "DefEmpresa".
  const std::optional<db::Row>& companyRow() const { return m_companyRow; }
  // The accountant's document: the CPF masked when there is one, else the
  // CNPJ masked.
  QString accountantDocument() const;

  // The selection of the report procedures from the ranges (after
  // assignRangeValues): "N" the company, "F" with branches and both branch
  // ends above 0, "C" when both cost-centre ends are above 0; the four ends
  // always carry the current values.
  RangeSelection rangeSelection() const;
  // "Estabelecimento: 00001-MATRIZ  à  00003-LOJA" from the edits' texts and
  // names (label and separator as the report prints them); empty unless
  // branches are on and both ends are above 0. The same for cost centres.
  QString branchRangeText(const QString& label, const QString& separator) const;
  QString costCentreRangeText(const QString& label, const QString& separator) const;
  // The company's code mask (PR_MASCARA_CODIGO).
  QString mascaraCodigo() const;
  // A line's account code in a style: ID_PLANO as "0000", PL_COD_ORDEM
  // through the company's mask, or PL_COD_PERSONALIZADO.
  QString accountCodeText(const db::Row& row, AccountCodeStyle style) const;
  // The same for the row a template is printing.
  QString accountCodeText(report::ReportContext& c, AccountCodeStyle style) const;
  // "ppFilial" and "ppCentroCusto" of a template's page header: the branch
  // and cost-centre ranges ("Estabelecimento: ", "Centro Custo: ", "  à  ").
  void setRangeFields(report::ReportContext& c) const;

  // SP_LIST_BALANCETE's 28 inputs, in the procedure's order, from the
  // current values and the options. A final end of 0 goes as the highest
  // number, so a selection never runs on a stale or empty end.
  std::vector<std::pair<QString, db::Value>> balanceListParams(const BalanceListOptions& options) const;

  // The company's grade count (5 while no company header is installed).
  static int companyLastGrau();
  // The company joined with its head office, its properties and its
  // accountant (every column); nullopt when it has no head office.
  static std::optional<db::Row> queryCompanyRow(db::Connection& connection, db::Transaction& tx, int company);
  // A source of the row's columns holding the row; no columns nor rows for
  // nullopt.
  static std::unique_ptr<report::MemoryDataSource> companySource(const std::optional<db::Row>& row);
  // companySource() of queryCompanyRow(), read in a read-only transaction of
  // its own.
  static std::unique_ptr<report::MemoryDataSource> readCompanySource(db::Connection& connection, int company);
  // The installed company header, or one of blank values while none is.
  static const fw::CompanyHeader& companyHeaderOrBlank();
  // The first date a report's period prints ("Data Abertura"): the company's
  // opening date when asked for and the company has one, else the initial
  // date.
  static QDate printedStartDate(bool fromOpeningDate, const QDate& initialDate);
  // The company's "pr_valor_moeda", stored with a point or a comma; 0 when
  // it is no number (the report procedures then take the rate as 1).
  static Money currencyRate(const fw::PropertyList& properties);
  // The company fields of a template's page header: "def_Pagina" (the page
  // from the first page number, five digits), "rblabMoeda", "def_NomeEmpresa"
  // ("00001 - NAME") and "rblabCNPJ"; each name followed by suffix.
  static void setPageHeaderFields(report::ReportContext& c, int firstPage, int company,
                                  const QString& currencyName, const QString& suffix = QString());
  // A date as the reports print it: "31/03/2024".
  static QString dmy(const QDate& date);
  // The head office's registration and address lines of a template's page
  // header: "ppInscricao", "ppJuceb", "ppEnd", "ppCep", "ppBairro",
  // "ppCidade" and "ppUf" (its label ufLabel).
  static void setAddressFields(report::ReportContext& c, const QString& ufLabel = QStringLiteral("UF: "));
  // "Fol.: ".
  static QString pageLabel() { return QStringLiteral("Fol.: "); }
  // The base's texts.
  static QString heading() { return QString::fromUtf8("Título"); }
  static QString explanation();

  // --- Company switches and range (filled by FormCreate and the choices) -----------------
  bool UseBranches = false;
  bool UseCostCentres = false;
  bool UseAssets = false;
  bool AutoCounterEntry = false;
  bool UseBatches = false;
  bool SearchByCode = false;
  bool SignReports = false;
  Money CurrencyRate;
  QString CurrencySign;
  QString CurrencyName;
  QDate ExerciseStart;
  int InitialAccountId = 0;
  int FinalAccountId = 0;
  QString InitialCode;
  QString FinalCode;
  int InitialBranch = 0;
  int FinalBranch = 0;
  int InitialCostCentre = 0;
  int FinalCostCentre = 0;
  int HeadOfficeBranch = 0;
  QString HeadOfficeName;
  int EnteredValue = 0;

  // --- The controls' values (the form copies them in) ---------------------------------------
  QDate def_datInicial;
  QDate def_datFinal;
  int def_edtZodadInicial = 1;
  bool def_cheImpSaldosCorrigidosDep = true;
  bool def_cheSaldosEncerrados = true;
  bool def_cheSaldosZerados = false;
  bool def_cheContasSemMovimento = false;
  bool def_cheValorZero = false;
  bool chkAnalitico = true;
  // The template file (RptName); setRptName binds it to the report.
  QString RptName;
  void setRptName(const QString& fileName);

protected:
  // A read-only transaction of the form's own for its lookups and queries.
  db::Transaction& readTransaction();
  // The head office: its id and name, or nothing.
  std::optional<std::pair<int, QString>> readHeadOffice();
  void readCompanyRow();
  void readAccountNames();
  // The analytic accounts (the company's last grade) in tree order: id and
  // classified code.
  std::vector<std::pair<int, QString>> readAnalyticAccounts();
  // The steps after a successful ShowAccountPath on one side.
  bool showInitial(int accountId);
  bool showFinal(int accountId);

private:
  fw::TsysDataModules& m_modules;
  std::unique_ptr<db::Transaction> m_transaction;
  // The head office, the edits' texts and their names.
  BranchCostRange m_range;
  std::unique_ptr<masterdata::AccountTreeModel> m_initialTree;
  std::unique_ptr<masterdata::AccountTreeModel> m_finalTree;
  std::vector<AccountNameRow> m_accountNames;
  std::optional<db::Row> m_companyRow;
  // The company-query rows as the "DefEmpresa" data source of templates.
  std::unique_ptr<report::MemoryDataSource> m_defEmpresa;
};

} // namespace ld::books
