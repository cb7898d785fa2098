// The frame of an import run over a real journal: the undo and the action's
// writes commit or roll back together, what the user is told, when the
// balances are synchronised, and that a unit run again starts afresh.

#include "exchange/ImportRun.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/RecordingPresenter.h"

#include <ibase.h>

#include <map>
#include <stdexcept>

using namespace ld;
using namespace ld::exchange;
using namespace ld::test::journal;

namespace {

const QString kDone = QStringLiteral("Operação concluída !");
// Expected when a synchronisation is to follow the commit. It is shown before the balances are
// touched, so it can be followed by an error message.
const QString kDoneSync = QStringLiteral("Operação concluída !\rClique em Ok para sincronizar os saldos.");

// Company 1 (no batches) with imported entries of the fiscal ("0"), exchange
// file ("1"), payroll ("2") and other systems ("4") in March 2024 and
// outside it, and one typed entry; the session is user 1's on company 1.
class ImportRunDb : public JournalDb {
protected:
  // The base set-up has to come first, because the connection and the posts below need its
  // database. The clock is fixed at 2 May 2024, 09:00, so nothing here depends on the day the
  // tests run.
  void SetUp() override {
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 1;
    session.UserId = 1;
    session.Estabelecimento = 1;
    modules.setMainConnection(database.connect());
    modules.setClock([] { return QDateTime(QDate(2024, 5, 2), QTime(9, 0)); });

    add("f-mar", QDate(2024, 3, 4), "I", "0");
    add("f-apr", QDate(2024, 4, 2), "I", "0");
    // The exchange file's entries: by entry date for the wizard, whatever
    // the day they were brought in.
    add("r-mar", QDate(2024, 3, 11), "I", "1", QDate(2024, 4, 2));
    // Mirror image of the entry before it: dated outside March but brought in on 20 March.
    // Together the two show which of the dates the undo goes by.
    add("r-feb", QDate(2024, 2, 10), "I", "1", QDate(2024, 3, 20));
    // The four payroll entries sit on the edges of the period: 1 and 31 March belong to it, 29
    // February and 1 April are the days right next to it.
    add("z-mar1", QDate(2024, 3, 1), "I", "2");
    add("z-mar31", QDate(2024, 3, 31), "I", "2");
    add("z-feb", QDate(2024, 2, 29), "I", "2");
    add("z-apr", QDate(2024, 4, 1), "I", "2");
    add("o-mar", QDate(2024, 3, 15), "I", "4");
    add("o-may", QDate(2024, 5, 15), "I", "4");
    // Typed by hand, with type "N" and no system code, and dated inside March, so an undo that
    // looked at the date alone would be caught taking it.
    add("typed", QDate(2024, 3, 15), "N", nullptr);
  }

  // Posts the entry the normal way, so the balances include it, and then stamps the system code
  // and import date by a direct update. A null system or an invalid date is stored as SQL null.
  // Labels must be unique: a second use would replace the key of the first entry and hide it from
  // remaining().
  void add(const char* label, QDate date, const char* type, const char* system, QDate broughtIn = {}) {
    const Posted p = post(entry(date, type));
    exec(QStringLiteral(
             "update ITEM_LANCAMENTO set IT_SISTEMA_EXPORTADOR = :S, DATA_AQUISICAO_IMPORTACAO = :A "
             "where ID_EMPRESA = 1 and ID_LANCAMENTO = :L and ID_ITEM = :I"),
         {{QStringLiteral("S"), system ? db::Value(QString::fromLatin1(system)) : db::Value()},
          {QStringLiteral("A"), broughtIn.isValid() ? db::Value(broughtIn) : db::Value()},
          {QStringLiteral("L"), p.batch},
          {QStringLiteral("I"), p.item}});
    entries[QString::fromLatin1(label)] = {p.batch, p.item};
  }

  // The default amount of 10.5 marks a seeded entry; the actions pass 7.25 instead, and posted()
  // relies on that difference. A new seed must therefore not use 7.25.
  static Entry entry(QDate date, const char* type = "I", const char* amount = "10.5") {
    Entry e;
    e.company = 1;
    e.debit = {account(1, 5)};
    e.credit = {account(1, 11)};
    e.amount = money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    return e;
  }

  // The entries the runs' actions posted.
  qint64 posted() {
    return count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where IT_VALOR = 7.25"));
  }

  // The labels of the seeded entries still there, in label order.
  QString remaining() {
    // Looks each key up again in the table. The map is sorted by label, so the expected strings in
    // the tests have to list their labels alphabetically.
    QStringList out;
    for (const auto& [label, key] : entries)
      if (count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1 and "
                               "ID_LANCAMENTO = :L and ID_ITEM = :I"),
                {{QStringLiteral("L"), key[0]}, {QStringLiteral("I"), key[1]}}) == 1)
        out << label;
    return out.join(QLatin1Char(' '));
  }

  // Row count and amount sums of the entry tables and of every SALDO_*
  // table, and the audit rows: what a rolled-back run must leave as it was.
  QStringList footprint() {
    // Every query gives a name, a count and a third column, so all of them can be read alike; the
    // tables without a useful sum give 0. The sums notice a row swapped for another, which the
    // count alone would miss.
    QStringList sql = {
        QStringLiteral("select 'ITEM_LANCAMENTO', count(*), sum(IT_VALOR) from ITEM_LANCAMENTO"),
        QStringLiteral("select 'LANCAMENTO', count(*), sum(ID_LANCAMENTO) from LANCAMENTO"),
        QStringLiteral("select 'ITEM_GRUPO', count(*), sum(ID_ITEM_GRUPO) from ITEM_GRUPO"),
        QStringLiteral("select 'LOG_RECORD', count(*), 0 from LOG_RECORD"),
        QStringLiteral("select 'BLOQUEIO_SALDO', count(*), 0 from BLOQUEIO_SALDO")};
    {
      db::TransactionGuard tx(*conn);
      // The balance tables are taken from the system catalogue, so a table added later under the
      // same prefix is covered without a change here. The names need trimming because the
      // catalogue pads them with blanks.
      db::Statement tables(*conn, *tx,
                           QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                          "RDB$RELATION_NAME starting with 'SALDO_' order by 1"));
      tables.open(*tx);
      while (tables.fetch())
        sql << QStringLiteral("select '%1', count(*), sum(SD_DEBITO) || '/' || sum(SD_CREDITO) from %1")
                   .arg(tables.value(0).toString());
    }
    QStringList out;
    for (const QString& s : sql) {
      db::TransactionGuard tx(*conn);
      // Aggregates without a group yield exactly one row, even over an empty table, so the values
      // are read without a fetch loop.
      db::Statement st(*conn, *tx, s);
      st.execute(*tx);
      out << st.value(0).toString() + QLatin1Char(' ') + st.value(1).toString() + QLatin1Char(' ') +
                 st.value(2).toString();
    }
    return out;
  }

  // Picks audit rows by the start of their text: "Desfazer" finds those of the undo, "Sincronizar"
  // those of the balance synchronisation. The sorting makes the list comparable.
  QStringList auditTexts(const char* startingWith) {
    QStringList out;
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_HISTORICO starting with :T "
                                   "order by 1"));
    s.setParam(QStringLiteral("T"), QString::fromLatin1(startingWith));
    s.open(*tx);
    while (s.fetch())
      out << s.value(0).toString();
    return out;
  }

  // The period is the whole of March 2024, both ends included. The synchronise flag is left at its
  // default, under which a successful entry import ends with kDoneSync.
  static ImportRunRequest request(int action, bool undo = false) {
    ImportRunRequest r;
    r.action = action;
    r.company = 1;
    r.first = QDate(2024, 3, 1);
    r.last = QDate(2024, 3, 31);
    r.undoImported = undo;
    return r;
  }

  // An action that posts `n` entries in March and counts them.
  static ImportAction posting(int n = 1) {
    // The count is captured by value because the action runs after this function has returned.
    return [n](ImportRunContext& ctx) {
      for (int i = 0; i < n; ++i) {
        ctx.lineNumber = i + 1;
        // Goes through the context's transaction, which ties the row to the run: it is committed
        // or rolled back with the undo.
        insertItem(ctx.tx, entry(QDate(2024, 3, 20), "I", "7.25"));
        // The run judges success by this counter and not by the rows: an action that leaves it at
        // 0 ends as NothingWritten.
        ++ctx.written;
      }
    };
  }

  // Instead of showing the summary, the callback stores its lines, one inner list per showing, so
  // a test sees both the content and how often it was shown. The vector is held by pointer and
  // must outlive the run; without one the lines are dropped.
  ImportRun runner(std::vector<QStringList>* summaries = nullptr) {
    return ImportRun(modules, session, presenter, [summaries](ValidationSummary& s) {
      QStringList lines;
      for (const auto& l : s.lines())
        lines << l.text;
      if (summaries) summaries->push_back(lines);
    });
  }

  // Must stay declared before the modules, which take it in their initialiser: members are built
  // in declaration order and destroyed in reverse.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  // Label to batch id and item id, in that order; both are needed to find an entry again.
  std::map<QString, std::array<int, 2>> entries;
};

TEST_F(ImportRunDb, AFailureRollsBackTheUndoAndTheWritesTogetherAndNamesTheLine) {
  // Taken after seeding and before the run, so any trace left in the entry, group, audit, lock or
  // balance tables shows up as a difference.
  const QStringList before = footprint();
  const QString seeded = remaining();
  ImportRun run = runner();
  const auto outcome = run.run(request(4, true), [](ImportRunContext& ctx) {
    posting(2)(ctx);
    // Two entries are written by now and the undo has run, so there is something to roll back on
    // either side. The number comes out padded to five digits: 3 reads 00003.
    ctx.lineNumber = 3;
    throw std::runtime_error("valor inválido");
  });
  EXPECT_EQ(outcome, ImportRunOutcome::Failed);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Linha: 00003. Ocorreu o seguinte erro : valor inválido\rOperação "
                                       "cancelada !!!")});
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  // The undo's deletions, the writes, their audit and any synchronisation:
  // none of it stayed.
  EXPECT_EQ(footprint(), before);
  EXPECT_EQ(remaining(), seeded);
  EXPECT_EQ(auditTexts("Sincronizar"), QStringList());
  EXPECT_EQ(invariant(), QString());
  // A failure must also clear the running state, or the same object would refuse its next run.
  EXPECT_FALSE(run.running());
}

TEST_F(ImportRunDb, AFailureOutsideTheEntryImportsHasNoLinePart) {
  struct Case {
    int action;
    QString text;
  };
  const QString tail = QStringLiteral(". Ocorreu o seguinte erro : sem acesso\rOperação cancelada !!!");
  const Case cases[] = {{0, tail},
                        {2, tail},
                        {7, tail},
                        {9, tail},
                        {3, QStringLiteral("Linha: 00012") + tail},
                        {6, QStringLiteral("Linha: 00012") + tail}};
  for (const Case& c : cases) {
    presenter.clear();
    ImportRun run = runner();
    EXPECT_EQ(run.run(request(c.action),
                      [](ImportRunContext& ctx) {
                        ctx.lineNumber = 12;
                        throw std::runtime_error("sem acesso");
                      }),
              ImportRunOutcome::Failed);
    EXPECT_EQ(presenter.texts(), QStringList{c.text}) << c.action;
  }
}

// The second field lists the seeded labels expected to survive, in the alphabetical order that
// remaining() produces.
struct UndoCase {
  int action;
  const char* stays;
};

class ImportRunUndoDb : public ImportRunDb, public ::testing::WithParamInterface<UndoCase> {};

// The action posts a March entry in the same run. It must still be there at the end, which shows
// that the undo works on what was there before the action and does not take the new entry along.
TEST_P(ImportRunUndoDb, TheUndoTakesOnlyTheActionsSystemWithinThePeriod) {
  const UndoCase& c = GetParam();
  std::vector<std::pair<int, int>> steps;
  ImportRun run = runner();
  EXPECT_EQ(run.run(request(c.action, true), posting(),
                    [&steps](int done, int total) { steps.emplace_back(done, total); }),
            ImportRunOutcome::Committed);
  EXPECT_EQ(remaining(), QString::fromLatin1(c.stays));
  // The number of progress steps is left open; the callback merely has to be called at least once.
  EXPECT_FALSE(steps.empty());
  EXPECT_EQ(posted(), 1);
  // The undo's audit row went with the commit.
  EXPECT_EQ(auditTexts("Desfazer").size(), 1);
  EXPECT_EQ(presenter.texts(), QStringList{kDoneSync});
  EXPECT_EQ(invariant(), QString());
}

// Traced through the seeds: action 3 removes f-mar (system 0), action 4 removes z-mar1 and z-mar31
// (system 2), action 5 removes r-mar (system 1) and action 6 removes o-mar (system 4). r-feb
// survives action 5 although it was brought in during March.
INSTANTIATE_TEST_SUITE_P(
    BySystem, ImportRunUndoDb,
    ::testing::Values(UndoCase{3, "f-apr o-mar o-may r-feb r-mar typed z-apr z-feb z-mar1 z-mar31"},
                      UndoCase{4, "f-apr f-mar o-mar o-may r-feb r-mar typed z-apr z-feb"},
                      // The exchange file's entries by entry date, not by the day of import.
                      UndoCase{5, "f-apr f-mar o-mar o-may r-feb typed z-apr z-feb z-mar1 z-mar31"},
                      UndoCase{6, "f-apr f-mar o-may r-feb r-mar typed z-apr z-feb z-mar1 z-mar31"}));

// What is asked and what happens are separate fields, because a request to synchronise is not
// honoured for every action.
struct SyncCase {
  const char* what;
  int action;
  bool synchronise;
  QDate first, last; // found by the action; empty: the request's
  bool tellsToSync;
  const char* sync; // the synchronisation's audit row; null: none
};

class ImportRunSyncDb : public ImportRunDb, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(ImportRunSyncDb, ASuccessfulRunSynchronisesThePeriodOfAnEntryImport) {
  const SyncCase& c = GetParam();
  ImportRunRequest r = request(c.action);
  r.synchronise = c.synchronise;
  ImportRun run = runner();
  EXPECT_EQ(run.run(r,
                    [&c](ImportRunContext& ctx) {
                      posting()(ctx);
                      // The action reports the period it found in its file. Empty dates leave the
                      // request's period in force for the synchronisation.
                      ctx.importFirst = c.first;
                      ctx.importLast = c.last;
                    }),
            ImportRunOutcome::Committed);
  EXPECT_EQ(presenter.texts(), QStringList{c.tellsToSync ? kDoneSync : kDone});
  EXPECT_EQ(auditTexts("Sincronizar"), c.sync ? QStringList{QString::fromUtf8(c.sync)} : QStringList());
  EXPECT_EQ(invariant(), QString());
}

// The counts follow from the seeds. March holds six of them (f-mar, r-mar, z-mar1, z-mar31, o-mar,
// typed) and the posted entry makes 7. The second case widens 05/12/2023 to 02/03/2024 to whole
// months, which adds r-feb and z-feb for 9. The last two expect no synchronisation: one did not
// ask for it, and the copy does not get it although it asked.
INSTANTIATE_TEST_SUITE_P(
    ByAction, ImportRunSyncDb,
    ::testing::Values(SyncCase{"the pickers' period",
                               3,
                               true,
                               {},
                               {},
                               true,
                               "Sincronizar Saldos: Atualizar Saldos Mensais de 01/03/2024 a 31/03/2024, 7 "
                               "lançamento(s)"},
                      SyncCase{"the file's period across a year", 6, true, QDate(2023, 12, 5),
                               QDate(2024, 3, 2), true,
                               "Sincronizar Saldos: Atualizar Saldos Mensais de 01/12/2023 a 31/03/2024, 9 "
                               "lançamento(s)"},
                      SyncCase{"the ECF chart", 6, false, {}, {}, false, nullptr},
                      SyncCase{"a copy between companies", 0, true, {}, {}, false, nullptr}));

TEST_F(ImportRunDb, ARunThatWritesNothingNeverTellsOfSuccess) {
  // Also covers the audit table, so an undo that finds nothing must not leave a row of its own
  // there.
  const QStringList before = footprint();
  std::vector<QStringList> shown;
  ImportRun run = runner(&shown);
  // Undo asked, but the period holds nothing of the fiscal system's in June.
  ImportRunRequest r = request(3, true);
  r.first = QDate(2024, 6, 1);
  r.last = QDate(2024, 6, 30);
  EXPECT_EQ(
      run.run(r, [](ImportRunContext& ctx) { ctx.summary.AddLine(QStringLiteral("Linha 1 ignorada")); }),
      ImportRunOutcome::NothingWritten);
  EXPECT_EQ(presenter.texts(), QStringList());
  // Nothing was written and no success is told, but the summary is shown all the same, so the user
  // learns why the line was skipped.
  EXPECT_EQ(shown, std::vector<QStringList>{{QStringLiteral("Linha 1 ignorada")}});
  EXPECT_EQ(footprint(), before);

  // The export reads only and tells of success once it wrote its file.
  EXPECT_EQ(run.run(request(7), [](ImportRunContext&) {}), ImportRunOutcome::NothingWritten);
  EXPECT_EQ(presenter.texts(), QStringList());
  // The counter alone makes this a success: the action touches no table, and the footprint below
  // stays the same.
  EXPECT_EQ(run.run(request(7), [](ImportRunContext& ctx) { ctx.written = 4; }), ImportRunOutcome::Committed);
  EXPECT_EQ(presenter.texts(), QStringList{kDone});
  EXPECT_EQ(footprint(), before);
}

TEST_F(ImportRunDb, ASecondRunWhileOneIsUnderWayIsRefused) {
  ImportRun run = runner();
  // Starts with a value other than the expected one, so the check on Refused cannot pass if the
  // inner run never happened.
  ImportRunOutcome inner = ImportRunOutcome::Committed;
  bool runningInside = false;
  EXPECT_EQ(run.run(request(5),
                    [&](ImportRunContext& ctx) {
                      runningInside = run.running();
                      // Calls the same object from inside its own action. The refusal comes back
                      // as an outcome and not as an exception, so the outer action goes on to
                      // post; a single posted entry at the end shows the inner action did not run.
                      inner = run.run(request(5), posting());
                      posting()(ctx);
                    }),
            ImportRunOutcome::Committed);
  EXPECT_TRUE(runningInside);
  EXPECT_EQ(inner, ImportRunOutcome::Refused);
  EXPECT_FALSE(run.running());
  EXPECT_EQ(posted(), 1);
  EXPECT_EQ(invariant(), QString());
}

// The kind of the summary line decides here, although the action itself succeeds both times: an
// error holds back the commit and the posted entry disappears, a warning lets it through. The
// summary is shown in either case, but only the commit brings a message.
TEST_F(ImportRunDb, TheIntegrationCentresModeCommitsOnlyWithoutErrors) {
  struct Case {
    int kind;
    ImportRunOutcome outcome;
    qint64 posted;
    QStringList texts;
  };
  const Case cases[] = {{ValidationSummary::kError, ImportRunOutcome::NotCommittedErrors, 0, {}},
                        {ValidationSummary::kWarning, ImportRunOutcome::Committed, 1, {kDoneSync}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    presenter.clear();
    // Counted anew per case because the cases share one database: what the warning case commits
    // stays there.
    const qint64 before = posted();
    std::vector<QStringList> shown;
    ImportRun run = runner(&shown);
    ImportRunRequest r = request(3);
    r.commitOnlyWithoutErrors = true;
    r.synchronise = false;
    EXPECT_EQ(run.run(r,
                      [&c](ImportRunContext& ctx) {
                        posting()(ctx);
                        ctx.summary.AddMessage(QStringLiteral("CFOP 5102"), QStringLiteral("Regra ausente"),
                                               c.kind);
                      }),
              c.outcome);
    EXPECT_EQ(posted(), before + c.posted);
    EXPECT_EQ(shown, std::vector<QStringList>{{QStringLiteral("Regra ausente")}});
    EXPECT_EQ(presenter.texts(),
              c.outcome == ImportRunOutcome::Committed ? QStringList{kDone} : QStringList());
  }
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ImportRunDb, AnAttemptRunAgainStartsWithAFreshSummaryAndContext) {
  // Two database errors that differ in kind. The lock conflict is worth another attempt by itself;
  // the duplicate key only where the request says the unit creates accounts, since a new attempt
  // can then pick another code.
  const db::DbError conflict(QStringLiteral("conflito"), QString(), {isc_lock_conflict}, QString(),
                             db::ErrorKind::LockConflict);
  const db::DbError sameCode(QStringLiteral("attempt to store duplicate value"), QString(), {isc_no_dup},
                             QString(), db::ErrorKind::UniqueViolation, QStringLiteral("IDX_COD_ORDEM"));
  struct Case {
    const char* what;
    const db::DbError* firstFailure;
    bool createsAccounts;
    ImportRunOutcome outcome;
  };
  const Case cases[] = {
      {"a lock conflict", &conflict, false, ImportRunOutcome::Committed},
      {"a new account's code taken meanwhile", &sameCode, true, ImportRunOutcome::Committed},
      {"the same outside a unit that creates accounts", &sameCode, false, ImportRunOutcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    presenter.clear();
    const qint64 before = posted();
    std::vector<QStringList> shown;
    ImportRun run = runner(&shown);
    ImportRunRequest r = request(5);
    r.createsAccounts = c.createsAccounts;
    r.synchronise = false;
    int attempts = 0;
    std::vector<int> writtenSeen;
    EXPECT_EQ(run.run(r,
                      [&](ImportRunContext& ctx) {
                        ++attempts;
                        // Recorded on entry, before posting raises it. A context carried over from
                        // the first attempt would show 1 the second time instead of 0.
                        writtenSeen.push_back(ctx.written);
                        ctx.summary.AddMessage(QStringLiteral("C1"),
                                               QStringLiteral("tentativa %1").arg(attempts),
                                               ValidationSummary::kWarning);
                        posting()(ctx);
                        // Thrown after posting, so the first attempt leaves a row to roll back. If
                        // it survived, the count would rise by 2 and not by 1.
                        if (attempts == 1) throw *c.firstFailure;
                      }),
              c.outcome);
    if (c.outcome == ImportRunOutcome::Committed) {
      EXPECT_EQ(attempts, 2);
      EXPECT_EQ(writtenSeen, (std::vector<int>{0, 0}));
      EXPECT_EQ(shown, std::vector<QStringList>{{QStringLiteral("tentativa 2")}});
      EXPECT_EQ(posted(), before + 1);
    } else {
      EXPECT_EQ(attempts, 1);
      // A run that fails without another attempt does not show the summary its action had filled.
      EXPECT_EQ(shown, std::vector<QStringList>());
      EXPECT_EQ(posted(), before);
    }
  }
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ImportRunDb, ASynchronisationThatFailsAfterTheCommitSaysTheEntriesAreSaved) {
  // Makes the synchronisation fail on purpose: its audit row, known by the start of its text, runs
  // into a division by zero. The undo's audit row starts differently and passes, so the import
  // itself can commit.
  exec(QStringLiteral("create trigger TST_SEM_SINCRONIA for LOG_RECORD before insert as "
                      "declare variable X integer; "
                      "begin if (new.LG_HISTORICO starting with 'Sincronizar') then X = 1 / 0; end"));
  ImportRun run = runner();
  // The outcome describes the import, not the balances: it stays Committed although the step after
  // it fails.
  EXPECT_EQ(run.run(request(4, true), posting()), ImportRunOutcome::Committed);
  ASSERT_EQ(presenter.texts().size(), 2);
  EXPECT_EQ(presenter.texts().at(0), kDoneSync);
  const QString failed = presenter.texts().at(1);
  // Only the start and the end are compared, since the text of the database error stands between
  // them. The end names the period the user has to synchronise by hand.
  EXPECT_TRUE(failed.startsWith(
      QStringLiteral("Os lançamentos foram gravados, mas não foi possível sincronizar os saldos: ")))
      << failed.toStdString();
  EXPECT_TRUE(failed.endsWith(QStringLiteral("\rUse \"Sincronizar Saldos\" para o período de 01/03/2024 a "
                                             "31/03/2024.")))
      << failed.toStdString();
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  // The import itself stayed: the payroll entries of March went, the new one is there.
  EXPECT_EQ(posted(), 1);
  EXPECT_EQ(remaining(), QStringLiteral("f-apr f-mar o-mar o-may r-feb r-mar typed z-apr z-feb"));
  EXPECT_EQ(invariant(), QString());
}

} // namespace
