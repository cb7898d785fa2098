/*
 * Checks how statement lines get their values from formulas in which C(n) stands for an account
 * and I(n) for another line. A test fills the fake accounts, makes lines with the small helpers
 * and passes them to the fixture's build, which sets the period on a new engine before it computes
 * the rows. A row holds its written texts and its values by kind: 0 is the closing value of the
 * period, 1 its opening value, 2 and 3 the same two a year earlier. The fake also records its
 * lookups, which shows what the engine remembers between references.
 */
#include "statements/StatementFormulaEngine.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <ostream>
#include <utility>

using ld::Money;
using namespace ld::statements;

namespace {

// The text must be a valid number with a point as decimal sign; the parse result is dereferenced
// unchecked.
Money money(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

// Account values by (account, period start); counts the lookups.
class FakeAccounts : public StatementAccountSource {
public:
  // The end of the period is not part of the key: it is recorded in calls but has no influence on
  // the answer.
  std::map<std::pair<int, QDate>, AccountValues> values;
  QStringList calls;

  void set(int account, const QDate& start, const char* closing, const char* opening = "0") {
    values[{account, start}] = AccountValues{money(closing), money(opening)};
  }
  std::optional<AccountValues> lookup(int account, const QDate& start, const QDate& end) override {
    calls << QStringLiteral("%1 %2..%3")
                 .arg(account)
                 .arg(start.toString(QStringLiteral("dd/MM/yyyy")),
                      end.toString(QStringLiteral("dd/MM/yyyy")));
    const auto found = values.find({account, start});
    // No entry means no value, which the engine counts as 0 in a formula.
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
};

// The text is read as UTF-8 because some formulas hold the sign ÷, which takes more than one byte.
StatementFormula formula(int id, const char* text, QDate start = {}, QDate end = {}) {
  return StatementFormula{id, QString::fromUtf8(text), start, end};
}

StatementLine line(int id, std::optional<int> parent, std::vector<StatementFormula> formulas = {}) {
  StatementLine l;
  l.id = id;
  l.parent = parent;
  // Derived from the formulas passed in, so a formula added to the line later leaves it false.
  l.analytic = !formulas.empty();
  l.formulas = std::move(formulas);
  return l;
}

const QDate kStart(2024, 3, 1);
const QDate kEnd(2024, 3, 31);
// Start of the same month one year before kStart, the second period the engine asks for with the
// printer options.
const QDate kEarlierStart(2023, 3, 1);

class Engine : public ::testing::Test {
protected:
  // The test framework makes a new fixture for each test, so values and calls start empty.
  FakeAccounts accounts;

  // Each call makes its own engine, so no computed line or account value carries over from an
  // earlier build. The calls recorded in accounts do add up within a test.
  std::vector<StatementValueRow> build(const std::vector<StatementLine>& lines,
                                       StatementEngineOptions options = StatementEngineOptions::printer(),
                                       QDate start = kStart, QDate end = kEnd) {
    StatementFormulaEngine engine(accounts, options);
    engine.setPeriod(start, end);
    return engine.build(lines);
  }
  // The kind-0 value of a line's last row, four decimals.
  static QString valueOf(const std::vector<StatementValueRow>& rows, int lineId, int kind = 0) {
    // Stays "none" if the line has no row, which keeps a missing row apart from a value of zero.
    // The loop runs to the end, so a later row of the same line replaces an earlier one.
    QString v = QStringLiteral("none");
    for (const auto& r : rows)
      if (r.lineId == lineId) v = r.values[static_cast<std::size_t>(kind)].toString(4, QLatin1Char('.'));
    return v;
  }
  // An empty result means that the build succeeded. Exceptions of other types are not caught here
  // and fail the test.
  QString errorOf(const std::vector<StatementLine>& lines) {
    try {
      build(lines);
    } catch (const StatementFormulaError& e) {
      return e.message();
    }
    return QString();
  }
};

TEST_F(Engine, SingleFormulasEvaluateThroughTheirWrittenText) {
  // Powers group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 2 ^ 9 = 512. A third keeps enough
  // digits for 1/3*3 to come back as 1.0000; with four decimals in between it would be 0.9999.
  struct Case {
    const char* formula;
    const char* expected;
  } const cases[] = {
      {"( 1500,5 )", "1500.5000"},
      {"", "0.0000"},
      {"( 2 ^ 3 ^ 2 )", "64.0000"},
      {"( 1.234,56 + (-100,00) )", "1134.5600"},
      {"( 1/3*3 )", "1.0000"},
      {"( 10 ÷ 4 )", "2.5000"},
      {"( C(15) - C(15) )", "0.0000"},
      {"( C(15) * 2 )", "-2469.1200"},
      {"( c(15) + C(15) )", "-2469.1200"}, // lower case is replaced as well
      {"( C(99) + 1 )", "1.0000"},         // no row: 0
  };
  // A negative value, so that each C(15) has to be written in parentheses: C(15) - C(15) becomes
  // (-1234,56) - (-1234,56).
  accounts.set(15, kStart, "-1234.56");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const auto rows = build({line(1, std::nullopt, {formula(1, c.formula)})});
    EXPECT_EQ(valueOf(rows, 1), QString::fromLatin1(c.expected));
  }
}

TEST_F(Engine, EachAccountIsLookedUpOncePerPeriodAndWrittenPerKind) {
  accounts.set(15, kStart, "1234.5", "-10");
  accounts.set(15, kEarlierStart, "7", "8");
  StatementFormulaEngine engine(accounts, StatementEngineOptions::printer());
  // A leap day has no counterpart a year earlier, so the end moves to 28 February. Nothing is
  // built for this period, and the next setPeriod replaces it without a lookup.
  engine.setPeriod(QDate(2016, 2, 1), QDate(2016, 2, 29));
  EXPECT_EQ(engine.earlierEnd(), QDate(2015, 2, 28));
  engine.setPeriod(kStart, kEnd);
  const auto rows = engine.build({line(1, std::nullopt, {formula(1, "( C(15) - C(15) + C(15) )")}),
                                  line(2, std::nullopt, {formula(1, "( I(1) + C(15) )")})});
  // Four references to the account in two lines lead to one lookup per period; closing and opening
  // values come from the same answer.
  EXPECT_EQ(accounts.calls, (QStringList{"15 01/03/2024..31/03/2024", "15 01/03/2023..31/03/2023"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].texts[0], QStringLiteral("( 1234,50 - 1234,50 + 1234,50 )"));
  EXPECT_EQ(rows[0].texts[1], QStringLiteral("( (-10,00) - (-10,00) + (-10,00) )"));
  EXPECT_EQ(rows[0].texts[2], QStringLiteral("( 7,00 - 7,00 + 7,00 )"));
  EXPECT_EQ(rows[1].texts[0], QStringLiteral("( 1.234,50 + 1234,50 )")); // line values grouped
  EXPECT_EQ(rows[1].texts[1], QStringLiteral("( (-10,00) + (-10,00) )"));
  EXPECT_EQ(valueOf(rows, 2, 0), QStringLiteral("2469.0000"));
  EXPECT_EQ(valueOf(rows, 2, 1), QStringLiteral("-20.0000"));
  EXPECT_EQ(valueOf(rows, 2, 2), QStringLiteral("14.0000"));
  // Kind 3 has the opening value of the year before: 8 + 8.
  EXPECT_EQ(valueOf(rows, 2, 3), QStringLiteral("16.0000"));
}

TEST_F(Engine, LineReferencesAndGroupSums) {
  // 3 = 5, 4 = -10; 6 = 3 - 4; group 10 over 11 (1.234,56) and 12 (10,00);
  // 20 groups 21, whose only formula starts after the report's month (left
  // out) and 22.
  const auto rows = build({
      line(3, std::nullopt, {formula(1, "( 5 )")}),
      line(4, std::nullopt, {formula(1, "( -10 )")}),
      line(6, std::nullopt, {formula(1, "( I(3) - I(4) )")}),
      line(10, std::nullopt),
      line(11, 10, {formula(1, "( 1234,56 )")}),
      line(12, 10, {formula(1, "( 10 )")}),
      line(20, std::nullopt, {formula(1, "( 999 )")}),
      line(21, 20, {formula(1, "( 1 )", QDate(2024, 4, 1))}),
      line(22, 20, {formula(1, "( 2 )")}),
      line(30, std::nullopt, {formula(1, "( I(21) + I(77) + 3 )")}),
  });
  EXPECT_EQ(valueOf(rows, 6), QStringLiteral("15.0000"));
  EXPECT_EQ(valueOf(rows, 10), QStringLiteral("1244.5600"));
  EXPECT_EQ(valueOf(rows, 20), QStringLiteral("2.0000"));
  EXPECT_EQ(valueOf(rows, 21), QStringLiteral("none")); // no formula counts: no row
  // Neither a line without a counting formula nor an unknown line is an error: both read as 0,
  // which leaves 0 + 0 + 3.
  EXPECT_EQ(valueOf(rows, 30), QStringLiteral("3.0000"));
  // The valueOf checks above have shown that rows 6, 10 and 20 exist; without them this loop could
  // pass without comparing anything.
  for (const auto& r : rows) {
    if (r.lineId == 6) {
      EXPECT_EQ(r.texts[0], QStringLiteral("( 5,00 - (-10,00) )"));
    } else if (r.lineId == 10) {
      // A group has no formula of its own, so its row carries one made from its sub-lines.
      EXPECT_EQ(r.formula, QStringLiteral("( I(11) + I(12) )"));
    } else if (r.lineId == 20) {
      // The sub-line left out for its dates is not named in the made formula either.
      EXPECT_EQ(r.formula, QStringLiteral("( I(22) )"));
    }
  }
}

TEST_F(Engine, SeveralFormulasGiveRowsAndTheLastOneIsTheLinesValue) {
  const auto rows = build({
      line(1, std::nullopt,
           {formula(1, "( 1 )"), formula(2, "( 2 )", {}, QDate(2024, 2, 1)), formula(3, "( 3 )")}),
      line(2, std::nullopt, {formula(1, "( I(1) * 10 )")}),
  });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].formulaId, 1);
  EXPECT_EQ(rows[1].formulaId, 3); // formula 2 ended in February
  // I(1) reads 3, the value of formula 3, so the result is neither 10 from the first formula nor
  // 40 from the sum of both.
  EXPECT_EQ(valueOf(rows, 2), QStringLiteral("30.0000"));
}

// The day plays no part and both end months are included: a formula ending on 01/04/2016 still
// applies to a report ending on 30/04/2016. Null dates leave that side open.
TEST_F(Engine, ApplicabilityComparesYearAndMonth) {
  struct Case {
    QDate start, end, final;
    bool applies;
  } const cases[] = {
      {QDate(2014, 5, 1), {}, QDate(2015, 3, 31), true}, // a later year, an earlier month
      {QDate(2014, 5, 1), {}, QDate(2014, 4, 30), false},
      {QDate(2014, 5, 1), {}, QDate(2014, 5, 31), true},
      {QDate(2014, 3, 1), QDate(2016, 4, 1), QDate(2016, 4, 30), true},
      {QDate(2014, 3, 1), QDate(2016, 4, 1), QDate(2016, 5, 31), false},
      {QDate(2014, 3, 1), QDate(2016, 4, 1), QDate(2015, 12, 31), true},
      {{}, {}, QDate(2000, 1, 31), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.final.toString().toStdString());
    EXPECT_EQ(StatementFormulaEngine::applies(StatementFormula{1, {}, c.start, c.end}, c.final), c.applies);
  }
}

TEST_F(Engine, WrittenValuesAndNormalisation) {
  // Halves round away from zero, so 1234.565 becomes 1.234,57. The flag switches the thousands
  // separator.
  EXPECT_EQ(StatementFormulaEngine::writtenValue(money("-1234.565"), true), QStringLiteral("(-1.234,57)"));
  EXPECT_EQ(StatementFormulaEngine::writtenValue(money("-1234.56"), false), QStringLiteral("(-1234,56)"));
  // Rounded to two decimals this is zero, and it loses both its sign and the parentheses of a
  // negative value.
  EXPECT_EQ(StatementFormulaEngine::writtenValue(money("-0.004"), true), QStringLiteral("0,00"));
  EXPECT_EQ(StatementFormulaEngine::normalised(QStringLiteral("( 1.234,56 + (-100,00) )")),
            QStringLiteral("( 1234.56 + (-100.00) )"));
  // Parentheses around a single number are dropped together with their blanks; around a
  // calculation they stay.
  EXPECT_EQ(StatementFormulaEngine::normalised(QStringLiteral("( 1.234,56 )")), QStringLiteral("1234.56"));
  EXPECT_EQ(StatementFormulaEngine::normalised(QStringLiteral("( 4 ÷ 2 )")), QStringLiteral("( 4 / 2 )"));
}

TEST_F(Engine, FailuresNameTheLine) {
  struct Case {
    std::vector<StatementLine> lines;
    const char* message;
  };
  const Case cases[] = {
      {{line(7, std::nullopt, {formula(1, "( I(8) )")}), line(8, std::nullopt, {formula(1, "( I(7) + 1 )")})},
       "Erro na Fórmula da Expressão : 7\nFórmula Saldo Atual : ( I(8) )\nFórmula Saldo Anterior : ( I(8) )\n"
       "Referência circular: I(7) > I(8) > I(7)"},
      {{line(5, std::nullopt, {formula(1, "( I(5) )")})},
       "Erro na Fórmula da Expressão : 5\nFórmula Saldo Atual : ( I(5) )\nFórmula Saldo Anterior : ( I(5) )\n"
       "Referência circular: I(5) > I(5)"},
      {{line(1, std::nullopt, {formula(1, "( I(2) + 1 )")}),
        line(2, std::nullopt, {formula(1, "( 10 / 0 )")})},
       "Erro na Fórmula da Expressão : 2\nFórmula Saldo Atual : ( 10 / 0 )\nFórmula Saldo Anterior : ( 10 / "
       "0 )\n"
       "Divisão por zero na posição 6"},
      {{line(4, std::nullopt, {formula(1, "( C(1,5) )")})},
       "Erro na Fórmula da Expressão : 4\nFórmula Saldo Atual : ( C(1,5) )\nFórmula Saldo Anterior : ( "
       "C(1,5) )\n"
       "Código de conta inválido: C(1,5)"},
      {{line(4, std::nullopt, {formula(1, "( 2 + I(x) )")})},
       "Erro na Fórmula da Expressão : 4\nFórmula Saldo Atual : ( 2 + I(x) )\nFórmula Saldo Anterior : ( 2 + "
       "I(x) )\n"
       "Código de linha inválido: I(x)"},
      {{line(4, std::nullopt, {formula(1, "( 1 + )")})},
       "Erro na Fórmula da Expressão : 4\nFórmula Saldo Atual : ( 1 + )\nFórmula Saldo Anterior : ( 1 + )\n"
       "Expressão inválida na posição 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(errorOf(c.lines), QString::fromUtf8(c.message));
  }
  // Pasted garbage of any size: an error naming the line, never a crash.
  const QString huge = QStringLiteral("( ") + QString(64 * 1024, QLatin1Char('(')) + QStringLiteral(" )");
  // Made without formulas, so analytic stays false although one is added next; the formula is
  // evaluated all the same and its 65,536 opening parentheses end in an error.
  StatementLine big = line(9, std::nullopt);
  big.formulas.push_back(StatementFormula{1, huge, {}, {}});
  EXPECT_TRUE(errorOf({big}).startsWith(QStringLiteral("Erro na Fórmula da Expressão : 9\n")));
}

TEST_F(Engine, LongReferenceChainsAreComputedOnceEach) {
  // A Fibonacci-like chain listed last line first: each line is still
  // computed once, so 300 levels finish at once.
  std::vector<StatementLine> lines;
  for (int n = 300; n >= 1; --n) {
    const QByteArray text =
        n <= 2 ? QByteArray("( 1 + C(1) )")
               : QStringLiteral("( I(%1) + I(%2) - I(%2) + C(1) )").arg(n - 1).arg(n - 2).toUtf8();
    lines.push_back(line(n, std::nullopt, {formula(1, text.constData())}));
  }
  accounts.set(1, kStart, "1");
  const auto rows = build(lines);
  EXPECT_EQ(valueOf(rows, 300), QStringLiteral("300.0000"));
  // The year-earlier period has no entry for the account, and that empty answer is remembered too;
  // otherwise there would be more calls.
  EXPECT_EQ(accounts.calls.size(), 2); // one account, two periods
}

TEST_F(Engine, ChartOptionsTakeEveryFormulaAndGroupAccountValues) {
  accounts.set(15, kStart, "1234.5", "3");
  const auto rows = build(
      {
          line(1, std::nullopt, {formula(1, "( C(15) )", QDate(2030, 1, 1))}),
          line(2, std::nullopt), // no formula: the sum of its sub-lines
          line(3, 2, {formula(1, "( 4 )")}),
          line(4, std::nullopt, {formula(1, "( I(2) + I(1) )")}), // I(2) reads the group's sum
          line(5, std::nullopt, {formula(1, "( 9 )")}),
          line(6, 5, {formula(1, "( 2 )", QDate(2030, 1, 1))}), // sums even a later sub-line
      },
      StatementEngineOptions::chart());
  // The chart options ask for the chosen period alone, not for the year before.
  EXPECT_EQ(accounts.calls, QStringList{"15 01/03/2024..31/03/2024"});
  EXPECT_EQ(rows[0].texts[0], QStringLiteral("( 1.234,50 )"));
  EXPECT_EQ(rows[0].texts[1], QStringLiteral("( 3,00 )"));
  EXPECT_EQ(valueOf(rows, 1, 0), QStringLiteral("1234.5000"));
  EXPECT_EQ(valueOf(rows, 1, 1), QStringLiteral("0.0000")); // kind 1 is not evaluated
  EXPECT_EQ(valueOf(rows, 2), QStringLiteral("4.0000"));
  EXPECT_EQ(valueOf(rows, 4), QStringLiteral("1238.5000"));
  // The group's own 9 gives way to its sub-line here as well.
  EXPECT_EQ(valueOf(rows, 5), QStringLiteral("2.0000"));
}

} // namespace
