#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <signal.h> // NOLINT(modernize-deprecated-headers): sigaction() is POSIX, not in <csignal>

using ld::TerminationSignals;

namespace {

// The event loop that delivers the notifier's wake-up.
QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "platform_unit_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

// What another library's handler saw (the database client installs one).
volatile sig_atomic_t g_foreignCalls = 0;
extern "C" void foreignHandler(int) {
  g_foreignCalls = g_foreignCalls + 1;
}

void install(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(signalNumber, &action, nullptr), 0);
}

void (*currentHandler(int signalNumber))(int) {
  struct sigaction current {};
  ::sigaction(signalNumber, nullptr, &current);
  return current.sa_handler;
}

} // namespace

TEST(TerminationSignals, EachSignalBecomesOneRequestInTheEventLoop) {
  application();
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    TerminationSignals termination;
    QList<int> requests;
    QObject::connect(&termination, &TerminationSignals::terminationRequested,
                     [&](int number) { requests << number; });
    EXPECT_EQ(TerminationSignals::received(), 0);

    // The handler records the signal at once and the process goes on;
    // the request arrives with the next events. A second signal does not
    // make a second request.
    ASSERT_EQ(::raise(signalNumber), 0);
    EXPECT_EQ(TerminationSignals::received(), signalNumber);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(TerminationSignals::received(), signalNumber);
    EXPECT_TRUE(requests.isEmpty());
    QTimer::singleShot(2000, &application(), &QCoreApplication::quit); // never hang
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::exec();
    EXPECT_EQ(requests, QList<int>{signalNumber});
    EXPECT_EQ(TerminationSignals::exitCode(signalNumber), 128 + signalNumber);
  }
  EXPECT_EQ(TerminationSignals::received(), 0); // nothing installed any more
}

TEST(TerminationSignals, ReclaimTakesTheSignalsBackFromAnotherHandler) {
  application();
  install(SIGHUP, foreignHandler);
  {
    TerminationSignals termination;
    EXPECT_THROW(TerminationSignals second, std::logic_error);

    // Another library puts its handler in place (as the database client
    // does on its first attachment).
    install(SIGTERM, foreignHandler);
    g_foreignCalls = 0;
    TerminationSignals::reclaim();
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(TerminationSignals::received(), SIGTERM);
    EXPECT_EQ(g_foreignCalls, 0);
  }
  // The handlers found at construction come back; reclaim then does nothing.
  EXPECT_EQ(currentHandler(SIGHUP), &foreignHandler);
  EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);
  TerminationSignals::reclaim();
  EXPECT_EQ(currentHandler(SIGHUP), &foreignHandler);
  install(SIGHUP, SIG_DFL);
  install(SIGTERM, SIG_DFL);
}
