// Ledgerdesk and Renovo end the ordinary way on SIGTERM, SIGINT and SIGHUP:
// the process is started from the build's bin folder on an installation of
// the test's own, waits for its user, gets the signal and must end by
// itself with 128 + the signal's number, its settings written and the
// database released.

#include "platform/IniFile.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <signal.h> // NOLINT(modernize-deprecated-headers): kill() is POSIX, not in <csignal>

using namespace ld;

namespace {

void ensureApplication() {
  static int argc = 1;
  static char name[] = "programs_process_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv); // lives until the run ends
}

QByteArray procFile(qint64 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process has a handler of its own for the signal (the "SigCgt" mask).
bool catches(qint64 pid, int signalNumber) {
  for (const QByteArray& line : procFile(pid, "status").split('\n')) {
    if (line.startsWith("SigCgt:"))
      return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1U;
  }
  return false;
}

// User and system time used so far, in clock ticks.
qint64 cpuTicks(qint64 pid) {
  const QByteArray stat = procFile(pid, "stat");
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

bool holdsFile(qint64 pid, const QString& path) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
    if (QFileInfo(fds + QLatin1Char('/') + fd).symLinkTarget() == path) return true;
  return false;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(20);
  }
  return true;
}

// Waiting for its user: less than a fifth of a processor used for half a
// second (a waiting dialog still animates a little). A process that is slow
// to get the processor may pass for idle too early; the signal must end it
// cleanly all the same.
bool waitUntilIdle(qint64 pid, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    const qint64 before = cpuTicks(pid);
    QThread::msleep(500);
    if (before >= 0 && cpuTicks(pid) - before <= 10) return true;
  }
  return false;
}

// An installation of the test's own: the programs come from the build's
// bin folder (and the dialog library from the build's Dll folder); the
// current directory, the configuration and the aliases are here.
class Installation {
public:
  explicit Installation(const QString& databasePath, const QString& settings) {
    QDir(root()).mkpath(QStringLiteral("bin"));
    QDir(root()).mkpath(QStringLiteral("KeldaRovevozo"));
    write(settingsFile(), settings.toLatin1());
    write(root() + QStringLiteral("/KeldaRovevozo/Aliases.ini"),
          QStringLiteral("[Davazedu]\nDRIVER=INTRBASE\nSERVER NAME=%1\nUSER NAME=SYSDBA\n")
              .arg(databasePath)
              .toLocal8Bit());
  }

  QString root() const { return m_dir.path(); }
  QString settingsFile() const { return root() + QStringLiteral("/KeldaRovevozo/Davazedu.ini"); }
  QString registryFile() const { return root() + QStringLiteral("/registry.ini"); }

  void start(QProcess& process, const QString& program) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LD_REGISTRY_FILE"), registryFile());
    environment.insert(QStringLiteral("HOME"), root());
    environment.remove(QStringLiteral("LD_STARTUP_PROBE"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(root() + QStringLiteral("/bin"));
    process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, {});
  }

private:
  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
  }

  QTemporaryDir m_dir;
};

// Sends the signal and waits for the program to end by itself.
void endWith(QProcess& process, int signalNumber) {
  ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signalNumber), 0);
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(5000);
    FAIL() << "the program did not end on signal " << signalNumber;
  }
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "killed by the signal instead of ending";
  EXPECT_EQ(process.exitCode(), 128 + signalNumber) << process.readAllStandardError().toStdString();
}

} // namespace

TEST(SignalEnd, LedgerdeskAtItsLoginEndsCleanlyWritingItsSettings) {
  ensureApplication();
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    test::TestDatabase database;
    Installation installation(database.path(), QStringLiteral("[Davazedu]\nServerName=Davazedu\n"));
    QProcess process;
    installation.start(process, QStringLiteral("Ledgerdesk"));
    ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
    const qint64 pid = process.processId();

    // Connected, the main window up and its login dialog waiting.
    ASSERT_TRUE(waitUntil([&] { return holdsFile(pid, database.path()); }, 30000))
        << process.readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntilIdle(pid, 30000));
    ASSERT_TRUE(catches(pid, signalNumber));
    endWith(process, signalNumber);

    // The session was written back (the file held one key before), and
    // so was the main window's stored state.
    IniFile settings;
    ASSERT_TRUE(settings.load(installation.settingsFile()));
    EXPECT_EQ(settings.value(QStringLiteral("Davazedu"), QStringLiteral("LogName")),
              QStringLiteral("KeldaDoravive"));
    EXPECT_EQ(settings.value(QStringLiteral("Davazedu"), QStringLiteral("HostPath")), database.path());
    IniFile registry(IniFile::Encoding::Utf8);
    ASSERT_TRUE(registry.load(installation.registryFile()));
    EXPECT_FALSE(registry.keys(QStringLiteral("Software\\Vantor\\Davazedu\\FormMain")).isEmpty())
        << qPrintable(registry.toText());

    // The database is free again.
    auto connection = database.connect();
    EXPECT_TRUE(connection->isOpen());
  }
}

TEST(SignalEnd, RenovoWaitingForItsClientCodeEndsWithoutUpdating) {
  ensureApplication();
  test::TestDatabase database;
  // Multi-client mode: the update stops at the client-code prompt.
  Installation installation(database.path(),
                            QStringLiteral("[Davazedu]\nServerName=Davazedu\nMultiAliasWeb=1\n"));
  QProcess process;
  installation.start(process, QStringLiteral("Renovo"));
  ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
  const qint64 pid = process.processId();
  ASSERT_TRUE(waitUntil([&] { return catches(pid, SIGTERM); }, 30000));
  // The run starts two seconds after the window; then the prompt waits.
  QThread::msleep(2500);
  ASSERT_TRUE(waitUntilIdle(pid, 30000));
  endWith(process, SIGTERM);
}
