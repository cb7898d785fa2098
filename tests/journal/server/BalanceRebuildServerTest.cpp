// The balance synchronisation of two months while four workstations post
// into those months through a real Firebird server: the rebuild holds the
// months' writer lock rows, so every entry ends up counted exactly once.

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/BalanceRebuild.h"
#include "journal/JournalWriteRetry.h"
#include "platform/db/Connection.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/journal/server/JournalServerFixture.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <random>
#include <thread>
#include <vector>

using namespace ld;
using namespace ld::test::journal;
using ld::journal::BalanceRebuild;
using ld::journal::JournalWriteRetry;

namespace {

constexpr int kWriters = 4;
constexpr int kEntriesEach = 100;
// Rebuilds follow each other this far apart, at most kRebuilds times,
// while the writers post.
constexpr auto kPause = std::chrono::milliseconds(50);
constexpr int kRebuilds = 20;
constexpr int kPostedBefore = 60;

class BalanceRebuildServer : public JournalServerFixture {};

// An entry of company 1 in March or April (now and then in May, outside
// the rebuilt months), some on the asset, some one-sided.
Entry entryFor(int writer, int n, std::mt19937& random) {
  Entry e;
  e.company = 1;
  const int debits[] = {5, 6, 13};
  const int credits[] = {11, 13, 5};
  const int pick = static_cast<int>(random() % 3);
  e.debit = {account(1, debits[pick]), 1, 1 + static_cast<int>(random() % 2)};
  if (debits[pick] == 6 && e.debit.costCentre == 1) e.debit.asset = 1;
  if (random() % 5 != 0) e.credit = {account(1, credits[pick]), 2, 1};
  e.amount = Money::fromUnits(static_cast<int64_t>(1 + random() % 1000000) * 10);
  const int month = random() % 10 == 0 ? 5 : 3 + static_cast<int>(random() % 2);
  e.date = QDate(2024, month, 1 + static_cast<int>(random() % 28));
  const char* types[] = {"N", "N", "I", "D", "E"};
  e.type = QString::fromLatin1(types[random() % 5]);
  e.history = QStringLiteral("W%1-%2").arg(writer).arg(n);
  e.user = writer + 1;
  return e;
}

TEST_F(BalanceRebuildServer, RebuildingMonthsWhileFourWritersPostIntoThemCountsEveryEntryOnce) {
  {
    auto c = connect();
    createCompany(*c, 1, false);
    createCompany(*c, 2, true);
    std::mt19937 random(7);
    JournalWriteRetry retry(*c);
    for (int n = 0; n < kPostedBefore; ++n) {
      const Entry e = entryFor(9, n, random);
      retry.run([&](db::Transaction& tx) { insertItem(tx, e); });
    }
    // The accumulators of the two months drift before the run.
    db::TransactionGuard tx(*c);
    execute(*c, *tx,
            QStringLiteral("update SALDO_PLANO set SD_DEBITO = SD_DEBITO + 1 where ID_EMPRESA = 1 and "
                           "SD_EXERCICIO in ('2024-03-31', '2024-04-30')"));
    tx.commit();
  }

  std::vector<std::unique_ptr<db::Connection>> connections;
  connections.reserve(kWriters);
  for (int w = 0; w < kWriters; ++w)
    connections.push_back(connect());
  std::vector<int> worst(kWriters, 0);
  std::vector<std::string> errors(kWriters);
  std::atomic<int> writing{kWriters};
  std::latch start(kWriters + 1);
  std::vector<std::thread> threads;
  threads.reserve(kWriters);
  for (int w = 0; w < kWriters; ++w)
    threads.emplace_back([&, w] {
      const auto i = static_cast<size_t>(w);
      std::mt19937 random(static_cast<unsigned>(500 + w));
      JournalWriteRetry retry(*connections[i]);
      start.arrive_and_wait();
      try {
        for (int n = 0; n < kEntriesEach; ++n) {
          const Entry e = entryFor(w, n, random);
          worst[i] = std::max(worst[i], retry.run([&](db::Transaction& tx) { insertItem(tx, e); }));
        }
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
      --writing;
    });

  // The synchronisation runs again and again while the writers post (a
  // pause between runs lets the writers through).
  fw::TsysControl session;
  session.setWriteBackOnDestroy(false);
  session.UserId = 1;
  fw::TsysDataModules modules(session);
  modules.setMainConnection(connect());
  int rebuilds = 0;
  std::string rebuildError;
  start.arrive_and_wait();
  try {
    do {
      test::RecordingPresenter presenter;
      BalanceRebuild rebuild(modules, presenter);
      rebuild.updateMonthlyBalances(1, QDate(2024, 3, 1), QDate(2024, 4, 30), false, QString());
      ++rebuilds;
      std::this_thread::sleep_for(kPause);
    } while (writing > 0 && rebuilds < kRebuilds);
  } catch (const std::exception& e) {
    rebuildError = e.what();
  }
  for (std::thread& t : threads)
    t.join();

  EXPECT_EQ(rebuildError, std::string());
  EXPECT_GE(rebuilds, 2);
  for (int w = 0; w < kWriters; ++w) {
    const auto i = static_cast<size_t>(w);
    EXPECT_EQ(errors[i], std::string()) << "writer " << w;
    EXPECT_LT(worst[i], JournalWriteRetry::kMaxAttempts) << "writer " << w;
    std::printf("writer %d: at most %d attempts for one entry\n", w, worst[i]);
  }
  std::printf("%d rebuilds of March and April while the writers posted\n", rebuilds);

  auto c = connect();
  EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")),
            kPostedBefore + kWriters * kEntriesEach);
  EXPECT_EQ(test::journalInvariantProblems(*c, 1).join(QLatin1Char('\n')), QString());
  EXPECT_EQ(test::journalInvariantProblems(*c, 2).join(QLatin1Char('\n')), QString());
}

} // namespace
