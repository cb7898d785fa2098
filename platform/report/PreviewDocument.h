#pragma once

#include "platform/report/PageProducer.h"
#include "platform/report/PageSpool.h"
#include "platform/report/PageWriter.h"

#include <QImage>

#include <memory>

namespace ld::report {

// The pages a preview shows. Pages are generated a few at a time (so the
// window stays responsive and generation can be cancelled) and kept in a disk
// spool with a small in-memory cache, so a long report never holds all its
// drawings in memory. The previewer asks for page images at its zoom.
class PreviewDocument {
public:
  // Pages from a running report.
  explicit PreviewDocument(std::unique_ptr<PageProducer> producer, int cachedPages = 8);
  // Pages the caller appends (text mode), then setComplete().
  explicit PreviewDocument(DocumentInfo info, int cachedPages = 8);
  ~PreviewDocument();

  const DocumentInfo& info() const { return m_info; }

  // Generates up to `maxPages` more pages. Returns true while more may come.
  // An exception from the report stops generation and is passed on.
  bool generate(int maxPages);
  void generateAll();
  // Stops generating; the pages made so far stay.
  void cancel();
  bool isGenerating() const { return m_producer != nullptr; }
  bool isComplete() const { return m_complete; }
  bool isCancelled() const { return m_cancelled; }

  void appendPage(const PageDrawing& page);
  void setComplete();

  int pageCount() const { return m_spool.count(); }
  PageDrawing page(int index) { return m_spool.page(index); }
  QSizeF pageSizeMm(int index);
  QImage pageImage(int index, double dpi);
  // Page count known once generation is complete.
  RenderContext renderContext() const;

  // Writes the generated pages (first..last, 1-based; 0 = to the end) to a
  // device, without running the report again.
  int writeTo(PageWriter& writer, int firstPage = 1, int lastPage = 0);

private:
  DocumentInfo m_info;
  std::unique_ptr<PageProducer> m_producer;
  PageSpool m_spool;
  bool m_complete = false;
  bool m_cancelled = false;
};

} // namespace ld::report
