#pragma once

#include "updater/ui/SysDlgFormUpdate.h"

namespace ld::updater {

// Renovo's main window: the update window over the collection compiled into
// the program, updating the "Davazedu" database.
class TfrmUpdate : public TsysDlgFormUpdate {
  Q_OBJECT

public:
  explicit TfrmUpdate(UpdateOptions options = {}, QWidget* parent = nullptr);
  // Used by tests: the same window over a collection of their own.
  TfrmUpdate(TSysUpdateVersion versions, UpdateOptions options, QWidget* parent = nullptr);
};

} // namespace ld::updater
