#pragma once

#include "platform/Money.h"

#include <QString>

namespace ld::sped {

// The value of an amount field that may be left unset: unassigned (never
// given), null (given as "no value", e.g. a NULL column), a number, or
// something that is not a number (a text that did not read as one). Amounts
// are Money, so nothing here is floating point.
class SpedVariant {
public:
  enum class State { Unassigned, Null, Number, NotANumber };

  SpedVariant() = default;                                             // unassigned
  SpedVariant(Money value) : m_state(State::Number), m_value(value) {} // NOLINT(google-explicit-constructor)

  static SpedVariant null();
  // `text` is what was given, kept only for messages.
  static SpedVariant notANumber(const QString& text = QString());
  // A number when `text` reads as one ("1234,56", "-3", "1.234,5"; "," is the
  // decimal separator), null when it is empty, else not-a-number.
  static SpedVariant fromText(const QString& text);

  State state() const { return m_state; }
  bool isUnassigned() const { return m_state == State::Unassigned; }
  bool isNull() const { return m_state == State::Null; }
  bool isNumber() const { return m_state == State::Number; }
  // Zero unless the state is Number.
  Money value() const { return m_value; }
  const QString& text() const { return m_text; }

  friend bool operator==(const SpedVariant&, const SpedVariant&) = default;

private:
  State m_state = State::Unassigned;
  Money m_value;
  QString m_text;
};

} // namespace ld::sped
