#pragma once

// The screens of the financial statements, registered by the class names the
// command table gives them. The program calls this once at start-up.
namespace ld::statements {

void registerStatementsScreens();

} // namespace ld::statements
