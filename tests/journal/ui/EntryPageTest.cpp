// The entry page driven from the keyboard on a fresh database: codes with
// their check digit, Enter from field to field, Enter in the history posts,
// and the group's running totals and grid. With LD_SCREENSHOT_DIR set it
// also saves a picture of the page there.

#include "journal/ui/EntryPage.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/EntrySides.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountPicker.h"
#include "masterdata/ui/AccountTreeView.h"
#include "tests/journal/ScriptedMarkDialogs.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Company 1 uses no branch, cost centre or asset: the picker has nothing to
// ask and keeps the account node.
class NoChoicePicker : public EntrySidePicker {
public:
  // Counts its calls, so that a test can prove the page did not ask. The 0 selects nothing further
  // and leaves the account as it is.
  int pickLinks(EntrySideKind, const SidePickRequest&) override {
    ++asked;
    return 0;
  }
  // An empty rule: no counterpart and no history are offered.
  masterdata::CounterpartRule pickHistory() override { return {}; }
  // 0 or less means the test has set no answer, and the current branch is handed back unchanged.
  // With branch = 2 and current = 0 the result is 2.
  int pickBranch(int current) override { return branch > 0 ? branch : current; }
  // Follows the same rule as pickBranch, so a test can fix one of the two and leave the other
  // alone.
  int pickCostCentre(int current) override { return costCentre > 0 ? costCentre : current; }
  int asked = 0;
  int branch = 0;     // what "Fixar Filial" picks
  int costCentre = 0; // what "Fixar Centro de Custo" picks
};

// Holds everything the page works with and builds the page only when a test first asks for it. The
// page writes what the user enters into the fixture's own draft and ctx, so a test can read them
// after each key. Checks therefore run on three levels: the widgets, the draft, and the rows in
// ITEM_LANCAMENTO.
class EntryPageTest : public JournalDb {
protected:
  // Sets up company 1 twice, in the session and in ctx, and the two must agree; a test that
  // changes company has to change both. With CheckDigitEntry on, a typed code carries its check
  // digit as the last digit. The draft's date is the one that Enter on the date field confirms.
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 1;
    session.UserId = 1;
    session.Estabelecimento = 1;
    session.Ano = 2024;
    session.Mes = 3;
    modules.setMainConnection(database.connect());
    ctx.CanInsert = ctx.CanEdit = ctx.CanBrowse = ctx.CanDelete = true;
    ctx.CodeEntry = ctx.CheckDigitEntry = true;
    ctx.LastGrau = 5;
    ctx.Company = 1;
    ctx.UserId = 1;
    ctx.WorkingYear = 2024;
    ctx.ExerciseStart = QDate(2024, 1, 1);
    ctx.HeadOfficeBranch = 1;
    ctx.HeadOfficeName = QStringLiteral("FILIAL 1");
    ctx.DefaultCostCentreName = QStringLiteral("CENTRO 1");
    draft.date = QDate(2024, 3, 15);
  }

  // Built on the first call, so a test can still change ctx, the session and the tables before the
  // page reads them. Later calls return the same page. The events are processed before the cursor
  // is placed, so that showing the window cannot move it again.
  EntryPage& page() {
    if (!m_page) {
      m_page = std::make_unique<EntryPage>(modules, ctx, draft, presenter, picker);
      m_page->resize(1100, 720);
      m_page->show();
      QApplication::processEvents();
      m_page->focusFirstAccount();
    }
    return *m_page;
  }

  // Asks the page for its own focus child, which Qt tracks even when the window is not the active
  // one. The tests therefore need no wait for activation.
  QWidget* focused() { return page().focusWidget(); }

  // An empty text sends Enter alone, which is how a test accepts a field as it stands. Enter goes
  // to the widget passed in, even if the typing has moved the cursor elsewhere.
  static void typeEnter(QWidget* w, const QString& text) {
    if (!text.isEmpty()) QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Return);
  }

  // Debit code, credit code, date, amount, history code and history, each
  // ended with Enter, typed where the cursor is.
  void postByKeyboard(const QString& debit, const QString& credit, const QString& amount,
                      const QString& history) {
    // An empty code is allowed on either side and moves on, which is how a one-sided line of a
    // group is typed. The ASSERTs between the steps leave only this helper, so a caller still has
    // to check the result itself.
    typeEnter(focused(), debit);
    typeEnter(focused(), credit);
    ASSERT_EQ(focused(), page().edtData);
    typeEnter(focused(), QString());
    ASSERT_EQ(focused(), page().edtValor);
    // The field may hold an amount proposed by the page, such as the 40,00 missing from a group.
    // Without clearing it the new digits would join the old ones.
    page().edtValor->clear();
    typeEnter(focused(), amount);
    ASSERT_EQ(focused(), page().edtCodHistorico);
    typeEnter(focused(), QString());
    ASSERT_EQ(focused(), page().edtHistorico);
    // Emptied for the same reason: a kept history or a rule may have filled it.
    page().edtHistorico->clear();
    typeEnter(focused(), history);
  }

  // Counts for company 1 only. The test that works in company 2 cannot use it.
  qint64 entries() {
    return count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1"));
  }

  // Declared before modules, which is built from it and so has to be destroyed first.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  WorkbenchContext ctx;
  // Shared with the page: a test reads here what the page took over, and can also change it
  // between two steps.
  EntryDraft draft;
  std::shared_ptr<NoChoicePicker> picker = std::make_shared<NoChoicePicker>();
  // Declared last and so destroyed first, while the session, the modules, the presenter and the
  // draft it was given still exist.
  std::unique_ptr<EntryPage> m_page;
};

TEST_F(EntryPageTest, KeyboardOnlyPostsAnEntryAndStartsTheNextOne) {
  // CAIXA is 1005 (digit sum 6), FORNECEDOR A 1011 (digit sum 3).
  EntryPage& p = page();
  ASSERT_EQ(focused(), p.edtCodigoDebito());
  // The last digit is the check digit: 1 + 0 + 0 + 5 = 6. The page cuts it off, looks up 1005 and
  // writes the code back with a dash.
  typeEnter(focused(), QStringLiteral("10056"));
  EXPECT_EQ(p.edtCodigoDebito()->text(), QStringLiteral("1005-6"));
  EXPECT_EQ(p.debitPicker()->nameBox()->currentText(), QStringLiteral("CAIXA"));
  EXPECT_EQ(draft.debit.account, 1005);
  ASSERT_EQ(focused(), p.edtCodigoCredito());
  typeEnter(focused(), QStringLiteral("10113"));
  // The side holds account, branch and cost centre in this order. With nothing to choose in
  // company 1, branch and cost centre both become 1.
  EXPECT_EQ(draft.credit.entrySide(), (masterdata::EntrySide{1011, 1, 1, 0}));
  ASSERT_EQ(focused(), p.edtData);
  // Enter alone accepts the draft's date and leads to the amount. Further down the same is done
  // with the empty history code, which leads to the history.
  typeEnter(focused(), QString());
  typeEnter(focused(), QStringLiteral("150,00"));
  typeEnter(focused(), QString());
  ASSERT_EQ(focused(), p.edtHistorico);
  typeEnter(focused(), QStringLiteral("PAGTO FORNECEDOR"));

  // Any message would mean a refusal, so the texts are printed to show which one it was.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1 and ID_PLANO_DEBITO "
                           "= 1005 and ID_PLANO_CREDITO = 1011 and IT_VALOR = 150 and IT_HISTORICO = "
                           "'PAGTO FORNECEDOR'")),
      1);
  EXPECT_EQ(focused(), p.edtCodigoDebito());
  EXPECT_TRUE(p.edtCodigoDebito()->text().isEmpty());
  EXPECT_TRUE(p.edtCodigoCredito()->text().isEmpty());
  EXPECT_TRUE(p.edtHistorico->text().isEmpty());
  // The item number has moved on to the next entry, while the group stays at zero: an entry with
  // both sides balances by itself and opens no group.
  EXPECT_EQ(p.edtNumItem->text(), QStringLiteral("0000000002"));
  EXPECT_EQ(p.lblGrupo->text(), QStringLiteral("0000000000"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryPageTest, AFailedPostShowsTheErrorAndKeepsWhatWasTyped) {
  // The trigger makes the database refuse the insert itself, so the failure comes after the page
  // has accepted all the fields.
  exec(QStringLiteral("create exception E_TEST_FALHA 'falha de teste'"));
  exec(QStringLiteral("create trigger T_TEST_FALHA for ITEM_LANCAMENTO before insert as "
                      "begin exception E_TEST_FALHA; end"));
  EntryPage& p = page();
  postByKeyboard(QStringLiteral("10056"), QStringLiteral("10113"), QStringLiteral("150,00"),
                 QStringLiteral("PAGTO FORNECEDOR"));
  // Stops here on a wrong count, because the next lines read element 0.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QStringLiteral("Ocorreu um erro ao gravar o lançamento. ")));
  EXPECT_TRUE(presenter.texts()[0].contains(QStringLiteral("falha de teste")));
  // The failed post leaves no row behind.
  EXPECT_EQ(entries(), 0);
  EXPECT_EQ(p.edtCodigoDebito()->text(), QStringLiteral("1005-6"));
  EXPECT_EQ(p.edtCodigoCredito()->text(), QStringLiteral("1011-3"));
  EXPECT_EQ(p.edtValor->text(), QStringLiteral("150,00"));
  EXPECT_EQ(p.edtHistorico->text(), QStringLiteral("PAGTO FORNECEDOR"));
  // The draft keeps its accounts along with the texts, so a second Enter has a complete entry to
  // post.
  EXPECT_EQ(draft.debit.account, 1005);
  EXPECT_EQ(draft.credit.account, 1011);

  // The cursor stays in the history: Enter tries again.
  EXPECT_EQ(focused(), p.edtHistorico);
  EXPECT_EQ(invariant(), QString());
}

// An amount the journal cannot hold is refused on the page, with the limit
// in the text, when Enter leaves the amount and again when the history
// posts; the text stays as typed and nothing is written. The largest
// amount posts.
TEST_F(EntryPageTest, AmountsPastTheLargestAreRefusedOnThePage) {
  // The limit has twelve digits before the decimal comma. The first amount tried below has
  // thirteen, the second sixteen.
  const QString limit =
      QStringLiteral("Você precisa informar um valor válido, de no máximo 999.999.999.999,99 !!!");
  EntryPage& p = page();
  typeEnter(focused(), QStringLiteral("10056"));
  typeEnter(focused(), QStringLiteral("10113"));
  typeEnter(focused(), QString());
  // Past the largest amount, and past what an amount can be at all.
  for (const QString& typed :
       {QStringLiteral("9.999.999.999.999,99"), QStringLiteral("1.000.000.000.000.000,00")}) {
    SCOPED_TRACE(typed.toStdString());
    presenter.clear();
    p.edtValor->clear();
    // First way in: Enter on the amount itself. The message comes at once and the cursor does not
    // move on.
    typeEnter(p.edtValor, typed);
    EXPECT_EQ(presenter.texts(), QStringList{limit});
    EXPECT_EQ(focused(), p.edtValor);
    EXPECT_EQ(p.edtValor->text(), typed);

    // Second way in: the cursor is put straight into the history, past the amount. Posting must
    // check the amount again, and on refusal it sends the cursor back there.
    p.edtHistorico->setText(QStringLiteral("PAGTO FORNECEDOR"));
    p.edtHistorico->setFocus();
    typeEnter(p.edtHistorico, QString());
    EXPECT_EQ(presenter.texts(), (QStringList{limit, limit}));
    EXPECT_EQ(focused(), p.edtValor);
    EXPECT_EQ(entries(), 0);
  }

  presenter.clear();
  p.edtValor->clear();
  typeEnter(p.edtValor, QStringLiteral("999.999.999.999,99"));
  EXPECT_EQ(focused(), p.edtCodHistorico);
  // The history still holds the text set in the loop, so Enter posts without typing it again.
  p.edtHistorico->setFocus();
  typeEnter(p.edtHistorico, QString());
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  // Compared with the exact value, cents included, so an amount rounded on its way to the database
  // would not be found.
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1 and "
                                 "IT_VALOR = 999999999999.99")),
            1);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryPageTest, BadCodesAreRefusedAndTakeNothing) {
  EntryPage& p = page();
  QLineEdit* code = p.edtCodigoDebito();
  // The digits of 1005 add up to 6, so a 7 at the end is refused before any account is taken.
  typeEnter(code, QStringLiteral("10057"));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Digito verificador inválido !!!")});
  EXPECT_EQ(draft.debit.account, 0);
  // The synthetic CAIXA E BANCOS (1004, digit sum 5): the edit is emptied.
  code->clear();
  // Here the check digit is right, 1 + 0 + 0 + 4 = 5. The code is turned away because of the kind
  // of account, not because of the digit.
  typeEnter(code, QStringLiteral("10045"));
  EXPECT_TRUE(code->text().isEmpty());
  EXPECT_EQ(draft.debit.account, 0);
  // Letters never reach the edit.
  QTest::keyClicks(code, QStringLiteral("1a0b"));
  // Only the two digits arrive; a and b are dropped as they are typed.
  EXPECT_EQ(code->text(), QStringLiteral("10"));
  EXPECT_EQ(entries(), 0);
}

TEST_F(EntryPageTest, AGroupShowsWhatIsMissingUntilItBalances) {
  EntryPage& p = page();
  // D 100 alone: an empty credit code moves on to the date.
  postByKeyboard(QStringLiteral("10056"), QString(), QStringLiteral("100,00"), QStringLiteral("ABERTURA"));
  // The open difference becomes the proposal for the next line: with 100,00 on the debit side and
  // nothing on the credit side, the amount shows 100,00.
  EXPECT_EQ(p.lblTotDebito->text(), QStringLiteral("100,00"));
  EXPECT_EQ(p.edtValor->text(), QStringLiteral("100,00"));
  // C 60: an empty debit code moves on to the credit code.
  postByKeyboard(QString(), QStringLiteral("10113"), QStringLiteral("60,00"), QStringLiteral("PARTE 1"));
  EXPECT_EQ(p.lblTotDebito->text(), QStringLiteral("100,00"));
  EXPECT_EQ(p.lblTotCredito->text(), QStringLiteral("60,00"));
  // 100,00 debit less 60,00 credit leaves 40,00, shown as the difference and proposed as the next
  // amount.
  EXPECT_EQ(p.lblDiferencaGrupo->text(), QStringLiteral("40,00"));
  EXPECT_EQ(p.edtValor->text(), QStringLiteral("40,00"));
  // The group has a number while it is open. It goes back to zeros when the group closes.
  EXPECT_NE(p.lblGrupo->text(), QStringLiteral("0000000000"));
  EXPECT_EQ(p.dbgGrupo->model()->rowCount(), 2);
  // C 40 balances the group: it closes and its lines stay listed.
  postByKeyboard(QString(), QStringLiteral("10113"), QStringLiteral("40,00"), QStringLiteral("PARTE 2"));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(p.lblTotDebito->text(), QStringLiteral("0,00"));
  EXPECT_EQ(p.lblTotCredito->text(), QStringLiteral("0,00"));
  EXPECT_EQ(p.lblDiferencaGrupo->text(), QStringLiteral("0,00"));
  EXPECT_EQ(p.lblGrupo->text(), QStringLiteral("0000000000"));
  // The context is reset along with the label, so the next entry does not join the closed group.
  EXPECT_EQ(ctx.CurrentGroup, 0);
  // The totals start again at zero, but the grid still lists the three lines just posted.
  EXPECT_EQ(p.dbgGrupo->model()->rowCount(), 3);
  EXPECT_EQ(
      count(QStringLiteral("select count(distinct ID_ITEM_GRUPO) from ITEM_LANCAMENTO where ID_EMPRESA = 1")),
      1);
  EXPECT_EQ(invariant(), QString());
}

// Two one-sided lines leave the group open, with the newer one at row 0. The test opens that row
// with Enter and then deletes it, so both actions are checked on the same entry.
TEST_F(EntryPageTest, TheGroupGridEditsAndDeletesItsRows) {
  EntryPage& p = page();
  postByKeyboard(QStringLiteral("10056"), QString(), QStringLiteral("100,00"), QStringLiteral("ABERTURA"));
  postByKeyboard(QString(), QStringLiteral("10113"), QStringLiteral("60,00"), QStringLiteral("PARTE 1"));
  ASSERT_EQ(p.dbgGrupo->model()->rowCount(), 2);
  // The newest entry first; Enter asks the window to load it.
  p.dbgGrupo->selectRow(0);
  // Collects batch and item from each request. The page only sends the signal here; loading the
  // entry is left to whoever listens.
  QList<std::pair<int, int>> requested;
  QObject::connect(&p, &EntryPage::editEntryRequested, [&requested](int batch, int item) {
    requested.append({batch, item});
  });
  QTest::keyClick(p.dbgGrupo, Qt::Key_Return);
  ASSERT_EQ(requested.size(), 1);
  // Item 2 is the second line posted, which proves that row 0 is the newest and not the first.
  EXPECT_EQ(requested[0].second, 2);
  // Delete removes the selected row after the question.
  presenter.answerYes();
  QTest::keyClick(p.dbgGrupo, Qt::Key_Delete);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Deseja excluir o(s) lançamento(s) selecionado(s) ???\n"
                                       "O sistema não exclui os lançamentos de Encerramento e "
                                       "Depreciação")});
  // Only the selected row is gone, from the table and from the grid. The debit line of the same
  // group stays.
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(p.dbgGrupo->model()->rowCount(), 1);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryPageTest, KeptAccountsAndTheGeneralDifference) {
  EntryPage& p = page();
  p.btnManterDebito->click();
  EXPECT_TRUE(draft.keepDebitAccount);
  // The two buttons of a pair take turns: the one that applies is shown and the other hidden.
  // isVisibleTo asks about the button relative to the page, whatever the state of the window.
  EXPECT_FALSE(p.btnManterDebito->isVisibleTo(&p));
  EXPECT_TRUE(p.btnLimparDebito->isVisibleTo(&p));
  // The history pair shares one handler.
  p.btnManterHistorico->click();
  EXPECT_TRUE(draft.keepHistory);
  EXPECT_TRUE(p.btnLiberarHistorico->isVisibleTo(&p));
  EXPECT_TRUE(p.btnLiberarHistorico->isChecked());
  // The second click goes to the other button of the pair and undoes the first. The history is
  // therefore not kept when the entry below is posted.
  p.btnLiberarHistorico->click();
  EXPECT_FALSE(draft.keepHistory);
  EXPECT_TRUE(p.btnManterHistorico->isVisibleTo(&p));

  // Typed after the keep button was pressed: the setting affects what happens after the post, not
  // the typing of this entry.
  postByKeyboard(QStringLiteral("10056"), QString(), QStringLiteral("25,00"), QStringLiteral("SÓ DÉBITO"));
  // The kept debit side stays; the cursor goes to the credit side.
  EXPECT_EQ(draft.debit.account, 1005);
  EXPECT_EQ(p.edtCodigoDebito()->text(), QStringLiteral("1005-6"));
  // With the debit side already filled, the cursor starts one field further on.
  EXPECT_EQ(focused(), p.edtCodigoCredito());

  EXPECT_FALSE(p.lblDiferencaGeral->isVisibleTo(&p));
  // The label is hidden until the box is ticked. One debit of 25,00 without a credit gives a
  // difference of 25,00.
  p.chkDiferencaGeral->setChecked(true);
  EXPECT_TRUE(p.lblDiferencaGeral->isVisibleTo(&p));
  EXPECT_EQ(p.lblDiferencaGeral->text(), QStringLiteral("25,00"));
}

TEST_F(EntryPageTest, ADebitRuleFillsTheCreditSideAndTheHistory) {
  // {UC} stands for the name of the credit account. The page fills it in when the rule is applied,
  // so the text ends in FORNECEDOR A.
  exec(QStringLiteral(
      "insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) values (1, 7, 'PAGTO {UC}')"));
  exec(QStringLiteral(
      "insert into CONTRA_PARTIDA (ID_EMPRESA, ID_PLANO_DEBITO, ID_PLANO_CREDITO, ID_HISTORICO) "
      "values (1, 1005, 1011, 7)"));
  // Switched on before the first page(), together with the rows of the rule above.
  ctx.AutoCounterpart = true;
  EntryPage& p = page();
  // Only the debit code is typed; the credit side, the history and its code all come from the
  // rule.
  typeEnter(focused(), QStringLiteral("10056"));
  EXPECT_EQ(p.edtCodigoCredito()->text(), QStringLiteral("1011-3"));
  EXPECT_EQ(p.creditPicker()->nameBox()->currentText(), QStringLiteral("FORNECEDOR A"));
  EXPECT_EQ(draft.credit.account, 1011);
  EXPECT_EQ(p.edtHistorico->text(), QStringLiteral("PAGTO FORNECEDOR A"));
  EXPECT_EQ(p.edtCodHistorico->text(), QStringLiteral("7"));
  // The cursor skips the credit side because the rule has already filled it.
  EXPECT_EQ(focused(), p.edtData);
}

// Fixes a branch and a cost centre that do not go together for the account, expects a refusal,
// then changes only the cost centre and expects the side to be taken. Both runs use the same page
// and the same account, so the cost centre alone makes the difference.
TEST_F(EntryPageTest, FixedBranchAndCostCentreMustBeLinkedToTheAccount) {
  // Company 2: FORNECEDOR A (2011) is linked to branch 2 only with cost
  // centre 1.
  exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO) values (2, 2, 2011)"));
  // The session and the context both move to company 2 before the page is built, so the page
  // cannot mix the two companies.
  session.Empresa = 2;
  ctx.Company = 2;
  ctx.UseBranches = ctx.UseCostCentres = true;
  // Codes are now typed as they are: 2011 is the whole account code, without a digit at the end.
  ctx.CheckDigitEntry = false;
  EntryPage& p = page();
  // These are the answers the two fix buttons will get; they have to be set before the clicks.
  picker->branch = 2;
  picker->costCentre = 3;
  p.btnFixarFilial->click();
  p.btnFixarCusto->click();
  EXPECT_EQ(p.btnLimparFilial->toolTip(), QStringLiteral("Filial Fixada: 002 FILIAL 2"));
  EXPECT_EQ(p.btnLimparCusto->toolTip(), QStringLiteral("Custo Fixado: 003 CENTRO 3"));
  typeEnter(p.edtCodigoCredito(), QStringLiteral("2011"));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Filial: [FILIAL 2] e Centro de Custo: [CENTRO 3]\n"
                                                          "não estão vinculados à conta: \"FORNECEDOR A\"")});
  // A refused side is marked as not confirmed, which is different from the 0 of an empty one. The
  // typed account is not taken.
  EXPECT_EQ(draft.credit.account, DraftSide::kUnconfirmed);
  // With both values fixed there is nothing left to choose, so the page refuses on its own without
  // asking the picker.
  EXPECT_EQ(picker->asked, 0);

  // Cost centre 1 instead: the side takes both, the tree shows them.
  presenter.clear();
  // The old cost centre is released before a new one is fixed. The branch stays at 2 throughout.
  p.btnLimparCusto->click();
  picker->costCentre = 1;
  p.btnFixarCusto->click();
  p.edtCodigoCredito()->clear();
  typeEnter(p.edtCodigoCredito(), QStringLiteral("2011"));
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(draft.credit.entrySide(), (masterdata::EntrySide{2011, 2, 1, 0}));
  // The chosen node is the deepest one. Walking up from it passes the branch and reaches the
  // account, so the path in the tree matches the side 2011, 2, 1.
  const QModelIndex current = p.creditPicker()->tree()->currentIndex();
  EXPECT_EQ(current.data().toString(), QStringLiteral("CENTRO 1"));
  EXPECT_EQ(current.parent().data().toString(), QStringLiteral("FILIAL 2"));
  EXPECT_EQ(current.parent().parent().data().toString(), QStringLiteral("FORNECEDOR A"));
  // Only the chosen nodes hang under the account: nothing else was read.
  EXPECT_EQ(current.model()->rowCount(current.parent()), 1);
  EXPECT_EQ(current.model()->rowCount(current.parent().parent()), 1);
}

TEST_F(EntryPageTest, WithoutLinksTheDialogsAskNothing) {
  // The page's own pickers: a company without branches, cost centres and
  // assets takes the account as typed.
  EntryPage own(modules, ctx, draft, presenter, nullptr);
  // This page is built without the fixture's page(), so the code is typed straight into its debit
  // edit instead of wherever the cursor is.
  own.show();
  typeEnter(own.edtCodigoDebito(), QStringLiteral("10056"));
  EXPECT_EQ(draft.debit.entrySide(), (masterdata::EntrySide{1005, 1, 1, 0}));
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(EntryPageTest, TheHistoryCodeFillsTheHistory) {
  exec(QStringLiteral("insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) "
                      "values (1, 7, 'PAGTO NF @ DE {UD}')"));
  EntryPage& p = page();
  // The debit account has to be there first, because {UD} is replaced by its name.
  typeEnter(focused(), QStringLiteral("10056"));
  struct Case {
    const char* code;
    bool keepHistory;
    QString history;
    bool atSelected;
  };
  // Four paths of the history code: found, below 1, unknown, and unknown with the history kept.
  // Only the last one empties the text; the two before it leave TYPED alone.
  const Case cases[] = {
      {"7", false, QStringLiteral("PAGTO NF @ DE CAIXA"), true},
      {"0", false, QStringLiteral("TYPED"), false},  // below 1: straight to the history
      {"99", false, QStringLiteral("TYPED"), false}, // unknown
      {"99", true, QString(), false},                // unknown while the history is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Set directly on the draft. The page reads the flag when Enter is pressed, so no rebuild is
    // needed between the cases.
    draft.keepHistory = c.keepHistory;
    // Put back for each case, so that a text left alone can be told from one that was emptied.
    p.edtHistorico->setText(QStringLiteral("TYPED"));
    p.edtCodHistorico->setText(QString::fromLatin1(c.code));
    typeEnter(p.edtCodHistorico, QString());
    EXPECT_EQ(p.edtHistorico->text(), c.history);
    EXPECT_EQ(focused(), p.edtHistorico);
    // The @ marks the place for the document's number. It is selected, so the next key typed
    // replaces it.
    if (c.atSelected) {
      EXPECT_EQ(p.edtHistorico->selectedText(), QStringLiteral("@"));
    }
  }
}

TEST_F(EntryPageTest, TheLalurMarkChosenForTheTypedEntryIsPostedWithIt) {
  EntryPage& p = page();
  // Stands in for the real dialogs: it hands back the prepared answer and records what the page
  // opened it with.
  auto dialogs = std::make_shared<ScriptedMarkDialogs>();
  p.setFiscalMarkDialogs(dialogs);
  dialogs->lalurAnswer = LalurChoice{2, QStringLiteral("X")};
  p.LalurForEntry();
  // The draft has no mark yet, so the dialog opens with -1, nothing chosen.
  EXPECT_EQ(dialogs->shownIndex, -1);
  // The mark is kept as text, so index 2 becomes "2", the form in which the database check below
  // finds it.
  EXPECT_EQ(draft.fiscal.lalurType, QStringLiteral("2"));
  EXPECT_EQ(draft.fiscal.historyComplement, QStringLiteral("X"));
  EXPECT_TRUE(p.fthDescLalur->isVisible());
  EXPECT_TRUE(p.btnLimparInfoLalur->isVisible());
  EXPECT_EQ(p.fthDescLalur->text(), QStringLiteral("A conta de CRÉDITO entra como uma adição no L.A.L.U.R."));

  // Cancel changes nothing.
  dialogs->lalurAnswer.reset();
  p.LalurForEntry();
  EXPECT_EQ(dialogs->shownIndex, 2);
  EXPECT_EQ(dialogs->shownComplement, QStringLiteral("X"));
  EXPECT_EQ(draft.fiscal.lalurType, QStringLiteral("2"));

  // The mark was chosen before any field was typed. It has to last through the typing until the
  // entry is posted.
  postByKeyboard(QStringLiteral("10056"), QStringLiteral("10113"), QStringLiteral("10,00"),
                 QStringLiteral("COM LALUR"));
  ASSERT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1 and IT_HISTORICO = "
                           "'COM LALUR' and IT_TIPO_LALUR = '2' and IT_HISTORICO_COMPLEMENTO = 'X'")),
      1);
  // The next entry starts without a mark.
  EXPECT_TRUE(draft.fiscal.lalurType.isEmpty());
  // Hint and clear button go away with the mark, so the next entry does not look marked.
  EXPECT_FALSE(p.fthDescLalur->isVisible());
  EXPECT_FALSE(p.btnLimparInfoLalur->isVisible());
  EXPECT_EQ(invariant(), QString());
}

// Clearing has to remove the mark and its complement together. The second half shows that a
// complement alone does not count as a mark: the text is stored, but the hint stays hidden.
TEST_F(EntryPageTest, ClearingTheLalurMarkEmptiesItAndHidesTheHint) {
  EntryPage& p = page();
  auto dialogs = std::make_shared<ScriptedMarkDialogs>();
  p.setFiscalMarkDialogs(dialogs);
  dialogs->lalurAnswer = LalurChoice{1, QStringLiteral("compl")};
  p.LalurForEntry();
  ASSERT_TRUE(p.btnLimparInfoLalur->isVisible());
  // A real click on the clear button, which works without opening a dialog.
  QTest::mouseClick(p.btnLimparInfoLalur, Qt::LeftButton);
  EXPECT_EQ(draft.fiscal.lalurType, QString());
  EXPECT_EQ(draft.fiscal.historyComplement, QString());
  EXPECT_FALSE(p.fthDescLalur->isVisible());
  EXPECT_FALSE(p.btnLimparInfoLalur->isVisible());
  // OK without an item on an entry without a mark keeps it unmarked.
  dialogs->lalurAnswer = LalurChoice{-1, QStringLiteral("só texto")};
  p.LalurForEntry();
  EXPECT_EQ(draft.fiscal.historyComplement, QStringLiteral("só texto"));
  EXPECT_FALSE(p.fthDescLalur->isVisible());
}

TEST_F(EntryPageTest, TheFContDataOfTheTypedEntryIsPostedWithItAndACancelKeepsThePurgeFlag) {
  EntryPage& p = page();
  auto dialogs = std::make_shared<ScriptedMarkDialogs>();
  p.setFiscalMarkDialogs(dialogs);
  typeEnter(focused(), QStringLiteral("10056"));
  typeEnter(focused(), QStringLiteral("10113"));
  // Set without Enter, so the entry is filled in but not posted yet. The dialog takes this text
  // into its proposal.
  p.edtHistorico->setText(QStringLiteral("PAGTO"));

  // An entry only looked at: cancel leaves its flag and values alone.
  draft.fiscal.purged = QStringLiteral("S");
  draft.fiscal.debitF = 1011;
  // No answer has been set, so this counts as a cancel. Because the entry is already flagged, the
  // dialog opens with the stored 1011 and not with a proposal.
  p.FContForEntry();
  EXPECT_EQ(dialogs->fcontAsked, 1);
  EXPECT_EQ(dialogs->shownFCont.debitF, 1011);
  EXPECT_EQ(draft.fiscal.purged, QStringLiteral("S"));
  EXPECT_EQ(draft.fiscal.debitF, 1011);

  // Never purged: the dialog proposes the entry reversed.
  draft.fiscal = EntryFiscalColumns{};
  // The last account is left at 0 on purpose, to see that an empty choice is written as 0 further
  // down.
  const FContValues chosen{QDate(2024, 3, 16),  1013, 1005, QStringLiteral("FISCAL"),
                           QDate(2024, 12, 31), 1011, 0,    QStringLiteral("ENC")};
  dialogs->fcontAnswer = chosen;
  p.FContForEntry();
  // The typed entry debits 1005 and credits 1011; the proposal swaps them, debit 1011 and credit
  // 1005. Both halves get the same date, accounts and history.
  EXPECT_EQ(dialogs->shownFCont, (FContValues{QDate(2024, 3, 15), 1011, 1005, QStringLiteral("PAGTO"),
                                              QDate(2024, 3, 15), 1011, 1005, QStringLiteral("PAGTO")}));
  // Accepting the dialog is what sets the flag; it was empty before the call.
  EXPECT_EQ(draft.fiscal.purged, QStringLiteral("S"));
  EXPECT_TRUE(p.lblFcont->isVisible());

  // Goes on with the typing from the date, since both codes were entered before the dialogs.
  typeEnter(p.edtData, QString());
  p.edtValor->clear();
  typeEnter(focused(), QStringLiteral("20,00"));
  typeEnter(focused(), QString());
  p.edtHistorico->setFocus();
  typeEnter(p.edtHistorico, QString());
  ASSERT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  // Reads back all eight values with the flag, so a value stored in the wrong half or on the wrong
  // side would not match.
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1 and "
                           "IT_LANCAMENTO_EXPURGADO = 'S' and IT_DATA_F = '2024-03-16' and ID_DEBITO_F = "
                           "1013 and ID_CREDITO_F = 1005 and IT_HISTORICO_F = 'FISCAL' and IT_DATA_EF = "
                           "'2024-12-31' and ID_DEBITO_EF = 1011 and ID_CREDITO_EF = 0 and "
                           "IT_HISTORICO_EF = 'ENC'")),
      1);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryPageTest, AnFContAccountListThatCannotBeReadIsShownAndChangesNothing) {
  EntryPage& p = page();
  typeEnter(focused(), QStringLiteral("10056"));
  typeEnter(focused(), QStringLiteral("10113"));
  // A flagged entry with a stored account gives the failed call something it could spoil.
  draft.fiscal.purged = QStringLiteral("S");
  draft.fiscal.debitF = 1011;
  // A copy taken before the call, compared as a whole afterwards, so that a change in any compared
  // column shows.
  const EntryFiscalColumns before = draft.fiscal;
  // The windows read the lookups' accounts: with the connection gone the
  // read fails before any dialog opens.
  modules.VantorServer().close();
  p.FContForEntry();
  // The failure reaches the user as one message and does not leave FContForEntry as an error.
  EXPECT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(draft.fiscal == before);
  EXPECT_FALSE(p.lblFcont->isVisible());
}

TEST_F(EntryPageTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Leaves the group open with 40,00 missing and a debit side already chosen for the next line, so
  // that the totals, the difference and the grid all have something to show in the picture.
  EntryPage& p = page();
  postByKeyboard(QStringLiteral("10056"), QString(), QStringLiteral("100,00"), QStringLiteral("ABERTURA"));
  postByKeyboard(QString(), QStringLiteral("10113"), QStringLiteral("60,00"), QStringLiteral("PARTE 1"));
  typeEnter(focused(), QStringLiteral("10056"));
  p.chkDiferencaGeral->setChecked(true);
  p.setBatchVisible(false);
  auto dialogs = std::make_shared<ScriptedMarkDialogs>();
  dialogs->lalurAnswer = LalurChoice{0, QStringLiteral("MULTA")};
  p.setFiscalMarkDialogs(dialogs);
  p.LalurForEntry();
  // The mark and the hidden batch change the layout, so the pending events have to run before the
  // page is grabbed.
  QApplication::processEvents();
  ASSERT_TRUE(p.grab().save(QDir(folder).filePath(QStringLiteral("entry-page.png"))));
}

} // namespace
