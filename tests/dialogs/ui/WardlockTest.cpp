// The dialog library as the program meets it: the user list of the login
// dialog, binding the built Wardlock.so by path, and its four entries.

#include "dialogs/LoginUsers.h"
#include "dialogs/ui/DlgSobre.h"
#include "dialogs/ui/PasswordDlg.h"
#include "dialogs/ui/SplashDlg.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "platform/db/DbError.h"
#include "tests/dialogs/ui/ModalHelper.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace ld;
using namespace ld::fw;

namespace {

// Gives each test its own database, with a session and data modules on top of it. The member order
// matters: `modules` is built from `control`, so `control` must be declared before it, and
// destruction runs backwards, taking the modules down before the session and the database.
class WithUsers : public ::testing::Test {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    control.setWriteBackOnDestroy(false);
    modules.setMainConnection(database.connect());
  }
  // Runs one statement in its own transaction and commits at once, so the row is there for
  // whatever transaction the code under test opens later. If the statement throws, the commit is
  // never reached.
  void exec(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    modules.VantorServer().executeImmediate(*tx, sql);
    tx.commit();
  }
  // `group` goes into the SQL without quotes, so the text "null" becomes a real NULL and "0" a
  // number. The other texts sit between quotes and must hold no apostrophe. The number fills %1
  // first; the second `arg` then fills %2 to %5 in one pass, so a percent sign in a name is not
  // taken for a placeholder.
  void addUser(int id, const QString& name, const QString& login, const QString& group,
               const QString& super = QStringLiteral("N")) {
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_GRUPO, US_SUPER) "
                        "values (%1, '%2', '%3', %4, '%5')")
             .arg(id)
             .arg(name, login, group, super));
  }
  // Two groups, three users, and the maker's account in a group.
  void addTypicalUsers() {
    // A group is a row whose US_GRUPO is null or 0, and rows 1 and 2 cover one case each. Bruno is
    // inserted before Ana, so a list in insertion order would not pass for one sorted by name.
    addUser(1, QStringLiteral("Contabilidade"), QStringLiteral("contab"), QStringLiteral("null"));
    addUser(2, QStringLiteral("Gerência"), QStringLiteral("gerencia"), QStringLiteral("0"));
    addUser(3, QStringLiteral("Bruno Lima"), QStringLiteral("bruno"), QStringLiteral("1"));
    addUser(4, QStringLiteral("Ana Souza"), QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("S"));
    addUser(5, QStringLiteral("Mantenedor"), QStringLiteral("keeper_root_account"), QStringLiteral("1"),
            QStringLiteral("S"));
    addUser(6, QStringLiteral("Álvaro Ção"), QStringLiteral("alvaro"), QStringLiteral("2"));
  }

  test::TestDatabase database;
  TsysControl control;
  TsysDataModules modules{control};
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
QStringList names(const std::vector<dialogs::LoginUser>& users) {
  QStringList out;
  for (const auto& u : users)
    out << u.Name;
  return out;
}

TEST_F(WithUsers, TheUserListLeavesOutGroupsAndTheMasterLogin) {
  addTypicalUsers();
  const auto users = dialogs::loadLoginUsers(modules);
  // Álvaro comes after Bruno: the expected order puts the accented capital behind the plain
  // letters, not next to Ana.
  EXPECT_EQ(names(users), (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Bruno Lima"),
                                       QStringLiteral("Álvaro Ção")}));
  // An assertion rather than an expectation, because the lines below index the vector and must not
  // run on a shorter one.
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].Id, 4);
  EXPECT_EQ(users[0].Login, QStringLiteral("ana"));
  EXPECT_TRUE(users[0].Supervisor);
  EXPECT_FALSE(users[1].Supervisor);
  EXPECT_FALSE(modules.inTransaction()); // the transaction it started is over
}

TEST_F(WithUsers, OnlyGroupsAndTheMasterLoginGiveAnEmptyList) {
  addUser(1, QStringLiteral("Contabilidade"), QStringLiteral("contab"), QStringLiteral("null"));
  // US_SUPER stays at its default "N" here, so it is the login, not the supervisor flag, that
  // keeps this row out of the list.
  addUser(5, QStringLiteral("Mantenedor"), QStringLiteral("keeper_root_account"), QStringLiteral("1"));
  EXPECT_TRUE(dialogs::loadLoginUsers(modules).empty());
}

// --- Binding the library -----------------------------------------------

TEST(WardlockBinding, AMissingLibraryNamesTheConfiguredFolder) {
  test::QtTestApplication::ensure();
  QTemporaryDir root;
  // The temporary folder has no Dll subfolder, so each load fails. The constructor's path is the
  // one opened, while the folder passed to the load shows up in the message only.
  SecurityLibrary library(root.filePath(QStringLiteral("Dll/Wardlock.so")));
  // An empty folder gives the bare file name. "/opt/lib" and "/opt/lib/" must give the same text
  // with a single slash before the name. The blank at the end belongs to the message.
  const struct {
    QString security;
    QString expected;
  } cases[] = {
      {QString(), QStringLiteral("Não foi possível abrir a biblioteca [Wardlock.so] ")},
      {QStringLiteral("/opt/lib"),
       QStringLiteral("Não foi possível abrir a biblioteca [/opt/lib/Wardlock.so] ")},
      {QStringLiteral("/opt/lib/"),
       QStringLiteral("Não foi possível abrir a biblioteca [/opt/lib/Wardlock.so] ")},
  };
  // One object goes through all the cases, so a failed load must leave it unbound and ready for
  // another try.
  for (const auto& c : cases) {
    try {
      library.LoadSecurityLibrary(c.security);
      ADD_FAILURE() << "loaded from an empty folder";
    } catch (const SecurityLibraryError& e) {
      EXPECT_EQ(e.message(), c.expected);
    }
    EXPECT_FALSE(library.isLoaded());
    library.RemoveSplash(); // unbound: nothing happens
  }
}

TEST(WardlockBinding, ALibraryWithoutTheEntriesIsRefused) {
  test::QtTestApplication::ensure();
  QTemporaryDir root;
  QDir().mkpath(root.filePath(QStringLiteral("Dll")));
  // This file opens as a shared library, so the load gets past the opening step and fails at the
  // lookup of the entries, which has a different message from a missing file.
  const QString fake = root.filePath(QStringLiteral("Dll/Wardlock.so"));
  // Any shared library of ours lacks the four entries.
  ASSERT_TRUE(
      QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libld_platform.so"), fake));
  SecurityLibrary library(fake);
  try {
    library.LoadSecurityLibrary(QString());
    ADD_FAILURE() << "bound a library without entries";
  } catch (const SecurityLibraryError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("A função [GetPasswordDlg] não foi encontrada na biblioteca !"));
  }
  // A library that opened but lacks an entry must not count as loaded. Calling DisplayAbout then
  // throws a logic_error, unlike RemoveSplash, which stays silent when nothing is bound.
  EXPECT_FALSE(library.isLoaded());
  EXPECT_THROW(library.DisplayAbout(QStringLiteral("Davazedu"), QStringLiteral("2.0.4.4")), std::logic_error);
}

TEST(WardlockBinding, TheDefaultPathIsTheInstallationsDllFolder) {
  test::QtTestApplication::ensure();
  // Tests run from <build>/bin, so the installation is the build tree.
  const QString expected =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Dll/Wardlock.so"));
  SecurityLibrary library;
  EXPECT_EQ(library.libraryPath(), expected);
  library.LoadSecurityLibrary(QString());
  EXPECT_TRUE(library.isLoaded());
  library.LoadSecurityLibrary(QString()); // bound already: nothing happens
  library.FreeSecurityLibrary();
  EXPECT_FALSE(library.isLoaded());
  library.LoadSecurityLibrary(QString()); // every use binds again
  EXPECT_TRUE(library.isLoaded());
}

// --- The entries through the library -------------------------------------

class ThroughTheLibrary : public WithUsers {
protected:
  // The base comes first, so the application object and the database exist before the library is
  // bound. The load uses the default path and therefore needs the built library in place.
  void SetUp() override {
    WithUsers::SetUp();
    library.LoadSecurityLibrary(QString());
  }
  // A member of the derived class is destroyed before those of the base, so the library object
  // goes while the modules and the database still exist.
  SecurityLibrary library;
};

TEST_F(ThroughTheLibrary, PickingAUserAndTypingThePasswordHandsBothBack) {
  addTypicalUsers();
  QStringList listed;
  bool focusOnPassword = false;
  // Must be armed before GetPasswordDlg, which does not return until the dialog closes. The action
  // runs from a timer inside the dialog's event loop, and its references stay valid because the
  // locals outlive that call.
  test::whenShown(QStringLiteral("PasswordDlg"), [&](QWidget* w) {
    auto* dialog = static_cast<dialogs::TPasswordDlg*>(w);
    for (int i = 0; i < dialog->userList()->count(); ++i)
      listed << dialog->userList()->item(i)->text();
    dialog->userList()->setCurrentRow(1);
    // Setting the current row does not emit itemClicked, so the signal is sent by hand to reach
    // the click handling. Row 1 of the sorted list is Bruno Lima, hence the login "bruno" below.
    emit dialog->userList()->itemClicked(dialog->userList()->item(1));
    // Read before any typing and kept in a local, since the dialog can be gone by the time the
    // expectations run.
    focusOnPassword = dialog->focusWidget() == dialog->passwordEdit();
    QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("s3nh"));
    dialog->passwordEdit()->insert(QStringLiteral("á"));     // crosses the boundary as Windows-1252
    QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return); // Enter presses "&Entrar"
  });
  QString login;
  QString password;
  EXPECT_TRUE(library.GetPasswordDlg(nullptr, login, password, 20, 10, &modules));
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Bruno Lima"),
                                 QStringLiteral("Álvaro Ção")}));
  EXPECT_TRUE(focusOnPassword);
  EXPECT_EQ(login, QStringLiteral("bruno"));
  EXPECT_EQ(password, QStringLiteral("s3nhá"));
}

TEST_F(ThroughTheLibrary, AFullLengthLoginComesBackWholeAndEscapeChangesNothing) {
  addTypicalUsers();
  // Exactly as long as the limit of 20 passed below, so losing even one character on the way
  // through the library would show in the comparison.
  const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
  bool startedInPassword = false;
  test::whenShown(QStringLiteral("PasswordDlg"), [&](QWidget* w) {
    auto* dialog = static_cast<dialogs::TPasswordDlg*>(w);
    startedInPassword = dialog->focusWidget() == dialog->passwordEdit();
    dialog->passwordEdit()->setText(QStringLiteral("x"));
    dialog->okButton()->click();
  });
  QString login = twenty;
  QString password;
  EXPECT_TRUE(library.GetPasswordDlg(nullptr, login, password, 20, 10, &modules));
  EXPECT_TRUE(startedInPassword); // a login given: the cursor waits in the password
  EXPECT_EQ(login, twenty);

  // Armed again because each call of the helper serves one window and then drops its timer.
  test::whenShown(QStringLiteral("PasswordDlg"), [&](QWidget* w) {
    auto* dialog = static_cast<dialogs::TPasswordDlg*>(w);
    // The login is edited before Escape so that the test can tell a discarded change from one
    // handed back: the caller's "ana" and "keep" must survive.
    dialog->loginEdit()->setText(QStringLiteral("outro"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  login = QStringLiteral("ana");
  password = QStringLiteral("keep");
  EXPECT_FALSE(library.GetPasswordDlg(nullptr, login, password, 20, 10, &modules));
  EXPECT_EQ(login, QStringLiteral("ana"));
  EXPECT_EQ(password, QStringLiteral("keep"));
}

TEST_F(ThroughTheLibrary, ADatabaseErrorReachesTheHostAndNoDialogShows) {
  // With the connection closed the user list cannot be read. The exception has to cross the
  // library boundary with its type intact, and before the dialog opens, as nothing is armed here
  // to close one.
  modules.closeMainConnection();
  QString login;
  QString password;
  EXPECT_THROW(library.GetPasswordDlg(nullptr, login, password, 20, 10, &modules), db::DbError);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == QStringLiteral("PasswordDlg") && w->isVisible());
}

// Finds the splash by its object name because DisplaySplash hands back no pointer. It does not ask
// whether the window is visible, so a hidden one that still awaits deletion is found too.
QWidget* splashWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("SplashDlg")) return w;
  return nullptr;
}

TEST_F(ThroughTheLibrary, TheSplashShowsTheAccountingPictureAndGoesOnce) {
  library.DisplaySplash(QStringLiteral("Davazedu"), QStringLiteral("KeldaContábil"),
                        QStringLiteral("2.0.4.4"));
  QWidget* splash = splashWindow();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("LabelApp"))->text(), QStringLiteral("KeldaContábil"));
  QStringList shown;
  // Collects the visible picture labels by their name prefix, so an unexpected second picture
  // would fail the comparison as surely as a missing one.
  for (auto* label : splash->findChildren<QLabel*>())
    if (label->objectName().startsWith(QStringLiteral("def_img_")) && label->isVisibleTo(splash))
      shown << label->objectName();
  EXPECT_EQ(shown, QStringList{QStringLiteral("def_img_rovevozo")});

  library.RemoveSplash();
  library.RemoveSplash(); // no splash any more: nothing happens
  // No event loop runs in this test, so deletions that were put off are carried out here;
  // otherwise the window could still be among the top-level widgets.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(splashWindow(), nullptr);
}

TEST_F(ThroughTheLibrary, TheAboutBoxShowsTheHostsVersionAndClosesOnAClick) {
  QString version;
  bool onlyAccounting = false;
  test::whenShown(QStringLiteral("DlgSobre"), [&](QWidget* w) {
    auto* box = static_cast<dialogs::TDlgSobre*>(w);
    version = box->labelVersion()->text();
    onlyAccounting = box->picture(dialogs::Product::Rovevozo)->isVisibleTo(box) &&
                     !box->picture(dialogs::Product::Fiscal)->isVisibleTo(box) &&
                     !box->picture(dialogs::Product::Zodad)->isVisibleTo(box) &&
                     !box->picture(dialogs::Product::Automacao)->isVisibleTo(box);
    // The click lands on a label, not on the bare box, and must still close it. The helper's time
    // limit no longer applies once its action has started, so DisplayAbout would otherwise not
    // return.
    QTest::mouseClick(box->labelVersion(), Qt::LeftButton);
  });
  // The version argument is not what the box shows.
  library.DisplayAbout(QStringLiteral("Davazedu"), QStringLiteral("9.9.9.9"));
  EXPECT_EQ(version, QStringLiteral("Versão: 2.0.4.4"));
  EXPECT_TRUE(onlyAccounting);
}

// Not a check: saves pictures of the library's windows into
// LD_SCREENSHOT_DIR (tools/screenshots.sh runs it under a virtual display).
TEST_F(WithUsers, Screenshots) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  addTypicalUsers();
  // The windows are built directly rather than through the library and opened with show(), which
  // does not block, so the test can grab them itself.
  dialogs::TPasswordDlg login(dialogs::loadLoginUsers(modules));
  login.setLogin(QStringLiteral("ana"), 20);
  login.setPassword(QStringLiteral("segredo"), 10);
  login.show();
  // Lets pending show and layout events run before the window is grabbed.
  QCoreApplication::processEvents();
  // The folder is not created here; saving into one that does not exist returns false and fails
  // the expectation.
  EXPECT_TRUE(login.grab().save(QDir(folder).filePath(QStringLiteral("login.png"))));

  dialogs::TSplashDlg splash;
  splash.configure(QStringLiteral("Davazedu"), QStringLiteral("KeldaContábil"));
  splash.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(splash.grab().save(QDir(folder).filePath(QStringLiteral("splash.png"))));

  dialogs::TDlgSobre about;
  about.showPictureOf(QStringLiteral("Davazedu"));
  about.loadVersion(QCoreApplication::applicationFilePath());
  about.setContacts(fw::MakerContacts{QStringLiteral("https://www.example.com.br"),
                                      QStringLiteral("suporte@example.com.br"), QString()});
  about.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(about.grab().save(QDir(folder).filePath(QStringLiteral("sobre.png"))));
}

TEST(AboutBox, OpensOnlyTheMakersAddresses) {
  test::QtTestApplication::ensure();
  QList<QUrl> opened;
  // While this object lives, links go to the lambda instead of the desktop's browser or mail
  // program. Returning true reports the address as opened.
  fw::ScopedUrlOpener opener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  dialogs::TDlgSobre box;
  box.setContacts(fw::MakerContacts{QStringLiteral("https://www.vantor.com.br"),
                                    QStringLiteral("suporte@vantor.com.br"), QString()});
  // The box is never shown, so isVisible() would be false for both links; isHidden() tells whether
  // a link itself was switched off.
  EXPECT_FALSE(box.siteLink()->isHidden());
  EXPECT_FALSE(box.emailLink()->isHidden());
  emit box.siteLink()->linkActivated(QStringLiteral("https://www.vantor.com.br"));
  emit box.emailLink()->linkActivated(QStringLiteral("mailto:suporte@vantor.com.br"));
  // This address is not among the contacts set above, so activating it must open nothing and
  // `opened` stays at two entries.
  emit box.siteLink()->linkActivated(QStringLiteral("https://outro.example.com/"));
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.vantor.com.br")),
                                 QUrl(QStringLiteral("mailto:suporte@vantor.com.br"))}));

  // A site that is not https is not offered at all.
  box.setContacts(fw::MakerContacts{QStringLiteral("http://www.vantor.com.br"), QString(), QString()});
  EXPECT_TRUE(box.siteLink()->isHidden());
  EXPECT_TRUE(box.emailLink()->isHidden());
}

// --- Pictures by system name and title ------------------------------------

TEST(SplashPictures, SystemNameAndEditionChooseThePictures) {
  test::QtTestApplication::ensure();
  // The outcome hangs on the pair of name and title: "Zodad" with "Kelda Caixa PDV" shows its own
  // picture plus the automation one, and a pair that is not known shows none.
  const struct {
    QString systemName;
    QString title;
    QStringList shown;
  } cases[] = {
      {QStringLiteral("Davazedu"), QStringLiteral("KeldaContábil"), {QStringLiteral("def_img_rovevozo")}},
      {QStringLiteral("Fiscal"), QStringLiteral("Kelda Fiscal"), {QStringLiteral("def_img_fiscal")}},
      {QStringLiteral("Automacao"),
       QStringLiteral("Kelda Automação"),
       {QStringLiteral("def_img_stewardstandard"), QStringLiteral("def_img_automacao")}},
      {QStringLiteral("Zodad"),
       QStringLiteral("Kelda Caixa PDV"),
       {QStringLiteral("def_img_zodad"), QStringLiteral("def_img_automacao")}},
      {QStringLiteral("Outro"), QStringLiteral("Outro"), {}},
  };
  for (const auto& c : cases) {
    // A new splash for each case, so no picture from the case before can linger.
    dialogs::TSplashDlg splash;
    splash.configure(c.systemName, c.title);
    QStringList shown;
    // This order decides the order of `shown`, and the expected lists above must follow it:
    // StewardStandard before Automacao, for example.
    for (auto p : {dialogs::Product::Rovevozo, dialogs::Product::StewardStandard, dialogs::Product::Fiscal,
                   dialogs::Product::Zodad, dialogs::Product::Automacao})
      if (splash.picture(p)->isVisibleTo(&splash)) shown << dialogs::pictureName(p);
    EXPECT_EQ(shown, c.shown) << c.systemName.toStdString();
  }
}

} // namespace
