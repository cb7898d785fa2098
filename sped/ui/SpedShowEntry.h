#pragma once

#include "framework/session/DadosFB.h"

#include <cstdint>
#include <functional>

namespace ld::sped {

class TFrmMenuSPED;

// Shows the prepared generator window; the library runs it modally, tests
// look at it instead.
using SpedWindowRunner = std::function<void(TFrmMenuSPED&)>;

// The body of Ledgerex's Sped_Show. For the ECF mode: the call's own
// read-only connection to the record's database (the password is the host
// session's), the windows made for this call, the period from 1 January to
// 31 December of the record's year, the output folder "KeldaRovevozo" under
// the host's installation root, the company's name and book number, then
// the window (`run`, or exec() when empty); every window is gone when it
// returns. The ECD mode does the same without choosing "NENHUM" in
// "Tip Esc. Pre ( Reg 09 )" and also connects the ECD form. Any other mode
// returns at once. Never throws: an error is shown in one plain box and no
// window is shown.
void spedShowEntry(std::int32_t vID_Empresa, std::int32_t vID_Filial, const fw::TDadosFB& vDadosFB,
                   fw::TpSPED Modulo, const SpedWindowRunner& run = {}) noexcept;

} // namespace ld::sped
