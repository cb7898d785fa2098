#pragma once

#include <QChar>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ld {

// How a value that falls between two representable values is resolved.
enum class Rounding {
  HalfAwayFromZero, // 2.345 -> 2.35, -2.345 -> -2.35
  HalfEven,         // 2.345 -> 2.34, 2.355 -> 2.36 (banker's rounding)
  TowardZero,       // truncation
  Down,             // floor: toward minus infinity
  Up                // ceiling: toward plus infinity
};

// An amount of the program's currency: a signed 64-bit count of 1/10000 units
// (four decimals). No floating point is used anywhere in the arithmetic; every
// operation that may drop digits names its rounding, and the "Exact"
// conversions throw std::domain_error instead of rounding. Results that do not
// fit in 64 bits throw std::overflow_error.
class Money {
public:
  static constexpr int Decimals = 4;
  static constexpr int64_t Scale = 10000;

  constexpr Money() = default;

  static constexpr Money fromUnits(int64_t units) {
    Money m;
    m.m_units = units;
    return m;
  }
  constexpr int64_t units() const { return m_units; }

  static Money fromInt(int64_t whole);

  // `raw` is a value with `decimals` decimals (0..18), e.g. a NUMERIC(15,3)
  // column: raw 1234567890125 with 3 decimals is 1234567890.125. Rounds
  // only when decimals > 4.
  static Money fromScaled(int64_t raw, int decimals, Rounding rounding);
  static Money fromScaledExact(int64_t raw, int decimals);
  int64_t toScaled(int decimals, Rounding rounding) const;
  int64_t toScaledExact(int decimals) const;

  // This amount rounded to `decimals` (0..4) decimals, still as Money.
  Money rounded(int decimals, Rounding rounding) const;

  Money operator+(Money other) const;
  Money operator-(Money other) const;
  Money operator-() const;
  Money& operator+=(Money other);
  Money& operator-=(Money other);
  Money operator*(int64_t factor) const;
  friend Money operator*(int64_t factor, Money amount) { return amount * factor; }

  // amount x rate, both with four decimals; the product is rounded back to
  // four decimals.
  Money mulRate(Money rate, Rounding rounding) const;
  // Throws std::domain_error on a zero divisor.
  Money divided(int64_t divisor, Rounding rounding) const;
  // amount x pct / 100, e.g. 1000.00 percent 7.5 -> 75.00.
  Money percent(Money pct, Rounding rounding) const;

  constexpr bool isZero() const { return m_units == 0; }
  constexpr int sign() const { return (m_units > 0) - (m_units < 0); }
  Money abs() const;
  // clang-tidy 14 reads the defaulted <=> as a comparison of a pointer with 0
  friend constexpr auto operator<=>(const Money&, const Money&) = default; // NOLINT(modernize-use-nullptr)
  friend constexpr bool operator==(const Money&, const Money&) = default;

  // Reads an amount such as "1.234,56", "-10", "+3,5", "(1,00)" (negative).
  // `decimalSeparator` is '.' or ','; the other of the two is accepted as
  // thousands grouping, in groups of three digits before the decimal
  // separator ("1.5" with ',' is refused, not read as 15). Blanks around the
  // text are ignored. More than four decimals are rounded half away from
  // zero. Empty text, anything else, or a value past 64 bits gives nullopt.
  static std::optional<Money> parse(std::string_view text, char decimalSeparator);
  static std::optional<Money> parse(const QString& text, QChar decimalSeparator);

  // Rounded half away from zero to `decimals` (0..4). A null
  // `thousandSeparator` means no grouping.
  QString toString(int decimals = 2, QChar decimalSeparator = QLatin1Char(','),
                   QChar thousandSeparator = QChar()) const;

  // Approximate value, for charts and other drawings only: never compute
  // amounts with it.
  double toDouble() const;

private:
  int64_t m_units = 0;
};

} // namespace ld
