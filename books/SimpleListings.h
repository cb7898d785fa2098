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

// The listings of one table without parameters of the user's: one query,
// read again each time the template is loaded (at every preview or print),
// handed to the template through one data source. The page header's
// def_NomeEmpresa and rblabCNPJ show the working company and its CNPJ.
namespace ld::books {

struct SimpleListingDefinition {
  QString templateFile;
  QString dataSource;
  QString sql;
  // The parameter that receives the working company (empty: none).
  QString companyParameter;
};

class SimpleListing : public fw::ReportFormEditor {
public:
  SimpleListing(fw::TsysControl& session, fw::TsysDataModules& modules, SimpleListingDefinition definition);
  ~SimpleListing() override;

  // The template, then the query with its parameters.
  void LoadTemplate() override;

  report::Report& report() { return m_report; }
  const SimpleListingDefinition& definition() const { return m_definition; }
  QString companyLine() const;
  QString cnpjLine() const;

private:
  fw::TsysDataModules& m_modules;
  SimpleListingDefinition m_definition;
  report::Report m_report;
  std::unique_ptr<db::Transaction> m_transaction;
  std::unique_ptr<report::QueryDataSource> m_query;
};

// "Contador": every accountant with the description of its municipality
// (empty when it has none), in the order the database returns them.
SimpleListingDefinition accountantListing();
// "Países": every country by description.
SimpleListingDefinition countryListing();
// "Listagem de Configuração de DRE": the working company's statement
// configuration with the type name NM_TIPO and the descriptions of the
// parent account (NM_PLANO_PAI) and of the account (NM_PLANO_FILHO), by type
// and order.
SimpleListingDefinition dreConfigurationListing();

} // namespace ld::books
