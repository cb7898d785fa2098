// The record screens inside the accounting main window, as a user meets
// them: Login/Logout closes what the previous user left open (asking about
// unsaved changes first), a screen opened from the side panel has the
// keyboard, and the companies screen's message list does not push the window
// past the screen. With LD_SCREENSHOT_DIR set it also saves pictures of the
// window with the message list showing.

#include "tests/masterdata/db/MasterdataFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "framework/ui/shell/FormFactory.h"
#include "framework/ui/shell/SidePanel.h"
#include "masterdata/ui/DlgCadCentroCusto.h"
#include "masterdata/ui/DlgCadEmpresa.h"
#include "masterdata/ui/DlgCadUsuario.h"
#include "masterdata/ui/MasterdataScreens.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QTreeWidget>

#include <vector>

using namespace ld;
using namespace ld::fw;
using namespace ld::masterdata;

namespace {

const QString kModifiedQuestion =
    QStringLiteral("Os dados deste registro foram modificados.\n\nDeseja salvar as modificações ?");

class ScreensOfTheSession : public test::MasterdataFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    MasterdataFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    qputenv("LD_REGISTRY_FILE", QDir(dir.path()).filePath(QStringLiteral("registry.ini")).toUtf8());
    Tdef_sysMain::setScreenWidthOverride(1280);
    control.Title = QStringLiteral("KeldaContábil");
    control.Version = QStringLiteral("2.0.4.4");
    registerMasterdataScreens();
  }

  void TearDown() override {
    window.reset();
    Tdef_sysMain::setScreenWidthOverride(0);
    qunsetenv("LD_REGISTRY_FILE");
  }

  // The main window as the program makes it (the whole screen), with
  // scripted services: the next login is `nextUser`, company 1 is chosen
  // and every entry is granted.
  TFmRovevozo& openWindow() {
    MainWindowServices s;
    s.login = [this](QWidget*) {
      ++logins;
      pagesAtLogin = window->pageControl()->count();
      logIn(nextUser, nextLogin);
      return true;
    };
    s.selectCompany = [this](QWidget*) {
      control.Empresa = 1;
      return QStringLiteral("00001 - ESCRITÓRIO MODELO LTDA");
    };
    s.branchCaption = [] { return QStringLiteral(" [ 00001 - MATRIZ ]"); };
    s.userRights = [](int, const QList<int>& ids) {
      RightsMap map;
      for (int id : ids)
        map[id] = TSecurityOptions{taBrowse, taInsert, taEdit, taDelete};
      return map;
    };
    s.masterVisibility = [](const QList<int>&) { return std::optional<VisibilityMap>(); };
    s.userUpdateStamp = [](int) { return QDateTime(); };
    s.inTransaction = [] { return false; };
    s.loadCompanyHeader = [](CompanyHeader&) {};
    s.saveSettings = [] {};
    nextUser = chefe;
    nextLogin = QStringLiteral("chefe");
    window = createMainWindow(std::move(s));
    window->firstActivation();
    logins = 0;
    return *window;
  }

  template <class Screen> Screen* open(TFmRovevozo& w, const char* command) {
    w.def_MenuClick(findCommandItem(w.mainMenu(), QString::fromLatin1(command)));
    auto* screen = qobject_cast<Screen*>(w.pageControl()->currentWidget());
    EXPECT_NE(screen, nullptr) << command;
    return screen;
  }

  // Login/Logout, the next user being "ana".
  void logoutToAna(TFmRovevozo& w) {
    nextUser = ana;
    nextLogin = QStringLiteral("ana");
    w.actionLoginLogout()->execute();
  }

  qint64 costCentresNamed(const QString& description) {
    return count(QStringLiteral("select count(*) from CENTRO_CUSTO where CU_DESCRICAO = :D"),
                 {{"D", description}});
  }

  QTemporaryDir dir;
  std::unique_ptr<TFmRovevozo> window;
  int nextUser = 0;
  QString nextLogin;
  int logins = 0;
  int pagesAtLogin = -1;
};

// The supervisor leaves the users screen open and logs out; the next user
// finds no screen of the previous session.
TEST_F(ScreensOfTheSession, LogoutClosesTheUsersScreenTheSupervisorLeftOpen) {
  TFmRovevozo& w = openWindow();
  QPointer<TDlgCadUsuario> users = open<TDlgCadUsuario>(w, "PluginUsuario");
  ASSERT_TRUE(users);
  EXPECT_TRUE(users->acNew->isEnabled());
  presenter.clear();

  logoutToAna(w);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(pagesAtLogin, 0);
  EXPECT_EQ(control.UserId, ana);
  EXPECT_EQ(w.pageControl()->count(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(users.isNull());
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

// A cost centre typed but not saved when the user logs out: the screen asks
// its question; yes saves under the user who typed it, no drops it, cancel
// keeps the screen and the user.
TEST_F(ScreensOfTheSession, LogoutAsksAboutUnsavedChangesAndCancelKeepsTheSession) {
  const struct {
    const char* what;
    std::vector<MessageAnswer> answers;
    bool loggedOut;
    qint64 saved;
  } cases[] = {
      {"yes saves, then logs out", {MessageAnswer::Yes}, true, 1},
      // No runs the screen's cancel, which asks its own question.
      {"no drops the changes, then logs out", {MessageAnswer::No, MessageAnswer::Yes}, true, 0},
      {"cancel keeps the screen and the user", {MessageAnswer::Cancel}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exec(QStringLiteral("delete from CENTRO_CUSTO"));
    TFmRovevozo& w = openWindow();
    QPointer<TDlgCadCentroCusto> screen = open<TDlgCadCentroCusto>(w, "PluginCentroCusto");
    ASSERT_TRUE(screen);
    screen->acNew->trigger();
    QTest::keyClicks(screen->edtDescricao, QStringLiteral("DIRETORIA"));
    presenter.clear();
    for (MessageAnswer a : c.answers)
      presenter.answer(a);

    logoutToAna(w);
    EXPECT_EQ(presenter.texts().value(0), kModifiedQuestion) << presenter.texts().join('|').toStdString();
    EXPECT_EQ(costCentresNamed(QStringLiteral("DIRETORIA")), c.saved);
    if (c.saved > 0) {
      EXPECT_EQ(scalar(QStringLiteral("select ID_USUARIO from CENTRO_CUSTO")).toInt(), chefe);
    }
    EXPECT_EQ(logins, c.loggedOut ? 1 : 0);
    EXPECT_EQ(control.UserId, c.loggedOut ? ana : chefe);
    EXPECT_EQ(w.pageControl()->count(), c.loggedOut ? 0 : 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen.isNull(), c.loggedOut);
    if (!c.loggedOut) {
      EXPECT_EQ(screen->editor().defTable.fieldByName("CU_DESCRICAO").asString(),
                QStringLiteral("DIRETORIA"));
      presenter.answerYes(); // "Confirma cancelamento ..."
      screen->editor().acCancel();
    }
    window.reset();
  }
}

TEST_F(ScreensOfTheSession, TheCostCentreScreenFromTheSidePanelHasTheKeyboard) {
  TFmRovevozo& w = openWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTreeWidget* cadastro = w.outlookTree()->treeOfHeader(QStringLiteral("Cadastro"));
  ASSERT_NE(cadastro, nullptr);
  w.sidePanel()->outlookBar()->setCurrentWidget(cadastro);
  const QList<QTreeWidgetItem*> nodes =
      cadastro->findItems(QStringLiteral("Centro de Custo"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(nodes.size(), 1);
  QApplication::processEvents();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();

  QTest::mouseClick(cadastro->viewport(), Qt::LeftButton, {},
                    cadastro->visualItemRect(nodes.first()).center());
  QApplication::processEvents();
  auto* screen = qobject_cast<TDlgCadCentroCusto*>(w.pageControl()->currentWidget());
  ASSERT_NE(screen, nullptr);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(screen->isAncestorOf(focused)) << focused->objectName().toStdString();
}

// A save refused for empty required fields fills the message list; the
// window keeps the size the screen gave it and the status bar stays on it.
TEST_F(ScreensOfTheSession, TheMessageListDoesNotPushTheWindowPastTheScreen) {
  Tdef_sysMain::setScreenWidthOverride(0); // the layout of the real screen
  TFmRovevozo& w = openWindow();
  QApplication::processEvents();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize before = w.size();
  EXPECT_LE(before.height(), available.height());

  TDlgCadEmpresa* companies = open<TDlgCadEmpresa>(w, "PluginEmpresa");
  ASSERT_NE(companies, nullptr);
  companies->acNew->trigger();
  companies->acSave->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(companies->ListViewErrors->isVisible());
  ASSERT_GT(companies->ListViewErrors->topLevelItemCount(), 0);
  EXPECT_EQ(w.size(), before);
  EXPECT_LE(w.height(), available.height());
  EXPECT_LE(w.width(), available.width());
  EXPECT_TRUE(w.statusBar()->isVisible());
  EXPECT_LE(w.statusBar()->geometry().bottom(), w.height() - 1);

  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (!folder.isEmpty()) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QString name =
        QStringLiteral("main-window-empresa-mensagens-%1x%2.png").arg(screen.width()).arg(screen.height());
    // The whole screen: below 1024 pixels the message list is a window of its own.
    QTest::qWait(200);
    ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name)));
  }
  presenter.answerYes(); // "Confirma cancelamento ..."
  companies->editor().acCancel();
}

} // namespace
