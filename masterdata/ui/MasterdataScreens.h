#pragma once

// The master-data screens that the command table opens by class name.
namespace ld::masterdata {

// Registers "TDlgCadCentroCusto" (and the other master-data screens as they
// come) with the form factory. Call once at start-up, before the main
// window runs a command.
void RegisterMasterdataScreens();

} // namespace ld::masterdata
