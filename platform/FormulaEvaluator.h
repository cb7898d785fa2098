#pragma once

#include "platform/Money.h"

#include <QString>

#include <stdexcept>

namespace ld {

// An error of a formula text; what() is the Portuguese message shown to the
// user. position() is the 1-based character where the text went wrong, or
// 0 when the error is not tied to one place (division by zero, a result out
// of range).
class FormulaError : public std::runtime_error {
public:
  FormulaError(const QString& message, int position);
  QString message() const;
  int position() const { return m_position; }

private:
  int m_position;
};

// The arithmetic expression evaluator: the caller sets the text and reads
// the value, which is computed from the text at every read.
//
// The grammar is closed: decimal numbers with "." as decimal point, "+",
// "-", "*", "/" ("÷" reads as "/"), "^" (power), postfix "!" (factorial)
// and parentheses; "^" binds tighter than "*" and "/", these tighter than
// "+" and "-", and operators of one level go left to right (2^3^2 = 64).
// A minus may open the text or a parenthesis ("(-12.5)"). Blanks separate
// tokens and are otherwise ignored. A name (letters), with or without a
// bracketed argument, is worth 0: no functions or variables exist. The
// empty text is 0.
//
// Arithmetic is exact decimal: 128-bit integers scaled to 12 decimals,
// products and quotients rounded half away from zero at the 12th decimal,
// and the result rounded half away from zero to Money's four decimals.
// Every failure throws FormulaError: a malformed text (with its position),
// unbalanced parentheses, division by zero, "!" on anything but a whole
// number from 0 to 20, "^" with an exponent that is not a whole number from
// 0 to 64, a result (or a step on the way) beyond 999.999.999.999,99 either
// way (steps may reach 10^24), and parentheses nested deeper than 200
// levels. Work is linear in the length of the text and recursion is bounded
// by the nesting limit, so no text can crash or hang it.
class FormulaEvaluator {
public:
  static constexpr int MaxNesting = 200;

  FormulaEvaluator() = default;
  explicit FormulaEvaluator(const QString& text) : m_text(text) {}

  void setText(const QString& text) { m_text = text; }
  const QString& text() const { return m_text; }

  // Evaluates the current text. Throws FormulaError.
  Money value() const;

  static Money evaluate(const QString& text);

private:
  QString m_text;
};

} // namespace ld
