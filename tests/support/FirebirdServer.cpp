#include "tests/support/FirebirdServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <stdexcept>

namespace ld::test {

namespace {
bool answers() {
  QTcpSocket s;
  s.connectToHost(QStringLiteral("127.0.0.1"), 3050);
  return s.waitForConnected(500);
}
} // namespace

QString FirebirdServer::sysdbaPassword() {
  if (qEnvironmentVariableIsSet("LD_SYSDBA_PASSWORD")) return qEnvironmentVariable("LD_SYSDBA_PASSWORD");
  QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no SYSDBA.password: is firebird3.0-server installed?");
  const QString text = QString::fromLatin1(f.readAll());
  const auto m = QRegularExpression(QStringLiteral("ISC_PASSWORD=\"?([^\"\\n]*)\"?")).match(text);
  if (!m.hasMatch()) throw std::runtime_error("no ISC_PASSWORD in SYSDBA.password");
  return m.captured(1);
}

void FirebirdServer::ensureRunning() {
  if (answers()) return;
  if (!QFile::exists(QStringLiteral("/usr/sbin/fbguard")))
    throw std::runtime_error("fbguard not found: install firebird3.0-server");
  QProcess::execute(QStringLiteral("/usr/sbin/fbguard"),
                    {QStringLiteral("-daemon"), QStringLiteral("-forever"), QStringLiteral("-pidfile"),
                     QStringLiteral("/tmp/ld-fbguard.pid")});
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 15000) {
    if (answers()) return;
    QThread::msleep(100);
  }
  throw std::runtime_error("the Firebird server did not start on 127.0.0.1:3050");
}

} // namespace ld::test
