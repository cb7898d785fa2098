#pragma once

#include <QString>

namespace ld::test {

// A real Firebird server on 127.0.0.1 for tests that need several
// workstations. The first call starts one (fbguard -daemon -forever) when
// none answers and records the guardian's process id in /tmp/ld-fbguard.pid;
// the test script stops that guardian, and with it its server, after the run.
class FirebirdServer {
public:
  // Throws std::runtime_error when no server can be had.
  static void ensureRunning();
  static QString host() { return QStringLiteral("127.0.0.1"); }
  // The SYSDBA password that Debian's server package wrote for this machine.
  static QString sysdbaPassword();
  // "127.0.0.1:<path>"
  static QString serverName(const QString& path) { return host() + QLatin1Char(':') + path; }
};

} // namespace ld::test
