#pragma once

#include "books/StandardListing.h"

#include <QString>

// The listings of one table without parameters of the user's: one query,
// read once at each "Imprimir" or "Visualizar" and handed to the template
// through one data source (StandardListing: an error is shown and nothing
// prints).
namespace ld::books {

struct SimpleListingDefinition {
  QString templateFile;
  QString dataSource;
  QString sql;
  // The parameter that receives the working company (empty: none).
  QString companyParameter;
};

class SimpleListing : public StandardListing {
public:
  SimpleListing(fw::TsysControl& session, fw::TsysDataModules& modules, SimpleListingDefinition definition);

protected:
  std::unique_ptr<report::MemoryDataSource> readRows(db::Transaction& transaction) override;

private:
  SimpleListingDefinition m_definition;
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
