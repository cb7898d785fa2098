/*
 * Checks that an export either replaces the earlier files completely or leaves them as they were.
 * A producer of three fixed pages feeds exportReport for each device in a table, over files
 * written beforehand in a temporary folder. One test stops the producer at its second page, one
 * makes the writing itself fail through a limit on file size, and one lets the export finish. Each
 * then compares the contents and the folder listing with what was there or what is expected. The
 * devices of a test share one folder, so listings grow from round to round.
 */
#include "platform/report/ReportExport.h"

#include "ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ld;
using namespace ld::report;

namespace {

// Three pages of forty lines in two columns; with `failAt` the page of that
// number cannot be produced (as when the report's data stops answering).
class Listing : public PageProducer {
public:
  // The default 0 never matches, because m_next is at least 1 when it is compared; such a listing
  // runs to its end.
  explicit Listing(int failAt = 0) : m_failAt(failAt) {
    m_info.title = QString::fromUtf8("Relação de lançamentos");
    m_info.columnStopsMm = {15, 40};
  }
  const DocumentInfo& info() const override { return m_info; }
  bool nextPage(PageDrawing& page) override {
    // After the third page the answer is false and page is left untouched. The object cannot be
    // rewound, so each export needs a new Listing.
    if (m_next == 3) return false;
    ++m_next;
    // Thrown after the count goes up and before the page is filled. With failAt 2 the exporter has
    // already received page 1, so the export breaks in the middle and not at its start.
    if (m_next == m_failAt) throw std::runtime_error("leitura interrompida");
    page = PageDrawing{m_next, QSizeF(210, 297), {}};
    for (int line = 0; line < 40; ++line) {
      const double top = 20 + line * 6;
      DrawText code;
      code.rect = RectMm{15, top, 20, 5};
      // Page number times 100 plus the line, in four digits: the sixth line of page 2 gives 0205.
      // No code repeats, since a page has only 40 lines.
      code.text = QStringLiteral("%1").arg(m_next * 100 + line, 4, 10, QLatin1Char('0'));
      DrawText text;
      text.rect = RectMm{40, top, 150, 5};
      text.text = QString::fromUtf8("Lançamento nº %1 da página %2 - histórico").arg(line + 1).arg(m_next);
      page.ops.emplace_back(code);
      page.ops.emplace_back(text);
    }
    return true;
  }

private:
  DocumentInfo m_info;
  int m_failAt;
  int m_next = 0;
};

struct FileDevice {
  Device device;
  const char* name;
  QByteArray start; // how a complete file of the device begins
};

// The names all differ, so no device overwrites another's file in the shared folder. The three
// spreadsheet devices are all expected to begin as XML.
const FileDevice kDevices[] = {
    {Device::RTF, "lanc.RTF", "{\\rtf1"},
    {Device::HTML, "lanc.HTML", "<!DOCTYPE html>"},
    {Device::CSS2, "lanc.HTM", "<!DOCTYPE html>"},
    {Device::BMP, "lanc.BMP", "BM"},
    {Device::JPEG, "lanc.JPG", "\xff\xd8"},
    {Device::Lotus, "lanc.WK1", "<?xml"},
    {Device::Quattro, "lanc.WQ1", "<?xml"},
    {Device::Excel, "lanc.XLS", "<?xml"},
    {Device::PDF, "lanc.PDF", "%PDF"},
};

// Begins like none of the starts in kDevices, so an earlier file cannot pass for a new export.
const QByteArray kEarlier = "the export of yesterday";

class ExportReplace : public ::testing::Test {
protected:
  QString path(const QString& name) const { return m_dir.filePath(name); }
  static QByteArray contents(const QString& file) {
    // A file that cannot be opened reads as empty, which differs from kEarlier and so fails the
    // comparison.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // An earlier export: the file (and the second page's, for the image devices).
  QStringList writeEarlier(const FileDevice& d) {
    const QString file = path(QString::fromLatin1(d.name));
    QStringList files{file};
    // Page 3 gets no earlier file on purpose: a complete export then meets both files to replace
    // and one to create.
    if (d.device == Device::BMP || d.device == Device::JPEG) files << ImageFilesWriter::pageFileName(file, 2);
    for (const QString& f : files) {
      QFile out(f);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(kEarlier);
      out.close();
      // Group write is the telling bit: a file newly created under the mask 022 would not have it,
      // so its presence afterwards shows that the permissions were carried over.
      out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
    return files;
  }
  // Sorted by name, so two listings can be compared directly.
  QStringList folder() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir m_dir;
};

// Does nothing, but having a handler replaces the signal's default action, which would end the
// process.
void carryOn(int) {}

// The size limit of files this process writes, as a full disk would stop a
// write; in force while the object lives. Past it, a write fails (its signal
// caught) instead of ending the process.
class FileSizeLimit {
public:
  // The handler is in place before the limit, so no write can meet the limit while the default
  // action still holds.
  explicit FileSizeLimit(rlim_t bytes) {
    m_previousHandler = std::signal(SIGXFSZ, carryOn);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limited = m_previous;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
    // process raise the soft one again in the destructor.
    limited.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    // Undone in the reverse order: the limit goes first, while the handler still protects the
    // process.
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }
  bool active() const { return m_active; }

private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
  bool m_active = false;
};

TEST_F(ExportReplace, AnExportThatStopsHalfwayLeavesTheEarlierFiles) {
  for (const FileDevice& d : kDevices) {
    SCOPED_TRACE(d.name);
    const QStringList earlier = writeEarlier(d);
    // Taken after the earlier files are written, so it holds those of this device and of the
    // rounds before it.
    const QStringList before = folder();
    Listing failing(2);
    // The producer's own error has to reach the caller as a std::runtime_error.
    EXPECT_THROW(exportReport(failing, d.device, earlier.front()), std::runtime_error);
    for (const QString& f : earlier)
      EXPECT_EQ(contents(f), kEarlier) << f.toStdString();
    EXPECT_EQ(folder(), before); // no temporary file left behind
  }
}

TEST_F(ExportReplace, AFailedWriteLeavesTheEarlierFiles) {
  for (const FileDevice& d : kDevices) {
    SCOPED_TRACE(d.name);
    const QStringList earlier = writeEarlier(d);
    const QStringList before = folder();
    {
      // The limit holds for the whole process, so the inner block lifts it before the checks and
      // before the next device.
      FileSizeLimit limit(4096); // every device writes more than that
      // Without the limit the export would succeed and the failure expected below would mean
      // nothing.
      ASSERT_TRUE(limit.active());
      Listing listing;
      EXPECT_THROW(exportReport(listing, d.device, earlier.front()), ExportError);
    }
    for (const QString& f : earlier)
      EXPECT_EQ(contents(f), kEarlier) << f.toStdString();
    EXPECT_EQ(folder(), before);
  }
}

TEST_F(ExportReplace, ACompleteExportReplacesTheFilesAndKeepsTheirPermissions) {
  // The permissions of a new file depend on the process mask; fixing it at 022 makes them read and
  // write for the owner and read for the others, whatever the machine's setting. The earlier mask
  // is put back after the loop.
  const mode_t previousMask = umask(022);
  for (const FileDevice& d : kDevices) {
    SCOPED_TRACE(d.name);
    const QString file = path(QString::fromLatin1(d.name));
    const QFile::Permissions kept =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    writeEarlier(d);
    Listing listing;
    const int pages = exportReport(listing, d.device, file);
    // The page count returned by the export decides how many names there are: three pages give
    // three images, but a single file on the other devices.
    const QStringList written = exportedFiles(d.device, file, pages);
    const bool imagePerPage = d.device == Device::BMP || d.device == Device::JPEG;
    ASSERT_EQ(written.size(), imagePerPage ? 3 : 1);
    for (const QString& f : written) {
      EXPECT_TRUE(contents(f).startsWith(d.start)) << f.toStdString();
      // An earlier file keeps its permissions; a new one gets the usual ones
      // (not a temporary file's owner-only ones).
      const bool existed = f == file || f == ImageFilesWriter::pageFileName(file, 2);
      const QFile::Permissions expected =
          existed ? kept : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
      // Qt also reports what the current user may do, in the User flags. They are masked out
      // because they depend on who runs the test.
      EXPECT_EQ(QFile::permissions(f) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), expected)
          << f.toStdString();
    }
  }
  umask(previousMask);
  QStringList expected;
  for (const FileDevice& d : kDevices) {
    const QString file = QString::fromLatin1(d.name);
    expected << file;
    if (d.device == Device::BMP || d.device == Device::JPEG)
      expected << ImageFilesWriter::pageFileName(file, 2) << ImageFilesWriter::pageFileName(file, 3);
  }
  // Thirteen names, one for each of seven devices and three for each of the two image devices, put
  // in order to match folder().
  expected.sort();
  EXPECT_EQ(folder(), expected); // nothing but the exports
}

} // namespace
