#pragma once

#include "books/StandardListing.h"

#include <QString>

// The counter-entry listing: the working company's counterpart rules (for
// each standard history, the debit and the credit account its entries
// receive) through the template rbContraPartida.rtm, whose rows come
// through the data source "BDEEmpresa". Rules print by debit account name,
// then credit account name; a rule whose account no longer exists prints
// with that name empty.
namespace ld::books {

class CounterEntryListing : public StandardListing {
public:
  static constexpr const char* kTemplate = "rbContraPartida.rtm";
  static constexpr const char* kDataSource = "BDEEmpresa";

  CounterEntryListing(fw::TsysControl& session, fw::TsysDataModules& modules);

  // Reads the rules again; false after showing the error.
  bool OpenCounterEntries() { return OpenData(); }

  // qryAutomatizacao, with the company as the parameter Empresa.
  static QString sql();

protected:
  std::unique_ptr<report::MemoryDataSource> readRows(db::Transaction& transaction) override;
};

} // namespace ld::books
