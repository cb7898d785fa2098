#include "framework/services/AuditLogQueryAccess.h"
#include "framework/session/SysControl.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "framework/ui/shell/FormFactory.h"
#include "framework/ui/shell/MainWindowMenus.h"
#include "framework/ui/shell/SidePanel.h"
#include "platform/Registry.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <vector>

using namespace ld;
using namespace ld::fw;

namespace {

// A screen that records the operation the command calls after creating it.
class FakeScreen : public QWidget {
  Q_OBJECT

public:
  explicit FakeScreen(TMenuSecurity* creator) : createdWith(creator) {}
  Q_INVOKABLE void SetAccessRights(ld::fw::TMenuSecurity* item) { rightsFrom = item; }

  TMenuSecurity* createdWith = nullptr;
  TMenuSecurity* rightsFrom = nullptr;
};

// A screen with two text boxes that may refuse to close, as a record screen
// with unsaved changes does when its question is cancelled.
class EditingScreen : public QWidget {
public:
  explicit EditingScreen(QStringList* log) : m_log(log) {
    auto* layout = new QVBoxLayout(this);
    first = new QLineEdit(this);
    second = new QLineEdit(this);
    layout->addWidget(first);
    layout->addWidget(second);
  }

  QLineEdit* first = nullptr;
  QLineEdit* second = nullptr;
  bool keepOpen = false;

protected:
  void closeEvent(QCloseEvent* event) override {
    if (m_log) *m_log << objectName();
    if (keepOpen)
      event->ignore();
    else
      event->accept();
  }

private:
  QStringList* m_log;
};

bool inRange(int id, int low, int high) {
  return id >= low && id <= high;
}

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    control.setInstallRoot(dir.path());
    control.setExecutableDir(dir.filePath(QStringLiteral("bin")));
    control.Title = QStringLiteral("KeldaContábil");
    control.Version = QStringLiteral("2.0.4.4");
    Tdef_sysMain::setScreenWidthOverride(1280);
  }

  void TearDown() override {
    window.reset();
    for (const QString& name : registered)
      UnregisterScreenClass(name);
    Tdef_sysMain::setScreenWidthOverride(0);
    qunsetenv("LD_REGISTRY_FILE");
  }

  MainWindowServices services() {
    MainWindowServices s;
    s.login = [this](QWidget*) {
      control.UserId = 7;
      control.UserLogin = QStringLiteral("ANA");
      return true;
    };
    s.selectCompany = [this](QWidget*) {
      control.Empresa = company;
      control.Ano = 2024;
      control.Mes = 3;
      return QStringLiteral("%1 - PADARIA MODELO").arg(company, 5, 10, QLatin1Char('0'));
    };
    s.branchCaption = [] { return QStringLiteral(" [ 00000 -  ]"); };
    s.userRights = [this](int, const QList<int>& ids) {
      RightsMap map;
      for (int id : ids)
        map[id] = rights(id);
      return map;
    };
    s.masterVisibility = [](const QList<int>&) { return std::optional<VisibilityMap>(); };
    s.userUpdateStamp = [this](int) {
      ++stampReads;
      if (stampFails) throw std::runtime_error("falha de leitura");
      return stamp;
    };
    s.inTransaction = [this] { return inTransaction; };
    s.loadCompanyHeader = [this](CompanyHeader& header) {
      header.CompanyLegalName = QStringLiteral("PADARIA MODELO LTDA %1").arg(control.Empresa);
    };
    s.saveSettings = [this] { ++saves; };
    return s;
  }

  TFmRovevozo& make() {
    window = std::make_unique<TFmRovevozo>(services());
    return *window;
  }

  TFmRovevozo& loggedIn() {
    TFmRovevozo& w = make();
    w.firstActivation();
    return w;
  }

  // Registers a class whose screens are EditingScreens named after the class
  // and a running number.
  void registerEditingScreen(const QString& className, std::vector<QPointer<EditingScreen>>* made) {
    registered << className;
    RegisterScreenClass(className, [this, className, made](TMenuSecurity*) {
      auto* screen = new EditingScreen(&closeLog);
      screen->setObjectName(className + QString::number(made->size() + 1));
      made->push_back(screen);
      return screen;
    });
  }

  void registerScreen(const QString& className, std::vector<FakeScreen*>* made = nullptr) {
    registered << className;
    RegisterScreenClass(className, [made](TMenuSecurity* item) {
      auto* screen = new FakeScreen(item);
      if (made) made->push_back(screen);
      return screen;
    });
  }

  QAction* menuAction(const char* name) {
    return window->menuBinder()->qaction(window->mainMenu().findByName(QString::fromLatin1(name)));
  }

  QTemporaryDir dir;
  TsysControl control;
  ScopedSysControl installControl{control};
  test::RecordingPresenter presenter;
  std::function<TSecurityOptions(int)> rights = [](int) { return TSecurityOptions{taBrowse}; };
  QDateTime stamp = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
  int stampReads = 0;
  bool stampFails = false;
  bool inTransaction = false;
  int saves = 0;
  int company = 12;
  QStringList registered;
  QStringList closeLog;
  std::unique_ptr<TFmRovevozo> window;
};

TEST_F(MainWindowTest, FirstActivationShowsPeriodUserAndCompany) {
  TFmRovevozo& w = loggedIn();
  EXPECT_EQ(w.sidePanel()->periodLabel()->text(), QStringLiteral(" Período : MARÇO DE 2024"));
  EXPECT_EQ(w.sidePanel()->userLabel()->text(), QStringLiteral("ANA"));
  EXPECT_EQ(w.sidePanel()->companyLabel()->text(), QStringLiteral(" IP Net   : Sem Acesso"));
  EXPECT_EQ(w.statusPanel(5)->text(), QStringLiteral("00012 - PADARIA MODELO"));
  EXPECT_EQ(w.statusPanel(6)->text(), QStringLiteral(" [ 00000 -  ]"));
  EXPECT_EQ(w.header().CompanyLegalName, QStringLiteral("PADARIA MODELO LTDA 12"));
  EXPECT_EQ(&companyHeader(), &w.header());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("KeldaContábil - 2.0.4.4"));
  EXPECT_THROW(w.LoadBitmaps(), std::logic_error); // loaded once, at creation

  // "Selecionar Empresa" refreshes the same texts and the company header.
  company = 13;
  w.actionSelecionarEmpresa()->execute();
  EXPECT_EQ(w.sidePanel()->periodLabel()->text(), QStringLiteral(" Período : MARÇO DE 2024"));
  EXPECT_EQ(w.statusPanel(5)->text(), QStringLiteral("00013 - PADARIA MODELO"));
  EXPECT_EQ(w.header().CompanyLegalName, QStringLiteral("PADARIA MODELO LTDA 13"));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

TEST_F(MainWindowTest, RightsShapeTheMenuBarTheSidePanelAndTheShortcuts) {
  // No right on any report; insert and edit (without browse) on the chart.
  rights = [](int id) {
    if (inRange(id, 4000, 5999)) return TSecurityOptions();
    if (id == 20) return TSecurityOptions{taInsert, taEdit};
    return TSecurityOptions{taBrowse};
  };
  TFmRovevozo& w = loggedIn();
  TOutlookTreeView* outlook = w.outlookTree();
  ASSERT_EQ(outlook->headerCount(), 4);
  QTreeWidget* reports = outlook->treeOfHeader(QStringLiteral("Relatórios"));
  ASSERT_NE(reports, nullptr);
  EXPECT_EQ(reports->topLevelItemCount(), 0);
  EXPECT_GT(outlook->treeOfHeader(QStringLiteral("Cadastro"))->topLevelItemCount(), 0);

  QAction* relatorios = menuAction(menu_names::relatorios);
  EXPECT_TRUE(relatorios->isVisible());
  EXPECT_FALSE(relatorios->isEnabled());
  // Menus with rights live in the side panel in the wide layout.
  EXPECT_FALSE(menuAction(menu_names::cadastro)->isVisible());

  TMenuSecurity* chart = findCommandItem(w.mainMenu(), QStringLiteral("PluginPlanoContas"));
  EXPECT_FALSE(chart->isEnabled());
  EXPECT_FALSE(w.menuBinder()->qaction(chart)->isEnabled());
  std::map<QString, bool> buttons;
  for (QAction* b : w.shortcutButtons())
    buttons[b->toolTip()] = b->isEnabled();
  EXPECT_FALSE(buttons[QStringLiteral("Cadastro do Plano de Contas")]);
  EXPECT_TRUE(buttons[QStringLiteral("Cadastrar Empresas e Filias")]);
  EXPECT_TRUE(buttons[QStringLiteral("Sped ECF")]);

  // A second build with the same rights keeps the same headers and trees.
  QTreeWidget* before = outlook->tree(0);
  w.ApplyUserRights(false);
  EXPECT_EQ(outlook->headerCount(), 4);
  EXPECT_EQ(outlook->tree(0), before);
  EXPECT_EQ(outlook->headerName(2), QStringLiteral("def_Header_3"));
}

// "Log do sistema" stands under the plain "Utilitários" and still follows
// the user's right on it at every rights build.
TEST_F(MainWindowTest, TheAuditLogEntryFollowsItsOwnRight) {
  TFmRovevozo& w = loggedIn();
  QAction* log = menuAction(menu_names::logSistema);
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->isEnabled());

  rights = [](int id) { return id == kLogSistemaRight ? TSecurityOptions() : TSecurityOptions{taBrowse}; };
  w.ApplyUserRights(false);
  EXPECT_FALSE(log->isEnabled());
  rights = [](int id) { return id == kLogSistemaRight ? TSecurityOptions{taPartial} : TSecurityOptions(); };
  w.ApplyUserRights(false);
  EXPECT_TRUE(log->isEnabled());
}

TEST_F(MainWindowTest, DispatchErrorsAndDockedAndFloatingScreens) {
  TFmRovevozo& w = loggedIn();
  TMenuSecurity* empresas = findCommandItem(w.mainMenu(), QStringLiteral("PluginEmpresa"));

  empresas->setCommandID(QString());
  w.def_MenuClick(empresas);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Comando não executado [] [PlugFileRovevozo.dll] ")});
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);

  // Another letter case finds the command; its screen is not built yet.
  presenter.clear();
  empresas->setCommandID(QStringLiteral("pluginempresa"));
  w.def_MenuClick(empresas);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral(
                                   "A tela [Cadastro de Empresas/Filiais] ainda não está disponível nesta "
                                   "versão do sistema.")});

  std::vector<FakeScreen*> made;
  registerScreen(QStringLiteral("TDlgCadEmpresa"), &made);
  registerScreen(QStringLiteral("TDlgCadHistorico"), &made);
  registerScreen(QStringLiteral("TsysDlgAssociarFilialPlano"), &made);
  presenter.clear();
  w.def_MenuClick(empresas);
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginHistorico")));
  w.def_MenuClick(empresas);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(w.pageControl()->count(), 3);
  EXPECT_EQ(w.pageControl()->currentIndex(), 2);
  EXPECT_EQ(w.pageControl()->currentWidget(), made[2]);
  // Record maintenance screens are created with their entry.
  EXPECT_EQ(made[0]->createdWith, empresas);
  EXPECT_FALSE(w.sidePanel()->loginLink()->isEnabled());

  // Linking branches to the chart floats over the window.
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginAssociarFilial")));
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(w.pageControl()->indexOf(made[3]), -1);
  EXPECT_TRUE(made[3]->isWindow());
  EXPECT_EQ(made[3]->createdWith, nullptr); // a plain screen
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();

  // Closing the docked screens gives the desktop back.
  for (FakeScreen* s : {made[0], made[1], made[2]})
    s->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.pageControl()->count(), 0);
  EXPECT_TRUE(w.sidePanel()->loginLink()->isEnabled());
}

// Screens opened by one user must not stay usable by the next: Login/Logout
// closes every docked and floating screen first, and a screen that stays
// open (its question cancelled) ends the action before anyone logs out.
TEST_F(MainWindowTest, LoginLogoutClosesTheScreensOfTheSessionFirst) {
  TFmRovevozo& w = loggedIn();
  int logins = 0;
  int pagesAtLogin = -1;
  w.services().login = [&](QWidget*) {
    ++logins;
    pagesAtLogin = w.pageControl()->count();
    control.UserId = 8;
    control.UserLogin = QStringLiteral("BIA");
    return true;
  };
  std::vector<QPointer<EditingScreen>> docked;
  std::vector<QPointer<EditingScreen>> floating;
  registerEditingScreen(QStringLiteral("TDlgCadHistorico"), &docked);
  registerEditingScreen(QStringLiteral("TsysDlgAssociarFilialPlano"), &floating);
  TMenuSecurity* history = findCommandItem(w.mainMenu(), QStringLiteral("PluginHistorico"));
  w.def_MenuClick(history);
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginAssociarFilial")));
  w.def_MenuClick(history);
  ASSERT_EQ(docked.size(), 2u);
  ASSERT_EQ(floating.size(), 1u);
  ASSERT_TRUE(floating[0]->isWindow());

  // The first docked screen keeps itself open: the later one has closed, the
  // floating one was not reached, nobody was logged out.
  docked[0]->keepOpen = true;
  w.actionLoginLogout()->execute();
  EXPECT_EQ(closeLog,
            (QStringList{QStringLiteral("TDlgCadHistorico2"), QStringLiteral("TDlgCadHistorico1")}));
  EXPECT_EQ(logins, 0);
  EXPECT_EQ(control.UserId, 7);
  EXPECT_EQ(w.pageControl()->count(), 1);
  EXPECT_EQ(w.pageControl()->currentWidget(), docked[0]);
  EXPECT_TRUE(floating[0]->isVisible());

  docked[0]->keepOpen = false;
  closeLog.clear();
  w.actionLoginLogout()->execute();
  EXPECT_EQ(closeLog, (QStringList{QStringLiteral("TDlgCadHistorico1"),
                                   QStringLiteral("TsysDlgAssociarFilialPlano1")}));
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(pagesAtLogin, 0); // gone before the login dialog shows
  EXPECT_EQ(control.UserId, 8);
  EXPECT_EQ(w.sidePanel()->userLabel()->text(), QStringLiteral("BIA"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const auto& screen : docked)
    EXPECT_TRUE(screen.isNull());
  EXPECT_TRUE(floating[0].isNull());
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

// A screen opened from the side panel or the menu takes the keyboard at
// once, without a click into it.
TEST_F(MainWindowTest, AScreenOpenedFromThePanelOrTheMenuHasTheKeyboard) {
  TFmRovevozo& w = loggedIn();
  w.resize(1280, 800);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  std::vector<QPointer<EditingScreen>> made;
  registerEditingScreen(QStringLiteral("TDlgCadCentroCusto"), &made);
  registerEditingScreen(QStringLiteral("TDlgCadHistorico"), &made);
  auto nothingFocused = [] {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    return QApplication::focusWidget() == nullptr;
  };

  QTreeWidget* cadastro = w.outlookTree()->treeOfHeader(QStringLiteral("Cadastro"));
  ASSERT_NE(cadastro, nullptr);
  w.sidePanel()->outlookBar()->setCurrentWidget(cadastro);
  const QList<QTreeWidgetItem*> nodes =
      cadastro->findItems(QStringLiteral("Centro de Custo"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(nodes.size(), 1);
  QApplication::processEvents();
  ASSERT_TRUE(nothingFocused());
  QTest::mouseClick(cadastro->viewport(), Qt::LeftButton, {},
                    cadastro->visualItemRect(nodes.first()).center());
  ASSERT_EQ(made.size(), 1u);
  QApplication::processEvents(); // whatever the panel does after the click
  EXPECT_EQ(QApplication::focusWidget(), made[0]->first);

  // The menu: the user's click on the menu bar took the focus from the page.
  ASSERT_TRUE(nothingFocused());
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginHistorico")));
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(w.pageControl()->currentWidget(), made[1]);
  EXPECT_EQ(QApplication::focusWidget(), made[1]->first);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), made[1]->first);
}

// A page that needs more room than the window has (a long message list)
// does not push the window past the screen: the window keeps its size and
// the status bar stays inside it.
TEST_F(MainWindowTest, ATallPageDoesNotGrowTheWindow) {
  TFmRovevozo& w = loggedIn();
  w.resize(1280, 800);
  w.show();
  QApplication::processEvents();
  auto* tall = new QWidget;
  auto* layout = new QVBoxLayout(tall);
  auto* list = new QTreeWidget(tall);
  list->setMinimumSize(1500, 1200);
  layout->addWidget(list);
  tall->setAttribute(Qt::WA_DeleteOnClose);
  w.dockScreen(tall);
  tall->show();
  QApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(1280, 800));
  EXPECT_LE(w.minimumHeight(), 480);
  EXPECT_LE(w.minimumWidth(), 640);
  EXPECT_LE(w.statusBar()->geometry().bottom(), w.height() - 1);

  // The narrow layout's status bar fits a 640-pixel screen.
  Tdef_sysMain::setScreenWidthOverride(640);
  w.applyLayout();
  EXPECT_LE(w.statusBar()->minimumSizeHint().width(), 640);
}

// Many pages with long titles: every tab stays in sight (the first one
// too, while the last is active), their titles shortened and shown in full
// under the mouse. A screen docked in place of another takes that one's
// tab.
TEST_F(MainWindowTest, EveryTabStaysInSightAndAReplacementKeepsItsPlace) {
  TFmRovevozo& w = loggedIn();
  w.resize(1280, 800);
  w.show();
  QApplication::processEvents();
  const auto dock = [&w](const QString& title, QWidget* replaced = nullptr) {
    auto* screen = new QWidget;
    screen->setWindowTitle(title);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    w.dockScreen(screen, replaced);
    screen->show();
    return screen;
  };
  dock(QStringLiteral("Lançamentos"));
  std::vector<QWidget*> previews;
  previews.reserve(10);
  for (int i = 0; i < 10; ++i)
    previews.push_back(dock(QStringLiteral("Balancete de Verificação - Visualização %1").arg(i)));
  QApplication::processEvents();
  QTabBar* tabs = w.pageControl()->tabBar();
  ASSERT_EQ(tabs->count(), 11);
  EXPECT_EQ(tabs->currentIndex(), 10);
  for (int i = 0; i < tabs->count(); ++i)
    EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << i;
  EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Lançamentos"));

  QPointer<QWidget> replaced(previews[3]);
  QWidget* again = dock(QStringLiteral("Balancete de Verificação - Visualização"), replaced);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(replaced.isNull()); // closed, and freed as it closed
  EXPECT_EQ(tabs->count(), 11);
  EXPECT_EQ(w.pageControl()->indexOf(again), 4);
  EXPECT_EQ(w.pageControl()->currentWidget(), again);
}

TEST_F(MainWindowTest, AfterCreationOperationReceivesTheEntry) {
  TFmRovevozo& w = loggedIn();
  std::vector<FakeScreen*> made;
  registerScreen(QStringLiteral("TsysDlgConfigDRE"), &made);
  TMenuSecurity* dre = findCommandItem(w.mainMenu(), QStringLiteral("PluginConfiguracaoDRE"));
  w.def_MenuClick(dre);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->rightsFrom, dre);
  EXPECT_TRUE(made[0]->isWindow());

  // A screen without the operation it should have is an error, not a crash.
  registerScreen(QStringLiteral("TsysRepRazao"), &made);
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginRepRazao")));
  EXPECT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().value(0).contains(QStringLiteral("InitAccountRange")));
}

TEST_F(MainWindowTest, HostRequests) {
  TFmRovevozo& w = loggedIn();
  EXPECT_EQ(w.hostRequest(1346), 0);
  EXPECT_EQ(w.hostRequest(1352), 0);
  EXPECT_EQ(hostControl(), &control);
  EXPECT_EQ(hostMainMenu(), &w.mainMenu());
  EXPECT_EQ(w.hostRequest(HR_NOTIFY), 0);

  TMenuSecurity* history = findCommandItem(w.mainMenu(), QStringLiteral("PluginHistorico"));
  EXPECT_TRUE(history->isEnabled());
  rights = [](int id) { return id == 15 ? TSecurityOptions() : TSecurityOptions{taBrowse}; };
  EXPECT_EQ(SendHostRequest(HR_REBUILD_RIGHTS), 0);
  EXPECT_FALSE(history->isEnabled());

  window.reset();
  EXPECT_EQ(SendHostRequest(HR_GET_MAINMENU), 0);
}

TEST_F(MainWindowTest, RefreshTimerFollowsTheUsersStamp) {
  TFmRovevozo& w = loggedIn();
  TMenuSecurity* history = findCommandItem(w.mainMenu(), QStringLiteral("PluginHistorico"));
  rights = [](int id) { return id == 15 ? TSecurityOptions() : TSecurityOptions{taBrowse}; };

  // Same stamp: nothing to do.
  w.sleepTimerTick();
  EXPECT_TRUE(history->isEnabled());

  // A save in progress: the check waits.
  stamp = stamp.addSecs(5);
  inTransaction = true;
  const int reads = stampReads;
  w.sleepTimerTick();
  EXPECT_EQ(stampReads, reads);
  EXPECT_TRUE(history->isEnabled());

  inTransaction = false;
  w.sleepTimerTick();
  EXPECT_FALSE(history->isEnabled());
  EXPECT_TRUE(w.sleepTimer()->isActive());

  // A failing read is shown and the timer goes on.
  stampFails = true;
  w.sleepTimerTick();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("falha de leitura")});
  EXPECT_TRUE(w.sleepTimer()->isActive());
}

TEST_F(MainWindowTest, CloseQuestionAndStoredWindowState) {
  TFmRovevozo& w = loggedIn();
  control.AlertaBackup = false;
  presenter.answerNo();
  EXPECT_FALSE(w.close());
  EXPECT_EQ(presenter.last().text, QStringLiteral("Deseja Sair do Programa?"));
  EXPECT_EQ(saves, 0);

  presenter.answerYes();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(saves, 1);
  Registry registry;
  ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Vantor\\Davazedu\\FormMain"), false));
  EXPECT_EQ(registry.readInteger(QStringLiteral("def_SleepTimer.Interval")), 30000);
  EXPECT_FALSE(registry.readBool(QStringLiteral("def_SleepTimer.Enabled"), true));
}

TEST_F(MainWindowTest, NarrowLayoutKeepsTheMenusAndFillsTheStatusBar) {
  Tdef_sysMain::setScreenWidthOverride(1023);
  TFmRovevozo& w = loggedIn();
  EXPECT_FALSE(w.sidePanel()->isVisibleTo(&w));
  EXPECT_TRUE(menuAction(menu_names::cadastro)->isVisible());
  EXPECT_TRUE(menuAction(menu_names::cadastro)->isEnabled());
  EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral("00012 - PADARIA MODELO"));
  EXPECT_EQ(w.statusPanel(1)->text(), QStringLiteral("ANA"));
  EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("Interbase"));
  EXPECT_EQ(w.statusPanel(4)->text(), QStringLiteral(" março de 2024"));
}

TEST_F(MainWindowTest, SpedEcfWithoutTheLibraryIsReported) {
  TFmRovevozo& w = loggedIn();
  w.setSpedLibraryPath(dir.filePath(QStringLiteral("Dll/Ledgerex.so")));
  w.mainMenu().findByName(QString::fromLatin1(menu_names::spedEcf))->click();
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().at(0).startsWith(QStringLiteral("Não foi possível abrir a biblioteca [")));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The side panel's SPED picture: the program is missing as well.
  presenter.clear();
  w.spedButton()->click();
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Módulo SPED Rarorivu não localizado na máquina!")});
}

TEST_F(MainWindowTest, DirectDialogsAreAnnouncedUntilTheyExist) {
  TFmRovevozo& w = loggedIn();
  w.runGuarded([&w] { w.mainMenu().findByName(QString::fromLatin1(menu_names::encerramento))->click(); });
  EXPECT_EQ(presenter.texts(),
            QStringList{
                QStringLiteral("A tela [Encerramento] ainda não está disponível nesta versão do sistema.")});
}

// Not a check: writes pictures of the main window into LD_SCREENSHOT_DIR
// (tools/screenshots.sh runs it under a virtual display).
TEST_F(MainWindowTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  Tdef_sysMain::setScreenWidthOverride(0);
  TFmRovevozo& w = loggedIn();
  w.resize(1280, 800);
  w.show();
  QApplication::processEvents();
  w.menuBar()->setVisible(true);
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("main-window.png"))));

  // The narrow layout, for a user without rights on the reports.
  rights = [](int id) { return inRange(id, 4000, 5999) ? TSecurityOptions() : TSecurityOptions{taBrowse}; };
  Tdef_sysMain::setScreenWidthOverride(1000);
  TFmRovevozo& narrow = loggedIn();
  narrow.resize(1000, 700);
  narrow.show();
  QApplication::processEvents();
  ASSERT_TRUE(narrow.grab().save(QDir(folder).filePath(QStringLiteral("main-window-narrow.png"))));
}

} // namespace

#include "MainWindowTest.moc"
