#pragma once

#include "framework/session/SysDataModules.h"

#include <QString>

#include <vector>

namespace ld::masterdata {

// An audit record made of label/text pairs, for changes written outside a
// record screen's table (a list deletion, a change sent to sub-accounts).
class AuditFields : public fw::AuditSource {
public:
  void add(const QString& label, const QString& text) {
    fw::AuditField f;
    f.label = label;
    f.text = text;
    m_fields.push_back(f);
  }
  std::vector<fw::AuditField> auditFields() const override { return m_fields; }

private:
  std::vector<fw::AuditField> m_fields;
};

} // namespace ld::masterdata
