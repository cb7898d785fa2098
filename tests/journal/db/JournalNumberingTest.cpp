// Batch, entry and group numbers chosen by the journal's procedures.

#include "tests/journal/db/JournalFixture.h"

using namespace ld;
using namespace ld::test::journal;

namespace {

class JournalNumbering : public JournalDb {
protected:
  Entry cashEntry(int company, QDate date = QDate(2024, 3, 10)) {
    Entry e;
    e.company = company;
    e.debit = {account(company, 5)};
    e.credit = {account(company, 11)};
    e.amount = money("10");
    e.date = date;
    e.byBatch = company == 2;
    return e;
  }

  int lastItem(int company, const db::Value& batch) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_LAST_COD_ITEM"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PID_LOTE"), batch);
    sp.execute(*tx);
    return static_cast<int>(sp.value(QStringLiteral("RID_ITEM")).toInt());
  }
};

TEST_F(JournalNumbering, WithoutBatchesEachEntryGetsABatchOfItsOwnAndNumbersRunOn) {
  EXPECT_EQ(lastItem(1, db::Value()), 0);
  std::vector<Posted> posted;
  posted.reserve(3);
  for (int i = 0; i < 3; ++i)
    posted.push_back(post(cashEntry(1))); // PID_ITEM 99 each time
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(posted[static_cast<size_t>(i)].item, i + 1);
    EXPECT_EQ(posted[static_cast<size_t>(i)].batch, i + 1);
  }
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 1 and LA_TIPO = 'N'")),
            3);
  EXPECT_EQ(lastItem(1, db::Value()), 3);

  // A batch number asked for that is taken gives the next free one; a free
  // one is kept; none at all is the highest plus 1.
  db::TransactionGuard tx(*conn);
  EXPECT_EQ(insertBatch(*tx, 1, 2), 4);
  EXPECT_EQ(insertBatch(*tx, 1, 9), 9);
  EXPECT_EQ(insertBatch(*tx, 1, 0), 10);
  EXPECT_EQ(insertBatch(*tx, 1, -3), 11);
  // The batch of an entry takes the entry's type.
  Entry imported = cashEntry(1);
  imported.type = QStringLiteral("I");
  const Posted p = insertItem(*tx, imported);
  EXPECT_EQ(p.item, 4);
  EXPECT_EQ(p.batch, 12);
  tx.commit();
  EXPECT_EQ(
      scalar(QStringLiteral("select LA_TIPO from LANCAMENTO where ID_EMPRESA = 1 and ID_LANCAMENTO = 12"))
          .toString(),
      QStringLiteral("I"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalNumbering, ByBatchNumbersRestartInEveryBatchAndCompaniesAreApart) {
  int first = 0;
  int second = 0;
  {
    db::TransactionGuard tx(*conn);
    first = insertBatch(*tx, 2, 0);
    second = insertBatch(*tx, 2, 0);
    tx.commit();
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  Entry e = cashEntry(2);
  e.batch = first;
  EXPECT_EQ(post(e).item, 1);
  EXPECT_EQ(post(e).item, 2);
  e.batch = second;
  EXPECT_EQ(post(e).item, 1);
  EXPECT_EQ(lastItem(2, first), 2);
  EXPECT_EQ(lastItem(2, second), 1);
  EXPECT_EQ(lastItem(2, db::Value()), 2);
  // Company 1 numbers on its own.
  EXPECT_EQ(post(cashEntry(1)).item, 1);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalNumbering, AnEntryWithoutAGroupGetsANewOneAndAGivenGroupIsKept) {
  const Posted a = post(cashEntry(1));
  const Posted b = post(cashEntry(1));
  EXPECT_GT(a.group, 0);
  EXPECT_GT(b.group, a.group);
  Entry same = cashEntry(1);
  same.group = a.group;
  EXPECT_EQ(post(same).group, a.group);
  // One sequence for all companies.
  Entry other = cashEntry(2);
  {
    db::TransactionGuard tx(*conn);
    other.batch = insertBatch(*tx, 2, 0);
    tx.commit();
  }
  EXPECT_GT(post(other).group, b.group);
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_GRUPO where ID_EMPRESA = 1")), 2);
  EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1 and ID_ITEM_GRUPO = :G"),
                  {{QStringLiteral("G"), a.group}}),
            2);
}

} // namespace
