// The workbench's search and difference pages, offscreen on a database:
// a refused search keeps the grid, loading needs exactly one selected row,
// "Localizar Lançamento" for a missing entry, the difference page's day
// opening the search on that day, and the pop-up menu's group items. With
// LD_SCREENSHOT_DIR set it also saves pictures of both pages there.

#include "journal/ui/ConsultaPage.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/DiferencaPage.h"
#include "journal/ui/SearchResultModel.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Drives the search and difference pages against a real database and reads the outcome from the
// grids, the recorded messages, signals and table counts. A test posts its entries first, builds
// the page with makePage, then searches, selects rows and acts on them. The page works on the
// fixture's context, draft and presenter, so a flag set in the context reaches the page and a
// loaded entry shows up in the draft. A grid holds the rows as they were last read, so a change
// made by SQL shows there after another search.
class ConsultaPageTest : public JournalSessionDb {
protected:
  void SetUp() override {
    // The application object has to exist before the first widget is built; Qt aborts on a widget
    // created without one.
    test::QtTestApplication::ensure();
    JournalDb::SetUp();
    openSession(1, false);
    // Year and month of the session decide the page's starting period: 2024 and 3 give 1 to 31
    // March, which the first test checks.
    session.Ano = 2024;
    session.Mes = 3;
    // Lower limit for search dates: a search that starts on 1 December 2023 lies before it and is
    // refused.
    context.ExerciseStart = QDate(2024, 1, 1);
  }

  // Posts one entry in company 1 and returns its numbers. A local account of 0 leaves that side
  // empty, which is how the tests make an unbalanced entry: entry(5, 0, "50", ...) debits 50 and
  // credits nothing. Amounts are text with a decimal point, such as "1250.5".
  Posted entry(int debitLocal, int creditLocal, const char* amount, QDate date, const char* history,
               int user = 901) {
    Entry e;
    e.company = 1;
    e.debit = {debitLocal ? account(1, debitLocal) : 0};
    e.credit = {creditLocal ? account(1, creditLocal) : 0};
    e.amount = money(amount);
    e.date = date;
    // The literals hold accented letters, so they are decoded as UTF-8; a Latin-1 conversion would
    // spoil texts such as "DÉBITO".
    e.history = QString::fromUtf8(history);
    e.user = user;
    return post(e);
  }

  // Builds a page that is ready to search. It is really shown, because isVisible() on a child is
  // false as long as its parent is hidden, and pageShown is called by hand since no workbench
  // window surrounds the page here.
  std::unique_ptr<ConsultaPage> makePage() {
    auto page = std::make_unique<ConsultaPage>(modules, context, draft, presenter);
    page->resize(1100, 600);
    page->show();
    page->pageShown();
    return page;
  }

  // Runs a "Data" search over the page's two dates.
  static void searchDates(ConsultaPage& page, QDate from, QDate to) {
    // Field and dates go in through the page's own setters and the search runs by a direct call,
    // so a refusal reaches the presenter just as a successful search reaches the grid.
    page.setField(SearchField::Date);
    page.setDataDates(from, to);
    page.RunSearch();
  }

  // Returns the history texts in grid order, so comparing the list checks which rows were found as
  // well as their sequence.
  static QStringList histories(const ConsultaPage& page) {
    QStringList h;
    for (const db::Row& row : page.rows())
      h << row.value(QStringLiteral("IT_HISTORICO")).toString();
    return h;
  }

  // Replaces the selection with the given row numbers, counted from 0.
  static void select(ConsultaPage& page, std::initializer_list<int> rows) {
    QItemSelectionModel* s = page.grdConsulta->selectionModel();
    // Without this a second call would add to the earlier selection, and a test that wants one row
    // would still have two. The Select flag below only adds, and Rows widens it to the full row,
    // which selectedRows() needs to report it.
    s->clearSelection();
    for (const int r : rows)
      s->select(page.grdConsulta->model()->index(r, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Handed to the page, which writes the loaded entry into it. The pages are locals of the tests
  // and are gone before this member is destroyed.
  EntryDraft draft;
};

// The order matters: a good search fills the grid first, so that the refused one has rows it could
// wrongly clear.
TEST_F(ConsultaPageTest, StartsOnDataWithThePeriodHiddenAndARefusedSearchKeepsTheGrid) {
  entry(5, 11, "100", QDate(2024, 3, 5), "PRIMEIRO");
  entry(5, 11, "60", QDate(2024, 3, 9), "SEGUNDO");
  auto page = makePage();
  EXPECT_EQ(page->cboCampo->currentText(), QStringLiteral("Data"));
  // Relies on the page being shown; on a hidden page this would hold for a checkbox that is
  // switched on too.
  EXPECT_FALSE(page->chkPeriodo->isVisible());
  EXPECT_EQ(page->edtPeriodoInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(page->edtPeriodoFinal->date(), QDate(2024, 3, 31));

  searchDates(*page, QDate(2024, 3, 1), QDate(2024, 3, 31));
  EXPECT_EQ(histories(*page), (QStringList{QStringLiteral("PRIMEIRO"), QStringLiteral("SEGUNDO")}));

  // The range ends inside the exercise but starts in December 2023, before 1 January 2024; one
  // date outside is enough for the refusal.
  searchDates(*page, QDate(2023, 12, 1), QDate(2024, 3, 31));
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Data está fora do exercício !!!")});
  // Same two rows as before the refusal: the error neither empties the grid nor runs the wider
  // range.
  EXPECT_EQ(histories(*page), (QStringList{QStringLiteral("PRIMEIRO"), QStringLiteral("SEGUNDO")}));

  // "Valor" shows the period and clears it.
  page->setField(SearchField::Amount);
  EXPECT_TRUE(page->chkPeriodo->isVisible());
  EXPECT_FALSE(page->chkPeriodo->isChecked());
}

// Delete removes the selected rows as the grid listed them: a row written
// since (here taken out of its group) refuses the delete until the grid
// is read again.
TEST_F(ConsultaPageTest, DeleteRemovesTheSelectedRowsOnlyAsTheyWereListed) {
  entry(5, 11, "100", QDate(2024, 3, 5), "PRIMEIRO");
  // The numbers of the second entry are kept, because the SQL below changes that row behind the
  // grid's back.
  const Posted second = entry(5, 11, "60", QDate(2024, 3, 9), "SEGUNDO");
  auto page = makePage();
  searchDates(*page, QDate(2024, 3, 1), QDate(2024, 3, 31));
  select(*page, {0, 1});
  // Runs after the search and the selection, so the grid still holds the row with its old group
  // while the table has none.
  exec(
      QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = null where ID_EMPRESA = 1 and ID_ITEM = :I"),
      {{QStringLiteral("I"), second.item}});

  // The delete asks for confirmation, so the answer has to be ready before the key is sent;
  // keyClick returns after the key has been handled.
  presenter.answerYes();
  QTest::keyClick(page->grdConsulta, Qt::Key_Delete);
  EXPECT_EQ(
      presenter.texts(MessageKind::Error),
      QStringList{QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [ANA]")});
  // Both rows are still there, also the first one, which nobody had changed: one stale row stops
  // the whole delete.
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")), 2);

  // Reading the grid again picks up the row without its group. The selection is made anew on the
  // fresh rows, and the same key press now goes through.
  searchDates(*page, QDate(2024, 3, 1), QDate(2024, 3, 31));
  select(*page, {0, 1});
  // Drops the error of the first attempt; otherwise the check for no errors would fail on the old
  // message.
  presenter.clear();
  presenter.answerYes();
  QTest::keyClick(page->grdConsulta, Qt::Key_Delete);
  EXPECT_TRUE(presenter.texts(MessageKind::Error).isEmpty());
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1")), 0);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ConsultaPageTest, LoadsOnlyOneSelectedRowAndFindEntryReportsAMissingOne) {
  const Posted first = entry(5, 11, "100", QDate(2024, 3, 5), "PRIMEIRO");
  entry(5, 11, "60", QDate(2024, 3, 9), "SEGUNDO");
  // Marks the first entry as coming from an exporting system before the page reads it, which gives
  // its row the grey text checked below.
  exec(QStringLiteral("update ITEM_LANCAMENTO set IT_SISTEMA_EXPORTADOR = 'X' where ID_ITEM = :I"),
       {{QStringLiteral("I"), first.item}});
  auto page = makePage();
  // Connected before anything is loaded, so the counts below start from zero.
  QSignalSpy loaded(page.get(), &ConsultaPage::entryLoaded);
  searchDates(*page, QDate(2024, 3, 1), QDate(2024, 3, 31));
  // Stops the test if rows are missing, since the colour check and the selections below address
  // rows 0 and 1.
  ASSERT_EQ(page->rows().size(), 2u);
  // The statement row is grey.
  EXPECT_EQ(page->grdConsulta->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
            QColor(128, 128, 128));

  select(*page, {0, 1});
  page->loadSelectedEntry();
  // With two rows selected there is no single entry to load: no signal goes out and the draft
  // stays empty.
  EXPECT_EQ(loaded.count(), 0);
  EXPECT_FALSE(draft.loaded);

  select(*page, {1});
  page->loadSelectedEntry();
  EXPECT_EQ(loaded.count(), 1);
  // An assertion rather than an expectation, as the draft's other fields say something about the
  // entry only once it is loaded.
  ASSERT_TRUE(draft.loaded);
  EXPECT_EQ(draft.history, QStringLiteral("SEGUNDO"));
  EXPECT_EQ(context.Mode, WorkbenchMode::Edit);

  // Two entries were posted, so a number 40 past the first one matches nothing; the message comes
  // as information, not as an error.
  page->findEntry(0, first.item + 40);
  EXPECT_EQ(presenter.texts(MessageKind::Information),
            QStringList{QStringLiteral("Lançamento não encontrado !!!")});
  page->findEntry(0, first.item);
  // One load from the grid plus one from findEntry make 2, so the search for the missing number
  // sent no signal.
  EXPECT_EQ(loaded.count(), 2);
  EXPECT_EQ(draft.history, QStringLiteral("PRIMEIRO"));
  // findEntry goes through the search page itself: it leaves the field list on index 4 and the
  // grid with the one entry found.
  EXPECT_EQ(page->cboCampo->currentIndex(), 4);
  EXPECT_EQ(page->rows().size(), 1u);
}

TEST_F(ConsultaPageTest, AccountCodeWithCheckDigitIsCheckedBeforeTheSearch) {
  // Switches on account codes typed with their check digit, before the page is built from this
  // context.
  context.CheckDigitEntry = true;
  entry(5, 11, "100", QDate(2024, 3, 5), "CAIXA X FORNECEDOR");
  entry(6, 11, "70", QDate(2024, 3, 6), "VEÍCULOS X FORNECEDOR");
  auto page = makePage();
  page->setField(SearchField::Account);
  // With the period off the dates cannot narrow the result, so the account alone decides which
  // rows appear.
  page->setPeriodChecked(false);

  // CAIXA is 1005: its check digit is 6.
  page->edtCodigoConta->setText(QStringLiteral("1005-7"));
  // Return in the code field both checks the digit and starts the search, so one key covers the
  // refusal and the result.
  QTest::keyClick(page->edtCodigoConta, Qt::Key_Return);
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Digito verificador inválido !!!")});
  // No search had run on this page yet, so an empty grid shows that the wrong digit stopped this
  // one.
  EXPECT_TRUE(page->rows().empty());

  page->edtCodigoConta->setText(QStringLiteral("1005-6"));
  QTest::keyClick(page->edtCodigoConta, Qt::Key_Return);
  // The accepted code also moves the account list to its account. The entry on VEÍCULOS shares the
  // credit account but not CAIXA, so it stays out of the result.
  EXPECT_EQ(page->cboConta->currentText(), QStringLiteral("CAIXA"));
  EXPECT_EQ(histories(*page), QStringList{QStringLiteral("CAIXA X FORNECEDOR")});
}

// Day 2 is the one out of balance: debits 30 + 50 = 80 against credits of 30 leave 50, while days
// 1 and 3 have equal sides. The entries belong to users 901 (the default) and 902, which gives the
// user grid its two rows.
TEST_F(ConsultaPageTest, DifferenceDayOpensTheSearchOnThatDay) {
  entry(5, 11, "100", QDate(2024, 3, 1), "DIA 1");
  entry(5, 11, "30", QDate(2024, 3, 2), "DIA 2", 902);
  entry(5, 0, "50", QDate(2024, 3, 2), "DIA 2 SÓ DÉBITO");
  entry(5, 11, "10", QDate(2024, 3, 3), "DIA 3", 902);
  auto search = makePage();
  DiferencaPage differences(modules, context, presenter);
  // The difference page fills this search page when a row is opened and asks by signal for it to
  // be shown, so the link is needed before an activation.
  differences.setSearchPage(search.get());
  QSignalSpy shown(&differences, &DiferencaPage::searchPageRequested);
  differences.setDates(QDate(2024, 3, 1), QDate(2024, 3, 3));
  differences.RunDifferences();
  // Balanced days are left out of the day grid, hence one row for three days with entries.
  ASSERT_EQ(differences.grdDia->model()->rowCount(), 1);
  EXPECT_EQ(differences.grdDia->model()->index(0, 0).data().toString(), QStringLiteral("02/03/2024"));
  // Column 3 holds the day's difference: 80 debit less 30 credit.
  EXPECT_EQ(differences.grdDia->model()->index(0, 3).data().toString(), QStringLiteral("50,00"));
  EXPECT_EQ(differences.grdUsuario->model()->rowCount(), 2);

  differences.dayActivated(0);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(search->cboCampo->currentText(), QStringLiteral("Data"));
  EXPECT_EQ(search->edtDataInicial->date(), QDate(2024, 3, 2));
  EXPECT_EQ(search->edtDataFinal->date(), QDate(2024, 3, 2));
  // The day search is not limited to the faulty entry; the balanced one of the same day is listed
  // as well.
  EXPECT_EQ(histories(*search), (QStringList{QStringLiteral("DIA 2"), QStringLiteral("DIA 2 SÓ DÉBITO")}));

  // A user row lists that user's entries of the page's dates.
  differences.userActivated(1);
  EXPECT_FALSE(search->chkPeriodo->isChecked());
  // Row 1 is user 902, who posted on days 2 and 3; the other two entries belong to 901.
  EXPECT_EQ(histories(*search), (QStringList{QStringLiteral("DIA 2"), QStringLiteral("DIA 3")}));

  // The one unbalanced group: the one-sided entry.
  ASSERT_EQ(differences.grdGrupo->model()->rowCount(), 1);
  differences.groupActivated(0);
  EXPECT_EQ(histories(*search), QStringList{QStringLiteral("DIA 2 SÓ DÉBITO")});
  // A day, a user and a group were opened, with one request for the search page from each.
  EXPECT_EQ(shown.count(), 3);
  EXPECT_EQ(presenter.texts(), QStringList());
}

// Entries taken out of their group ("Remover Grupo") form one difference
// row without a number; opening it would search group 0.
TEST_F(ConsultaPageTest, DifferenceRowOfUngroupedEntriesOpensNothing) {
  const Posted alone = entry(5, 0, "50", QDate(2024, 3, 2), "SEM GRUPO");
  // Takes the entry out of its group directly in the table, before either page reads it.
  exec(QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = null where ID_EMPRESA = 1 and "
                      "ID_LANCAMENTO = :L and ID_ITEM = :I"),
       {{QStringLiteral("L"), alone.batch}, {QStringLiteral("I"), alone.item}});
  auto search = makePage();
  searchDates(*search, QDate(2024, 3, 2), QDate(2024, 3, 2));
  // Puts a known row in the search grid first, so that the check after the activation can tell an
  // untouched grid from a newly searched one.
  ASSERT_EQ(histories(*search), QStringList{QStringLiteral("SEM GRUPO")});
  DiferencaPage differences(modules, context, presenter);
  differences.setSearchPage(search.get());
  QSignalSpy shown(&differences, &DiferencaPage::searchPageRequested);
  differences.setDates(QDate(2024, 3, 1), QDate(2024, 3, 3));
  differences.RunDifferences();
  ASSERT_EQ(differences.grdGrupo->model()->rowCount(), 1);
  // The row has no group number to show, so its first column is empty text instead of 0.
  EXPECT_EQ(differences.grdGrupo->model()->index(0, 0).data().toString(), QString());
  differences.groupActivated(0);
  // No request for the search page, and below the grid keeps its row and no message appears: the
  // activation has no effect at all.
  EXPECT_EQ(shown.count(), 0);
  EXPECT_EQ(histories(*search), QStringList{QStringLiteral("SEM GRUPO")});
  EXPECT_EQ(presenter.texts(), QStringList());
}

TEST_F(ConsultaPageTest, GroupItemsNeedTheEditRightAndReachTheGroupOperations) {
  // Two one-sided entries, 100 in debit and 99 in credit, so that grouping them later fails by 1.
  entry(5, 0, "100", QDate(2024, 3, 5), "DÉBITO");
  entry(0, 11, "99", QDate(2024, 3, 5), "CRÉDITO");
  auto page = makePage();
  searchDates(*page, QDate(2024, 3, 5), QDate(2024, 3, 5));
  select(*page, {0, 1});

  context.CanEdit = false;
  // The menu is not opened; sending its signal is enough to have the items switched on or off. It
  // has to be sent again after a change of rights or selection, or the items keep their earlier
  // state.
  emit page->popLancamento->aboutToShow();
  EXPECT_FALSE(page->actCriarGrupo->isEnabled());
  EXPECT_FALSE(page->actRemoverGrupo->isEnabled());
  // Selecting changes no data, so this item does not depend on the edit right, unlike the group
  // and account items around it.
  EXPECT_TRUE(page->actSelecionarTudo->isEnabled());
  EXPECT_FALSE(page->actAlterarConta->isEnabled());

  // Every posted entry has a group of its own: they are taken out of it
  // first, and the grid is read again keeping the rows.
  context.CanEdit = true;
  emit page->popLancamento->aboutToShow();
  ASSERT_TRUE(page->actRemoverGrupo->isEnabled());
  page->actRemoverGrupo->trigger();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Os Lançamentos foram desagrupados!")});
  // A null group number converts to 0, so this holds for rows that are in no group.
  for (const db::Row& row : page->rows())
    EXPECT_EQ(row.value(QStringLiteral("ID_ITEM_GRUPO")).toInt(), 0);
  // The grid was read again by the ungrouping, so the two rows are selected afresh before the menu
  // is asked once more.
  select(*page, {0, 1});
  emit page->popLancamento->aboutToShow();
  ASSERT_TRUE(page->actCriarGrupo->isEnabled());
  page->actCriarGrupo->trigger();
  const QStringList errors = presenter.texts(MessageKind::Error);
  // Checked before errors[0] is read; on a failure the joined texts are printed, which shows what
  // was reported instead.
  ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
  // Start and end of the message are compared separately, leaving the text between them open.
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Total de Débitos difere do total de Crédito! ")));
  EXPECT_TRUE(errors[0].endsWith(QStringLiteral(" Tot Débito: 100 Tót Crédito: 99, operação abortada.")));
  // The refused grouping leaves both entries listed.
  EXPECT_EQ(page->rows().size(), 2u);
}

TEST_F(ConsultaPageTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  // An ordinary run leaves the variable unset and the test counts as skipped, not as passed or
  // failed.
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Turned on before the page is built, so that the picture is taken with branches and cost
  // centres in use.
  context.UseBranches = context.UseCostCentres = true;
  // The entries differ on purpose: one of type 'I' with an exporting system, one of type 'E', a
  // plain one and a one-sided one, so the picture shows several kinds of row.
  const Posted imported = entry(5, 11, "1250.5", QDate(2024, 3, 4), "NOTA FISCAL 1234");
  exec(QStringLiteral(
           "update ITEM_LANCAMENTO set IT_TIPO = 'I', IT_SISTEMA_EXPORTADOR = '0' where ID_ITEM = :I"),
       {{QStringLiteral("I"), imported.item}});
  const Posted closing = entry(5, 11, "80", QDate(2024, 3, 31), "ENCERRAMENTO DO MÊS");
  exec(QStringLiteral("update ITEM_LANCAMENTO set IT_TIPO = 'E' where ID_ITEM = :I"),
       {{QStringLiteral("I"), closing.item}});
  entry(5, 11, "300", QDate(2024, 3, 10), "PAGAMENTO FORNECEDOR A");
  entry(5, 0, "45.9", QDate(2024, 3, 12), "TARIFA BANCÁRIA");
  auto page = makePage();
  searchDates(*page, QDate(2024, 3, 1), QDate(2024, 3, 31));
  select(*page, {1});
  page->grdConsulta->setCurrentIndex(page->grdConsulta->model()->index(0, 1));
  // Lets pending layout and paint events run before the page is grabbed.
  QApplication::processEvents();
  ASSERT_TRUE(page->grab().save(QDir(folder).filePath(QStringLiteral("journal-consulta.png"))));

  DiferencaPage differences(modules, context, presenter);
  differences.resize(1100, 500);
  differences.show();
  // No dates are set here, so the page runs over the ones it starts with.
  differences.RunDifferences();
  QApplication::processEvents();
  ASSERT_TRUE(differences.grab().save(QDir(folder).filePath(QStringLiteral("journal-diferenca.png"))));
}

} // namespace
