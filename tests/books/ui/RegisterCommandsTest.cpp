// The menu entries of the history and counter-entry listings and of the
// accountant register open their screens docked in the main window, and a
// listing run from its menu entry previews the company's rows.

#include "books/ui/BooksScreens.h"
#include "books/ui/DlgCadContador.h"
#include "books/ui/DlgRepAutomatizacao.h"
#include "books/ui/RepHistoricoGeral.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QTabWidget>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;

namespace {

// Opens three screens through their menu commands in one main window and then prints one of them
// to a preview. SetUp connects the modules, copies the two listing templates and registers the
// screens, which must all be done before a command runs. The open helper returns the page in front
// after a command, so a pointer stays usable while later screens are docked beside it.
class RegisterCommandsTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    modules.setMainConnection(database.connect());
    for (const char* name : {"rbHistorico.rtm", "rbContraPartida.rtm"})
      QFile::copy(test::sourceRoot() + QStringLiteral("/books/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    books::registerBooksScreens();
  }
  void TearDown() override {
    ShellFixture::TearDown();
    for (const char* name : {"TsysRepHistoricoGeral", "TsysDlgRepAutomatizacao", "TDlgCadContador"})
      UnregisterScreenClass(QString::fromLatin1(name));
  }

  // Expects mainWindow to have been called, since it uses the window without creating it. A page
  // of another class gives null.
  template <class Form> Form* open(const char* command) {
    runCommand(QString::fromLatin1(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

TEST_F(RegisterCommandsTest, MenuEntriesOpenTheScreensAndAListingPreviews) {
  mainWindow();
  auto* history = open<books::TsysRepHistoricoGeral>("PluginRepHistorico");
  ASSERT_NE(history, nullptr) << presenter.texts().join('|').toStdString();
  auto* rules = open<books::TsysDlgRepAutomatizacao>("PluginContraPartidaRep");
  ASSERT_NE(rules, nullptr) << presenter.texts().join('|').toStdString();
  auto* accountants = open<books::TDlgCadContador>("PluginContador");
  ASSERT_NE(accountants, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_FALSE(accountants->accountants().municipalities().isEmpty());

  QTabWidget* pages = window->pageControl();
  const int before = pages->count();
  // The accountant register was opened last and is in front, so the history page is brought back
  // before its button is clicked. The preview must then add exactly one page.
  pages->setCurrentWidget(history);
  history->def_btnPrinter->click();
  ASSERT_EQ(pages->count(), before + 1) << presenter.texts().join('|').toStdString();
  TrbPrintPreview* preview = history->preview();
  ASSERT_NE(preview, nullptr);
  // The page count is final only once generation has ended, so the test waits before reading it.
  ASSERT_TRUE(test::waitUntil([&] { return !preview->ppViewer1->isGenerating(); }));
  EXPECT_EQ(preview->ppViewer1->pageCount(), 1); // no histories: one empty page
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

} // namespace
