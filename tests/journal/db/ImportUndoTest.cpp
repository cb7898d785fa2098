// Undoing an import: which entries go, what stays with their batches, what
// the user is asked and told, and that a refused, declined or overtaken run
// leaves the database as it was.

#include "journal/ImportUndo.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/PlannedRun.h"
#include "tests/journal/JournalUser.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/journal/db/QuestionMeanwhile.h"
#include "tests/support/RecordingPresenter.h"

#include <map>
#include <utility>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

const QString kImportUndoQuestion =
    QStringLiteral("O sistema desfez a importação do período!!!\nDeja gravar definitivamente?");
const QString kNone = QStringLiteral("Nenhum lançamento importado no período.");

QString removedText(int n) {
  return QStringLiteral("%1 lançamento(s) importado(s) excluído(s).").arg(n);
}

// Company 2 (by batch):
//   batch A  f1, f2      imported from the fiscal system ("0"), March
//   batch B  f3          imported, fiscal, March; t1 typed, March
//   batch C  z1          imported from payroll ("2"), March
//   batch D  f4          imported, fiscal, April
//   batch E  x1          posted from a bank statement ("X"), March; t2 typed, March
//   batch F  a1          automation ("3"), entry date January, brought in March 10
//            r1          accounting ("1"), entry date February, brought in March 20
//            r2          accounting ("1"), March, brought in April 2
// Company 1 has a fiscal import of its own in March (o1).
class ImportUndoTest : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 2;
    session.UserId = 1;
    session.Estabelecimento = 1;
    modules.setMainConnection(database.connect());
    modules.setClock([] { return QDateTime(QDate(2024, 5, 2), QTime(9, 0)); });
    giveJournalUser(*conn, 1, {}, {1, 2});

    const int a = newBatch(2), b = newBatch(2), c = newBatch(2), d = newBatch(2), e = newBatch(2),
              f = newBatch(2);
    add("f1", a, QDate(2024, 3, 4), "I", "0");
    add("f2", a, QDate(2024, 3, 28), "I", "0");
    add("f3", b, QDate(2024, 3, 5), "I", "0");
    add("t1", b, QDate(2024, 3, 6), "N", {});
    add("z1", c, QDate(2024, 3, 5), "I", "2");
    add("f4", d, QDate(2024, 4, 1), "I", "0");
    add("x1", e, QDate(2024, 3, 15), "N", "X");
    add("t2", e, QDate(2024, 3, 15), "N", {});
    add("a1", f, QDate(2024, 1, 31), "I", "3", QDate(2024, 3, 10));
    add("r1", f, QDate(2024, 2, 10), "I", "1", QDate(2024, 3, 20));
    add("r2", f, QDate(2024, 3, 11), "I", "1", QDate(2024, 4, 2));
    add("o1", 0, QDate(2024, 3, 4), "I", "0", {}, 1);
  }

  void add(const char* label, int batch, QDate date, const char* type, const char* system,
           QDate broughtIn = {}, int company = 2) {
    Entry e;
    e.company = company;
    e.byBatch = company == 2;
    e.batch = batch;
    e.debit = {account(company, 5)};
    e.credit = {account(company, 11)};
    e.amount = money("10.5");
    e.date = date;
    e.type = QString::fromLatin1(type);
    const Posted p = post(e);
    exec(QStringLiteral(
             "update ITEM_LANCAMENTO set IT_SISTEMA_EXPORTADOR = :S, DATA_AQUISICAO_IMPORTACAO = :A "
             "where ID_EMPRESA = :E and ID_LANCAMENTO = :L and ID_ITEM = :I"),
         {{QStringLiteral("S"), system ? db::Value(QString::fromLatin1(system)) : db::Value()},
          {QStringLiteral("A"), broughtIn.isValid() ? db::Value(broughtIn) : db::Value()},
          {QStringLiteral("E"), company},
          {QStringLiteral("L"), p.batch},
          {QStringLiteral("I"), p.item}});
    entries[QString::fromLatin1(label)] = {company, p.batch, p.item};
  }

  // The labels of the entries still there, in label order.
  QString remaining() {
    QStringList out;
    for (const auto& [label, key] : entries)
      if (count(QStringLiteral(
                    "select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :E and ID_LANCAMENTO = :L "
                    "and ID_ITEM = :I"),
                {{QStringLiteral("E"), key[0]},
                 {QStringLiteral("L"), key[1]},
                 {QStringLiteral("I"), key[2]}}) == 1)
        out << label;
    return out.join(QLatin1Char(' '));
  }

  bool batchExists(const char* label) {
    const auto& key = entries.at(QString::fromLatin1(label));
    return count(
               QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = :E and ID_LANCAMENTO = :L"),
               {{QStringLiteral("E"), key[0]}, {QStringLiteral("L"), key[1]}}) == 1;
  }

  // Every row of the tables an undo may touch, and the triggers' state.
  QStringList snapshot() {
    static const char* const kTriggers = "select RDB$TRIGGER_NAME, RDB$TRIGGER_INACTIVE, RDB$TRIGGER_TYPE, "
                                         "RDB$TRIGGER_SEQUENCE from RDB$TRIGGERS order by RDB$TRIGGER_NAME";
    QStringList out;
    db::TransactionGuard tx(*conn);
    for (const char* sql :
         {"select * from ITEM_LANCAMENTO order by ID_EMPRESA, ID_LANCAMENTO, ID_ITEM",
          "select * from LANCAMENTO order by ID_EMPRESA, ID_LANCAMENTO",
          "select * from ITEM_GRUPO order by ID_EMPRESA, ID_ITEM_GRUPO",
          "select * from SALDO_PLANO order by 1, 2, 3", "select * from SALDO_FILIAL order by 1, 2, 3, 4",
          "select * from SALDO_CENTRO_CUSTO order by 1, 2, 3, 4, 5",
          "select * from SALDO_PATRIMONIO order by 1, 2, 3, 4, 5, 6", "select * from LOG_RECORD",
          kTriggers}) {
      db::Statement s(*conn, *tx, QString::fromLatin1(sql));
      s.open(*tx);
      while (s.fetch()) {
        QStringList cells;
        for (int i = 0; i < s.columnCount(); ++i)
          cells << s.value(i).toString();
        out << cells.join(QLatin1Char('|'));
      }
    }
    return out;
  }

  QStringList auditTexts() {
    QStringList out;
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = 'ITEM_LANCAMENTO' "
                                   "and ID_EMPRESA = 2"));
    s.open(*tx);
    while (s.fetch())
      out << s.value(0).toString();
    return out;
  }

  static ImportUndoRequest march(ImportSystem system) {
    ImportUndoRequest r;
    r.company = 2;
    r.system = system;
    r.first = QDate(2024, 3, 1);
    r.last = QDate(2024, 3, 31);
    return r;
  }

  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  std::map<QString, std::array<int, 3>> entries;
};

TEST_F(ImportUndoTest, FiscalTakesOnlyItsImportsOfThePeriodAndEmptyBatchesGo) {
  test::RecordingPresenter presenter;
  presenter.answerYes();
  ImportUndo undo(modules, session, presenter);
  std::vector<std::pair<int, int>> steps;
  EXPECT_EQ(undo.run(march(ImportSystem::Fiscal),
                     [&steps](int done, int total) { steps.emplace_back(done, total); }),
            3);
  // Asked after the entries were really found, told how many went after the commit.
  EXPECT_EQ(presenter.texts(), QStringList({kImportUndoQuestion, removedText(3)}));
  EXPECT_EQ(presenter.last().kind, MessageKind::Information);
  EXPECT_EQ(remaining(), QStringLiteral("a1 f4 o1 r1 r2 t1 t2 x1 z1"));
  EXPECT_FALSE(batchExists("f1"));
  EXPECT_TRUE(batchExists("t1"));
  // The bar runs for the plan and again for the removal kept.
  const std::vector<std::pair<int, int>> once{{0, 3}, {1, 3}, {2, 3}, {3, 3}};
  std::vector<std::pair<int, int>> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(steps, twice);
  EXPECT_EQ(invariant(), QString());
  EXPECT_EQ(auditTexts(), QStringList({QStringLiteral(
                              "Desfazer Importação: [Sistema:=FISCAL; Período:=01/03/2024 a 31/03/2024; "
                              "Lançamentos excluídos:=3]")}));
}

TEST_F(ImportUndoTest, AFailureHalfwayRollsTheWholeRunBack) {
  // The second entry of the run cannot be deleted.
  exec(QStringLiteral("create trigger TST_FALHA for ITEM_LANCAMENTO before delete as "
                      "declare variable X integer; "
                      "begin if (old.ID_EMPRESA = 2 and old.ID_LANCAMENTO = %1 and old.ID_ITEM = %2) then "
                      "X = 1 / 0; end")
           .arg(entries.at(QStringLiteral("f2"))[1])
           .arg(entries.at(QStringLiteral("f2"))[2]));
  const QStringList before = snapshot();
  test::RecordingPresenter presenter;
  EXPECT_EQ(ImportUndo(modules, session, presenter).run(march(ImportSystem::Fiscal)), std::nullopt);
  ASSERT_EQ(presenter.texts().size(), 1); // no question: the plan failed first
  EXPECT_TRUE(presenter.texts()[0].startsWith(
      QStringLiteral("Ocorreu um erro desfazendo a importação do período: \n")))
      << presenter.texts()[0].toStdString();
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ImportUndoTest, AnsweringNoLeavesEveryTableAndTriggerAsItWas) {
  const QStringList before = snapshot();
  for (const ImportSystem system : {ImportSystem::Fiscal, ImportSystem::Rovevozo, ImportSystem::Ofx}) {
    test::RecordingPresenter presenter;
    presenter.answerNo();
    ImportUndo undo(modules, session, presenter);
    EXPECT_EQ(undo.run(march(system)), std::nullopt);
    EXPECT_EQ(presenter.texts(), QStringList({kImportUndoQuestion}));
  }
  EXPECT_EQ(snapshot(), before);
}

struct SystemCase {
  const char* name;
  ImportSystem system;
  bool filterPeriod;
  bool filterBatch;
  const char* batchOf; // first and last batch: the batch of this entry
  const char* remaining;
  int removed;
};

class ImportUndoSystems : public ImportUndoTest, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(ImportUndoSystems, EachSystemTakesItsOwnEntries) {
  const SystemCase& c = GetParam();
  test::RecordingPresenter presenter;
  if (c.removed > 0) presenter.answerYes();
  ImportUndoRequest r = march(c.system);
  r.filterPeriod = c.filterPeriod;
  r.filterBatch = c.filterBatch;
  if (c.batchOf) r.firstBatch = r.lastBatch = entries.at(QString::fromLatin1(c.batchOf))[1];
  EXPECT_EQ(ImportUndo(modules, session, presenter).run(r), c.removed);
  EXPECT_EQ(remaining(), QString::fromLatin1(c.remaining));
  EXPECT_EQ(invariant(), QString());
  // A period without such entries asks nothing and says so.
  QStringList expectedTexts = {kNone};
  if (c.removed > 0) expectedTexts = {kImportUndoQuestion, removedText(c.removed)};
  if (c.system == ImportSystem::Ofx)
    expectedTexts.last().prepend(QStringLiteral("Imoprtação OFX desfeita com sucesso!!\n"));
  EXPECT_EQ(presenter.texts(), expectedTexts);
  EXPECT_EQ(auditTexts().size(), c.removed > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportUndoSystems,
    ::testing::Values(
        // By the day of the import, whatever the entry date; only that system.
        SystemCase{"Automacao", ImportSystem::Automacao, true, false, nullptr,
                   "f1 f2 f3 f4 o1 r1 r2 t1 t2 x1 z1", 1},
        SystemCase{"Rovevozo", ImportSystem::Rovevozo, true, false, nullptr,
                   "a1 f1 f2 f3 f4 o1 r2 t1 t2 x1 z1", 1},
        SystemCase{"Zodad", ImportSystem::Zodad, true, false, nullptr, "a1 f1 f2 f3 f4 o1 r1 r2 t1 t2 x1", 1},
        SystemCase{"Outros", ImportSystem::Outros, true, false, nullptr,
                   "a1 f1 f2 f3 f4 o1 r1 r2 t1 t2 x1 z1", 0},
        // The bank-statement posting only; the typed entry of its batch stays.
        SystemCase{"Ofx", ImportSystem::Ofx, true, false, nullptr, "a1 f1 f2 f3 f4 o1 r1 r2 t1 t2 z1", 1},
        // Batch range alone, whatever the dates.
        SystemCase{"FiscalBatchOnly", ImportSystem::Fiscal, false, true, "f4",
                   "a1 f1 f2 f3 o1 r1 r2 t1 t2 x1 z1", 1},
        // Period and batch range.
        SystemCase{"FiscalPeriodAndBatch", ImportSystem::Fiscal, true, true, "f3",
                   "a1 f1 f2 f4 o1 r1 r2 t1 t2 x1 z1", 1},
        // Neither: nothing is listed.
        SystemCase{"FiscalUnfiltered", ImportSystem::Fiscal, false, false, nullptr,
                   "a1 f1 f2 f3 f4 o1 r1 r2 t1 t2 x1 z1", 0}),
    [](const ::testing::TestParamInfo<SystemCase>& param) { return std::string(param.param.name); });

TEST_F(ImportUndoTest, BadInputIsRefusedWithOneMessageAndNothingElse) {
  struct Case {
    const char* name;
    std::optional<ImportSystem> system;
    int firstBatch;
    int lastBatch;
  };
  const Case cases[] = {
      {"no system", std::nullopt, 0, 0},
      {"first batch 0", ImportSystem::Fiscal, 0, 5},
      {"final batch 0", ImportSystem::Fiscal, 5, 0},
      {"final below initial", ImportSystem::Fiscal, 6, 5},
  };
  const QStringList before = snapshot();
  for (const Case& c : cases) {
    test::RecordingPresenter presenter;
    ImportUndoRequest r = march(ImportSystem::Fiscal);
    r.system = c.system;
    r.filterBatch = c.system.has_value();
    r.firstBatch = c.firstBatch;
    r.lastBatch = c.lastBatch;
    EXPECT_EQ(ImportUndo(modules, session, presenter).run(r), std::nullopt) << c.name;
    EXPECT_EQ(presenter.texts(), QStringList({QStringLiteral("Selecione o sistema exportador?")})) << c.name;
    EXPECT_EQ(presenter.last().kind, MessageKind::Information) << c.name;
  }
  // A period that ends before it starts asks nothing and removes nothing.
  test::RecordingPresenter presenter;
  ImportUndoRequest r = march(ImportSystem::Fiscal);
  std::swap(r.first, r.last);
  EXPECT_EQ(ImportUndo(modules, session, presenter).run(r), std::nullopt);
  EXPECT_EQ(presenter.texts(), QStringList({QStringLiteral("Período inválido !!!")}));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ImportUndoTest, WithoutTheDeleteRightNothingIsAskedOrRemoved) {
  const QStringList before = snapshot();
  giveJournalUser(*conn, 1, {.insert = true, .edit = true, .remove = false});
  test::RecordingPresenter presenter;
  EXPECT_EQ(ImportUndo(modules, session, presenter).run(march(ImportSystem::Fiscal)), std::nullopt);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Usuário não tem acesso para Excluir Lancamentos Contábeis !!!")});
  EXPECT_EQ(presenter.last().kind, MessageKind::Information);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ImportUndoTest, EntriesChangedWhileTheQuestionIsOpenAreNotRemoved) {
  // Another workstation edits f2, or brings in one more fiscal entry of
  // March, while the question is open.
  const auto edit = [&] {
    const auto& key = entries.at(QStringLiteral("f2"));
    exec(QStringLiteral("update ITEM_LANCAMENTO set IT_HISTORICO = 'CORRIGIDO' where ID_EMPRESA = 2 "
                        "and ID_LANCAMENTO = :L and ID_ITEM = :I"),
         {{QStringLiteral("L"), key[1]}, {QStringLiteral("I"), key[2]}});
  };
  const auto import = [&] { add("f5", entries.at(QStringLiteral("f1"))[1], QDate(2024, 3, 9), "I", "0"); };
  for (const auto& meanwhile : {std::function<void()>(edit), std::function<void()>(import)}) {
    QuestionMeanwhile presenter;
    QStringList before;
    presenter.meanwhile = [&] {
      meanwhile();
      before = snapshot();
    };
    presenter.answerYes();
    EXPECT_EQ(ImportUndo(modules, session, presenter).run(march(ImportSystem::Fiscal)), std::nullopt);
    EXPECT_EQ(presenter.texts(), QStringList({kImportUndoQuestion, planChangedText()}));
    EXPECT_EQ(presenter.last().kind, MessageKind::Warning);
    EXPECT_EQ(snapshot(), before);
  }
  // Run again, the undo takes what is there now.
  test::RecordingPresenter presenter;
  presenter.answerYes();
  EXPECT_EQ(ImportUndo(modules, session, presenter).run(march(ImportSystem::Fiscal)), 4);
  EXPECT_EQ(remaining(), QStringLiteral("a1 f4 o1 r1 r2 t1 t2 x1 z1"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ImportUndoTest, InsideACallersUnitTheUndoAndItsAuditFollowTheCallersEnd) {
  // The import/export wizard's undo of exchange files (ROVEVOZO) selects by
  // entry date: r2 (entered in March, brought in in April) goes, r1
  // (entered in February, brought in in March) stays.
  ImportUndoRequest r = march(ImportSystem::Rovevozo);
  r.byEntryDate = true;
  const QStringList before = snapshot();
  test::RecordingPresenter presenter;
  ImportUndo undo(modules, session, presenter);
  {
    db::TransactionGuard tx(*conn);
    EXPECT_EQ(undo.undoIn(*tx, r), 1);
    // Rolled back by the caller: nothing of it stays, the triggers included.
  }
  EXPECT_EQ(snapshot(), before);

  std::vector<std::pair<int, int>> steps;
  {
    db::TransactionGuard tx(*conn);
    EXPECT_EQ(undo.undoIn(*tx, r, [&steps](int done, int total) { steps.emplace_back(done, total); }), 1);
    // Nothing of the fiscal system in January: no audit row for it.
    ImportUndoRequest none = march(ImportSystem::Fiscal);
    none.first = QDate(2024, 1, 1);
    none.last = QDate(2024, 1, 31);
    EXPECT_EQ(undo.undoIn(*tx, none), 0);
    tx.commit();
  }
  EXPECT_EQ(remaining(), QStringLiteral("a1 f1 f2 f3 f4 o1 r1 t1 t2 x1 z1"));
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  EXPECT_EQ(auditTexts(), QStringList({QStringLiteral(
                              "Desfazer Importação: [Sistema:=ROVEVOZO; Período:=01/03/2024 a 31/03/2024; "
                              "Lançamentos excluídos:=1]")}));
  EXPECT_EQ(presenter.texts(), QStringList());
  EXPECT_EQ(invariant(), QString());

  // The tool keeps selecting by the day of the import.
  db::TransactionGuard tx(*conn);
  EXPECT_EQ(undo.undoIn(*tx, march(ImportSystem::Rovevozo)), 1);
  tx.commit();
  EXPECT_EQ(remaining(), QStringLiteral("a1 f1 f2 f3 f4 o1 t1 t2 x1 z1"));
  EXPECT_EQ(invariant(), QString());
}

TEST(ImportUndoPeriod, MonthsOfTheYear) {
  EXPECT_EQ(ImportUndo::monthsPeriod(2, 3, 2024), (std::pair{QDate(2024, 2, 1), QDate(2024, 3, 31)}));
  EXPECT_EQ(ImportUndo::monthsPeriod(2, 2, 2023), (std::pair{QDate(2023, 2, 1), QDate(2023, 2, 28)}));
  EXPECT_EQ(ImportUndo::monthsPeriod(1, 12, std::nullopt), std::nullopt);
}

} // namespace
