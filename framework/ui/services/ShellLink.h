#pragma once

#include "framework/services/ShellLinkPolicy.h"

#include <QFont>
#include <QLabel>

// A label that opens an address when clicked: the maker's site in the
// browser, the support address in the mail program. It shows FocusFont while
// the mouse is over it. Only the addresses its policy allows are opened.
namespace ld::fw {

class TShellLink : public QLabel {
  Q_OBJECT

public:
  explicit TShellLink(QWidget* parent = nullptr);
  TShellLink(const QString& caption, QWidget* parent = nullptr);

  // At most 255 characters; a longer text is cut.
  QString Link() const { return m_link; }
  void setLink(const QString& link);
  QFont FocusFont() const { return m_focusFont; }
  void setFocusFont(const QFont& font) { m_focusFont = font; }
  const LinkPolicy& linkPolicy() const { return m_policy; }
  void setLinkPolicy(const LinkPolicy& policy) { m_policy = policy; }

  // What a click does: opens Link when it is not empty and the policy
  // allows it. True when the address was handed to the desktop.
  bool openLink();

signals:
  void clicked();

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void updateLook();

  QString m_link;
  QFont m_focusFont;
  QFont m_savedFont;
  bool m_hovered = false;
  LinkPolicy m_policy;
};

} // namespace ld::fw
