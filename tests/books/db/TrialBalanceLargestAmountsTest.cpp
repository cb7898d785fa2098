// The balance listings at the largest amount an entry takes
// (999.999.999.999,99): SP_LIST_SALDOS and SP_LIST_BALANCETE compute the
// balances of accounts that hold it in more than one month, with and
// without a currency rate, on the journal's test chart.

#include "tests/journal/db/JournalFixture.h"

#include <QMap>

namespace ld::test {
namespace {

using journal::account;
using journal::Entry;
using journal::JournalDb;
using journal::money;

// Two entries of the same amount, one in March and one in April, debit one account and credit
// another, so that totals over the year go beyond what a single entry can hold. The tests call the
// two procedures directly in SQL and turn each result row into one text line, kept by account
// code. Comparing text with two fixed decimals makes a lost cent or a wrong side show up. The
// balances are then checked on both sides, with an opening balance, and with a rate that
// multiplies or divides.
class TrialBalanceLargestAmounts : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    // Different months make the procedures add the amounts up themselves: 999999999999.99 twice
    // gives 1999999999999.98, the figure most expectations below are built on.
    for (const QDate day : {QDate(2024, 3, 12), QDate(2024, 4, 3)}) {
      Entry e;
      e.debit = {account(1, 5)};
      e.credit = {account(1, 11)};
      e.amount = money("999999999999.99");
      e.date = day;
      post(e);
    }
  }

  static QString amount(const db::Value& v) { return v.toMoney().toString(2, QLatin1Char('.')); }

  // Lines of SP_LIST_SALDOS (the analytic grade) by classified code:
  // "previous|debits|credits|current|side".
  QMap<QString, QString> saldos(QDate from, const char* rate, const char* sign) {
    // The statement runs inside this transaction, which has to outlive the fetch loop below.
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select PL_COD_ORDEM, IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, "
                                   "IT_SALDO_ATUAL, IT_SINAL from SP_LIST_SALDOS(1, 0, 0, 0, 0, :RATE, "
                                   "'2024-01-01', :D1, '2024-12-31', 'N', 'D', 'E', 'N', 'N', 'N', 'N', "
                                   ":SIGN, '5')"));
    // Only the rate, the start of the period and the sign vary. The exercise start stays at 1
    // January and the end at 31 December, so a later start moves earlier entries into the previous
    // balance.
    s.setParam(QStringLiteral("RATE"), money(rate));
    s.setParam(QStringLiteral("D1"), from);
    s.setParam(QStringLiteral("SIGN"), QString::fromLatin1(sign));
    s.open(*tx);
    QMap<QString, QString> out;
    // The code is the key, so a second row with the same code would replace the first, and the
    // rows' order is lost.
    while (s.fetch())
      out.insert(s.value(0).toString(),
                 QStringList{amount(s.value(1)), amount(s.value(2)), amount(s.value(3)), amount(s.value(4)),
                             s.value(5).toString()}
                     .join(QLatin1Char('|')));
    return out;
  }

  // Lines of SP_LIST_BALANCETE over the whole chart, by classified code.
  QMap<QString, QString> balancete(const char* rate, const char* sign) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select PL_COD_ORDEM, IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, "
                                   "IT_SALDO_ATUAL, IT_SINAL from SP_LIST_BALANCETE(1, 0, 0, 0, 0, :RATE, "
                                   "null, null, null, null, null, null, null, null, '1', '9', '5', "
                                   "'2024-01-01', '2024-01-01', '2024-12-31', 'N', 'D', 'E', 'N', 'N', 'N', "
                                   "'N', :SIGN)"));
    // The period is fixed to the whole year here, so both entries count as movement and the
    // previous balance is 0.00.
    s.setParam(QStringLiteral("RATE"), money(rate));
    s.setParam(QStringLiteral("SIGN"), QString::fromLatin1(sign));
    s.open(*tx);
    QMap<QString, QString> out;
    while (s.fetch())
      out.insert(s.value(0).toString(),
                 QStringList{amount(s.value(1)), amount(s.value(2)), amount(s.value(3)), amount(s.value(4)),
                             s.value(5).toString()}
                     .join(QLatin1Char('|')));
    return out;
  }
};

TEST_F(TrialBalanceLargestAmounts, SaldosComputeTwoMonthsAtTheLargestAmount) {
  // Checks that the posted entries left the journal consistent, so that a wrong figure afterwards
  // points to the listing procedure.
  ASSERT_EQ(invariant(), QString());
  // The line without its side, which the case adds: nothing brought forward, two debits, and their
  // sum as the closing balance.
  const QString year = QStringLiteral("0.00|1999999999999.98|0.00|1999999999999.98|");
  struct Case {
    const char* code;
    QDate from;
    const char* rate;
    const char* sign;
    QString line;
  };
  const char* const caixa = "1.1.01.001.0001";
  // With rate 2 the year's 1999999999999.98 becomes 3999999999999.96 under "*" and 999999999999.99
  // under "/". Starting in April splits the same total into 999999999999.99 brought forward and
  // 999999999999.99 of movement.
  const Case cases[] = {
      {caixa, QDate(2024, 1, 1), "1", "*", year + QLatin1Char('D')},
      {"2.1.01.001.0001", QDate(2024, 1, 1), "1", "*",
       QStringLiteral("0.00|0.00|1999999999999.98|1999999999999.98|C")},
      // March brought forward into April.
      {caixa, QDate(2024, 4, 1), "1", "*",
       QStringLiteral("999999999999.99|999999999999.99|0.00|1999999999999.98|D")},
      {caixa, QDate(2024, 1, 1), "2", "*", QStringLiteral("0.00|3999999999999.96|0.00|3999999999999.96|D")},
      {caixa, QDate(2024, 1, 1), "2", "/", QStringLiteral("0.00|999999999999.99|0.00|999999999999.99|D")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " rate " + c.sign + c.rate + " from " +
                 c.from.toString(Qt::ISODate).toStdString());
    // A code the procedure did not return yields an empty string, so a missing account fails the
    // comparison like a wrong amount does.
    EXPECT_EQ(saldos(c.from, c.rate, c.sign).value(QString::fromLatin1(c.code)), c.line);
  }
}

TEST_F(TrialBalanceLargestAmounts, TheTrialBalanceComputesTwoMonthsAtTheLargestAmount) {
  const QString debit = QStringLiteral("0.00|1999999999999.98|0.00|1999999999999.98|D");
  const QString credit = QStringLiteral("0.00|0.00|1999999999999.98|1999999999999.98|C");
  const QMap<QString, QString> lines = balancete("1", "*");
  // Only one account under "1" moves, so each grade above it must carry exactly the same totals up
  // to the top. The credit side is checked the same way under "2".
  for (const char* code : {"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.001.0001"})
    EXPECT_EQ(lines.value(QString::fromLatin1(code)), debit) << code;
  for (const char* code : {"2", "2.1", "2.1.01", "2.1.01.001", "2.1.01.001.0001"})
    EXPECT_EQ(lines.value(QString::fromLatin1(code)), credit) << code;
  // The doubled total is the largest figure in this test, checked on the account that holds the
  // entries.
  EXPECT_EQ(balancete("2", "*").value(QStringLiteral("1.1.01.001.0001")),
            QStringLiteral("0.00|3999999999999.96|0.00|3999999999999.96|D"));
}

} // namespace
} // namespace ld::test
