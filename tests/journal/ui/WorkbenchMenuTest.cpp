// The journal-entry workbench opened the way a user opens it: the real main
// window with the journal's screens registered, the command's menu item
// triggered, the window docked as a page with the rights the command hands
// over.

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "framework/ui/shell/FormFactory.h"
#include "framework/ui/shell/MainWindowMenus.h"
#include "journal/ui/DlgCadLancamentosContabeis.h"
#include "journal/ui/EntryPage.h"
#include "journal/ui/JournalScreens.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

class WorkbenchMenuTest : public JournalDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalDb::SetUp();
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    control.setInstallRoot(dir.path());
    control.setExecutableDir(dir.filePath(QStringLiteral("bin")));
    control.setWriteBackOnDestroy(false);
    control.Title = QStringLiteral("KeldaContábil");
    control.Version = QStringLiteral("2.0.4.4");
    Tdef_sysMain::setScreenWidthOverride(1280);
    modules.setMainConnection(database.connect());
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_SUPER) values (7, 'ANA', "
                        "'ana', 'N')"));
    registerJournalScreens();
  }

  void TearDown() override {
    window.reset();
    UnregisterScreenClass(QStringLiteral("TDlgCadLancamentosContabeis"));
    Tdef_sysMain::setScreenWidthOverride(0);
    qunsetenv("LD_REGISTRY_FILE");
    JournalDb::TearDown();
  }

  MainWindowServices services() {
    MainWindowServices s;
    s.login = [this](QWidget*) {
      control.UserId = 7;
      control.UserLogin = QStringLiteral("ANA");
      return true;
    };
    s.selectCompany = [this](QWidget*) {
      control.Empresa = 1;
      control.Ano = 2024;
      control.Mes = 3;
      return QStringLiteral("00001 - PADARIA MODELO");
    };
    s.branchCaption = [] { return QStringLiteral(" [ 00000 -  ]"); };
    s.userRights = [](int, const QList<int>& ids) {
      RightsMap map;
      for (int id : ids)
        map[id] = TSecurityOptions{taBrowse}; // browse only, the journal's command included
      return map;
    };
    s.masterVisibility = [](const QList<int>&) { return std::optional<VisibilityMap>(); };
    s.userUpdateStamp = [](int) { return QDateTime(QDate(2024, 3, 1), QTime(8, 0)); };
    s.inTransaction = [] { return false; };
    s.loadSessionProperties = [this] { LoadSessionProperties(modules); };
    s.loadCompanyHeader = [](CompanyHeader&) {};
    s.saveSettings = [] {};
    return s;
  }

  // Logs in, triggers the command's menu item and gives the docked window.
  TDlgCadLancamentosContabeis* openFromTheMenu() {
    window = std::make_unique<TFmRovevozo>(services());
    window->firstActivation();
    TMenuSecurity* item = findCommandItem(window->mainMenu(), QStringLiteral("PluginLancamentoRovevozo"));
    if (!item) return nullptr;
    QAction* action = window->menuBinder()->qaction(item);
    if (!action || !action->isEnabled()) return nullptr;
    action->trigger();
    return qobject_cast<TDlgCadLancamentosContabeis*>(window->pageControl()->currentWidget());
  }

  QTemporaryDir dir;
  TsysControl control;
  ScopedSysControl installControl{control};
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
  test::RecordingPresenter presenter;
  std::unique_ptr<TFmRovevozo> window;
};

TEST_F(WorkbenchMenuTest, TheMenuItemDocksTheWorkbenchWithTheCommandsRights) {
  for (int i = 0; i < 3; ++i) {
    Entry e;
    e.company = 1;
    e.debit = {account(1, 5)};
    e.credit = {account(1, 11)};
    e.amount = money("10");
    e.date = QDate(2024, 3, 5);
    post(e);
  }
  TDlgCadLancamentosContabeis* w = openFromTheMenu();
  ASSERT_NE(w, nullptr) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(window->pageControl()->count(), 1);
  EXPECT_EQ(w->lblHeader->text(), QStringLiteral("Lançamentos Contábeis"));
  EXPECT_TRUE(w->isOpen());
  EXPECT_FALSE(w->entryPage->lblLote->isVisible());
  EXPECT_EQ(w->entryPage->edtNumItem->text(), QStringLiteral("0000000004"));
  EXPECT_EQ(w->entryPage->chkDiferencaGeral->text(), QStringLiteral("Diferença Geral:"));

  // Browse only: the search pages are open to the user, a new entry is not.
  for (const WorkbenchPage p :
       {WorkbenchPage::Consulta, WorkbenchPage::Diferenca, WorkbenchPage::Razao, WorkbenchPage::Balancete})
    EXPECT_TRUE(w->pageButton(p)->isEnabled()) << static_cast<int>(p);
  EXPECT_FALSE(w->btnNovoLote->isEnabled());
  EXPECT_FALSE(w->menNovoItem->isEnabled());
  EXPECT_FALSE(w->state().context().CanInsert);
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  // Even called directly, the command refuses.
  w->NewItem();
  EXPECT_EQ(presenter.texts(MessageKind::Information),
            QStringList{QStringLiteral("Usuário não tem acesso para Incluir Lancamentos Contábeis !!!")});
}

} // namespace
