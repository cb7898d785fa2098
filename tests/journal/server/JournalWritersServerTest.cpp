// Eight workstations posting into two companies at once through a real
// Firebird server, each entry in a transaction of its own through the
// retry wrapper: every entry must land exactly once, and the balances must
// equal the entries afterwards.

#include "journal/JournalWriteRetry.h"
#include "platform/db/Connection.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/journal/server/JournalServerFixture.h"
#include "tests/support/JournalInvariant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <random>
#include <thread>
#include <vector>

using namespace ld;
using namespace ld::test::journal;
using ld::journal::JournalWriteRetry;

namespace {

// Together 2400 entries, 1200 for each company. At least one of the two constants must stay even,
// or the halves checked at the end no longer come out.
constexpr int kServerWriters = 8;
constexpr int kServerEntriesEach = 300;

class JournalWritersServer : public JournalServerFixture {};

// The entry a writer posts as its n-th: company, sides, type and month vary
// with a generator seeded by the writer, so runs repeat.
Entry entryFor(int writer, int n, std::mt19937& random, int sharedBatch) {
  Entry e;
  // Writer and entry number together pick the company, so neighbouring writers are on different
  // companies and each writer changes company with every entry.
  e.company = 1 + (writer + n) % 2;
  const int c = e.company;
  // Debit and credit are paired by index: 5 with 11, 6 with 13, 13 with 5. No entry has one
  // account on both sides, yet 5 and 13 occur on either side across entries, so writers meet on
  // the same balances.
  const int debits[] = {5, 6, 13};
  const int credits[] = {11, 13, 5};
  const int pick = static_cast<int>(random() % 3);
  e.debit = {account(c, debits[pick]), 1, 1 + static_cast<int>(random() % 2)};
  if (debits[pick] == 6 && e.debit.costCentre == 1) e.debit.asset = 1;
  if (random() % 5 != 0) e.credit = {account(c, credits[pick]), 2, 1}; // now and then one-sided
  // From 10 to 10,000,000 units in steps of 10, never zero.
  e.amount = Money::fromUnits(static_cast<int64_t>(1 + random() % 1000000) * 10);
  // Days stop at 28 so that the date is valid in every month.
  e.date = QDate(2024, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
  const char* types[] = {"N", "N", "I", "D", "E"};
  e.type = QString::fromLatin1(types[random() % 5]);
  // Unique per entry, such as "W3-17", which lets the test find doubles by counting distinct
  // texts.
  e.history = QStringLiteral("W%1-%2").arg(writer).arg(n);
  e.user = writer + 1;
  // All entries of company 2 go into one batch, so the writers compete for its numbers.
  e.byBatch = c == 2;
  e.batch = c == 2 ? sharedBatch : 0;
  return e;
}

TEST_F(JournalWritersServer, EightWritersPostEveryEntryOnceAndTheBalancesAddUp) {
  int sharedBatch = 0;
  {
    auto c = connect();
    createCompany(*c, 1, false);
    createCompany(*c, 2, true);
    // The shared batch must be committed before the writers start, as they post into it from other
    // connections.
    db::TransactionGuard tx(*c);
    sharedBatch = insertBatch(*tx, 2, 0);
    tx.commit();
  }

  std::vector<std::unique_ptr<db::Connection>> connections;
  connections.reserve(kServerWriters);
  for (int w = 0; w < kServerWriters; ++w)
    connections.push_back(connect());
  // Each thread writes only its own element and the vectors never grow, so no lock is needed; the
  // main thread reads them after the joins.
  std::vector<int> retries(kServerWriters, 0);
  std::vector<int> worst(kServerWriters, 0);
  std::vector<std::string> errors(kServerWriters);
  std::latch start(kServerWriters);
  std::vector<std::thread> threads;
  threads.reserve(kServerWriters);
  for (int w = 0; w < kServerWriters; ++w)
    threads.emplace_back([&, w] {
      const auto i = static_cast<size_t>(w);
      std::mt19937 random(static_cast<unsigned>(1000 + w));
      JournalWriteRetry retry(*connections[i]);
      start.arrive_and_wait();
      // An exception leaving a thread would end the whole process, so its text is kept for the
      // main thread.
      try {
        for (int n = 0; n < kServerEntriesEach; ++n) {
          const Entry e = entryFor(w, n, random, sharedBatch);
          // The entry is drawn outside the retried call, so another attempt posts the same entry.
          // run() returns the attempts it took.
          worst[i] = std::max(worst[i], retry.run([&](db::Transaction& tx) { insertItem(tx, e); }));
        }
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
      retries[i] = retry.retries();
    });
  for (std::thread& t : threads)
    t.join();

  int total = 0;
  for (int w = 0; w < kServerWriters; ++w) {
    const auto i = static_cast<size_t>(w);
    EXPECT_EQ(errors[i], std::string()) << "writer " << w;
    EXPECT_LT(worst[i], JournalWriteRetry::kMaxAttempts) << "writer " << w;
    total += retries[i];
    std::printf("writer %d: %d retries, at most %d attempts for one entry\n", w, retries[i], worst[i]);
  }
  std::printf("%d retries for %d entries (%.1f %%)\n", total, kServerWriters * kServerEntriesEach,
              100.0 * total / (kServerWriters * kServerEntriesEach));

  auto c = connect();
  const qint64 posted = kServerWriters * kServerEntriesEach;
  EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from ITEM_LANCAMENTO")), posted);
  // A lost entry and a doubled one would cancel out in the plain count, but not here.
  EXPECT_EQ(scalar(*c, QStringLiteral("select count(distinct IT_HISTORICO) from ITEM_LANCAMENTO")), posted);
  // Numbers run on without gaps: across company 1, within the shared batch
  // of company 2.
  for (int company = 1; company <= 2; ++company) {
    SCOPED_TRACE(company);
    const QString where = QStringLiteral(" from ITEM_LANCAMENTO where ID_EMPRESA = %1").arg(company);
    // With 1200 entries, a highest number of 1200 and 1200 distinct numbers leave no room for a
    // gap or a double.
    EXPECT_EQ(scalar(*c, QStringLiteral("select max(ID_ITEM)") + where), posted / 2);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(distinct ID_ITEM)") + where), posted / 2);
    EXPECT_EQ(test::journalInvariantProblems(*c, company).join(QLatin1Char('\n')), QString());
  }
  EXPECT_EQ(scalar(*c, QStringLiteral("select count(distinct ID_LANCAMENTO) from ITEM_LANCAMENTO where "
                                      "ID_EMPRESA = 2")),
            1);
}

} // namespace
