#include "platform/TerminationSignals.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScratchDatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>

#include <csignal>

using namespace ld;

namespace {

// In a process of its own, where the database client attaches for the first
// time after the program installed its handlers: a SIGTERM must reach the
// program, and the client must not shut its attachments down.
[[noreturn]] void attachThenSignal(const QString& database) {
  int argc = 1;
  char name[] = "child";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  TerminationSignals termination;
  try {
    auto connection = db::Connection::open([&] {
      db::ConnectOptions options;
      options.serverName = database;
      return options;
    }());
    std::raise(SIGTERM);
    QThread::msleep(500); // the client's own handler would act in a thread of its own
    if (TerminationSignals::received() != SIGTERM) std::_Exit(2);
    db::TransactionGuard tx(*connection);
    db::Statement query(*connection, *tx, QStringLiteral("select count(*) from RDB$DATABASE"));
    query.open(*tx);
    std::_Exit(query.fetch() && query.value(0).toInt() == 1 ? 0 : 3);
  } catch (const std::exception&) {
    std::_Exit(4); // the attachment was shut down under the program
  }
}

} // namespace

TEST(TerminationSignalsDb, TheProgramKeepsItsSignalsAfterTheFirstAttachment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, not a fork of this one
  test::ScratchDatabase database;
  EXPECT_EXIT(attachThenSignal(database.path()), ::testing::ExitedWithCode(0), "");
}
