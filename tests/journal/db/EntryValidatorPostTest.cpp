// The checks of a post that read or write the database: the workbench
// context read for a session, the closed-period question (the closing date
// read again at every post), the new-batch question and its own
// transaction, and that a refused or declined post writes nothing.

#include "journal/EntryValidator.h"

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;
using Outcome = ValidationResult::Outcome;

namespace {

// The two questions are compared as whole texts, including the space before the line break, so a
// change of wording in the validator must be made here as well.
const QString kClosedQuestion =
    QStringLiteral("Você está lançando em um período já encerrado !!! \nDeseja lançar assim mesmo ???");
const QString kBatchQuestion =
    QStringLiteral("Você precisa informar o número do lote !!! \nDeseja gerar um novo número para o lote???");

// Two connections are at work. The validator and the save step use the main connection held by
// modules, while exec(), count() and post() go through the fixture's own. What one side writes is
// seen by the other only once it is committed, and several tests rely on that.
class EntryValidatorPost : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    // The two users differ in US_SUPER, which decides IsSupervisor in the context: 901 is an
    // ordinary user and 902 a supervisor.
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_SUPER) "
                        "values (901, 'ANA', 'ana', 'N')"));
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_SUPER) "
                        "values (902, 'BRUNO', 'bruno', 'S')"));
    session.setWriteBackOnDestroy(false);
    session.Empresa = 2; // works by batch
    session.UserId = 901;
    session.Estabelecimento = 1;
    session.Ano = 2024;
    session.Mes = 3;
    modules.setMainConnection(database.connect());
    // A fixed clock keeps the tests independent of the day they run on.
    modules.setClock([] { return QDateTime(QDate(2024, 5, 2), QTime(9, 0)); });
  }

  WorkbenchContext readContext() {
    // The properties are loaded before the context is read from them. The result is a snapshot:
    // after a change to the company's rows or to the session user, a test has to call this again.
    fw::LoadSessionProperties(modules);
    // The delete right is left out on purpose of the check that CanDelete is false; browse, insert
    // and edit are granted.
    return WorkbenchContext::read(modules, fw::TSecurityOptions{fw::taBrowse, fw::taInsert, fw::taEdit});
  }

  // A complete entry that passes the checks as it stands, so a test spoils just the one thing it
  // is about. A batch of 0 means that none is on the page.
  EntryDraft draft(QDate date, int batch) const {
    EntryDraft d;
    d.debit = {account(2, 5), 1, 1, 0, false, true, QStringLiteral("CAIXA")};
    d.credit = {account(2, 11), 1, 1, 0, false, true, QStringLiteral("FORNECEDOR A")};
    d.date = date;
    d.amount = money("100");
    d.history = QStringLiteral("PAGTO FORNECEDOR");
    d.batch = batch;
    return d;
  }

  // The save the workbench hands over: posts the page's entry into its
  // batch on the main connection.
  EntryValidator::SaveStep saver() {
    // The step receives the draft after validation, so d.batch may already be a newly created
    // batch. It captures the fixture and must not outlive it.
    return [this](EntryDraft& d, WorkbenchContext& c) {
      // Counted before any work, so even a save that then fails shows up as an attempt.
      ++saves;
      const masterdata::AccountingLib lib(modules, c.LastGrau);
      masterdata::EntryItem item;
      item.useBatch = c.UseBatches;
      item.batch = d.batch;
      item.history = d.history;
      item.date = d.date;
      item.entryType = QStringLiteral("N");
      item.amount = d.amount;
      item.debit = d.debit.entrySide();
      item.credit = d.credit.entrySide();
      db::TransactionGuard tx(modules.VantorServer());
      db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_ITEM"));
      lib.InsertEntry(sp, *tx, item);
      // Without the commit, written() could not see the row, as it counts on the other connection.
      tx.commit();
    };
  }

  // Batches and entries of company 2.
  std::pair<qint64, qint64> written() {
    // The first number is the batches and the second the entries, so a test can tell a batch left
    // without entries from a complete post.
    return {count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2")),
            count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2"))};
  }

  void postClosing(QDate date) {
    Entry e;
    e.company = 2;
    e.byBatch = true;
    e.batch = newBatch(2);
    // The type "E" is what makes this a closing: its date turns up as LastClosingDate. Each call
    // also adds a batch of its own, so a count taken before it is out of date afterwards.
    e.type = QStringLiteral("E");
    e.debit = {account(2, 13)};
    e.credit = {account(2, 11)};
    e.amount = money("10");
    e.date = date;
    post(e);
  }

  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  EntryValidator validator{modules, presenter};
  int saves = 0;
};

TEST_F(EntryValidatorPost, TheContextComesFromTheSessionAndTheCompany) {
  // Switched-on and switched-off properties are mixed, so a flag read from the wrong column is
  // likely to show.
  exec(QStringLiteral(
      "update PROPRIEDADE_EMPRESA set PR_FILIAL = 'S', PR_CENTRO_CUSTO = 'N', "
      "PR_PATRIMONIO = 'S', PR_CP_AUTOMATICA = 'S', PR_PESQ_CODIGO = 'D' where ID_EMPRESA = 2"));
  WorkbenchContext c = readContext();
  EXPECT_TRUE(c.CanInsert && c.CanEdit && c.CanBrowse);
  EXPECT_FALSE(c.CanDelete);
  EXPECT_TRUE(c.UseBranches && c.UseAssets && c.UseBatches && c.AutoCounterpart);
  EXPECT_FALSE(c.UseCostCentres);
  // With "D" the page edits codes and asks for the check digit; with "S", tried below, the codes
  // stay and the digit goes.
  EXPECT_TRUE(c.CodeEntry && c.CheckDigitEntry);
  EXPECT_EQ(c.LastGrau, 5);
  EXPECT_FALSE(c.IsSupervisor);
  EXPECT_EQ(c.Company, 2);
  EXPECT_EQ(c.UserId, 901);
  EXPECT_EQ(c.WorkingYear, 2024);
  EXPECT_EQ(c.ExerciseStart, QDate(2024, 1, 1));
  // Without a closing the date is invalid, not some early date, so it has to be tested before it
  // is compared.
  EXPECT_FALSE(c.LastClosingDate.isValid());
  EXPECT_EQ(c.HeadOfficeBranch, 1);
  EXPECT_EQ(c.HeadOfficeName, QStringLiteral("FILIAL 1"));
  EXPECT_EQ(c.DefaultCostCentreName, QStringLiteral("CENTRO 1"));
  EXPECT_EQ(c.Mode, WorkbenchMode::Insert);

  // "S" (code edits first) without the check digit; a supervisor; the
  // latest closing date; a company without a head office.
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_PESQ_CODIGO = 'S', PR_USAR_LOTE = 'N' "
                      "where ID_EMPRESA = 2"));
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 2"));
  postClosing(QDate(2024, 2, 29));
  postClosing(QDate(2024, 6, 30));
  session.UserId = 902;
  c = readContext();
  EXPECT_TRUE(c.CodeEntry);
  EXPECT_FALSE(c.CheckDigitEntry);
  EXPECT_FALSE(c.UseBatches);
  EXPECT_TRUE(c.IsSupervisor);
  EXPECT_EQ(c.LastClosingDate, QDate(2024, 6, 30));
  // Zero stands for no head office, and the post below is refused because of it.
  EXPECT_EQ(c.HeadOfficeBranch, 0);

  // 1 July lies after the latest closing of 30 June, so the closed period plays no part in this
  // refusal.
  EntryDraft d = draft(QDate(2024, 7, 1), 1);
  const ValidationResult r = validator.PostFromHistory(d, c, saver());
  EXPECT_EQ(r.outcome, Outcome::Refused);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Você precisa informar uma matriz !!! ")});
  EXPECT_EQ(saves, 0);
}

// The context is built before another workstation closes March; the post
// still sees the closing.
TEST_F(EntryValidatorPost, AClosingCommittedElsewhereBringsTheClosedPeriodQuestion) {
  // Read once and not refreshed by the test, so LastClosingDate starts out invalid. Only the
  // validator can bring in the closing that is posted later.
  WorkbenchContext context = readContext();
  const int batch = newBatch(2);

  // No closing yet: no question.
  EntryDraft d = draft(QDate(2024, 3, 31), batch);
  // The same date and batch pass here without a question; after the closing they bring one, so the
  // closing alone makes the difference.
  EXPECT_TRUE(validator.PostFromHistory(d, context, saver()).passed());
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_EQ(saves, 1);

  postClosing(QDate(2024, 3, 31));
  struct Case {
    QDate date;
    bool asked;
    MessageAnswer answer;
    Outcome outcome;
  };
  // The closing date itself counts as closed, and so does an earlier day of the month; 1 April is
  // the first open day. The answer in the last case is not used, as nothing is asked.
  const Case cases[] = {
      {QDate(2024, 3, 31), true, MessageAnswer::No, Outcome::Declined},
      {QDate(2024, 3, 1), true, MessageAnswer::No, Outcome::Declined},
      {QDate(2024, 3, 31), true, MessageAnswer::Yes, Outcome::Passed},
      {QDate(2024, 4, 1), false, MessageAnswer::Ok, Outcome::Passed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + (c.asked ? " asked" : ""));
    presenter.clear();
    // The answer must be waiting before the post, because the question is put and answered within
    // that call.
    if (c.asked) presenter.answer(c.answer);
    const auto before = written();
    const int savesBefore = saves;
    d = draft(c.date, batch);

    const ValidationResult r = validator.PostFromHistory(d, context, saver());

    EXPECT_EQ(r.outcome, c.outcome);
    // The context is brought up to date whatever the outcome, even when the user declines or no
    // question arises.
    EXPECT_EQ(context.LastClosingDate, QDate(2024, 3, 31));
    EXPECT_EQ(presenter.texts(), c.asked ? QStringList{kClosedQuestion} : QStringList{});
    if (c.asked) {
      EXPECT_EQ(presenter.last().kind, MessageKind::ConfirmYesNo);
    }
    const bool saved = c.outcome == Outcome::Passed;
    EXPECT_EQ(saves, savesBefore + (saved ? 1 : 0));
    // Only the entries are compared: the draft names an existing batch, so a post adds an entry
    // and no batch.
    EXPECT_EQ(written().second, before.second + (saved ? 1 : 0));
  }
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryValidatorPost, NoBatchOnThePageAsksForANewOneMadeInItsOwnTransaction) {
  WorkbenchContext context = readContext();
  ASSERT_TRUE(context.UseBatches);
  const int existing = newBatch(2);

  // No: nothing is created, nothing saved.
  presenter.answerNo();
  // Batch 0 in a company that works by batch is what brings the question.
  EntryDraft d = draft(QDate(2024, 3, 15), 0);
  auto before = written();
  ValidationResult r = validator.PostFromHistory(d, context, saver());
  EXPECT_EQ(r.outcome, Outcome::Declined);
  EXPECT_EQ(presenter.texts(), QStringList{kBatchQuestion});
  EXPECT_EQ(written(), before);
  EXPECT_EQ(d.batch, 0);
  EXPECT_EQ(saves, 0);

  // The main connection holds a transaction of someone else's with a batch
  // in it; the new batch is committed on its own and that transaction is
  // left open with its work.
  ASSERT_TRUE(modules.StartTransaction());
  {
    const masterdata::AccountingLib lib(modules, 5);
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_LANCAMENTO"));
    // Batch 50 is made inside the open transaction and not yet committed. It is the work that must
    // survive the creation of the new batch.
    ASSERT_EQ(lib.NewBatch(sp, modules.transaction(), QStringLiteral("N"), 50), 50);
  }
  // Posting from an edit: the new batch puts the page in insert mode.
  context.Mode = WorkbenchMode::Edit;
  // A loaded entry together with edit mode is the state of a page that is changing a stored entry.
  d.loaded = LoadedEntry{};
  d.loaded->type = QStringLiteral("N");
  d.loaded->userId = 901;
  presenter.clear();
  presenter.answerYes();
  // validate() takes no save step, so the batch can be examined before anything is posted into it.
  r = validator.validate(d, context);
  EXPECT_TRUE(r.passed());
  // The number follows the committed batches. Batch 50 is still uncommitted on the main connection
  // and does not count, so the next one is existing + 1 and not 51.
  EXPECT_EQ(r.createdBatch, existing + 1);
  EXPECT_EQ(d.batch, existing + 1);
  EXPECT_EQ(context.Mode, WorkbenchMode::Insert);
  EXPECT_EQ(presenter.texts(), QStringList{kBatchQuestion});
  EXPECT_TRUE(modules.inTransaction());
  // Committed: another connection sees it while the main one's own
  // transaction is still open.
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2 and ID_LANCAMENTO = :L"),
            {{QStringLiteral("L"), existing + 1}}),
      1);
  // Ends the transaction opened above; the count that follows finds batch 50, so its work was
  // neither lost nor rolled back by the new batch.
  modules.CommitTransaction();
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2 and ID_LANCAMENTO = 50")),
      1);

  // A batch on the page, or a company without batches: no question.
  presenter.clear();
  // Calls the save step directly to show that an entry can be posted into the batch just created.
  saver()(d, context);
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2 and "
                                 "ID_LANCAMENTO = :L"),
                  {{QStringLiteral("L"), existing + 1}}),
            1);
  d = draft(QDate(2024, 3, 15), existing);
  EXPECT_TRUE(validator.validate(d, context).passed());
  // Once the company no longer works by batch, a draft with batch 0 passes without a question.
  context.UseBatches = false;
  d.batch = 0;
  EXPECT_TRUE(validator.validate(d, context).passed());
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryValidatorPost, ABatchThatCannotBeCreatedShowsTheErrorAndNothingIsSaved) {
  // The exception has to exist before the trigger that raises it. From then on each insert into
  // LANCAMENTO fails, so batches can no longer be created.
  exec(QStringLiteral("create exception E_TEST_FALHA 'falha de teste'"));
  exec(QStringLiteral("create trigger T_TEST_FALHA for LANCAMENTO before insert as "
                      "begin exception E_TEST_FALHA; end"));
  WorkbenchContext context = readContext();
  const auto before = written();

  presenter.answerYes();
  EntryDraft d = draft(QDate(2024, 3, 15), 0);
  const ValidationResult r = validator.PostFromHistory(d, context, saver());

  EXPECT_EQ(r.outcome, Outcome::BatchFailed);
  // The question comes first and the error second; the assertion guards the index into the calls.
  ASSERT_EQ(presenter.calls().size(), 2u);
  EXPECT_EQ(presenter.calls()[0].text, kBatchQuestion);
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_TRUE(presenter.last().text.contains(QStringLiteral("falha de teste")))
      << presenter.last().text.toStdString();
  // The result carries the same text the user was shown, including the database's own message.
  EXPECT_EQ(r.message, presenter.last().text);
  // The draft keeps 0, so the page does not point to a batch that was never stored.
  EXPECT_EQ(d.batch, 0);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(written(), before);
}

// A refusal ends the post before either question and before the database
// is touched.
TEST_F(EntryValidatorPost, ARefusalAsksNothingAndWritesNothing) {
  // With this closing, a draft of 15 March without a batch would be due both questions. A single
  // call of kind Information therefore shows that the refusal came before either.
  postClosing(QDate(2024, 3, 31));
  WorkbenchContext context = readContext();
  const auto before = written();
  // Each change breaks one rule: an amount of zero, the same account on both sides, and an account
  // that is not confirmed.
  for (const auto& change : std::initializer_list<std::function<void(EntryDraft&)>>{
           [](EntryDraft& d) { d.amount = Money(); },
           [](EntryDraft& d) { d.credit = d.debit; },
           [](EntryDraft& d) { d.debit.account = DraftSide::kUnconfirmed; },
       }) {
    // A fresh draft for each change, so that one fault does not carry over into the next.
    EntryDraft d = draft(QDate(2024, 3, 15), 0);
    change(d);
    presenter.clear();
    const ValidationResult r = validator.PostFromHistory(d, context, saver());
    EXPECT_EQ(r.outcome, Outcome::Refused);
    ASSERT_EQ(presenter.calls().size(), 1u);
    EXPECT_EQ(presenter.last().kind, MessageKind::Information);
  }
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(written(), before);
}

} // namespace
