#pragma once

#include <QString>

namespace ld {

// The name of the user logged in to the machine (at most 128 characters), as
// the environment gives it; empty when it is unknown.
QString GetWindowsUserName();

} // namespace ld
