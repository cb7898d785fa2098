// The entry-typing dialogs offscreen: their texts, the keys of their edits,
// how they find and choose rows and what they return. With
// LD_SCREENSHOT_DIR set, Screenshot saves a picture of each there.

#include "tests/journal/db/JournalFixture.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/DlgContaSelLanc.h"
#include "journal/ui/DlgLocateLancamento.h"
#include "journal/ui/DlgSelFilialCusto.h"
#include "journal/ui/DlgSelectConta.h"
#include "journal/ui/DlgShowHistorico.h"
#include "journal/ui/DlgViewDiferenca.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountTreeView.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Shows a window and waits until it is active. QApplication::focusWidget() answers for the active
// window only, so tests that check the focus depend on this. The function returns void because
// ASSERT_TRUE needs that; a failure leaves this helper but not the test that called it.
void activate(QWidget* w) {
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A branch list of three rows, as the side of an account linked to three
// branches offers it.
std::unique_ptr<TDlgSelectConta> branchDialog() {
  // Of the three flags only the last is set, which makes this a list of branches, titled "Filial".
  const AccountLinkList list = accountLinkList({1, 1005, 0, 0, false, false, true});
  // The values are picked for the searches. Code 1 is also the start of 12, and 2 is the start of
  // 20 but no code itself. Two names start with FILIAL, one of them in lower case, so the name
  // search has to ignore case and settle for the first match.
  std::vector<AccountLinkRow> rows(3);
  rows[0].branch = 1;
  rows[0].branchName = QStringLiteral("MATRIZ");
  rows[1].branch = 12;
  rows[1].branchName = QStringLiteral("FILIAL SUL");
  rows[2].branch = 20;
  rows[2].branchName = QStringLiteral("filial norte");
  return std::make_unique<TDlgSelectConta>(list, rows, QStringLiteral("CAIXA"));
}

// Fixture for dialogs that take their rows as arguments and need no database. The presenter isn't
// handed to them, yet their messages arrive in it, so it has to live as long as the test does.
class EntryDialogsTest : public ::testing::Test {
protected:
  void SetUp() override { test::QtTestApplication::ensure(); }
  test::RecordingPresenter presenter;
};

TEST_F(EntryDialogsTest, SelectContaShowsTheListAndItsTexts) {
  const auto dialog = branchDialog();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Filial"));
  EXPECT_EQ(dialog->def_labComentario->text(), QStringLiteral("Selecione uma Filial"));
  EXPECT_EQ(
      dialog->def_labDescComentario->text(),
      QStringLiteral("Digite o texto a ser pesquisado na caixa abaixo e em seguida tecle ENTER ou clique no "
                     "botão OK."));
  EXPECT_EQ(dialog->labPrompt->text(), QStringLiteral("CAIXA"));
  EXPECT_EQ(dialog->btnOk->text(), QStringLiteral("&OK"));
  // The size is asserted first because item() returns null for a missing cell, and the reads below
  // would then crash.
  ASSERT_EQ(dialog->grdItens->rowCount(), 3);
  ASSERT_EQ(dialog->grdItens->columnCount(), 2);
  EXPECT_EQ(dialog->grdItens->item(1, 0)->text(), QStringLiteral("12"));
  EXPECT_EQ(dialog->grdItens->item(1, 1)->text(), QStringLiteral("FILIAL SUL"));
  EXPECT_EQ(dialog->grdItens->columnWidth(0), 150);
  EXPECT_EQ(dialog->grdItens->columnWidth(1), 300);
}

TEST_F(EntryDialogsTest, SelectContaCodeEditTakesDigitsAndFindsTheExactCode) {
  const auto dialog = branchDialog();
  activate(dialog.get());
  // Letters, the dash and the space are dropped one by one, so "1a-2 x" leaves "12".
  QTest::keyClicks(dialog->edtCodigo, QStringLiteral("1a-2 x"));
  EXPECT_EQ(dialog->edtCodigo->text(), QStringLiteral("12"));
  // Editing keys have to pass the digit filter, or a wrong digit could not be taken back.
  QTest::keyClick(dialog->edtCodigo, Qt::Key_Backspace);
  EXPECT_EQ(dialog->edtCodigo->text(), QStringLiteral("1"));
  QTest::keyClicks(dialog->edtCodigo, QStringLiteral("2"));
  // Return looks for the whole code: "12" is in row 1. The focus moves to the grid and the edit
  // empties, ready for another search.
  QTest::keyClick(dialog->edtCodigo, Qt::Key_Return);
  EXPECT_EQ(dialog->currentRow(), 1);
  EXPECT_EQ(QApplication::focusWidget(), dialog->grdItens);
  EXPECT_TRUE(dialog->edtCodigo->text().isEmpty());
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_TRUE(dialog->isVisible()) << "finding a code does not choose";

  // "2" is a prefix of no code exactly: the row stays, the edit empties.
  QTest::keyClicks(dialog->edtCodigo, QStringLiteral("2"));
  // Enter on the keypad is a different key code from Return, and it has to search as well.
  QTest::keyClick(dialog->edtCodigo, Qt::Key_Enter);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Código não encontrado!")});
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_EQ(dialog->currentRow(), 1);
  EXPECT_TRUE(dialog->edtCodigo->text().isEmpty());
}

TEST_F(EntryDialogsTest, SelectContaNameEditLocatesAndChooses) {
  const auto dialog = branchDialog();
  activate(dialog.get());
  // The typed capitals match "filial norte" in row 2, already while typing and without Return.
  QTest::keyClicks(dialog->edtNome, QStringLiteral("FILIAL N"));
  EXPECT_EQ(dialog->currentRow(), 2) << "case is ignored";
  QTest::keyClick(dialog->edtNome, Qt::Key_Backspace);
  // Two characters less leave "FILIAL", which fits rows 1 and 2; the search goes back up to row 1.
  QTest::keyClick(dialog->edtNome, Qt::Key_Backspace);
  EXPECT_EQ(dialog->currentRow(), 1) << "the first row starting with the text";
  // Return in the name edit accepts the located row at once, unlike the code edit, which only
  // finds it.
  QTest::keyClick(dialog->edtNome, Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->chosenRow(), 1);
}

TEST_F(EntryDialogsTest, SelectContaGridChoosesWithEnterAndDownLeadsToIt) {
  const auto dialog = branchDialog();
  activate(dialog.get());
  dialog->edtNome->setFocus();
  // Down in the edit hands the focus to the grid, so the following keys are sent there. Two steps
  // down end on row 2, the last one.
  QTest::keyClick(dialog->edtNome, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), dialog->grdItens);
  QTest::keyClick(dialog->grdItens, Qt::Key_Down);
  QTest::keyClick(dialog->grdItens, Qt::Key_Down);
  QTest::keyClick(dialog->grdItens, Qt::Key_Return);
  EXPECT_EQ(dialog->chosenRow(), 2);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  const auto cancelled = branchDialog();
  activate(cancelled.get());
  QTest::keyClick(cancelled->edtNome, Qt::Key_Escape);
  EXPECT_EQ(cancelled->result(), QDialog::Rejected);
  // A dialog left with Escape reports -1, so callers can tell no choice from row 0.
  EXPECT_EQ(cancelled->chosenRow(), -1);
}

TEST_F(EntryDialogsTest, ShowHistoricoChoosesByNameAndCancelGivesNothing) {
  // The second and third names share their start but differ in case. They are not in alphabetical
  // order, and the steps below rely on the list keeping the order given.
  const std::vector<IdName> histories = {{1, QStringLiteral("PAGAMENTO DE FORNECEDOR")},
                                         {2, QStringLiteral("Recebimento de cliente")},
                                         {5, QStringLiteral("RECEBIMENTO DE ALUGUEL")}};
  TsysDlgShowHistorico dialog(histories);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Histórico"));
  activate(&dialog);
  // "receb" locates the first match, id 2. Down leads into the grid, and one more Down there
  // reaches id 5.
  QTest::keyClicks(dialog.edtNome, QStringLiteral("receb"));
  QTest::keyClick(dialog.edtNome, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), dialog.grdHistorico);
  QTest::keyClick(dialog.grdHistorico, Qt::Key_Down);
  QTest::keyClick(dialog.grdHistorico, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.choice().id, 5);
  EXPECT_EQ(dialog.choice().description, QStringLiteral("RECEBIMENTO DE ALUGUEL"));

  TsysDlgShowHistorico cancelled(histories);
  activate(&cancelled);
  QTest::keyClicks(cancelled.edtNome, QStringLiteral("pag"));
  QTest::keyClick(cancelled.edtNome, Qt::Key_Escape);
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  // "pag" had located the first row, but a located row is not a choice: after Escape the id is 0
  // and the description empty.
  EXPECT_EQ(cancelled.choice().id, 0);
  EXPECT_TRUE(cancelled.choice().description.isEmpty());
}

TEST_F(EntryDialogsTest, LocateLivesWithTheWorkbenchAndKeepsItsNumbers) {
  // Held by a pointer so that the test can destroy it before the end and see what happens to its
  // dialog.
  auto workbench = std::make_unique<QWidget>();
  // The first call for a workbench creates its dialog, and later calls with the same workbench
  // return that one. The batch switch therefore counts only on the first call.
  TsysDlgLocateLancamento* first = TsysDlgLocateLancamento::forWorkbench(workbench.get(), true);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Localizar Lançamento"));
  first->setNumbers(7, 31);
  // Later uses get the same dialog, with the batch switch of the first.
  TsysDlgLocateLancamento* again = TsysDlgLocateLancamento::forWorkbench(workbench.get(), false);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->useBatches());
  EXPECT_EQ(again->batch(), 7);
  EXPECT_EQ(again->item(), 31);
  // Another workbench has its own.
  QWidget other;
  EXPECT_NE(TsysDlgLocateLancamento::forWorkbench(&other, true), first);

  // QPointer turns null when its object is deleted. It is set up before the reset because first
  // and again are plain pointers and must not be used afterwards.
  QPointer<TsysDlgLocateLancamento> watch(first);
  workbench.reset();
  EXPECT_TRUE(watch.isNull()) << "freed with the workbench";
}

TEST_F(EntryDialogsTest, LocateChecksTheNumbers) {
  TsysDlgLocateLancamento withBatches(true);
  activate(&withBatches);
  // isHidden() asks about the edit itself, whatever the state of its window.
  EXPECT_FALSE(withBatches.edtLote->isHidden());
  // Batch 0 with entry 4, then batch 3 with entry 0: each try has one number that isn't valid, so
  // each gives exactly one message and the dialog stays open.
  withBatches.setNumbers(0, 4);
  withBatches.btnLocalizarClick();
  withBatches.setNumbers(3, 0);
  withBatches.btnLocalizarClick();
  EXPECT_EQ(presenter.texts(),
            (QStringList{QStringLiteral("Informe um número válido para o lote !!!"),
                         QStringLiteral("Informe um número válido para o lançamento !!!")}));
  EXPECT_EQ(presenter.last().kind, MessageKind::Information);
  EXPECT_TRUE(withBatches.isVisible());
  // Typed numbers and Enter.
  withBatches.edtLote->selectAll();
  // The edit's content was selected first, so the typed 12 replaces the 3; without that the digits
  // would be added to it.
  QTest::keyClicks(withBatches.edtLote, QStringLiteral("12"));
  withBatches.edtLancamento->setFocus();
  withBatches.edtLancamento->selectAll();
  QTest::keyClicks(withBatches.edtLancamento, QStringLiteral("5"));
  // Return in the entry edit does the same as the button: both numbers are checked and the dialog
  // is accepted.
  QTest::keyClick(withBatches.edtLancamento, Qt::Key_Return);
  EXPECT_EQ(withBatches.result(), QDialog::Accepted);
  EXPECT_EQ(withBatches.batch(), 12);
  EXPECT_EQ(withBatches.item(), 5);

  presenter.clear();
  TsysDlgLocateLancamento noBatches(false);
  activate(&noBatches);
  EXPECT_TRUE(noBatches.edtLote->isHidden());
  EXPECT_TRUE(noBatches.labLote->isHidden());
  EXPECT_LE(noBatches.edtLancamento->x(), 23) << "the entry number takes the left edge";
  // Batch 0 was refused above but passes here, because a dialog without batches checks only the
  // entry number.
  noBatches.setNumbers(0, 2);
  noBatches.btnLocalizarClick();
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(noBatches.result(), QDialog::Accepted);
}

TEST_F(EntryDialogsTest, SelFilialCustoLooksTheCodeUpAtEveryChange) {
  const std::vector<IdName> branches = {{2, QStringLiteral("FILIAL CENTRO")},
                                        {12, QStringLiteral("FILIAL DOZE")},
                                        {3, QStringLiteral("MATRIZ")}};
  // The last argument is the id fixed so far. It chooses the starting row, MATRIZ for 3, and is
  // what a cancelled dialog gives back.
  TsysDlgSelFilialCusto dialog(TsysDlgSelFilialCusto::Kind::Branch, branches, 3);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fixar Filial / Centro Custo"));
  EXPECT_EQ(dialog.def_labDescComentario->text(), QStringLiteral("Selecione uma Filial"));
  // The kind decides which pair of edit and list can be used; the other pair stays disabled.
  EXPECT_TRUE(dialog.cboFilial->isEnabled());
  EXPECT_FALSE(dialog.cboCusto->isEnabled());
  EXPECT_FALSE(dialog.edtCusto->isEnabled());
  EXPECT_EQ(dialog.cboFilial->currentText(), QStringLiteral("MATRIZ"));
  activate(&dialog);
  // Branch 1 does not exist: the first digit already fails and the edit
  // empties, so the 2 that follows finds branch 2.
  QTest::keyClicks(dialog.edtFilial, QStringLiteral("12"));
  // A single message for two keys: the 1 fails and the 2 succeeds. As the lookup runs at each key,
  // the 12 in the list can't be reached by typing it digit by digit.
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Código não encontrado")});
  EXPECT_EQ(dialog.edtFilial->text(), QStringLiteral("2"));
  EXPECT_EQ(dialog.cboFilial->currentText(), QStringLiteral("FILIAL CENTRO"));
  QTest::keyClicks(dialog.edtFilial, QStringLiteral("x"));
  EXPECT_EQ(dialog.edtFilial->text(), QStringLiteral("2"));
  QTest::keyClick(dialog.edtFilial, Qt::Key_Backspace);
  EXPECT_EQ(dialog.cboFilial->currentIndex(), -1) << "an emptied edit clears the list";
  // Accepting with no row chosen gives 0.
  EXPECT_EQ(dialog.result(true), 0);
  // The argument is a row and not an id: row 1 holds branch 12, which is what result(true)
  // returns. This is how branch 12 can be chosen.
  dialog.cboFilial->setCurrentIndex(1);
  EXPECT_EQ(dialog.result(true), 12);
  EXPECT_EQ(dialog.result(false), 3) << "cancel keeps what was fixed";
  presenter.clear();

  // With 0 nothing is fixed yet, so the list starts without a choice and a cancel gives 0 again.
  TsysDlgSelFilialCusto costCentres(TsysDlgSelFilialCusto::Kind::CostCentre, {{4, QStringLiteral("VENDAS")}},
                                    0);
  EXPECT_EQ(costCentres.def_labDescComentario->text(), QStringLiteral("Selecione um Centro de Custo"));
  EXPECT_FALSE(costCentres.cboFilial->isEnabled());
  EXPECT_TRUE(costCentres.cboCusto->isEnabled());
  EXPECT_EQ(costCentres.cboCusto->currentIndex(), -1);
  activate(&costCentres);
  // A code of one digit is found with its first key, so no message comes up on the way.
  QTest::keyClicks(costCentres.edtCusto, QStringLiteral("4"));
  EXPECT_EQ(costCentres.cboCusto->currentText(), QStringLiteral("VENDAS"));
  EXPECT_EQ(costCentres.result(true), 4);
  EXPECT_EQ(costCentres.result(false), 0);
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(EntryDialogsTest, ContaSelLancNeedsAnAccount) {
  const std::vector<IdName> accounts = {{1005, QStringLiteral("CAIXA")},
                                        {1011, QStringLiteral("FORNECEDOR A")}};
  // The current account and the two dates are for display only in what follows: the name goes into
  // a read-only edit and the dates into the period label, written day first.
  TDlgContaSelLanc dialog(accounts, QStringLiteral("BANCO DO BRASIL"), QDate(2024, 3, 1), QDate(2024, 3, 31));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Alterar Lançamento"));
  EXPECT_EQ(dialog.def_labComentario->text(), QStringLiteral("Seleção de conta"));
  EXPECT_EQ(dialog.def_labDescComentario->text(),
            QStringLiteral("Selecione uma conta e tecle ENTER ou clique no botão Ok."));
  EXPECT_EQ(dialog.edtContaAtual->text(), QStringLiteral("BANCO DO BRASIL"));
  EXPECT_TRUE(dialog.edtContaAtual->isReadOnly());
  EXPECT_EQ(dialog.labPeriodo->text(), QStringLiteral("Período 01/03/2024 à 31/03/2024"));
  activate(&dialog);

  // Neither the code edit nor the list has a value yet, so the dialog reports it and stays open.
  dialog.btnOkClick();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Informe uma conta!")});
  EXPECT_TRUE(dialog.isVisible());

  QTest::keyClicks(dialog.edtCodigo, QStringLiteral("10a11"));
  EXPECT_EQ(dialog.edtCodigo->text(), QStringLiteral("1011"));
  // Return looks the code up and moves the list to the account, so edit and list agree: 1011 is
  // FORNECEDOR A.
  QTest::keyClick(dialog.edtCodigo, Qt::Key_Return);
  EXPECT_EQ(dialog.chosenAccount(), 1011);
  EXPECT_EQ(dialog.cboConta->currentText(), QStringLiteral("FORNECEDOR A"));

  // A choice in the lookup writes its id into the code edit.
  dialog.cboConta->setCurrentIndex(0);
  // QComboBox emits activated() only when a user picks a row, not when code sets the index, so the
  // test has to emit it to stand for the user's choice.
  emit dialog.cboConta->activated(0);
  EXPECT_EQ(dialog.edtCodigo->text(), QStringLiteral("1005"));

  dialog.btnOkClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosenAccount(), 1005);
}

// --- With a database ---------------------------------------------------------

class EntryDialogsDbTest : public JournalDb {
protected:
  // The Qt application is made before the database part, and the main connection is set last
  // because it comes from the database that JournalDb::SetUp prepares.
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 2;
    session.UserId = 1;
    modules.setMainConnection(database.connect());
  }

  // modules is built from session, so session has to be declared first and is destroyed after it.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
};

TEST_F(EntryDialogsDbTest, ViewDiferencaShowsTheUnbalancedDaysOfTheBatches) {
  const int batch = newBatch(2);
  const int otherBatch = newBatch(2);
  const Side caixa{account(2, 5)};
  const Side fornecedor{account(2, 11)};
  // Posts one entry of company 2 in batch b. An empty side, passed as {}, gives an entry with a
  // debit or a credit only, which is how a day gets out of balance.
  auto entry = [&](const Side& d, const Side& c, const char* amount, QDate date, int b) {
    Entry e;
    e.company = 2;
    e.debit = d;
    e.credit = c;
    e.amount = money(amount);
    e.date = date;
    e.byBatch = true;
    e.batch = b;
    post(e);
  };
  // Of batch's three days, 5 March has only a debit of 100, 6 March is balanced with 50 on both
  // sides, and 7 March has only a credit of 30.25. The other batch adds a credit of 7 on 8 March.
  entry(caixa, {}, "100", QDate(2024, 3, 5), batch);
  entry(caixa, fornecedor, "50", QDate(2024, 3, 6), batch);
  entry({}, fornecedor, "30.25", QDate(2024, 3, 7), batch);
  entry({}, fornecedor, "7", QDate(2024, 3, 8), otherBatch);
  // Entries with one side are allowed by the books' own check; only the dialog points them out.
  ASSERT_EQ(invariant(), QString());

  TsysDlgViewDiferenca dialog(modules);
  // With the same batch at both ends the title names it once, filled with zeros to five digits:
  // batch 7 would read 00007.
  ASSERT_TRUE(dialog.load(batch, batch, QDate(2024, 3, 1), QDate(2024, 3, 31)));
  EXPECT_EQ(dialog.windowTitle(),
            QStringLiteral("Diferença por Período Lote: %1").arg(batch, 5, 10, QLatin1Char('0')));
  // Two rows, for 5 and 7 March. The balanced 6 March is left out of the grid and of the totals,
  // so its 50 doesn't show up in the debit of 100,00.
  ASSERT_EQ(dialog.grdDiferenca->rowCount(), 2);
  EXPECT_EQ(dialog.grdDiferenca->item(0, 0)->text(), QStringLiteral("05/03/2024"));
  EXPECT_EQ(dialog.grdDiferenca->item(1, 3)->text(), QStringLiteral("30,25"));
  EXPECT_EQ(dialog.labTotalDeb->text(), QStringLiteral("100,00"));
  EXPECT_EQ(dialog.labTotalCre->text(), QStringLiteral("30,25"));
  // The total difference adds up the size of each day's difference, 100 + 30.25 = 130.25.
  // Subtracting the totals would give 69.75 and let days with opposite signs cancel out.
  EXPECT_EQ(dialog.labTotalDif->text(), QStringLiteral("130,25"));
  EXPECT_EQ(dialog.totalDebitText(), QStringLiteral("100,00"));
  EXPECT_EQ(dialog.totalCreditText(), QStringLiteral("30,25"));

  // A range with an open end counts every batch.
  ASSERT_TRUE(dialog.load(0, batch, QDate(2024, 3, 1), QDate(2024, 3, 31)));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Diferença por Período"));
  // A batch number of 0 lifts the batch limit, so 8 March from the other batch joins in and the
  // credits become 30.25 + 7 = 37.25.
  EXPECT_EQ(dialog.grdDiferenca->rowCount(), 3);
  EXPECT_EQ(dialog.totalCreditText(), QStringLiteral("37,25"));

  // Only the balanced day lies in this range. Loading again has to clear the rows and totals of
  // the previous load, which leaves an empty grid and 0,00.
  ASSERT_TRUE(dialog.load(batch, otherBatch, QDate(2024, 3, 6), QDate(2024, 3, 6)));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Diferença por Período Lote Inicial: %1 Lote Final: %2")
                                      .arg(batch, 5, 10, QLatin1Char('0'))
                                      .arg(otherBatch, 5, 10, QLatin1Char('0')));
  EXPECT_EQ(dialog.grdDiferenca->rowCount(), 0);
  EXPECT_EQ(dialog.totalDebitText(), QStringLiteral("0,00"));
  // An empty grid does not close on a double click; Enter does.
  emit dialog.grdDiferenca->cellDoubleClicked(0, 0);
  // 0 is the value before the dialog has been closed with a result, so the double click didn't
  // accept it.
  EXPECT_EQ(dialog.result(), 0);
  activate(&dialog);
  QTest::keyClick(dialog.grdDiferenca, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(EntryDialogsDbTest, ViewDiferencaReportsAFailedRead) {
  // Closed before the dialog reads, so the load has no connection to work with.
  modules.closeMainConnection();
  TsysDlgViewDiferenca dialog(modules);
  // A failed read is answered with false and a message; it doesn't leave load() as an exception.
  EXPECT_FALSE(dialog.load(1, 1, QDate(2024, 3, 1), QDate(2024, 3, 31)));
  // Asserted first, because front() on an empty list is undefined.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(
      presenter.texts().front().startsWith(QStringLiteral("Erro ao exibir pesquisa de diferença !!! \r")));
  // The text has to be longer than its fixed start, so that the cause of the failure follows it.
  EXPECT_GT(presenter.texts().front().size(),
            QStringLiteral("Erro ao exibir pesquisa de diferença !!! \r").size());
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
}

TEST_F(EntryDialogsDbTest, SelectContaExecuteSelectsTheChosenNodesInTheSidesTree) {
  // The fixture starts on company 2; this test works in the account tree of company 1, so the
  // session is moved there first.
  session.Empresa = 1;
  masterdata::AccountTreeModel model(*conn, 1, 5, masterdata::AccountTreeSwitches{});
  // Declared after the model it shows, so the view is destroyed first and never holds a model that
  // is gone.
  masterdata::AccountTreeView view;
  view.setAccountModel(&model);
  model.LoadTopAccounts();
  // The account's path is opened in the tree before the dialog runs, so that Execute starts from
  // the account whose branches and cost centres it offers.
  ASSERT_TRUE(model.ShowAccountPath(account(1, 5), true));

  // The dialog answers with its third row (branch 1, cost centre 2).
  QTimer::singleShot(0, [] {
    // Execute blocks in the dialog's event loop, so the answer is scheduled beforehand and runs
    // inside that loop. The dialog is local to Execute and can be reached only as the active modal
    // widget.
    auto* dialog = qobject_cast<TDlgSelectConta*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->grdItens->rowCount(), 3);
    dialog->grdItens->setCurrentCell(2, 0);
    dialog->btnOk->click();
  });
  // With the last two flags set the rows pair a branch with a cost centre. The return value is 1
  // after a choice, and the choice itself is read from the view's current node.
  const int result = TDlgSelectConta::Execute(modules, &view, {1, account(1, 5), 0, 0, false, true, true},
                                              QStringLiteral("1.1.01.001"), QStringLiteral("1.1.01.001.0001"),
                                              QStringLiteral("CAIXA"));
  EXPECT_EQ(result, 1);
  // The cast gives null when the current node is of another kind, for example a plain account or a
  // branch, so the test fails cleanly if the selection stopped higher up.
  auto* chosen = dynamic_cast<masterdata::TRecordCusto*>(view.currentRecord());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->BranchId, 1);
  EXPECT_EQ(chosen->CostCentreId, 2);
  EXPECT_EQ(model.data(view.currentIndex()).toString(), QStringLiteral("CENTRO 2"));
  // The chosen cost centre lies one level below its branch, so the parent of the current node is
  // the branch.
  EXPECT_EQ(model.data(view.currentIndex().parent()).toString(), QStringLiteral("FILIAL 1"));
}

TEST_F(EntryDialogsDbTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Shows the dialog, lets it lay out and paint, then writes the picture. An ASSERT in here only
  // leaves the lambda, so one failed picture doesn't keep the others from being taken.
  const auto save = [&folder](QWidget* w, const char* name) {
    w->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
  };
  {
    // The rows come from the database here, through the same list description the dialog gets, so
    // columns and rows fit together.
    const AccountLinkList list = accountLinkList({1, account(1, 5), 0, 0, false, true, true});
    TDlgSelectConta dialog(list, readAccountLinkRows(*conn, list), QStringLiteral("CAIXA"));
    save(&dialog, "dlg-select-conta.png");
  }
  {
    TsysDlgShowHistorico dialog({{1, QStringLiteral("PAGAMENTO DE FORNECEDOR")},
                                 {2, QStringLiteral("RECEBIMENTO DE CLIENTE")},
                                 {3, QStringLiteral("TARIFA BANCÁRIA")}});
    save(&dialog, "dlg-show-historico.png");
  }
  {
    TsysDlgLocateLancamento dialog(true);
    dialog.setNumbers(12, 3);
    save(&dialog, "dlg-locate-lancamento.png");
    // Without batches the dialog has a different layout, so it gets a picture of its own.
    TsysDlgLocateLancamento noBatches(false);
    save(&noBatches, "dlg-locate-lancamento-sem-lote.png");
  }
  {
    const int batch = newBatch(2);
    Entry e;
    e.company = 2;
    e.debit = Side{account(2, 5)};
    // Only the debit side is filled, because a balanced day would leave the grid in the picture
    // empty.
    e.amount = money("1234.5");
    e.date = QDate(2024, 3, 5);
    e.byBatch = true;
    e.batch = batch;
    post(e);
    ASSERT_EQ(invariant(), QString());
    TsysDlgViewDiferenca dialog(modules);
    ASSERT_TRUE(dialog.load(batch, batch, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    save(&dialog, "dlg-view-diferenca.png");
  }
  {
    // The branches are those of company 1, and the last argument makes branch 1 the row chosen at
    // the start.
    TsysDlgSelFilialCusto dialog(TsysDlgSelFilialCusto::Kind::Branch, readBranches(*conn, 1), 1);
    save(&dialog, "dlg-sel-filial-custo.png");
  }
  {
    TDlgContaSelLanc dialog(readLastGradeAccounts(*conn, 1, 5), QStringLiteral("CAIXA"), QDate(2024, 3, 1),
                            QDate(2024, 3, 31));
    save(&dialog, "dlg-conta-sel-lanc.png");
  }
}

} // namespace
