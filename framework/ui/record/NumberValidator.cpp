/*
 * Passes the edit's text to numberTextState and turns its answer into the validator's own states,
 * refusing the text for any other answer.
 */
#include "framework/ui/record/NumberValidator.h"

namespace ld::fw {

NumberValidator::NumberValidator(const NumberRule& rule, QObject* parent)
    : QValidator(parent), m_rule(rule) {}

QValidator::State NumberValidator::validate(QString& input, int& /*pos*/) const {
  switch (numberTextState(m_rule, input)) {
  case NumberTextState::Acceptable:
    return Acceptable;
  case NumberTextState::Intermediate:
    return Intermediate;
  default:
    return Invalid;
  }
}

} // namespace ld::fw
