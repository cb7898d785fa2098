/*
 * Reads typed text as a field value and judges text that is still being typed. typedFieldValue
 * asks NumberRule::of for a range or a scale; with a rule the text goes through numberValue,
 * without one the field's own conversion decides. numberTextState tries the same strict reading
 * first and only then sorts the failures into hopeless and unfinished, so the two cannot disagree
 * about what is acceptable. Nothing is kept between calls: the rule and the text decide every
 * result.
 */
#include "framework/record/FieldInput.h"

#include "framework/base/Messages.h"
#include "platform/Money.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ld::fw {

namespace {

// Money holds 64-bit units of 1/10000: whole parts longer than this may not fit.
constexpr int kMaxWholeDigits = 14;

// Lets the digit tests work on the body alone, while the conversions still get the signed text.
struct NumberText {
  QString body; // the text without blanks around it and without its sign
  bool negative = false;
  bool signOnly = false;
};

// Takes off one sign at most: "-5" gives the body "5" and negative, while "--5" leaves "-5", whose
// remaining sign then fails the digit tests. A lone "+" or "-" gives an empty body and signOnly.
NumberText split(const QString& text) {
  const QString t = text.trimmed();
  NumberText n;
  qsizetype from = 0;
  if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
    n.negative = t[0] == QLatin1Char('-');
    from = 1;
  }
  n.body = t.mid(from);
  n.signOnly = from == 1 && n.body.isEmpty();
  return n;
}

// isDigit() also accepts decimal digits of other scripts, so the code limit keeps this to 0-9. An
// empty string passes, which is why numberValue tests for an empty body first.
bool onlyDigits(const QString& s) {
  for (const QChar c : s)
    if (!c.isDigit() || c.unicode() > 127) return false;
  return true;
}

} // namespace

std::optional<NumberRule> NumberRule::of(const TField& field) {
  NumberRule r;
  switch (field.dataType()) {
  case TFieldType::SmallInt:
    r.minimum = std::numeric_limits<qint16>::min();
    r.maximum = std::numeric_limits<qint16>::max();
    return r;
  case TFieldType::Word:
    r.minimum = 0;
    r.maximum = std::numeric_limits<quint16>::max();
    return r;
  case TFieldType::Integer:
  case TFieldType::AutoInc:
    r.minimum = std::numeric_limits<qint32>::min();
    r.maximum = std::numeric_limits<qint32>::max();
    return r;
  case TFieldType::LargeInt:
    r.minimum = std::numeric_limits<qint64>::min();
    r.maximum = std::numeric_limits<qint64>::max();
    return r;
  case TFieldType::Float:
  case TFieldType::Currency:
  case TFieldType::BCD:
    r.integer = false;
    // A size of 2 keeps two decimals; a size of 0, or one at or above Money::Decimals, gives
    // Money::Decimals. The range stays at zero here because it is read for whole numbers only.
    r.decimals = field.size() > 0 && field.size() < Money::Decimals ? field.size() : Money::Decimals;
    return r;
  default:
    return std::nullopt;
  }
}

std::optional<db::Value> numberValue(const NumberRule& rule, const QString& text) {
  // An engaged optional holding a NULL value: blank text is a valid answer, unlike nullopt, which
  // means unreadable.
  if (text.trimmed().isEmpty()) return db::Value();
  const NumberText n = split(text);
  if (n.body.isEmpty()) return std::nullopt;
  if (rule.integer) {
    if (!onlyDigits(n.body)) return std::nullopt;
    bool ok = false;
    // Converts the signed text, not the body: the lowest 64-bit value has no positive counterpart,
    // so reading the digits first and negating them would overflow.
    const qint64 value = text.trimmed().toLongLong(&ok);
    // ok is false past 64 bits; the rule then narrows the rest. "40000" converts, but a SmallInt
    // stops at 32767, so it gives nullopt.
    if (!ok || value < rule.minimum || value > rule.maximum) return std::nullopt;
    return db::Value(static_cast<long long>(value));
  }
  const QChar separator = decimalSeparatorIn(n.body);
  const qsizetype at = n.body.lastIndexOf(separator);
  // Refuses surplus decimals before parsing, so none are rounded away. With scale 2, "12,345" has
  // 6 - 2 - 1 = 3 decimals and is refused; without a separator the test is skipped.
  if (at >= 0 && n.body.size() - at - 1 > rule.decimals) return std::nullopt;
  const auto amount = Money::parse(text.trimmed(), separator);
  if (!amount) return std::nullopt;
  return db::Value(*amount);
}

NumberTextState numberTextState(const NumberRule& rule, const QString& text) {
  // Tests whether the optional is engaged, not what it holds, so blank text counts as Acceptable
  // too.
  if (numberValue(rule, text)) return NumberTextState::Acceptable;
  const NumberText n = split(text);
  // Must come before the lone-sign test: for a Word, whose minimum is 0, a "-" should not count as
  // unfinished.
  if (n.negative && rule.integer && rule.minimum >= 0) return NumberTextState::Invalid;
  if (n.signOnly) return NumberTextState::Intermediate;
  const QString& body = n.body;
  if (rule.integer) return NumberTextState::Invalid; // digits past the range, or not digits
  int wholeDigits = 0;
  bool afterSeparator = false;
  for (const QChar c : body) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
      afterSeparator = true;
      continue;
    }
    if (!c.isDigit() || c.unicode() > 127) return NumberTextState::Invalid;
    if (!afterSeparator) ++wholeDigits;
  }
  if (body.count(QLatin1Char(',')) > 1) return NumberTextState::Invalid;
  if (body.contains(QLatin1Char(','))) {
    // "," is the decimal separator: a "." after it, or more decimals than
    // the scale, never reads.
    const qsizetype comma = body.indexOf(QLatin1Char(','));
    // With scale 2, "1,2345" has 6 - 1 - 1 = 4 decimals, and further typing only adds to them.
    if (body.indexOf(QLatin1Char('.'), comma) >= 0 || body.size() - comma - 1 > rule.decimals)
      return NumberTextState::Invalid;
  } else if (body.contains(QLatin1Char('.'))) {
    // A "." may still become thousands grouping ("1.234" on its way to
    // "1.234,5"), whose groups have three digits.
    const qsizetype dot = body.lastIndexOf(QLatin1Char('.'));
    // With scale 2, "1.234" may wait because three digits can be a group; "1.2345" has four after
    // the dot, which fits neither a group nor the scale.
    if (body.size() - dot - 1 > std::max(rule.decimals, 3)) return NumberTextState::Invalid;
  }
  const int groups = static_cast<int>(body.count(QLatin1Char('.')));
  if (wholeDigits - groups > kMaxWholeDigits) return NumberTextState::Invalid;
  return NumberTextState::Intermediate;
}

QString numberRuleHint(const NumberRule& rule, const QString& label) {
  if (rule.integer)
    return formatMessage(QStringLiteral("O campo [%s] aceita somente números inteiros de [%d] a [%d]"),
                         {label, rule.minimum, rule.maximum});
  return formatMessage(QStringLiteral("O campo [%s] aceita somente números com até [%d] casas decimais"),
                       {label, rule.decimals});
}

std::optional<db::Value> typedFieldValue(const TField& field, const QString& text) {
  if (const auto rule = NumberRule::of(field)) {
    const auto value = numberValue(*rule, text);
    if (!value) return std::nullopt;
    return field.convert(*value);
  }
  try {
    // Only a truly empty text becomes NULL here; blanks are handed to the conversion as text,
    // unlike in a number field. A conversion that throws means the text is no value of the type.
    return field.convert(text.isEmpty() ? db::Value() : db::Value(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString typedTextErrorText(const QString& label, const QString& text) {
  return formatMessage(QStringLiteral("O valor digitado no campo [%s] não é válido: [%s]"), {label, text});
}

} // namespace ld::fw
