/*
 * Fixed-point arithmetic in which a stored 10^12 means 1. Products and quotients go through
 * mulDiv(), which works on magnitudes; its callers put the sign back, so rounding is symmetric
 * around zero. raise() and factorial() rely on the caller having checked the argument with
 * validExponent() or validFactorial().
 */
#include "platform/FormulaArithmetic.h"

namespace ld::formula {

QString rangeText() {
  return QStringLiteral("Resultado fora do limite de 999.999.999.999,99");
}

void throwOutOfRange() {
  throw FormulaError(rangeText(), 0);
}

std::optional<UInt128> mulDiv(UInt128 a, UInt128 b, UInt128 c) {
  const UInt128 mask = ~uint64_t(0);
  const UInt128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  const UInt128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Adds three values below 2^64, so it cannot overflow; its upper half is the carry into hi.
  const UInt128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  const UInt128 lo = (p00 & mask) | (mid << 64);
  const UInt128 hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  UInt128 rem = 0, qlo = 0;
  if (hi == 0) {
    // The product fits 128 bits: the common case, one native division.
    qlo = lo / c;
    rem = lo % c;
  } else {
    // Long division, one bit at a time: the remainder stays below c (at most
    // 2^127), so shifting it left never loses a bit.
    for (int i = 255; i >= 0; --i) {
      const UInt128 bit = i >= 128 ? (hi >> (i - 128)) & 1 : (lo >> i) & 1;
      rem = (rem << 1) | bit;
      if (rem >= c) {
        rem -= c;
        // A quotient bit at 128 or above is already past kStepLimit.
        if (i >= 128) return std::nullopt;
        qlo |= UInt128(1) << i;
      }
    }
  }
  // Compares twice the remainder with c without doubling it: for c = 3, remainder 1 gives 1 >= 2
  // and stays, remainder 2 gives 2 >= 1 and rounds up.
  if (rem >= c - rem) ++qlo;
  if (qlo > kStepLimit) return std::nullopt;
  return qlo;
}

Int128 multiply(Int128 a, Int128 b) {
  const auto m = mulDiv(magnitude(a), magnitude(b), kScale);
  if (!m) throwOutOfRange();
  return signedResult((a < 0) != (b < 0), *m);
}

Int128 divide(Int128 a, Int128 b) {
  // Scaling a first keeps the decimals: 1 / 4 is 10^12 * 10^12 / (4 * 10^12) = 25 * 10^10, or
  // 0.25.
  const auto m = mulDiv(magnitude(a), kScale, magnitude(b));
  if (!m) throwOutOfRange();
  return signedResult((a < 0) != (b < 0), *m);
}

bool validExponent(Int128 exponent) {
  return exponent >= 0 && exponent % Int128(kScale) == 0 && exponent / Int128(kScale) <= 64;
}

Int128 raise(Int128 base, Int128 exponent) {
  // Exponent 0 skips the loop and gives 1, even for base 0.
  Int128 result = Int128(kScale);
  for (Int128 n = exponent / Int128(kScale); n > 0; --n)
    result = multiply(result, base);
  return result;
}

bool validFactorial(Int128 v) {
  return v >= 0 && v % Int128(kScale) == 0 && v / Int128(kScale) <= 20;
}

Int128 factorial(Int128 v) {
  Int128 result = 1;
  for (Int128 n = v / Int128(kScale); n > 1; --n)
    result *= n;
  // Scaled only here, as the loop multiplies plain integers; 20! is about 2.4 * 10^18, well within
  // the limit.
  return checkedStep(result * Int128(kScale));
}

bool isWhole(Int128 v) {
  return v % Int128(kScale) == 0;
}

Int128 roundTo(Int128 v, int decimals, bool truncate) {
  const UInt128 step = pow10(kDecimals - decimals);
  UInt128 m = magnitude(v);
  const UInt128 rest = m % step;
  m -= rest;
  // To 2 decimals, step is 10^10: -2.345 leaves a rest of 5 * 10^9, so the magnitude grows to 2.35
  // and the result is -2.35.
  if (!truncate && rest * 2 >= step) m += step;
  return checkedStep(signedResult(v < 0, m));
}

std::optional<Int128> readNumber(const QString& text, int& pos, bool* hasPoint) {
  int at = pos;
  UInt128 whole = 0;
  bool digits = false;
  while (at < text.size() && isDecimalDigit(text.at(at))) {
    const int d = text.at(at).digitValue();
    whole = whole * 10 + UInt128(d);
    // Checked at every digit, so a long run of digits throws before whole can overflow.
    if (whole > kStepLimit / kScale) throwOutOfRange();
    digits = true;
    ++at;
  }
  UInt128 fraction = 0;
  int places = 0;
  bool roundUp = false;
  bool point = false;
  if (at < text.size() && text.at(at) == QLatin1Char('.')) {
    point = true;
    ++at;
    bool first = true;
    while (at < text.size() && isDecimalDigit(text.at(at))) {
      const int d = text.at(at).digitValue();
      if (places < kDecimals) {
        fraction = fraction * 10 + UInt128(d);
        ++places;
      } else if (first) {
        roundUp = d >= 5; // the 13th decimal rounds half away from zero
        first = false;
      }
      digits = true;
      ++at;
    }
  }
  if (!digits) return std::nullopt;
  pos = at;
  if (hasPoint) *hasPoint = point;
  // roundUp is set only after 12 places, so the 1 is a unit of the last decimal and may carry into
  // the whole part: 0.9999999999995 becomes 1.
  const UInt128 v = whole * kScale + fraction * pow10(kDecimals - places) + (roundUp ? 1 : 0);
  return checkedStep(Int128(v));
}

Money toMoney(Int128 v) {
  const UInt128 step = pow10(kDecimals - Money::Decimals);
  UInt128 m = magnitude(v);
  const UInt128 rest = m % step;
  m = m / step + (rest * 2 >= step ? 1 : 0);
  // Tested after rounding and before the cast, so the units fit in 64 bits.
  if (m * step > kResultLimit) throwOutOfRange();
  const auto units = static_cast<int64_t>(m);
  return Money::fromUnits(v < 0 ? -units : units);
}

} // namespace ld::formula
