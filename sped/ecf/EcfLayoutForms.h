#pragma once

#include "sped/SpedRecords.h"

#include <vector>

namespace ld::sped::ecf {

// A field that exists in the layout versions from..to (ordinals of
// TACBrECFCodVer, both included).
struct VersionedField {
  FieldDef field;
  int from = AnyLayoutFrom;
  int to = AnyLayoutTo;
};

// Shorthands for the field tables of the ECF blocks.
namespace fields {
inline FieldDef text(const char* name) {
  return FieldDef{.name = name};
}
inline FieldDef date(const char* name) {
  return FieldDef{.name = name, .fill = Fill::Date};
}
inline FieldDef amount(const char* name) {
  return FieldDef{.name = name, .fill = Fill::Amount};
}
} // namespace fields

// The written forms of a register whose field list changes with the layout
// version: one form per run of versions with the same fields, each listing
// the fields that exist in those versions in table order.
std::vector<FieldForm> formsByVersion(const std::vector<VersionedField>& fields);

} // namespace ld::sped::ecf
