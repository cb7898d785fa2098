// Day balances of one account (SP_SALDO_CONTA_DIA) and of a subtree
// (SP_SALDO_CONTA_DIA_SINTETICA): month rows for whole months, the last-grade
// accounts' entries for the days of a month that is not over, the exercise
// as the lower bound, Gregorian month ends, selections and entry kinds.

#include "tests/books/db/DayBalanceFixture.h"

namespace ld::test::books {
namespace {

QDate dayOf(int y, int m, int day) {
  return {y, m, day};
}

// Local account numbers of the journal chart.
constexpr int kDisponivel = 3;  // "1.1.01"
constexpr int kDayCaixa = 5;    // "1.1.01.001.0001"
constexpr int kDayVeiculos = 6; // "1.1.01.001.0002"
constexpr int kDayFornecedor = 11;
constexpr int kCapital = 13;

// Month rows that differ from the entries on purpose: January carries 5000
// and February 900 that no entry explains, and the previous exercise has an
// opening row and a December row of its own. (The journal's invariant does
// not hold here by design; the honest fixtures below check it.)
class PlantedRowsTest : public DayBalanceDb {
protected:
  void SetUp() override {
    DayBalanceDb::SetUp();
    setOpening(kDisponivel, exercise(), "1000");
    setOpening(kDayCaixa, exercise(), "600");
    setOpening(kDisponivel, dayOf(2023, 1, 1), "55555");
    setOpening(kDayCaixa, dayOf(2023, 1, 1), "55555");
    entry(dayOf(2023, 12, 20), kDayCaixa, kDayFornecedor, "3");
    entry(dayOf(2024, 1, 10), kDayCaixa, kDayFornecedor, "100");
    entry(dayOf(2024, 2, 5), kDayCaixa, kDayFornecedor, "30");
    entry(dayOf(2024, 2, 10), kDayVeiculos, kCapital, "20");
    entry(dayOf(2024, 2, 12), kDayCaixa, kDayVeiculos, "8"); // both sides inside 1.1.01
    entry(dayOf(2024, 2, 20), kDayCaixa, kDayFornecedor, "7");
    for (const int local : {kDisponivel, kDayCaixa}) {
      setMonthRow(local, dayOf(2023, 12, 31), "77777");
      setMonthRow(local, dayOf(2024, 1, 31), "5100");
    }
    setMonthRow(kDayCaixa, dayOf(2024, 2, 29), "945", "0");   // posted 45
    setMonthRow(kDisponivel, dayOf(2024, 2, 29), "965", "8"); // posted 65 / 8
  }
};

TEST_F(PlantedRowsTest, AccountBalanceTakesRowsForWholeMonthsAndItsEntriesForTheRest) {
  const struct {
    QDate date;
    const char* nature;
    std::string expected;
  } cases[] = {
      {dayOf(2023, 12, 31), "A", "600.00"},  // the day before the exercise: its opening only
      {dayOf(2023, 12, 20), "A", "600.00"},  // earlier still: nothing of the earlier exercise
      {dayOf(2024, 1, 15), "A", "700.00"},   // opening + entries of 1-15 January
      {dayOf(2024, 1, 31), "A", "5700.00"},  // opening + January row
      {dayOf(2024, 2, 15), "A", "5738.00"},  // + entries of 1-15 February (30 and 8)
      {dayOf(2024, 2, 29), "A", "6645.00"},  // + February row
      {dayOf(2024, 2, 15), "P", "-4538.00"}, // credit nature: opening + credits - debits
  };
  for (const auto& c : cases)
    EXPECT_EQ(dayBalance(acc(kDayCaixa), c.date, {}, {}, c.nature), c.expected)
        << c.date.toString(Qt::ISODate).toStdString() << " " << c.nature;

  // A synthetic account has no entries of its own: the single-account
  // procedure adds nothing for the days of February.
  EXPECT_EQ(dayBalance(acc(kDisponivel), dayOf(2024, 2, 15)), "6100.00");
}

TEST_F(PlantedRowsTest, SubtreeBalanceAddsTheLastGradeAccountsEntriesOnce) {
  const QString code = QStringLiteral("1.1.01");
  const struct {
    QDate date;
    std::string expected;
  } cases[] = {
      {dayOf(2023, 12, 31), "1000.00"},
      {dayOf(2024, 1, 15), "1100.00"},
      {dayOf(2024, 1, 31), "6100.00"},
      // 20 + 30 + 8 debited, 8 credited within the subtree, each once.
      {dayOf(2024, 2, 15), "6150.00"},
      {dayOf(2024, 2, 29), "7057.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(subtreeBalance(kDisponivel, code, "5", c.date), c.expected)
        << c.date.toString(Qt::ISODate).toStdString();

  // Grade 4 holds no account with entries: only the rows count.
  EXPECT_EQ(subtreeBalance(kDisponivel, code, "4", dayOf(2024, 2, 15)), "6100.00");

  // Read as a one-row select, the same answer.
  db::TransactionGuard tx(*conn);
  db::Statement s(
      *conn, *tx,
      QStringLiteral("select RRESULT from SP_SALDO_CONTA_DIA_SINTETICA(1, 0, 0, 0, 0, :P, '1.1.01', "
                     "'5', '2024-01-01', '2024-02-15', 'E', 'D', 'N', 'A', 'G')"));
  s.setParam(QStringLiteral("P"), acc(kDisponivel));
  s.open(*tx);
  ASSERT_TRUE(s.fetch());
  EXPECT_EQ(text(s.value(0)), "6150.00");
  EXPECT_FALSE(s.fetch());
}

TEST_F(PlantedRowsTest, SubtreeTotalsTakeRowsForWholeMonthsAndEntriesForTheDays) {
  const QString code = QStringLiteral("1.1.01");
  EXPECT_EQ(subtreeTotals(code, "5", dayOf(2024, 1, 1), dayOf(2024, 1, 31)), "5100.00/0.00");
  EXPECT_EQ(subtreeTotals(code, "5", dayOf(2024, 2, 1), dayOf(2024, 2, 15)), "58.00/8.00");
  EXPECT_EQ(subtreeTotals(code, "5", dayOf(2024, 1, 15), dayOf(2024, 2, 29)), "965.00/8.00");
  EXPECT_EQ(subtreeTotals(code, "5", dayOf(2024, 1, 1), dayOf(2024, 2, 15)), "5158.00/8.00");
}

// The last day of a month by the Gregorian calendar: on it the month row
// counts; on any earlier day the month's entries do. Each month holds one
// entry of 1 on its first day and a row of 1000.
TEST_F(DayBalanceDb, MonthEndsFollowTheGregorianCalendar) {
  for (const QDate month :
       {dayOf(2000, 2, 1), dayOf(2020, 2, 1), dayOf(2021, 2, 1), dayOf(2100, 2, 1), dayOf(2024, 4, 1)}) {
    entry(month, kDayCaixa, kDayFornecedor, "1");
    for (const int local : {kDisponivel, kDayCaixa})
      setMonthRow(local, dayOf(month.year(), month.month(), month.daysInMonth()), "1000");
  }
  const struct {
    QDate date;
    std::string expected;
  } cases[] = {
      {dayOf(2000, 2, 28), "1.00"}, {dayOf(2000, 2, 29), "1000.00"}, // divisible by 400: leap
      {dayOf(2020, 2, 28), "1.00"}, {dayOf(2020, 2, 29), "1000.00"}, // divisible by 4: leap
      {dayOf(2021, 2, 27), "1.00"}, {dayOf(2021, 2, 28), "1000.00"}, // common year
      {dayOf(2100, 2, 27), "1.00"}, {dayOf(2100, 2, 28), "1000.00"}, // divisible by 100 only: common
      {dayOf(2024, 4, 29), "1.00"}, {dayOf(2024, 4, 30), "1000.00"}, // a 30-day month
  };
  for (const auto& c : cases) {
    const QDate ex(c.date.year(), 1, 1);
    const std::string at = c.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(dayBalance(acc(kDayCaixa), c.date, {}, {}, "A", ex), c.expected) << at;
    EXPECT_EQ(subtreeBalance(kDisponivel, QStringLiteral("1.1.01"), "5", c.date, {}, {}, "A", ex), c.expected)
        << at;
    const std::string totals =
        subtreeTotals(QStringLiteral("1.1.01"), "5", dayOf(c.date.year(), c.date.month(), 1), c.date);
    EXPECT_EQ(totals, c.expected + "/0.00") << at;
  }
}

// Periods of whole and partial months. The rows of "1.1.01" are 1000 for
// January, 2000 for February and 4000 for March, whatever the entries say;
// the entries (5, 7, 11, 13, 17, 19 in 2020; 11, 13, 3, 17 in 2021) are
// debits of its last-grade account CAIXA.
TEST_F(DayBalanceDb, PeriodTotalsSplitIntoPartialMonthsAndWholeMonths) {
  const struct {
    QDate date;
    const char* amount;
  } posted[] = {
      {dayOf(2020, 1, 10), "5"},  {dayOf(2020, 1, 20), "7"},  {dayOf(2020, 2, 20), "11"},
      {dayOf(2020, 2, 29), "13"}, {dayOf(2020, 3, 12), "17"}, {dayOf(2020, 3, 25), "19"},
      {dayOf(2021, 2, 20), "11"}, {dayOf(2021, 2, 28), "13"}, {dayOf(2021, 3, 1), "3"},
      {dayOf(2021, 3, 12), "17"},
  };
  for (const auto& p : posted)
    entry(p.date, kDayCaixa, kDayFornecedor, p.amount);
  setMonthRow(kDisponivel, dayOf(2020, 1, 31), "1000");
  for (const int year : {2020, 2021}) {
    setMonthRow(kDisponivel, dayOf(year, 2, QDate(year, 2, 1).daysInMonth()), "2000");
    setMonthRow(kDisponivel, dayOf(year, 3, 31), "4000");
  }
  const struct {
    QDate from, to;
    std::string expected;
  } cases[] = {
      {dayOf(2020, 1, 1), dayOf(2020, 3, 31), "7000.00"},  // rows only
      {dayOf(2020, 1, 15), dayOf(2020, 3, 31), "6007.00"}, // 15-31 January + February and March rows
      {dayOf(2020, 2, 15), dayOf(2020, 3, 31), "4024.00"}, // 15-29 February 2020 + March row
      {dayOf(2021, 2, 15), dayOf(2021, 3, 31), "4024.00"}, // 15-28 February 2021 + March row
      {dayOf(2020, 1, 1), dayOf(2020, 3, 15), "3017.00"},  // January and February rows + 1-15 March
      {dayOf(2020, 1, 15), dayOf(2020, 3, 15), "2024.00"}, // 15-31 January + February row + 1-15 March
      {dayOf(2020, 3, 10), dayOf(2020, 3, 20), "17.00"},   // days of one month
      {dayOf(2020, 2, 1), dayOf(2020, 2, 28), "11.00"},    // not the end of February 2020
      {dayOf(2021, 2, 1), dayOf(2021, 2, 28), "2000.00"},  // the end of February 2021
      {dayOf(2020, 12, 15), dayOf(2021, 3, 15),
       "2020.00"}, // across the year: 2021's February row + 1-15 March
  };
  for (const auto& c : cases)
    EXPECT_EQ(subtreeTotals(QStringLiteral("1.1.01"), "5", c.from, c.to), c.expected + "/0.00")
        << c.from.toString(Qt::ISODate).toStdString() << " " << c.to.toString(Qt::ISODate).toStdString();
}

// Honest data from here on: every row comes from the posting, so the
// journal's invariant holds after each test.

TEST_F(DayBalanceDb, EntryKindsAreASetOfLetters) {
  const struct {
    QDate date;
    const char* type;
    const char* amount;
  } posted[] = {
      {dayOf(2024, 1, 10), "N", "1"}, {dayOf(2024, 1, 11), "I", "2"},  {dayOf(2024, 1, 12), "E", "4"},
      {dayOf(2024, 1, 13), "D", "8"}, {dayOf(2024, 2, 5), "N", "16"},  {dayOf(2024, 2, 6), "I", "32"},
      {dayOf(2024, 2, 7), "E", "64"}, {dayOf(2024, 2, 8), "D", "128"}, {dayOf(2024, 2, 20), "N", "256"},
  };
  for (const auto& p : posted)
    entry(p.date, kDayCaixa, kDayFornecedor, p.amount, p.type);

  const struct {
    Kinds kinds;
    std::string expected; // January's rows + entries of 1-15 February
  } cases[] = {
      {{"N", "N", "N"}, "51.00"},  {{"E", "N", "N"}, "119.00"},
      {{"N", "N", "E"}, "119.00"}, {{"E", "E", "E"}, "119.00"},
      {{"N", "D", "N"}, "187.00"}, {{"D", "E", "N"}, "255.00"},
      {{"L", "9", ""}, "51.00"},   {{db::Value(), db::Value(), db::Value()}, "51.00"},
  };
  const Selection all;
  for (const auto& c : cases) {
    const std::string letters = c.kinds.t1.toString().toStdString() + "," +
                                c.kinds.t2.toString().toStdString() + "," +
                                c.kinds.t3.toString().toStdString();
    EXPECT_EQ(dayBalance(acc(kDayCaixa), dayOf(2024, 2, 15), all, c.kinds), c.expected) << letters;
    EXPECT_EQ(subtreeBalance(kDisponivel, QStringLiteral("1.1.01"), "5", dayOf(2024, 2, 15), all, c.kinds),
              c.expected)
        << letters;
    EXPECT_EQ(
        subtreeTotals(QStringLiteral("1.1.01"), "5", dayOf(2024, 1, 1), dayOf(2024, 2, 15), all, c.kinds),
        c.expected + "/0.00")
        << letters;
    EXPECT_EQ(accountTotals(acc(kDayCaixa), dayOf(2024, 1, 1), dayOf(2024, 2, 15), all, c.kinds),
              c.expected + "/0.00")
        << letters;
  }
  EXPECT_EQ(invariant(), QString());
}

// Branch and cost-centre selections read their own tables within their
// ranges, for the opening, the month rows and the entries alike, and add up
// to the whole company.
TEST_F(DayBalanceDb, SelectionsReadTheirTablesWithinTheirRanges) {
  const std::pair<int, int> b1c1{1, 1}, b1c2{1, 2}, b2c1{2, 1};
  exec(QStringLiteral("insert into PLANO_SALDO_ANTERIOR values (1, :P, '2024-01-01', 7)"),
       {{QStringLiteral("P"), acc(kDayCaixa)}});
  exec(QStringLiteral("insert into FILIAL_SALDO_ANTERIOR values (1, 1, :P, '2024-01-01', 3)"),
       {{QStringLiteral("P"), acc(kDayCaixa)}});
  exec(QStringLiteral("insert into FILIAL_SALDO_ANTERIOR values (1, 2, :P, '2024-01-01', 4)"),
       {{QStringLiteral("P"), acc(kDayCaixa)}});
  for (const auto& [branch, cost, amount] : {std::tuple{1, 1, 1}, std::tuple{1, 2, 2}, std::tuple{2, 1, 4}})
    exec(QStringLiteral("insert into CENTRO_CUSTO_SALDO_ANTERIOR values (1, :F, :P, :C, '2024-01-01', :S)"),
         {{QStringLiteral("F"), branch},
          {QStringLiteral("P"), acc(kDayCaixa)},
          {QStringLiteral("C"), cost},
          {QStringLiteral("S"), amount}});
  entry(dayOf(2024, 1, 10), kDayCaixa, kDayFornecedor, "100", "N", b1c1);
  entry(dayOf(2024, 1, 11), kDayCaixa, kDayFornecedor, "200", "N", b1c2);
  entry(dayOf(2024, 1, 12), kDayCaixa, kDayFornecedor, "400", "N", b2c1);
  entry(dayOf(2024, 2, 5), kDayCaixa, kDayFornecedor, "10", "N", b1c1);
  entry(dayOf(2024, 2, 6), kDayCaixa, kDayFornecedor, "20", "N", b1c2);
  entry(dayOf(2024, 2, 7), kDayCaixa, kDayFornecedor, "40", "N", b2c1);
  entry(dayOf(2024, 2, 9), kDayFornecedor, kDayCaixa, "5", "N", b1c1, b1c2);

  const struct {
    Selection selection;
    std::string balance;
    std::string totals; // 1 January to 15 February
  } cases[] = {
      {{"G"}, "772.00", "770.00/5.00"},
      {{"X"}, "772.00", "770.00/5.00"},
      {{"F", 1, 2}, "772.00", "770.00/5.00"},
      {{"F", 1, 1}, "328.00", "330.00/5.00"},
      {{"F", 2, 2}, "444.00", "440.00/0.00"},
      {{"C", 1, 1, 2, 2}, "217.00", "220.00/5.00"},
      {{"C", 1, 2, 1, 1}, "555.00", "550.00/0.00"},
      {{"F", 0, 0}, "0.00", "0.00/0.00"},
      {{"C", 1, 2, 3, 3}, "0.00", "0.00/0.00"},
  };
  for (const auto& c : cases) {
    const std::string at = c.selection.kind.toStdString() + " " + std::to_string(c.selection.branchFrom) +
                           "-" + std::to_string(c.selection.branchTo) + " " +
                           std::to_string(c.selection.costFrom) + "-" + std::to_string(c.selection.costTo);
    // All of February's entries lie before the 15th: the partial month
    // (entries) and the month end (rows) agree.
    EXPECT_EQ(dayBalance(acc(kDayCaixa), dayOf(2024, 2, 15), c.selection), c.balance) << at;
    EXPECT_EQ(dayBalance(acc(kDayCaixa), dayOf(2024, 2, 29), c.selection), c.balance) << at;
    EXPECT_EQ(subtreeTotals(QStringLiteral("1.1.01.001.0001"), "5", dayOf(2024, 1, 1), dayOf(2024, 2, 15),
                            c.selection),
              c.totals)
        << at;
    EXPECT_EQ(accountTotals(acc(kDayCaixa), dayOf(2024, 1, 1), dayOf(2024, 2, 15), c.selection), c.totals)
        << at;
  }
  EXPECT_EQ(invariant(), QString());
}

// One entry may touch the account on both sides: each side is matched with
// its own branch and cost centre.
TEST_F(DayBalanceDb, AccountTotalsMatchEachSideOnItsOwn) {
  entry(dayOf(2024, 2, 5), kDayCaixa, kDayCaixa, "50", "N", {1, 2}, {2, 1});
  const struct {
    Selection selection;
    std::string expected;
  } cases[] = {
      {{"G"}, "50.00/50.00"},
      {{"F", 1, 1}, "50.00/0.00"},
      {{"F", 2, 2}, "0.00/50.00"},
      {{"C", 1, 2, 1, 1}, "0.00/50.00"},
      {{"C", 1, 2, 2, 2}, "50.00/0.00"},
      {{"C", 1, 1, 1, 1}, "0.00/0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(accountTotals(acc(kDayCaixa), dayOf(2024, 2, 1), dayOf(2024, 2, 29), c.selection), c.expected)
        << c.selection.kind.toStdString() << c.selection.branchFrom << c.selection.costFrom;
  EXPECT_EQ(invariant(), QString());
}

// A parent with over 100 children at grade 2: "1.10" and "1.100" are
// siblings, and a subtree of "1.10" never takes in "1.100" or what lies
// under it.
TEST_F(DayBalanceDb, ASubtreeEndsAtItsCodesSegments) {
  {
    db::TransactionGuard tx(*conn);
    db::Statement insert(
        *conn, *tx,
        QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                       "PL_COD_ORDEM_PARENTE, PL_GRAU) values (1, :P, :D, :C, :PAI, :G)"));
    const auto add = [&](int local, const QString& code, const QString& parent, const char* grade) {
      insert.setParam(QStringLiteral("P"), acc(local));
      insert.setParam(QStringLiteral("D"), QStringLiteral("CONTA ") + code);
      insert.setParam(QStringLiteral("C"), code);
      insert.setParam(QStringLiteral("PAI"), parent);
      insert.setParam(QStringLiteral("G"), QString::fromLatin1(grade));
      insert.execute(*tx);
    };
    for (int k = 2; k <= 101; ++k)
      add(100 + k, QStringLiteral("1.%1").arg(k), QStringLiteral("1"), "2");
    add(301, QStringLiteral("1.10.01"), QStringLiteral("1.10"), "3");
    add(302, QStringLiteral("1.100.01"), QStringLiteral("1.100"), "3");
    db::Statement link(
        *conn, *tx,
        QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                       "PC_EXIBIR) values (1, 1, :P, 1, 'S')"));
    for (const int local : {301, 302}) {
      link.setParam(QStringLiteral("P"), acc(local));
      link.execute(*tx);
    }
    tx.commit();
  }
  entry(dayOf(2024, 1, 5), 301, kDayFornecedor, "1");
  entry(dayOf(2024, 1, 5), 302, kDayFornecedor, "100");
  entry(dayOf(2024, 2, 5), 301, kDayFornecedor, "10");
  entry(dayOf(2024, 2, 5), 302, kDayFornecedor, "1000");

  const QString ten = QStringLiteral("1.10");
  EXPECT_EQ(subtreeTotals(ten, "3", dayOf(2024, 2, 1), dayOf(2024, 2, 15)), "10.00/0.00");
  EXPECT_EQ(subtreeTotals(ten, "3", dayOf(2024, 1, 1), dayOf(2024, 2, 15)), "11.00/0.00");
  EXPECT_EQ(subtreeTotals(ten, "3", dayOf(2024, 1, 1), dayOf(2024, 2, 29)), "11.00/0.00");
  EXPECT_EQ(subtreeBalance(110, ten, "3", dayOf(2024, 2, 15)), "11.00");
  EXPECT_EQ(subtreeBalance(110, ten, "3", dayOf(2024, 2, 29)), "11.00");
  EXPECT_EQ(subtreeTotals(QStringLiteral("1.100"), "3", dayOf(2024, 1, 1), dayOf(2024, 2, 15)),
            "1100.00/0.00");
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DayBalanceDb, BadInputGivesZeroWithoutError) {
  entry(dayOf(2024, 1, 10), kDayCaixa, kDayFornecedor, "100");
  EXPECT_EQ(dayBalance(db::Value(), dayOf(2024, 1, 15)), "0.00");
  EXPECT_EQ(dayBalance(acc(kDayCaixa), dayOf(2024, 1, 15), {}, {}, "A", db::Value()), "0.00");
  EXPECT_EQ(dayBalance(acc(kDayCaixa), dayOf(2024, 1, 15), {}, {}, "A", exercise(), db::Value()), "0.00");
  EXPECT_EQ(subtreeTotals(db::Value(), "5", dayOf(2024, 1, 1), dayOf(2024, 1, 31)), "0.00/0.00");
  EXPECT_EQ(subtreeTotals(QString(), "5", dayOf(2024, 1, 1), dayOf(2024, 1, 31)), "0.00/0.00");
  EXPECT_EQ(subtreeTotals(QStringLiteral("9.9"), "5", dayOf(2024, 1, 1), dayOf(2024, 1, 31)), "0.00/0.00");
  EXPECT_EQ(subtreeTotals(QStringLiteral("1.1.01"), "5", dayOf(2024, 1, 1), dayOf(2024, 1, 31), {}, {},
                          db::Value()),
            "0.00/0.00");
  EXPECT_EQ(subtreeTotals(QStringLiteral("1.1.01"), "5", dayOf(2024, 1, 31), dayOf(2024, 1, 1)), "0.00/0.00");
  EXPECT_EQ(accountTotals(db::Value(), dayOf(2024, 1, 1), dayOf(2024, 1, 31)), "0.00/0.00");
  EXPECT_EQ(invariant(), QString());
}

} // namespace
} // namespace ld::test::books
