/*
 * Evaluates a formula text by recursive descent, computing while it reads instead of building a
 * tree. Each grammar level calls the next tighter one, from expression through term, power and
 * postfix to primary, and a parenthesis leads back to expression. The levels share one cursor into
 * the text, and a failure leaves them all at once as a FormulaError with a 1-based position.
 * FormulaEvaluator makes a new Parser for each read and converts its result to Money.
 */
#include "platform/FormulaEvaluator.h"

#include "platform/FormulaArithmetic.h"

namespace ld {

namespace {

using namespace formula;

// One object serves one run: cursor and depth are not reset, and the text is held by reference, so
// it must outlive the parser.
class Parser {
public:
  explicit Parser(const QString& text) : m_text(text) {}

  Int128 run() {
    skipBlanks();
    if (atEnd()) return 0;
    const Int128 v = expression(true);
    skipBlanks();
    if (!atEnd()) {
      // A leftover ")" has no partner, so it gets the balance message: "1+2)" fails at position 4.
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

  // sum := [ "-" ] term { ("+" | "-") term }; the minus only where allowed.
  Int128 expression(bool leadingMinus) {
    bool negate = false;
    if (leadingMinus && peek() == QLatin1Char('-')) {
      ++m_pos;
      negate = true;
    }
    Int128 v = term();
    // The sign covers the whole first term, so -2^2 is -4. A minus right after an operator is
    // malformed: "2*-3" fails at position 3.
    if (negate) v = -v;
    for (;;) {
      const QChar c = peek();
      if (c == QLatin1Char('+')) {
        ++m_pos;
        v = checkedStep(v + term());
      } else if (c == QLatin1Char('-')) {
        ++m_pos;
        v = checkedStep(v - term());
      } else {
        return v;
      }
    }
  }

  static bool isDivide(QChar c) { return c == QLatin1Char('/') || c == QChar(0x00F7); }

  Int128 term() {
    Int128 v = power();
    for (;;) {
      const QChar c = peek();
      if (c == QLatin1Char('*')) {
        ++m_pos;
        v = multiply(v, power());
      } else if (isDivide(c)) {
        // Taken before power() moves the cursor, so a zero divisor is reported at the operator.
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
      // Signs may stack: 3!! is 6! = 720. The position is read before the cursor passes the "!".
      v = factorial(v, m_pos + 1);
      ++m_pos;
    }
    return v;
  }

  Int128 primary() {
    const QChar c = peek();
    // peek() gives a null character at the end, so the end is tested before c is classified.
    if (atEnd()) malformed();
    if (c == QLatin1Char('(')) return parenthesised(true);
    if (isDecimalDigit(c) || c == QLatin1Char('.')) return number();
    if (c.isLetter()) {
      while (!atEnd() && m_text.at(m_pos).isLetter())
        ++m_pos;
      // A name is worth 0; its argument must still be a well-formed
      // expression.
      if (peek() == QLatin1Char('(')) parenthesised(true);
      // The argument's value is dropped, but it was computed: f(1/0) still fails on the division.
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
      // At the end of the text the opening parenthesis is reported; otherwise the character found
      // is, so "(1 2)" fails at position 4.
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
    const auto v = readNumber(m_text, m_pos);
    if (!v) malformed();
    return *v;
  }

  static Int128 divide(Int128 a, Int128 b, int at) {
    if (b == 0) throw FormulaError(QStringLiteral("Divisão por zero na posição %1").arg(at), at);
    // The qualifier is needed because this member hides the namespace function of the same name.
    return formula::divide(a, b);
  }

  static Int128 raise(Int128 base, Int128 exponent, int at) {
    if (!validExponent(exponent))
      throw FormulaError(
          QStringLiteral("O expoente deve ser um número inteiro de 0 a 64 (posição %1)").arg(at), at);
    return formula::raise(base, exponent);
  }

  static Int128 factorial(Int128 v, int at) {
    if (!validFactorial(v))
      throw FormulaError(
          QStringLiteral("Fatorial só existe para números inteiros de 0 a 20 (posição %1)").arg(at), at);
    return formula::factorial(v);
  }
};

} // namespace

// The text is kept as UTF-8 and message() decodes it the same way, so accents survive.
FormulaError::FormulaError(const QString& message, int position)
    : std::runtime_error(message.toStdString()), m_position(position) {}

QString FormulaError::message() const {
  return QString::fromStdString(what());
}

Money FormulaEvaluator::value() const {
  Parser parser(m_text);
  return toMoney(parser.run());
}

Money FormulaEvaluator::evaluate(const QString& text) {
  return FormulaEvaluator(text).value();
}

} // namespace ld
