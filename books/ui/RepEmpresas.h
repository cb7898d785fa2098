#pragma once

#include "books/CompanyListing.h"
#include "framework/report/ui/SysFormReport.h"

namespace ld::books {

// "Empresas": the listing of the companies the user may open (no
// parameters; the device menu and "Imprimir" run it).
class TsysRepEmpresas : public fw::TsysFormReport {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TsysRepEmpresas(QWidget* parent = nullptr);
  TsysRepEmpresas(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  CompanyListing& listing() const { return static_cast<CompanyListing&>(editor()); }
};

} // namespace ld::books
