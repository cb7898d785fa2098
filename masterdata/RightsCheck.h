#pragma once

// What a check box of the users screen's trees shows: partial on a node
// whose own rights, or the nodes under it, are partly given.
namespace ld::masterdata {

enum class RightsCheck { Unchecked, Partial, Checked };

} // namespace ld::masterdata
