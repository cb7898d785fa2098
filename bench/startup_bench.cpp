// From process start to the main window shown: starts Ledgerdesk from an
// installation tree with LD_STARTUP_PROBE set, which makes the main window
// print "ld-main-window-shown" once it is on screen and end the program.
//
// The installation is the first of these that tools/install-tree.sh has laid
// out (bin/Ledgerdesk and KeldaRovevozo/Davazedu.ini present):
//   $LD_BENCH_ROOT when set (then only that one);
//   $LD_INSTALL_DIR, where tools/run.sh puts it when set;
//   out/Ledgerdesk in the source tree, where tools/run.sh puts it by default
//   (the source tree this was built from, then the one two folders above
//   this executable, as for build/bin);
//   the parent of this executable's folder.
// When none is there it says where it looked and ends with status 1.
// Without a display the program runs on the offscreen platform.
//
//   tools/run.sh            # once: builds and lays out out/Ledgerdesk
//   build/bin/startup_bench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <optional>

namespace {

QString g_root;    // the installation being measured
QString g_failure; // the first failed start; later repetitions do not retry

// Empty when `root` is a laid-out installation, else what is missing.
QString missingPart(const QString& root) {
  if (!QFileInfo(root).isDir()) return QStringLiteral("does not exist");
  if (!QFileInfo(root + QStringLiteral("/bin/Ledgerdesk")).isExecutable())
    return QStringLiteral("no bin/Ledgerdesk");
  if (!QFileInfo::exists(root + QStringLiteral("/KeldaRovevozo/Davazedu.ini")))
    return QStringLiteral("no KeldaRovevozo/Davazedu.ini (not laid out by tools/install-tree.sh)");
  return {};
}

// The installation to start; when there is none, says on stderr where it looked.
std::optional<QString> findInstallation() {
  QStringList candidates;
  if (!qEnvironmentVariableIsEmpty("LD_BENCH_ROOT")) {
    candidates << qEnvironmentVariable("LD_BENCH_ROOT");
  } else {
    if (!qEnvironmentVariableIsEmpty("LD_INSTALL_DIR")) candidates << qEnvironmentVariable("LD_INSTALL_DIR");
    candidates << QStringLiteral(LD_SOURCE_DIR "/out/Ledgerdesk");
    candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../../out/Ledgerdesk");
    candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/..");
  }
  QStringList looked;
  QStringList reasons;
  for (const QString& candidate : candidates) {
    const QString root = QDir::cleanPath(QDir(candidate).absolutePath());
    if (looked.contains(root)) continue;
    const QString missing = missingPart(root);
    if (missing.isEmpty()) return root;
    looked << root;
    reasons << QStringLiteral("  %1: %2").arg(root, missing);
  }
  std::fprintf(stderr,
               "startup_bench: no Ledgerdesk installation found; looked in\n%s\n"
               "Lay one out with tools/run.sh (out/Ledgerdesk in the source tree), or with "
               "tools/install-tree.sh <build folder> <folder> and name that folder in LD_BENCH_ROOT.\n",
               qPrintable(reasons.join(u'\n')));
  return std::nullopt;
}

// Seconds until the program reported its main window; negative when it
// ended or stalled without reporting.
double startOnce(const QString& root, QString& failure) {
  QProcess process;
  process.setWorkingDirectory(root + QStringLiteral("/bin"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_STARTUP_PROBE"), QStringLiteral("1"));
  if (!environment.contains(QStringLiteral("DISPLAY")) &&
      !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);

  QElapsedTimer timer;
  timer.start();
  process.start(root + QStringLiteral("/bin/Ledgerdesk"), {});
  if (!process.waitForStarted(10000)) {
    failure = QStringLiteral("Ledgerdesk did not start: ") + process.errorString();
    return -1;
  }
  QByteArray output;
  double seconds = -1;
  while (timer.elapsed() < 60000) {
    if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning) break;
    output += process.readAllStandardOutput();
    if (output.contains("ld-main-window-shown")) {
      seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
      break;
    }
  }
  const bool stalled = process.state() != QProcess::NotRunning && seconds < 0;
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(5000);
  }
  if (seconds >= 0) return seconds;
  if (stalled) {
    failure = QStringLiteral("Ledgerdesk from %1 stalled for 60 s without showing its main window (a message "
                             "waiting for an answer?): start %1/bin/Ledgerdesk from its bin folder to see it")
                  .arg(root);
  } else {
    failure = QStringLiteral("Ledgerdesk from %1 ended without showing its main window").arg(root);
    if (process.exitStatus() == QProcess::NormalExit)
      failure += QStringLiteral(" (exit code %1)").arg(process.exitCode());
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!errors.isEmpty()) failure += QStringLiteral(": ") + errors.right(300);
  }
  return seconds;
}

void BM_StartupToMainWindow(benchmark::State& state) {
  if (!g_failure.isEmpty()) {
    state.SkipWithError(qPrintable(g_failure));
    return;
  }
  for (auto _ : state) {
    const double seconds = startOnce(g_root, g_failure);
    if (seconds < 0) {
      state.SkipWithError(qPrintable(g_failure));
      break;
    }
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_StartupToMainWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::optional<QString> root = findInstallation();
  if (!root) return 1;
  g_root = *root;
  std::fprintf(stderr, "startup_bench: starting %s/bin/Ledgerdesk\n", qPrintable(g_root));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_failure.isEmpty() ? 0 : 1;
}
