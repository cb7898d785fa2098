#pragma once

#include <QObject>

#include <array>

#include <signal.h> // NOLINT(modernize-deprecated-headers): sigaction is POSIX, not <csignal>

class QSocketNotifier;

namespace ld {

// Turns the signals that ask a process to end - SIGTERM (a logout, a service
// manager, `kill`), SIGINT (Ctrl+C) and SIGHUP (the terminal went away) -
// into terminationRequested(), delivered by the event loop like any other
// event. The program answers it by leaving its event loop, so it ends the
// ordinary way: modal loops return, transactions roll back, connections
// close and the settings are written.
//
// The handler itself only records the signal and writes one byte into a
// pipe, all that a signal handler may safely do; a socket notifier on the
// pipe's other end emits the Qt signal in the event loop's thread.
//
// The Firebird client installs handlers of its own for SIGINT and SIGTERM
// on its first attachment; they shut every attachment down and leave the
// process running without a database. The connection code calls reclaim()
// after attaching, so the program's handling stays in force.
//
// One instance at a time (a second one throws std::logic_error); the
// handlers found at construction come back when it is destroyed.
class TerminationSignals : public QObject {
  Q_OBJECT

public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // The first termination signal received while an instance is installed;
  // 0 when none was (or no instance is). Safe to call from anywhere.
  static int received();
  // The exit code of a program that ended cleanly on `signalNumber`:
  // 128 + the number, as shells report a process ended by a signal.
  static int exitCode(int signalNumber) { return 128 + signalNumber; }
  // Puts the handlers back where another library replaced them. Does
  // nothing when no instance is installed; never throws.
  static void reclaim() noexcept;

signals:
  // Emitted once, for the first signal received.
  void terminationRequested(int signalNumber);

private:
  void readPipe();

  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
  std::array<struct sigaction, kSignals.size()> m_previous{};
  int m_readFd = -1;
  int m_writeFd = -1;
  QSocketNotifier* m_notifier = nullptr;
  bool m_emitted = false;
};

} // namespace ld
