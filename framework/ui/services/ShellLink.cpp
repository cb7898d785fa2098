/*
 * Turns a QLabel into a link: a left click emits clicked() and passes the address through the
 * policy to the URL opener. The look follows two separate states: hovering swaps the font, while
 * updateLook sets cursor and colour from the enabled flag and the link.
 */
#include "framework/ui/services/ShellLink.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>

namespace ld::fw {

namespace {

// The program hands addresses to the desktop unless a test installed a
// recorder (ScopedUrlOpener).
const bool desktopOpenerRegistered = [] {
  setDefaultUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
  return true;
}();

} // namespace

TShellLink::TShellLink(QWidget* parent) : TShellLink(QString(), parent) {}

TShellLink::TShellLink(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  (void)desktopOpenerRegistered;
  m_focusFont = font();
  m_focusFont.setUnderline(true);
  updateLook();
}

void TShellLink::setLink(const QString& link) {
  m_link = link.left(255);
  updateLook();
}

bool TShellLink::openLink() {
  if (m_link.isEmpty()) return false;
  return OpenAllowedLink(m_link, m_policy);
}

void TShellLink::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  // The flag keeps a repeated enter event from saving the hover font as the normal one, which
  // leaveEvent could then never undo.
  if (!m_hovered) {
    m_hovered = true;
    m_savedFont = font();
    setFont(m_focusFont);
  }
}

void TShellLink::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (m_hovered) {
    m_hovered = false;
    setFont(m_savedFont);
  }
}

void TShellLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Releasing the button outside the label cancels the click, as on a push button.
  if (event->button() != Qt::LeftButton || !isEnabled() || !rect().contains(event->position().toPoint()))
    return;
  emit clicked();
  openLink();
}

void TShellLink::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // updateLook sets the palette, which itself raises a change event; reacting to EnabledChange
  // alone prevents endless recursion.
  if (event->type() == QEvent::EnabledChange) updateLook();
}

void TShellLink::updateLook() {
  const bool active = isEnabled() && !m_link.isEmpty();
  setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (active) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 0xCC));
    p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 0xCC));
    setPalette(p);
  } else {
    // An empty palette drops the blue, so the label inherits its colours again.
    setPalette(QPalette());
  }
}

} // namespace ld::fw
