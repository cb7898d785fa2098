/*
 * Turns page drawings into output: painted onto a paged device, into a PDF file, or into one image
 * file per page. A writer is driven in the order begin, write for each page, finish. The file
 * writers work on staged names and commit them only in finish, so an exception on the way skips
 * the commit. writePages() connects a producer to a writer, either straight through or, when a
 * text prints the page count, through a disk spool so that the total is known before the first
 * page is painted.
 */
#include "platform/report/PageWriter.h"

#include "platform/report/PageSpool.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace ld::report {

PageWriter::~PageWriter() = default;

namespace {

// Closes a file that painters and image writers wrote into, which do not
// report failed writes themselves; returns the error of the first failed write
// (empty when none). It is read before closing, as a close whose last flush
// succeeds clears it.
QString closeChecked(QFile& file) {
  QString error = file.error() != QFileDevice::NoError ? file.errorString() : QString();
  if (file.isOpen()) {
    if (!file.flush() && error.isEmpty()) error = file.errorString();
    file.close();
  }
  if (error.isEmpty() && file.error() != QFileDevice::NoError) error = file.errorString();
  return error;
}

// The size is given in portrait and the orientation carries the turn: 297 x 210 becomes a 210 x
// 297 page laid out as landscape. The zero margins put the painter's origin at the corner that
// page coordinates are measured from.
QPageLayout layoutFor(const QSizeF& sizeMm) {
  const bool landscape = sizeMm.width() > sizeMm.height();
  const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

void PagedDeviceWriter::begin(const DocumentInfo& info) {
  m_device.setPageLayout(layoutFor(info.pageSizeMm));
}

void PagedDeviceWriter::write(const PageDrawing& page, const RenderContext& context) {
  const QPageLayout layout = layoutFor(page.sizeMm);
  // The painter is opened at the first page, not in begin(), so that the device already has that
  // page's own size. On later pages the layout is set before newPage(), as it applies to the page
  // being started.
  if (!m_any) {
    m_device.setPageLayout(layout);
    if (!m_painter.begin(&m_device))
      throw ExportError(QStringLiteral("Não foi possível abrir o dispositivo de impressão"));
    m_any = true;
  } else {
    if (!m_device.pageLayout().isEquivalentTo(layout)) m_device.setPageLayout(layout);
    if (!m_device.newPage()) throw ExportError(QStringLiteral("Não foi possível iniciar uma nova página"));
  }
  m_painter.setRenderHint(QPainter::Antialiasing, true);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Dots per inch over 25.4 mm per inch gives pixels per millimetre: 1200 dpi is about 47.2.
  paintPage(m_painter, page, m_device.logicalDpiX() / 25.4, context);
}

void PagedDeviceWriter::finish() {
  // When no page was written the painter was never begun, and there is nothing to end.
  if (m_painter.isActive()) m_painter.end();
}

PdfFileWriter::PdfFileWriter(const QString& fileName, PdfOptions options)
    : m_fileName(fileName), m_options(std::move(options)) {}

PdfFileWriter::~PdfFileWriter() = default;

namespace {

QString xmlText(QString text) {
  // The ampersand goes first: replaced last, it would escape the ampersands of the entities just
  // put in for the angle brackets.
  return text.replace(u'&', QStringLiteral("&amp;"))
      .replace(u'<', QStringLiteral("&lt;"))
      .replace(u'>', QStringLiteral("&gt;"));
}

// The document's metadata as XMP, the only way QPdfWriter takes an author and
// a subject besides the title and the creator.
QByteArray xmpMetadata(const QString& title, const PdfOptions& o) {
  QString x = QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                             "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                             "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                             "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n");
  // Each element fills its own placeholder before it is appended, so a "%1" inside a title or an
  // author stays as text.
  x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n")
           .arg(xmlText(title));
  if (!o.author.isEmpty())
    x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
             .arg(xmlText(o.author));
  if (!o.subject.isEmpty())
    x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                        "</dc:description>\n")
             .arg(xmlText(o.subject));
  if (!o.creator.isEmpty())
    x += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(xmlText(o.creator));
  x += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
  return x.toUtf8();
}

} // namespace

void PdfFileWriter::begin(const DocumentInfo& info) {
  const QString title = m_options.title.isEmpty() ? info.title : m_options.title;
  m_out.setFileName(m_staged.stage(m_fileName));
  if (!m_out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw ExportError::cannotWrite(m_fileName, m_out.errorString());
  m_pdf = std::make_unique<QPdfWriter>(&m_out);
  m_pdf->setResolution(1200);
  m_pdf->setCreator(m_options.creator);
  m_pdf->setTitle(title);
  // This metadata takes the place of what Qt writes from the title and the creator, which is why
  // it repeats both.
  if (!m_options.author.isEmpty() || !m_options.subject.isEmpty())
    m_pdf->setDocumentXmpMetadata(xmpMetadata(title, m_options));
  m_pages = std::make_unique<PagedDeviceWriter>(*m_pdf);
  m_pages->begin(info);
}

void PdfFileWriter::write(const PageDrawing& page, const RenderContext& context) {
  m_pages->write(page, context);
}

// The teardown order matters: ending the painter completes the PDF, the page writer goes before
// the device it refers to, and the device before the file it writes into. Only then can the file
// be closed and its error be final, and the commit comes after every check.
void PdfFileWriter::finish() {
  m_pages->finish();
  m_pages.reset();
  m_pdf.reset();
  // The PDF engine does not report failed writes: the file's own error does
  // (a full disk, a size limit). Nothing painted leaves the file empty.
  const QString error = closeChecked(m_out);
  if (!error.isEmpty()) throw ExportError::cannotWrite(m_fileName, error);
  if (m_out.size() == 0)
    throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(m_fileName));
  m_staged.commit();
}

ImageFilesWriter::ImageFilesWriter(const QString& fileName, const QByteArray& format, double dpi,
                                   bool indexed8)
    : m_fileName(fileName), m_format(format), m_dpi(dpi), m_indexed8(indexed8) {}

// For page 3 of "report.jpg" the suffix and its dot (4 characters) are cut off and the result is
// "report_3.jpg"; without a suffix, "report" gives "report_3".
QString ImageFilesWriter::pageFileName(const QString& fileName, int page) {
  if (page <= 1) return fileName;
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  QString base = fileName.left(fileName.size() - (suffix.isEmpty() ? 0 : suffix.size() + 1));
  return base + QStringLiteral("_%1").arg(page) + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

void ImageFilesWriter::write(const PageDrawing& page, const RenderContext& context) {
  // Files are numbered by pages written, not by page number: exporting pages 5 and 6 gives the
  // plain name and "_2".
  ++m_count;
  QImage image = renderPageImage(page, m_dpi, context);
  if (m_indexed8)
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  const QString name = pageFileName(m_fileName, m_count);
  QFile file(m_staged.stage(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw ExportError::cannotWrite(name, file.errorString());
  QImageWriter writer(&file, m_format == "JPG" ? QByteArray("jpeg") : m_format.toLower());
  if (m_format == "JPG") writer.setQuality(90);
  const bool ok = writer.write(image);
  const QString error = closeChecked(file);
  // An image can be written into the buffer and still fail when flushed, so the file's error
  // counts even when the writer reports success, and it is the one shown when both exist.
  if (!error.isEmpty() || !ok)
    throw ExportError::cannotWrite(name, error.isEmpty() ? writer.errorString() : error);
}

void ImageFilesWriter::finish() {
  m_staged.commit();
}

int writePages(PageProducer& producer, PageWriter& writer, int firstPage, int lastPage) {
  const DocumentInfo& info = producer.info();
  RenderContext context{0, info.settings, info.images};
  // A last page of 0 or less means no upper limit.
  auto wanted = [&](int number) { return number >= firstPage && (lastPage <= 0 || number <= lastPage); };
  int written = 0;
  PageDrawing page;
  if (!info.needsPageCount) {
    writer.begin(info);
    while (producer.nextPage(page)) {
      if (!wanted(page.number)) {
        // Pages come in ascending order, so past the last wanted one the producer need not be run
        // any further.
        if (lastPage > 0 && page.number > lastPage) break;
        continue;
      }
      writer.write(page, context);
      ++written;
    }
    writer.finish();
    return written;
  }
  // A small cache is enough, as each page is read back once and in order.
  PageSpool spool(2);
  while (producer.nextPage(page))
    spool.append(page);
  // The count is of all pages produced, not of those written: printing pages 2 to 3 of 10 still
  // shows 10.
  context.pageCount = spool.count();
  writer.begin(info);
  for (int i = 0; i < spool.count(); ++i) {
    PageDrawing p = spool.page(i);
    if (!wanted(p.number)) continue;
    writer.write(p, context);
    ++written;
  }
  writer.finish();
  return written;
}

} // namespace ld::report
