#pragma once

#include "books/BranchCostRange.h"
#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportFormat.h"
#include "statements/StatementFormState.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ld::db {
class Connection;
}

namespace ld::fw {
class TsysDataModules;
}

// The liquidity and indebtedness ratios of the working company: the five
// balances of SP_LIST_ANALISE_FINANCEIRA (current assets AC, current
// liabilities PC, long-term receivables RLP, long-term liabilities ELP,
// total assets AT) for a period and an optional branch or cost-centre range,
// printed as ten ratio texts through rbAnaliseFinanceira.rtm (rows as
// "BDEAnalise"). The form (statements/ui/RepDlgAnaliseFinanceira.h) copies
// its controls into the public fields below.
namespace ld::statements {

struct RatioBalances {
  Money ac, pc, rlp, elp, at;
};

// The ten labels' texts by label name. Every label is "0" unless its
// divisor (PC, PC + ELP or AT) is not zero. F4 / F3 are ",0.0000" /
// ",0.000", P2 ",0.00 %" of the value times 100, R2 the value rounded to two
// decimals.
std::map<QString, QString> financialRatioTexts(const RatioBalances& v, const report::FormatSettings& format);

// The five configuration columns with their field labels, in table order.
const std::vector<std::pair<QString, QString>>& financialRatioAccounts();
// The labels of the accounts the company's CONFIGURACAO_AN_FINANCEIRA row
// leaves unset (all five without a row).
QStringList missingRatioAccounts(db::Connection& connection, int company);

class FinancialRatiosReport : public fw::ReportFormEditor, public StatementFormState {
public:
  static constexpr const char* kTemplate = "rbAnaliseFinanceira.rtm";
  static constexpr const char* kRows = "BDEAnalise";

  FinancialRatiosReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~FinancialRatiosReport() override;

  report::Report& report() { return m_report; }
  books::BranchCostRange& range() { return m_range; }
  const books::BranchCostRange& range() const { return m_range; }

  // Switches and currency, exercise start, the working month, page 1, the
  // head office. False after "Você precisa informar uma matriz !!! ".
  bool FormCreate();
  // The date checks, then the branch and cost-centre pairs.
  bool ValidateParameters();
  // A missing or incomplete configuration shows "Configure as contas da
  // Análise Financeira: [<labels>]" and returns false; a database error
  // "Erro ao exibir Análise Financeira !!! ", a line break and the message.
  // Either way nothing prints.
  bool OpenReportData();
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;

  std::vector<std::pair<QString, db::Value>> analysisParams() const;
  QString periodText() const;

  // --- The form's controls ------------------------------------------------------------
  bool def_cheImpSaldosCorrigidosDep = true;
  bool def_cheSaldosEncerrados = true;

protected:
  virtual std::unique_ptr<report::MemoryDataSource> readAnalysis();

private:
  void bindHooks();

  fw::TsysDataModules& m_modules;
  books::BranchCostRange m_range;
  report::Report m_report;
  std::unique_ptr<report::MemoryDataSource> m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  int m_firstPage = 1;
};

} // namespace ld::statements
