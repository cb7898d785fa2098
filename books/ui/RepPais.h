#pragma once

#include "books/SimpleListings.h"
#include "framework/report/ui/SysFormReport.h"

namespace ld::books {

// "Países": the countries' listing (no parameters).
class TRepPais : public fw::TsysFormReport {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TRepPais(QWidget* parent = nullptr);
  TRepPais(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  SimpleListing& listing() const { return static_cast<SimpleListing&>(editor()); }
};

} // namespace ld::books
