#pragma once

// The journal's screens that the main window opens by class name.
namespace ld::journal {

// Registers the journal's screens with the form factory and hands the chart
// editor the journal's side of an account move. Call once at start-up,
// before the main window runs a command.
void registerJournalScreens();

} // namespace ld::journal
