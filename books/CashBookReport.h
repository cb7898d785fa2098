#pragma once

#include "books/AccountRangeReport.h"
#include "platform/Money.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The cash book ("Livro Caixa"): the general ledger of the company's cash
// account, preset to that account, printed through rbLivroCaixa.rtm (data
// source "BDELivroCaixa") or as a boxed text book, and exported to two
// semicolon-separated files for other programs: the cash account's movement
// with running balances (CSV) and every credited entry of the period for the
// Carnê-Leão program. Both files have a fixed layout whatever the locale:
// Windows-1252, CRLF line ends, "," as the decimal separator, no grouping,
// a leading "-" on negatives, no quoting (a ";" in a history is written as
// "," and a line break as a blank).
namespace ld::books {

class CashBookReport : public AccountRangeReport {
public:
  static constexpr const char* kRows = "BDELivroCaixa";

  CashBookReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~CashBookReport() override;

  report::Report& report() { return m_report; }

  // The registry key of the entries font and the template's file name.
  static QString fontKey();
  static QString templateName() { return QStringLiteral("rbLivroCaixa.rtm"); }

  // The base's creation, then the stored entries font.
  bool FormCreate() override;
  // The cash account as both ends of the range: the first analytic account
  // (classified-code order) whose name begins with "CAIXA", else "Caixa",
  // else "caixa". Without one the range stays empty. Then the name list.
  void InitAccountRange() override;
  // Reads every row of SP_LIST_LIVRO_RAZAO with ledgerParams(); on an error
  // shows its message and returns false: nothing runs then.
  bool OpenReportData() override;
  // The boxed text book through def_TextPrint.
  void PrintTextMode() override;
  void def_NewPage() override;

  // --- The form's own controls ------------------------------------------------------------
  bool CkDataAbertura = false;
  // "[Alterar Fonte Lançamentos]": the font of the template's entry fields.
  report::FontSpec labFonteLancamentos = defaultEntriesFont();
  static report::FontSpec defaultEntriesFont();
  void saveFonts() const;

  // --- Parameters ---------------------------------------------------------------------------
  // SP_LIST_LIVRO_RAZAO's 20 inputs in the procedure's order (totals "S"),
  // from the current values; the four branch and cost-centre ends always
  // carry the form's values (a final end of 0 goes as the highest number).
  std::vector<std::pair<QString, db::Value>> ledgerParams() const;
  // "Período de: 01/03/2024 à 31/03/2024", the first date being the
  // company's opening date with "Data Abertura" checked.
  QString periodText() const;
  QDate printedStart() const;

  // --- The two files ----------------------------------------------------------------------
  // The lines of the CSV file from the rows of the last open: the opening
  // line, then one per entry row.
  QStringList csvLines();
  // The lines of the Carnê-Leão file: every item of the company dated in
  // the period whose credit account exists, by date (read on the direct
  // connection).
  QStringList carneLeaoLines();
  // "CSV": the checks, the data, the save dialog, the file (no message).
  void CSV1Click();
  // "Carnê Leão": the data, the save dialog, the file and
  // "Carnê Leão Salvo com Sucesso !!!".
  void Carneleo1Click();

  // The save dialog ("Salvar Documento CVS"): given the folder it opens in,
  // the name chosen, or nothing when cancelled.
  std::function<std::optional<QString>(const QString& folder)> askExportFileName;
  // Where the save dialog opens: the client's folder in multi-client mode,
  // else the user's documents folder.
  QString exportFolder() const;
  // The file a chosen name becomes: ".csv" added when it does not end so;
  // in multi-client mode only a file of the client's folder (else nothing,
  // after the framework's refusal text).
  std::optional<QString> exportFileName(const QString& chosen) const;
  // Asked before an existing file is replaced (the name the file really
  // gets): "O arquivo [ <file> ] já existe e será substituído!", a line
  // break, "Continuar operação?"; "No" writes nothing.
  static QString replaceQuestion(const QString& fileName);
  // The last file an export wrote (empty when none).
  const QString& writtenFile() const { return m_writtenFile; }

  // --- Field texts of the files -------------------------------------------------------------
  // A history as one field: ";" becomes ",", a line break a blank.
  static QString fieldText(const QString& text);
  // An amount with two decimals: "1234,56", "-0,50".
  static QString fixedAmount(Money value);
  // An amount in its shortest form: "1500", "12,5", "1234,56".
  static QString shortAmount(Money value);

protected:
  // The rows of a run; tests may hand rows of their own.
  virtual report::DataSource& rows();

private:
  void bindHooks();
  void printAccountHeader(const db::Row& row);
  void printAmounts(int line, const db::Value& debit, const db::Value& credit, int times);
  QString textAmount(const db::Value& value, int width) const;
  // Asks for the file and writes the lines; false when nothing was written.
  bool writeExport(const QStringList& lines);

  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  int m_firstPage = 1;
  QString m_writtenFile;
};

} // namespace ld::books
