// The general ledger of one account on the generated company of
// bench/BooksBenchData.h, with extra 2024 entries on two accounts (kept in a
// copy of the books database under one fixed name): the first account then
// carries more than 100,000 entries in the year, the second about 10,000.
//
// For each account: the ledger for the year to PDF through rbLivroRazao.rtm
// and in text mode to a file of 66-line pages, with the pages per second and
// the peak memory of each run (the peak is reset before every run); and the
// pages per second of a plain 16-column listing of the same rows to PDF.
// Targets: the peak of the 100,000-entry run within 20% of the 10,000-entry
// run (pages are made and written one at a time, text mode too); the ledger
// to PDF at least half the plain listing's rate.
//
// The rows are read through a Firebird server on 127.0.0.1, as workstations
// read them, so that the peak is the program's own: the embedded engine would
// add its page cache and the in-memory sort of the procedure's entries (up to
// its 64 MB TempCacheLimit) to this process. "--embedded" reads the file
// in-process instead.

#include "bench/BooksBenchData.h"
#include "bench/ProcessMemory.h"
#include "books/LedgerReport.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TemplateIo.h"
#include "platform/report/TextPrinter.h"
#include "tests/support/FirebirdServer.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace ld;
using namespace ld::bench;

constexpr int kBigAccount = kFirstLeaf;
constexpr int kSmallAccount = kFirstLeaf + 1;
constexpr int kBigExtra = 100000;
constexpr int kSmallExtra = 7300;
constexpr int kFirstExtraItem = 5000000;

// The books database: the one of the current schema when it exists, else
// the newest kept one (the ledger's procedures are in every one of them),
// else a new one.
QString booksDatabase() {
  const QString current = QDir::tempPath() + QStringLiteral("/ld-books-bench-1m-%1.fdb").arg(booksDataKey());
  if (QFile::exists(current)) return current;
  QString newest;
  QDateTime newestTime;
  QDirIterator it(QDir::tempPath(), {QStringLiteral("ld-books-bench-1m-*.fdb")}, QDir::Files);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (newest.isEmpty() || info.lastModified() > newestTime) {
      newest = info.filePath();
      newestTime = info.lastModified();
    }
  }
  return newest.isEmpty() ? keptBooksDatabase() : newest;
}

// `count` entries of 2024 on `account`'s debit side against the other
// accounts, their balances moved by SP_SALDOS as posting would.
void addEntries(db::Connection& c, int account, int firstItem, int count) {
  run(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE DIA INTEGER; BEGIN "
                        "WHILE (I < %1) DO BEGIN DIA = MOD(I, 366); "
                        "INSERT INTO ITEM_LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, ID_ITEM, ID_PLANO_DEBITO, "
                        "ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_PLANO_CREDITO, ID_FILIAL_CREDITO, "
                        "ID_CUSTO_CREDITO, IT_VALOR, IT_DATA, IT_HISTORICO, IT_TIPO, ID_USUARIO, DT_UPDATE, "
                        "ID_ITEM_GRUPO) VALUES (%2, :DIA + 1, %3 + :I, %4, 1, 1, %5 + MOD(:I, %6 - 2) + 2, "
                        "1, 1, 1 + MOD(:I, 1000) * 0.37, DATE '2024-01-01' + :DIA, "
                        "'PAGAMENTO A FORNECEDOR DE MATERIAL DE ESCRITORIO REFERENTE A NOTA FISCAL ' || "
                        "(%3 + :I), 'N', 1, CURRENT_TIMESTAMP, :DIA + 1); I = I + 1; END END")
             .arg(count)
             .arg(kCompany)
             .arg(firstItem)
             .arg(account)
             .arg(kFirstLeaf)
             .arg(kLeaves));
  run(c,
      QStringLiteral(
          "EXECUTE BLOCK AS DECLARE P INTEGER; DECLARE Q INTEGER; DECLARE M DATE; DECLARE V NUMERIC(18,3); "
          "BEGIN FOR SELECT ID_PLANO_DEBITO, ID_PLANO_CREDITO, "
          "DATEADD(1 MONTH TO (IT_DATA - EXTRACT(DAY FROM IT_DATA) + 1)) - 1, SUM(IT_VALOR) "
          "FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1 AND ID_ITEM >= %2 AND ID_ITEM < %3 "
          "GROUP BY 1, 2, 3 INTO :P, :Q, :M, :V DO "
          "EXECUTE PROCEDURE SP_SALDOS(%1, :M, :P, 1, 1, 0, :V, 0, :Q, 1, 1, 0, :V, 0, 'N'); END")
          .arg(kCompany)
          .arg(firstItem)
          .arg(firstItem + count));
}

// The copy with the extra entries, made once.
QString ledgerDatabase() {
  const QString path = QDir::tempPath() + QStringLiteral("/ld-ledger-bench-100k.fdb");
  if (QFile::exists(path)) return path;
  const QString building = path + QStringLiteral(".building");
  QFile::remove(building);
  QFile::copy(booksDatabase(), building);
  QFile::setPermissions(building, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    auto c = open(building);
    addEntries(*c, kBigAccount, kFirstExtraItem, kBigExtra);
    addEntries(*c, kSmallAccount, kFirstExtraItem + kBigExtra, kSmallExtra);
    c->close();
  }
  QFile::rename(building, path);
  return path;
}

struct Result {
  int pages = 0;
  double seconds = 0;
  long peakKb = 0;
  long startKb = 0;
  double pagesPerSecond() const { return seconds > 0 ? pages / seconds : 0; }
};

template <class F> Result measure(F run) {
  resetPeak();
  Result r;
  r.startKb = statusKb("VmRSS:");
  QElapsedTimer t;
  t.start();
  r.pages = run();
  r.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
  r.peakKb = statusKb("VmHWM:");
  return r;
}

// A plain listing of 16 of the ledger's columns, one line per row.
report::ReportTemplate plainListing() {
  QString text =
      QStringLiteral("report rbListagem\n  dataSource = \"BDELivroRazao\"\n"
                     "  margins = 6.35 6.35 6.35 6.35\n  band detail ppListBand1\n    height = 4\n");
  const QStringList fields{"ID_LANCAMENTO",  "ID_ITEM",           "ID_PLANO",         "PL_COD_ORDEM",
                           "PL_DESCRICAO",   "PL_COD_ORDEM_PAR",  "PL_DESCRICAO_PAR", "IT_DATA",
                           "IT_HISTORICO",   "IT_DEBITO",         "IT_CREDITO",       "IT_SALDO_ANTERIOR",
                           "IT_SALDO_ATUAL", "IT_SALDO_ANT_DATA", "IT_TIPO",          "IT_SALDO_OLD"};
  for (int i = 0; i < fields.size(); ++i)
    text +=
        QStringLiteral("    field f%1\n      rect = %2 0 12 4\n      field = \"%3\"\n      font = Arial 6\n"
                       "    end\n")
            .arg(i)
            .arg(i * 12.3)
            .arg(fields[i]);
  text += QStringLiteral("  end\nend\n");
  return report::parseTemplate(text);
}

bool g_embedded = false;

std::unique_ptr<db::Connection> connect(const QString& path) {
  if (g_embedded) return open(path);
  test::FirebirdServer::ensureRunning();
  db::ConnectOptions o;
  o.serverName = test::FirebirdServer::serverName(path);
  o.password = test::FirebirdServer::sysdbaPassword();
  return db::Connection::open(o);
}

struct Ledger {
  Ledger(const QString& path, const report::ReportTemplate& layout) : ledger(session, modules) {
    session.setWriteBackOnDestroy(false);
    session.Empresa = kCompany;
    session.UserId = 1;
    session.Estabelecimento = 1;
    modules.setMainConnection(connect(path));
    ledger.report().setTemplate(layout);
    ledger.ExerciseStart = QDate(2024, 1, 1);
    ledger.def_datInicial = QDate(2024, 1, 1);
    ledger.def_datFinal = QDate(2024, 12, 31);
    ledger.CurrencyRate = Money::fromInt(1);
    ledger.CurrencySign = QStringLiteral("*");
    ledger.CurrencyName = QStringLiteral("REAL");
    ledger.InitialBranch = ledger.FinalBranch = 1;
  }
  void choose(int account) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(
        modules.VantorServer(), *tx,
        QStringLiteral("select PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = %1 and ID_PLANO = %2")
            .arg(kCompany)
            .arg(account));
    s.execute(*tx);
    ledger.InitialCode = ledger.FinalCode = s.value(0).toString();
  }
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  books::LedgerReport ledger;
};

int entries(db::Connection& c, int account) {
  db::TransactionGuard tx(c);
  db::Statement s(
      c, *tx,
      QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = %1 and IT_DATA between "
                     "'2024-01-01' and '2024-12-31' and %2 in (ID_PLANO_DEBITO, ID_PLANO_CREDITO)")
          .arg(kCompany)
          .arg(account));
  s.execute(*tx);
  return int(s.value(0).toInt());
}

int toPdf(Ledger& l, const report::ReportTemplate* other, const QString& file) {
  if (!l.ledger.OpenReportData()) return 0;
  const auto producer = other ? l.ledger.report().start(*other) : l.ledger.report().start();
  return report::exportReport(*producer, report::Device::PDF, file);
}

int toText(Ledger& l, const QString& file) {
  if (!l.ledger.OpenReportData()) return 0;
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return 0;
  int pages = 0;
  report::TextPrinter& printer = l.ledger.def_TextPrint;
  printer.setPageSink([&](const report::TextPage& page) {
    out.write(report::pagedTextFileBytes({page}, printer.options()));
    ++pages;
  });
  l.ledger.PrintTextMode();
  printer.setPageSink({});
  return pages;
}

void print(const char* what, int account, const Result& r) {
  std::printf(
      "%-28s %6d entries: %6d pages in %7.2f s = %8.1f pages/s, peak %7.1f MB (start %7.1f MB, +%6.1f MB)\n",
      what, account, r.pages, r.seconds, r.pagesPerSecond(), double(r.peakKb) / 1024,
      double(r.startKb) / 1024, double(r.peakKb - r.startKb) / 1024);
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv); // fonts and painting
  g_embedded = app.arguments().contains(QStringLiteral("--embedded"));
  const QString path = ledgerDatabase();
  std::fprintf(stderr, "ledger benchmark database: %s (%s)\n", qPrintable(path),
               g_embedded ? "embedded" : "through the server on 127.0.0.1");
  const report::ReportTemplate layout =
      report::loadTemplate(QStringLiteral(LD_SOURCE_DIR "/books/reports/rbLivroRazao.rtm"));
  const report::ReportTemplate listing = plainListing();
  QTemporaryDir dir;
  Ledger l(path, layout);
  const int big = entries(l.modules.VantorServer(), kBigAccount);
  const int small = entries(l.modules.VantorServer(), kSmallAccount);

  // One run of each kind first: the database cache and the fonts settle.
  l.choose(kBigAccount);
  toPdf(l, nullptr, dir.filePath(QStringLiteral("warm.pdf")));
  toText(l, dir.filePath(QStringLiteral("warm.txt")));

  Result pdf[2], text[2], plain[2];
  const int accounts[2] = {kSmallAccount, kBigAccount};
  for (int i = 0; i < 2; ++i) {
    l.choose(accounts[i]);
    pdf[i] = measure([&] { return toPdf(l, nullptr, dir.filePath(QStringLiteral("ledger.pdf"))); });
    text[i] = measure([&] { return toText(l, dir.filePath(QStringLiteral("ledger.txt"))); });
    plain[i] = measure([&] { return toPdf(l, &listing, dir.filePath(QStringLiteral("plain.pdf"))); });
  }
  const int counts[2] = {small, big};
  for (int i = 0; i < 2; ++i) {
    print("ledger to PDF", counts[i], pdf[i]);
    print("ledger in text mode", counts[i], text[i]);
    print("plain 16-column listing", counts[i], plain[i]);
  }
  const auto ratio = [](const Result& a, const Result& b) { return double(a.peakKb) / double(b.peakKb); };
  std::printf("peak memory, 100,000-entry run / 10,000-entry run: PDF %.3f, text %.3f (target <= 1.20)\n",
              ratio(pdf[1], pdf[0]), ratio(text[1], text[0]));
  std::printf("ledger PDF rate / plain listing rate: %.2f (10,000), %.2f (100,000) (target >= 0.50)\n",
              pdf[0].pagesPerSecond() / plain[0].pagesPerSecond(),
              pdf[1].pagesPerSecond() / plain[1].pagesPerSecond());
  return 0;
}
