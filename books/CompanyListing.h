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

// The company listing: the companies the logged-in user may open, each with
// its head office and, in the sub-report ppSubReport1, its branches, printed
// through rbEmpresa.rtm. Rows come through the data sources "BDEEmpresa"
// (company and head office), "BDEFilial" (the branches of the company being
// printed) and "BDEFilialAna" (the companies' property rows).
namespace ld::books {

class CompanyListing : public fw::ReportFormEditor {
public:
  static constexpr const char* kTemplate = "rbEmpresa.rtm";
  static constexpr const char* kCompanies = "BDEEmpresa";
  static constexpr const char* kBranches = "BDEFilial";
  static constexpr const char* kProperties = "BDEFilialAna";

  CompanyListing(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~CompanyListing() override;

  // The template, with the queries ready for the run.
  void LoadTemplate() override;
  // "Imprimir": reads the companies again first; when that fails the error
  // is shown and nothing prints.
  void def_btnPrinterClick() override;

  report::Report& report() { return m_report; }
  // The queries: companies (parameter USUARIO), branches of one company
  // (IDEMPRESA) and property rows (USUARIO).
  static QString companiesSql();
  static QString branchesSql();
  static QString propertiesSql();
  QString companyLine() const;
  QString cnpjLine() const;

private:
  void ensureQueries();

  fw::TsysDataModules& m_modules;
  report::Report m_report;
  // A read-only transaction of the listing's own, kept while it is open.
  std::unique_ptr<db::Transaction> m_transaction;
  std::unique_ptr<report::QueryDataSource> qryEmpresa;
  std::unique_ptr<report::QueryDataSource> qryFilial;
  std::unique_ptr<report::QueryDataSource> qryFilialAna;
};

} // namespace ld::books
