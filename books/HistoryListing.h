#pragma once

#include "books/StandardListing.h"

// The history listing: the working company's standard histories (code and
// text, from sp_list_historico) through the template rbHistorico.rtm, whose
// rows come through the data source "BDEHistorico".
namespace ld::books {

class HistoryListing : public StandardListing {
public:
  static constexpr const char* kTemplate = "rbHistorico.rtm";
  static constexpr const char* kDataSource = "BDEHistorico";

  HistoryListing(fw::TsysControl& session, fw::TsysDataModules& modules);

  // Reads the histories again; false after showing the error.
  bool OpenHistory() { return OpenData(); }

protected:
  std::unique_ptr<report::MemoryDataSource> readRows(db::Transaction& transaction) override;
};

} // namespace ld::books
