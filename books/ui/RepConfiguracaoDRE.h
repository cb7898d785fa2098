#pragma once

#include "books/SimpleListings.h"
#include "framework/report/ui/SysFormReport.h"

namespace ld::books {

// "Listagem de Configuração de DRE": the working company's statement configuration (no parameters).
class TsysRepConfiguracaoDRE : public fw::TsysFormReport {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TsysRepConfiguracaoDRE(QWidget* parent = nullptr);
  TsysRepConfiguracaoDRE(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  SimpleListing& listing() const { return static_cast<SimpleListing&>(editor()); }
};

} // namespace ld::books
