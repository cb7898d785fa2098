#pragma once

// The exact arithmetic shared by the expression evaluator and the statement
// layer: numbers are 128-bit integers scaled to 12 decimals, products and
// quotients are rounded half away from zero at the 12th decimal, every step
// stays within 10^24 and a result leaves as Money (four decimals) within
// 999.999.999.999,99. Internal to the platform library.

#include "platform/FormulaEvaluator.h"
#include "platform/Money.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ld::formula {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

constexpr int kDecimals = 12;

constexpr UInt128 pow10(int n) {
  UInt128 r = 1;
  for (int i = 0; i < n; ++i)
    r *= 10;
  return r;
}

constexpr UInt128 kScale = pow10(kDecimals);
// Steps of a computation may reach 10^24; the 12 decimals on top keep every
// magnitude below 2^127.
constexpr UInt128 kStepLimit = pow10(24 + kDecimals);
// 999.999.999.999,99 with 12 decimals.
constexpr UInt128 kResultLimit = (pow10(14) - 1) * pow10(kDecimals - 2);

QString rangeText();
[[noreturn]] void throwOutOfRange();

inline UInt128 magnitude(Int128 v) {
  return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v);
}

inline Int128 signedResult(bool negative, UInt128 m) {
  return negative ? -Int128(m) : Int128(m);
}

// The value itself, or the range error when it passes the step limit.
inline Int128 checkedStep(Int128 v) {
  if (magnitude(v) > kStepLimit) throwOutOfRange();
  return v;
}

// a x b / c, exactly over 256 bits, rounded half away from zero; nullopt
// when the quotient passes the step limit. c must not be 0.
std::optional<UInt128> mulDiv(UInt128 a, UInt128 b, UInt128 c);

Int128 multiply(Int128 a, Int128 b);
// b must not be 0: the caller reports the division by zero where it is.
Int128 divide(Int128 a, Int128 b);
// True for a whole exponent from 0 to 64, the only ones raise() takes.
bool validExponent(Int128 exponent);
Int128 raise(Int128 base, Int128 exponent);
// True for a whole number from 0 to 20, the only ones factorial() takes.
bool validFactorial(Int128 v);
Int128 factorial(Int128 v);

bool isWhole(Int128 v);
// v rounded half away from zero (or cut toward zero when `truncate`) to
// `decimals` decimals (0..12).
Int128 roundTo(Int128 v, int decimals, bool truncate);

// Reads a decimal number at `pos` (digits, "." and decimals, a 13th decimal
// rounding half away from zero) and moves `pos` past it. nullopt, with `pos`
// unchanged, when no digit is there; the range error past the step limit.
// `hasPoint` tells whether the number was written with a decimal point.
std::optional<Int128> readNumber(const QString& text, int& pos, bool* hasPoint = nullptr);

inline bool isDecimalDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// To Money's four decimals, half away from zero; the range error beyond
// 999.999.999.999,99.
Money toMoney(Int128 v);
inline Int128 fromMoney(Money m) {
  return Int128(m.units()) * Int128(pow10(kDecimals - Money::Decimals));
}

} // namespace ld::formula
