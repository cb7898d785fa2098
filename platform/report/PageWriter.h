#pragma once

#include "platform/report/PageDrawing.h"
#include "platform/report/PageProducer.h"
#include "platform/report/StagedFiles.h"

#include <QFile>
#include <QPainter>
#include <QString>

#include <memory>
#include <stdexcept>

class QPagedPaintDevice;
class QPdfWriter;

namespace ld::report {

// A device or file that could not be written.
class ExportError : public std::runtime_error {
public:
  explicit ExportError(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  // "Não foi possível gravar o arquivo <file>: <reason>".
  static ExportError cannotWrite(const QString& file, const QString& reason) {
    return ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file, reason));
  }
  const QString& message() const { return m_message; }

private:
  QString m_message;
};

// Receives a document's pages in order.
class PageWriter {
public:
  virtual ~PageWriter();
  virtual void begin(const DocumentInfo& info) = 0;
  virtual void write(const PageDrawing& page, const RenderContext& context) = 0;
  virtual void finish() = 0;
};

// Paints pages onto a paged device: a printer or a PDF writer. Each page sets
// the device's page size to the page's own, without margins.
class PagedDeviceWriter : public PageWriter {
public:
  explicit PagedDeviceWriter(QPagedPaintDevice& device) : m_device(device) {}
  void begin(const DocumentInfo& info) override;
  void write(const PageDrawing& page, const RenderContext& context) override;
  void finish() override;

private:
  QPagedPaintDevice& m_device;
  QPainter m_painter;
  bool m_any = false;
};

struct PdfOptions {
  QString creator;
  QString title; // empty: the document's title
  QString author;
  QString subject;
};

// A PDF file. It is written under a temporary name beside the target and
// replaces it only once complete.
class PdfFileWriter : public PageWriter {
public:
  PdfFileWriter(const QString& fileName, PdfOptions options);
  ~PdfFileWriter() override;
  void begin(const DocumentInfo& info) override;
  void write(const PageDrawing& page, const RenderContext& context) override;
  void finish() override;

private:
  QString m_fileName;
  PdfOptions m_options;
  StagedFiles m_staged;
  QFile m_out;
  std::unique_ptr<QPdfWriter> m_pdf;
  std::unique_ptr<PagedDeviceWriter> m_pages;
};

// One image per page: the first page under the given name, the next ones
// with "_2", "_3"... before the extension. `format` is "BMP" or "JPG". The
// pages are written under temporary names and replace the files of an earlier
// export only when every page is written.
class ImageFilesWriter : public PageWriter {
public:
  ImageFilesWriter(const QString& fileName, const QByteArray& format, double dpi, bool indexed8);
  void begin(const DocumentInfo&) override {}
  void write(const PageDrawing& page, const RenderContext& context) override;
  void finish() override;
  static QString pageFileName(const QString& fileName, int page);

private:
  QString m_fileName;
  QByteArray m_format;
  double m_dpi;
  bool m_indexed8;
  int m_count = 0;
  StagedFiles m_staged;
};

// Runs a producer into a writer. With a document that prints its page count,
// every page is laid out first into a temporary spool (on disk, not in memory)
// and then written. Returns the number of pages written. `firstPage` and
// `lastPage` (1-based, inclusive) limit what is written.
int writePages(PageProducer& producer, PageWriter& writer, int firstPage = 1, int lastPage = 0);

} // namespace ld::report
