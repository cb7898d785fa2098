#pragma once

// The integration screens that the command table opens by class name.
namespace ld::integration {

// Registers "TsysCadIntegracao" (command PluginIntegracao) with the form
// factory. Call once at start-up, before the main window runs a command.
void registerIntegrationScreens();

} // namespace ld::integration
