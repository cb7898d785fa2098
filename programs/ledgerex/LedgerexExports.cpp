// Ledgerex's one exported entry: the SPED ECF generator window, called by the
// host program through a plain C function with the company, the branch, the
// parameter record and the mode. Nothing is thrown across the boundary.

#include "framework/session/DadosFB.h"
#include "sped/ui/SpedShowEntry.h"

#include <QtGlobal>

#include <cstdint>
#include <type_traits>

extern "C" {

Q_DECL_EXPORT void Sped_Show(std::int32_t vID_Empresa, std::int32_t vID_Filial, ld::fw::TDadosFB vDadosFB,
                             ld::fw::TpSPED Modulo) noexcept {
  ld::sped::spedShowEntry(vID_Empresa, vID_Filial, vDadosFB, Modulo);
}

} // extern "C"

// The entry must keep the signature the host binds it with.
static_assert(std::is_same_v<decltype(&Sped_Show), ld::fw::TSped_Show>);
