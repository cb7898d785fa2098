/*
 * Checks the expression evaluator through tables of texts paired with an exact result or an exact
 * error message. Values are compared as text with four decimals, and errors through a helper that
 * turns the exception into its message. Two further tests feed it very long, malformed and
 * pseudo-random texts, where the outcome must be a value or a FormulaError within a time limit.
 */
#include "platform/FormulaEvaluator.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

using ld::FormulaError;
using ld::FormulaEvaluator;
using ld::Money;

namespace {

struct ValueCase {
  const char* text;
  const char* expected; // four decimals, "." as decimal point
};

// The four fixed decimals make rounding visible: 2/3 must show as 0.6667, and a zero shows as
// 0.0000.
QString shown(const Money& m) {
  return m.toString(4, QLatin1Char('.'));
}

// What the error of a text says, or "" when it evaluates.
QString errorOf(const QString& text) {
  try {
    FormulaEvaluator::evaluate(text);
  } catch (const FormulaError& e) {
    return e.message();
  }
  // An empty result means the text evaluated, so a row that expects a message fails on the
  // comparison when no error comes.
  return QString();
}

TEST(FormulaEvaluator, ComputesTheClosedGrammarExactly) {
  // Rounding to four decimals comes at the end, not at each step: 123456789.123456789 * 1000 is
  // 123456789123.456789 and only then becomes 123456789123.4568. Powers group from the left, so 2
  // ^ 3 ^ 2 is 8 ^ 2 = 64 and not 2 ^ 9 = 512.
  const ValueCase cases[] = {
      {"", "0.0000"},
      {"   ", "0.0000"},
      {"( 1500.5 )", "1500.5000"},
      {"( 2 ^ 3 ^ 2 )", "64.0000"}, // left to right within a level
      {"2 + 3 * 4", "14.0000"},     // * before +
      {"2 * 3 ^ 2", "18.0000"},     // ^ before *
      {"10 - 4 - 3", "3.0000"},     // left to right
      {"100 / 10 / 5", "2.0000"},
      {"( 1234.56 + (-100.00) )", "1134.5600"},
      {"(-12.5)", "-12.5000"},
      {"-12.5 + 2", "-10.5000"}, // a minus may open the text
      {"(-2 ^ 2)", "-4.0000"},   // the minus takes the whole first term
      {"1/3*3", "1.0000"},       // 0.333333333333 x 3, rounded to money
      {"2/3", "0.6667"},         // half away from zero
      {"-2/3", "-0.6667"},
      {"0.00005", "0.0001"},
      {"-0.00005", "-0.0001"},
      {"0.00004999", "0.0000"},
      {"5 ÷ 2", "2.5000"},
      {"5!", "120.0000"},
      {"0! + 1!", "2.0000"},
      {"3!!", "720.0000"},
      {"2 ^ 0", "1.0000"},
      {"1.5 ^ 2", "2.2500"},
      {"(-2) ^ 3", "-8.0000"},
      {"( C(15) + 3 )", "3.0000"}, // names are worth 0
      {"abc * 5 + xyz", "0.0000"},
      {"Ação + 1", "1.0000"},
      {"( (1 + 2) * (3 - (4 / 8)) )", "7.5000"},
      {"0.1 + 0.2 - 0.3", "0.0000"}, // no binary fractions
      {"999999999999.99", "999999999999.9900"},
      {"-999999999999.99", "-999999999999.9900"},
      {"1000000000000000 / 1000000", "1000000000.0000"}, // steps may pass the result limit
      {"20! / 19!", "20.0000"},
      {"123456789.123456789 * 1000", "123456789123.4568"},
      // Products past 128 bits take the long division and round the same way.
      {"400000000000000 / 3000", "133333333333.3333"},
      {"-500000000000000 / 3000", "-166666666666.6667"},
      {"123456789012.345 * 12345678.9012345678 / 123456789", "12345678902.4691"},
      {"1.", "1.0000"},
      {".5", "0.5000"},
  };
  for (const auto& c : cases) {
    // The trace adds the row's text to a failure report, as the comparison alone would not tell
    // which row failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown(FormulaEvaluator::evaluate(QString::fromUtf8(c.text))), QString::fromLatin1(c.expected));
  }
}

TEST(FormulaEvaluator, RecomputesFromTheTextAtEveryRead) {
  FormulaEvaluator e;
  EXPECT_TRUE(e.value().isZero());
  e.setText(QStringLiteral("2*21"));
  EXPECT_EQ(e.value(), Money::fromInt(42));
  // Setting a text that cannot be computed raises nothing; the error comes when the value is read.
  e.setText(QStringLiteral("1/0"));
  EXPECT_THROW(e.value(), FormulaError);
}

struct ErrorCase {
  const char* text;
  const char* message;
};

TEST(FormulaEvaluator, RefusesWhatItCannotComputeWithAMessage) {
  // Positions count characters from 1 and point at the offending sign: in "( 10 / 0 )" the slash
  // is the sixth character, and in "2.5!" the factorial sign is the fourth. The messages about the
  // result limit carry no position.
  const ErrorCase cases[] = {
      {"( 10 / 0 )", "Divisão por zero na posição 6"},
      {"1 / (2 - 2)", "Divisão por zero na posição 3"},
      {"1 / 0.0000000000001", "Divisão por zero na posição 3"}, // rounds to 0 at 12 decimals
      {"( 1 + )", "Expressão inválida na posição 7"},
      {"( (1 )", "Parênteses não balanceados na posição 1"},
      {"(1))", "Parênteses não balanceados na posição 4"},
      {")", "Expressão inválida na posição 1"},
      {"( 99999! )", "Fatorial só existe para números inteiros de 0 a 20 (posição 8)"},
      {"21!", "Fatorial só existe para números inteiros de 0 a 20 (posição 3)"},
      {"2.5!", "Fatorial só existe para números inteiros de 0 a 20 (posição 4)"},
      {"(-1)!", "Fatorial só existe para números inteiros de 0 a 20 (posição 5)"},
      {"2 ^ 65", "O expoente deve ser um número inteiro de 0 a 64 (posição 3)"},
      {"2 ^ 0.5", "O expoente deve ser um número inteiro de 0 a 64 (posição 3)"},
      {"2 ^ (-1)", "O expoente deve ser um número inteiro de 0 a 64 (posição 3)"},
      {"1 2", "Expressão inválida na posição 3"},
      {"2 * -3", "Expressão inválida na posição 5"},
      {"+1", "Expressão inválida na posição 1"},
      {"1,5", "Expressão inválida na posição 2"},
      {"1 ++ 2", "Expressão inválida na posição 4"},
      {"1..2", "Expressão inválida na posição 3"},
      {"C(1 +)", "Expressão inválida na posição 6"},
      {"5 % 2", "Expressão inválida na posição 3"},
      {"1000000000000", "Resultado fora do limite de 999.999.999.999,99"},
      {"-999999999999.995", "Resultado fora do limite de 999.999.999.999,99"},
      {"999999999999.99 + 0.01", "Resultado fora do limite de 999.999.999.999,99"},
      {"10 ^ 25", "Resultado fora do limite de 999.999.999.999,99"},
      {"2 ^ 64 * 2 ^ 64", "Resultado fora do limite de 999.999.999.999,99"},
      {"1 / 0.000000000001 / 0.000000000001", "Resultado fora do limite de 999.999.999.999,99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.message));
  }
}

TEST(FormulaEvaluator, NestingStopsAtTwoHundredLevels) {
  const auto nested = [](int levels) {
    return QString(levels, QLatin1Char('(')) + QStringLiteral("7") + QString(levels, QLatin1Char(')'));
  };
  EXPECT_EQ(FormulaEvaluator::evaluate(nested(200)), Money::fromInt(7));
  EXPECT_EQ(errorOf(nested(201)), QStringLiteral("Expressão com mais de 200 níveis de parênteses"));
  // The parenthesis of a name such as C( takes a level as well, so 200 nested ones inside it make
  // 201 and are refused.
  EXPECT_EQ(errorOf(QStringLiteral("C(") + nested(200) + QStringLiteral(")")),
            QStringLiteral("Expressão com mais de 200 níveis de parênteses"));
}

// Hostile texts of every shape end in a value or a FormulaError, quickly.
TEST(FormulaEvaluator, AnyTextEndsQuicklyWithoutACrash) {
  const QString huge(64 * 1024, QLatin1Char('('));
  // The texts stress different things: open nesting, one enormous number, long chains on a single
  // level, a factorial that outgrows its range (3, 6, 720, then an error) and characters outside
  // the grammar.
  const QStringList texts = {
      huge,
      QString(64 * 1024, QLatin1Char(')')),
      QStringLiteral("(") + QString(64 * 1024, QLatin1Char('1')) + QStringLiteral(")"),
      QStringLiteral("1") + QStringLiteral("+1").repeated(30000),
      QStringLiteral("2").append(QStringLiteral("*2").repeated(30000)),
      QStringLiteral("1").append(QStringLiteral("/1").repeated(30000)),
      QStringLiteral("2").append(QStringLiteral("^1").repeated(30000)),
      QStringLiteral("3").append(QString(30000, QLatin1Char('!'))),
      QStringLiteral("0.").append(QString(60000, QLatin1Char('9'))),
      QStringLiteral("(-(-(-").repeated(100),
      QStringLiteral("C(I(").repeated(300),
      QString(5000, QChar(0x00F7)),
      QString(3, QChar(0)),
      QStringLiteral("١٢٣"), // digits of another script are no numbers
  };
  QElapsedTimer timer;
  timer.start();
  int values = 0;
  for (const QString& text : texts) {
    try {
      FormulaEvaluator::evaluate(text);
      ++values;
    } catch (const FormulaError& e) {
      // Only FormulaError is caught, so an exception of another type fails the test.
      EXPECT_FALSE(e.message().isEmpty());
    }
  }
  // The exact count keeps the loop from passing when long but valid chains are refused.
  EXPECT_EQ(values, 4); // the sum, the quotients, the power chain and 0.999... (rounds to 1)
  // The costliest text per character: 64 multiplications for every "^64".
  EXPECT_EQ(FormulaEvaluator::evaluate(QStringLiteral("1").append(QStringLiteral("^64").repeated(20000))),
            Money::fromInt(1));
  // Deterministic pseudo-random texts over the grammar's characters.
  const QString alphabet = QStringLiteral("0123456789.+-*/^!() C÷x");
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int n = 0; n < 20000; ++n) {
    QString text;
    // The length is 1 to 40 characters and comes from the state the previous text left behind; the
    // first is 1 + 12345 % 40 = 26.
    const int length = 1 + static_cast<int>(seed % 40);
    for (int i = 0; i < length; ++i) {
      // The unsigned product wraps modulo 2^32, which is well defined. The index comes from the
      // upper 16 bits because the low bits of such a generator repeat in short cycles. The first
      // step gives 87628868, its upper half is 1337, and 1337 % 23 picks index 3, the character
      // "3".
      seed = seed * 1664525u + 1013904223u;
      text.append(alphabet.at(static_cast<int>((seed >> 16) % static_cast<uint32_t>(alphabet.size()))));
    }
    try {
      FormulaEvaluator::evaluate(text);
    } catch (const FormulaError& e) {
      EXPECT_GE(e.position(), 0);
      // One past the length is allowed, since an error may lie at the end of the text.
      EXPECT_LE(e.position(), text.size() + 1);
    }
  }
  EXPECT_LT(timer.elapsed(), 20000); // a hang would never get here
}

} // namespace
