#pragma once

#include "framework/record/FieldInput.h"

#include <QValidator>

namespace ld::fw {

// Lets a line edit take only what a number field can hold: digits and a
// sign, and the decimals of its scale. Text that may still become a number
// ("-", "1.23" on its way to "1.234,5") is let through as intermediate.
class NumberValidator : public QValidator {
  Q_OBJECT

public:
  NumberValidator(const NumberRule& rule, QObject* parent = nullptr);

  const NumberRule& rule() const { return m_rule; }
  State validate(QString& input, int& pos) const override;

private:
  NumberRule m_rule;
};

} // namespace ld::fw
