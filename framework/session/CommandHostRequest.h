#pragma once

#include <cstdint>

// The host-request channel of the main window. Screens and libraries ask the
// main window for the session, the data module and the main menu, ask it to
// re-apply the rights, and notify it after a save. The requests are plain
// calls within the process; a queued request runs on the next turn of the
// event loop.
namespace ld::fw {

class MenuItem;
class TsysControl;
class TsysDataModules;

inline constexpr int WM_HOSTREQUEST = 1185; // the user message base plus 161

inline constexpr int HR_GET_CONTROL = 1347;     // answer: the session object
inline constexpr int HR_GET_DATAMODULES = 1348; // answer: the data module
inline constexpr int HR_GET_MAINMENU = 1349;    // answer: the main menu
inline constexpr int HR_REBUILD_RIGHTS = 1350;  // re-applies rights and menus
inline constexpr int HR_NOTIFY = 1351;          // a record was saved

// What answers the requests: the main window.
class HostRequestTarget {
public:
  virtual ~HostRequestTarget() = default;
  // Codes 1347 to 1349 answer an object's address, 1350 and 1351 act and
  // answer 0, any other code answers 0.
  virtual std::intptr_t hostRequest(int code) = 0;
  // The object a code from 1347 to 1349 answers, as a pointer; nullptr for
  // any other code or when the object does not exist.
  virtual void* hostObject(int /*code*/) { return nullptr; }
};

// The main window registers itself while it exists.
void setHostRequestTarget(HostRequestTarget* target);
HostRequestTarget* hostRequestTarget();

// Runs the request now; 0 when no main window exists.
std::intptr_t SendHostRequest(int code);
// Runs the request on the next turn of the event loop (when a main window
// still exists then).
void PostHostRequest(int code);

// The answers of 1347 to 1349 as objects; nullptr when no main window exists.
TsysControl* hostControl();
TsysDataModules* hostDataModules();
MenuItem* hostMainMenu();

} // namespace ld::fw
