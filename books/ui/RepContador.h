#pragma once

#include "books/SimpleListings.h"
#include "framework/report/ui/SysFormReport.h"

namespace ld::books {

// "Contador": the accountants' listing (no parameters).
class TRepContador : public fw::TsysFormReport {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TRepContador(QWidget* parent = nullptr);
  TRepContador(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  SimpleListing& listing() const { return static_cast<SimpleListing&>(editor()); }
};

} // namespace ld::books
