#pragma once

#include "books/AccountRangeReport.h"
#include "books/ReportFonts.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The balance sheets of the working company from the balances the database
// keeps: the closing sheet ("Balanço Patrimonial": asset and liability
// accounts with a balance at the final date) and the opening sheet
// ("Balanço Abertura": the balances carried into a chosen date, with the
// trial-balance selection rules). Both read SP_LIST_BALANCETE (data source
// "BDEBalanco"), print through their templates (rbBalancoEnc.rtm,
// rbBalancoAbertura.rtm) or in text mode, and keep the two line fonts in the
// registry.
namespace ld::books {

enum class BalanceSheetKind { Closing, Opening };

class BalanceSheetReport : public AccountRangeReport {
public:
  static constexpr const char* kRows = "BDEBalanco";

  BalanceSheetReport(BalanceSheetKind kind, fw::TsysControl& session, fw::TsysDataModules& modules);
  ~BalanceSheetReport() override;

  BalanceSheetKind kind() const { return m_kind; }
  bool isOpening() const { return m_kind == BalanceSheetKind::Opening; }
  report::Report& report() { return m_report; }

  // The template's file name, the registry key of the fonts, the texts that
  // differ between the two sheets.
  QString templateName() const;
  QString fontKey() const;
  QString errorText() const;
  QString textTitle() const;

  // The base's creation, then the stored fonts; the opening sheet's
  // hidden final date follows its chosen date.
  bool FormCreate() override;
  // Reads every row of SP_LIST_BALANCETE with balanceParams(); on an error
  // (also one raised on a later row) shows the sheet's text, a line break
  // and the message, and returns false: nothing runs then.
  bool OpenReportData() override;
  // The sheet in text mode through def_TextPrint.
  void PrintTextMode() override;
  void def_NewPage() override;

  // --- The form's own controls --------------------------------------------------------
  bool chePuloPagina = true;
  AccountCodeStyle RGImpressao = AccountCodeStyle::Reduced;
  bool CkDataAbertura = false;
  ReportFonts fonts;
  void saveFonts() const { fonts.save(fontKey()); }
  // The opening sheet's one date ("Data Abertura"): the hidden final date
  // takes it too.
  void setOpeningDate(const QDate& date);

  // --- Parameters -----------------------------------------------------------------------
  // The period the procedure reads: the two dates for the closing sheet; for
  // the opening sheet with date D, the first day of D's month to D when the
  // exercise starts on or after that day, else the whole month before D's.
  std::pair<QDate, QDate> dataPeriod() const;
  // SP_LIST_BALANCETE's 28 inputs, in the procedure's order.
  std::vector<std::pair<QString, db::Value>> balanceParams() const;

  // --- Texts of the page header -----------------------------------------------------------
  // "Período de: 01/03/2024 à 31/03/2024" (closing) or "Data : 10/04/2024"
  // (opening), the first date being the company's opening date with "Data
  // Abertura" checked.
  QString periodText() const;
  // The first date of the period as printed.
  QDate printedStart() const;
  // An amount as the text mode prints it: "#,0.00;(#,0.00)" right-aligned
  // in `width` characters.
  QString textAmount(const db::Value& value, int width) const;

protected:
  // The rows of a run; tests may hand rows of their own.
  virtual report::DataSource& rows();

private:
  void bindHooks();
  void printRow(const db::Row& row);

  BalanceSheetKind m_kind;
  report::Report m_report;
  report::MemoryDataSource m_closed;
  // The rows of the last open that succeeded.
  std::unique_ptr<report::MemoryDataSource> m_rows;
  int m_firstPage = 1;
};

} // namespace ld::books
