#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/db/Transaction.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>

namespace ld::fw {
class TsysDataModules;
}

// The cost-centre listing: every cost centre of the working company, in the
// order the database returns them, printed through the template rbCusto.rtm
// (its rows come through the data source "BDECusto"). The page header shows
// the company (code and name) and its CNPJ.
namespace ld::books {

class CostCentreListing : public fw::ReportFormEditor {
public:
  static constexpr const char* kTemplate = "rbCusto.rtm";
  static constexpr const char* kDataSource = "BDECusto";

  CostCentreListing(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~CostCentreListing() override;

  // The template, then the company's cost centres read again.
  void LoadTemplate() override;

  report::Report& report() { return m_report; }
  // The query of the listing, with the company as the parameter EMPRESA.
  static QString sql();
  // The page header's texts: "00012 - <company name>" and "CNPJ : <cnpj>".
  QString companyLine() const;
  QString cnpjLine() const;

private:
  fw::TsysDataModules& m_modules;
  report::Report m_report;
  // A read-only transaction of the listing's own, so that a preview that is
  // still reading never holds the main transaction open.
  std::unique_ptr<db::Transaction> m_transaction;
  std::unique_ptr<report::QueryDataSource> qryCusto;
};

} // namespace ld::books
