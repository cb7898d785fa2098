/*
 * Assembles the window in a fixed order: actions first, then the widgets, the menu binder, the
 * toolbars, the status bar, the shell flow and the menu. A MenuAction carries its handler, so menu
 * entries, toolbar buttons and side panel buttons that share an action behave alike. Work outside
 * the window goes through the optional functions in m_services, and the session steps are handed
 * to ShellFlow as callbacks. Several handlers use members that are created later in the
 * constructor, which works because they run only when triggered.
 */
#include "framework/ui/shell/MainWindow.h"

// Tdef_sysMain: construction of the window, its action list, base menu,
// toolbars, status bar and the shell flow behind the first activation.

#include "framework/services/HtmlHelp.h"
#include "framework/session/SysControl.h"
#include "framework/ui/services/SiteWindow.h"
#include "framework/ui/shell/MainWindowMenus.h"
#include "framework/ui/shell/SidePanel.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace ld::fw {

namespace {

const QSize kMinimumPageSize(200, 120);
const QSize kMinimumWindowSize(320, 240);

// Gives null where there is no session, so that the title code and the destructor can test for it.
TsysControl* session() {
  return hasSysControl() ? &sysControl() : nullptr;
}

// A status-bar panel that draws the image in its "ld_image" property (when
// it has one) before its text.
class StatusPanel : public QLabel {
public:
  explicit StatusPanel(QWidget* parent) : QLabel(parent) {}

protected:
  // With an icon the panel is painted entirely here, and the frame and text drawing of QLabel are
  // bypassed. Setting the property does not repaint by itself; the setter has to call update().
  void paintEvent(QPaintEvent* event) override {
    const QIcon icon = property("ld_image").value<QIcon>();
    if (icon.isNull()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter painter(this);
    // The icon is at most 16 pixels and keeps a pixel free above and below. At height 22 the side
    // is 16, the top (22 - 16) / 2 = 3 and the text starts at 22; at height 12 they are 10, 1 and
    // 16.
    const int side = std::min(16, height() - 2);
    const QRect iconRect(2, (height() - side) / 2, side, side);
    icon.paint(&painter, iconRect);
    const QRect textRect = rect().adjusted(side + 6, 0, 0, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
  }
};

} // namespace

// --- Construction -------------------------------------------------------------

Tdef_sysMain::Tdef_sysMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)) {
  setObjectName(QStringLiteral("def_sysMain"));
  m_pluginManager = new TuilPluginManager(this);
  m_pluginManager->setObjectName(QStringLiteral("def_PluginManager"));
  m_pluginManager->setExtension(QStringLiteral("dll"));

  TsysControl* s = session();
  // An existing main handle is kept; the destructor in turn clears the handle only if it is this
  // window's.
  if (s && !s->MainHandle) s->MainHandle = this;
  const QString title = s ? QString(s->Title) : QString();
  const QString version = s ? QString(s->Version) : QString();
  // Without a session both parts are empty and the title is just " - ".
  setWindowTitle(title + QStringLiteral(" - ") + version);
  if (s) {
    m_pluginManager->setPluginFolder(s->Plugins);
    m_windowsDecimalSeparator = TsysControl::systemDecimalSeparator();
    m_windowsThousandSeparator = TsysControl::systemThousandSeparator();
  }

  // The menus, toolbars and side panel connections below use these actions, so they are created
  // first.
  createActions();
  LoadBitmaps();

  m_help = std::make_unique<THtmlHelp>();
  m_help->setChmFile(THtmlHelp::applicationHelpFile());
  m_help->Loaded();
  auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 opens the contents page from this window through the static ApplicationHelp(), without
  // touching m_help.
  connect(helpKey, &QShortcut::activated, this, [] { THtmlHelp::ApplicationHelp(HelpCommand::Contents); });

  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_sidePanel = new SidePanel(m_splitter);
  m_pageControl = new QTabWidget(m_splitter);
  m_pageControl->setObjectName(QStringLiteral("def_PageControl"));
  m_pageControl->setDocumentMode(true);
  m_pageControl->setFocusPolicy(Qt::NoFocus);
  m_pageControl->setAutoFillBackground(true);
  // Many open pages shorten their titles rather than scroll the first ones
  // out of sight.
  m_pageControl->setElideMode(Qt::ElideRight);
  // The window decides the size of its pages, never the other way round: a
  // page that grows (a message list appearing) scrolls or shrinks inside
  // the window instead of pushing the window past the screen.
  m_pageControl->setMinimumSize(kMinimumPageSize);
  // The order fixes the splitter's indexes: side panel 0, pages 1.
  m_splitter->addWidget(m_sidePanel);
  m_splitter->addWidget(m_pageControl);
  // Extra width goes to the pages, as the panel keeps stretch 0. The sizes 300 and 980 act as
  // proportions, scaled to the width the splitter really gets.
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setSizes({300, 980});
  setCentralWidget(m_splitter);
  // Set by hand so that no content raises it; the window keeps the size the
  // user or the screen gave it.
  setMinimumSize(kMinimumWindowSize);
  setDesktopBackground(false);

  // A click in the tree runs the menu item's own click(), so the tree and the menu share one
  // behaviour.
  m_outlook =
      std::make_unique<TOutlookTreeView>(m_sidePanel->outlookBar(), m_images.value(1),
                                         [this](MenuItem& item) { runGuarded([&item] { item.click(); }); });
  // The panel's signals execute the actions instead of calling the shell, so they take the same
  // path as the menu entries.
  connect(m_sidePanel, &SidePanel::loginLogoutRequested, this, [this] { m_actLoginLogout->execute(); });
  connect(m_sidePanel, &SidePanel::selectCompanyRequested, this,
          [this] { m_actSelecionarEmpresa->execute(); });

  // createToolbars() asks the binder for its QActions and createBaseMenu() binds through it, so it
  // has to exist before both.
  m_menuBinder =
      new MenuBinder(this, menuBar(), [this](const std::function<void()>& work) { runGuarded(work); });
  createToolbars();
  createStatusBar();
  createShell();
  createBaseMenu();

  m_sleepTimer = new QTimer(this);
  // The timer is only configured here, to repeat every 30000 ms (30 seconds); nothing in the
  // constructor starts it directly.
  m_sleepTimer->setObjectName(QStringLiteral("def_SleepTimer"));
  m_sleepTimer->setInterval(30000);
  m_sleepTimer->setSingleShot(false);
  connect(m_sleepTimer, &QTimer::timeout, this, &Tdef_sysMain::sleepTimerTick);

  applyLayout();
  // Registered last, so that host requests meet a fully built window.
  setHostRequestTarget(this);
}

Tdef_sysMain::~Tdef_sysMain() {
  // Another window may have registered itself since; its registration is left alone.
  if (hostRequestTarget() == this) setHostRequestTarget(nullptr);
  // The session may be gone already when the application destroys its
  // windows; only clear the handle while it is this window's.
  if (TsysControl* s = session(); s && s->MainHandle == this) s->MainHandle = nullptr;
  // Dropped explicitly while the side panel's outlook bar, which it was built over, still exists.
  m_outlook.reset();
}

void Tdef_sysMain::createActions() {
  // Creates an action as a child of the window. The name is the object's identifier, the caption
  // is what the user reads, and tag and shortcut stay 0 and empty unless given.
  auto make = [this](const char* name, const QString& caption, int tag = 0,
                     const QString& shortcut = QString()) {
    auto* action = new MenuAction(QString::fromLatin1(name), caption, this);
    action->setTag(tag);
    action->setShortcut(shortcut);
    return action;
  };
  m_actUsuarios = make("actUsuarios", QStringLiteral("Grupos/&Usuários"), 915, QStringLiteral("Ctrl+Alt+U"));
  m_actLoginLogout =
      make("actLoginLogout", QStringLiteral("Login/Logout"), 917, QStringLiteral("Ctrl+Alt+X"));
  m_actSelecionarEmpresa =
      make("actSelecionarEmpresa", QStringLiteral("Selecionar Empresa"), 918, QStringLiteral("Ctrl+Alt+E"));
  m_actSobre = make("actSobre", QStringLiteral("Sobre o Sistema"));
  const QString title = session() ? QString(session()->Title) : QString();
  // Without a session the title is empty and the caption ends after "Finalizar ".
  m_actFinalizar = make("actFinalizar", QStringLiteral("Finalizar %1").arg(title));
  m_actExportImport = make("actExportImport", QStringLiteral("Exportação e Importação de dados"));
  m_actVerificarAtualizacao = make("actVerificarAtualizacao", QStringLiteral("Verificar atualização"));
  m_actVantorDirect = make("actVantorDirect", QStringLiteral("Vantor Direct..."));
  m_actToolbarUtil = make("actToolbarUtil", QStringLiteral("Exibir/Inibir Barra de Utilitários"));
  m_actToolbarShortcuts = make("actToolbarShortcuts", QStringLiteral("Exibir/Inibir Barra de Atalhos"));
  m_actMudarSenha = make("actMudarSenha", QStringLiteral("&Mudar Senha"));
  m_actAjuda = make("actAjuda", QStringLiteral("Ajuda"));
  m_actCalculadora = make("actCalculadora", QStringLiteral("Calculadora"));
  m_actCalendario = make("actCalendario", QStringLiteral("Calendário"));
  m_actEmail = make("actEmail", QStringLiteral("e-mail Interno"));
  // These actions are hidden but still created, because menuActions() and the base menu refer to
  // them.
  for (MenuAction* hidden :
       {m_actVantorDirect, m_actMudarSenha, m_actCalculadora, m_actCalendario, m_actEmail})
    hidden->setVisible(false);
  m_actToolbarUtil->setCheckable(true);
  m_actToolbarShortcuts->setCheckable(true);

  // This action goes through def_MenuClick() like a secured entry; the action itself is passed as
  // the sender.
  m_actUsuarios->setHandler([this](MenuAction& action) { def_MenuClick(&action); });
  m_actLoginLogout->setHandler([this](MenuAction&) { m_shell->loginLogout(); });
  m_actSelecionarEmpresa->setHandler([this](MenuAction&) { SelEmp(); });
  m_actSobre->setHandler([this](MenuAction&) { m_shell->about(); });
  m_actFinalizar->setHandler([this](MenuAction&) { close(); });
  m_actExportImport->setHandler([this](MenuAction&) { ExportImport(); });
  // The service is tested when the action runs, and a missing one produces the not-available
  // notice.
  m_actVerificarAtualizacao->setHandler([this](MenuAction&) {
    if (m_services.checkUpdate)
      m_services.checkUpdate();
    else
      notAvailable(QStringLiteral("Verificar atualização"));
  });
  m_actVantorDirect->setHandler([this](MenuAction&) {
    TVantorDirect* site = NewVantorDirect(this);
    // Closing the page frees the screen, so no pointer to it is kept. It is docked before it is
    // shown and focused once visible.
    site->setAttribute(Qt::WA_DeleteOnClose);
    dockScreen(site);
    site->show();
    focusScreen(site);
  });
  // The action's check is the state and the toolbar follows it: with the shortcuts hidden and
  // unchecked, the first run checks the action and shows the toolbar, the next one undoes both.
  auto toggle = [](MenuAction& action, QToolBar* toolbar) {
    action.setChecked(!action.isChecked());
    toolbar->setVisible(action.isChecked());
  };
  m_actToolbarUtil->setHandler([this, toggle](MenuAction& a) { toggle(a, m_toolbarUtil); });
  m_actToolbarShortcuts->setHandler([this, toggle](MenuAction& a) { toggle(a, m_toolbarShortcuts); });
}

// Lends the window's actions to whoever builds a menu, so that a replacement menu such as the one
// in TFmRovevozo::buildMenu() triggers the same handlers. The pointers stay valid only as long as
// the window.
MainMenuActions Tdef_sysMain::menuActions() const {
  MainMenuActions a;
  a.usuarios = m_actUsuarios;
  a.loginLogout = m_actLoginLogout;
  a.selecionarEmpresa = m_actSelecionarEmpresa;
  a.sobre = m_actSobre;
  a.finalizar = m_actFinalizar;
  a.exportImport = m_actExportImport;
  a.verificarAtualizacao = m_actVerificarAtualizacao;
  a.vantorDirect = m_actVantorDirect;
  a.mudarSenha = m_actMudarSenha;
  a.calculadora = m_actCalculadora;
  a.calendario = m_actCalendario;
  a.email = m_actEmail;
  return a;
}

// TMenuSecurity entries take part in the handling of secured items, plain MenuItem entries do not.
// Object names are more than labels here: bindMenuHandlers() finds the log and remote support
// entries by them.
void Tdef_sysMain::createBaseMenu() {
  // The base window's own menu; the accounting window replaces it with the
  // full one.
  auto* cadastro = new TMenuSecurity(QStringLiteral("Cadastro"), &m_mainMenu);
  cadastro->setObjectName(QString::fromLatin1(menu_names::cadastro));
  cadastro->setTag(910);
  auto* empresas = new TMenuSecurity(QStringLiteral("&Empresas/Filiais"), cadastro);
  empresas->setObjectName(QStringLiteral("mnuPluginEmpresa"));
  empresas->setTag(11);
  auto* usuarios = new TMenuSecurity(QStringLiteral("Grupos/&Usuários"), cadastro);
  usuarios->setObjectName(QStringLiteral("mnuPluginUsuario"));
  // Having an action, this entry is passed over by bindMenuHandlers(); the action's own handler
  // calls def_MenuClick().
  usuarios->setAction(m_actUsuarios);
  auto* relatorios = new TMenuSecurity(QStringLiteral("Relatórios"), &m_mainMenu);
  relatorios->setObjectName(QString::fromLatin1(menu_names::relatorios));
  relatorios->setTag(4000);

  auto* util = new MenuItem(QStringLiteral("Utilitários"), &m_mainMenu);
  util->setObjectName(QString::fromLatin1(menu_names::utilitarios));
  util->setTag(1000);
  auto* selecoes = new MenuItem(QStringLiteral("Seleções do Sistema"), util);
  for (MenuAction* action : {m_actLoginLogout, m_actSelecionarEmpresa})
    (new MenuItem(action->caption(), selecoes))->setAction(action);
  (new MenuItem(m_actExportImport->caption(), util))->setAction(m_actExportImport);
  (new MenuItem(QStringLiteral("Log do sistema"), util))
      ->setObjectName(QString::fromLatin1(menu_names::logSistema));
  for (MenuAction* action :
       {m_actCalculadora, m_actCalendario, m_actMudarSenha, m_actEmail, m_actVantorDirect}) {
    auto* hidden = new MenuItem(action->caption(), util);
    hidden->setAction(action);
    hidden->setVisible(false);
  }
  auto* ajuda = new MenuItem(QStringLiteral("Ajuda"), &m_mainMenu);
  ajuda->setObjectName(QString::fromLatin1(menu_names::ajuda));
  ajuda->setTag(610);
  (new MenuItem(m_actVerificarAtualizacao->caption(), ajuda))->setAction(m_actVerificarAtualizacao);
  (new MenuItem(m_actSobre->caption(), ajuda))->setAction(m_actSobre);
  (new MenuItem(QStringLiteral("AnyDesk"), ajuda))->setObjectName(QString::fromLatin1(menu_names::anyDesk));
  auto* sair = new MenuItem(QStringLiteral("Sair"), &m_mainMenu);
  sair->setObjectName(QString::fromLatin1(menu_names::sair));
  sair->setTag(620);
  (new MenuItem(m_actFinalizar->caption(), sair))->setAction(m_actFinalizar);
  // The entries must exist before handlers are looked up for them, and binding to the menu bar
  // comes last.
  bindMenuHandlers();
  rebindMenu();
}

// Works on whatever tree m_mainMenu holds at the moment, so it has to be called again after the
// menu is rebuilt. A secured entry gets def_MenuClick() only if it has a command and no action,
// since an action brings its own handler.
void Tdef_sysMain::bindMenuHandlers() {
  forEachSecuredItem(m_mainMenu, [this](TMenuSecurity& item) {
    if (!item.action() && !item.CommandID().isEmpty())
      item.setHandler([this](MenuItem& entry) { def_MenuClick(&entry); });
  });
  if (MenuItem* log = m_mainMenu.findByName(QString::fromLatin1(menu_names::logSistema)))
    log->setHandler([this](MenuItem&) {
      // A missing service and a null screen differ: the first is announced to the user, the second
      // opens nothing.
      if (!m_services.newAuditLogScreen) {
        notAvailable(QStringLiteral("Log do sistema"));
        return;
      }
      if (QWidget* viewer = m_services.newAuditLogScreen(this)) {
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        dockScreen(viewer);
        viewer->show();
        focusScreen(viewer);
      }
    });
  if (MenuItem* anyDesk = m_mainMenu.findByName(QString::fromLatin1(menu_names::anyDesk)))
    anyDesk->setHandler([this](MenuItem&) { startRemoteSupport(); });
}

// Needed after a rebuild of the tree, so that the menu bar shows the new entries.
void Tdef_sysMain::rebindMenu() {
  m_menuBinder->bind(m_mainMenu);
}

void Tdef_sysMain::createToolbars() {
  m_toolbarUtil = addToolBar(QStringLiteral("Utilitários"));
  m_toolbarUtil->setObjectName(QStringLiteral("def_Toolbar_Utilitarios"));
  m_toolbarUtil->addAction(m_menuBinder->qaction(m_actUsuarios));
  m_toolbarUtil->addAction(m_menuBinder->qaction(m_actAjuda));
  m_toolbarUtil->addAction(m_menuBinder->qaction(m_actSobre));
  // Icons are set on the binder's QActions, the same objects the toolbar was given.
  m_menuBinder->qaction(m_actUsuarios)->setIcon(m_images.value(2));
  m_menuBinder->qaction(m_actAjuda)->setIcon(m_images.value(3));
  m_menuBinder->qaction(m_actSobre)->setIcon(m_images.value(4));

  m_toolbarShortcuts = addToolBar(QStringLiteral("Atalhos"));
  m_toolbarShortcuts->setObjectName(QStringLiteral("def_Toolbar_Atalhos"));
  // Starts hidden, in step with its toggle action, which is created unchecked.
  m_toolbarShortcuts->setVisible(false);

  // The toggle actions live in the toolbars' context menu.
  m_menuBinder->qaction(m_actToolbarUtil);
  m_menuBinder->qaction(m_actToolbarShortcuts);
  for (QToolBar* toolbar : {m_toolbarUtil, m_toolbarShortcuts}) {
    connect(toolbar, &QToolBar::visibilityChanged, this, [this, toolbar](bool visible) {
      // Closing a floating toolbar clears its action's check.
      MenuAction* action = toolbar == m_toolbarUtil ? m_actToolbarUtil : m_actToolbarShortcuts;
      // Toolbars also report themselves invisible when the whole window is hidden. The isVisible()
      // test ignores that case, so the check survives hiding and showing the window.
      if (!visible && isVisible()) action->setChecked(false);
    });
  }
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void Tdef_sysMain::createStatusBar() {
  // Seven panels: company, user, database kind, network, period (drawn in
  // the narrow layout only), company and branch.
  static const int stretch[7] = {4, 1, 1, 0, 2, 4, 4};
  // The minimums of the narrow layout's seven panels fit a 640-pixel screen.
  static const int minimum[7] = {90, 60, 80, 24, 100, 90, 80};
  statusBar()->setObjectName(QStringLiteral("def_StatusBar"));
  // The minimum widths add up to 524, which leaves 116 of 640 pixels for frames and gaps. Spare
  // width is shared by stretch: with seven panels visible the factors total 16, so of 160 extra
  // pixels the first panel gets about 40, the second about 10 and the fourth, with stretch 0,
  // none.
  for (int i = 0; i < 7; ++i) {
    auto* panel = new StatusPanel(statusBar());
    panel->setObjectName(QStringLiteral("def_StatusPanel%1").arg(i));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMinimumWidth(minimum[i]);
    statusBar()->addWidget(panel, stretch[i]);
    // The list index equals the number in the panel's object name, so the order of creation must
    // be kept.
    m_statusPanels.append(panel);
  }
}

// Wires the shell flow to this window and its services. Steps wrapped in a lambda cope with a
// missing service themselves; those copied straight from m_services reach the flow as empty
// functions when the service is absent.
void Tdef_sysMain::createShell() {
  ShellSteps steps;
  steps.removeSplash = [this] {
    if (m_services.removeSplash) m_services.removeSplash();
  };
  steps.loadSecurityLibrary = m_services.loadSecurityLibrary;
  steps.freeSecurityLibrary = m_services.freeSecurityLibrary;
  // No login service counts as a failed login.
  steps.login = [this] { return m_services.login && m_services.login(this); };
  steps.selectCompany = [this] {
    // No selection service gives an empty caption, the same answer SelectCompany() gives for a
    // cancelled dialog.
    return m_services.selectCompany ? m_services.selectCompany(this) : QString();
  };
  steps.branchCaption = m_services.branchCaption;
  // CompanyChanged() and ApplyUserRights() are virtual, and these lambdas run after construction,
  // so they reach the overrides of the derived window.
  steps.companyChanged = [this] { CompanyChanged(); };
  // SelEmp has just reloaded the company; the rights need no second reload.
  steps.applyUserRights = [this] { ApplyUserRights(false); };
  steps.displayAbout = m_services.displayAbout;
  steps.backupReminder = m_services.backupReminder;
  steps.saveSettings = m_services.saveSettings;
  // The zero timer postpones close() until control is back in the event loop, outside the step
  // that asked for it. With the window as receiver, the call is dropped if the window is destroyed
  // first.
  steps.requestClose = [this] { QTimer::singleShot(0, this, &QWidget::close); };
  steps.terminate = [this] { terminateProgram(); };
  steps.sessionChanged = [this] { refreshSessionDisplay(); };
  steps.closeScreens = [this] { return closeScreens(); };
  // `steps` is moved in as the last act, so every callback has to be set before this line.
  m_shell = std::make_unique<ShellFlow>(sysControl(), std::move(steps));
}

} // namespace ld::fw
