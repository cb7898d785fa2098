#pragma once

#include "framework/services/ShellLinkPolicy.h"
#include "framework/ui/services/SiteWindowHistory.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QStatusBar;
class QToolBar;

// The site window "Site Vantor": an address box, back, forward, stop and
// refresh, and a status bar over the maker's site. The pages open in the
// system's browser; only `https:` addresses on the maker's site host are
// opened, anything else leaves the window as it is.
namespace ld::fw {

class TVantorDirect : public QWidget {
  Q_OBJECT

public:
  // Loads the maker's site into the address box and opens it once the
  // event loop runs.
  explicit TVantorDirect(const MakerContacts& contacts, QWidget* parent = nullptr);

  // Opens an address (one without a scheme is taken as https). False, and
  // nothing changes, when the address is not on the maker's site.
  // `fromAddressBox` puts it first in the address box's list.
  bool navigate(const QString& address, bool fromAddressBox);
  // Enter in the address box.
  bool navigateToTypedAddress();
  void goBack();
  void goForward();
  void refresh();

  const SiteHistory& history() const { return m_history; }
  QComboBox* addressBox() const { return m_address; }
  QStatusBar* statusBar() const { return m_status; }
  QToolBar* toolBar() const { return m_toolBar; }
  QAction* backAction() const { return m_back; }
  QAction* forwardAction() const { return m_forward; }
  QAction* stopAction() const { return m_stop; }
  QAction* refreshAction() const { return m_refresh; }

signals:
  // The window closed (the main window restores its desktop).
  void closed();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void updateActions();

  MakerContacts m_contacts;
  LinkPolicy m_policy;
  SiteHistory m_history;
  QComboBox* m_address = nullptr;
  QLabel* m_page = nullptr;
  QStatusBar* m_status = nullptr;
  QToolBar* m_toolBar = nullptr;
  QAction* m_back = nullptr;
  QAction* m_forward = nullptr;
  QAction* m_stop = nullptr;
  QAction* m_refresh = nullptr;
};

// The action "Vantor Direct...": the site window for the session's
// settings, for the main window to dock (it frees itself when closed).
TVantorDirect* NewVantorDirect(QWidget* parent = nullptr);

} // namespace ld::fw
