// The records, names, month walk and group rule of the tax authority's
// fiscal-audit files, without a database.

#include "tests/support/QStringPrinter.h"

#include "exchange/SincoFiles.h"
#include "framework/base/StrUtils.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::exchange;

namespace {

// Builds records, file names, month periods and group postings from fixed values and compares them
// with literal expected text, so a shifted column or changed fill shows up as a failure. Amounts
// enter through a parser that expects a dot as decimal separator and whose result is dereferenced
// at once, so their texts must be valid numbers. The group tests turn rows or items into entry
// records and squeeze these into one short string, which checks order, side and counterpart
// together. No state passes from one test to another.
Money sincoMoney(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

TEST(SincoRecords, EachLayoutHasItsLengthAndFields) {
  // The widths are 8 + 28 + 1 + 28 + 45 = 110: date, account, kind letter, parent account,
  // description. Codes and text are filled with blanks on the right, unlike amounts, which are
  // filled with zeros on the left.
  const QString chart =
      sincoChartRecord(QDate(2024, 3, 5), 1005, true, 1004, QStringLiteral("CAIXA E EQUIVALENTES"));
  // The length is asserted before the slices: with a wrong total, the offsets below would only
  // report follow-on failures.
  ASSERT_EQ(chart.size(), 110);
  EXPECT_EQ(chart.mid(0, 8), QStringLiteral("05032024"));
  EXPECT_EQ(chart.mid(8, 28), QStringLiteral("1005").leftJustified(28));
  EXPECT_EQ(chart.mid(36, 1), QStringLiteral("A"));
  EXPECT_EQ(chart.mid(37, 28), QStringLiteral("1004").leftJustified(28));
  EXPECT_EQ(chart.mid(65), QStringLiteral("CAIXA E EQUIVALENTES").leftJustified(45));

  // No parent: blanks in 38-65; no update date: the zero of the date scale;
  // a description longer than 45 is cut.
  const QString root = sincoChartRecord(QDate(), 1, false, std::nullopt, QString(50, QLatin1Char('x')));
  ASSERT_EQ(root.size(), 110);
  EXPECT_EQ(root.mid(0, 8), QStringLiteral("30121899"));
  EXPECT_EQ(root.mid(36, 1), QStringLiteral("S"));
  EXPECT_EQ(root.mid(37, 28), QString(28, QLatin1Char(' ')));
  EXPECT_EQ(root.mid(65), QString(45, QLatin1Char('x')));

  const QString cost = sincoCostCentreRecord(QDate(), 3, QString::fromUtf8("CENTRO ÚNICO"));
  ASSERT_EQ(cost.size(), 81);
  // Length counts characters, not UTF-8 bytes: the accented letter is two bytes in the source text
  // but one position here, so 8 + 28 + 45 stays 81.
  EXPECT_EQ(cost, QStringLiteral("30121899") + QStringLiteral("3").leftJustified(28) +
                      QString::fromUtf8("CENTRO ÚNICO").leftJustified(45));

  // The two side letters differ on purpose, so swapping them would fail. Each follows its own
  // amount: 8 + 28 + (17 + 1) + 17 + 17 + (17 + 1) = 106. The zero amount is still written as
  // seventeen zeros, never as blanks.
  const QString balance =
      sincoBalanceRecord(QDate(2024, 2, 29), 1005, sincoMoney("10"), QStringLiteral("D"),
                         sincoMoney("1234.56"), sincoMoney("0"), sincoMoney("1244.56"), QStringLiteral("C"));
  ASSERT_EQ(balance.size(), 106);
  EXPECT_EQ(balance, QStringLiteral("29022024") + QStringLiteral("1005").leftJustified(28) +
                         QStringLiteral("00000000000001000D") + QStringLiteral("00000000000123456") +
                         QStringLiteral("00000000000000000") + QStringLiteral("00000000000124456C"));

  // The missing cost centre sits between two filled codes, so its 28 blanks prove that an absent
  // value keeps its column. The entry number takes all 12 of its positions, and the 200-character
  // history has to be cut to 150.
  SincoEntryRecord entry{QDate(2024, 1, 31),    1005,
                         std::nullopt,          1011,
                         sincoMoney("1234.56"), QLatin1Char('D'),
                         123456789012LL,        QString(200, QLatin1Char('h'))};
  const QString line = entry.line();
  ASSERT_EQ(line.size(), 284);
  EXPECT_EQ(line.mid(0, 8), QStringLiteral("31012024"));
  EXPECT_EQ(line.mid(8, 28), QStringLiteral("1005").leftJustified(28));
  EXPECT_EQ(line.mid(36, 28), QString(28, QLatin1Char(' ')));
  EXPECT_EQ(line.mid(64, 28), QStringLiteral("1011").leftJustified(28));
  EXPECT_EQ(line.mid(92, 17), QStringLiteral("00000000000123456"));
  EXPECT_EQ(line.mid(109, 1), QStringLiteral("D"));
  // These twelve positions between the side and the number stay blank; dropping them would move
  // the number and the history to the left.
  EXPECT_EQ(line.mid(110, 12), QString(12, QLatin1Char(' ')));
  EXPECT_EQ(line.mid(122, 12), QStringLiteral("123456789012"));
  EXPECT_EQ(line.mid(134), QString(150, QLatin1Char('h')));
}

TEST(SincoRecords, AmountsAndTextsKeepTheRecordWhole) {
  // Amounts are written in hundredths without a separator: 1234.56 gives 123456 behind eleven
  // zeros. Half a hundredth rounds up to 1. A minus sign stands after the fill and uses one of the
  // 17 positions, hence twelve zeros before -1234.
  const struct {
    const char* amount;
    const char* written;
  } amounts[] = {{"1234.56", "00000000000123456"},
                 {"0", "00000000000000000"},
                 {"0.005", "00000000000000001"},
                 {"-12.34", "000000000000-1234"},
                 {"1000000", "00000000100000000"}};
  for (const auto& a : amounts)
    EXPECT_EQ(sincoAmount(sincoMoney(a.amount)), QString::fromLatin1(a.written)) << a.amount;
  // The spelling of the shared zero-fill helper, signs and rounding included.
  for (const char* v : {"0.05", "-0.05", "-0.005", "-1234.565", "999999999999.99", "-7", "0.1"})
    EXPECT_EQ(sincoAmount(sincoMoney(v)), CurrencyToDigits(17, sincoMoney(v))) << v;

  // Line breaks in a history become blanks; the record stays one line.
  SincoEntryRecord entry{QDate(2024, 1, 2),
                         1,
                         0,
                         std::nullopt,
                         sincoMoney("1"),
                         QLatin1Char('C'),
                         7,
                         QStringLiteral("A|B\r\nC\nD")};
  const QString line = entry.line();
  EXPECT_EQ(line.size(), 284);
  EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
  // Each break character becomes its own blank, so the CR LF pair leaves two and the single LF
  // one. The ninth character is already fill, and the vertical bar passes unchanged.
  EXPECT_EQ(line.mid(134, 9), QStringLiteral("A|B  C D "));
}

TEST(SincoRecords, FileNamesCarryCompanyAndPeriod) {
  const QDate start(2024, 1, 1);
  const QDate end(2024, 12, 31);
  // The company number is filled to four digits but not cut to them: 1 gives 0001, while 12345
  // keeps all five. A folder with or without a trailing slash gives the same path.
  EXPECT_EQ(sincoFileName(QStringLiteral("/tmp/x"), SincoFile::Chart, 1, start, end),
            QStringLiteral("/tmp/x/Plano de Contas-0001-01012024-31122024.txt"));
  EXPECT_EQ(sincoFileName(QStringLiteral("/tmp/x/"), SincoFile::CostCentres, 12, start, end),
            QStringLiteral("/tmp/x/Centro de Custo-0012-01012024-31122024.txt"));
  EXPECT_EQ(sincoFileName(QStringLiteral("/tmp/x"), SincoFile::Entries, 1, start, end),
            QStringLiteral("/tmp/x/Lancamentos-0001-01012024-31122024.txt"));
  EXPECT_EQ(sincoFileName(QStringLiteral("/tmp/x"), SincoFile::Balances, 12345, start, end),
            QStringLiteral("/tmp/x/Saldos-12345-01012024-31122024.txt"));
}

struct MonthWalkCase {
  const char* name;
  QDate start;
  QDate end;
  std::vector<SincoPeriod> periods;
};

TEST(SincoMonthWalk, PeriodsFollowTheStartAndEndOnMonthEnds) {
  // Each later start is one month after the previous start, not after the original one: 31 January
  // becomes 28 February, and then 28 March rather than 31 March. A period closes on its month's
  // last day and is kept only if that day is not past the requested end, so an end of 28 February
  // 2024 loses the period closing on the 29th.
  const MonthWalkCase cases[] = {
      {"one whole month", QDate(2024, 5, 1), QDate(2024, 5, 31), {{QDate(2024, 5, 1), QDate(2024, 5, 31)}}},
      {"leap February",
       QDate(2024, 1, 1),
       QDate(2024, 3, 31),
       {{QDate(2024, 1, 1), QDate(2024, 1, 31)},
        {QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 3, 1), QDate(2024, 3, 31)}}},
      {"a start on the 31st is cut and stays cut",
       QDate(2023, 1, 31),
       QDate(2023, 4, 30),
       {{QDate(2023, 1, 31), QDate(2023, 1, 31)},
        {QDate(2023, 2, 28), QDate(2023, 2, 28)},
        {QDate(2023, 3, 28), QDate(2023, 3, 31)},
        {QDate(2023, 4, 28), QDate(2023, 4, 30)}}},
      {"mid-month start",
       QDate(2024, 11, 15),
       QDate(2025, 1, 31),
       {{QDate(2024, 11, 15), QDate(2024, 11, 30)},
        {QDate(2024, 12, 15), QDate(2024, 12, 31)},
        {QDate(2025, 1, 15), QDate(2025, 1, 31)}}},
      {"an end inside the last month drops it",
       QDate(2024, 1, 1),
       QDate(2024, 2, 28),
       {{QDate(2024, 1, 1), QDate(2024, 1, 31)}}},
      {"an end before the first month's end", QDate(2024, 1, 1), QDate(2024, 1, 30), {}},
      {"start after end", QDate(2024, 3, 1), QDate(2024, 2, 1), {}},
  };
  for (const MonthWalkCase& c : cases)
    EXPECT_EQ(sincoPeriods(c.start, c.end), c.periods) << c.name;

  // A whole leap year: twelve months, each ending on its last day.
  const auto year = sincoPeriods(QDate(2024, 1, 1), QDate(2024, 12, 31));
  // Asserted, not just expected, because the loop below indexes twelve elements.
  ASSERT_EQ(year.size(), 12u);
  for (int m = 0; m < 12; ++m) {
    const QDate first(2024, m + 1, 1);
    EXPECT_EQ(year[static_cast<size_t>(m)], (SincoPeriod{first, QDate(2024, m + 1, first.daysInMonth())}));
  }
}

// What a record says, in short: side, account, cost centre, counterpart.
QString sincoSummary(const std::vector<SincoEntryRecord>& records) {
  // A null code prints as nothing and a zero code as "0", so the summaries can tell "C 11/>5" from
  // "C 11/0>5".
  const auto code = [](const std::optional<std::int64_t>& v) { return v ? QString::number(*v) : QString(); };
  QStringList parts;
  for (const SincoEntryRecord& r : records)
    parts << QStringLiteral("%1 %2/%3>%4")
                 .arg(r.side)
                 .arg(code(r.account), code(r.costCentre), code(r.counterpart));
  return parts.join(QStringLiteral("; "));
}

// A zero account means the row lacks that side. A debit gets cost centre 1, while the credit cost
// centre is left at its default, which the expected texts show as 0.
SincoGroupRow sincoRow(std::int64_t debit, std::int64_t credit, const char* amount = "100") {
  SincoGroupRow r;
  r.data = QDate(2024, 3, 1);
  r.plano_debito = debit;
  r.custo_debito = debit ? 1 : 0;
  r.plano_credito = credit;
  r.valor = sincoMoney(amount);
  r.numero_lancamento = 9;
  r.historico = QStringLiteral("H");
  return r;
}

TEST(SincoGroupRule, CounterpartsOfAGroup) {
  // The side with fewer accounts supplies the counterpart for the other: one debit 5 against three
  // credits puts 5 on each credit and leaves the debit's own counterpart blank. On a tie the last
  // credit serves both sides: with 5 and 6 against 11 and 12, even credit 11 names 12, and only 12
  // stays blank. A row with both sides yields two records, debit first, that name each other.
  const struct {
    const char* name;
    std::vector<SincoGroupRow> rows;
    const char* expected;
  } cases[] = {
      {"one debit against three credits",
       {sincoRow(5, 0, "300"), sincoRow(0, 11), sincoRow(0, 12), sincoRow(0, 13)},
       "D 5/1>; C 11/0>5; C 12/0>5; C 13/0>5"},
      {"three debits against one credit",
       {sincoRow(5, 0), sincoRow(6, 0), sincoRow(7, 0), sincoRow(0, 11, "300")},
       "D 5/1>11; D 6/1>11; D 7/1>11; C 11/0>"},
      {"as many debits as credits: the last credit",
       {sincoRow(5, 0), sincoRow(6, 0), sincoRow(0, 11), sincoRow(0, 12)},
       "D 5/1>12; D 6/1>12; C 11/0>12; C 12/0>"},
      {"an item with both sides names its own other side", {sincoRow(5, 11)}, "D 5/1>11; C 11/0>5"},
      {"both-sided items beside one-sided ones",
       {sincoRow(5, 11), sincoRow(6, 0, "200"), sincoRow(0, 12), sincoRow(0, 13)},
       "D 5/1>11; C 11/0>5; D 6/1>; C 12/0>6; C 13/0>6"},
      {"debits only: no counterpart", {sincoRow(5, 0), sincoRow(6, 0)}, "D 5/1>; D 6/1>"},
      {"an empty group", {}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sincoSummary(GravarGrupo(c.rows)), QString::fromLatin1(c.expected)) << c.name;
}

TEST(SincoGroupRule, ItemsOutsideAGroupAndTheBuffer) {
  SincoItem item;
  item.date = QDate(2024, 3, 4);
  item.amount = sincoMoney("10");
  item.item = 77;
  item.debitAccount = 5;
  item.creditAccount = 11;
  item.debitCostCentre = 2;
  item.history = QStringLiteral("PAGTO");
  item.complement = QStringLiteral("NF 1");
  // Debit first, then credit; a null cost centre stays blank; history and
  // complement joined by a blank.
  const auto both = plainItemRecords(item);
  EXPECT_EQ(sincoSummary(both), QStringLiteral("D 5/2>11; C 11/>5"));
  EXPECT_EQ(both.front().history, QStringLiteral("PAGTO NF 1"));

  // Without its debit the item yields a single record, and its counterpart is blank because there
  // is no other side to name.
  SincoItem creditOnly = item;
  creditOnly.debitAccount.reset();
  EXPECT_EQ(sincoSummary(plainItemRecords(creditOnly)), QStringLiteral("C 11/>"));

  // In a group: null codes become 0, the complement follows directly.
  const SincoGroupRow row = sincoGroupRow(creditOnly);
  // Zero replaces null here because group rows mark a missing side with 0; outside a group the
  // same missing cost centre stays blank.
  EXPECT_EQ(row.plano_debito, 0);
  EXPECT_EQ(row.custo_credito, 0);
  EXPECT_EQ(row.historico, QStringLiteral("PAGTONF 1"));
}

TEST(SincoRequestCheck, AStartAfterTheEndIsRefused) {
  SincoRequest r;
  r.start = QDate(2024, 3, 2);
  r.end = QDate(2024, 3, 1);
  EXPECT_EQ(r.refusal(), std::optional<QString>(QStringLiteral("Data inicial maior que data final!")));
  // Equal dates are accepted, so a request may cover a single day; only a start strictly after the
  // end is refused.
  r.end = r.start;
  EXPECT_EQ(r.refusal(), std::nullopt);
}

} // namespace
