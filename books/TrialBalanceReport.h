#pragma once

#include "books/AccountRangeReport.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ld::db {
class Statement;
class Transaction;
} // namespace ld::db

// The trial balance ("Balancete de Verificação"): for every account of the
// range its balance before the period, the period's debits and credits and
// the balance at its end, with optional lines per branch and per cost centre
// under each analytic account. The lines come from SP_LIST_BALANCETE
// (data source "BDEBalancete"), the branch and cost-centre lines from
// SP_LIST_MOV_FILIAL ("BDEFilial") and SP_LIST_MOV_CUSTO ("BDECentroCusto"),
// re-opened for every analytic line that shows them. The template is
// rbBalancete.rtm; text mode prints on matrix printers or writes a ".txt"
// file of 66-line pages.
namespace ld::books {

// The text mode's columns (line positions of each text).
struct TrialBalanceColumns {
  int code, grade, nature, previous, debit, credit, current;
  // Print and preview place columns on the printer's 10-per-inch grid, the
  // file one character per column.
  static TrialBalanceColumns printLayout() { return {4, 34, 37, 38, 47, 57, 67}; }
  static TrialBalanceColumns fileLayout() { return {4, 50, 54, 55, 71, 86, 104}; }
  bool operator==(const TrialBalanceColumns&) const = default;
};

// An amount as the text mode prints it: "#,0.00;(#,0.00)" with the given
// separators, right-aligned in 15 characters (a longer text keeps its first 15).
QString trialBalanceAmount(Money value, const report::FormatSettings& settings);

class TrialBalanceReport : public AccountRangeReport {
public:
  static constexpr const char* kTemplate = "rbBalancete.rtm";
  static constexpr const char* kLines = "BDEBalancete";
  static constexpr const char* kBranches = "BDEFilial";
  static constexpr const char* kCostCentres = "BDECentroCusto";

  TrialBalanceReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~TrialBalanceReport() override;

  report::Report& report() { return m_report; }

  // The base's creation, the stored fonts, then "Visualizar Filiais" enabled
  // by UseBranches and "Visualizar Custos" by UseCostCentres.
  bool FormCreate() override;
  // Opens the lines; on an error shows "Erro ao exibir o Balancete !!! ",
  // a line break and the message, and returns false (nothing runs then).
  bool OpenReportData() override;
  // The page header and the lines; with "Arquivo" the pages go to the file
  // the save dialog names, and nothing is previewed or printed.
  void PrintTextMode() override;
  void def_NewPage() override;

  // --- The form's own controls --------------------------------------------------------
  bool chePuloPagina = true;
  bool chkFiliais = false;
  bool chkCustos = false;
  bool chkFiliaisEnabled = false;
  bool chkCustosEnabled = false;
  AccountCodeStyle RGImpressao = AccountCodeStyle::Reduced;
  bool CkDataAbertura = false;
  bool chkModoTextoArquivo = false;
  // The click rules between the three check boxes (run after the box
  // changed its state).
  void chkCustosClick();
  void chkFiliaisClick();
  void chkAnaliticoClick();

  // --- Report fonts ---------------------------------------------------------------------
  report::FontSpec labFonteAnalitica = defaultFont();
  report::FontSpec labFonteSintetica = defaultFont();
  static report::FontSpec defaultFont();
  // The registry key the two fonts live under.
  static QString fontKey() { return QStringLiteral("\\software\\vantor\\rovevozo\\forms\\Balancete"); }
  void loadFonts();
  void saveFonts() const;

  // --- Parameters -----------------------------------------------------------------------
  // SP_LIST_BALANCETE's 28 inputs, in the procedure's order, from the
  // current values.
  std::vector<std::pair<QString, db::Value>> balanceteParams() const;
  // The inputs of the branch lines of an analytic line (its id and nature).
  std::vector<std::pair<QString, db::Value>> branchParams(int accountId, const QString& nature) const;
  // The inputs of the cost-centre lines of an analytic line in a branch.
  std::vector<std::pair<QString, db::Value>> costCentreParams(int accountId, const QString& nature,
                                                              int branch) const;

  // --- Text mode --------------------------------------------------------------------------
  // The layout the column header set last (the form starts with the file one).
  TrialBalanceColumns columns = TrialBalanceColumns::fileLayout();
  // The save dialog of "Arquivo": given the folder it opens in, the name
  // chosen, or nothing when cancelled.
  std::function<std::optional<QString>(const QString& folder)> askTextFileName;
  // Where the save dialog opens: the client's folder in multi-client mode,
  // else the user's documents folder.
  QString textFileFolder() const;
  // The file a chosen name becomes: ".txt" added when it does not end so;
  // in multi-client mode only a file of the client's folder (else nothing,
  // after the framework's refusal text).
  std::optional<QString> textFileName(const QString& chosen) const;
  // The last file written by "Arquivo" (empty when none).
  const QString& writtenFile() const { return m_writtenFile; }

  // The page header's texts of the template.
  QString pageLabel(int reportPage) const;
  QString periodText() const;

protected:
  // The data of one run; tests replace them with rows of their own.
  virtual report::DataSource& lines();
  virtual report::DataSource& branchLines(int accountId, const QString& nature);
  virtual report::DataSource& costCentreLines(int accountId, const QString& nature, int branch);
  // The branch a cost-centre sub-report reads when no branch line leads it.
  int costCentreBranch() const;

private:
  void bindHooks();
  void ensureQueries();
  void printLine(const db::Row& row, int& group);
  void printSubLines(const db::Row& row, int& group);
  void printAmounts(const db::Row& row, int times);
  void pageCheck(int lineGroup, int& group);
  void writeTextFile();

  report::Report m_report;
  std::unique_ptr<db::Transaction> m_queryTransaction;
  std::unique_ptr<db::Statement> qryBalancete;
  std::unique_ptr<report::QueryDataSource> qryPlanoFilial;
  std::unique_ptr<report::QueryDataSource> qryPlanoCentroCusto;
  report::MemoryDataSource m_closed;
  // The lines of the last open that succeeded.
  std::unique_ptr<report::MemoryDataSource> m_lines;
  int m_firstPage = 1;
  QString m_writtenFile;
};

} // namespace ld::books
