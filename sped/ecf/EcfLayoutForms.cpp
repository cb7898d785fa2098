/*
 * Expands a field table with version bounds into one field list per layout and merges neighbouring
 * layouts whose lists are equal.
 */
#include "sped/ecf/EcfLayoutForms.h"

#include "sped/ecf/EcfEnums.h"

#include <cstring>

namespace ld::sped::ecf {

namespace {

bool sameField(const FieldDef& a, const FieldDef& b) {
  // Names are compared as text, but code tables by address: two tables with equal content stored
  // apart count as different.
  return std::strcmp(a.name, b.name) == 0 && a.fill == b.fill && a.width == b.width && a.custom == b.custom &&
         a.codes.data() == b.codes.data();
}

bool sameFields(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!sameField(a[i], b[i])) return false;
  return true;
}

} // namespace

std::vector<FieldForm> formsByVersion(const std::vector<VersionedField>& fields) {
  std::vector<FieldForm> forms;
  for (int version = ECFVersao100; version <= ECFVersao900; ++version) {
    std::vector<FieldDef> list;
    list.reserve(fields.size());
    for (const VersionedField& entry : fields)
      if (entry.from <= version && version <= entry.to) list.push_back(entry.field);
    // Only the latest form is compared, so a field that disappears and returns later starts a new
    // form, and every range stays unbroken.
    if (!forms.empty() && sameFields(forms.back().fields, list)) {
      forms.back().to = version;
      continue;
    }
    forms.push_back(FieldForm{.from = version, .to = version, .fields = std::move(list)});
  }
  return forms;
}

} // namespace ld::sped::ecf
