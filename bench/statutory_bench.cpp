// The statutory files against a plain scan of the rows they are made of,
// on the generated company of bench/BooksBenchData.h: 1,000,000 entries of
// 2024 over 720 analytic accounts in 5 grades.
//
// Each file is timed against a scan of the rows of the queries it reads,
// fetched and discarded in the same order; target: the file takes at most
// twice the scan. The peak
// resident memory of each run is printed too (reset before each run): the
// records are streamed to the file, never collected, so the file's peak
// stays near the scan's.
//
// A file is one call of timeAgainstScan() with its queries and a function
// that writes the file. The rows are read by the
// embedded engine, so the peaks include its page cache.
//
//   cmake --build build-ci --target statutory_bench
//   taskset -c 2-7 build-ci/bin/statutory_bench
//
// The first run builds the company (several minutes) and keeps it in the
// temporary folder for the next runs.

#include "bench/BooksBenchData.h"
#include "bench/ProcessMemory.h"
#include "exchange/ManadFile.h"
#include "exchange/SincoFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using namespace ld;
using namespace ld::bench;

struct Run {
  double seconds = 0;
  long peakKb = 0;
  long startKb = 0;
  qint64 count = 0; // rows scanned or bytes written
};

Run runOnce(const std::function<qint64()>& work) {
  resetPeak();
  Run r;
  r.startKb = statusKb("VmRSS:");
  QElapsedTimer t;
  t.start();
  r.count = work();
  r.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
  r.peakKb = statusKb("VmHWM:");
  return r;
}

// One query of a file, with its parameters.
struct ScanQuery {
  QString sql;
  std::function<void(db::Statement&)> bind;
};

// Every row of the queries fetched and discarded, in one read-only
// transaction as the file reads them; the number of rows.
qint64 plainScan(db::Connection& c, const std::vector<ScanQuery>& queries) {
  db::TransactionGuard tx(c, {db::TransactionOptions::Isolation::Snapshot, true, 0, true});
  qint64 rows = 0;
  for (const ScanQuery& q : queries) {
    db::Statement s(c, *tx, q.sql);
    q.bind(s);
    s.open(*tx);
    while (s.fetch())
      ++rows;
  }
  return rows;
}

void printRun(const char* what, const Run& r, const char* unit) {
  std::printf("  %-40s %8.2f s  %12lld %-5s peak %7.1f MB (start %7.1f MB, +%6.1f MB)\n", what, r.seconds,
              static_cast<long long>(r.count), unit, double(r.peakKb) / 1024, double(r.startKb) / 1024,
              double(r.peakKb - r.startKb) / 1024);
}

// Times a file against the plain scan of the queries it reads and prints
// both, the ratio and the peaks. The two alternate, after one warming run
// each, and the best of three of each counts, so that a load on the machine
// weighs on both alike. `write` writes the file to the path it is given.
void timeAgainstScan(const char* name, db::Connection& c, const std::vector<ScanQuery>& queries,
                     const std::function<void(const QString&)>& write) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("statutory.txt"));
  Run scan, file;
  scan.seconds = file.seconds = 1e18;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const Run s = runOnce([&] { return plainScan(c, queries); });
    const Run f = runOnce([&] {
      write(path);
      return QFileInfo(path).size();
    });
    if (attempt == 0) continue;
    if (s.seconds < scan.seconds) scan = s;
    if (f.seconds < file.seconds) file = f;
  }
  std::printf("%s\n", name);
  printRun("plain scan of the file's query rows", scan, "rows");
  printRun("file", file, "bytes");
  const double ratio = file.seconds / scan.seconds;
  std::printf("  time ratio file / scan: %.2f (target <= 2.00) %s\n", ratio, ratio <= 2.0 ? "ok" : "MISSED");
  std::printf("  peak ratio file / scan: %.2f\n\n", double(file.peakKb) / double(scan.peakKb));
}

// The MANAD file of the whole year against its queries: the monthly
// balances, the entry items and the result accounts' balances (the chart
// and the cost centres are a few hundred rows).
void timeManad(db::Connection& c) {
  exchange::ManadOptions o;
  o.company = kCompany;
  o.start = QDate(2024, 1, 1);
  o.end = QDate(2024, 12, 31);
  o.purpose = QStringLiteral("61");
  o.contractStart = QDate(2020, 1, 1);
  o.gradeCount = 5;
  o.exerciseStart = QDate(2024, 1, 1);
  using exchange::ManadFile;
  std::vector<ScanQuery> queries;
  for (const exchange::ManadMonth& m : ManadFile::months(o.start, o.end))
    queries.push_back({ManadFile::balanceSql(), [o, m](db::Statement& s) {
                         ManadFile::bindBalances(s, o, QStringLiteral("S"), m.first, m.last);
                       }});
  queries.push_back({ManadFile::entrySql(),
                     [o](db::Statement& s) { ManadFile::bindEntries(s, o.company, o.start, o.end); }});
  queries.push_back({ManadFile::resultBalanceSql(), [o](db::Statement& s) {
                       ManadFile::bindBalances(s, o, QStringLiteral("N"), o.start, o.end);
                       s.setParam(QStringLiteral("NATUREZA"), QStringLiteral("04"));
                     }});
  timeAgainstScan("MANAD file, 2024", c, queries,
                  [&](const QString& path) { ManadFile(c).generate(o, path); });
}

// The SINCO entries file of the whole year against its query: the entry
// items of every kind, in the file's order.
void timeSincoEntries(db::Connection& c) {
  exchange::SincoRequest r =
      exchange::SincoRequest::forCompany(c, kCompany, QDate(2024, 1, 1), QDate(2024, 12, 31), QString());
  r.costCentres = r.chart = r.balances = false;
  using exchange::SincoGenerator;
  const std::vector<ScanQuery> queries{
      {SincoGenerator::entrySql(), [r](db::Statement& s) { SincoGenerator::bindEntries(s, r); }}};
  timeAgainstScan("SINCO entries file, 2024", c, queries, [&](const QString& path) {
    exchange::SincoRequest toFolder = r;
    toFolder.folder = QFileInfo(path).absolutePath();
    const QStringList written = exchange::writeSincoFiles(c, toFolder);
    // Under the name the timing reads, for its size.
    QFile::remove(path);
    if (written.isEmpty() || !QFile::rename(written.first(), path))
      throw std::runtime_error("the SINCO entries file was not written");
  });
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    auto c = openBooksDatabase();
    timeSincoEntries(*c);
    timeManad(*c);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "statutory_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
