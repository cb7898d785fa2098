#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/db/Row.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"
#include "statements/StatementFormState.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ld::fw {
class TsysDataModules;
}

// The income statement ("D.R.E.") of the working company for a period, with
// the statement of accumulated profits or losses (DLPA) appended on request.
// The rows come from SP_LIST_DRE (data source "BDEDRE": accounts, their
// sub-accounts, group totals, spacers, the two provisions and the final
// line); the report labels the totals by the group read before them, filters
// the accounts by grade and prints through rbDRE.rtm (company and accountant
// from "DefEmpresa", the DLPA and the signatures in two sub-reports) or in
// text mode. The form (statements/ui/DlgRepDRE.h) copies its controls into
// the public fields below.
namespace ld::statements {

// "Modelo Relatório ".
enum class DreModel { Modelo1 = 0, Modelo2 = 1 };

// The caption of a total row in the printed report, by the type of the row
// read before it ("1", "0", "2", "3", "S", "R") and its amount (above 0 is
// a profit). `hidesAmount` is set where the model prints neither the line
// nor the amount (the provisions' results of "Modelo 2").
QString dreTotalCaption(const QString& previousType, const Money& amount, DreModel model,
                        bool* hidesAmount = nullptr);
// The same caption in text mode (40 characters, right-aligned); text mode
// knows one model.
QString dreTextTotalCaption(const QString& previousType, const Money& amount);
// Whether a row prints under the grade filter: a row without grade always,
// an account when its grade occurs in the filter's text ("3;4") or when it is
// one of the two provision accounts.
bool dreRowShown(const QString& grade, int accountId, const QString& gradeFilter, int provisionCs,
                 int provisionIr);

// The three lines of the DLPA: captions by the sign of their amounts (0 or
// more is a profit) and the amounts.
struct DlpaLines {
  Money prior;
  Money period;
  Money accumulated() const { return prior + period; }
  QString priorCaption() const;
  QString periodCaption() const;
  QString accumulatedCaption() const;
  // Text mode's captions.
  QString priorText() const;
  QString periodText() const;
  QString accumulatedText() const;
};

class IncomeStatementReport : public fw::ReportFormEditor, public StatementFormState {
public:
  static constexpr const char* kTemplate = "rbDRE.rtm";
  static constexpr const char* kRows = "BDEDRE";
  static constexpr const char* kCompany = "DefEmpresa";
  static constexpr const char* kDlpaPages = "BDEDLPA";

  IncomeStatementReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~IncomeStatementReport() override;

  report::Report& report() { return m_report; }

  // The company switches (currency, signatures), the exercise start, both
  // dates to the working month, the company query, the two provision
  // accounts, "3;4".
  void FormCreate();
  // The three date checks; the first failing one shows its text.
  bool ValidateDates();
  // Whether the company has put any account into the DRE groups. Without
  // one the statement holds nothing but empty totals and a result of 0:
  // the user is told so and nothing prints. A database error shows as the
  // data's error does.
  bool CheckConfigured();
  static QString notConfiguredText();
  // Reads every row of SP_LIST_DRE for the two dates. On an error shows
  // "Erro ao exibir D.R.E !!! ", a line break and the message, and returns
  // false: the report then prints nothing.
  bool OpenReportData();
  // "Imprimir": the dates, the configuration, the data, then the report to
  // the chosen device.
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;
  // The DLPA's prior balance: the typed amount when "Informar saldo
  // anterior DLPA" is on, plus the result from the exercise start to the
  // day before "Data Inicial" (the last group total of that run). The
  // statement values its accounts from the exercise start, so its final
  // line already holds that earlier result: the DLPA's period line is the
  // final line less it, and the accumulated line is the typed amount plus
  // the final line (the earlier months count once).
  void ComputeDLPA();
  void PrintTextMode() override;
  void def_NewPage() override;
  // The accountant's block in text mode (signatures on only).
  void PrintSignature(report::TextPrinter& printer, int line, int column);

  // --- The form's controls --------------------------------------------------------
  QString cboGrau = QStringLiteral("3;4");
  DreModel rdgModeloDRE = DreModel::Modelo1;
  bool chkImprimirDLPA = false;
  bool chkInfoSaldoAntDLPA = false;
  Money edtDLPA;
  bool CkDataAbertura = false;
  // Both DLPA controls are enabled exactly while "Imprimir DLPA" is on;
  // turning it off zeroes the amount and unchecks the other box.
  void chkImprimirDLPAClick();
  bool dlpaControlsEnabled() const { return chkImprimirDLPA; }
  static QStringList gradeChoices();

  // --- Values kept from creation ------------------------------------------------------
  bool SignReports = false;
  int ProvisionCs = 0; // PL_PROVISAO_CS, 0 when none
  int ProvisionIr = 0; // PL_PROVISAO_IR

  // --- Print-time state -------------------------------------------------------------
  const DlpaLines& dlpa() const { return m_dlpa; }
  // The final line's amount (the statement's result).
  Money periodResult() const { return m_result; }
  int dlpaPage() const { return m_dlpaPage; }

  // SP_LIST_DRE's inputs, in the procedure's order, for a period.
  std::vector<std::pair<QString, db::Value>> dreParams(const QDate& start, const QDate& end) const;
  // Texts of the page header.
  QString periodText() const;
  QString openingPeriodText() const;
  // The accountant's document: the CPF masked when there is one, else the
  // CNPJ masked.
  QString accountantDocument() const;
  // An amount as text mode prints it: "#,0.00;(#,0.00)".
  QString textAmount(const Money& value) const;

protected:
  // Whether CONFIGURACAO_DRE holds a row of the company (tests answer for
  // themselves). Throws on a database error.
  virtual bool readConfigured();
  // The rows SP_LIST_DRE returns for a period (tests hand rows of their
  // own). Throws on a database error.
  virtual std::unique_ptr<report::MemoryDataSource> readStatement(const QDate& start, const QDate& end);
  // The rows of the last open that succeeded (an empty source before).
  report::DataSource& rows();
  void setCompanyRow(std::optional<db::Row> row);

private:
  void bindHooks();
  void readCompanyRow();
  void readProvisions();
  void printTextRow(const db::Row& row, QString& previousType);
  void printTextAmount(int line, const Money& value);
  void printDlpaText();

  fw::TsysDataModules& m_modules;
  report::Report m_report;
  report::MemoryDataSource m_closed;
  report::MemoryDataSource m_dlpaPages;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  std::optional<db::Row> m_companyRow;
  std::unique_ptr<report::MemoryDataSource> m_defEmpresa;
  int m_firstPage = 1;
  QString m_previousType;
  int m_dlpaPage = 0;
  bool m_dlpaMode = false;
  Money m_result;
  DlpaLines m_dlpa;
};

} // namespace ld::statements
