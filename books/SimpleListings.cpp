/*
 * Turns a small definition (template, data source name, SQL and optional company parameter) into a
 * printable listing. The factory functions supply the definitions, SimpleListing gives the
 * template and source name to StandardListing, and that class calls readRows whenever it needs the
 * rows.
 */
#include "books/SimpleListings.h"

#include "books/ProcedureRows.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

namespace ld::books {

// The base class is built first, so it reads the definition before the move into m_definition
// empties it. The empty error text makes a failure show the exception's message alone.
SimpleListing::SimpleListing(fw::TsysControl& session, fw::TsysDataModules& modules,
                             SimpleListingDefinition definition)
    : StandardListing(session, modules, definition.templateFile, definition.dataSource, QString()),
      m_definition(std::move(definition)) {}

std::unique_ptr<report::MemoryDataSource> SimpleListing::readRows(db::Transaction& transaction) {
  std::vector<std::pair<QString, db::Value>> params;
  // The name given here must match the placeholder in the SQL, as the company number is bound by
  // name.
  if (!m_definition.companyParameter.isEmpty())
    params.emplace_back(m_definition.companyParameter, session().Empresa);
  return readQueryRows(modules().VantorServer(), transaction, m_definition.sql, params);
}

SimpleListingDefinition accountantListing() {
  return {QStringLiteral("rbContador.rtm"), QStringLiteral("BDEContador"),
          QStringLiteral("select C.ID_CONTADOR, C.CO_NOME, C.CO_CRC, M.MU_DESCRICAO from CONTADOR C "
                         "left join MUNICIPIO M on M.ID_MUNICIPIO = C.ID_MUNICIPIO"),
          QString()};
}

SimpleListingDefinition countryListing() {
  return {QStringLiteral("rbPais.rtm"), QStringLiteral("BDEPais"),
          QStringLiteral("select ID_PAIS, PA_CODIGO, PA_DESCRICAO from PAIS order by PA_DESCRICAO"),
          QString()};
}

// Type '1' comes out as "Custos"; a code outside '0' to '3' gives a null NM_TIPO. PLANO_CONTA is
// joined twice, for the parent and for the account itself, with the company in both conditions
// because an account id is matched within its company.
SimpleListingDefinition dreConfigurationListing() {
  return {QStringLiteral("rbConfiguracaoDRE.rtm"), QStringLiteral("BDEDRE"),
          QString::fromUtf8("select D.ID_EMPRESA, D.ID_PLANO, D.CD_TIPO, D.CD_ORDEM, "
                            "case D.CD_TIPO when '0' then 'Receitas' when '1' then 'Custos' "
                            "when '2' then 'Despesas' when '3' then 'Não Operacionais' end as NM_TIPO, "
                            "D.ID_PLANO_PAI, PAI.PL_DESCRICAO as NM_PLANO_PAI, "
                            "FILHO.PL_DESCRICAO as NM_PLANO_FILHO, D.CD_GRAU "
                            "from CONFIGURACAO_DRE D "
                            "left join PLANO_CONTA PAI on PAI.ID_EMPRESA = D.ID_EMPRESA "
                            "and PAI.ID_PLANO = D.ID_PLANO_PAI "
                            "left join PLANO_CONTA FILHO on FILHO.ID_EMPRESA = D.ID_EMPRESA "
                            "and FILHO.ID_PLANO = D.ID_PLANO "
                            "where D.ID_EMPRESA = :ID_EMPRESA order by D.CD_TIPO, D.CD_ORDEM"),
          QStringLiteral("ID_EMPRESA")};
}

} // namespace ld::books
