#pragma once

#include "books/AccountRangeReport.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// "Centro de Custo Gerencial": the managerial result of the result accounts
// over a period for a range of branches and cost centres. The rows come from
// SP_LIST_CUSTO_GERENCIAL (data source "BDECustoGerencial": revenues, costs
// and expenses account by account, the subtotals of each parent account, net
// revenue, total costs, gross profit, total expenses and the result) and
// print through rbCustoGerencial.rtm; there is no text mode.
namespace ld::books {

class CostCentreResultReport : public AccountRangeReport {
public:
  static constexpr const char* kRows = "BDECustoGerencial";

  CostCentreResultReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~CostCentreResultReport() override;

  report::Report& report() { return m_report; }

  // The result accounts as the range: from the account coded "3" to the
  // last account of the chart in tree order; an empty range when the chart
  // has no account "3". Then the name list, as the base reads it.
  void InitAccountRange() override;
  // The base's checks, then complete branch and cost-centre ranges for a
  // company that works with them.
  bool ValidateParameters() override;
  // Reads every row of SP_LIST_CUSTO_GERENCIAL with queryParams(); on an
  // error shows "Erro ao exibir Centro de Custo Gerencial !!! ", a line
  // break and the message, and returns false.
  bool OpenReportData() override;

  // The procedure's 17 inputs in its order, from the current values.
  std::vector<std::pair<QString, db::Value>> queryParams() const;

  // The caption of a total row by its PL_TIPO ("RL", "TC", ...); empty for
  // "G" and anything else.
  static QString totalText(const QString& type);
  // "Período de : 01/03/2024 à 31/03/2024".
  QString periodText() const;

  // The rows of the last open (empty before any).
  report::DataSource& rows();

private:
  void bindHooks();

  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  int m_firstPage = 1;
};

} // namespace ld::books
