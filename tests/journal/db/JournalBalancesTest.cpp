// The balance rows that posting, moving and deleting entries leave behind.

#include "tests/journal/db/JournalFixture.h"

using namespace ld;
using namespace ld::test::journal;

namespace {

// Posts entries into a test database and compares the month rows of the plan, branch, cost-centre
// and asset balances with totals worked out by hand. An entry's date picks the row, keyed by the
// last day of its month; its type picks one of three debit/credit pairs; and each side adds to its
// own account and to the accounts above it. totals() takes the pairs in the order normal,
// depreciation, closing. Each test ends with invariant(), whose empty text means that entries and
// balances agree.
const QDate kBalancesMarch(2024, 3, 31);
const QDate kBalancesApril(2024, 4, 30);

class JournalBalances : public JournalDb {};

TEST_F(JournalBalances, ADepreciationDebitCreatesItsRowsUpTheChainAndALaterNormalEntryAddsToThem) {
  Entry d;
  d.debit = {account(1, 5)};
  // The point is the decimal mark, with three places after it: the rows below hold 100, not a
  // hundred thousand.
  d.amount = money("100.000");
  d.date = QDate(2024, 3, 12);
  d.type = QStringLiteral("D");
  post(d);

  // Local number 5 is the account posted to, and 4 down to 1 are the accounts above it.
  for (int local = 1; local <= 5; ++local) {
    SCOPED_TRACE(local);
    const int id = account(1, local);
    EXPECT_EQ(plano(1, id, kBalancesMarch), totals("0", "0", "100"));
    EXPECT_EQ(filial(1, 1, id, kBalancesMarch), totals("0", "0", "100"));
    EXPECT_EQ(custo(1, 1, id, 1, kBalancesMarch), totals("0", "0", "100"));
  }
  // Only those: one side, no asset, nothing on the credit side's accounts.
  EXPECT_EQ(balanceRows(1), 15);

  Entry n = d;
  n.amount = money("50");
  n.type = QStringLiteral("N");
  post(n);
  EXPECT_EQ(plano(1, account(1, 1), kBalancesMarch), totals("50", "0", "100"));
  EXPECT_EQ(custo(1, 1, account(1, 5), 1, kBalancesMarch), totals("50", "0", "100"));
  // Still five accounts in three tables: a month's row is shared by the types, so the normal entry
  // fills another pair of the same rows.
  EXPECT_EQ(balanceRows(1), 15);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalBalances, EachSideClimbsItsOwnChainInItsOwnCompany) {
  // Debit on a grade-5 account, credit on an analytic account of grade 3:
  // each side climbs to its own grade-1 account.
  Entry e;
  // After the account come the branch, the cost centre and, where given, the asset: this side is
  // branch 1, cost centre 2.
  e.debit = {account(1, 5), 1, 2};
  e.credit = {account(1, 13), 2, 1};
  e.amount = money("70");
  e.date = QDate(2024, 5, 2);
  post(e);
  const QDate may(2024, 5, 31);
  for (const int local : {5, 4, 3, 2, 1}) {
    SCOPED_TRACE(local);
    EXPECT_EQ(plano(1, account(1, local), may), totals("70", "0"));
    EXPECT_EQ(custo(1, 1, account(1, local), 2, may), totals("70", "0"));
  }
  for (const int local : {13, 12, 7}) {
    SCOPED_TRACE(local);
    EXPECT_EQ(plano(1, account(1, local), may), totals("0", "70"));
    EXPECT_EQ(filial(1, 2, account(1, local), may), totals("0", "70"));
  }
  // Five accounts on the debit chain plus three on the credit chain; the two chains share none.
  EXPECT_EQ(count(QStringLiteral("select count(*) from SALDO_PLANO where ID_EMPRESA = 1")), 8);
  // Company 2 has the same classified codes and is not touched.
  EXPECT_EQ(balanceRows(2), 0);

  // An asset side moves the asset's row as well, in the pair of its type.
  Entry closing;
  closing.debit = {account(1, 6), 1, 1, 1};
  closing.credit = {account(1, 11)};
  closing.amount = money("30");
  closing.date = QDate(2024, 5, 31);
  closing.type = QStringLiteral("E");
  post(closing);
  EXPECT_EQ(row(QStringLiteral("SALDO_PATRIMONIO"), 1, may,
                QStringLiteral("ID_FILIAL = 1 and ID_PLANO = :P and ID_CUSTO = 1 and ID_PATRIMONIO = 1"),
                {{QStringLiteral("P"), account(1, 6)}}),
            totals("0", "0", "0", "0", "30"));
  // Accounts 5 and 6 both climb to account 1, so its row holds the 70 in the normal debit and the
  // 30 in the closing debit. On the credit side 13 and 11 meet at account 7 in the same way.
  EXPECT_EQ(plano(1, account(1, 1), may), totals("70", "0", "0", "0", "30"));
  EXPECT_EQ(plano(1, account(1, 7), may), totals("0", "70", "0", "0", "0", "30"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalBalances, TypeAndAmountDecideThePairAndTheValue) {
  struct Case {
    std::optional<QString> type;
    std::optional<Money> amount;
    const char* storedType;
    Totals debitAccount;
  };
  const Case cases[] = {
      {std::nullopt, money("10"), "N", totals("10", "0")},
      {QStringLiteral(""), money("10"), "N", totals("10", "0")},
      {QStringLiteral("I"), money("10"), "I", totals("10", "0")},
      {QStringLiteral("D"), money("10"), "D", totals("0", "0", "10")},
      {QStringLiteral("E"), money("-10"), "E", totals("0", "0", "0", "0", "-10")},
      {QStringLiteral("N"), std::nullopt, "N", totals("0", "0")},
  };
  // Each case posts to a month of its own, January to June, because all use the same accounts and
  // their totals would otherwise add up.
  int month = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(month);
    Entry e;
    e.debit = {account(1, 5)};
    e.credit = {account(1, 11)};
    e.amount = c.amount;
    e.date = QDate(2024, month, 5);
    e.type = c.type ? *c.type : QString();
    const Posted p = post(e);
    EXPECT_EQ(
        scalar(QStringLiteral("select IT_TIPO from ITEM_LANCAMENTO where ID_EMPRESA = 1 and ID_ITEM = :I"),
               {{QStringLiteral("I"), p.item}})
            .toString(),
        QLatin1String(c.storedType));
    EXPECT_EQ(
        scalar(QStringLiteral("select IT_VALOR from ITEM_LANCAMENTO where ID_EMPRESA = 1 and ID_ITEM = :I"),
               {{QStringLiteral("I"), p.item}})
            .toMoney(),
        c.amount.value_or(Money()));
    // Balance rows are keyed by the month's last day, so month 2 gives 2024-02-29.
    const QDate key(2024, month, QDate(2024, month, 1).daysInMonth());
    EXPECT_EQ(plano(1, account(1, 1), key), c.debitAccount);
    ++month;
  }
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalBalances, AnEntryMovedToAprilAndDeletedWithAWrongMonthAndTypeLeavesNothing) {
  Entry e;
  e.debit = {account(1, 5)};
  e.credit = {account(1, 11)};
  e.amount = money("80");
  e.date = QDate(2024, 3, 15);
  const Posted p = post(e);

  {
    db::TransactionGuard tx(*conn);
    Entry moved = e;
    moved.date = QDate(2024, 4, 2);
    // This changes the stored entry only; the two saldos calls move the balances, and all three
    // belong in one transaction so that entry and balances change together.
    updateItem(*tx, p.batch, p.item, moved);
    // Each side is followed by the amount to add and then the amount to take out: March gets 0 and
    // loses 80, April below gets 80 and loses 0.
    saldos(*tx, 1, kBalancesMarch, e.debit, Money(), money("80"), e.credit, Money(), money("80"),
           QStringLiteral("N"));
    saldos(*tx, 1, kBalancesApril, e.debit, money("80"), Money(), e.credit, money("80"), Money(),
           QStringLiteral("N"));
    tx.commit();
  }
  EXPECT_EQ(plano(1, account(1, 1), kBalancesMarch), totals("0", "0"));
  EXPECT_EQ(plano(1, account(1, 1), kBalancesApril), totals("80", "0"));
  EXPECT_EQ(plano(1, account(1, 7), kBalancesApril), totals("0", "80"));
  EXPECT_EQ(invariant(), QString());

  {
    db::TransactionGuard tx(*conn);
    // The stored entry is in April with type N, so the delete has to go by the entry and not by
    // the January and D passed here. The S makes the emptied batch go too, which is why LANCAMENTO
    // ends up empty.
    deleteItem(*tx, 1, QDate(2024, 1, 31), p.batch, p.item, QStringLiteral("S"), QStringLiteral("D"));
    tx.commit();
  }
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO")), 0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO")), 0);
  // Emptied balance rows may stay in the tables, so the check looks for amounts other than zero
  // and does not count rows.
  for (const char* t : {"SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO"})
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where SD_DEBITO <> 0 or SD_CREDITO <> 0 or "
                                   "SD_DEBITO_DEPRECIADO <> 0 or SD_CREDITO_DEPRECIADO <> 0 or "
                                   "SD_DEBITO_ENCERRADO <> 0 or SD_CREDITO_ENCERRADO <> 0")
                        .arg(QLatin1String(t))),
              0)
        << t;
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalBalances, WritersOfOneMonthQueueOnTheMonthRowAndOtherMonthsPass) {
  const int batchA = newBatch(2);
  const int batchB = newBatch(2);
  Entry e;
  e.company = 2;
  e.byBatch = true;
  e.debit = {account(2, 5)};
  e.credit = {account(2, 11)};
  e.amount = money("5");
  e.date = QDate(2024, 3, 3);

  e.batch = batchA;
  post(e); // March's row exists from now on

  // Stays open until the other connection has made its attempts: the uncommitted inserts are what
  // hold March for company 2.
  db::TransactionGuard holder(*conn);
  insertItem(*holder, e);
  insertItem(*holder, e); // the same month again in the same transaction

  auto other = database.connect();
  db::TransactionOptions noWait;
  // Both connections are driven by this one thread, so a waiting insert would block for a holder
  // that could never commit. Without waiting the conflict comes back as an error.
  noWait.wait = false;
  // Each writer has its own batch, which leaves the month as the thing they compete for.
  e.batch = batchB;
  {
    db::TransactionGuard tx(*other, noWait);
    try {
      insertItem(*tx, e);
      ADD_FAILURE() << "a second writer of March went through";
    } catch (const db::DbError& error) {
      EXPECT_TRUE(error.isLockConflict()) << error.what();
    }
  }
  {
    // The hold covers one company and one month: April of company 2 and March of company 1 both go
    // through while March of company 2 is still held.
    db::TransactionGuard tx(*other, noWait);
    Entry april = e;
    april.date = QDate(2024, 4, 1);
    insertItem(*tx, april);
    Entry company1;
    company1.debit = {account(1, 5)};
    company1.amount = money("1");
    company1.date = QDate(2024, 3, 9);
    insertItem(*tx, company1);
    tx.commit();
  }
  holder.commit();
  // One row per company and month: company 2 in March and in April, and company 1 in March.
  EXPECT_EQ(count(QStringLiteral("select count(*) from BLOQUEIO_SALDO")), 3);
  EXPECT_EQ(invariant(), QString());
}

} // namespace
