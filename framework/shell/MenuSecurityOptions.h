#pragma once

#include "framework/session/SysTableSecurity.h"

#include <cstdint>

// The rights set of a secured menu entry: the validating table's
// TSecurityOptions (an EnumSet of taPartial, taBrowse, taInsert, taEdit,
// taDelete, bits 0 to 4), shared by the menu, the rights builder and the
// record buffers. A set of one value is written with braces:
// TSecurityOptions{taBrowse}.
namespace ld::fw {

inline TSecurityOptions& operator|=(TSecurityOptions& options, TSecurityOption option) {
  options.insert(option);
  return options;
}

inline TSecurityOptions& operator|=(TSecurityOptions& options, TSecurityOptions other) {
  options = options | other;
  return options;
}

// The rule that enables a secured entry: browsing or partial access.
inline bool grantsAccess(TSecurityOptions options) {
  return options.contains(taBrowse) || options.contains(taPartial);
}

// The set as the one byte the rights tables keep (bits 0 to 4) and back.
inline std::uint8_t toByte(TSecurityOptions options) {
  return static_cast<std::uint8_t>(options.bits() & 0x1Fu);
}

inline TSecurityOptions securityOptionsFromByte(std::uint8_t value) {
  return TSecurityOptions::fromBits(value & 0x1Fu);
}

} // namespace ld::fw
