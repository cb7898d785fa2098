#pragma once

namespace ld::exchange {

// Registers the import/export screens with the form factory.
void registerExchangeScreens();

} // namespace ld::exchange
