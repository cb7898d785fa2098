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
// An amount that may be left empty (unassigned or null give an empty field);
// `width` 0 is the usual 19.
inline FieldDef vamount(const char* name, int width = 0) {
  return FieldDef{.name = name, .fill = Fill::VAmount, .width = width};
}
// A text cut to `width` characters or zero-padded on the left to them.
inline FieldDef textN(const char* name, int width) {
  return FieldDef{.name = name, .fill = Fill::TextN, .width = width};
}
inline FieldDef integer(const char* name) {
  return FieldDef{.name = name, .fill = Fill::Integer};
}
// An integer zero-padded on the left to `width` digits, cut to its first
// `width` characters when longer.
inline FieldDef integerN(const char* name, int width) {
  return FieldDef{.name = name, .fill = Fill::IntegerN, .width = width};
}
// As integerN, 0 giving an empty field.
inline FieldDef integerNEmptyIfZero(const char* name, int width) {
  return FieldDef{.name = name, .fill = Fill::IntegerNEmptyIfZero, .width = width};
}
// The computation lines of blocks L, N and P: a code, its description and
// its value (empty when unassigned).
inline std::vector<FieldDef> codeDescriptionValue() {
  return {text("CODIGO"), text("DESCRICAO"), vamount("VALOR")};
}
} // namespace fields

// The written forms of a register whose field list changes with the layout
// version: one form per run of versions with the same fields, each listing
// the fields that exist in those versions in table order.
std::vector<FieldForm> formsByVersion(const std::vector<VersionedField>& fields);

} // namespace ld::sped::ecf
