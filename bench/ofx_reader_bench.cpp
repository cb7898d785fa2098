// The bank-statement reader's memory: a generated OFX 1 (SGML) statement of
// about 50 MB, laid out as Brazilian banks write theirs (one element per
// line, indented, a memo and a check number per transaction), read from its
// file by TACBrOFX::Import.
//
// Measured: the peak of the heap in use while the file is read, above what
// was in use before, against the file's size (the items the reader returns
// count, as they are what it hands over), and the time taken. The heap is
// counted by this program's own malloc family, which forwards to the C
// library's and keeps the bytes in use and their peak. Target: a peak of at
// most 4 times the file's size.
//
// "--mb N" reads a statement of about N MB instead.

#include "ofx/AcbrOfx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

// --- The counting heap -----------------------------------------------------------------------

// The C library's own allocator, under the names glibc gives it.
extern "C" {
void* __libc_malloc(size_t size);                     // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(size_t count, size_t size);       // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* pointer, size_t size);     // NOLINT(bugprone-reserved-identifier)
void* __libc_memalign(size_t alignment, size_t size); // NOLINT(bugprone-reserved-identifier)
void __libc_free(void* pointer);                      // NOLINT(bugprone-reserved-identifier)
}

namespace {

std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};

void* counted(void* pointer) {
  if (pointer) {
    const long long now = g_inUse += static_cast<long long>(malloc_usable_size(pointer));
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
  }
  return pointer;
}

void uncounted(void* pointer) {
  if (pointer) g_inUse -= static_cast<long long>(malloc_usable_size(pointer));
}

} // namespace

extern "C" {

void* malloc(size_t size) {
  return counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
  return counted(__libc_calloc(count, size));
}

void* realloc(void* pointer, size_t size) {
  uncounted(pointer);
  void* moved = __libc_realloc(pointer, size);
  if (!moved && size > 0) {
    counted(pointer); // the old block stays
    return nullptr;
  }
  return counted(moved);
}

void free(void* pointer) {
  uncounted(pointer);
  __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size) {
  return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
  return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  void* pointer = counted(__libc_memalign(alignment, size));
  if (!pointer) return ENOMEM;
  *out = pointer;
  return 0;
}

} // extern "C"

namespace {

// --- The statement ---------------------------------------------------------------------------

const char* const kHeader =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n"
    "ENCODING:USASCII\r\nCHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\n"
    "NEWFILEUID:NONE\r\n"
    "<OFX>\r\n<SIGNONMSGSRSV1>\r\n <SONRS>\r\n  <STATUS>\r\n   <CODE>0\r\n"
    "   <SEVERITY>INFO\r\n  </STATUS>\r\n  <DTSERVER>20240430\r\n  <LANGUAGE>POR\r\n"
    "  <FI>\r\n   <ORG>Banco do Brasil S/A\r\n   <FID>001\r\n  </FI>\r\n </SONRS>\r\n"
    "</SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>\r\n <STMTTRNRS>\r\n  <TRNUID>0\r\n"
    "  <STATUS>\r\n   <CODE>0\r\n   <SEVERITY>INFO\r\n  </STATUS>\r\n  <STMTRS>\r\n"
    "   <CURDEF>BRL\r\n   <BANKACCTFROM>\r\n    <BANKID>001\r\n    <ACCTID>455000-5\r\n"
    "    <ACCTTYPE>CHECKING\r\n   </BANKACCTFROM>\r\n   <BANKTRANLIST>\r\n"
    "    <DTSTART>20240101\r\n    <DTEND>20241231\r\n";
const char* const kFooter = "   </BANKTRANLIST>\r\n   <LEDGERBAL>\r\n    <BALAMT>1234.56\r\n"
                            "    <DTASOF>20241231\r\n   </LEDGERBAL>\r\n  </STMTRS>\r\n </STMTTRNRS>\r\n"
                            "</BANKMSGSRSV1>\r\n</OFX>\r\n";

const char* const kMemos[] = {
    "PAGTO FORNECEDOR", "DOC CR\311DITO EM CONTA", "TED ENVIADA",    "TARIFA PACOTE DE SERVI\307OS",
    "PIX RECEBIDO",     "COMPRA COM CART\303O",    "SAQUE TERMINAL", "DEP\323SITO EM DINHEIRO"};

// Writes a statement of at least `bytes` bytes; returns its size.
qint64 writeStatement(const QString& path, qint64 bytes) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  out.write(kHeader);
  QByteArray chunk;
  for (int n = 0; out.size() + chunk.size() < bytes; ++n) {
    const int day = n % 28 + 1;
    const int month = n / 28 % 12 + 1;
    const bool credit = n % 3 == 0;
    char line[512];
    const int length = std::snprintf(
        line, sizeof line,
        "    <STMTTRN>\r\n     <TRNTYPE>%s\r\n     <DTPOSTED>2024%02d%02d\r\n     <TRNAMT>%s%d.%02d\r\n"
        "     <FITID>2024%02d%02d%06d\r\n     <CHECKNUM>%06d\r\n     <MEMO>%s %d\r\n    </STMTTRN>\r\n",
        credit ? "CREDIT" : "DEBIT", month, day, credit ? "" : "-", n % 9973, n % 100, month, day,
        n % 1000000, n % 1000000, kMemos[n % 8], n % 997);
    chunk.append(line, length);
    if (chunk.size() > (1 << 20)) {
      out.write(chunk);
      chunk.clear();
    }
  }
  out.write(chunk);
  out.write(kFooter);
  return out.size();
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qint64 megabytes = 50;
  const QStringList args = app.arguments();
  if (const qsizetype at = args.indexOf(QStringLiteral("--mb")); at >= 0 && at + 1 < args.size())
    megabytes = args.at(at + 1).toLongLong();

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("extrato.ofx"));
  const qint64 size = writeStatement(path, megabytes * 1024 * 1024);
  if (size <= 0) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }

  ld::ofx::TACBrOFX ofx;
  ofx.FileOFX = path;
  const long long before = g_inUse.load();
  g_peak = before;
  QElapsedTimer timer;
  timer.start();
  try {
    ofx.Import();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  const long long peak = g_peak.load() - before;
  const long long kept = g_inUse.load() - before;
  std::printf("statement of %.1f MB, %d transactions, read in %.2f s (%.1f MB/s)\n", double(size) / 1048576,
              ofx.Count(), seconds, double(size) / 1048576 / seconds);
  std::printf("heap: peak %.1f MB, items kept %.1f MB\n", double(peak) / 1048576, double(kept) / 1048576);
  std::printf("peak heap / file size: %.2f (target <= 4.00)\n", double(peak) / double(size));
  return 0;
}
