/*
 * Carries a termination signal from the handler to a Qt signal through a pipe. The handler stores
 * the number in g_received and writes a byte; the notifier then runs readPipe in the event loop,
 * which takes the number from g_received, not from the pipe. The globals exist because a handler
 * has no object to work with.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace ld {

namespace {

// Shared with the handler: lock-free atomics are safe to use there.
std::atomic<bool> g_installed{false};
std::atomic<int> g_writeFd{-1};
std::atomic<int> g_received{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void onTerminationSignal(int signalNumber) {
  // write may change errno, and the interrupted code may be about to read its own value.
  const int savedErrno = errno;
  int none = 0;
  // Succeeds only while the value is 0, so the first signal wins: SIGTERM followed by SIGINT stays
  // SIGTERM.
  g_received.compare_exchange_strong(none, signalNumber);
  const int fd = g_writeFd.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up; nothing more to do.
    if (::write(fd, &byte, 1) < 0) {
    }
  }
  errno = savedErrno;
}

struct sigaction ourAction() {
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART; // interrupted reads and waits carry on
  return action;
}

[[noreturn]] void systemError(const char* what) {
  throw std::runtime_error(std::string("TerminationSignals: ") + what + ": " + std::strerror(errno));
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (g_installed.load()) throw std::logic_error("TerminationSignals: only one instance at a time");
  int fds[2];
  // Non-blocking on both ends: the handler cannot hang on a full pipe, and the read loop in
  // readPipe ends once the pipe is empty.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) systemError("pipe2");
  m_readFd = fds[0];
  m_writeFd = fds[1];
  g_received.store(0);
  g_writeFd.store(m_writeFd);

  m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

  const struct sigaction action = ourAction();
  for (size_t i = 0; i < kSignals.size(); ++i)
    ::sigaction(kSignals[i], &action, &m_previous[i]);
  g_installed.store(true);
}

TerminationSignals::~TerminationSignals() {
  g_installed.store(false);
  // The old handlers return before the pipe is withdrawn and closed, so later signals no longer
  // reach ours.
  for (size_t i = 0; i < kSignals.size(); ++i)
    ::sigaction(kSignals[i], &m_previous[i], nullptr);
  g_writeFd.store(-1);
  g_received.store(0);
  delete m_notifier;
  ::close(m_readFd);
  ::close(m_writeFd);
}

int TerminationSignals::received() {
  return g_received.load();
}

void TerminationSignals::reclaim() noexcept {
  if (!g_installed.load()) return;
  const struct sigaction action = ourAction();
  for (const int signalNumber : kSignals) {
    // A null new action only queries the current one. m_previous is not touched, so the destructor
    // still restores the handlers found at construction.
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != onTerminationSignal)
      ::sigaction(signalNumber, &action, nullptr);
  }
}

void TerminationSignals::readPipe() {
  unsigned char bytes[16];
  while (::read(m_readFd, bytes, sizeof bytes) > 0) {
  }
  const int signalNumber = g_received.load();
  if (signalNumber == 0 || m_emitted) return;
  // Set before emitting, so that a slot running a nested event loop cannot cause a second
  // emission.
  m_emitted = true;
  emit terminationRequested(signalNumber);
}

} // namespace ld
