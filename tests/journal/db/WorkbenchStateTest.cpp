// The workbench window's rules without its widgets: what it reads when it
// opens (batch label, number field, check-box caption, head office and
// cost centre 1), the enabling of its commands per mode and page, the mode
// kept while another page is shown, and the new-entry, new-batch and
// open-batch decisions with their texts and what they write.

#include "journal/WorkbenchState.h"

#include "framework/session/LoginProperties.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/IniFile.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/RecordingPresenter.h"

#include <QDir>
#include <QTemporaryDir>

#include <deque>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Runs the window's state object against a test database with the widgets replaced by scripts.
// openFor sets the company in the shared session, loads its properties and opens a fresh state; a
// test then sets rights and mode, gives a command and compares display, actions, draft and
// context. Messages land in `presenter`, while number prompts take their reply from `answers` and
// leave their wording in `prompts`.
class WorkbenchStateTest : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.UserId = 1;
    session.Ano = 2024;
    session.Mes = 3;
    modules.setMainConnection(database.connect());
    // The clock stands on the 20th while the session's period is March 2024, so a date taken from
    // today can be told from one taken from the period.
    modules.setClock([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
  }

  // The state of a company, opened; the prompts answer from `answers`.
  std::unique_ptr<WorkbenchState> openFor(int company, bool expectOpen = true) {
    // The session is shared by all states of a test, so the company is set before the properties
    // are loaded and the state is built. A second call moves the session on to another company.
    session.Empresa = company;
    fw::LoadSessionProperties(modules);
    auto state = std::make_unique<WorkbenchState>(modules, presenter);
    // One answer is used up per prompt, and front() needs a non-empty queue: a test must queue a
    // reply before each command that asks. An empty optional plays the user's cancel. The lambda
    // captures the fixture, so the state must not outlive it.
    state->setPrompt([this](const QString& caption, const QString& prompt, const QString& value) {
      prompts << caption + QLatin1Char('|') + prompt + QLatin1Char('|') + value;
      std::optional<QString> next = answers.front();
      answers.pop_front();
      return next;
    });
    // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function returning
    // void.
    EXPECT_EQ(state->open(), expectOpen);
    return state;
  }

  // Batch 0 means an entry outside any batch, and byBatch follows from that. The date lies inside
  // the session's month.
  Posted postIn(int company, int batch = 0) {
    Entry e;
    e.company = company;
    e.byBatch = batch > 0;
    e.batch = batch;
    e.debit = {account(company, 5)};
    e.credit = {account(company, 11)};
    e.amount = money("10");
    e.date = QDate(2024, 3, 5);
    return post(e);
  }

  // Counts rows in the table itself, so a test sees what a command wrote and not only what it
  // displays.
  qint64 batches(int company) {
    return count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = :E"),
                 {{QStringLiteral("E"), company}});
  }

  // Declaration order matters: `modules` is built from `session`, so it has to come after it and
  // is destroyed before it.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  std::deque<std::optional<QString>> answers;
  QStringList prompts;
};

TEST_F(WorkbenchStateTest, OpeningShowsTheNextNumberOfTheCompanyOrOfItsLastBatch) {
  // Without batches: the company's next number, the label hidden.
  for (int i = 0; i < 3; ++i)
    postIn(1);
  {
    // The block ends this state before the session moves on to company 2.
    const auto state = openFor(1);
    const BatchDisplay& d = state->display();
    EXPECT_FALSE(d.batchVisible);
    EXPECT_FALSE(d.batchCommands);
    // Entries 1 to 3 are posted, so the next number is 4, padded to ten digits.
    EXPECT_EQ(d.numberText, QStringLiteral("0000000004"));
    EXPECT_EQ(d.differenceCaption, QStringLiteral("Diferença Geral:"));
    EXPECT_EQ(state->context().Mode, WorkbenchMode::Insert);
    EXPECT_EQ(state->currentPage(), WorkbenchPage::Lancamento);
    // The period is the session's whole month, and the draft starts on its first day, not on the
    // clock's 20th.
    EXPECT_EQ(state->periodStart(), QDate(2024, 3, 1));
    EXPECT_EQ(state->periodEnd(), QDate(2024, 3, 31));
    EXPECT_EQ(state->draft().date, QDate(2024, 3, 1));
    EXPECT_TRUE(presenter.texts().isEmpty());
  }

  // With batches and none yet: label "0", the number field left alone.
  {
    const auto state = openFor(2);
    EXPECT_TRUE(state->display().batchVisible);
    EXPECT_TRUE(state->display().batchCommands);
    EXPECT_EQ(state->display().batchText, QStringLiteral("0"));
    EXPECT_FALSE(state->display().numberText.has_value());
    EXPECT_EQ(state->display().differenceCaption, QStringLiteral("Diferença Lote:"));
  }

  // The highest batch of typed entries, and that batch's own next number
  // (not the company's: batch 1 holds three entries, batch 2 one).
  const int first = newBatch(2);
  // The amounts of entries are chosen so that each wrong source gives another number: batch 1
  // would give 4, the four entries of the company together 5, and only batch 2 gives 2.
  for (int i = 0; i < 3; ++i)
    postIn(2, first);
  const int second = newBatch(2);
  postIn(2, second);
  const auto state = openFor(2);
  EXPECT_EQ(state->display().batchText, QStringLiteral("00002"));
  EXPECT_EQ(state->display().numberText, QStringLiteral("0000000002"));
  EXPECT_EQ(state->draft().batch, 2);
}

// The two gaps differ in weight: without a head office the window still opens, with branch 0 in
// its context, while without cost centre 1 open() returns false.
TEST_F(WorkbenchStateTest, AMissingHeadOfficeIsShownAndAMissingCostCentreOneClosesTheWindow) {
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  {
    const auto state = openFor(1, true);
    // Texts are compared exactly, down to the space after the exclamation marks.
    EXPECT_EQ(presenter.texts(MessageKind::Error),
              QStringList{QStringLiteral("Você precisa informar uma matriz !!! ")});
    EXPECT_EQ(state->context().HeadOfficeBranch, 0);
  }
  // Drops the head office message, so the next check sees only what the second opening reports.
  presenter.clear();
  // The cost centre's own row goes last, after the rows in the other two tables that carry its
  // number.
  for (const char* table : {"PATRIMONIO", "PLANO_CENTRO_CUSTO", "CENTRO_CUSTO"})
    exec(QStringLiteral("delete from %1 where ID_EMPRESA = 2 and ID_CUSTO = 1").arg(QLatin1String(table)));
  openFor(2, false);
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Centro de Custo padrão foi excluído!!!")});
}

TEST_F(WorkbenchStateTest, CommandsFollowRightsModeAndPage) {
  const auto state = openFor(2); // works by batch
  using M = WorkbenchMode;
  // `expected` is filled by position, in the order of the column line above the table. Reordering
  // the members of WorkbenchActions would shift every row.
  struct Case {
    fw::TSecurityOptions rights;
    M mode;
    WorkbenchActions expected;
  };
  // In the table, delete needs the full set and edit mode, a new entry needs insert and edit mode,
  // and a new batch needs insert and insert mode. Opening a batch follows the mode alone, the two
  // find commands follow the browse right alone.
  const fw::TSecurityOptions all{fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete};
  const fw::TSecurityOptions browse{fw::taBrowse};
  const fw::TSecurityOptions insert{fw::taInsert};
  //                      delete new    newBatch openBatch findBtn findMenu entryBtns note text
  const Case cases[] = {
      {all, M::Insert, {false, false, true, true, true, true, true, false, QStringLiteral("Inclusão")}},
      {all,
       M::Edit,
       {true, true, false, false, true, true, true, false, QStringLiteral("Alteração/Exclusão")}},
      {browse, M::Insert, {false, false, false, true, true, true, true, false, QStringLiteral("Inclusão")}},
      {browse,
       M::Edit,
       {false, false, false, false, true, true, true, false, QStringLiteral("Alteração/Exclusão")}},
      {insert, M::Insert, {false, false, true, true, false, false, true, false, QStringLiteral("Inclusão")}},
      {insert,
       M::Edit,
       {false, true, false, false, false, false, true, false, QStringLiteral("Alteração/Exclusão")}},
  };
  // One state goes through all the cases, so each ApplyMode must work out every flag afresh from
  // the rights set just before it. A flag left over from the previous row would show up here.
  for (const Case& c : cases) {
    state->SetAccessRights(c.rights);
    EXPECT_EQ(state->ApplyMode(c.mode), c.expected) << static_cast<int>(c.mode);
  }

  // Browse only: the four search buttons; nothing needs insert there.
  state->SetAccessRights(browse);
  for (const WorkbenchPage p :
       {WorkbenchPage::Consulta, WorkbenchPage::Diferenca, WorkbenchPage::Razao, WorkbenchPage::Balancete})
    EXPECT_TRUE(state->pageButtonEnabled(p));
  state->SetAccessRights(insert);
  EXPECT_FALSE(state->pageButtonEnabled(WorkbenchPage::Razao));

  // Off the entry page: browse mode, only the search button finds.
  state->SetAccessRights(all);
  // The last mode applied was edit and all rights are granted, so whatever is off now is off
  // because of the page.
  state->ShowPage(WorkbenchPage::Razao);
  const WorkbenchActions away = state->actions();
  EXPECT_EQ(away.modeText, QStringLiteral("Consulta"));
  EXPECT_FALSE(away.findEntryButton || away.findEntryMenu || away.newBatch || away.openBatch ||
               away.entryPageButtons);

  // Without batches the batch commands stay off.
  const auto single = openFor(1);
  // The session now belongs to company 1, so the first state is no longer used. Full rights in
  // insert mode turned both batch commands on for company 2; only the way the company works can
  // turn them off here.
  single->SetAccessRights(all);
  EXPECT_FALSE(single->ApplyMode(M::Insert).newBatch);
  EXPECT_FALSE(single->actions().openBatch);
}

TEST_F(WorkbenchStateTest, OtherPagesBrowseAndTheEntryPageGetsItsModeBack) {
  const auto state = openFor(1);
  state->SetAccessRights({fw::taBrowse, fw::taInsert, fw::taEdit});
  // The purged note needs a loaded entry marked "S". It is set before ApplyMode, whose result is
  // checked next.
  state->draft().loaded = LoadedEntry{};
  state->draft().loaded->fiscal.purged = QStringLiteral("S");
  state->ApplyMode(WorkbenchMode::Edit);
  EXPECT_TRUE(state->actions().purgedNoteVisible);

  struct Step {
    WorkbenchPage page;
    WorkbenchMode mode;
    const char* header;
    bool clearsStatus;
    bool fiscalMenus;
  };
  // The order of the steps is the test. Three browsing pages in a row must not overwrite the
  // remembered edit mode with Browse, and showing the entry page twice running must not lose it
  // either. The later trip over two other pages checks that it is remembered again.
  const Step steps[] = {
      {WorkbenchPage::Consulta, WorkbenchMode::Browse, "Consulta Lançamentos", true, true},
      {WorkbenchPage::Balancete, WorkbenchMode::Browse, "Balancete Verificação", false, false},
      {WorkbenchPage::Diferenca, WorkbenchMode::Browse, "Consulta Diferença nos Lançamentos", false, false},
      {WorkbenchPage::Lancamento, WorkbenchMode::Edit, "Lançamentos Contábeis", false, true},
      {WorkbenchPage::Lancamento, WorkbenchMode::Edit, "Lançamentos Contábeis", false, true},
      {WorkbenchPage::Estatistica, WorkbenchMode::Browse, "Estatísticas", false, false},
      {WorkbenchPage::Razao, WorkbenchMode::Browse, "Livro Razão", true, true},
      {WorkbenchPage::Lancamento, WorkbenchMode::Edit, "Lançamentos Contábeis", false, true},
  };
  for (const Step& s : steps) {
    const PageChange change = state->ShowPage(s.page);
    EXPECT_EQ(state->context().Mode, s.mode) << s.header;
    EXPECT_EQ(change.header, QString::fromUtf8(s.header));
    EXPECT_EQ(change.clearStatusPanel0, s.clearsStatus) << s.header;
    EXPECT_EQ(change.fiscalMenus, s.fiscalMenus) << s.header;
    // The loaded entry stays purged throughout, so the note has to vanish and return with the page
    // alone.
    EXPECT_EQ(state->actions().purgedNoteVisible, s.page == WorkbenchPage::Lancamento) << s.header;
  }
  // The loaded entry deleted from the search grid: the entry page comes
  // back in insert mode, not in the edit mode it was left in.
  state->ShowPage(WorkbenchPage::Consulta);
  // Called while another page is shown, this changes only the mode kept for the entry page: the
  // current one stays Browse until that page returns.
  state->entryCleared();
  EXPECT_EQ(state->context().Mode, WorkbenchMode::Browse);
  state->ShowPage(WorkbenchPage::Lancamento);
  EXPECT_EQ(state->context().Mode, WorkbenchMode::Insert);

  // The lookup goes by button name, and a button that leads to no page of the workbench gives
  // None.
  EXPECT_EQ(pageOfButton(QStringLiteral("btn_agrupar_lanc")), WorkbenchPage::AgruparLancamentos);
  EXPECT_EQ(pageOfButton(QStringLiteral("btnExtratoBancario")), WorkbenchPage::None);
}

TEST_F(WorkbenchStateTest, NewEntryClearsThePageAndShowsTheNextNumber) {
  postIn(1);
  postIn(1);
  const auto state = openFor(1);
  // Without the insert right: the box and nothing else.
  state->SetAccessRights({fw::taBrowse});
  // A marker value: it is still there after the refusal, which shows that the right is checked
  // before anything is cleared.
  state->draft().amount = money("5");
  EXPECT_TRUE(state->NewItem().refused);
  EXPECT_EQ(presenter.texts(MessageKind::Information),
            QStringList{QStringLiteral("Usuário não tem acesso para Incluir Lancamentos Contábeis !!!")});
  EXPECT_EQ(state->draft().amount, money("5"));

  state->SetAccessRights({fw::taInsert});
  // The reference is read again after NewItem, so the command has to clear the draft in place.
  EntryDraft& d = state->draft();
  d.debit.account = account(1, 5);
  d.credit.account = account(1, 11);
  d.history = QStringLiteral("KEPT");
  d.historyCode = 7;
  d.keepHistory = true;
  d.loaded = LoadedEntry{};
  // A current group and edit mode are set up so that closing the group and returning to insert
  // mode are real changes.
  state->context().CurrentGroup = 12;
  state->ApplyMode(WorkbenchMode::Edit);
  postIn(1); // another station posts meanwhile
  const CommandOutcome outcome = state->NewItem();
  EXPECT_TRUE(outcome.clearedPage && outcome.closeGroup && outcome.refreshTotals);
  EXPECT_EQ(d.debit.account, 0);
  EXPECT_EQ(d.credit.account, 0);
  EXPECT_FALSE(d.loaded.has_value());
  EXPECT_EQ(d.history, QStringLiteral("KEPT"));
  EXPECT_EQ(d.historyCode, 7);
  EXPECT_EQ(state->context().Mode, WorkbenchMode::Insert);
  // Two entries existed when the window opened and a third came since, so the number must be read
  // again: the one from opening would still be 3.
  EXPECT_EQ(state->display().numberText, QStringLiteral("0000000004"));

  // Without the keep flag the text and its code go together; NewEntry is called directly here,
  // past the check of rights in NewItem.
  d.keepHistory = false;
  state->NewEntry();
  EXPECT_TRUE(d.history.isEmpty());
  EXPECT_EQ(d.historyCode, 0);
}

TEST_F(WorkbenchStateTest, NewBatchCreatesOnlyAFreeNumberAndShowsTheOneCreated) {
  // Opened before any batch exists, so the label reads "0" and stays so until a case changes it.
  const auto state = openFor(2);
  state->SetAccessRights({fw::taInsert, fw::taBrowse});
  for (int i = 0; i < 7; ++i)
    newBatch(2);
  ASSERT_EQ(batches(2), 7);

  // The texts are those on display after the case, so a refused or cancelled case expects what the
  // case before it left. The rows depend on their order.
  struct Case {
    std::optional<QString> typed;
    QStringList errors;
    QStringList warnings;
    QString batchText;
    std::optional<QString> numberText;
    qint64 batchesAfter;
  };
  // With batches 1 to 7 present, typing 7 creates nothing but still shows that batch, with number
  // zero. Typing 0 takes the next free number, 8, and makes eight rows. Typing 12 creates that
  // very number although 9 to 11 are free, which makes nine. A typed number is shown with six
  // digits, a number found by the program with five.
  const Case cases[] = {
      {std::nullopt, {}, {}, QStringLiteral("0"), std::nullopt, 7}, // cancelled
      {QStringLiteral("abc"), {QStringLiteral("Número inválido!")}, {}, QStringLiteral("0"), std::nullopt, 7},
      {QStringLiteral("7"),
       {},
       {QStringLiteral("Lote já existe!")},
       QStringLiteral("000007"),
       QStringLiteral("0000000000"),
       7},
      {QStringLiteral("0"), {}, {}, QStringLiteral("00008"), QStringLiteral("0000000001"), 8},
      {QStringLiteral("12"), {}, {}, QStringLiteral("000012"), QStringLiteral("0000000001"), 9},
  };
  for (const Case& c : cases) {
    presenter.clear();
    // Assigning replaces the whole queue, so no reply is carried over from an earlier case.
    answers = {c.typed};
    state->NewBatch();
    const QString label = c.typed.value_or(QStringLiteral("<cancel>"));
    EXPECT_EQ(presenter.texts(MessageKind::Error), c.errors) << label.toStdString();
    EXPECT_EQ(presenter.texts(MessageKind::Warning), c.warnings) << label.toStdString();
    EXPECT_EQ(state->display().batchText, c.batchText) << label.toStdString();
    EXPECT_EQ(state->display().numberText, c.numberText) << label.toStdString();
    EXPECT_EQ(batches(2), c.batchesAfter) << label.toStdString();
  }
  EXPECT_EQ(state->draft().batch, 12);
  EXPECT_EQ(prompts.first(), QStringLiteral("Número do Lote|Informe um número|0"));
  // Batches without entries must leave the journal's invariant intact; the text streamed on
  // failure lists the problems.
  EXPECT_TRUE(invariant().isEmpty()) << invariant().toStdString();
}

// Both batches are empty, so opening finds none with typed entries and the label starts at "0".
// The browse right is enough to open a batch.
TEST_F(WorkbenchStateTest, OpenBatchTakesOnlyAnExistingBatch) {
  newBatch(2);
  newBatch(2);
  const auto state = openFor(2);
  state->SetAccessRights({fw::taBrowse});
  struct Case {
    std::optional<QString> typed;
    QString error;
    QString batchText;
  };
  // Cancel and an empty reply both end silently, while text that is no number and a number that
  // does not exist have messages of their own. Only the last row changes the label.
  const Case cases[] = {
      {std::nullopt, QString(), QStringLiteral("0")},
      {QStringLiteral(""), QString(), QStringLiteral("0")},
      {QStringLiteral("x"), QStringLiteral("Informe um número válido !!!"), QStringLiteral("0")},
      {QStringLiteral("5"), QStringLiteral("Lote não encontrado !!!"), QStringLiteral("0")},
      {QStringLiteral("2"), QString(), QStringLiteral("00002")},
  };
  for (const Case& c : cases) {
    presenter.clear();
    answers = {c.typed};
    const CommandOutcome outcome = state->OpenBatch();
    const QString label = c.typed.value_or(QStringLiteral("<cancel>"));
    // Joining turns no message into an empty string and a single one into itself; a second message
    // would run on and fail the comparison.
    EXPECT_EQ(presenter.texts(MessageKind::Error).join(QString()), c.error) << label.toStdString();
    EXPECT_EQ(state->display().batchText, c.batchText) << label.toStdString();
    // The caller is asked to apply the mode again exactly when a batch was opened, which is the
    // case whose label is no longer "0".
    EXPECT_EQ(outcome.reapplyMode, c.batchText != QLatin1String("0")) << label.toStdString();
  }
  // Opening a batch puts six zeros in the number field, not the ten that NewBatch shows for an
  // existing batch.
  EXPECT_EQ(state->display().numberText, QStringLiteral("000000"));
  EXPECT_EQ(state->draft().batch, 2);
  EXPECT_EQ(prompts.first(), QStringLiteral("Lote|Informe o número do lote:|"));

  // An imported entry loaded: "Novo Lançamento" asks for a batch first.
  state->SetAccessRights({fw::taInsert});
  // The loaded entry's type "I" is what sends NewItem to the batch prompt. The reply "0" takes the
  // next free number, so batches 1 and 2 are followed by 3.
  state->draft().loaded = LoadedEntry{};
  state->draft().loaded->type = QStringLiteral("I");
  answers = {QStringLiteral("0")};
  const CommandOutcome outcome = state->NewItem();
  EXPECT_TRUE(outcome.clearedPage);
  EXPECT_EQ(state->display().batchText, QStringLiteral("00003"));
  EXPECT_EQ(batches(2), 3);
}

// Needs no database or session: the functions are static and work on a file path alone.
TEST(WorkbenchSettings, TheDifferenceCheckBoxIsKeptInTheUsersIniFile) {
  QTemporaryDir dir;
  // Neither the file nor its cfg folder exists yet, so reading must give unchecked and the first
  // write must create both.
  const QString file = dir.filePath(QStringLiteral("cfg/Davazedu.ini"));
  EXPECT_FALSE(WorkbenchState::readDifferenceChecked(file));
  WorkbenchState::writeDifferenceChecked(file, true);
  EXPECT_TRUE(WorkbenchState::readDifferenceChecked(file));
  IniFile ini;
  ASSERT_TRUE(ini.load(file));
  EXPECT_EQ(ini.value(QStringLiteral("LancamentoRovevozo"), QStringLiteral("chkDiferencaGeral.Checked")),
            QStringLiteral("1"));
  // Other sections of the file survive.
  ini.setValue(QStringLiteral("Outra"), QStringLiteral("Chave"), QStringLiteral("x"));
  ini.save(file);
  // This write goes through the file and not through `ini`, which therefore has to be loaded again
  // before it is checked.
  WorkbenchState::writeDifferenceChecked(file, false);
  EXPECT_FALSE(WorkbenchState::readDifferenceChecked(file));
  ASSERT_TRUE(ini.load(file));
  EXPECT_EQ(ini.value(QStringLiteral("Outra"), QStringLiteral("Chave")), QStringLiteral("x"));

  // The variable holds for the whole process, so it is removed at the end. The check between is an
  // EXPECT, which goes on to the removal even when it fails. The settings file is expected in the
  // folder of the registry file.
  qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("reg/registry.ini")).toLocal8Bit());
  EXPECT_EQ(WorkbenchState::settingsFilePath(QStringLiteral("Davazedu")),
            QDir(dir.filePath(QStringLiteral("reg"))).filePath(QStringLiteral("Davazedu.ini")));
  qunsetenv("LD_REGISTRY_FILE");
}

} // namespace
