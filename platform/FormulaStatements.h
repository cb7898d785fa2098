#pragma once

#include "platform/FormulaEvaluator.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <memory>
#include <variant>

namespace ld {

// One value of the statement layer: money (exact, Money's four decimals),
// a whole number, a text, a truth value or a date.
using FormulaValue = std::variant<Money, qint64, QString, bool, QDate>;

// The names a formula may read and assign, supplied by the caller. Names
// are matched without regard to case; "Prefix.Name" reaches the same name
// when the caller accepts the prefix.
class FormulaBindings {
public:
  virtual ~FormulaBindings() = default;
  // True when the name (already stripped of an accepted prefix) is bound.
  virtual bool has(const QString& name) const = 0;
  virtual FormulaValue get(const QString& name) const = 0;
  // Throws FormulaError when the value cannot be stored under the name.
  virtual void set(const QString& name, const FormulaValue& value) = 0;
  // Prefixes accepted before a name ("Apuracao" accepts "Apuracao.Valor").
  virtual bool acceptsPrefix(const QString& prefix) const = 0;
};

// A compiled statement text: begin/end blocks, ":=" assignments, if/then/else,
// comparisons, and/or/not, single-quoted texts, comments, the functions
// Round, Trunc, Abs, Min and Max, over the evaluator's exact arithmetic.
// Compiling checks the syntax and (given bindings) that every name is bound,
// so nothing runs from a text that would fail to resolve. Errors are
// FormulaError with the line and column in the message.
class FormulaProgram {
public:
  FormulaProgram();
  ~FormulaProgram();
  FormulaProgram(FormulaProgram&&) noexcept;
  FormulaProgram& operator=(FormulaProgram&&) noexcept;

  static FormulaProgram compile(const QString& source, const FormulaBindings& bindings);
  // Runs the statements; assignments go through bindings.set.
  void run(FormulaBindings& bindings) const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace ld
