// The users and companies screens opened from the accounting main window
// through its command table: a plain user is turned away from "Usuários",
// a supervisor gets the rights tree of the window's own menu, and saving a
// company from the docked screen reaches the window.

#include "tests/masterdata/db/MasterdataFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/DlgCadAglutinacaoConta.h"
#include "masterdata/ui/DlgCadEmpresa.h"
#include "masterdata/ui/DlgCadUsuario.h"
#include "masterdata/ui/MasterdataScreens.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;
using namespace ld::masterdata;

namespace {

// Runs commands of a real TFmRovevozo whose login, company choice and rights are answered by
// lambdas instead of dialogs and queries. openWindow builds and activates the window; a test then
// finds a menu item by name, hands it to def_MenuClick and takes the opened screen from the page
// control's current widget. The lambdas capture the fixture, so a test steers the rights through
// rightsOverride, set before openWindow, and sees header reloads in headerLoads.
class CadastroFromMainWindow : public test::MasterdataFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    MasterdataFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    // The variable belongs to the whole process, so it is set before a window exists and unset in
    // TearDown; otherwise a later test would inherit a path into a temporary directory that is
    // gone.
    qputenv("LD_REGISTRY_FILE", QDir(dir.path()).filePath(QStringLiteral("registry.ini")).toUtf8());
    Tdef_sysMain::setScreenWidthOverride(1280);
    control.Title = QStringLiteral("KeldaContábil");
    control.Version = QStringLiteral("2.0.4.4");
    registerMasterdataScreens();
  }

  void TearDown() override {
    // The window goes before the screen classes are unregistered and before the fixture's members
    // end, since its services capture the fixture.
    window.reset();
    for (const char* name :
         {"TDlgCadUsuario", "TDlgCadEmpresa", "TDlgCadPais", "TDlgCadMunicipio", "TDlgCadAglutinacaoConta"})
      UnregisterScreenClass(QString::fromLatin1(name));
    Tdef_sysMain::setScreenWidthOverride(0);
    qunsetenv("LD_REGISTRY_FILE");
  }

  // The main window with scripted services: `user` logs in, company 1 is
  // chosen, and every entry is granted in full (unless `rightsOverride`
  // says otherwise).
  TFmRovevozo& openWindow(int user, const QString& login) {
    MainWindowServices s;
    // The user and login are captured by value: login is a reference parameter, and the lambda has
    // to stay usable after openWindow returns.
    s.login = [this, user, login](QWidget*) {
      logIn(user, login);
      return true;
    };
    s.selectCompany = [this](QWidget*) {
      control.Empresa = 1;
      return QStringLiteral("00001 - ESCRITÓRIO MODELO LTDA");
    };
    s.branchCaption = [] { return QStringLiteral(" [ 00001 - MATRIZ ]"); };
    // An id listed in rightsOverride gets exactly that set, the others get all four rights. With
    // {32: browse}, entry 32 may only browse while its neighbours may also insert, edit and
    // delete. An empty set still counts as listed, so it takes the right away instead of falling
    // back to the full set.
    s.userRights = [this](int, const QList<int>& ids) {
      RightsMap map;
      for (int id : ids)
        map[id] = rightsOverride.contains(id) ? rightsOverride.at(id)
                                              : TSecurityOptions{taBrowse, taInsert, taEdit, taDelete};
      return map;
    };
    s.masterVisibility = [](const QList<int>&) { return std::optional<VisibilityMap>(); };
    s.userUpdateStamp = [](int) { return QDateTime(); };
    s.inTransaction = [] { return false; };
    // Leaves the header as it is and only counts the calls, which is how a test notices that the
    // window read its company again.
    s.loadCompanyHeader = [this](CompanyHeader&) { ++headerLoads; };
    s.saveSettings = [] {};
    // A second call in the same test builds the new window before the old one is destroyed, and a
    // reference returned by the earlier call is dead from then on.
    window = std::make_unique<TFmRovevozo>(s);
    window->firstActivation();
    return *window;
  }

  QTemporaryDir dir;
  std::unique_ptr<TFmRovevozo> window;
  RightsMap rightsOverride;
  int headerLoads = 0;
};

TEST_F(CadastroFromMainWindow, APlainUserIsTurnedAwayFromTheUsersScreen) {
  TFmRovevozo& w = openWindow(ana, QStringLiteral("ana"));
  // Drops whatever opening the window reported, so that the exact comparison below sees the
  // command's messages alone.
  presenter.clear();
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginUsuario")));
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Acesso permitido somente ao SUPERVISOR !")});
  // The refusal does not keep the screen from docking: the page is there, and its disabled
  // PageControl is what stops the user.
  auto* form = qobject_cast<TDlgCadUsuario*>(w.pageControl()->currentWidget());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->PageControl->isEnabled()); // nothing to work on
}

TEST_F(CadastroFromMainWindow, ASupervisorGetsTheRightsOfTheWindowsMenu) {
  TFmRovevozo& w = openWindow(chefe, QStringLiteral("chefe"));
  presenter.clear();
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginUsuario")));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  auto* form = qobject_cast<TDlgCadUsuario*>(w.pageControl()->currentWidget());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->acNew->isEnabled());
  form->PageControl->setCurrentWidget(form->tabAcesso);
  // The result is a position, so 0 is a hit and a missing node would be negative.
  EXPECT_GE(form->users().rightsTree().findMenuNode(915), 0); // "Grupos/Usuários" itself
  EXPECT_GT(form->AcessList->topLevelItem(0)->childCount(), 3);

  // The companies screen: a saved company makes the window read its company again.
  w.def_MenuClick(findCommandItem(w.mainMenu(), QStringLiteral("PluginEmpresa")));
  auto* companies = qobject_cast<TDlgCadEmpresa*>(w.pageControl()->currentWidget());
  ASSERT_NE(companies, nullptr);
  load(companies->editor(), "ID_EMPRESA", 1);
  ASSERT_TRUE(companies->editor().acEdit());
  companies->companies().setSwitch(QStringLiteral("PR_CENTRO_CUSTO"), QStringLiteral("S"));
  // Opening the window may already have loaded the header, so the save is judged by the growth of
  // the counter and not by a fixed number.
  const int before = headerLoads;
  ASSERT_TRUE(companies->editor().acSave()) << pendingText(companies->editor());
  EXPECT_GT(headerLoads, before);
  // The saved switch must also arrive in the shared control object, where code outside the
  // companies screen reads it.
  EXPECT_EQ(control.CompanyProperties.value(QStringLiteral("PR_CENTRO_CUSTO")), QStringLiteral("S"));
}

// The aggregation codes are reached from "Cadastro", beside the chart of
// accounts, under their own right (32), and the screen takes that entry's
// rights.
TEST_F(CadastroFromMainWindow, TheAggregationEntryOpensItsScreenWithItsOwnRights) {
  TFmRovevozo& w = openWindow(chefe, QStringLiteral("chefe"));
  TMenuSecurity* item = findCommandItem(w.mainMenu(), QStringLiteral("PluginAglutinacao"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->caption(), QStringLiteral("&Aglutinação de Conta"));
  EXPECT_EQ(item->accessId(), 32);
  EXPECT_EQ(item->TypeAcess, TTypeSecurity::tsDatabase);
  EXPECT_EQ(item->parentItem()->objectName(), QString::fromLatin1(menu_names::cadastro));
  EXPECT_TRUE(item->isVisible());
  EXPECT_TRUE(item->isEnabled());

  presenter.clear();
  w.def_MenuClick(item);
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  auto* form = qobject_cast<TDlgCadAglutinacaoConta*>(w.pageControl()->currentWidget());
  ASSERT_NE(form, nullptr); // docked as a page
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Aglutinação de Conta"));
  EXPECT_TRUE(form->acNew->isEnabled());
}

TEST_F(CadastroFromMainWindow, TheAggregationEntryFollowsRight32Only) {
  struct Case {
    const char* what;
    TSecurityOptions rights;
    bool entryEnabled;
    bool canInsert;
  };
  const Case cases[] = {
      {"browse only", TSecurityOptions{taBrowse}, true, false},
      {"no right", TSecurityOptions{}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only 32 is overridden, so the chart of accounts keeps its four rights and must stay enabled
    // in both cases. With browse alone the entry opens but acNew is off; with the empty set the
    // entry itself is off.
    rightsOverride = {{32, c.rights}};
    TFmRovevozo& w = openWindow(chefe, QStringLiteral("chefe"));
    TMenuSecurity* item = findCommandItem(w.mainMenu(), QStringLiteral("PluginAglutinacao"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isEnabled(), c.entryEnabled);
    // The registers beside it keep their own rights.
    EXPECT_TRUE(findCommandItem(w.mainMenu(), QStringLiteral("PluginPlanoContas"))->isEnabled());
    // A disabled entry is not clicked: no screen would be docked whose acNew could be looked at.
    if (!c.entryEnabled) continue;
    w.def_MenuClick(item);
    auto* form = qobject_cast<TDlgCadAglutinacaoConta*>(w.pageControl()->currentWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->acNew->isEnabled(), c.canInsert);
  }
}

} // namespace
