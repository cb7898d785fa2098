// The workbench's ledger and trial-balance pages in the window, offscreen:
// the trial balance opening on the whole chart, its analytic rows in blue
// and a double-click opening their ledger with the same dates and ranges, a ledger row
// loading its entry, the code edits' keys, and the dates and amounts of the
// ledger, search and difference grids shown in full. With LD_SCREENSHOT_DIR
// set it also saves a picture of each page there.

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/LedgerPage.h"
#include "journal/ui/BalancetePage.h"
#include "journal/ui/ConsultaPage.h"
#include "journal/ui/DiferencaPage.h"
#include "journal/ui/DlgCadLancamentosContabeis.h"
#include "journal/ui/EntryPage.h"
#include "journal/ui/RazaoPage.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <utility>
#include <vector>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Opens the complete workbench window on a database and follows the user from page to page: from
// the trial balance to a ledger, from the ledger to an entry, and through the ledger's code edit.
// The tests post their entries first, open the window with open(), show a page, act on it by key,
// mouse or button, and then read the widgets and the recorded messages. The pages belong to one
// window, so what one hands on, such as account, dates or ranges, is checked on the next. The
// expected amounts come from samples() or, in the width test, from entries with one side only.
class LedgerPagesTest : public JournalWindowDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalWindowDb::SetUp();
    session.Empresa = 1;
  }

  // Posts a balanced entry in company 1, given the local numbers of the debit and the credit
  // account. The history arrives as UTF-8 bytes, so accented texts such as "COMPRA VEÍCULO" need
  // fromUtf8.
  void entry(int debitLocal, int creditLocal, const char* amount, QDate date, const char* history) {
    Entry e;
    e.company = 1;
    e.debit = {account(1, debitLocal)};
    e.credit = {account(1, creditLocal)};
    e.amount = money(amount);
    e.date = date;
    e.history = QString::fromUtf8(history);
    post(e);
  }

  // Loads the session properties before the window is built on the same modules. The callback
  // takes three strings and answers with an empty optional, so the window never gets a text from
  // it, and the settings file lies in the fixture's temporary directory. The caller owns the
  // window, and with it the pages the tests reach through its members.
  std::unique_ptr<TDlgCadLancamentosContabeis> open() {
    fw::LoadSessionProperties(modules);
    auto w = std::make_unique<TDlgCadLancamentosContabeis>(
        modules, presenter,
        [](const QString&, const QString&, const QString&) { return std::optional<QString>(); },
        settings.filePath(QStringLiteral("Davazedu.ini")));
    // Grants browsing and all three kinds of change, so that rights do not stand in the way of
    // what the tests do.
    w->setRights({fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete});
    w->resize(1280, 800);
    w->show();
    return w;
  }

  // Returns the first row whose displayed text matches, or -1, which callers rule out before using
  // it as a row. Cells are trimmed, so padding around a name does not matter.
  static int rowOf(const QTableView* grid, int column, const QString& text) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, column).data().toString().trimmed() == text) return r;
    return -1;
  }

  // Reads the colour the model gives to column 1. A row without one yields a default QBrush, which
  // is black, so it still compares as different from the blue of analytic rows.
  static QColor colourAt(const QTableView* grid, int row) {
    return grid->model()->index(row, 1).data(Qt::ForegroundRole).value<QBrush>().color();
  }

  // Account 5 receives 1000, pays 250 and 400 and gets 80.50 back, which leaves 430.50. Account 11
  // is debited 250 and credited 80.50. The ledger tests rest on these figures.
  void samples() {
    entry(5, 13, "1000", QDate(2024, 2, 1), "CAPITAL INTEGRALIZADO");
    entry(11, 5, "250", QDate(2024, 3, 4), "PAGAMENTO FORNECEDOR");
    entry(6, 5, "400", QDate(2024, 3, 8), "COMPRA VEÍCULO");
    entry(5, 11, "80.50", QDate(2024, 3, 15), "DEVOLUÇÃO");
  }

  QTemporaryDir settings;
};

TEST_F(LedgerPagesTest, TrialBalanceRowOpensItsLedgerAndALedgerRowItsEntry) {
  samples();
  const auto w = open();
  w->ShowPage(WorkbenchPage::Balancete);
  BalancetePage* trial = w->balancetePage;
  EXPECT_EQ(w->ntbLancamento->currentWidget(), trial);
  // The range opens on the chart's first and last account.
  EXPECT_EQ(trial->edtContaInicial->text(), QStringLiteral("1001"));
  // With the range open to the whole chart, the test can run the trial balance without typing an
  // account.
  EXPECT_EQ(trial->cboContaInicial->currentText(), QStringLiteral("ATIVO"));
  EXPECT_EQ(trial->edtContaFinal->text(), QStringLiteral("1013"));
  EXPECT_EQ(trial->cboContaFinal->currentText(), QStringLiteral("CAPITAL SOCIAL"));
  EXPECT_EQ(trial->edtDataInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(trial->edtDataFinal->date(), QDate(2024, 3, 31));

  trial->btnExecutar->click();
  ASSERT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
  const int ativo = rowOf(trial->grdBalancete, 1, QStringLiteral("ATIVO"));
  const int caixa = rowOf(trial->grdBalancete, 1, QStringLiteral("CAIXA"));
  // Both must be found, because the rows are used as model indexes below.
  ASSERT_GE(ativo, 0);
  ASSERT_GE(caixa, 0);
  EXPECT_EQ(colourAt(trial->grdBalancete, caixa), QColor(61, 115, 167));
  EXPECT_NE(colourAt(trial->grdBalancete, ativo), QColor(61, 115, 167));
  // Column 0 shows the account code; account(1, 5) appears as 1005.
  EXPECT_EQ(trial->grdBalancete->model()->index(caixa, 0).data().toString(), QStringLiteral("1005"));

  // A synthetic row opens nothing.
  trial->grdBalancete->setCurrentIndex(trial->grdBalancete->model()->index(ativo, 0));
  // Return on the current row stands in for the double-click, which a test of its own covers.
  QTest::keyClick(trial->grdBalancete, Qt::Key_Return);
  EXPECT_EQ(w->ntbLancamento->currentWidget(), trial);

  // Changed without running the trial balance again, so the ledger has to take its dates from the
  // edits as they stand when the row is opened.
  trial->edtDataInicial->setDate(QDate(2024, 3, 5));
  trial->grdBalancete->setCurrentIndex(trial->grdBalancete->model()->index(caixa, 0));
  QTest::keyClick(trial->grdBalancete, Qt::Key_Return);
  RazaoPage* ledger = w->razaoPage;
  ASSERT_EQ(w->ntbLancamento->currentWidget(), ledger);
  EXPECT_EQ(ledger->edtConta->text(), QStringLiteral("1005"));
  EXPECT_EQ(ledger->cboConta->currentText(), QStringLiteral("CAIXA"));
  EXPECT_EQ(ledger->edtDataInicial->date(), QDate(2024, 3, 5));
  EXPECT_EQ(ledger->edtDataFinal->date(), QDate(2024, 3, 31));
  // 1000 - 250 before the 5th; then -400 and +80,50.
  EXPECT_EQ(ledger->lblSaldoAnterior->text(), QStringLiteral("750,00"));
  // The totals cover the ledger's period only: the 80.50 of 15 March as debit and the 400 of 8
  // March as credit.
  EXPECT_EQ(ledger->lblTotalDebito->text(), QStringLiteral("80,50"));
  EXPECT_EQ(ledger->lblTotalCredito->text(), QStringLiteral("400,00"));
  // Previous balance plus debits minus credits: 750 + 80.50 - 400 = 430.50.
  EXPECT_EQ(ledger->lblSaldoAtual->text(), QStringLiteral("430,50"));
  EXPECT_EQ(ledger->lblContaPai->text(), QStringLiteral("CAIXA E BANCOS"));
  // Only the entries of 8 and 15 March fall in the period, the earlier one first.
  ASSERT_EQ(ledger->grdRazao->model()->rowCount(), 2);
  EXPECT_EQ(ledger->grdRazao->model()->index(0, 2).data().toString(), QStringLiteral("COMPRA VEÍCULO"));

  ledger->grdRazao->setCurrentIndex(ledger->grdRazao->model()->index(0, 0));
  QTest::keyClick(ledger->grdRazao, Qt::Key_Return);
  EXPECT_EQ(w->ntbLancamento->currentWidget(), w->entryPage);
  // The row opens its own entry for editing instead of starting a new one, and the draft already
  // holds that entry's history.
  EXPECT_EQ(w->state().context().Mode, WorkbenchMode::Edit);
  EXPECT_EQ(w->state().draft().history, QStringLiteral("COMPRA VEÍCULO"));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LedgerPagesTest, DoubleClickOnAnAnalyticRowCarriesTheRangesToItsLedger) {
  samples();
  const auto w = open();
  // Taken by reference, so the flags set next reach the window's own context and not a copy.
  WorkbenchContext& ctx = w->state().context();
  ctx.UseBranches = ctx.UseCostCentres = true;
  w->ShowPage(WorkbenchPage::Balancete);
  BalancetePage* trial = w->balancetePage;
  // Four different numbers, so a bound that landed in the wrong field would show up in the
  // request.
  trial->edtFilialInicial->setText(QStringLiteral("1"));
  trial->edtFilialFinal->setText(QStringLiteral("3"));
  trial->edtCustoInicial->setText(QStringLiteral("2"));
  trial->edtCustoFinal->setText(QStringLiteral("4"));
  trial->btnExecutar->click();
  ASSERT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
  QTableView* grid = trial->grdBalancete;
  const int caixa = rowOf(grid, 1, QStringLiteral("CAIXA"));
  ASSERT_GE(caixa, 0);
  // The row must be in view first, since the click position is worked out from its rectangle in
  // the viewport.
  grid->scrollTo(grid->model()->index(caixa, 1));
  const QPoint at = grid->visualRect(grid->model()->index(caixa, 1)).center();
  // Sent to the viewport, where item views receive their mouse events. The single click comes
  // first because the view accepts a double-click only on the index that was pressed before.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);

  RazaoPage* ledger = w->razaoPage;
  ASSERT_EQ(w->ntbLancamento->currentWidget(), ledger);
  EXPECT_EQ(ledger->edtConta->text(), QStringLiteral("1005"));
  EXPECT_EQ(ledger->edtDataInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(ledger->edtDataFinal->date(), QDate(2024, 3, 31));
  // The request holds what the ledger was asked for, so it proves that branch and cost centre
  // bounds arrived in their own places.
  const BalanceRanges ranges = ledger->request().ranges;
  EXPECT_EQ(ranges.branchFrom, 1);
  EXPECT_EQ(ranges.branchTo, 3);
  EXPECT_EQ(ranges.costFrom, 2);
  EXPECT_EQ(ranges.costTo, 4);
  EXPECT_EQ(ledger->cboConta->currentText(), QStringLiteral("CAIXA"));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LedgerPagesTest, LedgerCodeEditKeys) {
  samples();
  const auto w = open();
  w->ShowPage(WorkbenchPage::Razao);
  RazaoPage* ledger = w->razaoPage;
  // LALUR and FCont on an empty ledger do nothing.
  w->menLalur->trigger();
  w->menFcont->trigger();
  EXPECT_TRUE(presenter.texts().isEmpty());
  // The run button says nothing about an empty code; Enter in the code asks for one.
  ledger->btnExecutar->click();
  EXPECT_TRUE(presenter.texts().isEmpty());
  QTest::keyClick(ledger->edtConta, Qt::Key_Return);
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Informe a Conta corretamente !!!")});
  // Empties the record, so the check at the end of the test covers only the steps after the
  // expected error.
  presenter.clear();

  // Leaving the code shows the account's name; Enter runs the ledger.
  ledger->edtConta->setText(QStringLiteral("1011"));
  // The event is sent directly, so the test does not depend on which widget has the focus
  // offscreen.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(ledger->edtConta, &out);
  EXPECT_EQ(ledger->cboConta->currentText(), QStringLiteral("FORNECEDOR A"));
  QTest::keyClick(ledger->edtConta, Qt::Key_Return);
  // The two entries that touch account 11, on 4 and 15 March.
  EXPECT_EQ(ledger->grdRazao->model()->rowCount(), 2);
  // This account counts credit as positive: 80.50 - 250 = -169.50.
  EXPECT_EQ(ledger->lblSaldoAtual->text(), QStringLiteral("-169,50"));

  // Choosing a name writes its code.
  const int fornecedor = ledger->cboConta->findText(QStringLiteral("VEÍCULOS"));
  ASSERT_GE(fornecedor, 0);
  ledger->cboConta->setCurrentIndex(fornecedor);
  // Emitted by hand, since setCurrentIndex changes the combo without the signal that tells of a
  // user's choice.
  emit ledger->cboConta->activated(fornecedor);
  EXPECT_EQ(ledger->edtConta->text(), QStringLiteral("1006"));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
}

// The ledger's "Data", "Débito" and "Crédito", the search grid's accounts,
// date and amount and the difference grids' dates and amounts show their
// cells in full inside the grid, at the width the workbench has docked in a
// 1280-pixel main window; a later run with small amounts keeps the room for
// 999.999.999,99.
TEST_F(LedgerPagesTest, DatesAndAmountsShowInFull) {
  // One side each: the days, the user's difference and the groups are
  // unbalanced, no total passes 999.999.999,99.
  const auto oneSided = [this](bool debit, const char* amount, QDate date) {
    Entry e;
    e.company = 1;
    // Account 0 leaves a side empty, so the whole amount stands on the other one.
    e.debit = {debit ? account(1, 5) : 0};
    e.credit = {debit ? 0 : account(1, 5)};
    e.amount = money(amount);
    e.date = date;
    post(e);
  };
  // The debit on the 5th and the credit on the 6th cancel out over the period, while each day on
  // its own is off by the full amount.
  oneSided(true, "999999999.99", QDate(2024, 3, 5));
  oneSided(false, "999999999.99", QDate(2024, 3, 6));
  // Dated after 19 March, so the first run sees only the large amounts and the second only the
  // small ones.
  entry(5, 11, "10", QDate(2024, 3, 20), "TROCO");
  oneSided(true, "10", QDate(2024, 3, 21));
  const auto w = open();
  w->resize(975, 760);

  struct Grid {
    const char* name;
    QTableView* view;
    QStringList columns;  // shown in full
    QStringList keepRoom; // their width kept for big amounts and dates
  };
  // Finds a column by its caption, so the test does not depend on the order of columns; -1 means
  // there is none.
  const auto columnOf = [](const QTableView* grid, const QString& caption) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
  };
  // The search grid's two account columns appear only in the first list: their names must fit
  // after the first run, but their widths may shrink in a later one.
  const std::vector<Grid> grids{
      {"ledger",
       w->razaoPage->grdRazao,
       {QStringLiteral("Data"), QStringLiteral("Débito"), QStringLiteral("Crédito")},
       {QStringLiteral("Data"), QStringLiteral("Débito"), QStringLiteral("Crédito")}},
      {"search",
       w->consultaPage->grdConsulta,
       {QStringLiteral("Conta Débito"), QStringLiteral("Conta Crédito"), QStringLiteral("Data"),
        QStringLiteral("Valor")},
       {QStringLiteral("Data"), QStringLiteral("Valor")}},
      {"day differences",
       w->diferencaPage->grdDia,
       {QStringLiteral("Dia"), QStringLiteral("Crédito"), QStringLiteral("Débito"),
        QStringLiteral("Diferença")},
       {QStringLiteral("Dia"), QStringLiteral("Crédito"), QStringLiteral("Débito"),
        QStringLiteral("Diferença")}},
      {"user differences",
       w->diferencaPage->grdUsuario,
       {QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Diferença")},
       {QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Diferença")}},
      {"group differences",
       w->diferencaPage->grdGrupo,
       {QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Valor")},
       {QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Valor")}},
  };
  // Fills all five grids for one period, showing each page before it is run, and ends with the
  // events processed so that the column widths are settled when they are read.
  const auto run = [&](const QDate& from, const QDate& to) {
    w->ShowPage(WorkbenchPage::Razao);
    w->razaoPage->showAccount(account(1, 5), from, to, BalanceRanges{});
    w->ShowPage(WorkbenchPage::Consulta);
    w->consultaPage->searchDay(from); // the field "Data"
    // searchDay is given only the first day, so the full period is set after it and before the
    // search.
    w->consultaPage->setDataDates(from, to);
    w->consultaPage->RunSearch();
    w->ShowPage(WorkbenchPage::Diferenca);
    w->diferencaPage->setDates(from, to);
    w->diferencaPage->RunDifferences();
    QApplication::processEvents();
  };

  run(QDate(2024, 3, 1), QDate(2024, 3, 19));
  ASSERT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
  // Keyed by grid and column, since the same column numbers occur in several grids.
  std::map<std::pair<const QTableView*, int>, int> widths;
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.name);
    // An empty grid would pass the width check without measuring a single amount.
    ASSERT_GE(g.view->model()->rowCount(), 1);
    for (const QString& caption : g.columns) {
      SCOPED_TRACE(caption.toStdString());
      const int c = columnOf(g.view, caption);
      // The check below casts to QAbstractItemView because sizeHintForColumn is public there but
      // protected in QTableView.
      ASSERT_GE(c, 0);
      // The widest cell as the grid's delegate measures it.
      EXPECT_GE(g.view->columnWidth(c), static_cast<const QAbstractItemView*>(g.view)->sizeHintForColumn(c));
      // Records the width reached with the large amounts, for comparison after the second run.
      widths[{g.view, c}] = g.view->columnWidth(c);
    }
  }
  // Each grid on its page, its columns inside the grid.
  for (const auto& [page, views] : std::vector<std::pair<WorkbenchPage, std::vector<const Grid*>>>{
           {WorkbenchPage::Razao, {&grids[0]}},
           {WorkbenchPage::Consulta, {&grids[1]}},
           {WorkbenchPage::Diferenca, {&grids[2], &grids[3], &grids[4]}}}) {
    // Each page is brought to the front and laid out again, so that its viewport width is the real
    // one.
    w->ShowPage(page);
    QApplication::processEvents();
    for (const Grid* g : views)
      for (const QString& caption : g->columns) {
        const int c = columnOf(g->view, caption);
        // The position counts from the viewport's left edge, so position plus width is the
        // column's right edge: a column at 300 with width 120 needs a viewport of at least 420.
        EXPECT_LE(g->view->columnViewportPosition(c) + g->view->columnWidth(c), g->view->viewport()->width())
            << g->name << " " << caption.toStdString();
      }
  }

  // This period holds only amounts of 10, for which much narrower columns would do.
  run(QDate(2024, 3, 20), QDate(2024, 3, 31));
  for (const Grid& g : grids)
    for (const QString& caption : g.keepRoom) {
      const int c = columnOf(g.view, caption);
      // Each caption in keepRoom is also in that grid's columns, so the first run has stored a
      // width; for a missing key the map would insert 0 and the check would always pass.
      const int before = widths[{g.view, c}];
      EXPECT_GE(g.view->columnWidth(c), before) << g.name << " " << caption.toStdString();
    }
  // The stored balances agree with the entries even though some entries have only one side.
  EXPECT_EQ(invariant(), QString());
}

TEST_F(LedgerPagesTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Posted before the window opens, so the trial balance and the ledger have rows to show.
  samples();
  const auto w = open();
  w->ShowPage(WorkbenchPage::Balancete);
  w->balancetePage->btnExecutar->click();
  QApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QStringLiteral("lancamentos-balancete.png"))));
  const int caixa = rowOf(w->balancetePage->grdBalancete, 1, QStringLiteral("CAIXA"));
  // Calls the page's handler directly, so this picture needs neither key nor mouse events to reach
  // the ledger.
  w->balancetePage->rowActivated(caixa);
  QApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QStringLiteral("lancamentos-razao.png"))));

  Entry oneSided; // a day, a user and a group out of balance
  oneSided.company = 1;
  oneSided.debit = {account(1, 5)};
  oneSided.credit = {0};
  oneSided.amount = money("999999999.99");
  oneSided.date = QDate(2024, 3, 22);
  // Posted only after the first two pictures, so the trial balance and the ledger show the plain
  // samples while the search and the differences include this amount.
  post(oneSided);
  w->ShowPage(WorkbenchPage::Consulta);
  w->consultaPage->setDataDates(QDate(2024, 3, 1), QDate(2024, 3, 31));
  w->consultaPage->RunSearch();
  QApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QStringLiteral("lancamentos-consulta.png"))));
  w->ShowPage(WorkbenchPage::Diferenca);
  // Uses the dates the page already has; none are set here, unlike in the width test.
  w->diferencaPage->RunDifferences();
  QApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QStringLiteral("lancamentos-diferenca.png"))));
}

} // namespace
