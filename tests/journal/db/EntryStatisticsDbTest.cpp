// The statistics page's procedures and their rows: entries per period of a
// year, an account's movement per period, entries per user.

#include "tests/journal/db/JournalFixture.h"

#include "journal/EntryStatistics.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// The tests reach the figures by two ways: perPeriod() calls the stored procedure directly, and
// EntryStatistics goes through a request as the page does. Both read what postOn() has committed
// for the test.
class EntryStatisticsDb : public JournalSessionDb {
protected:
  void SetUp() override {
    JournalSessionDb::SetUp();
    openSession(1, false);
    context.ExerciseStart = QDate(2024, 1, 1);
  }

  // CAIXA (5) against FORNECEDOR A (11), company 1 unless told.
  void postOn(QDate date, const char* amount = "10", int user = 1, int company = 1) {
    // The same local account numbers are resolved within the given company, so an entry of company
    // 2 differs from one of company 1 by nothing but its company.
    Entry e;
    e.company = company;
    e.debit.account = account(company, 5);
    e.credit.account = account(company, 11);
    e.amount = money(amount);
    e.date = date;
    e.user = user;
    post(e);
  }

  // "dd/mm=count" per row of SP_ESTATISTICA_LANCAMENTO.
  QStringList perPeriod(const char* year, const char* february, const char* type) {
    // The statement needs an open transaction to read in. Nothing is written, so the guard is left
    // to end without a commit.
    db::TransactionGuard tx(*conn);
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select RMES, RVALOR, RMEDIA from SP_ESTATISTICA_LANCAMENTO(1, :A, :F, :T)"));
    // All three parameters are texts: the year, the last day of February, and the kind of period,
    // where "0" gives months, "1" quarters and "2" half-years.
    s.setParam(QStringLiteral("A"), QString::fromLatin1(year));
    s.setParam(QStringLiteral("F"), QString::fromLatin1(february));
    s.setParam(QStringLiteral("T"), QString::fromLatin1(type));
    s.open(*tx);
    QStringList rows;
    while (s.fetch()) {
      // The third column must be null in each row of this count, which is why it is not part of
      // the returned text.
      EXPECT_TRUE(s.value(2).isNull());
      // Each row is dated with the last day of its period, so a first quarter reads "31/03".
      rows << s.value(0).toDate().toString(QStringLiteral("dd/MM")) + QLatin1Char('=') +
                  s.value(1).toMoney().toString(0);
    }
    return rows;
  }

  static QStringList texts(const std::vector<StatisticsRow>& rows) {
    QStringList out;
    for (const StatisticsRow& r : rows)
      out << r.label + QLatin1Char('=') + r.value.toString(2);
    return out;
  }

  void setSign(int local, const char* sign) {
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = :S where ID_EMPRESA = 1 and ID_PLANO = :P"),
         {{QStringLiteral("S"), QString::fromLatin1(sign)}, {QStringLiteral("P"), account(1, local)}});
  }
};

TEST_F(EntryStatisticsDb, EntriesAreCountedPerMonthQuarterAndHalfYear) {
  // The dates sit on the edges of periods: the leap day, the last day of the first quarter and the
  // first day of the second.
  postOn(QDate(2024, 2, 29));
  postOn(QDate(2024, 3, 31));
  postOn(QDate(2024, 4, 1));
  postOn(QDate(2023, 12, 31));            // another year
  postOn(QDate(2024, 3, 15), "10", 1, 2); // another company
  ASSERT_EQ(invariant(), QString());

  // 29 February and 31 March make 2 in the first quarter, and 1 April makes 1 in the second. The
  // half-year adds them up to 3, without the entry of 2023 or the one of company 2.
  EXPECT_EQ(perPeriod("2024", "29", "1"), (QStringList{"31/03=2", "30/06=1", "30/09=0", "31/12=0"}));
  EXPECT_EQ(perPeriod("2024", "29", "2"), (QStringList{"30/06=3", "31/12=0"}));
  // An unknown kind of period gives no rows instead of an error.
  EXPECT_EQ(perPeriod("2024", "29", "9"), QStringList());
  const QStringList months = perPeriod("2024", "29", "0");
  ASSERT_EQ(months.size(), 12);
  EXPECT_EQ(months.mid(0, 4), (QStringList{"31/01=0", "29/02=1", "31/03=1", "30/04=1"}));
  EXPECT_EQ(months.back(), QStringLiteral("31/12=0"));
  // February ends where the caller says: the 29th left out.
  EXPECT_EQ(perPeriod("2024", "28", "0").at(1), QStringLiteral("28/02=0"));
}

TEST_F(EntryStatisticsDb, PeriodRowsAreLabelledWithTheirMonthNames) {
  postOn(QDate(2024, 5, 10));
  ASSERT_EQ(invariant(), QString());
  EntryStatistics statistics(modules, presenter);
  // The mode is left at its default, which counts entries.
  StatisticsRequest r;
  r.year = QStringLiteral("2024");
  r.period = StatisticsPeriod::Quarterly;
  const auto rows = statistics.run(r, context, 5);
  ASSERT_TRUE(rows) << presenter.texts().join('|').toStdString();
  // A quarter carries the name of its last month, so the entry of 10 May is counted under "junho".
  // Periods without entries keep a row with zero.
  EXPECT_EQ(texts(*rows),
            (QStringList{QString::fromUtf8("março=0,00"), "junho=1,00", "setembro=0,00", "dezembro=0,00"}));
  EXPECT_EQ(rows->front().period, QDate(2024, 3, 31));
}

TEST_F(EntryStatisticsDb, AnAccountsMovementFollowsItsSignOverItsSubtree) {
  // March: FORNECEDOR A debited 100 and credited 250; one more in May.
  Entry paid;
  // The sides are the reverse of postOn(): the supplier is debited and cash is credited.
  paid.debit.account = account(1, 11);
  paid.credit.account = account(1, 5);
  paid.amount = money("100");
  paid.date = QDate(2024, 3, 10);
  post(paid);
  postOn(QDate(2024, 3, 20), "250");
  postOn(QDate(2024, 5, 2), "40");
  ASSERT_EQ(invariant(), QString());
  // The signs are set here because the expected figures depend on them, whatever the chart of
  // accounts held before.
  setSign(11, "C");
  setSign(10, "C");
  setSign(5, "D");

  EntryStatistics statistics(modules, presenter);
  struct Case {
    int local;
    const char* march;
    const char* may;
  };
  // The credit-signed supplier and its synthetic parent show credits less
  // debits; the debit-signed cash shows debits less credits.
  const Case cases[] = {{11, "150,00", "40,00"}, {10, "150,00", "40,00"}, {5, "150,00", "40,00"}};
  for (const Case& c : cases) {
    StatisticsRequest r;
    r.mode = StatisticsMode::Account;
    r.year = QStringLiteral("2024");
    r.account = account(1, c.local);
    const auto rows = statistics.run(r, context, 5);
    ASSERT_TRUE(rows) << presenter.texts().join('|').toStdString();
    ASSERT_EQ(rows->size(), 12u);
    // Rows run from January, so index 2 is March and index 4 is May.
    EXPECT_EQ((*rows)[2].label + '=' + (*rows)[2].value.toString(2), QString::fromUtf8("março=") + c.march)
        << c.local;
    EXPECT_EQ((*rows)[4].value.toString(2), QString::fromLatin1(c.may)) << c.local;
    EXPECT_EQ((*rows)[0].value, Money()) << c.local;
  }
  // Cash sign turned: the same movement shows the other way round.
  setSign(5, "C");
  // Up to June cash has credits of 100 and debits of 250 + 40 = 290. Read as a credit account that
  // is 100 - 290 = -190.
  StatisticsRequest r;
  r.mode = StatisticsMode::Account;
  r.year = QStringLiteral("2024");
  r.period = StatisticsPeriod::HalfYearly;
  r.account = account(1, 5);
  const auto halves = statistics.run(r, context, 5);
  ASSERT_TRUE(halves);
  EXPECT_EQ(texts(*halves), (QStringList{"junho=-190,00", "dezembro=0,00"}));
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(EntryStatisticsDb, UsersAreCountedOneByOneInNameOrder) {
  // A second user with the same name shows that the rows are formed by user and not by name.
  exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (903, 'ANA', 'ana2')"));
  // AMANDA would come first by name, but her entries lie outside the range or in another company.
  // Users with nothing counted get no row, so she must not appear.
  exec(
      QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (904, 'AMANDA', 'amanda')"));
  postOn(QDate(2024, 5, 1), "10", kBruno);
  postOn(QDate(2024, 5, 2), "10", kAna);
  // The last day of the range counts, as does the first, 1 May, posted above.
  postOn(QDate(2024, 5, 31), "10", kAna);
  postOn(QDate(2024, 5, 3), "10", 903);
  postOn(QDate(2024, 6, 1), "10", 904);    // after the range
  postOn(QDate(2024, 5, 3), "10", 904, 2); // another company
  ASSERT_EQ(invariant(), QString());

  EntryStatistics statistics(modules, presenter);
  StatisticsRequest r;
  r.mode = StatisticsMode::User;
  r.from = QDate(2024, 5, 1);
  r.to = QDate(2024, 5, 31);
  const auto rows = statistics.run(r, context, 5);
  ASSERT_TRUE(rows) << presenter.texts().join('|').toStdString();
  // The two users named ANA keep a row each.
  EXPECT_EQ(texts(*rows), (QStringList{"ANA=2,00", "ANA=1,00", "BRUNO=1,00"}));

  r.from = QDate(2024, 7, 1);
  r.to = QDate(2024, 7, 31);
  // A range without entries is a valid answer with no rows, unlike a refusal, which returns no
  // result at all.
  EXPECT_EQ(statistics.run(r, context, 5)->size(), 0u);
}

TEST_F(EntryStatisticsDb, RefusalsAndFailuresShowTheirBoxAndReturnNothing) {
  EntryStatistics statistics(modules, presenter);
  StatisticsRequest r;
  r.mode = StatisticsMode::Account;
  r.year = QStringLiteral("2024");
  // No account has been put in the request, and that is what the box complains about.
  EXPECT_FALSE(statistics.run(r, context, 5));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Informe pelo menos uma conta !!!!")});

  // No year chosen: the database's own complaint reaches the box.
  r.mode = StatisticsMode::Entries;
  r.year = QString();
  EXPECT_FALSE(statistics.run(r, context, 5));
  // The presenter was not cleared, so the first of the two texts is the refusal above. The second
  // is only checked for not being empty, as its wording belongs to the database.
  ASSERT_EQ(presenter.texts().size(), 2);
  EXPECT_FALSE(presenter.texts().back().isEmpty());
}

} // namespace
