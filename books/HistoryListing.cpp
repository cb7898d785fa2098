/*
 * Supplies the rows of a StandardListing: the constructor passes the base the template, the data
 * source name and the error text, and readRows runs the query inside the transaction it is given.
 */
#include "books/HistoryListing.h"

#include "books/ProcedureRows.h"

#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"

namespace ld::books {

HistoryListing::HistoryListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : StandardListing(session, modules, QString::fromLatin1(kTemplate), QString::fromLatin1(kDataSource),
                      QStringLiteral("Erro ao exibir o Histórico !!! ")) {}

std::unique_ptr<report::MemoryDataSource> HistoryListing::readRows(db::Transaction& transaction) {
  fw::SqlQuery query(modules().VantorServer(), &transaction);
  query.setSession(&session());
  masterdata::AccountingLib(modules(), 0).OpenHistoryList(query, session().Empresa);
  // The rows go into a memory source first, so the result outlives the closed query.
  auto rows = rowsOfDataSet(query);
  query.close();
  return rows;
}

} // namespace ld::books
