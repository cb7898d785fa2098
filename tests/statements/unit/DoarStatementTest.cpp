// The funds statement's rules that need no database: the formula edit's key
// filter and buttons, the working capital's balances and variations, and
// the texts of values.

#include "statements/DoarConfigEditor.h"
#include "statements/DoarReport.h"

#include <gtest/gtest.h>

namespace {

using namespace ld;
using ld::statements::DoarFormulaText;
using ld::statements::DoarReport;
using ld::statements::DoarWorkingCapital;
namespace f = ld::statements::doarformula;

// Reads the text with a point as decimal separator. The parse result is dereferenced without a
// check, so the literals passed here must be valid amounts.
Money m(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

TEST(DoarFormulaEdit, TheKeyFilterPassesOnlyTheFormulasCharacters) {
  // QByteArray takes its length from the terminator, so the loop covers the twenty characters and
  // not the closing NUL, which iterating over the literal itself would include. Starting with beep
  // true shows that an accepted key clears it.
  for (const char c : QByteArray("0123456789()*+-./ CI")) {
    bool beep = true;
    EXPECT_EQ(f::filterKey(QLatin1Char(c), beep), QLatin1Char(c)) << c;
    EXPECT_FALSE(beep) << c;
  }
  // Code 8 is backspace: a control key has to pass unchanged, or the edit could not be corrected.
  bool beep = true;
  EXPECT_EQ(f::filterKey(QChar(8), beep), QChar(8));
  EXPECT_FALSE(beep);
  // A comma is accepted and turned into the point, without a beep.
  EXPECT_EQ(f::filterKey(QLatin1Char(','), beep), QLatin1Char('.'));
  EXPECT_FALSE(beep);
  for (const QChar c : QStringLiteral("cixAZ=^!%;ç")) {
    EXPECT_TRUE(f::filterKey(c, beep).isNull()) << int(c.unicode());
    EXPECT_TRUE(beep) << int(c.unicode());
  }
}

TEST(DoarFormulaEdit, ButtonsAppendReplaceInsertAtTheCaretAndErase) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the operator or
    // account code is written inside each of them.
    DoarFormulaText (*apply)(const DoarFormulaText&);
    DoarFormulaText before;
    QString after;
    int caret;
  };
  // The numbers after the text are selection start, selection length and caret. In the second case
  // {5, 1, 6} selects the "+" at offset 5; "-" takes its place and the caret stands behind it at
  // 6. In the third, the caret at 0 decides where the account goes, though the selection starts at
  // 1.
  const Case cases[] = {
      {"operator without selection goes to the end, not the caret",
       [](const DoarFormulaText& t) { return f::insertOperator(t, u'*'); },
       {QStringLiteral("C(10)+C(20)"), 3, 0, 3},
       QStringLiteral("C(10)+C(20)*"),
       12},
      {"operator replaces the selection",
       [](const DoarFormulaText& t) { return f::insertOperator(t, u'-'); },
       {QStringLiteral("C(10)+C(20)"), 5, 1, 6},
       QStringLiteral("C(10)-C(20)"),
       6},
      {"account at the caret, the selection kept",
       [](const DoarFormulaText& t) { return f::insertAccount(t, 1005); },
       {QStringLiteral("+2"), 1, 1, 0},
       QStringLiteral("C(1005)+2"),
       7},
      {"erase the selection",
       [](const DoarFormulaText& t) { return f::eraseSelection(t); },
       {QStringLiteral("C(10)+C(20)"), 5, 6, 11},
       QStringLiteral("C(10)"),
       5},
      {"erase without a selection changes nothing",
       [](const DoarFormulaText& t) { return f::eraseSelection(t); },
       {QStringLiteral("C(10)"), 2, 0, 2},
       QStringLiteral("C(10)"),
       2},
  };
  for (const Case& c : cases) {
    const DoarFormulaText out = c.apply(c.before);
    EXPECT_EQ(out.text, c.after) << c.name;
    EXPECT_EQ(out.caret, c.caret) << c.name;
  }
}

TEST(DoarWorkingCapitalRules, VariationSubtractsOnlyFromAPositiveEarlierBalance) {
  // A positive earlier balance gives earlier less current: 50 - 100 = -50. Zero or a negative one
  // is added to the current balance: -30 + 100 = 70.
  struct Case {
    const char *earlier, *current, *variation;
  };
  const Case cases[] = {
      {"0", "100", "100"}, {"50", "100", "-50"}, {"-30", "100", "70"}, {"0.0001", "0", "0.0001"}};
  for (const Case& c : cases)
    EXPECT_EQ(DoarWorkingCapital::variation(m(c.earlier), m(c.current)), m(c.variation))
        << c.earlier << " " << c.current;
}

// Assets: credit 100, debit 300, credit/debit depreciated 10/40, closing
// 5/1; liabilities: credit 500, debit 200, depreciated 7/3, closing 2/9.
TEST(DoarWorkingCapitalRules, TheBoxesChooseTheBalances) {
  DoarWorkingCapital w;
  // The order is credit, depreciated credit, closing credit, then the same three for debit. Assets
  // count credit less debit, liabilities debit less credit.
  w.at = {m("100"), m("10"), m("5"), m("300"), m("40"), m("1")};
  w.pas = {m("500"), m("7"), m("2"), m("200"), m("3"), m("9")};
  // The earlier balances have no depreciated or closing parts, so the boxes cannot change them:
  // they stay 50 and 80.
  w.atAnt = {m("50"), m("0"), m("0"), m("0"), m("0"), m("0")};
  w.pasAnt = {m("0"), m("0"), m("0"), m("80"), m("0"), m("0")};
  struct Case {
    bool dep, enc;
    const char *ativo, *passivo;
  };
  // R1 = -200, R2 = -300, R3 = -230, R4 = -196, R5 = -304, R6 = -293.
  const Case cases[] = {{true, true, "-226", "-297"},
                        {false, true, "-196", "-293"},
                        {true, false, "-230", "-304"},
                        {false, false, "-200", "-300"}};
  for (const Case& c : cases) {
    // The same object is computed four times, so compute must start again from the inputs and not
    // add to earlier results. With both boxes on, the assets are 100 - 300 + (10 - 40) + (5 - 1) =
    // -226.
    w.compute(c.dep, c.enc);
    EXPECT_EQ(w.saldoAtivo, m(c.ativo)) << c.dep << c.enc;
    EXPECT_EQ(w.saldoPassivo, m(c.passivo)) << c.dep << c.enc;
    EXPECT_EQ(w.saldoAtivoAnt, m("50"));
    EXPECT_EQ(w.saldoPassivoAnt, m("80"));
    EXPECT_EQ(w.variacaoAt, m("50") - m(c.ativo));
    EXPECT_EQ(w.circulanteAnt, m("-30"));
    EXPECT_EQ(w.circulanteAtual, m(c.ativo) - m(c.passivo));
    EXPECT_EQ(w.circulanteVar, w.variacaoAt - w.variacaoPas);
  }
  EXPECT_EQ(DoarWorkingCapital::fieldNames().size(), 34);
  EXPECT_EQ(DoarWorkingCapital::fieldNames().at(7), QStringLiteral("PAS_Credito_Depreciado"));
}

TEST(DoarTexts, ValuesAreWrittenShortestWithAPoint) {
  const std::pair<const char*, const char*> values[] = {
      {"1500.50", "1500.5"}, {"0", "0"}, {"-12.3456", "-12.3456"}, {"1234567.8", "1234567.8"}, {"7", "7"}};
  // Trailing zeros are dropped and no thousands separator is written.
  for (const auto& [value, text] : values)
    EXPECT_EQ(DoarReport::decimalText(m(value)), QString::fromLatin1(text));
}

} // namespace
