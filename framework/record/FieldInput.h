#pragma once

#include "framework/data/SysTableDataSet.h"
#include "platform/db/Value.h"

#include <QString>

#include <optional>

// Text a user types for a field, read as a value of the field's type. A
// number field takes digits and a sign (and, for a decimal field, the
// decimals its scale keeps); its text is never cut or rounded into
// something else: what cannot be read is reported, not dropped.
namespace ld::fw {

// What a number field can hold.
struct NumberRule {
  bool integer = true; // whole numbers only
  int decimals = 0;    // decimal fields: the scale (at most four)
  qint64 minimum = 0;  // whole numbers: the type's range
  qint64 maximum = 0;

  // The rule of an integer or decimal field (a decimal field's size is its
  // scale; none given: four decimals); nullopt for any other type.
  static std::optional<NumberRule> of(const TField& field);
};

// How far a text is from a number the rule accepts: Invalid can never
// become one (a letter, a second sign, more decimals than the scale, past
// the type's range), Intermediate may with more typing ("-", "1.23" on its
// way to "1.234,5"), Acceptable is one (or blank: no value).
enum class NumberTextState { Invalid, Intermediate, Acceptable };
NumberTextState numberTextState(const NumberRule& rule, const QString& text);

// The number a text stands for: NULL for a blank text, an integer or an
// amount otherwise; nullopt when the text is not (yet) a number the rule
// accepts. "," or "." is the decimal separator (the last one written); the
// other one groups thousands.
std::optional<db::Value> numberValue(const NumberRule& rule, const QString& text);

// "O campo [label] aceita somente ...": what the field takes, for a user
// whose typing it refused.
QString numberRuleHint(const NumberRule& rule, const QString& label);

// The value typed text stands for in a field of any type (NULL for a blank
// text); nullopt when it is no value of the field's type.
std::optional<db::Value> typedFieldValue(const TField& field, const QString& text);

// The message the save lists for a text that stayed unreadable:
// "O valor digitado no campo [label] não é válido: [text]".
QString typedTextErrorText(const QString& label, const QString& text);

} // namespace ld::fw
