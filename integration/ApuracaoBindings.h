#pragma once

#include "integration/Apuracao.h"
#include "platform/FormulaStatements.h"

namespace ld::integration {

// The names an event formula sees: the properties of the calculation
// record, bare ("Provento") or as "Apuracao.Provento", in any case.
// Assignments store into the record; a value that does not fit the
// property's type is a formula error.
class ApuracaoBindings : public FormulaBindings {
public:
  explicit ApuracaoBindings(TApuracao& record) : m_record(record) {}

  bool has(const QString& name) const override;
  FormulaValue get(const QString& name) const override;
  void set(const QString& name, const FormulaValue& value) override;
  bool acceptsPrefix(const QString& prefix) const override;

private:
  TApuracao& m_record;
};

} // namespace ld::integration
