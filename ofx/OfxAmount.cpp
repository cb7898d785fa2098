/*
 * Reads amounts and dates by checking their characters before converting them. parseAmount strips
 * the sign, works out which separator is the decimal point and tests the grouping, and only then
 * lets Money do the exact conversion; text that breaks a rule yields an empty result instead of a
 * partial number.
 */
#include "ofx/OfxAmount.h"

#include <algorithm>

namespace ld::ofx {

namespace {

bool isDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// True for empty text as well, so callers test for emptiness or length where it matters.
bool allDigits(QStringView text) {
  for (const QChar c : text)
    if (!isDigit(c)) return false;
  return true;
}

// The whole part with "group" separating thousands: 1 to 3 digits, then
// groups of exactly three.
bool validGrouping(QStringView whole, QChar group) {
  const auto parts = whole.split(group);
  if (parts.size() < 2 || parts.front().isEmpty() || parts.front().size() > 3) return false;
  for (const QStringView& part : parts) {
    if (!allDigits(part)) return false;
  }
  for (qsizetype i = 1; i < parts.size(); ++i)
    if (parts[i].size() != 3) return false;
  return true;
}

} // namespace

std::optional<Money> parseAmount(QStringView text) {
  text = text.trimmed();
  bool negative = false;
  if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
    negative = text.front() == QLatin1Char('-');
    text = text.mid(1);
    // Only one sign is removed: "- 5,00" is read as -5.00, while "+-5" keeps its second sign and
    // fails the digit check.
    while (!text.isEmpty() && isBlank(text.front()))
      text = text.mid(1);
  }
  if (text.isEmpty()) return std::nullopt;

  const qsizetype lastDot = text.lastIndexOf(QLatin1Char('.'));
  const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
  QStringView whole = text;
  QStringView decimals;
  QChar decimalPoint = QLatin1Char('.');
  if (lastDot >= 0 || lastComma >= 0) {
    // A lone separator is taken as the decimal point, so "1.234" is 1.234 and not 1234; "1.234,56"
    // is 1234.56.
    const qsizetype point = std::max(lastDot, lastComma);
    decimalPoint = text[point];
    const QChar group = point == lastDot ? QLatin1Char(',') : QLatin1Char('.');
    whole = text.left(point);
    decimals = text.mid(point + 1);
    if (decimals.isEmpty() || decimals.size() > Money::Decimals || !allDigits(decimals)) return std::nullopt;
    if (whole.contains(text[point])) // a second decimal point
      return std::nullopt;
    if (whole.contains(group)) {
      if (!validGrouping(whole, group)) return std::nullopt;
    } else if (!allDigits(whole)) {
      return std::nullopt;
    }
  } else if (!allDigits(whole)) {
    return std::nullopt;
  }

  // The checks above leave only digits, one decimal point and well-placed
  // group separators, which Money reads exactly (and refuses on overflow).
  const std::optional<Money> magnitude = Money::parse(text.toString(), decimalPoint);
  if (!magnitude) return std::nullopt;
  return negative ? -*magnitude : *magnitude;
}

QDate parseOfxDate(QStringView text) {
  text = text.trimmed();
  // The length is tested first because "2024" alone would pass the digit check.
  if (text.size() < 8 || !allDigits(text.left(8))) return {};
  return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

} // namespace ld::ofx
