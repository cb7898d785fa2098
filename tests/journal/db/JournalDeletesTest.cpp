// Deleting groups, batches and entries takes their amounts out of the
// balances; the trigger switches skip that for bulk work of their own.

#include "tests/journal/db/JournalFixture.h"

using namespace ld;
using namespace ld::test::journal;

namespace {

// Removes groups, batches and single entries, then checks which entries remain and what the month
// balances come to. Groups and batches are deleted with plain SQL, so it is the database's
// triggers that must remove the entries and take their amounts out; single entries go through
// deleteItem. The entries come from pair(), where a local account of 0 leaves that side empty, and
// those of company 2 need a batch from newBatch() set before they are posted. The last two tests
// put the data out of step on purpose, to see what invariant() reports.
class JournalDeletes : public JournalDb {
protected:
  Entry pair(int company, int debitLocal, int creditLocal, const char* amount, QDate date) {
    Entry e;
    e.company = company;
    e.byBatch = company == 2;
    if (debitLocal > 0) e.debit = {account(company, debitLocal)};
    if (creditLocal > 0) e.credit = {account(company, creditLocal)};
    e.amount = money(amount);
    e.date = date;
    return e;
  }
};

TEST_F(JournalDeletes, DeletingAGroupTakesItsEntriesAndTheirAmountsOut) {
  const QDate day(2024, 6, 10);
  const QDate june(2024, 6, 30);
  const Posted first = post(pair(1, 5, 11, "40", day));
  Entry second = pair(1, 6, 13, "25", day.addMonths(1));
  second.debit.asset = 1;
  second.type = QStringLiteral("D");
  // Sharing the first entry's group makes one delete reach two months and two pairs: 40 in June's
  // normal pair and 25 in July's depreciation pair.
  second.group = first.group;
  post(second);
  const Posted other = post(pair(1, 5, 11, "15", day));

  exec(QStringLiteral("delete from ITEM_GRUPO where ID_EMPRESA = 1 and ID_ITEM_GRUPO = :G"),
       {{QStringLiteral("G"), first.group}});
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")), 1);
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_ITEM_GRUPO = :G"),
                  {{QStringLiteral("G"), other.group}}),
            1);
  // June's debit was 40 + 15 = 55, and only the 15 of the other group stays.
  EXPECT_EQ(plano(1, account(1, 1), june), totals("15", "0"));
  EXPECT_EQ(plano(1, account(1, 1), QDate(2024, 7, 31)), totals("0", "0"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalDeletes, DeletingABatchTakesItsEntriesAndTheirAmountsOut) {
  const int batch = newBatch(2);
  const int kept = newBatch(2);
  Entry e = pair(2, 5, 11, "12", QDate(2024, 2, 1));
  e.batch = batch;
  post(e);
  // The batch set above is kept, so it now spans two months and two types: 12 normal in February
  // and 12 closing in March.
  e.date = QDate(2024, 3, 1);
  e.type = QStringLiteral("E");
  post(e);
  Entry oneSided = pair(2, 13, 0, "7", QDate(2024, 3, 2));
  oneSided.batch = batch;
  post(oneSided);
  Entry other = pair(2, 5, 11, "3", QDate(2024, 3, 1));
  other.batch = kept;
  post(other);

  exec(QStringLiteral("delete from LANCAMENTO where ID_EMPRESA = 2 and ID_LANCAMENTO = :L"),
       {{QStringLiteral("L"), batch}});
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2")), 1);
  EXPECT_EQ(plano(2, account(2, 1), QDate(2024, 2, 29)), totals("0", "0"));
  EXPECT_EQ(plano(2, account(2, 1), QDate(2024, 3, 31)), totals("3", "0"));
  // The one-sided debit of 7 on account 13 had climbed to account 7 as well. It must be gone,
  // leaving just the credit of 3 from the kept batch.
  EXPECT_EQ(plano(2, account(2, 7), QDate(2024, 3, 31)), totals("0", "3"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalDeletes, TheBatchGoesWithItsLastEntryOnlyWhenAsked) {
  const int batch = newBatch(2);
  Entry e = pair(2, 5, 11, "1", QDate(2024, 1, 9));
  e.batch = batch;
  const Posted a = post(e);
  const Posted b = post(e);
  auto batches = [&] {
    return count(
        QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2 and ID_LANCAMENTO = :L"),
        {{QStringLiteral("L"), batch}});
  };
  db::TransactionGuard tx(*conn);
  // The first flag asks for the batch to go once it is empty, S for yes and N for no. Entry b is
  // still in it, so even S leaves it in place here.
  deleteItem(*tx, 2, QDate(2024, 1, 31), batch, a.item, QStringLiteral("S"), QStringLiteral("N"));
  tx.commit();
  EXPECT_EQ(batches(), 1); // one entry left
  db::TransactionGuard tx2(*conn);
  deleteItem(*tx2, 2, QDate(2024, 1, 31), batch, b.item, QStringLiteral("N"), QStringLiteral("N"));
  tx2.commit();
  EXPECT_EQ(batches(), 1); // empty, but not asked to go

  // This entry is the only one in its batch, so with S the batch goes along with it.
  const Posted single = post(pair(1, 5, 11, "2", QDate(2024, 1, 9)));
  db::TransactionGuard tx3(*conn);
  deleteItem(*tx3, 1, QDate(2024, 1, 31), single.batch, single.item, QStringLiteral("S"),
             QStringLiteral("N"));
  tx3.commit();
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 1")), 0);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalDeletes, ASwitchedOffTriggerSkipsItsWorkForThatTransactionOnly) {
  const Posted a = post(pair(1, 5, 11, "4", QDate(2024, 1, 9)));
  const Posted b = post(pair(1, 5, 11, "6", QDate(2024, 1, 9)));
  {
    db::TransactionGuard tx(*conn);
    // The switch is a Firebird context variable of the transaction and vanishes when that ends, so
    // it has to be set in the same transaction as the delete it is meant for.
    db::Statement off(
        *conn, *tx,
        QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'TRIGGER_OFF_TD_LANCAMENTO', 1) "
                       "from rdb$database"));
    off.execute(*tx);
    db::Statement del(*conn, *tx,
                      QStringLiteral("delete from LANCAMENTO where ID_EMPRESA = 1 and ID_LANCAMENTO = :L"));
    del.setParam(QStringLiteral("L"), a.batch);
    del.execute(*tx);
    tx.commit();
  }
  // The entry stayed behind without its batch, and the checker says so.
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")), 2);
  EXPECT_TRUE(invariant().startsWith(QLatin1String("I3 1 "))) << invariant().toStdString();

  // Runs after that transaction has ended, so the trigger is at work again and takes out the entry
  // of b together with its amount.
  exec(QStringLiteral("delete from LANCAMENTO where ID_EMPRESA = 1 and ID_LANCAMENTO = :L"),
       {{QStringLiteral("L"), b.batch}});
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")), 1);
  // The balance was 4 + 6 = 10 and loses only the 6: the skipped trigger left both the entry of a
  // and its 4 in place.
  EXPECT_EQ(plano(1, account(1, 1), QDate(2024, 1, 31)), totals("4", "0"));
}

TEST_F(JournalDeletes, TheCheckerSeesBalancesAndNumbersThatDoNotAddUp) {
  post(pair(1, 5, 11, "9", QDate(2024, 1, 9)));
  post(pair(1, 5, 11, "1", QDate(2024, 1, 9)));
  ASSERT_EQ(invariant(), QString());

  // Account 8 lies above account 11, so its branch row held a credit of 9 + 1 = 10 and now says
  // 11.
  exec(QStringLiteral(
           "update SALDO_FILIAL set SD_CREDITO = SD_CREDITO + 1 where ID_EMPRESA = 1 and ID_PLANO = :P"),
       {{QStringLiteral("P"), account(1, 8)}});
  // The entries still call for a debit of 10 on account 3, so the checker has to notice a row that
  // is absent, not just one that is wrong.
  exec(QStringLiteral("delete from SALDO_PLANO where ID_EMPRESA = 1 and ID_PLANO = :P"),
       {{QStringLiteral("P"), account(1, 3)}});
  // Both entries are on branch 1, so this row of branch 2 has no entry behind its 5.
  exec(QStringLiteral(
           "insert into SALDO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, SD_EXERCICIO, "
           "SD_DEBITO) values (1, 2, :P, 1, '2024-01-31', 5)"),
       {{QStringLiteral("P"), account(1, 5)}});
  // Both entries now carry number 1. The checker counts repeated numbers and not the entries using
  // them, hence the 1 in the I4 text below.
  exec(QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM = 1 where ID_EMPRESA = 1"));
  // One call has to report all four problems, so the checker must not stop at the first one it
  // finds.
  const QString problems = invariant();
  // The key in the text reads branch/account/month; a plan row has no branch, and a cost-centre
  // row puts its cost centre before the month.
  EXPECT_TRUE(problems.contains(QLatin1String("I1 SALDO_FILIAL 1/1008/2024-01-31 holds")))
      << problems.toStdString();
  EXPECT_TRUE(problems.contains(QLatin1String("I1 SALDO_PLANO 1003/2024-01-31 missing")))
      << problems.toStdString();
  EXPECT_TRUE(problems.contains(QLatin1String("I1 SALDO_CENTRO_CUSTO 2/1005/1/2024-01-31 holds")))
      << problems.toStdString();
  EXPECT_TRUE(problems.contains(QLatin1String("I4 1 entry numbers used more than once")))
      << problems.toStdString();
}

} // namespace
