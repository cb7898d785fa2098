#pragma once

#include "books/AccountRangeReport.h"
#include "books/ReportFonts.h"
#include "platform/Money.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The horizontal analysis ("Análise Horizontal"): the balances of each
// account of a range over two to six consecutive periods, months or
// twelve-month years, each printed beside its percentage of the oldest
// period shown. The lines come from SP_LIST_ANALISE_H (data source
// "BDEBalancete"); the template is rbAnaliseH_<periods>.rtm; there is no
// text mode. The line fonts are the trial balance's.
namespace ld::books {

// One period: first and last day.
using AnalysisPeriod = std::pair<QDate, QDate>;

// A balance as a percentage of the base balance, as the percentage labels
// print it: "0,00" when either is zero, nothing for a null balance, else
// balance / base * 100 in "#,0.00;(#,0.00)".
QString horizontalPercentText(const db::Value& balance, Money base, const report::FormatSettings& settings);

class HorizontalAnalysisReport : public AccountRangeReport {
public:
  static constexpr const char* kLines = "BDEBalancete";
  static constexpr int kFirstYear = 1990;

  HorizontalAnalysisReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~HorizontalAnalysisReport() override;

  report::Report& report() { return m_report; }

  // The base's creation, the trial balance's fonts, then month and year at
  // the working ones.
  bool FormCreate() override;
  // Works out the six periods and reads every line of SP_LIST_ANALISE_H; on
  // an error shows "Erro ao exibir o Balancete !!! ", a line break and the
  // message, and returns false (nothing runs then).
  bool OpenReportData() override;
  // There is no text mode.
  void PrintTextMode() override {}

  // --- The form's own controls --------------------------------------------------------
  int cboMes = 1; // 1 .. 12
  int cboAno = 0; // the year chosen; 0 when none is
  bool chkPesqAno = false;
  bool chkSaldoAnt = true;
  int cboAnos = 2; // 2 .. 6
  // The years "Ano" offers: 1990 to the latest of 2020, the current year + 1
  // and the working year.
  static QStringList yearList(int workingYear, const QDate& today);
  // "Ano(s)" in year mode, "Mês(es)" in month mode.
  QString labAnoMesText() const;
  // The period count changed: the next run reads rbAnaliseH_<n>.rtm from the
  // reports folder.
  void cboAnosChange(int periods);
  static QString templateName(int periods);

  // --- Fonts ----------------------------------------------------------------------------
  ReportFonts fonts;
  static QString fontKey() { return QStringLiteral("\\software\\vantor\\rovevozo\\forms\\Balancete"); }
  void saveFonts() const { fonts.save(fontKey()); }

  // --- Periods and parameters ---------------------------------------------------------------
  // Period 1 (the latest) to period 6: months of the working year in month
  // mode, twelve months ending with month cboMes of cboAno in year mode.
  // Throws std::invalid_argument in year mode without a year.
  std::array<AnalysisPeriod, 6> periods() const;
  // SP_LIST_ANALISE_H's 40 inputs, in the procedure's order.
  std::vector<std::pair<QString, db::Value>> analysisParams() const;

  // --- Texts ------------------------------------------------------------------------------
  // The title of period k (1 .. 6): "Maio/2008" in month mode, "2008" in
  // year mode.
  QString periodTitle(int period) const;
  // "Período de : 01/05/2024 à 31/05/2024" (the hidden working-month dates).
  QString periodText() const;
  // "Mês: Dezembro" in year mode, empty in month mode.
  QString monthText() const;
  // The balance of the oldest period shown on the line printing now.
  Money BaseBalance;

protected:
  // The lines of a run; tests may hand lines of their own.
  virtual report::DataSource& lines();

private:
  void bindHooks();

  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_lines;
  // The periods of the last run (the titles print them).
  std::array<AnalysisPeriod, 6> m_periods;
  int m_firstPage = 1;
};

} // namespace ld::books
