#include "tests/support/FirebirdServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpSocket>
#include <QThread>

#include <stdexcept>
#include <string>

namespace ld::test {

namespace {

const QString kGuardian = QStringLiteral("/usr/sbin/fbguard");
// Written here once a guardian was started: its process id, for tools/test.sh.
const QString kGuardianPidFile = QStringLiteral("/tmp/ld-fbguard.pid");
// Written by fbguard: the process id of the server it runs (rewritten when it
// restarts one, removed when it ends).
const QString kServerPidFile = QStringLiteral("/tmp/ld-firebird.pid");

bool answers() {
  QTcpSocket s;
  s.connectToHost(QStringLiteral("127.0.0.1"), 3050);
  return s.waitForConnected(500);
}

qint64 readPid(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return f.readAll().trimmed().toLongLong();
}

// The parent of a process, from /proc/<pid>/stat ("pid (name) state ppid ...";
// the name may itself hold blanks and parentheses).
qint64 parentOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 1).simplified().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

} // namespace

QString FirebirdServer::sysdbaPassword() {
  if (qEnvironmentVariableIsSet("LD_SYSDBA_PASSWORD")) return qEnvironmentVariable("LD_SYSDBA_PASSWORD");
  QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("no SYSDBA.password: is firebird3.0-server installed?");
  const QString text = QString::fromLatin1(f.readAll());
  const auto m = QRegularExpression(QStringLiteral("ISC_PASSWORD=\"?([^\"\\n]*)\"?")).match(text);
  if (!m.hasMatch()) throw std::runtime_error("no ISC_PASSWORD in SYSDBA.password");
  return m.captured(1);
}

void FirebirdServer::ensureRunning() {
  if (answers()) return;
  // Test programs run side by side: one of them starts the server, the
  // others wait here and find it answering.
  QLockFile lock(QStringLiteral("/tmp/ld-fbguard.lock"));
  lock.setStaleLockTime(60000); // longer than a start takes; a dead holder frees it at once
  if (!lock.lock()) throw std::runtime_error("cannot lock /tmp/ld-fbguard.lock");
  if (answers()) return;
  if (!QFile::exists(kGuardian)) throw std::runtime_error("fbguard not found: install firebird3.0-server");

  // fbguard -daemon returns once the guardian has gone to the background.
  QFile::remove(kServerPidFile);
  QProcess start;
  start.start(kGuardian, {QStringLiteral("-daemon"), QStringLiteral("-forever"), QStringLiteral("-pidfile"),
                          kServerPidFile});
  if (!start.waitForFinished(10000)) {
    start.kill();
    start.waitForFinished(1000);
    throw std::runtime_error("fbguard did not return: another guardian holds its lock but no server answers "
                             "on 127.0.0.1:3050");
  }
  if (start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0)
    throw std::runtime_error("fbguard failed (exit code " + std::to_string(start.exitCode()) +
                             "): " + start.readAllStandardError().trimmed().toStdString());

  // The pid file names the server; the guardian is its parent. Its id is
  // what tools/test.sh stops after the run (the guardian then stops its
  // server), so that nothing else on the machine is touched.
  bool recorded = false;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 15000) {
    if (!recorded) {
      const qint64 server = readPid(kServerPidFile);
      const qint64 guardian = server > 0 ? parentOf(server) : 0;
      if (guardian > 1 &&
          QFileInfo(QStringLiteral("/proc/%1/exe").arg(guardian)).symLinkTarget() == kGuardian) {
        QSaveFile file(kGuardianPidFile);
        if (file.open(QIODevice::WriteOnly)) {
          file.write(QByteArray::number(guardian) + '\n');
          recorded = file.commit();
        }
        if (!recorded) throw std::runtime_error("cannot write " + kGuardianPidFile.toStdString());
      }
    }
    if (recorded && answers()) return;
    QThread::msleep(100);
  }
  throw std::runtime_error("the Firebird server did not start on 127.0.0.1:3050");
}

} // namespace ld::test
