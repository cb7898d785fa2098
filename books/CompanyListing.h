#pragma once

#include "books/StandardListing.h"
#include "platform/db/Transaction.h"

#include <QString>

#include <memory>

// The company listing: the companies the logged-in user may open, each with
// its head office and, in the sub-report ppSubReport1, its branches, printed
// through rbEmpresa.rtm. Rows come through the data sources "BDEEmpresa"
// (company and head office), "BDEFilial" (the branches of the company being
// printed) and "BDEFilialAna" (the companies' property rows). The companies
// and their property rows are read once per run; the branches of each
// company when its sub-report starts.
namespace ld::books {

class CompanyListing : public StandardListing {
public:
  static constexpr const char* kTemplate = "rbEmpresa.rtm";
  static constexpr const char* kCompanies = "BDEEmpresa";
  static constexpr const char* kBranches = "BDEFilial";
  static constexpr const char* kProperties = "BDEFilialAna";

  CompanyListing(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~CompanyListing() override;

  // The queries: companies (parameter USUARIO), branches of one company
  // (IDEMPRESA) and property rows (USUARIO).
  static QString companiesSql();
  static QString branchesSql();
  static QString propertiesSql();

protected:
  // The companies (and the property rows, handed to the template as well).
  std::unique_ptr<report::MemoryDataSource> readRows(db::Transaction& transaction) override;

private:
  // The branches' query reads through a read-only transaction of the
  // listing's own, kept while it is open.
  std::unique_ptr<db::Transaction> m_transaction;
  std::unique_ptr<report::QueryDataSource> qryFilial;
  std::unique_ptr<report::MemoryDataSource> m_properties;
};

} // namespace ld::books
