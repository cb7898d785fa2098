// The journal-entry workbench window, offscreen: what it shows when it
// opens, the rights the command hands over, the side panel, the batch
// commands through the window's own menu items, the keyboard on a loaded
// entry, the window closing without cost centre 1 and the difference check
// box kept between windows. With LD_SCREENSHOT_DIR set it also saves a
// picture of the window there.

#include "journal/ui/DlgCadLancamentosContabeis.h"

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/MenuSecurity.h"
#include "framework/ui/shell/FormFactory.h"
#include "journal/LedgerPage.h"
#include "journal/ui/ConsultaPage.h"
#include "journal/ui/EntryPage.h"
#include "journal/ui/JournalScreens.h"
#include "journal/ui/RazaoPage.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/ClaimsKey.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <functional>
#include <utility>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Opens the whole workbench window on a test database and works it through its buttons, menu items
// and keys. open() loads the session of one company and gives the window a recording presenter, a
// prompt that reads from the answers queue and a settings file in a temporary folder. Tests post
// entries or create batches before opening, set the rights, act, and then compare widgets,
// messages and table counts. Rights come before menu commands, because the items stay disabled
// without them, and an answer must be queued before a command that prompts.
class DlgCadLancamentosContabeisTest : public JournalWindowDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalWindowDb::SetUp();
  }

  // Company 1 is used for a ledger without visible batches and company 2 for one that shows its
  // batch.
  std::unique_ptr<TDlgCadLancamentosContabeis> open(int company) {
    session.Empresa = company;
    // Follows the company change, since the properties are loaded for the session as it stands at
    // this point.
    fw::LoadSessionProperties(modules);
    auto w = std::make_unique<TDlgCadLancamentosContabeis>(
        modules, presenter,
        [this](const QString&, const QString&, const QString&) {
          // Takes the place of the input box. front() on an empty queue is undefined behaviour, so
          // a test must queue one answer for each prompt it triggers. The lambda refers to the
          // fixture, which has to outlive the window.
          std::optional<QString> next = answers.front();
          answers.pop_front();
          return next;
        },
        settings.filePath(QStringLiteral("Davazedu.ini")));
    w->resize(1200, 760);
    w->show();
    return w;
  }

  // Posts a balanced entry of 10 on 5 March 2024 between local accounts 5 and 11; the later
  // searches look for exactly this day and account 5.
  void postIn(int company) {
    Entry e;
    e.company = company;
    e.debit = {account(company, 5)};
    e.credit = {account(company, 11)};
    e.amount = money("10");
    e.date = QDate(2024, 3, 5);
    post(e);
  }

  // Used from the front, one for each prompt.
  std::deque<std::optional<QString>> answers;
  // Googletest builds a new fixture for each test, so the folder is fresh every time and settings
  // saved by one test do not reach another. Two windows opened within one test share it.
  QTemporaryDir settings;
};

TEST_F(DlgCadLancamentosContabeisTest, OpensOnTheEntryPageWithTheCompanysNextNumber) {
  // Three entries exist before the window opens, so the next number is 4, shown with ten digits as
  // 0000000004.
  for (int i = 0; i < 3; ++i)
    postIn(1);
  const auto w = open(1);
  EXPECT_TRUE(w->isOpen());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Lançamentos"));
  EXPECT_EQ(w->lblHeader->text(), QStringLiteral("Lançamentos Contábeis"));
  EXPECT_EQ(w->ntbLancamento->currentWidget(), w->entryPage);
  EXPECT_EQ(w->entryPage->objectName(), QStringLiteral("Lancamento"));
  // Company 1 hides the batch label and has the difference box worded for the whole ledger;
  // company 2 shows "Diferença Lote:" in a later test.
  EXPECT_FALSE(w->entryPage->lblLote->isVisible());
  EXPECT_EQ(w->entryPage->edtNumItem->text(), QStringLiteral("0000000004"));
  EXPECT_EQ(w->entryPage->chkDiferencaGeral->text(), QStringLiteral("Diferença Geral:"));
  EXPECT_EQ(w->statusPanel(1)->text(), QStringLiteral("Inclusão"));
  // Opening must not report anything; if it does, the texts are printed with the failure.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();

  struct Button {
    WorkbenchPage page;
    const char* name;
    // Holds accented text and is therefore read as UTF-8 below, whereas the plain object names are
    // read as Latin-1.
    const char* hint;
  };
  const Button buttons[] = {
      {WorkbenchPage::Lancamento, "btnLancamento", "Lançamentos Contabéis"},
      {WorkbenchPage::Consulta, "btnConsulta", "Consulta Lote"},
      {WorkbenchPage::Diferenca, "btnDiferenca", "Pesquisar Diferença"},
      {WorkbenchPage::Razao, "btnRazao", "Livro Razão"},
      {WorkbenchPage::Balancete, "btnBalancete", "Balancete"},
      {WorkbenchPage::Estatistica, "btnEstatistica", "Estatística Lançamento"},
      {WorkbenchPage::AgruparLancamentos, "btn_agrupar_lanc", "Agrupar Lancamentos"},
  };
  for (const Button& b : buttons) {
    QToolButton* button = w->pageButton(b.page);
    // Stops before the pointer is used, and names the button that has no widget.
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->objectName(), QString::fromLatin1(b.name));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
  }
  EXPECT_EQ(w->page(WorkbenchPage::AgruparLancamentos)->objectName(), QStringLiteral("Agrupar Lancamentos"));
  EXPECT_EQ(w->btnExtratoBancario->toolTip(), QStringLiteral("Conciliação Bancária"));
  // This button leads to a screen that is not available here; the click ends in the standard
  // message built from the screen's title.
  w->btnExtratoBancario->click();
  EXPECT_EQ(presenter.texts(MessageKind::Information),
            QStringList{fw::screenNotAvailableText(QStringLiteral("Conciliação Bancária"))});

  registerJournalScreens();
  // Pins the exact class name under which the window can be found in the registry.
  EXPECT_TRUE(fw::IsScreenClassRegistered(QStringLiteral("TDlgCadLancamentosContabeis")));
}

TEST_F(DlgCadLancamentosContabeisTest, ABrowseOnlyUserSearchesButStartsNoEntry) {
  const auto w = open(1);
  // Before the command hands its rights over nothing of the search is on.
  EXPECT_FALSE(w->pageButton(WorkbenchPage::Consulta)->isEnabled());

  fw::TMenuSecurity item(QStringLiteral("&Lançamentos Contábeis"));
  item.SetOptions(fw::TSecurityOptions{fw::taBrowse});
  // Calls the slot by name, as a caller that does not know the window's class would. invokeMethod
  // returns false when no slot matches the name and argument type, so renaming either fails here
  // and not silently. The direct connection runs it at once, while the local item still exists.
  ASSERT_TRUE(QMetaObject::invokeMethod(w.get(), "SetAccessRights", Qt::DirectConnection,
                                        Q_ARG(ld::fw::TMenuSecurity*, &item)));
  for (const WorkbenchPage p :
       {WorkbenchPage::Consulta, WorkbenchPage::Diferenca, WorkbenchPage::Razao, WorkbenchPage::Balancete})
    EXPECT_TRUE(w->pageButton(p)->isEnabled());
  // Starting a batch or an item needs more than the browse right, while finding an existing entry
  // does not.
  EXPECT_FALSE(w->btnNovoLote->isEnabled());
  EXPECT_FALSE(w->menNovoItem->isEnabled());
  EXPECT_FALSE(w->menNovoLote->isEnabled());
  EXPECT_TRUE(w->memLocalizarLanamento->isEnabled());

  // Another page: its header, browse mode; back: insert again.
  w->pageButton(WorkbenchPage::Consulta)->click();
  EXPECT_EQ(w->lblHeader->text(), QStringLiteral("Consulta Lançamentos"));
  EXPECT_EQ(w->statusPanel(1)->text(), QStringLiteral("Consulta"));
  EXPECT_EQ(w->ntbLancamento->currentWidget(), w->page(WorkbenchPage::Consulta));
  // Finding an entry belongs to the entry page: the item was enabled there and is switched off on
  // the search page.
  EXPECT_FALSE(w->memLocalizarLanamento->isEnabled());
  // A double click on a search button empties the first panel; on the
  // entry page's own button it does not.
  const struct {
    WorkbenchPage page;
    bool clears;
  } doubleClicks[] = {{WorkbenchPage::Balancete, true},
                      {WorkbenchPage::Estatistica, true},
                      {WorkbenchPage::Lancamento, false}};
  for (const auto& d : doubleClicks) {
    // Filled again before each double click, so an empty panel afterwards is the effect of that
    // click and not of the one before.
    w->statusPanel(0)->setText(QStringLiteral("ANTES"));
    QTest::mouseDClick(w->pageButton(d.page), Qt::LeftButton);
    EXPECT_EQ(w->statusPanel(0)->text().isEmpty(), d.clears) << static_cast<int>(d.page);
  }
  // Returning to the entry page restores its header and the insert mode, even though this user may
  // not insert.
  w->pageButton(WorkbenchPage::Lancamento)->click();
  EXPECT_EQ(w->lblHeader->text(), QStringLiteral("Lançamentos Contábeis"));
  EXPECT_EQ(w->statusPanel(1)->text(), QStringLiteral("Inclusão"));

  // Ctrl+N reaches the window's item, which stays off outside edit mode.
  EXPECT_EQ(w->menNovoItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  EXPECT_EQ(w->menAtualizar->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(DlgCadLancamentosContabeisTest, NewBatchWithAnExistingNumberMakesItCurrent) {
  // Seven batches make 7 an existing number, which is then typed as the number of the "new" batch.
  for (int i = 0; i < 7; ++i)
    newBatch(2);
  const auto w = open(2);
  w->setRights({fw::taBrowse, fw::taInsert, fw::taEdit});
  EXPECT_TRUE(w->entryPage->lblLote->isVisible());
  EXPECT_EQ(w->entryPage->chkDiferencaGeral->text(), QStringLiteral("Diferença Lote:"));
  ASSERT_TRUE(w->menNovoLote->isEnabled());
  // Queued before the trigger, because the command prompts while trigger() is still running.
  answers = {QStringLiteral("7")};
  w->menNovoLote->trigger();
  EXPECT_EQ(presenter.texts(MessageKind::Warning), QStringList{QStringLiteral("Lote já existe!")});
  // The existing batch becomes the current one in spite of the warning; its number appears padded
  // to six digits.
  EXPECT_TRUE(w->entryPage->lblLote->text().contains(QStringLiteral("000007")))
      << w->entryPage->lblLote->text().toStdString();
  // The batch has no entries, and the item number is shown as ten zeros.
  EXPECT_EQ(w->entryPage->edtNumItem->text(), QStringLiteral("0000000000"));
  // Still seven: the command switched to the batch and inserted none.
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2")), 7);

  // Text that is no number is refused with a message of its own, here through the command that
  // selects a batch.
  answers = {QStringLiteral("x")};
  w->menSelecionarLote->trigger();
  EXPECT_EQ(presenter.last().text, QStringLiteral("Informe um número válido !!!"));
}

TEST_F(DlgCadLancamentosContabeisTest, ANewBatchThatCannotBeCreatedKeepsWhatWasTyped) {
  // Has to come before the trigger below, which would make this insert fail as well.
  newBatch(2);
  exec(QStringLiteral("create exception E_TEST_FALHA 'falha de teste'"));
  // Makes the database reject further inserts into LANCAMENTO, so the command fails after its
  // prompt has been answered.
  exec(QStringLiteral("create trigger T_TEST_FALHA for LANCAMENTO before insert as "
                      "begin exception E_TEST_FALHA; end"));
  const auto w = open(2);
  w->setRights({fw::taBrowse, fw::taInsert, fw::taEdit});
  // Label, batch and a typed amount are recorded before the command, to be compared after it has
  // failed.
  const QString batchLabel = w->entryPage->lblLote->text();
  const int batch = w->state().draft().batch;
  w->state().draft().amount = money("10");
  ASSERT_TRUE(w->menNovoLote->isEnabled());
  answers = {QStringLiteral("0")};
  w->menNovoLote->trigger();
  // The list must hold one error before front() may be read.
  ASSERT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  // Looks for the trigger's own words inside the message, since the database adds text around
  // them.
  EXPECT_TRUE(presenter.texts(MessageKind::Error).front().contains(QStringLiteral("falha de teste")))
      << presenter.texts(MessageKind::Error).front().toStdString();
  // A failed command must not cost the user anything: amount, batch and label are unchanged, and
  // the table still has its one batch.
  EXPECT_EQ(w->state().draft().amount, money("10"));
  EXPECT_EQ(w->state().draft().batch, batch);
  EXPECT_EQ(w->entryPage->lblLote->text(), batchLabel);
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2")), 1);
}

TEST_F(DlgCadLancamentosContabeisTest, CtrlNOnALoadedEntryClearsThePageForTheNextOne) {
  postIn(1);
  const auto w = open(1);
  w->setRights({fw::taBrowse, fw::taInsert, fw::taEdit});
  EntryDraft& draft = w->state().draft();
  // Puts the draft into the loaded state by hand, with an empty entry of type "N", so no search is
  // needed to reach edit mode.
  draft.loaded = LoadedEntry{};
  draft.loaded->type = QStringLiteral("N");
  draft.amount = money("10");
  // Called after the draft is filled; it updates the status panel and enables "new item", which is
  // off while inserting.
  w->ApplyMode(WorkbenchMode::Edit);
  EXPECT_EQ(w->statusPanel(1)->text(), QStringLiteral("Alteração/Exclusão"));
  ASSERT_TRUE(w->menNovoItem->isEnabled());
  postIn(1); // another station posts meanwhile
  w->menNovoItem->trigger();
  EXPECT_FALSE(draft.loaded.has_value());
  EXPECT_TRUE(draft.amount.isZero());
  EXPECT_EQ(w->statusPanel(1)->text(), QStringLiteral("Inclusão"));
  // Two entries are posted by now, so the next number is 3. The number from the window's opening
  // would be 2, which shows that it is determined again when the page is cleared.
  EXPECT_EQ(w->entryPage->edtNumItem->text(), QStringLiteral("0000000003"));
  // Back in insert mode there is no loaded entry to leave, and the item is off again.
  EXPECT_FALSE(w->menNovoItem->isEnabled());
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
}

// An entry loaded from the search grid or from the ledger takes typing in
// "Data" at once, its day first. Ctrl+E asks to delete it as "Excluir"
// does, also from a field that keeps the key for itself (under X11's key
// bindings a line edit's Ctrl+E goes to the end of the line).
TEST_F(DlgCadLancamentosContabeisTest, ALoadedEntryTakesTypingInTheDateAndCtrlEAsksToDelete) {
  postIn(1);
  const auto w = open(1);
  w->setRights({fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete});
  w->activateWindow();
  // Key events and focus checks need an active window; without the wait focusWidget() could still
  // be null.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  EntryPage* page = w->entryPage;
  const QKeyCombination ctrlE(Qt::ControlModifier, Qt::Key_E);
  // Makes both fields claim Ctrl+E, so the test covers a delete key that works although the
  // focused field wants it.
  new test::ClaimsKey(page->edtData, ctrlE);
  new test::ClaimsKey(page->edtHistorico, ctrlE);
  // The blank at the end belongs to the text and is compared too.
  const QString question = QStringLiteral("Tem certeza que deseja excluir este LANÇAMENTO ??? ");

  // Opens a grid row by keyboard: focus, current cell and selected row are all set before Return,
  // as a user would have them.
  const auto enterOn = [](QTableView* grid, int row) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 1));
    grid->selectRow(row);
    QTest::keyClick(grid, Qt::Key_Return);
  };
  // Two ways to the same loaded entry; the lambdas run one after the other in the loop, which
  // applies the same checks to both.
  const std::pair<const char*, std::function<void()>> sources[] = {
      {"search grid",
       [&] {
         w->ShowPage(WorkbenchPage::Consulta);
         w->consultaPage->searchDay(QDate(2024, 3, 5));
         enterOn(w->consultaPage->grdConsulta, 0);
       }},
      {"ledger",
       [&] {
         w->ShowPage(WorkbenchPage::Razao);
         // Account 5 is the debit side of the posted entry and March contains its day, so the
         // entry is row 0 of the ledger.
         w->razaoPage->showAccount(account(1, 5), QDate(2024, 3, 1), QDate(2024, 3, 31), BalanceRanges{});
         enterOn(w->razaoPage->grdRazao, 0);
       }},
  };
  for (const auto& [source, load] : sources) {
    // Adds the source's name to failures within this pass, which would otherwise look alike for
    // both.
    SCOPED_TRACE(source);
    load();
    ASSERT_EQ(w->ntbLancamento->currentWidget(), page);
    ASSERT_EQ(w->state().context().Mode, WorkbenchMode::Edit);
    // The typing below goes to the date field, so the focus must have moved there by the load
    // itself.
    ASSERT_EQ(QApplication::focusWidget(), page->edtData);
    // The date was 5 March; "12" replaces the day without a selection or cursor move first, which
    // gives 12 March 2024.
    QTest::keyClicks(page->edtData, QStringLiteral("12"));
    EXPECT_EQ(page->edtData->date(), QDate(2024, 3, 12));

    presenter.clear();
    // Answering no leaves the entry in the table, so the next source can load it again.
    presenter.answerNo();
    QTest::keyClick(page->edtData, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(presenter.texts(), QStringList{question});
    EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")), 1);
  }

  // Yes, from the history: the entry goes.
  page->edtHistorico->setFocus();
  // The entry loaded from the ledger is still on the page after the refusal, so the same key now
  // runs the delete to its end.
  presenter.clear();
  presenter.answerYes();
  QTest::keyClick(page->edtHistorico, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(presenter.texts(), QStringList{question});
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")), 0);
  // Once its entry is deleted the page returns to insert mode.
  EXPECT_EQ(w->statusPanel(1)->text(), QStringLiteral("Inclusão"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DlgCadLancamentosContabeisTest, WithoutCostCentreOneTheWindowCloses) {
  // Removes cost centre 1 along with the rows in two other tables that carry its number;
  // CENTRO_CUSTO itself comes last.
  for (const char* table : {"PATRIMONIO", "PLANO_CENTRO_CUSTO", "CENTRO_CUSTO"})
    exec(QStringLiteral("delete from %1 where ID_EMPRESA = 1 and ID_CUSTO = 1").arg(QLatin1String(table)));
  auto w = open(1);
  // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed twice, so
  // this is set before events are processed.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_FALSE(w->isOpen());
  // The window already reports itself as not open; the actual closing takes effect once events
  // run, and only then is it hidden.
  QApplication::processEvents();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(
      presenter.texts(MessageKind::Error).contains(QStringLiteral("Centro de Custo padrão foi excluído!!!")));
}

TEST_F(DlgCadLancamentosContabeisTest, TheDifferenceCheckBoxIsKeptForTheNextWindow) {
  {
    const auto w = open(1);
    EXPECT_FALSE(w->entryPage->chkDiferencaGeral->isChecked());
    // The inner block ends with the window destroyed, so the second window can know the choice
    // only from the settings file they share.
    w->entryPage->chkDiferencaGeral->setChecked(true);
  }
  const auto again = open(1);
  EXPECT_TRUE(again->entryPage->chkDiferencaGeral->isChecked());
}

TEST_F(DlgCadLancamentosContabeisTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Gives the window some entries, so that the picture shows a number other than the first.
  for (int i = 0; i < 3; ++i)
    postIn(1);
  const auto w = open(1);
  w->setRights({fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete});
  w->resize(1280, 800);
  // Handles the resize and repaint before the picture is taken.
  QApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QStringLiteral("lancamentos-contabeis.png"))));
}

} // namespace
