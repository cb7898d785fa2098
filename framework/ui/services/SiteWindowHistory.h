#pragma once

#include <QString>
#include <QStringList>

// The visited addresses of the site window with the current position (-1
// while empty), and the address box's list of typed addresses.
namespace ld::fw {

class SiteHistory {
public:
  // Before a navigation: an address already in the history becomes the
  // current position; any other drops the entries after the position and
  // is appended as the new position.
  void visit(const QString& address);

  bool canGoBack() const { return !m_items.isEmpty() && m_position > 0; }
  bool canGoForward() const { return m_position < m_items.size() - 1; }
  // The address before / after the current position; empty when none.
  QString backAddress() const;
  QString forwardAddress() const;
  QString currentAddress() const;

  const QStringList& items() const { return m_items; }
  qsizetype position() const { return m_position; }

  // Puts the address first in a list of addresses (an existing entry is
  // moved to the top).
  static void promote(QStringList& list, const QString& address);

private:
  QStringList m_items;
  qsizetype m_position = -1;
};

} // namespace ld::fw
