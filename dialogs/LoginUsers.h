#pragma once

#include <QString>

#include <vector>

namespace ld::fw {
class TsysDataModules;
}

namespace ld::dialogs {

// One user offered by the login dialog.
struct LoginUser {
  int Id = 0;
  QString Login;
  QString Name;
  bool Supervisor = false;
};

// The users the login dialog lists, ordered by name: the rows of USUARIO that
// belong to a group (groups themselves are left out) except the reserved
// master login. Reads only these four columns, never a password. Runs in the
// data module's transaction (started and committed here when none is open;
// rolled back on an error when started here).
std::vector<LoginUser> loadLoginUsers(fw::TsysDataModules& dataModules);

} // namespace ld::dialogs
