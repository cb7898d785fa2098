#pragma once

#include "framework/session/CommandHostRequest.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/shell/Plugin.h"
#include "framework/shell/StartupShell.h"
#include "framework/ui/shell/MainWindowServices.h"

#include <QDateTime>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLibrary;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;

namespace ld::fw {

class THtmlHelp;

class MenuBinder;
class SidePanel;
class TOutlookTreeView;

// The frame every screen lives in: the main menu of secured entries and the
// plug-in list through which its commands run, the page control in which
// screens dock, the side panel with the menus as trees, the status bar, the
// toolbars and the refresh timer. It runs the first activation (login, company
// and period, rights), Login/Logout, "Selecionar Empresa", the about box and
// the close question, and answers the host requests.
//
// Wide layout (screen wider than 1023 pixels): side panel and trees shown,
// the secured menus move from the menu bar into the panel. Narrow layout: no
// side panel, the status bar shows user, database and period.
class Tdef_sysMain : public QMainWindow, public HostRequestTarget {
  Q_OBJECT

public:
  explicit Tdef_sysMain(MainWindowServices services, QWidget* parent = nullptr);
  ~Tdef_sysMain() override;

  // --- Virtual operations ------------------------------------------------
  virtual bool SelEmp();
  virtual void LoadBitmaps();
  virtual QStringList GetBitmapNames() const;
  virtual void FreeBitmaps();
  virtual void CompanyChanged();
  virtual void ApplyUserRights(bool reloadCompany);
  virtual void Notify(int code);
  virtual bool ChooseCompanyAndPeriod();

  // --- Commands -----------------------------------------------------------
  // The dispatcher of every command-bound entry, action, toolbar button and
  // side-panel node; what it raises is shown.
  void def_MenuClick(QObject* sender);
  // Runs a user command and shows what it raises (silent aborts show
  // nothing).
  void runGuarded(const std::function<void()>& work);

  // The host requests (1347 to 1351; others answer 0).
  std::intptr_t hostRequest(int code) override;
  void* hostObject(int code) override;
  std::intptr_t def_WMVANTOR(int code) { return hostRequest(code); }

  // --- Screens --------------------------------------------------------------
  // Docks a screen as the new active page. With `replaced` (a docked
  // screen, which closes) the screen takes its page, in its place among the
  // tabs, instead of a new last one.
  void dockScreen(QWidget* screen, QWidget* replaced = nullptr);
  // Lets a screen float over the window, as a window of its own.
  void floatScreen(QWidget* screen);
  // Gives a screen that has just been shown the keyboard: its window becomes
  // the active one and the focus goes to the screen's focus proxy, else to
  // the control it last focused, else to its first control that takes Tab.
  void focusScreen(QWidget* screen);
  // Closes every docked and floating screen, the latest first, each asking
  // its own question about unsaved changes. Stops at the first screen that
  // stays open (that screen becomes the active page) and returns false.
  bool closeScreens();
  // Called when a docked screen closes: the desktop look comes back when
  // the page going is the last one.
  void UpdateDesktop();
  int sidePanelWidth() const;

  // The entry `procName` of a loaded library; a missing entry is a silent
  // abort carrying "A função [%s] não foi encontrada na biblioteca !".
  static void* SetProcAddress(const QString& procName, QLibrary& library);
  // The installation root (the parent of the current directory).
  static QString GetRootFolder();

  // --- Layout ------------------------------------------------------------------
  // Wide when the screen is wider than 1023 pixels. Tests force a width.
  static bool isWideLayout();
  static void setScreenWidthOverride(int width); // 0: the real screen
  void applyLayout();

  // --- Parts ------------------------------------------------------------------
  MenuItem& mainMenu() { return m_mainMenu; }
  const std::vector<TuilPlugin*>& plugins() const { return m_pluginPointers; }
  // Appends a plug-in to the list; the window owns it.
  void addPlugin(std::unique_ptr<TuilPlugin> plugin);
  TuilPluginManager* pluginManager() const { return m_pluginManager; }
  QTabWidget* pageControl() const { return m_pageControl; }
  SidePanel* sidePanel() const { return m_sidePanel; }
  TOutlookTreeView* outlookTree() const { return m_outlook.get(); }
  MenuBinder* menuBinder() const { return m_menuBinder; }
  QToolBar* utilitiesToolbar() const { return m_toolbarUtil; }
  QToolBar* shortcutsToolbar() const { return m_toolbarShortcuts; }
  QLabel* statusPanel(int index) const;
  QTimer* sleepTimer() const { return m_sleepTimer; }
  ShellFlow& shell() { return *m_shell; }
  const QList<QIcon>& images() const { return m_images; }

  // The action list as the menu builders take it.
  MainMenuActions menuActions() const;
  MenuAction* actionUsuarios() const { return m_actUsuarios; }
  MenuAction* actionLoginLogout() const { return m_actLoginLogout; }
  MenuAction* actionSelecionarEmpresa() const { return m_actSelecionarEmpresa; }
  MenuAction* actionSobre() const { return m_actSobre; }
  MenuAction* actionFinalizar() const { return m_actFinalizar; }
  MenuAction* actionExportImport() const { return m_actExportImport; }
  MenuAction* actionToolbarUtil() const { return m_actToolbarUtil; }
  MenuAction* actionToolbarShortcuts() const { return m_actToolbarShortcuts; }

  // The first activation (runs once, on the first show).
  void firstActivation();
  bool firstActivationDone() const { return m_activated; }
  // The refresh timer's check of the user's DT_UPDATE.
  void sleepTimerTick();
  // The stored window state: registry key
  // "\Software\Vantor\<SystemName>\FormMain".
  QString formStorageKey() const;
  void restoreFormState();
  void saveFormState();
  const QDateTime& rememberedUserUpdate() const { return m_userUpdate; }
  MainWindowServices& services() { return m_services; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QMenu* createPopupMenu() override;

  // Draws the main menu again after its entries changed.
  void rebindMenu();
  // Gives every command entry of the menu the dispatcher as handler and
  // binds the entries the window handles itself.
  void bindMenuHandlers();
  // Hooks for the accounting window: the handler of the import/export
  // action (empty here) and an entry that is not part of the program yet.
  virtual void ExportImport() {}
  void notAvailable(const QString& what);
  // The texts of the labels and status panels for the session.
  void refreshSessionDisplay();

private:
  void createActions();
  void createBaseMenu();
  void createToolbars();
  void createStatusBar();
  void createShell();
  void updateStatusImages();
  void setDesktopBackground(bool docked);
  void restoreDesktopIfEmpty();
  void startRemoteSupport();
  void terminateProgram();
  QList<int> securedAccessIds() const;

  MainWindowServices m_services;
  MenuItem m_mainMenu;
  std::vector<std::unique_ptr<TuilPlugin>> m_plugins;
  std::vector<TuilPlugin*> m_pluginPointers;
  TuilPluginManager* m_pluginManager = nullptr;
  MenuBinder* m_menuBinder = nullptr;

  QSplitter* m_splitter = nullptr;
  SidePanel* m_sidePanel = nullptr;
  QTabWidget* m_pageControl = nullptr;
  std::unique_ptr<TOutlookTreeView> m_outlook;
  QToolBar* m_toolbarUtil = nullptr;
  QToolBar* m_toolbarShortcuts = nullptr;
  QList<QLabel*> m_statusPanels;
  QList<QPointer<QWidget>> m_floatingScreens;
  QTimer* m_sleepTimer = nullptr;
  std::unique_ptr<ShellFlow> m_shell;
  std::unique_ptr<THtmlHelp> m_help; // F1 opens the program's help pages

  MenuAction* m_actUsuarios = nullptr;
  MenuAction* m_actLoginLogout = nullptr;
  MenuAction* m_actSelecionarEmpresa = nullptr;
  MenuAction* m_actSobre = nullptr;
  MenuAction* m_actFinalizar = nullptr;
  MenuAction* m_actExportImport = nullptr;
  MenuAction* m_actVerificarAtualizacao = nullptr;
  MenuAction* m_actVantorDirect = nullptr;
  MenuAction* m_actToolbarUtil = nullptr;
  MenuAction* m_actToolbarShortcuts = nullptr;
  MenuAction* m_actMudarSenha = nullptr;
  MenuAction* m_actAjuda = nullptr;
  MenuAction* m_actCalculadora = nullptr;
  MenuAction* m_actCalendario = nullptr;
  MenuAction* m_actEmail = nullptr;

  QStringList m_bitmapNames;
  QList<QIcon> m_images;
  bool m_bitmapsLoaded = false;
  QDateTime m_userUpdate;
  bool m_activated = false;
  bool m_terminating = false;
  bool m_closing = false;
  bool m_formRestored = false;
  bool m_xpMenuActive = true; // kept in the stored state; menus are drawn by Qt
  QString m_windowsDecimalSeparator;
  QString m_windowsThousandSeparator;
};

} // namespace ld::fw
