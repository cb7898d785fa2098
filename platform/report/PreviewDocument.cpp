/*
 * Keeps the pages of a preview while a producer may still be making them. generate() moves pages
 * from the producer into the spool, and page images and exports are read back from there. Dropping
 * the producer is what ends generation, whether it finished, was cancelled or failed; the two
 * flags tell the outcome.
 */
#include "platform/report/PreviewDocument.h"

namespace ld::report {

// The info is copied before the producer is moved away, because m_info is declared before
// m_producer.
PreviewDocument::PreviewDocument(std::unique_ptr<PageProducer> producer, int cachedPages)
    : m_info(producer->info()), m_producer(std::move(producer)), m_spool(cachedPages) {}

PreviewDocument::PreviewDocument(DocumentInfo info, int cachedPages)
    : m_info(std::move(info)), m_spool(cachedPages) {}

PreviewDocument::~PreviewDocument() = default;

bool PreviewDocument::generate(int maxPages) {
  if (!m_producer) return false;
  try {
    PageDrawing page;
    for (int i = 0; i < maxPages; ++i) {
      if (!m_producer->nextPage(page)) {
        m_producer.reset();
        m_complete = true;
        return false;
      }
      m_spool.append(page);
    }
  } catch (...) {
    // A failed run counts as cancelled: the pages already spooled stay readable, and later calls
    // return false.
    m_producer.reset();
    m_cancelled = true;
    throw;
  }
  return true;
}

void PreviewDocument::generateAll() {
  while (generate(64)) {
  }
}

void PreviewDocument::cancel() {
  if (!m_producer) return;
  m_producer.reset();
  m_cancelled = true;
}

void PreviewDocument::appendPage(const PageDrawing& page) {
  m_spool.append(page);
}

void PreviewDocument::setComplete() {
  m_producer.reset();
  m_complete = true;
}

QSizeF PreviewDocument::pageSizeMm(int index) {
  if (index < 0 || index >= pageCount()) return m_info.pageSizeMm;
  return m_spool.page(index).sizeMm;
}

RenderContext PreviewDocument::renderContext() const {
  return RenderContext{m_complete ? m_spool.count() : 0, m_info.settings, m_info.images};
}

QImage PreviewDocument::pageImage(int index, double dpi) {
  return renderPageImage(m_spool.page(index), dpi, renderContext());
}

int PreviewDocument::writeTo(PageWriter& writer, int firstPage, int lastPage) {
  const RenderContext context = renderContext();
  writer.begin(m_info);
  int written = 0;
  for (int i = 0; i < m_spool.count(); ++i) {
    // Pages are chosen by their position in the spool, not by the number stored in them.
    const int number = i + 1;
    if (number < firstPage || (lastPage > 0 && number > lastPage)) continue;
    writer.write(m_spool.page(i), context);
    ++written;
  }
  writer.finish();
  return written;
}

} // namespace ld::report
