#include "platform/FormulaEvaluator.h"

#include <cstdint>
#include <optional>

namespace ld {

namespace {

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

const QString kRangeText = QStringLiteral("Resultado fora do limite de 999.999.999.999,99");

UInt128 magnitude(Int128 v) {
  return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v);
}

// a x b / c, exactly over 256 bits, rounded half away from zero; nullopt
// when the quotient passes the step limit. c must not be 0.
std::optional<UInt128> mulDiv(UInt128 a, UInt128 b, UInt128 c) {
  const UInt128 mask = ~uint64_t(0);
  const UInt128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  const UInt128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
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
        if (i >= 128) return std::nullopt;
        qlo |= UInt128(1) << i;
      }
    }
  }
  if (rem >= c - rem) ++qlo;
  if (qlo > kStepLimit) return std::nullopt;
  return qlo;
}

class Parser {
public:
  explicit Parser(const QString& text) : m_text(text) {}

  Int128 run() {
    skipBlanks();
    if (atEnd()) return 0;
    const Int128 v = expression(true);
    skipBlanks();
    if (!atEnd()) {
      if (m_text.at(m_pos) == QLatin1Char(')'))
        throw FormulaError(QStringLiteral("Parênteses não balanceados na posição %1").arg(m_pos + 1),
                           m_pos + 1);
      malformed();
    }
    return v;
  }

private:
  const QString& m_text;
  int m_pos = 0;
  int m_depth = 0;

  bool atEnd() const { return m_pos >= m_text.size(); }
  QChar peek() {
    skipBlanks();
    return atEnd() ? QChar() : m_text.at(m_pos);
  }
  void skipBlanks() {
    while (!atEnd() && m_text.at(m_pos).isSpace())
      ++m_pos;
  }
  [[noreturn]] void malformed() const {
    throw FormulaError(QStringLiteral("Expressão inválida na posição %1").arg(m_pos + 1), m_pos + 1);
  }
  [[noreturn]] static void outOfRange() { throw FormulaError(kRangeText, 0); }
  static Int128 checked(Int128 v) {
    if (magnitude(v) > kStepLimit) outOfRange();
    return v;
  }

  // sum := [ "-" ] term { ("+" | "-") term }; the minus only where allowed.
  Int128 expression(bool leadingMinus) {
    bool negate = false;
    if (leadingMinus && peek() == QLatin1Char('-')) {
      ++m_pos;
      negate = true;
    }
    Int128 v = term();
    if (negate) v = -v;
    for (;;) {
      const QChar c = peek();
      if (c == QLatin1Char('+')) {
        ++m_pos;
        v = checked(v + term());
      } else if (c == QLatin1Char('-')) {
        ++m_pos;
        v = checked(v - term());
      } else {
        return v;
      }
    }
  }

  static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
  static bool isDivide(QChar c) { return c == QLatin1Char('/') || c == QChar(0x00F7); }

  Int128 term() {
    Int128 v = power();
    for (;;) {
      const QChar c = peek();
      if (c == QLatin1Char('*')) {
        ++m_pos;
        v = multiply(v, power());
      } else if (isDivide(c)) {
        const int at = m_pos + 1;
        ++m_pos;
        v = divide(v, power(), at);
      } else {
        return v;
      }
    }
  }

  Int128 power() {
    Int128 v = postfix();
    while (peek() == QLatin1Char('^')) {
      const int at = m_pos + 1;
      ++m_pos;
      v = raise(v, postfix(), at);
    }
    return v;
  }

  Int128 postfix() {
    Int128 v = primary();
    while (peek() == QLatin1Char('!')) {
      v = factorial(v, m_pos + 1);
      ++m_pos;
    }
    return v;
  }

  Int128 primary() {
    const QChar c = peek();
    if (atEnd()) malformed();
    if (c == QLatin1Char('(')) return parenthesised(true);
    if (isDigit(c) || c == QLatin1Char('.')) return number();
    if (c.isLetter()) {
      while (!atEnd() && m_text.at(m_pos).isLetter())
        ++m_pos;
      // A name is worth 0; its argument must still be a well-formed
      // expression.
      if (peek() == QLatin1Char('(')) parenthesised(true);
      return 0;
    }
    malformed();
  }

  Int128 parenthesised(bool leadingMinus) {
    const int open = m_pos;
    if (++m_depth > FormulaEvaluator::MaxNesting)
      throw FormulaError(
          QStringLiteral("Expressão com mais de %1 níveis de parênteses").arg(FormulaEvaluator::MaxNesting),
          open + 1);
    ++m_pos;
    const Int128 v = expression(leadingMinus);
    if (peek() != QLatin1Char(')')) {
      if (atEnd())
        throw FormulaError(QStringLiteral("Parênteses não balanceados na posição %1").arg(open + 1),
                           open + 1);
      malformed();
    }
    ++m_pos;
    --m_depth;
    return v;
  }

  Int128 number() {
    const int start = m_pos;
    UInt128 whole = 0;
    bool digits = false;
    while (!atEnd() && isDigit(m_text.at(m_pos))) {
      const int d = m_text.at(m_pos).digitValue();
      whole = whole * 10 + UInt128(d);
      if (whole > kStepLimit / kScale) outOfRange();
      digits = true;
      ++m_pos;
    }
    UInt128 fraction = 0;
    int places = 0;
    bool roundUp = false;
    if (!atEnd() && m_text.at(m_pos) == QLatin1Char('.')) {
      ++m_pos;
      bool first = true;
      while (!atEnd() && isDigit(m_text.at(m_pos))) {
        const int d = m_text.at(m_pos).digitValue();
        if (places < kDecimals) {
          fraction = fraction * 10 + UInt128(d);
          ++places;
        } else if (first) {
          roundUp = d >= 5; // the 13th decimal rounds half away from zero
          first = false;
        }
        digits = true;
        ++m_pos;
      }
    }
    if (!digits) {
      m_pos = start;
      malformed();
    }
    const UInt128 v = whole * kScale + fraction * pow10(kDecimals - places) + (roundUp ? 1 : 0);
    return checked(Int128(v));
  }

  static Int128 signedResult(bool negative, UInt128 m) { return negative ? -Int128(m) : Int128(m); }

  static Int128 multiply(Int128 a, Int128 b) {
    const auto m = mulDiv(magnitude(a), magnitude(b), kScale);
    if (!m) outOfRange();
    return signedResult((a < 0) != (b < 0), *m);
  }

  static Int128 divide(Int128 a, Int128 b, int at) {
    if (b == 0) throw FormulaError(QStringLiteral("Divisão por zero na posição %1").arg(at), at);
    const auto m = mulDiv(magnitude(a), kScale, magnitude(b));
    if (!m) outOfRange();
    return signedResult((a < 0) != (b < 0), *m);
  }

  static Int128 raise(Int128 base, Int128 exponent, int at) {
    if (exponent < 0 || exponent % Int128(kScale) != 0 || exponent / Int128(kScale) > 64)
      throw FormulaError(
          QStringLiteral("O expoente deve ser um número inteiro de 0 a 64 (posição %1)").arg(at), at);
    Int128 result = Int128(kScale);
    for (Int128 n = exponent / Int128(kScale); n > 0; --n)
      result = multiply(result, base);
    return result;
  }

  static Int128 factorial(Int128 v, int at) {
    if (v < 0 || v % Int128(kScale) != 0 || v / Int128(kScale) > 20)
      throw FormulaError(
          QStringLiteral("Fatorial só existe para números inteiros de 0 a 20 (posição %1)").arg(at), at);
    Int128 result = 1;
    for (Int128 n = v / Int128(kScale); n > 1; --n)
      result *= n;
    return checked(result * Int128(kScale));
  }
};

} // namespace

FormulaError::FormulaError(const QString& message, int position)
    : std::runtime_error(message.toStdString()), m_position(position) {}

QString FormulaError::message() const {
  return QString::fromStdString(what());
}

Money FormulaEvaluator::value() const {
  Parser parser(m_text);
  const Int128 v = parser.run();
  // To Money's four decimals, half away from zero.
  const UInt128 step = pow10(kDecimals - Money::Decimals);
  UInt128 m = magnitude(v);
  const UInt128 rest = m % step;
  m = m / step + (rest * 2 >= step ? 1 : 0);
  if (m * step > kResultLimit) throw FormulaError(kRangeText, 0);
  const auto units = static_cast<int64_t>(m);
  return Money::fromUnits(v < 0 ? -units : units);
}

Money FormulaEvaluator::evaluate(const QString& text) {
  return FormulaEvaluator(text).value();
}

} // namespace ld
