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
//
// Syntax (words in any case): statements are separated by ";" (empty ones
// allowed, a final "." after the last "end" too):
//   statement := "begin" statements "end" | "if" expr "then" statement
//                [ "else" statement ] | name ":=" expr | (empty)
//   name      := Name | Prefix "." Name
// "else" belongs to the nearest "if". Comments: "//" to the end of the line,
// "{ ... }" and "(* ... *)". Texts: 'd''água' (a doubled quote is one quote,
// a text ends on its line). Expressions, loosest first: "or", "and", "not",
// one comparison (= <> < <= > >=), "+" "-", "*" "/", a sign ("-" "+"), "^"
// (left to right, as in the evaluator); parentheses; numbers as the
// evaluator reads them; true and false. "and" and "or" evaluate their right
// side only when the left does not decide.
//
// Kinds are checked while compiling (a name has the kind of the value the
// bindings give for it then): "+ - * ^" of two whole numbers give a whole
// number, with money on either side money; "/" always gives money; numbers
// compare with numbers, texts with texts (by character code), dates with
// dates, truth values with truth values (only "=" and "<>"); "if", "and",
// "or" and "not" take truth values; a number may be assigned to a number
// (the bindings' set converts it, see convertFormulaValue), any other value
// only to a name of its own kind. Round(x) and Trunc(x) give whole numbers
// (half away from zero, toward zero); Round(x, n) and Trunc(x, n) money with
// n decimals (0 to 4); Abs(x) keeps the kind; Min(a, b) and Max(a, b) are
// money when either side is. Any other call, a loop or a declaration is
// refused while compiling.
//
// Arithmetic is the evaluator's: 12 decimals on the way, every step within
// 10^24, an assigned number within 999.999.999.999,99 and money rounded half
// away from zero to four decimals. Running fails (FormulaError, with line and
// column) on a division by zero, an exponent other than a whole number from 0
// to 64, a number out of range, or a value the bindings refuse; what was
// assigned before the failure stays assigned. Blocks, conditions,
// parentheses, signs and calls nest at most FormulaEvaluator::MaxNesting
// levels; the work is linear in the length of the text (every jump goes
// forward), so no text can crash or hang it.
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
