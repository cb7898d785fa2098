#pragma once

#include "platform/report/PageDrawing.h"

#include <QTemporaryFile>

#include <list>
#include <memory>
#include <vector>

namespace ld::report {

// Pages kept in a temporary file, so that a long report's pages can be
// revisited without keeping their drawings in memory; a few recently read
// pages stay cached.
class PageSpool {
public:
  explicit PageSpool(int cachedPages = 8);
  ~PageSpool();
  PageSpool(const PageSpool&) = delete;
  PageSpool& operator=(const PageSpool&) = delete;

  void append(const PageDrawing& page);
  int count() const { return static_cast<int>(m_offsets.size()); }
  // The page at `index` (0-based). Throws std::out_of_range for a bad index.
  PageDrawing page(int index);
  void clear();
  // Bytes of page data on disk (for tests and the benchmark).
  qint64 spooledBytes() const { return m_end; }

private:
  std::unique_ptr<QTemporaryFile> m_file;
  std::vector<qint64> m_offsets;
  qint64 m_end = 0;
  int m_cacheSize;
  std::list<std::pair<int, PageDrawing>> m_cache; // most recent first
};

} // namespace ld::report
