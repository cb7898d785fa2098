/*
 * Writes pages one after another into a temporary file and reads them back by index. Appending
 * records where each page starts, and those offsets plus the end position are enough to cut a
 * page's bytes out again. Reading looks first in a small list of recently read pages, so going
 * back to one of them skips the disk.
 */
#include "platform/report/PageSpool.h"

#include "platform/report/PageWriter.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>

#include <stdexcept>

namespace ld::report {

PageSpool::PageSpool(int cachedPages) : m_cacheSize(std::max(1, cachedPages)) {}

PageSpool::~PageSpool() = default;

void PageSpool::append(const PageDrawing& page) {
  if (!m_file) {
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/ldreport-XXXXXX.pages"));
    if (!m_file->open())
      throw ExportError(QStringLiteral("Não foi possível criar o arquivo temporário do relatório"));
  }
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << page;
  }
  // page() moves the file position too, so each append seeks to the end first. The offset and the
  // end advance only after a full write, so the index never covers a page that failed.
  if (!m_file->seek(m_end) || m_file->write(bytes) != bytes.size())
    throw ExportError(QStringLiteral("Não foi possível gravar o arquivo temporário do relatório"));
  m_offsets.push_back(m_end);
  m_end += bytes.size();
}

PageDrawing PageSpool::page(int index) {
  if (index < 0 || index >= count()) throw std::out_of_range("page index");
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
    if (it->first == index) {
      m_cache.splice(m_cache.begin(), m_cache, it);
      return m_cache.front().second;
    }
  }
  const qint64 start = m_offsets[static_cast<std::size_t>(index)];
  // A page ends where the next one starts, the last one at m_end: with offsets 0 and 500 and m_end
  // 1200, page 1 is bytes 500 to 1200.
  const qint64 end = index + 1 < count() ? m_offsets[static_cast<std::size_t>(index) + 1] : m_end;
  m_file->flush();
  if (!m_file->seek(start)) throw ExportError(QStringLiteral("Arquivo temporário do relatório ilegível"));
  const QByteArray bytes = m_file->read(end - start);
  PageDrawing page;
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_4);
  in >> page;
  if (in.status() != QDataStream::Ok)
    throw ExportError(QStringLiteral("Arquivo temporário do relatório ilegível"));
  m_cache.emplace_front(index, page);
  while (static_cast<int>(m_cache.size()) > m_cacheSize)
    m_cache.pop_back();
  return page;
}

void PageSpool::clear() {
  m_file.reset();
  m_offsets.clear();
  m_end = 0;
  m_cache.clear();
}

} // namespace ld::report
