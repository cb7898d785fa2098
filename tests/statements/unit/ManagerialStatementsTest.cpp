// What the managerial statements and the financial ratios compute without a
// database: the periods and their headings, the totals' captions, and the
// ten ratio texts.

#include "tests/support/QStringPrinter.h"

#include "statements/FinancialRatiosReport.h"
#include "statements/ManagerialDreReport.h"

#include <gtest/gtest.h>

namespace ld::statements {
namespace {

// Writes both ends of a period as one text, so a failed comparison shows the dates.
QString span(const DrePeriod& p) {
  return p.start.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('-') +
         p.end.toString(QStringLiteral("dd/MM/yyyy"));
}

TEST(ManagerialPeriods, MonthlyAndYearlyWindows) {
  // Periods run backwards from the chosen one. A yearly period is the twelve months that end with
  // the chosen month: February 2012 gives 1 March 2011 to 29 February 2012. Its heading is the
  // year of its end, and the last day follows the leap years, as 2008 and 2011 show.
  const struct {
    bool monthly;
    int month;
    int year;
    std::vector<const char*> spans;
    std::vector<const char*> headings;
  } cases[] = {
      {true,
       3,
       2010,
       {"01/03/2010-31/03/2010", "01/02/2010-28/02/2010", "01/01/2010-31/01/2010", "01/12/2009-31/12/2009",
        "01/11/2009-30/11/2009", "01/10/2009-31/10/2009"},
       {"Março/2010", "Fevereiro/2010", "Janeiro/2010", "Dezembro/2009", "Novembro/2009", "Outubro/2009"}},
      {false,
       2,
       2012,
       {"01/03/2011-29/02/2012", "01/03/2010-28/02/2011", "01/03/2009-28/02/2010", "01/03/2008-28/02/2009",
        "01/03/2007-29/02/2008", "01/03/2006-28/02/2007"},
       {"2012", "2011", "2010", "2009", "2008", "2007"}},
      {false,
       12,
       2024,
       {"01/01/2024-31/12/2024", "01/01/2023-31/12/2023", "01/01/2022-31/12/2022", "01/01/2021-31/12/2021",
        "01/01/2020-31/12/2020", "01/01/2019-31/12/2019"},
       {"2024", "2023", "2022", "2021", "2020", "2019"}},
  };
  for (const auto& c : cases) {
    const auto periods = managerialPeriods(c.monthly, c.month, c.year);
    // The spans and headings are read by index, so each case must list six of both.
    for (std::size_t k = 0; k < 6; ++k) {
      EXPECT_EQ(span(periods[k]), QString::fromLatin1(c.spans[k])) << c.month << "/" << c.year << " #" << k;
      EXPECT_EQ(periodHeading(c.monthly, periods[k]), QString::fromUtf8(c.headings[k]));
    }
  }
  EXPECT_EQ(periodTemplate(4), QStringLiteral("rbDREGerencial_A4.rtm"));
}

TEST(ManagerialCaptions, TotalsFollowThePreviousRowsType) {
  const Money profit = Money::fromInt(10);
  const Money loss = Money::fromInt(-10);
  // For types 1, 0, 2 and 3 the caption does not depend on the sign; a loss is passed to show
  // this. S and R do change, and a zero amount counts as a loss.
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("1"), loss), QStringLiteral("RECEITA LÍQUIDA  = > "));
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("0"), loss), QStringLiteral("LUCRO BRUTO  = > "));
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("2"), loss), QStringLiteral("LUCRO OPERACIONAL = > "));
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("3"), loss), QStringLiteral("LUCRO DO PERÍODO = > "));
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("S"), profit),
            QStringLiteral("LUCRO ANTES DO IMPOSTO DE RENDA  = > "));
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("S"), Money()),
            QStringLiteral("PREJUÍZO ANTES DO IMPOSTO DE RENDA  = > "));
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("R"), profit),
            QStringLiteral("LUCRO DEPOIS DO IMPOSTO DE RENDA  = > "));
  EXPECT_EQ(managerialTotalCaption(QStringLiteral("R"), loss),
            QStringLiteral("PREJUÍZO DEPOIS DO IMPOSTO DE RENDA  = > "));
  // An empty type, as a spacer leaves behind, gives no caption.
  EXPECT_EQ(managerialTotalCaption(QString(), profit), QString());

  // Rows of a statement in print order (id, type, grade) and the previous
  // type each leaves; grade 5 is the last grade. A last-grade provision
  // account still sets it, so its result row gets a caption.
  const struct {
    db::Value id;
    const char* type;
    const char* grade;
    const char* after;
  } rows[] = {
      {db::Value(22), "1", "3", "1"}, {db::Value(24), "1", "5", "1"}, {db::Value(), "1", "", "1"},
      {db::Value(0), "", "", ""},     {db::Value(44), "S", "5", "S"}, {db::Value(), "S", "", "S"},
      {db::Value(0), "", "", ""},     {db::Value(28), "0", "5", ""},
  };
  // The type is carried from row to row, so the order of the table is part of the check. A total
  // with a NULL id leaves it as it was, and a spacer with id 0 clears it. The last row, an
  // ordinary account of the last grade, does not set it, so it stays empty after the spacer.
  QString previous;
  for (const auto& r : rows) {
    previous = nextPreviousType(previous, r.id, QString::fromLatin1(r.type), QString::fromLatin1(r.grade), 5);
    EXPECT_EQ(previous, QString::fromLatin1(r.after)) << r.type << " " << r.grade;
  }
}

TEST(FinancialRatios, TextsWithDecimalCommaAndZeroDivisors) {
  const report::FormatSettings br; // decimal comma, thousands point
  const auto money = [](const char* text) { return *Money::parse(std::string_view(text), '.'); };
  {
    // ppLiquidezCorrente divides the first amount by the second, with four decimals. The economic
    // ratio divides the fifth by the second plus the fourth, 250000 / 100000 = 2,500, and the debt
    // ratio is its inverse, 0,400.
    const auto t =
        financialRatioTexts({money("150000"), money("100000"), money("0"), money("0"), money("250000")}, br);
    EXPECT_EQ(t.at(QStringLiteral("ppLiquidezCorrente")),
              QStringLiteral("150.000,0000 / 100.000,0000 = 1,5000"));
    EXPECT_EQ(t.at(QStringLiteral("ppAnaliseIndiceCurtoPrazo")), QStringLiteral("1,5000"));
    EXPECT_EQ(t.at(QStringLiteral("ppAnaliseIndiceLongoPrazo")), QStringLiteral("1,500"));
    EXPECT_EQ(t.at(QStringLiteral("ppSituacaoEconomica")),
              QStringLiteral("250.000,000 / 100.000,000 = 2,500"));
    EXPECT_EQ(t.at(QStringLiteral("ppEndividamento")), QStringLiteral("100.000,000 / 250.000,000 = 0,400"));
    EXPECT_EQ(t.at(QStringLiteral("ppIndiceEndividamento")), QStringLiteral("40,00 %"));
  }
  {
    // Here the third and fourth amounts count. General liquidity is (90000 + 10000) / (45000 +
    // 55000) = 1, and the degree of debt is the second amount's share of the same divisor, 45000 /
    // 100000.
    const auto t = financialRatioTexts(
        {money("90000"), money("45000"), money("10000"), money("55000"), money("300000")}, br);
    EXPECT_EQ(t.at(QStringLiteral("ppIndiceGrauEndividamento")), QStringLiteral("45,00 %"));
    EXPECT_EQ(t.at(QStringLiteral("ppGrauEndividamento")),
              QStringLiteral("45.000,000 / 100.000,000 = 0,450"));
    EXPECT_EQ(t.at(QStringLiteral("ppIndiceLiquidezGeral")),
              QStringLiteral("100.000,0000 / 100.000,0000 = 1,0000"));
    // (PC + ELP) / AT = 1/3 rounds to 0,33 before it prints.
    EXPECT_EQ(t.at(QStringLiteral("ppIndiceEndividamento")), QStringLiteral("33,00 %"));
  }
  // Which labels stay "0" by divisor.
  const struct {
    const char* pc;
    const char* elp;
    const char* at;
    std::vector<const char*> zero;
  } cases[] = {
      {"0", "1000", "5000", {"ppLiquidezCorrente", "ppAnaliseIndiceCurtoPrazo"}},
      {"0",
       "0",
       "5000",
       {"ppLiquidezCorrente", "ppAnaliseIndiceCurtoPrazo", "ppIndiceLiquidezGeral",
        "ppAnaliseIndiceLongoPrazo", "ppSituacaoEconomica", "ppIndiceEconomica", "ppGrauEndividamento",
        "ppIndiceGrauEndividamento"}},
      {"1000", "1000", "0", {"ppEndividamento", "ppIndiceEndividamento"}},
  };
  for (const auto& c : cases) {
    const auto t =
        financialRatioTexts({money("1500"), money(c.pc), money("100"), money(c.elp), money(c.at)}, br);
    // The labels that print "0" are collected from the whole result, so a label that turns to "0"
    // without being listed fails as well as one that does not.
    std::vector<std::string> zeros;
    for (const auto& [name, text] : t)
      if (text == QLatin1String("0")) zeros.push_back(name.toStdString());
    std::vector<std::string> want;
    for (const char* n : c.zero)
      want.emplace_back(n);
    // The result yields its labels in name order, so the expected names are sorted to match before
    // the lists are compared.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(zeros, want) << c.pc << " " << c.elp << " " << c.at;
  }
  // A quotient past 64 bits (1e9 over 0,01 needs 1e19 at eight decimals)
  // prints as a zero divisor does; the ratios that fit still print.
  {
    const auto t = financialRatioTexts(
        {money("1000000000"), money("0.01"), money("0"), money("0"), money("1000000000")}, br);
    // The first two labels divide by the second amount and the other four by the second plus the
    // fourth. Both divisors are 0,01 here, so all six quotients are too large.
    for (const char* name : {"ppLiquidezCorrente", "ppAnaliseIndiceCurtoPrazo", "ppIndiceLiquidezGeral",
                             "ppAnaliseIndiceLongoPrazo", "ppSituacaoEconomica", "ppIndiceEconomica"})
      EXPECT_EQ(t.at(QString::fromLatin1(name)), QStringLiteral("0")) << name;
    EXPECT_EQ(t.at(QStringLiteral("ppIndiceGrauEndividamento")), QStringLiteral("100,00 %"));
    // A quotient that is merely tiny is not treated as a zero divisor: the full text is printed,
    // with 0,000 as its result.
    EXPECT_EQ(t.at(QStringLiteral("ppEndividamento")), QStringLiteral("0,010 / 1.000.000.000,000 = 0,000"));
  }
}

} // namespace
} // namespace ld::statements
