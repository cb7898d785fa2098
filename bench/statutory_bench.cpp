// The statutory files against a plain scan of the rows they are made of,
// on the generated company of bench/BooksBenchData.h: 1,000,000 entries of
// 2024 over 720 analytic accounts in 5 grades.
//
// Each file is timed against a scan of the same query's rows, fetched and
// discarded; target: the file takes at most twice the scan. The peak
// resident memory of each run is printed too (reset before each run): the
// records are streamed to the file, never collected, so the file's peak
// stays near the scan's.
//
// A file is one call of timeAgainstScan() with the query of its largest
// part and a function that writes the file. The rows are read by the
// embedded engine, so the peaks include its page cache.
//
//   cmake --build build-ci --target statutory_bench
//   taskset -c 2-7 build-ci/bin/statutory_bench
//
// The first run builds the company (several minutes) and keeps it in the
// temporary folder for the next runs.

#include "bench/BooksBenchData.h"
#include "exchange/ManadFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using namespace ld;
using namespace ld::bench;

long statusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
  return 0;
}

// Sets the peak resident size back to the current one.
void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Run {
  double seconds = 0;
  long peakKb = 0;
  long startKb = 0;
  qint64 count = 0; // rows scanned or bytes written
};

// The best of three runs after one to warm the caches; the peak is that of
// the best run.
Run measure(const std::function<qint64()>& work) {
  Run best;
  best.seconds = 1e18;
  for (int attempt = 0; attempt < 4; ++attempt) {
    resetPeak();
    Run r;
    r.startKb = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    r.count = work();
    r.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    r.peakKb = statusKb("VmHWM:");
    if (attempt > 0 && r.seconds < best.seconds) best = r;
  }
  return best;
}

// Every row of `sql` fetched and discarded; the number of rows.
qint64 plainScan(db::Connection& c, const QString& sql, const std::function<void(db::Statement&)>& bind) {
  db::TransactionGuard tx(c, {db::TransactionOptions::Isolation::Snapshot, true, 0, true});
  db::Statement s(c, *tx, sql);
  bind(s);
  s.open(*tx);
  qint64 rows = 0;
  while (s.fetch())
    ++rows;
  return rows;
}

void printRun(const char* what, const Run& r, const char* unit) {
  std::printf("  %-34s %8.2f s  %12lld %-5s peak %7.1f MB (start %7.1f MB, +%6.1f MB)\n", what, r.seconds,
              static_cast<long long>(r.count), unit, double(r.peakKb) / 1024, double(r.startKb) / 1024,
              double(r.peakKb - r.startKb) / 1024);
}

// Times a file against the plain scan of its query and prints both, the
// ratio and the peaks. `write` writes the file to the path it is given and
// returns; the file's size is printed.
void timeAgainstScan(const char* name, db::Connection& c, const QString& scanSql,
                     const std::function<void(db::Statement&)>& bind,
                     const std::function<void(const QString&)>& write) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("statutory.txt"));
  const Run scan = measure([&] { return plainScan(c, scanSql, bind); });
  const Run file = measure([&] {
    write(path);
    return QFileInfo(path).size();
  });
  std::printf("%s\n", name);
  printRun("plain scan of the query's rows", scan, "rows");
  printRun("file", file, "bytes");
  const double ratio = file.seconds / scan.seconds;
  std::printf("  time ratio file / scan: %.2f (target <= 2.00) %s\n", ratio, ratio <= 2.0 ? "ok" : "MISSED");
  std::printf("  peak ratio file / scan: %.2f\n\n", double(file.peakKb) / double(scan.peakKb));
}

// The MANAD file of the whole year; its largest part, the entry items, is
// the journal's search by date.
void timeManad(db::Connection& c) {
  exchange::ManadOptions o;
  o.company = kCompany;
  o.start = QDate(2024, 1, 1);
  o.end = QDate(2024, 12, 31);
  o.purpose = QStringLiteral("61");
  o.contractStart = QDate(2020, 1, 1);
  o.gradeCount = 5;
  o.exerciseStart = QDate(2024, 1, 1);
  timeAgainstScan(
      "MANAD file, 2024", c, exchange::ManadFile::entrySql(),
      [&](db::Statement& s) { exchange::ManadFile::bindEntries(s, o.company, o.start, o.end); },
      [&](const QString& path) { exchange::ManadFile(c).generate(o, path); });
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto c = openBooksDatabase();
  timeManad(*c);
  return 0;
}
