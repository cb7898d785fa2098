#pragma once

// The journal's screens that the main window opens by class name.
namespace ld::journal {

// Registers "TsysDlgDesfazerImport" with the form factory. Call once at
// start-up, before the main window runs a command.
void registerJournalScreens();

} // namespace ld::journal
