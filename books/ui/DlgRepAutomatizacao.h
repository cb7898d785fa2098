#pragma once

#include "books/CounterEntryListing.h"
#include "framework/report/ui/SysFormReport.h"

namespace ld::books {

// "Automatização de Lançamentos": the counter-entry listing's dialog (no parameters; the device menu and
// "Imprimir" run it, without text mode).
class TsysDlgRepAutomatizacao : public fw::TsysFormReport {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 16;

  // Over the running session and data module.
  explicit TsysDlgRepAutomatizacao(QWidget* parent = nullptr);
  TsysDlgRepAutomatizacao(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);

  CounterEntryListing& listing() const { return static_cast<CounterEntryListing&>(editor()); }
};

} // namespace ld::books
