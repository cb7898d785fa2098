/*
 * Sets up the update window with the built-in or a given collection.
 */
#include "updater/ui/FrmUpdate.h"

namespace ld::updater {

TfrmUpdate::TfrmUpdate(UpdateOptions options, QWidget* parent)
    : TfrmUpdate(TSysUpdateVersion::builtIn(), std::move(options), parent) {}

TfrmUpdate::TfrmUpdate(TSysUpdateVersion versions, UpdateOptions options, QWidget* parent)
    : TsysDlgFormUpdate(std::move(versions), std::move(options), parent) {
  engine().ModuleName = fw::kSystemName;
  // The base constructor built the title before ModuleName was assigned, so it is built again.
  FormCreate();
}

} // namespace ld::updater
