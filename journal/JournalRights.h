#pragma once

#include "framework/session/SysTableSecurity.h"

namespace ld {
class MessagePresenter;
}
namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

// The access id of the journal screen's command ("Lançamentos Contábeis").
// The period tools open from plain menu entries and write entries, so each
// run asks the user's rights on this command.
inline constexpr int kJournalRight = 51;

// What a run does to entries: post, change or remove them.
enum class JournalRight { Insert, Edit, Delete };

// The session user's rights on the journal screen, read now (they may have
// changed since the menus were built).
fw::TSecurityOptions journalRights(fw::TsysDataModules& modules, const fw::TsysControl& session);

// True when `rights` hold the one asked for; otherwise the journal's
// refusal is shown in the information box and false comes back.
bool allowsOnJournal(fw::TSecurityOptions rights, JournalRight right, MessagePresenter& presenter);

// allowsOnJournal with the rights read now.
bool mayRunOnJournal(fw::TsysDataModules& modules, const fw::TsysControl& session,
                     MessagePresenter& presenter, JournalRight right);

} // namespace ld::journal
