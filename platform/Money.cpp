/*
 * Implements exact money arithmetic on a 64-bit count of ten-thousandths, so 12.34 is held as
 * 123400 units. Sums and plain products use overflow-checked 64-bit operations. Operations that
 * divide work in 128 bits, pass through divRound for the rounding and, where the result is stored
 * or returned as a count, through narrow for the range check. Results that do not fit throw
 * std::overflow_error instead of wrapping, whereas parse reports bad or oversized text as an empty
 * optional.
 */
#include "platform/Money.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace ld {

namespace {

// Wide enough for the product of any two 64-bit values, whose magnitude is at most 2^126.
// __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ typedef __int128 Int128;

// The index is the exponent. 10^18 is the largest power of ten that fits in a signed 64-bit
// integer, so the table cannot grow further.
constexpr int64_t kPow10[] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};
constexpr int kMaxScaledDecimals = 18;

// Both ends of the range are allowed. Callers run this before they index kPow10, which has no
// bounds check of its own.
void checkDecimals(int decimals, int max, const char* operation) {
  if (decimals < 0 || decimals > max) {
    throw std::invalid_argument(std::string("Money::") + operation + ": decimals " +
                                std::to_string(decimals) + " outside 0.." + std::to_string(max));
  }
}

[[noreturn]] void throwOverflow(const char* operation) {
  throw std::overflow_error(std::string("Money::") + operation + ": result outside 64 bits");
}

int64_t narrow(Int128 value, const char* operation) {
  if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
    throwOverflow(operation);
  return static_cast<int64_t>(value);
}

// numerator / denominator (denominator > 0), rounded as asked.
Int128 divRound(Int128 numerator, Int128 denominator, Rounding rounding) {
  // Worked example, -25 / 10: the quotient is -2 and the remainder -5, so awayFromZero is -3.
  // TowardZero and Up give -2, Down gives -3, HalfAwayFromZero gives -3, and HalfEven gives -2
  // because -2 is even.
  const Int128 quotient = numerator / denominator;  // truncated toward zero
  const Int128 remainder = numerator % denominator; // sign of the numerator
  if (remainder == 0) return quotient;
  // Taken from the numerator, since a quotient truncated to 0 has lost its sign: -1 / 4 must still
  // be able to round down to -1.
  const bool negative = numerator < 0;
  const Int128 awayFromZero = negative ? quotient - 1 : quotient + 1;
  switch (rounding) {
  case Rounding::TowardZero:
    return quotient;
  case Rounding::Down:
    return negative ? awayFromZero : quotient;
  case Rounding::Up:
    return negative ? quotient : awayFromZero;
  case Rounding::HalfAwayFromZero:
  case Rounding::HalfEven: {
    // Doubling the remainder compares it with half the denominator without a division, so an odd
    // denominator needs no special case.
    const Int128 twice = 2 * (negative ? -remainder : remainder);
    if (twice > denominator) return awayFromZero;
    if (twice < denominator) return quotient;
    if (rounding == Rounding::HalfAwayFromZero) return awayFromZero;
    return quotient % 2 == 0 ? quotient : awayFromZero;
  }
  }
  // Reached only when `rounding` matches none of the cases.
  return quotient;
}

} // namespace

Money Money::fromInt(int64_t whole) {
  int64_t units = 0;
  if (__builtin_mul_overflow(whole, Scale, &units)) throwOverflow("fromInt");
  return fromUnits(units);
}

Money Money::fromScaled(int64_t raw, int decimals, Rounding rounding) {
  checkDecimals(decimals, kMaxScaledDecimals, "fromScaled");
  // Up to four decimals the conversion only multiplies, so `rounding` plays no part: 1234 with 2
  // decimals becomes 123400 units. With 6 decimals, 1234567 is divided by 100 and rounds half away
  // from zero to 12346 units, or 1.2346.
  if (decimals <= Decimals) {
    int64_t units = 0;
    if (__builtin_mul_overflow(raw, kPow10[Decimals - decimals], &units)) throwOverflow("fromScaled");
    return fromUnits(units);
  }
  return fromUnits(narrow(divRound(raw, kPow10[decimals - Decimals], rounding), "fromScaled"));
}

Money Money::fromScaledExact(int64_t raw, int decimals) {
  checkDecimals(decimals, kMaxScaledDecimals, "fromScaledExact");
  if (decimals > Decimals && raw % kPow10[decimals - Decimals] != 0) {
    throw std::domain_error("Money::fromScaledExact: " + std::to_string(raw) + " with " +
                            std::to_string(decimals) + " decimals has more than four");
  }
  // After the check above no digit can be lost, so the rounding mode is immaterial. Scaling up can
  // still overflow and throw.
  return fromScaled(raw, decimals, Rounding::TowardZero);
}

int64_t Money::toScaled(int decimals, Rounding rounding) const {
  checkDecimals(decimals, kMaxScaledDecimals, "toScaled");
  // The reverse of fromScaled: asking for more decimals multiplies exactly, asking for fewer
  // rounds. 12.3456 to 2 decimals gives 1235 when rounding half away from zero.
  if (decimals >= Decimals) {
    int64_t raw = 0;
    if (__builtin_mul_overflow(m_units, kPow10[decimals - Decimals], &raw)) throwOverflow("toScaled");
    return raw;
  }
  return narrow(divRound(m_units, kPow10[Decimals - decimals], rounding), "toScaled");
}

int64_t Money::toScaledExact(int decimals) const {
  checkDecimals(decimals, kMaxScaledDecimals, "toScaledExact");
  if (decimals < Decimals && m_units % kPow10[Decimals - decimals] != 0) {
    throw std::domain_error("Money::toScaledExact: " + toString(Decimals, QLatin1Char('.')).toStdString() +
                            " does not fit in " + std::to_string(decimals) + " decimals");
  }
  return toScaled(decimals, Rounding::TowardZero);
}

Money Money::rounded(int decimals, Rounding rounding) const {
  checkDecimals(decimals, Decimals, "rounded");
  // To 2 decimals the step is 100 units: 123456 units become 1235 steps half away from zero, then
  // 123500 units.
  const int64_t step = kPow10[Decimals - decimals];
  const Int128 steps = divRound(m_units, step, rounding);
  // Multiplied in 128 bits because rounding away from zero near the limit can pass the 64-bit
  // range; narrow then throws.
  return fromUnits(narrow(steps * step, "rounded"));
}

Money Money::operator+(Money other) const {
  int64_t sum = 0;
  if (__builtin_add_overflow(m_units, other.m_units, &sum)) throwOverflow("operator+");
  return fromUnits(sum);
}

Money Money::operator-(Money other) const {
  int64_t difference = 0;
  if (__builtin_sub_overflow(m_units, other.m_units, &difference)) throwOverflow("operator-");
  return fromUnits(difference);
}

Money Money::operator-() const {
  // Goes through the checked subtraction because the lowest 64-bit value has no positive
  // counterpart; negating it throws, and abs inherits this.
  return Money() - *this;
}

// The sum is computed before the assignment, so an overflow throws with the old amount intact.
Money& Money::operator+=(Money other) {
  *this = *this + other;
  return *this;
}

Money& Money::operator-=(Money other) {
  *this = *this - other;
  return *this;
}

Money Money::operator*(int64_t factor) const {
  int64_t product = 0;
  if (__builtin_mul_overflow(m_units, factor, &product)) throwOverflow("operator*");
  return fromUnits(product);
}

Money Money::mulRate(Money rate, Rounding rounding) const {
  // The cast has to come before the multiplication, or the product would be formed in 64 bits.
  // Both factors carry the scale, so dividing by it once brings the result back to units.
  const Int128 product = static_cast<Int128>(m_units) * rate.m_units;
  return fromUnits(narrow(divRound(product, Scale, rounding), "mulRate"));
}

Money Money::divided(int64_t divisor, Rounding rounding) const {
  if (divisor == 0) throw std::domain_error("Money::divided: division by zero");
  // Widened before any negation, so even the lowest 64-bit value can change sign. divRound needs a
  // positive denominator, so a negative divisor passes its sign to the numerator.
  Int128 numerator = m_units;
  Int128 denominator = divisor;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return fromUnits(narrow(divRound(numerator, denominator, rounding), "divided"));
}

Money Money::percent(Money pct, Rounding rounding) const {
  const Int128 product = static_cast<Int128>(m_units) * pct.m_units;
  // The extra 100 turns the percentage into a fraction. For 7.5 percent of 200: 2000000 * 75000 /
  // 1000000 = 150000 units, which is 15.
  return fromUnits(narrow(divRound(product, static_cast<Int128>(Scale) * 100, rounding), "percent"));
}

Money Money::abs() const {
  return m_units < 0 ? -*this : *this;
}

std::optional<Money> Money::parse(std::string_view text, char decimalSeparator) {
  char groupSeparator = 0;
  if (decimalSeparator == ',')
    groupSeparator = '.';
  else if (decimalSeparator == '.')
    groupSeparator = ',';
  else
    return std::nullopt;

  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);

  bool negative = false;
  // Parentheses mean a negative amount, as in "(5)". They exclude a sign: in "(-5)" the '-'
  // reaches the loop below and is refused.
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  int64_t whole = 0;
  int64_t fraction = 0; // the first four decimals
  int fractionDigits = 0;
  bool roundAway = false; // the fifth decimal is 5 or more
  bool anyDigit = false;
  bool inFraction = false;
  bool grouped = false;
  int groupDigits = 0; // integer digits since the start or the last group separator

  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      const int digit = c - '0';
      if (!inFraction) {
        if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, digit, &whole))
          return std::nullopt;
        ++groupDigits;
      } else if (fractionDigits < Decimals) {
        fraction = fraction * 10 + digit;
        ++fractionDigits;
      } else if (fractionDigits == Decimals) {
        // Half away from zero on the magnitude: only this digit decides.
        roundAway = digit >= 5;
        // Moves the count past five digits so that later decimals cannot change roundAway. They
        // must still be digits, but have no effect on the amount.
        ++fractionDigits;
      }
    } else if (c == groupSeparator && !inFraction) {
      // The first group may have one to three digits, later ones exactly three. With ',' as the
      // decimal separator, "1.234,5" passes while "1234.567" and "1..234" fail.
      if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return std::nullopt;
      grouped = true;
      groupDigits = 0;
    } else if (c == decimalSeparator && !inFraction) {
      if (grouped && groupDigits != 3) return std::nullopt;
      inFraction = true;
    } else {
      return std::nullopt;
    }
  }
  // Digits on one side of the decimal separator are enough, so "5," and ",5" are accepted and a
  // lone "," is not. The group test here covers text that ends without a decimal part, such as
  // "1.23".
  if (!anyDigit || (grouped && !inFraction && groupDigits != 3)) return std::nullopt;

  // Pads to four decimals: in "1,5" the fraction 5 becomes 5000.
  if (fractionDigits < Decimals) fraction *= kPow10[Decimals - fractionDigits];
  int64_t magnitude = 0;
  // Adding the rounding unit to the whole amount lets it carry: "0,99999" gives 9999 + 1 units,
  // which is 1.
  if (__builtin_mul_overflow(whole, Scale, &magnitude) ||
      __builtin_add_overflow(magnitude, fraction + (roundAway ? 1 : 0), &magnitude)) {
    return std::nullopt;
  }
  return fromUnits(negative ? -magnitude : magnitude);
}

std::optional<Money> Money::parse(const QString& text, QChar decimalSeparator) {
  if (decimalSeparator.unicode() > 0x7f) return std::nullopt;
  const QString trimmed = text.trimmed();
  std::string ascii;
  ascii.reserve(static_cast<size_t>(trimmed.size()));
  for (const QChar c : trimmed) {
    // Refusing anything beyond ASCII makes the narrowing to char below lossless; otherwise another
    // character could turn into a digit or separator.
    if (c.unicode() > 0x7f) return std::nullopt;
    ascii.push_back(static_cast<char>(c.unicode()));
  }
  return parse(ascii, static_cast<char>(decimalSeparator.unicode()));
}

QString Money::toString(int decimals, QChar decimalSeparator, QChar thousandSeparator) const {
  checkDecimals(decimals, Decimals, "toString");
  // The sign is later taken from the rounded steps, not from m_units, so -0.004 shown with 2
  // decimals is "0,00" without a minus.
  const Int128 steps = divRound(m_units, kPow10[Decimals - decimals], Rounding::HalfAwayFromZero);
  const Int128 magnitude = steps < 0 ? -steps : steps;
  const int64_t one = kPow10[decimals];

  QString digits = QString::number(static_cast<qulonglong>(magnitude / one));
  if (!thousandSeparator.isNull()) {
    // Works from the right so that an insertion does not shift the positions still to come:
    // 1234567 gets separators at 4 and then at 1.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
      digits.insert(i, thousandSeparator);
  }
  QString out;
  if (steps < 0) out += QLatin1Char('-');
  out += digits;
  if (decimals > 0) {
    out += decimalSeparator;
    // The padding keeps leading zeros of the fraction: a remainder of 5 with 2 decimals prints as
    // "05".
    out +=
        QString::number(static_cast<qulonglong>(magnitude % one)).rightJustified(decimals, QLatin1Char('0'));
  }
  return out;
}

double Money::toDouble() const {
  // Leaves exact arithmetic: most decimal fractions have no exact double, and unit counts beyond
  // 2^53 may lose their last digits.
  return static_cast<double>(m_units) / static_cast<double>(Scale);
}

} // namespace ld
