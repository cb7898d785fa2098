// Tdef_sysMain at run time: rights, dispatch, host requests, docking, the
// layouts, the status bar, the refresh timer and the stored window state.

#include "framework/ui/shell/MainWindow.h"

#include "framework/base/Messages.h"
#include "framework/base/Words.h"
#include "framework/data/SqlBuilderProc.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "framework/ui/shell/FormFactory.h"
#include "framework/ui/shell/MainWindowMenus.h"
#include "framework/ui/shell/SidePanel.h"
#include "platform/Registry.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLibrary>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

namespace ld::fw {

namespace {

// Zero or less means the real screen. The value is shared by the whole process, so a test that
// sets it has to put 0 back.
int g_screenWidthOverride = 0;

// The status panel class of MainWindow.cpp draws an image when it has one;
// it is reached through this property so both files stay independent.
void setPanelImage(QLabel* panel, const QIcon& icon) {
  // Setting a dynamic property does not repaint the label, hence the explicit update().
  panel->setProperty("ld_image", QVariant::fromValue(icon));
  panel->update();
}

// The mask is compared whole: Qt::StrongFocus contains the Tab bit and passes, while
// Qt::ClickFocus does not.
bool takesTabFocus(const QWidget* w) {
  return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

void giveFocus(QWidget* screen) {
  if (!screen->isVisible()) return;
  // With a proxy set, setFocus() on the screen hands the focus on to the proxy.
  if (screen->focusProxy()) {
    screen->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The control the screen chose itself, else its first one in Tab order.
  QWidget* chosen = screen->focusWidget();
  // The remembered control may have been hidden or disabled since, so it has to pass the same test
  // as the others.
  if (chosen && chosen != screen && screen->isAncestorOf(chosen) && takesTabFocus(chosen)) {
    chosen->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The focus chain is a ring through the whole window, so it also passes controls outside the
  // screen. Those are skipped, and the walk ends when it comes back to the screen.
  for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
    if (screen->isAncestorOf(w) && takesTabFocus(w)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  // Without a suitable control the screen itself is asked to take the focus.
  screen->setFocus(Qt::OtherFocusReason);
}

bool hasFocusInside(const QWidget* screen) {
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == screen || screen->isAncestorOf(focused));
}

} // namespace

// --- Virtual operations ---------------------------------------------------------

bool Tdef_sysMain::SelEmp() {
  bool chosen = false;
  // If the flow throws, runGuarded() deals with it and the answer stays false, as for a cancelled
  // choice.
  runGuarded([this, &chosen] { chosen = m_shell->SelEmp(); });
  return chosen;
}

bool Tdef_sysMain::ChooseCompanyAndPeriod() {
  // Not guarded, unlike SelEmp(): whatever the flow raises reaches the caller.
  return m_shell->ChooseCompanyAndPeriod();
}

QStringList Tdef_sysMain::GetBitmapNames() const {
  QStringList names;
  // Eleven names, img0 to img10, matching the eleven pictures in LoadBitmaps().
  for (int i = 0; i <= 10; ++i)
    names << QStringLiteral("img%1").arg(i);
  return names;
}

void Tdef_sysMain::LoadBitmaps() {
  // A second load is refused until FreeBitmaps() has cleared the flag.
  if (m_bitmapsLoaded) throw std::logic_error("LoadBitmaps: chamada invalida");
  m_bitmapNames = GetBitmapNames();
  // The program's pictures, one per name, in the order of the names.
  static const QStyle::StandardPixmap pictures[] = {
      QStyle::SP_ComputerIcon,     QStyle::SP_DriveHDIcon,           QStyle::SP_DirHomeIcon,
      QStyle::SP_DialogHelpButton, QStyle::SP_MessageBoxInformation, QStyle::SP_FileDialogDetailedView,
      QStyle::SP_DialogSaveButton, QStyle::SP_BrowserReload,         QStyle::SP_DriveNetIcon,
      QStyle::SP_DirHomeIcon,      QStyle::SP_FileDialogInfoView,
  };
  m_images.clear();
  // The position counts, because updateStatusImages() picks images by index. An override that
  // returns more than eleven names starts over: the twelfth (i = 11) gets picture 0.
  for (int i = 0; i < m_bitmapNames.size(); ++i)
    m_images.append(style()->standardIcon(pictures[i % 11]));
  m_bitmapsLoaded = true;
}

void Tdef_sysMain::FreeBitmaps() {
  m_images.clear();
  m_bitmapNames.clear();
  m_bitmapsLoaded = false;
}

void Tdef_sysMain::CompanyChanged() {
  if (m_services.loadSessionProperties) m_services.loadSessionProperties();
}

// Gives each access id once, in menu order, even when several entries share it, so the services
// are asked about distinct ids.
QList<int> Tdef_sysMain::securedAccessIds() const {
  QList<int> ids;
  forEachSecuredItem(m_mainMenu, [&ids](TMenuSecurity& item) {
    if (!ids.contains(item.accessId())) ids.append(item.accessId());
  });
  return ids;
}

// Applies visibility first, then the user's access, and only afterwards refreshes what is shown
// from the menu. Needs the session control. With reloadCompany the session properties are loaded
// again as well.
void Tdef_sysMain::ApplyUserRights(bool reloadCompany) {
  TsysControl& s = sysControl();
  const QList<int> ids = securedAccessIds();
  if (m_services.masterVisibility) {
    // No map leaves the visibility as it stands. Within a map, an id that is missing counts as
    // hidden.
    if (const std::optional<VisibilityMap> visible = m_services.masterVisibility(ids)) {
      ApplyMenuVisibility(&m_mainMenu, [&visible](int id) {
        const auto it = visible->find(id);
        return it != visible->end() && it->second;
      });
    }
  }
  // Without a logged-in user (UserId 0) the map is empty, so each secured entry falls back to a
  // default TSecurityOptions. This clears the rights of the previous user.
  const RightsMap rights =
      (s.UserId != 0 && m_services.userRights) ? m_services.userRights(s.UserId, ids) : RightsMap();
  ApplyMenuAccess(&m_mainMenu, [&rights](int id) {
    const auto it = rights.find(id);
    return it != rights.end() ? it->second : TSecurityOptions();
  });
  m_sidePanel->userLabel()->setText(s.UserLogin);
  Notify(HR_REBUILD_RIGHTS);
  // sleepTimerTick() compares against this stamp. If it were not renewed here, one change of the
  // user would apply the rights again at each tick.
  m_userUpdate =
      (s.UserId != 0 && m_services.userUpdateStamp) ? m_services.userUpdateStamp(s.UserId) : QDateTime();
  if (reloadCompany) CompanyChanged();
  // Comes last so that the tree is built from entries which already carry their new visibility and
  // rights. The narrow layout shows the login in the status bar instead.
  if (isWideLayout())
    m_outlook->BuildMenuTree(m_mainMenu);
  else
    statusPanel(1)->setText(s.UserLogin);
}

// Empty hook for derived windows. It receives HR_REBUILD_RIGHTS after the rights were applied and
// HR_NOTIFY from a host request.
void Tdef_sysMain::Notify(int) {}

// --- Commands ---------------------------------------------------------------------

void Tdef_sysMain::runGuarded(const std::function<void()>& work) {
  QString text;
  try {
    work();
    return;
  } catch (const EAbort&) {
    return; // silent
  } catch (const EScreenNotAvailable& e) {
    ShowInfoMessage(e.message());
    return;
  } catch (const ECommandError& e) {
    text = e.message();
  } catch (const db::DbError& e) {
    text = e.message();
  } catch (const SecurityLibraryError& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  }
  // Shown after the handlers have ended, from a copy of the text, so no exception is still being
  // handled while the message is open.
  ShowErrorMessage(text);
}

void Tdef_sysMain::def_MenuClick(QObject* sender) {
  runGuarded([this, sender] { DispatchMenuCommand(sender, m_mainMenu, m_pluginPointers); });
}

void Tdef_sysMain::notAvailable(const QString& what) {
  ShowInfoMessage(screenNotAvailableText(what));
}

// Each object is answered as its own type: hostControl() and its siblings
// cast the pointer straight back.
void* Tdef_sysMain::hostObject(int code) {
  switch (code) {
  case HR_GET_CONTROL:
    // Null tells the caller that the session object does not exist yet; asking sysControl()
    // directly is avoided in that case.
    return hasSysControl() ? &sysControl() : nullptr;
  case HR_GET_DATAMODULES:
    return hasSysDataModules() ? &sysDataModules() : nullptr;
  case HR_GET_MAINMENU:
    return &m_mainMenu;
  default:
    return nullptr;
  }
}

std::intptr_t Tdef_sysMain::hostRequest(int code) {
  switch (code) {
  case HR_GET_CONTROL:
  case HR_GET_DATAMODULES:
  case HR_GET_MAINMENU:
    return reinterpret_cast<std::intptr_t>(hostObject(code));
  case HR_REBUILD_RIGHTS:
    // Guarded so that a failure is shown here and does not travel into the requester, which gets 0
    // either way. The company data is not reloaded.
    runGuarded([this] { ApplyUserRights(false); });
    return 0;
  case HR_NOTIFY:
    Notify(HR_NOTIFY);
    return 0;
  default:
    return 0;
  }
}

void Tdef_sysMain::addPlugin(std::unique_ptr<TuilPlugin> plugin) {
  // The plain pointer has to be taken before the move, which leaves `plugin` empty. Both lists
  // keep the same order; the second one only serves the dispatcher and plugins().
  m_pluginPointers.push_back(plugin.get());
  m_plugins.push_back(std::move(plugin));
}

void* Tdef_sysMain::SetProcAddress(const QString& procName, QLibrary& library) {
  // resolve() loads the library when necessary and also gives null if that fails, so a library
  // that cannot be loaded ends in the same abort as a missing entry.
  QFunctionPointer entry = library.resolve(procName.toLatin1().constData());
  if (!entry) throw EAbort(QStringLiteral("A função [%1] não foi encontrada na biblioteca !").arg(procName));
  return reinterpret_cast<void*>(entry);
}

QString Tdef_sysMain::GetRootFolder() {
  // Empty while there is no session control, so a caller must be ready for an empty path.
  return hasSysControl() ? sysControl().installRoot() : QString();
}

void Tdef_sysMain::startRemoteSupport() {
  // Taken only from the installation this program belongs to.
  const QString exeDir =
      hasSysControl() ? sysControl().executableDir() : QCoreApplication::applicationDirPath();
  // The path is taken from the program's directory, not the current one. cleanPath() folds the
  // "..": from /opt/app/bin the folder becomes /opt/app/Dll.
  const QString program = QDir::cleanPath(QDir(exeDir).absoluteFilePath(QStringLiteral("../Dll/AnyDesk")));
  // Detached, so the started program keeps running after this one ends.
  QProcess::startDetached(program, {});
}

QMenu* Tdef_sysMain::createPopupMenu() {
  // The toolbars' menu: the two show/hide actions.
  auto* menu = new QMenu(this);
  // These are the shared QActions, so the check marks agree with the other places that show the
  // same actions. A new menu is made for each call, and the caller takes it over.
  menu->addAction(m_menuBinder->qaction(m_actToolbarUtil));
  menu->addAction(m_menuBinder->qaction(m_actToolbarShortcuts));
  return menu;
}

// --- Screens ------------------------------------------------------------------------

void Tdef_sysMain::dockScreen(QWidget* screen, QWidget* replaced) {
  // -1 means a new last page: nothing to replace, or `replaced` is not docked. A `replaced` screen
  // that refuses to close also stays, and the new one goes last.
  int index = replaced ? m_pageControl->indexOf(replaced) : -1;
  if (index >= 0 && replaced->close()) {
    // Gone from the window at once, not when the event loop gets to it.
    if (m_pageControl->indexOf(replaced) == index) m_pageControl->removeTab(index);
    // With tabs A, B, C and B replaced, B leaves index 1 and the new screen enters there, giving
    // A, new, C.
    index = m_pageControl->insertTab(index, screen, screen->windowTitle());
  } else {
    index = m_pageControl->addTab(screen, screen->windowTitle());
  }
  // A shortened title shows in full under the mouse.
  m_pageControl->setTabToolTip(index, screen->windowTitle());
  // After the replaced page closed, which may have left the desktop empty.
  setDesktopBackground(true);
  m_sidePanel->setDesktopLinksEnabled(false);
  m_pageControl->setCurrentIndex(index);
  // Lets eventFilter() see the screen's close event.
  screen->installEventFilter(this);
  connect(screen, &QWidget::windowTitleChanged, this, [this, screen](const QString& title) {
    // Looked up at each change, because the index shifts when other tabs come and go; -1 means the
    // screen is no longer docked.
    const int at = m_pageControl->indexOf(screen);
    if (at < 0) return;
    m_pageControl->setTabText(at, title);
    m_pageControl->setTabToolTip(at, title);
  });
  connect(screen, &QObject::destroyed, this,
          [this] { QTimer::singleShot(0, this, &Tdef_sysMain::restoreDesktopIfEmpty); });
}

void Tdef_sysMain::floatScreen(QWidget* screen) {
  // A floating screen stays over the main window.
  screen->setParent(this, Qt::Window);
  // Starts 5 pixels right of the side panel: x is 205 beside a panel 200 wide, and 5 when no panel
  // shows.
  screen->move(mapToGlobal(QPoint(sidePanelWidth() + 5, 80)));
  // Screens destroyed since then have left null pointers in the list; they are dropped on this
  // occasion.
  m_floatingScreens.removeAll(nullptr);
  m_floatingScreens.append(screen);
}

void Tdef_sysMain::focusScreen(QWidget* screen) {
  if (!screen) return;
  screen->window()->activateWindow();
  giveFocus(screen);
  // The menu or the side panel that ran the command may still hand the
  // focus back when it finishes; the screen takes it again afterwards.
  const QPointer<QWidget> guard(screen);
  QTimer::singleShot(0, this, [guard] {
    // Focus already inside the screen is left alone, so a control chosen in the meantime keeps it.
    // The guard covers a screen destroyed before the event loop gets here.
    if (guard && !hasFocusInside(guard)) giveFocus(guard);
  });
}

bool Tdef_sysMain::closeScreens() {
  // The latest first: a report's docked preview goes before its report.
  QList<QPointer<QWidget>> docked;
  // Gathered before the first close, since closing shifts the tab indexes. Docked screens go
  // first, floating ones after them.
  for (int i = m_pageControl->count() - 1; i >= 0; --i)
    docked.append(m_pageControl->widget(i));
  for (const QPointer<QWidget>& screen : docked) {
    // Closing one screen may take others with it, so each is checked again before its turn.
    if (!screen || m_pageControl->indexOf(screen) < 0) continue;
    // The question about unsaved changes shows over its own screen.
    m_pageControl->setCurrentWidget(screen);
    if (!screen->close()) {
      // Screens closed up to this point stay closed; only the remaining ones are kept.
      focusScreen(screen);
      return false;
    }
    // Gone from the window at once, not when the event loop gets to it.
    if (const int at = m_pageControl->indexOf(screen); at >= 0) m_pageControl->removeTab(at);
    // Removing a tab does not delete its page, so the screen is released here. deleteLater() does
    // no harm if the close already asked for it.
    screen->deleteLater();
  }
  m_floatingScreens.removeAll(nullptr);
  // The latest first, from a copy: closing one takes it off the list.
  const QList<QPointer<QWidget>> floating(m_floatingScreens.crbegin(), m_floatingScreens.crend());
  for (const QPointer<QWidget>& screen : floating) {
    if (!screen) continue;
    // A hidden floating screen is not asked; it is just taken off the list and released.
    if (screen->isVisible()) {
      screen->raise();
      if (!screen->close()) {
        focusScreen(screen);
        return false;
      }
    }
    m_floatingScreens.removeAll(screen);
    screen->deleteLater();
  }
  return true;
}

bool Tdef_sysMain::eventFilter(QObject* watched, QEvent* event) {
  // Only watches: the event goes on to the screen, which still decides whether it closes. Screens
  // that are not docked do not touch the desktop look.
  if (event->type() == QEvent::Close) {
    auto* screen = qobject_cast<QWidget*>(watched);
    if (screen && m_pageControl->indexOf(screen) >= 0) UpdateDesktop();
  }
  return QMainWindow::eventFilter(watched, event);
}

void Tdef_sysMain::UpdateDesktop() {
  // Called while the closing page is still among the tabs, so a count of 1 means that the last one
  // is going.
  if (m_pageControl->count() == 1) {
    setDesktopBackground(false);
    m_sidePanel->setDesktopLinksEnabled(true);
  }
}

void Tdef_sysMain::restoreDesktopIfEmpty() {
  // Here the page is already gone, so the test is for 0, not for 1 as in UpdateDesktop(). This
  // also covers screens destroyed without a close event; if another was docked meanwhile, nothing
  // changes.
  if (m_pageControl->count() == 0) {
    setDesktopBackground(false);
    m_sidePanel->setDesktopLinksEnabled(true);
  }
}

void Tdef_sysMain::setDesktopBackground(bool docked) {
  QPalette palette = m_pageControl->palette();
  palette.setColor(QPalette::Window, docked ? QApplication::palette().color(QPalette::Button) : Qt::white);
  m_pageControl->setPalette(palette);
}

int Tdef_sysMain::sidePanelWidth() const {
  // A hidden panel keeps its width, so visibility is tested first.
  return m_sidePanel->isVisible() ? m_sidePanel->width() : 0;
}

// --- Layouts and the status bar ---------------------------------------------------

void Tdef_sysMain::setScreenWidthOverride(int width) {
  g_screenWidthOverride = width;
}

bool Tdef_sysMain::isWideLayout() {
  int width = g_screenWidthOverride;
  if (width <= 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen 1024 is assumed, which counts as wide. The limit is exact: 1023 is narrow,
    // 1024 is wide.
    width = screen ? screen->geometry().width() : 1024;
  }
  return width > 1023;
}

void Tdef_sysMain::applyLayout() {
  const bool wide = isWideLayout();
  m_sidePanel->setVisible(wide);
  // Without the side panel, entries moved there could not be reached, so the flag is cleared and
  // they return to the menu bar.
  if (!wide)
    for (MenuItem* top : m_mainMenu.items())
      top->setMovedToSidePanel(false);
  // The first five panels are drawn only in the narrow layout.
  for (int i = 0; i < 5; ++i)
    m_statusPanels.at(i)->setVisible(!wide);
  updateStatusImages();
}

QLabel* Tdef_sysMain::statusPanel(int index) const {
  // An index out of range gives nullptr, which callers using a fixed index do not test for.
  return m_statusPanels.value(index);
}

void Tdef_sysMain::updateStatusImages() {
  if (!isWideLayout()) {
    const TsysControl* s = hasSysControl() ? &sysControl() : nullptr;
    statusPanel(2)->setText(GetSGDBName(s ? s->SGDB : 0));
    // value() gives an empty icon when the index is not loaded, so this may run before
    // LoadBitmaps() or after FreeBitmaps().
    setPanelImage(statusPanel(1), m_images.value(9));
    setPanelImage(statusPanel(2), m_images.value(1));
    setPanelImage(statusPanel(3), m_images.value(8));
    setPanelImage(statusPanel(4), m_images.value(10));
  }
}

// Needs the session control and the shell flow. Panels 5 and 6 are filled in both layouts; panels
// 0 to 4 matter only in the narrow one.
void Tdef_sysMain::refreshSessionDisplay() {
  const TsysControl& s = sysControl();
  const QString period = m_shell->periodCaption();
  m_sidePanel->periodLabel()->setText(period);
  m_sidePanel->userLabel()->setText(s.UserLogin);
  const QString noAccess = m_services.noAccessText ? m_services.noAccessText() : QStringLiteral("Sem Acesso");
  m_sidePanel->companyLabel()->setText(QStringLiteral(" IP Net   : ") + noAccess);
  statusPanel(5)->setText(m_shell->companyCaption());
  statusPanel(6)->setText(m_shell->branchCaption());
  if (!isWideLayout()) {
    const QDate start = s.GetPeriodStart();
    // " mmmm 'de' yyyy" with the regional long month name ("março").
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The locale is fixed, so the text does not follow the system language: a period starting in
    // March 2024 reads " março de 2024". An invalid start date leaves the panel empty.
    const QString plainPeriod = start.isValid()
                                    ? QStringLiteral(" %1 de %2")
                                          .arg(brazil.monthName(start.month(), QLocale::LongFormat))
                                          .arg(start.year())
                                    : QString();
    statusPanel(0)->setText(m_shell->companyCaption());
    statusPanel(1)->setText(s.UserLogin);
    statusPanel(4)->setText(plainPeriod);
    updateStatusImages();
  }
  statusBar()->update();
}

// --- First activation, timer, close -------------------------------------------------

void Tdef_sysMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come again when the window is hidden and shown. The second flag is needed because
  // m_activated is set only later, from the event loop, and not at all in a start-up measurement.
  if (m_activated || m_formRestored) return;
  m_formRestored = true;
  restoreFormState();
  if (!qEnvironmentVariableIsEmpty("LD_STARTUP_PROBE")) {
    // Start-up measurement: say that the window is up and end quietly
    // (no login, no close question, nothing written back).
    QTimer::singleShot(0, this, [this] {
      std::fputs("ld-main-window-shown\n", stdout);
      // Flushed at once, so that a process reading the output sees the line before the program
      // ends.
      std::fflush(stdout);
      terminateProgram();
    });
    return;
  }
  // Waits for the event loop, so the window finishes showing before the login flow begins.
  QTimer::singleShot(0, this, &Tdef_sysMain::firstActivation);
}

void Tdef_sysMain::firstActivation() {
  if (m_activated) return;
  // Set before the flow runs, so a call that arrives while it is still going on returns at once.
  m_activated = true;
  // A shortcuts toolbar without buttons stays hidden, even if the stored state showed it.
  m_toolbarShortcuts->setVisible(!m_toolbarShortcuts->actions().isEmpty());
  // Brings the check marks in line with what is really on screen after the restore. isVisible() is
  // true only while the window itself shows, so this belongs after the first show.
  m_actToolbarUtil->setChecked(m_toolbarUtil->isVisible());
  m_actToolbarShortcuts->setChecked(m_toolbarShortcuts->isVisible());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_shell->firstActivation();
  QApplication::restoreOverrideCursor();
}

void Tdef_sysMain::sleepTimerTick() {
  // Stopped during the check: a message box in runGuarded() runs its own event loop, and ticks
  // arriving there would start the check again.
  m_sleepTimer->stop();
  runGuarded([this] {
    const TsysControl& s = sysControl();
    // These returns leave only the guarded work, so the timer is still started again below.
    if (s.UserId == 0 || !m_services.userUpdateStamp) return;
    // A save in progress owns the connection; check at the next tick.
    if (m_services.inTransaction && m_services.inTransaction()) return;
    const QDateTime current = m_services.userUpdateStamp(s.UserId);
    // ApplyUserRights() remembers the new stamp, so one change is applied once. The company data
    // stays as it is.
    if (!SameDateTime(current, m_userUpdate)) ApplyUserRights(false);
  });
  // Also after an error: a passing failure must not end the refresh.
  m_sleepTimer->start();
}

void Tdef_sysMain::terminateProgram() {
  // Set first, because close() below reaches closeEvent(), which then accepts without asking or
  // saving.
  m_terminating = true;
  if (hasSysControl()) sysControl().setWriteBackOnDestroy(false);
  // exit() only tells the event loop to end and returns, so the close() after it still runs.
  QCoreApplication::exit(0);
  close();
}

void Tdef_sysMain::closeEvent(QCloseEvent* event) {
  if (m_terminating) {
    event->accept();
    return;
  }
  // Once a close has been accepted, further close events are ignored and the question is not asked
  // again.
  if (m_closing || !m_shell->confirmClose()) {
    event->ignore();
    return;
  }
  m_closing = true;
  // Guarded so that a failed save shows its message and the window still closes. It has to come
  // before the timer stops: the save stores whether the timer is active, and a stopped one would
  // be restored as switched off.
  runGuarded([this] { saveFormState(); });
  m_sleepTimer->stop();
  event->accept();
}

QString Tdef_sysMain::formStorageKey() const {
  // Each system keeps its own state under its name. Without a session control a fixed name
  // completes the key.
  const QString system = hasSysControl() ? QString(sysControl().SystemName) : QStringLiteral("Davazedu");
  return QStringLiteral("\\Software\\Vantor\\") + system + QStringLiteral("\\FormMain");
}

void Tdef_sysMain::restoreFormState() {
  Registry registry;
  // When the key cannot be opened, the toolbars, actions and timer keep the settings they were
  // created with.
  if (!registry.openKey(formStorageKey(), false)) return;
  const QByteArray toolbars =
      QByteArray::fromBase64(registry.readString(QStringLiteral("Toolbars")).toLatin1());
  // Qt matches the saved state to toolbars by object name, so they must exist and be named before
  // this call.
  if (!toolbars.isEmpty()) restoreState(toolbars);
  m_actToolbarUtil->setChecked(registry.readBool(QStringLiteral("actToolbarUtil.Checked"), true));
  m_actToolbarShortcuts->setChecked(registry.readBool(QStringLiteral("actToolbarShortcuts.Checked"), true));
  // Milliseconds: the default of 30000 checks every 30 seconds. The interval is set before the
  // start below, and without a stored value the timer stays off.
  m_sleepTimer->setInterval(registry.readInteger(QStringLiteral("def_SleepTimer.Interval"), 30000));
  if (registry.readBool(QStringLiteral("def_SleepTimer.Enabled"), false)) m_sleepTimer->start();
  m_xpMenuActive = registry.readBool(QStringLiteral("def_XPMenu.Active"), true);
}

void Tdef_sysMain::saveFormState() {
  Registry registry;
  registry.openKey(formStorageKey(), true);
  // The window state is binary, so it is stored as Base64 text; restoreFormState() decodes it the
  // same way.
  registry.writeString(QStringLiteral("Toolbars"), QString::fromLatin1(saveState().toBase64()));
  registry.writeBool(QStringLiteral("actToolbarUtil.Checked"), m_actToolbarUtil->isChecked());
  registry.writeBool(QStringLiteral("actToolbarShortcuts.Checked"), m_actToolbarShortcuts->isChecked());
  // Read from the running timer, so this must be called while it still has its working state.
  registry.writeBool(QStringLiteral("def_SleepTimer.Enabled"), m_sleepTimer->isActive());
  registry.writeInteger(QStringLiteral("def_SleepTimer.Interval"), m_sleepTimer->interval());
  registry.writeBool(QStringLiteral("def_XPMenu.Active"), m_xpMenuActive);
}

} // namespace ld::fw
