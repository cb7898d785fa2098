/*
 * Builds the amount states that hold no number and sorts text into null, number or not-a-number;
 * blanks alone count as empty, and value() stays zero without a number.
 */
#include "sped/SpedVariant.h"

namespace ld::sped {

SpedVariant SpedVariant::null() {
  SpedVariant v;
  v.m_state = State::Null;
  return v;
}

SpedVariant SpedVariant::notANumber(const QString& text) {
  SpedVariant v;
  v.m_state = State::NotANumber;
  v.m_text = text;
  return v;
}

SpedVariant SpedVariant::fromText(const QString& text) {
  if (text.trimmed().isEmpty()) return null();
  const auto parsed = Money::parse(text, QLatin1Char(','));
  if (!parsed) return notANumber(text);
  return SpedVariant(*parsed);
}

} // namespace ld::sped
