#pragma once

#include "books/HistoryListing.h"
#include "framework/report/ui/SysFormReport.h"

namespace ld::books {

// "Histórico": the history listing's dialog (no parameters; the device menu and
// "Imprimir" run it, without text mode).
class TsysRepHistoricoGeral : public fw::TsysFormReport {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 16;

  // Over the running session and data module.
  explicit TsysRepHistoricoGeral(QWidget* parent = nullptr);
  TsysRepHistoricoGeral(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  HistoryListing& listing() const { return static_cast<HistoryListing&>(editor()); }
};

} // namespace ld::books
