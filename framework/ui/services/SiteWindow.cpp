/*
 * Builds a small browser-like window whose pages open in the system's browser, while the window
 * itself shows just the current address. The address box, the toolbar and the deferred first load
 * all end in navigate, which normalises the address, checks it against the policy, records it in
 * the history and then hands it to the opener. The back and forward buttons are enabled from the
 * history's position after each successful navigation.
 */
#include "framework/ui/services/SiteWindow.h"

#include "framework/session/SysControl.h"
#include "framework/ui/services/ShellLink.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace ld::fw {

namespace {

// An address as typed: one without a scheme is taken as https.
QString normalizedAddress(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return text;
  const QUrl url(text, QUrl::StrictMode);
  // The "://" test is needed because QUrl reads "localhost:8080" as scheme "localhost"; without it
  // a host with a port would not get the https prefix.
  if (url.isValid() && !url.scheme().isEmpty() && text.contains(QStringLiteral("://"))) return url.toString();
  // A mail address has no "://", so without this case it would be prefixed with https.
  if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return text;
  const QUrl https(QStringLiteral("https://") + text, QUrl::StrictMode);
  // Text that forms no valid URL goes back unchanged, and the caller's policy check decides on it.
  return https.isValid() ? https.toString() : text;
}

} // namespace

TVantorDirect::TVantorDirect(const MakerContacts& contacts, QWidget* parent)
    : QWidget(parent), m_contacts(contacts) {
  setWindowTitle(QStringLiteral("Site Vantor"));
  setObjectName(QStringLiteral("VantorDirect"));
  // Must come before the first navigate, which tests addresses against this policy.
  m_policy.allowHttpsHost(m_contacts.siteHost());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* menuBar = new QMenuBar(this);
  QMenu* view = menuBar->addMenu(QStringLiteral("&Exibir"));
  layout->setMenuBar(menuBar);

  m_toolBar = new QToolBar(this);
  m_back = m_toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Voltar"));
  m_forward = m_toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Avançar"));
  m_stop = m_toolBar->addAction(style()->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("Parar"));
  m_refresh =
      m_toolBar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Atualizar"));
  m_toolBar->addSeparator();
  // A link button: its hint holds the address it opens.
  QAction* home =
      m_toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Vantor"));
  home->setToolTip(m_contacts.site);
  m_toolBar->addSeparator();
  QAction* close =
      m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(m_toolBar);

  auto* addressRow = new QHBoxLayout;
  addressRow->setContentsMargins(6, 4, 6, 4);
  addressRow->addWidget(new QLabel(QStringLiteral("Endereço:"), this));
  m_address = new QComboBox(this);
  m_address->setEditable(true);
  // The list is filled by navigate alone, so an address that was refused does not end up in it.
  m_address->setInsertPolicy(QComboBox::NoInsert);
  addressRow->addWidget(m_address, 1);
  layout->addLayout(addressRow);

  m_page = new QLabel(this);
  m_page->setAlignment(Qt::AlignCenter);
  m_page->setAutoFillBackground(true);
  m_page->setBackgroundRole(QPalette::Base);
  m_page->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_page, 1);

  m_status = new QStatusBar(this);
  m_status->setSizeGripEnabled(false);
  layout->addWidget(m_status);

  QAction* showToolBar = view->addAction(QStringLiteral("Barra de ferramentas"));
  showToolBar->setCheckable(true);
  showToolBar->setChecked(true);
  connect(showToolBar, &QAction::toggled, m_toolBar, &QWidget::setVisible);
  QAction* showStatus = view->addAction(QStringLiteral("Barra de status"));
  showStatus->setCheckable(true);
  showStatus->setChecked(true);
  connect(showStatus, &QAction::toggled, m_status, &QWidget::setVisible);

  connect(m_back, &QAction::triggered, this, &TVantorDirect::goBack);
  connect(m_forward, &QAction::triggered, this, &TVantorDirect::goForward);
  connect(m_refresh, &QAction::triggered, this, &TVantorDirect::refresh);
  // The address is read back from the tooltip at click time, so the hint and the target cannot
  // differ. Passing false leaves the address box's list as it is.
  connect(home, &QAction::triggered, this, [this, home] { navigate(home->toolTip(), false); });
  connect(close, &QAction::triggered, this, &QWidget::close);
  // Enter is taken before the box sees it, so a typed address navigates
  // once (the box would also "activate" an entry of the same text).
  m_address->lineEdit()->installEventFilter(this);
  connect(m_address, &QComboBox::activated, this,
          [this](int index) { navigate(m_address->itemText(index), true); });

  // The pages load in the browser: there is nothing to halt here.
  m_stop->setEnabled(false);
  updateActions();

  m_address->setEditText(m_contacts.site);
  // Deferred until the event loop runs, so the constructor returns and the owner can dock the
  // window first. With `this` as context the call is dropped if the window is destroyed before
  // then.
  QTimer::singleShot(0, this, [this] { navigate(m_contacts.site, true); });
}

bool TVantorDirect::navigate(const QString& address, bool fromAddressBox) {
  const QString target = normalizedAddress(address);
  // The check precedes every change, so a refused address leaves history, list, page and status as
  // they were.
  if (target.isEmpty() || !m_policy.allows(target)) return false;
  // Back, forward and refresh pass an address that is already in the history, so for them this
  // moves the position and keeps the forward entries.
  m_history.visit(target);
  if (fromAddressBox) {
    QStringList list;
    for (int i = 0; i < m_address->count(); ++i)
      list.append(m_address->itemText(i));
    // With entries a, b, c and target b the list becomes b, a, c; a new address is put in front.
    SiteHistory::promote(list, target);
    // Silences the box while its list is rebuilt, because clearing and refilling change its
    // current index.
    const QSignalBlocker block(m_address);
    m_address->clear();
    m_address->addItems(list);
  }
  // Has to follow the rebuild, since clear() also empties the edit text.
  m_address->setEditText(target);
  m_status->showMessage(target);
  m_page->setText(target);
  updateActions();
  // The result is not used: true from navigate means the address was accepted, not that the
  // browser opened it.
  OpenAllowedLink(target, m_policy);
  return true;
}

bool TVantorDirect::navigateToTypedAddress() {
  return navigate(m_address->currentText(), true);
}

void TVantorDirect::goBack() {
  if (m_history.canGoBack()) navigate(m_history.backAddress(), false);
}

void TVantorDirect::goForward() {
  if (m_history.canGoForward()) navigate(m_history.forwardAddress(), false);
}

void TVantorDirect::refresh() {
  const QString current = m_history.currentAddress();
  // Before the first successful visit there is no current address, so the text in the box is tried
  // instead.
  navigate(current.isEmpty() ? m_address->currentText() : current, false);
}

void TVantorDirect::updateActions() {
  m_back->setEnabled(m_history.canGoBack());
  m_forward->setEnabled(m_history.canGoForward());
}

bool TVantorDirect::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_address->lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      navigateToTypedAddress();
      // The key is consumed even when the address was refused; the typed text then stays in the
      // box for correction.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TVantorDirect::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Sent while the window still exists: WA_DeleteOnClose destroys it after this handler, so slots
  // may still use it.
  if (event->isAccepted()) emit closed();
}

TVantorDirect* NewVantorDirect(QWidget* parent) {
  auto* window = new TVantorDirect(readMakerContacts(sysControl()), parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  return window;
}

} // namespace ld::fw
