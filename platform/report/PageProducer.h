#pragma once

#include "platform/report/PageDrawing.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportTemplate.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace ld::report {

struct DocumentInfo {
  QString title;
  QSizeF pageSizeMm{210, 297};
  MarginsMm margins;
  // Some text prints the page count: the pages must all exist before the
  // first is drawn (devices then lay the document out fully first).
  bool needsPageCount = false;
  FormatSettings settings;
  std::shared_ptr<const ImageStore> images = std::make_shared<ImageStore>();
  // Left edges (mm from the page edge) of the report's text columns, in
  // order: file devices that write tables put each text in the column whose
  // edge is nearest on its left.
  std::vector<double> columnStopsMm;
};

// A document produced one page at a time, so that no device ever needs all
// pages at once.
class PageProducer {
public:
  virtual ~PageProducer();
  virtual const DocumentInfo& info() const = 0;
  // Fills `page` with the next page; false when there are no more pages.
  virtual bool nextPage(PageDrawing& page) = 0;
};

// A producer over pages that already exist (tests, the text printer's pages).
class PageListProducer : public PageProducer {
public:
  PageListProducer(DocumentInfo info, std::vector<PageDrawing> pages)
      : m_info(std::move(info)), m_pages(std::move(pages)) {}
  const DocumentInfo& info() const override { return m_info; }
  bool nextPage(PageDrawing& page) override;

private:
  DocumentInfo m_info;
  std::vector<PageDrawing> m_pages;
  std::size_t m_next = 0;
};

} // namespace ld::report
