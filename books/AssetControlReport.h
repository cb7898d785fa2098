#pragma once

#include "books/AccountRangeReport.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// "Controle de Patrimônio": the fixed-asset control of the analytic accounts
// in the range, one line per asset with its balance brought forward, debits,
// credits, balance and acquisition data, a total per account and a grand
// total. The rows come from SP_LIST_CONTROLE_PATRIMONIO (data source
// "BDEControlePatrimonio") and print through rbControlePatrimonio.rtm
// (summary) or rbControlePatrimonio2.rtm (analytic); there is no text mode.
namespace ld::books {

class AssetControlReport : public AccountRangeReport {
public:
  static constexpr const char* kRows = "BDEControlePatrimonio";

  AssetControlReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~AssetControlReport() override;

  report::Report& report() { return m_report; }

  // The base's creation with the summary template ("Relatório Analítico"
  // unchecked).
  bool FormCreate() override;
  // Reads every row of SP_LIST_CONTROLE_PATRIMONIO with queryParams(); on an
  // error shows "Erro ao exibir o Controle de Patrimônio !!! ", a line break
  // and the message, and returns false.
  bool OpenReportData() override;
  // "Relatório Analítico" (and "Exibir conta de depreciação") clicked: the
  // template that follows chkAnalitico into RptName.
  void chkAnaliticoClick();

  // "Exibir conta de depreciação": the credit-signed (depreciation)
  // accounts and their assets are listed too.
  bool chkExibirContaDep = false;

  // The procedure's 15 inputs in its order, from the current values.
  std::vector<std::pair<QString, db::Value>> queryParams() const;

  // The caption of pplabTotal on a total row by its ID_PLANO (null, 0 or
  // -1), given the caption it had.
  static QString totalText(const db::Value& idPlano, const QString& current);
  static bool isTotalRow(const db::Value& idPlano);

  // The rows of the last open (empty before any).
  report::DataSource& rows();

private:
  void bindHooks();

  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  int m_firstPage = 1;
  QString m_totalText;
};

} // namespace ld::books
