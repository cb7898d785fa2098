/*
 * Adapts one calculation record to the formula evaluator by forwarding name lookups, reads and
 * writes to its property table.
 */
#include "integration/ApuracaoBindings.h"

#include "platform/FormulaEvaluator.h"

namespace ld::integration {

bool ApuracaoBindings::has(const QString& name) const {
  return TApuracao::findProperty(name) != nullptr;
}

FormulaValue ApuracaoBindings::get(const QString& name) const {
  // Checked first so that an unknown name surfaces as a FormulaError instead of the record's
  // std::invalid_argument.
  if (!has(name)) throw FormulaError(QStringLiteral("Nome desconhecido [%1] !").arg(name), 0);
  return m_record.property(name);
}

void ApuracaoBindings::set(const QString& name, const FormulaValue& value) {
  if (!has(name)) throw FormulaError(QStringLiteral("Nome desconhecido [%1] !").arg(name), 0);
  m_record.setProperty(name, value);
}

bool ApuracaoBindings::acceptsPrefix(const QString& prefix) const {
  return prefix.compare(QLatin1String("Apuracao"), Qt::CaseInsensitive) == 0;
}

} // namespace ld::integration
