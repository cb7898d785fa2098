#pragma once

// The screens of the books and balance reports, registered by the class
// names the command table gives them. The program calls this once at start-up.
namespace ld::books {

void registerBooksScreens();

} // namespace ld::books
