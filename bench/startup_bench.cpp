// From process start to the main window shown: starts Ledgerdesk from an
// installation tree with LD_STARTUP_PROBE set, which makes the main window
// print "ld-main-window-shown" once it is on screen and end the program.
//
// The installation root is $LD_BENCH_ROOT, else the parent of this
// executable's folder (a build tree is itself an installation once
// tools/install-tree.sh has laid out its configuration and demo database).
// Without a display the program runs on the offscreen platform.
//
//   LD_BENCH_ROOT=/tmp/ld-root ./startup_bench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

QString installationRoot()
{
    const QString configured = qEnvironmentVariable("LD_BENCH_ROOT");
    if (!configured.isEmpty())
        return QDir(configured).absolutePath();
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

// Seconds until the program reported its main window; negative when it
// ended or stalled without reporting.
double startOnce(const QString &root, QString &failure)
{
    QProcess process;
    process.setWorkingDirectory(root + QStringLiteral("/bin"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_STARTUP_PROBE"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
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
        if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning)
            break;
        output += process.readAllStandardOutput();
        if (output.contains("ld-main-window-shown")) {
            seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            break;
        }
    }
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (seconds < 0)
        failure = QStringLiteral("Ledgerdesk ended or stalled without showing its main window: ")
                  + QString::fromLocal8Bit(process.readAllStandardError()).left(300);
    return seconds;
}

void BM_StartupToMainWindow(benchmark::State &state)
{
    const QString root = installationRoot();
    if (!QFileInfo(root + QStringLiteral("/bin/Ledgerdesk")).isExecutable()) {
        state.SkipWithError(("no Ledgerdesk in " + root + "/bin").toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QString failure;
        const double seconds = startOnce(root, failure);
        if (seconds < 0) {
            state.SkipWithError(failure.toStdString().c_str());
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
