// The journal-entry workbench opened the way a user opens it: the real main
// window with the journal's screens registered, the command's menu item
// triggered or its side-panel node clicked, the window docked as a page
// with the rights the command hands over.

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "framework/ui/shell/FormFactory.h"
#include "framework/ui/shell/MainWindowMenus.h"
#include "framework/ui/shell/SidePanel.h"
#include "journal/ui/DlgCadLancamentosContabeis.h"
#include "journal/ui/EntryPage.h"
#include "journal/ui/JournalScreens.h"
#include "masterdata/ui/AccountPicker.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Drives the journal workbench through a real main window on the fixture's database, with the
// login and company dialogs replaced by lambdas. Those lambdas, the session control and the data
// modules are shared through the fixture: login and company selection write into the control, and
// the rights are read from a field a test may change beforehand. Each test then builds a window,
// activates it, opens the workbench and inspects the docked page. The window has to go before the
// database and the session objects it works with.
class WorkbenchMenuTest : public JournalDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalDb::SetUp();
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    control.setInstallRoot(dir.path());
    control.setExecutableDir(dir.filePath(QStringLiteral("bin")));
    // The control is a member, so it is destroyed after TearDown has already unset
    // LD_REGISTRY_FILE; a write-back at that point would run without the temporary path.
    control.setWriteBackOnDestroy(false);
    control.Title = QStringLiteral("KeldaContábil");
    control.Version = QStringLiteral("2.0.4.4");
    // The override is static and would outlive this fixture, which is why TearDown puts it back to
    // 0.
    Tdef_sysMain::setScreenWidthOverride(1280);
    modules.setMainConnection(database.connect());
    // The id must stay equal to the UserId that the login lambda in services() sets.
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_SUPER) values (7, 'ANA', "
                        "'ana', 'N')"));
    registerJournalScreens();
  }

  // The window is a member and would otherwise survive until after JournalDb::TearDown, so it is
  // released by hand while the database, the registered screen class and the control still exist.
  void TearDown() override {
    window.reset();
    UnregisterScreenClass(QStringLiteral("TDlgCadLancamentosContabeis"));
    Tdef_sysMain::setScreenWidthOverride(0);
    qunsetenv("LD_REGISTRY_FILE");
    JournalDb::TearDown();
  }

  // The lambdas that capture this keep a pointer to the fixture, so a window built from them must
  // not outlive it.
  MainWindowServices services() {
    MainWindowServices s;
    s.login = [this](QWidget*) {
      control.UserId = 7;
      control.UserLogin = QStringLiteral("ANA");
      return true;
    };
    // Company 1 and March 2024 match the entries the first test posts, dated 5 March 2024 for
    // company 1.
    s.selectCompany = [this](QWidget*) {
      control.Empresa = 1;
      control.Ano = 2024;
      control.Mes = 3;
      return QStringLiteral("00001 - PADARIA MODELO");
    };
    s.branchCaption = [] { return QStringLiteral(" [ 00000 -  ]"); };
    // Ignores the user id and gives the same rights to every command asked about. The field is
    // read at the time of the call, so a test sets it before it builds the window.
    s.userRights = [this](int, const QList<int>& ids) {
      RightsMap map;
      for (int id : ids)
        map[id] = rights; // the journal's command included
      return map;
    };
    // An empty optional, which is distinct from a map that has no entries.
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
    // Gives null when the menu item is missing, when its action is missing or disabled, or when
    // the current page is not the workbench. The enabled check comes first because triggering a
    // disabled QAction does nothing. The pointer returned is to a page inside the window, so it is
    // of no use once the window is reset.
    window = std::make_unique<TFmRovevozo>(services());
    window->firstActivation();
    TMenuSecurity* item = findCommandItem(window->mainMenu(), QStringLiteral("PluginLancamentoRovevozo"));
    if (!item) return nullptr;
    QAction* action = window->menuBinder()->qaction(item);
    if (!action || !action->isEnabled()) return nullptr;
    action->trigger();
    return qobject_cast<TDlgCadLancamentosContabeis*>(window->pageControl()->currentWidget());
  }

  TSecurityOptions rights{taBrowse};
  QTemporaryDir dir;
  // Declaration order matters: the modules are built on the control and each scoped installer on
  // the object above it, and destruction runs in reverse.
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
  // Three entries were posted, so the next number is 4, shown padded to ten digits.
  EXPECT_EQ(w->entryPage->edtNumItem->text(), QStringLiteral("0000000004"));
  EXPECT_EQ(w->entryPage->chkDiferencaGeral->text(), QStringLiteral("Diferença Geral:"));

  // Browse only: the search pages are open to the user, a new entry is not.
  for (const WorkbenchPage p :
       {WorkbenchPage::Consulta, WorkbenchPage::Diferenca, WorkbenchPage::Razao, WorkbenchPage::Balancete})
    EXPECT_TRUE(w->pageButton(p)->isEnabled()) << static_cast<int>(p);
  EXPECT_FALSE(w->btnNovoLote->isEnabled());
  EXPECT_FALSE(w->menNovoItem->isEnabled());
  EXPECT_FALSE(w->state().context().CanInsert);
  // Opening with browse rights alone raises no message. It also means that the list compared after
  // NewItem holds the refusal and nothing older.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  // Even called directly, the command refuses.
  w->NewItem();
  EXPECT_EQ(presenter.texts(MessageKind::Information),
            QStringList{QStringLiteral("Usuário não tem acesso para Incluir Lancamentos Contábeis !!!")});
}

// Opened with a click on its node in the side panel, the workbench has the
// keyboard on its first debit control: the account list, or the code field
// when the company searches by code. A reduced code typed there and Enter
// choose the account, in the list as in the code field.
TEST_F(WorkbenchMenuTest, FromTheSidePanelTypingStartsOnTheDebitAccount) {
  rights = TSecurityOptions{taBrowse, taInsert, taEdit, taDelete};
  for (const bool byCode : {false, true}) {
    SCOPED_TRACE(byCode ? "code fields first" : "account lists first");
    // Stored before the window is built, so that this pass logs in and selects its company with
    // the new setting in place.
    exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_PESQ_CODIGO = :C where ID_EMPRESA = 1"),
         {{QStringLiteral("C"), byCode ? QStringLiteral("S") : QStringLiteral("N")}});
    window = std::make_unique<TFmRovevozo>(services());
    window->firstActivation();
    window->resize(1280, 800);
    window->show();
    // QApplication::focusWidget() is null unless a window of the application is active, so the
    // focus checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTreeWidget* panel = window->outlookTree()->treeOfHeader(QStringLiteral("Lançamentos"));
    ASSERT_NE(panel, nullptr);
    // The tree has to be the visible page of the bar, and its layout events processed, before the
    // rectangle of a node can be used for a click.
    window->sidePanel()->outlookBar()->setCurrentWidget(panel);
    const QList<QTreeWidgetItem*> nodes =
        panel->findItems(QStringLiteral("Lançamentos Contábeis"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    QApplication::processEvents();
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // tree itself.
    QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, panel->visualItemRect(nodes.first()).center());
    QApplication::processEvents(); // whatever the panel does after the click
    auto* w = qobject_cast<TDlgCadLancamentosContabeis*>(window->pageControl()->currentWidget());
    ASSERT_NE(w, nullptr);
    masterdata::AccountPicker* debit = w->entryPage->debitPicker();
    QWidget* first = byCode ? static_cast<QWidget*>(debit->codeEdit()) : debit->nameBox();
    ASSERT_EQ(QApplication::focusWidget(), first);

    // QTest sends keys straight to the widget it is given, focused or not; the focus assertion
    // above is what shows that a user's typing would land here.
    QTest::keyClicks(first, QString::number(account(1, 5)));
    QTest::keyClick(first, Qt::Key_Return);
    // The draft, the name list and the code field must agree whichever of the two controls took
    // the typing.
    EXPECT_EQ(w->state().draft().debit.account, account(1, 5));
    EXPECT_EQ(debit->nameBox()->currentText(), QStringLiteral("CAIXA"));
    EXPECT_EQ(debit->codeEdit()->text(), QString::number(account(1, 5)));
    // On to the credit side.
    masterdata::AccountPicker* credit = w->entryPage->creditPicker();
    EXPECT_EQ(QApplication::focusWidget(),
              byCode ? static_cast<QWidget*>(credit->codeEdit()) : credit->nameBox());
    EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
    // Without this, the next pass would construct its window while the old one still existed,
    // since the assignment releases the old one only afterwards.
    window.reset();
  }
}

} // namespace
