/*
 * Keeps visited addresses in one list with an index into it, holding each address at most once, so
 * a repeated visit moves the index instead of adding an entry.
 */
#include "framework/ui/services/SiteWindowHistory.h"

namespace ld::fw {

void SiteHistory::visit(const QString& address) {
  const qsizetype existing = m_items.indexOf(address);
  if (existing >= 0) {
    m_position = existing;
    return;
  }
  // With a, b, c at position 0, visiting d leaves a, d at position 1.
  while (m_items.size() > m_position + 1)
    m_items.removeLast();
  m_items.append(address);
  m_position = m_items.size() - 1;
}

QString SiteHistory::backAddress() const {
  return canGoBack() ? m_items.at(m_position - 1) : QString();
}

QString SiteHistory::forwardAddress() const {
  return canGoForward() ? m_items.at(m_position + 1) : QString();
}

QString SiteHistory::currentAddress() const {
  return m_position >= 0 ? m_items.at(m_position) : QString();
}

void SiteHistory::promote(QStringList& list, const QString& address) {
  list.removeAll(address);
  list.prepend(address);
}

} // namespace ld::fw
