#include "books/HistoryListing.h"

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
  QStringList names;
  for (int i = 0; i < query.fields().count(); ++i)
    names << query.fields().at(i).fieldName();
  auto rows = std::make_unique<report::MemoryDataSource>(names);
  for (int record = 0; record < query.recordCount(); ++record) {
    std::vector<db::Value> values;
    values.reserve(static_cast<size_t>(names.size()));
    for (int i = 0; i < names.size(); ++i)
      values.push_back(query.recordValue(record, i));
    rows->addRow(std::move(values));
  }
  query.close();
  return rows;
}

} // namespace ld::books
