#pragma once

#include "platform/FormulaEvaluator.h"
#include "platform/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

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

// `value` in the kind that `like` holds, the conversion an assignment to a
// name holding `like` makes: a whole number becomes money, money becomes a
// whole number only when it has no decimals; other kinds must be the same.
// Throws FormulaError (without a position) otherwise.
FormulaValue convertFormulaValue(const FormulaValue& value, const FormulaValue& like);

// Bindings held in a map, for tests and simple callers: each name keeps the
// kind of the value it was bound with (assignments convert through
// convertFormulaValue).
class MapFormulaBindings : public FormulaBindings {
public:
  explicit MapFormulaBindings(QStringList prefixes = {});

  // Binds (or rebinds) the name, in any case, to the value and its kind.
  void bind(const QString& name, const FormulaValue& value);

  bool has(const QString& name) const override;
  FormulaValue get(const QString& name) const override;
  void set(const QString& name, const FormulaValue& value) override;
  bool acceptsPrefix(const QString& prefix) const override;

private:
  QStringList m_prefixes;
  QHash<QString, FormulaValue> m_values; // by lower-case name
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
  // Checks only the syntax (and that no routine outside the closed list is
  // called), for a text whose names are bound later. Throws FormulaError.
  static void checkSyntax(const QString& source);
  // Runs the statements; assignments go through bindings.set.
  void run(FormulaBindings& bindings) const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace ld
