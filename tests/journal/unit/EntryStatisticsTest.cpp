/*
 * Checks the helpers behind the entry statistics page, from what the page offers to the statement
 * it runs. The first tests cover the year list, February's last day and the Portuguese month
 * names. The next one walks the three modes and checks labels, visible controls, chart pages and
 * print titles. The last test builds a request and a context, turns them into a call, and compares
 * the named parameters with the SQL text that uses them. No state is shared between the tests, so
 * they can run in any order.
 */
#include "journal/EntryStatistics.h"
#include "journal/WorkbenchContext.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::journal;

namespace {

TEST(EntryStatisticsTest, YearListRunsFrom1995PastTheCurrentAndTheWorkingYear) {
  struct Case {
    int current;
    int working;
    const char* last;
  };
  // The last year is the later of the current year plus one and the working year: 2026 with 2031
  // ends at 2031, while 2019 with 2015 ends at 2020.
  const Case cases[] = {{2026, 2026, "2027"}, {2026, 2031, "2031"}, {2019, 2015, "2020"}};
  for (const Case& c : cases) {
    const QStringList years = statisticsYears(c.current, c.working);
    EXPECT_EQ(years.front(), QStringLiteral("1995"));
    EXPECT_EQ(years.back(), QString::fromLatin1(c.last)) << c.current << " " << c.working;
    EXPECT_TRUE(years.contains(QString::number(c.current)));
    // The size catches a skipped or doubled year that the two ends would not show: 1995 to 2027
    // must hold 33 entries.
    EXPECT_EQ(years.size(), years.back().toInt() - 1995 + 1);
  }
}

TEST(EntryStatisticsTest, FebruaryEndsOnItsLeapDay) {
  // The century years test the full Gregorian rule: 2000 divides by 400 and keeps its leap day,
  // 2100 divides only by 100 and ends on the 28th.
  const std::pair<int, const char*> cases[] = {{2024, "29"}, {2023, "28"}, {2000, "29"}, {2100, "28"}};
  for (const auto& [year, day] : cases)
    EXPECT_EQ(februaryLastDay(year), QString::fromLatin1(day)) << year;
  EXPECT_EQ(monthName(QDate(2024, 3, 31)), QString::fromUtf8("março"));
  EXPECT_EQ(monthName(QDate(2024, 12, 31)), QStringLiteral("dezembro"));
}

TEST(EntryStatisticsTest, EachModeShowsItsControlsAndChartPages) {
  struct Case {
    StatisticsMode mode;
    bool account;
    bool yearShown;
    const char* yearLabel;
    const char* periodLabel;
    const char* barPage;
    const char* piePage;
  };
  const Case cases[] = {
      {StatisticsMode::Entries, false, true, "Ano", "Período", "Barra", "Pizza"},
      {StatisticsMode::Account, true, true, "Ano", "Período", "Barra", "Pizza"},
      {StatisticsMode::User, false, false, "Data Inicial", "Data Final", "BarraU", "PizzaU"},
  };
  for (const Case& c : cases) {
    const StatisticsModeView v = statisticsModeView(c.mode);
    const int mode = static_cast<int>(c.mode);
    EXPECT_EQ(v.accountEnabled, c.account) << mode;
    EXPECT_EQ(v.yearAndPeriodShown, c.yearShown) << mode;
    // Dates and year with period exclude each other, so one flag in the table decides both
    // expectations.
    EXPECT_EQ(v.datesShown, !c.yearShown) << mode;
    EXPECT_EQ(v.yearLabel, QString::fromUtf8(c.yearLabel)) << mode;
    EXPECT_EQ(v.periodLabel, QString::fromUtf8(c.periodLabel)) << mode;
    // The page is chosen from mode and chart together. Entries and Account share their pages,
    // while User has a pair of its own.
    EXPECT_EQ(statisticsChartPageName(statisticsChartPage(c.mode, StatisticsChart::Bar)),
              QString::fromLatin1(c.barPage));
    EXPECT_EQ(statisticsChartPageName(statisticsChartPage(c.mode, StatisticsChart::Pie)),
              QString::fromLatin1(c.piePage));
  }
  EXPECT_EQ(statisticsPrintTitle(StatisticsMode::User),
            QString::fromUtf8("Estatística de Lançamento Rarorivu por Usuário"));
  EXPECT_EQ(statisticsPrintTitle(StatisticsMode::Account),
            QString::fromUtf8("Estatística de Saldos por Conta"));
  EXPECT_EQ(statisticsPrintTitle(StatisticsMode::Entries),
            QString::fromUtf8("Estatística de Lançamento Rarorivu por Período"));
  EXPECT_EQ(statisticsPrintSubtitle(StatisticsMode::Account, QStringLiteral("CAIXA")),
            QStringLiteral("Conta: CAIXA"));
  // Only the Account mode names the account in its subtitle; here the same name is passed and must
  // be ignored.
  EXPECT_EQ(statisticsPrintSubtitle(StatisticsMode::User, QStringLiteral("CAIXA")), QString());
}

TEST(EntryStatisticsTest, AccountCallPassesTheFixedArgumentsAndTheCompanysLastGrade) {
  WorkbenchContext context;
  context.Company = 7;
  context.ExerciseStart = QDate(2024, 1, 1);
  context.LastGrau = 9; // the company header's grade is what counts
  StatisticsRequest r;
  r.mode = StatisticsMode::Account;
  r.year = QStringLiteral("2024");
  r.period = StatisticsPeriod::Quarterly;
  r.account = 7011;
  const StatisticsCall call = statisticsCall(r, context, 4);
  QStringList got;
  for (const auto& [name, value] : call.params)
    got << name + QLatin1Char('=') + (value.isNull() ? QStringLiteral("null") : value.toString());
  // The expected PEXERCICIO text is taken from the call itself, so this list proves only its
  // place; its date is checked separately below. Quarterly becomes PTIPO=1, and 2024 gives 29 as
  // February's last day.
  EXPECT_EQ(got, (QStringList{"PID_EMPRESA=7", "PID_PLANO=7011", "PID_FILIAL_INI=0", "PID_FILIAL_FIM=0",
                              "PID_CUSTO_INI=0", "PID_CUSTO_FIM=0",
                              "PEXERCICIO=" + call.param("PEXERCICIO").toString(), "PTIPO1=N", "PTIPO2=E",
                              "PTIPO3=D", "PTIPOSELECAO=P", "PANO=2024", "PULT_DIA_FEVEREIRO=29", "PTIPO=1",
                              "PLAST_GRAU=4"}));
  EXPECT_EQ(call.param(QStringLiteral("PEXERCICIO")).toDate(), QDate(2024, 1, 1));
  // Every parameter the statement names is given, in the statement's order.
  qsizetype at = 0;
  // Each search starts where the previous name was found. A name that is absent gives -1, and one
  // that stands only earlier in the statement is not found either, so both fail the comparison
  // with at - 1.
  for (const auto& [name, value] : call.params) {
    const qsizetype found = call.sql.indexOf(QLatin1Char(':') + name, at);
    EXPECT_GT(found, at - 1) << name.toStdString();
    at = found;
  }

  // The request is reused with its account still set. Entries mode must yield 4 parameters instead
  // of the 15 above, with 28 for 2023 and 0 for Monthly.
  r.mode = StatisticsMode::Entries;
  r.year = QStringLiteral("2023");
  r.period = StatisticsPeriod::Monthly;
  const StatisticsCall entries = statisticsCall(r, context, 4);
  EXPECT_EQ(entries.param(QStringLiteral("PULT_DIA_FEVEREIRO")).toString(), QStringLiteral("28"));
  EXPECT_EQ(entries.param(QStringLiteral("PTIPO")).toString(), QStringLiteral("0"));
  EXPECT_EQ(entries.params.size(), 4);
}

} // namespace
