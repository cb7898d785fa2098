// The journal's read procedures: whether an entry changed, the totals of a
// group, a batch or the company, and the last closing date.

#include "tests/journal/db/JournalFixture.h"

#include <chrono>
#include <thread>

using namespace ld;
using namespace ld::test::journal;

namespace {

class JournalQueries : public JournalDb {
protected:
  struct Resync {
    qint64 result;
    db::Value user;
    db::Value stamp;
  };
  Resync checkResync(int company, int batch, int item, const db::Value& stamp) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_CHECKRESYNC"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PID_LANCAMENTO"), batch);
    sp.setParam(QStringLiteral("PID_ITEM"), item);
    sp.setParam(QStringLiteral("POLD_DT_UPDATE"), stamp);
    sp.execute(*tx);
    return {sp.value(QStringLiteral("RRESULT")).toInt(), sp.value(QStringLiteral("RID_USUARIO")),
            sp.value(QStringLiteral("RDT_UPDATE"))};
  }

  std::array<Money, 3> difference(const QString& procedure, const Params& params) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, procedure);
    for (const auto& [name, value] : params)
      sp.setParam(name, value);
    sp.execute(*tx);
    return {sp.value(QStringLiteral("RTOT_DEBITO")).toMoney(),
            sp.value(QStringLiteral("RTOT_CREDITO")).toMoney(),
            sp.value(QStringLiteral("RDIFERENCA")).toMoney()};
  }

  Entry entry(int company, int debitLocal, int creditLocal, const char* amount, QDate date,
              const QString& type = QStringLiteral("N")) {
    Entry e;
    e.company = company;
    e.byBatch = company == 2;
    if (debitLocal > 0) e.debit = {account(company, debitLocal)};
    if (creditLocal > 0) e.credit = {account(company, creditLocal)};
    e.amount = money(amount);
    e.date = date;
    e.type = type;
    return e;
  }
};

TEST_F(JournalQueries, ResyncAnswersWhetherTheEntryStillCarriesTheStampRead) {
  const Posted p = post(entry(1, 5, 11, "10", QDate(2024, 3, 1)));
  const auto stampOf = [&] {
    return scalar(
        QStringLiteral("select DT_UPDATE from ITEM_LANCAMENTO where ID_EMPRESA = 1 and ID_ITEM = :I"),
        {{QStringLiteral("I"), p.item}});
  };
  const db::Value read = stampOf();
  ASSERT_FALSE(read.isNull());
  Resync r = checkResync(1, p.batch, p.item, read);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.user.toInt(), 1);

  // Another user changes it: the old stamp no longer matches, and the
  // answer names who wrote it and when. (The stamp is the server's time
  // in milliseconds: the change comes a little later than the post.)
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  {
    db::TransactionGuard tx(*conn);
    Entry changed = entry(1, 5, 11, "10", QDate(2024, 3, 1));
    changed.history = QStringLiteral("OUTRO HISTÓRICO");
    changed.user = 7;
    updateItem(*tx, p.batch, p.item, changed);
    tx.commit();
  }
  r = checkResync(1, p.batch, p.item, read);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.user.toInt(), 7);
  EXPECT_EQ(r.stamp.toDateTime(), stampOf().toDateTime());
  EXPECT_EQ(checkResync(1, p.batch, p.item, stampOf()).result, 1);

  r = checkResync(1, p.batch, p.item + 1, read);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.user.isNull());
  EXPECT_TRUE(r.stamp.isNull());
}

TEST_F(JournalQueries, GroupBatchAndCompanyDifferencesAddTheirSides) {
  // A group of one-sided debits differs by their sum.
  const Posted first = post(entry(1, 5, 0, "10", QDate(2024, 3, 1)));
  Entry second = entry(1, 6, 0, "5", QDate(2024, 3, 2));
  second.group = first.group;
  post(second);
  const auto group = [&](int g) {
    return difference(QStringLiteral("SP_DIFERENCA_SALDO_GRUPO"),
                      {{QStringLiteral("PID_EMPRESA"), 1}, {QStringLiteral("PID_ITEM_GRUPO"), g}});
  };
  EXPECT_EQ(group(first.group), (std::array<Money, 3>{money("15"), Money(), money("15")}));
  const Posted balanced = post(entry(1, 5, 11, "10", QDate(2024, 4, 1), QStringLiteral("D")));
  Entry credit = entry(1, 0, 13, "4", QDate(2024, 12, 31), QStringLiteral("E"));
  credit.group = balanced.group;
  post(credit);
  EXPECT_EQ(group(balanced.group), (std::array<Money, 3>{money("10"), money("14"), money("-4")}));

  // The company's totals come from its balance rows and equal the
  // entries' sums, whatever their types and months.
  const auto company = difference(QStringLiteral("SP_DIFERENCA_SALDO_LANCAMENTO"),
                                  {{QStringLiteral("PID_EMPRESA"), 1},
                                   {QStringLiteral("PID_LANCAMENTO"), first.batch},
                                   {QStringLiteral("PUSALOTE"), QStringLiteral("N")}});
  EXPECT_EQ(company, (std::array<Money, 3>{money("25"), money("14"), money("11")}));

  // By batch: that batch's entries only.
  const int batch = newBatch(2);
  Entry e = entry(2, 5, 11, "8", QDate(2024, 3, 1));
  e.batch = batch;
  post(e);
  e = entry(2, 0, 13, "3", QDate(2024, 3, 1));
  e.batch = batch;
  post(e);
  e = entry(2, 5, 0, "100", QDate(2024, 3, 1));
  e.batch = newBatch(2);
  post(e);
  EXPECT_EQ(difference(QStringLiteral("SP_DIFERENCA_SALDO_LANCAMENTO"),
                       {{QStringLiteral("PID_EMPRESA"), 2},
                        {QStringLiteral("PID_LANCAMENTO"), batch},
                        {QStringLiteral("PUSALOTE"), QStringLiteral("S")}}),
            (std::array<Money, 3>{money("8"), money("11"), money("-3")}));
}

TEST_F(JournalQueries, TheLastClosingDateIsTheCompanysLatestClosingEntry) {
  const auto lastClosing = [&](int company) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, QStringLiteral("select * from SP_CHECK_LAST_ENCERRAMENTO(:E)"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    std::vector<QDate> dates;
    while (s.fetch())
      dates.push_back(s.value(QStringLiteral("IT_DATA")).toDate());
    return dates;
  };
  post(entry(1, 5, 11, "1", QDate(2025, 1, 5)));
  EXPECT_TRUE(lastClosing(1).empty());
  post(entry(1, 5, 11, "1", QDate(2023, 12, 31), QStringLiteral("E")));
  post(entry(1, 5, 11, "1", QDate(2024, 12, 31), QStringLiteral("E")));
  Entry other = entry(2, 5, 11, "1", QDate(2025, 12, 31), QStringLiteral("E"));
  other.batch = newBatch(2);
  post(other);
  EXPECT_EQ(lastClosing(1), std::vector<QDate>{QDate(2024, 12, 31)});
}

} // namespace
