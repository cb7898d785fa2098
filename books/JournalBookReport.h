#pragma once

#include "books/AccountRangeReport.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The journal book ("Livro Diário"): every entry of a period in date order,
// one line per side (the debit account with the debit amount, then the
// credit account with the credit amount), and after each day the day's
// totals. The rows come from SP_LIST_LIVRO_DIARIO (data source
// "BDEDiario"); the book prints through rbDiario.rtm or in text mode, its
// pages numbered from "Página Inicial", and closes with the accountant's
// block when the company signs its reports.
//
// The journal has no account range: it reuses the range base for the
// period, the branch and cost-centre edits, the company query and the text
// page header, and runs only the checks of the period and of the two
// ranges.
namespace ld::books {

class JournalBookReport : public AccountRangeReport {
public:
  static constexpr const char* kRows = "BDEDiario";

  JournalBookReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~JournalBookReport() override;

  report::Report& report() { return m_report; }
  // Where the entries font and "Não usar quebra de linha no histórico"
  // are kept.
  static QString settingsKey();
  static report::FontSpec defaultEntriesFont();

  // The base's creation, then the stored settings.
  bool FormCreate() override;
  // The period checks and the branch and cost-centre checks, in the
  // base's order and with its texts.
  bool ValidateParameters() override;
  // Reads every row of SP_LIST_LIVRO_DIARIO with diaryParams(); on an error
  // shows "Erro ao exibir o Livro Diário !!! ", a line break and the
  // message, and returns false: nothing is printed then.
  bool OpenReportData() override;
  void PrintTextMode() override;
  void def_NewPage() override;

  void loadSettings();
  void saveSettings() const;

  // --- The form's own controls ------------------------------------------------------
  AccountCodeStyle RGImpressao = AccountCodeStyle::Ordered;
  bool chkValorZero = true;
  bool chkNaoUsarQuebra = false;
  bool CkDataAbertura = false;
  report::FontSpec entriesFont = defaultEntriesFont();

  // SP_LIST_LIVRO_DIARIO's 13 inputs, in the procedure's order, from the
  // current values (after assignRangeValues).
  std::vector<std::pair<QString, db::Value>> diaryParams() const;

  // --- Texts -------------------------------------------------------------------------
  // The first date as printed: the company's opening date with "Data
  // Abertura", else the initial date.
  QString printedStart() const;
  // "TOTAL DO DIA 05/03/2024 = > ".
  static QString dayTotalText(const QDate& day);
  // The label of the officer's signature: the head office's role + ":".
  QString officerLabel() const;
  // How many lines a history takes on the template's entry row: by the
  // history font's size, 7 pt fitting 70 characters a line and other sizes
  // 40; never more than three.
  static int historyLines(int length, double pointSize);
  // An amount as the text mode prints it: "#,0.00;(#,0.00)" right-aligned
  // in 12 characters; empty for a zero with "Suprimir valores zerados".
  QString textAmount(const db::Value& value) const;

protected:
  // The rows of a run; tests may hand rows of their own.
  virtual report::DataSource& rows();

private:
  void bindHooks();
  void printAmounts(int line, const db::Value& debit, const db::Value& credit);
  void breakPage();

  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  int m_firstPage = 1;
  bool m_headerJustPrinted = false;
  // Text mode: the last date printed on the page (invalid: none).
  QDate m_lastDate;
};

} // namespace ld::books
