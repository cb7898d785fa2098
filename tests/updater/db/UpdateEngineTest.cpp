/*
 * Drives the update engine through complete runs on real database files and checks what the user
 * is shown, what the file holds afterwards and where a later run picks up. A typical test makes a
 * database, points the alias at it, builds a small list of versions with script lines, calls run
 * and then opens a new connection to look at the result. The view supplies the operator's answers
 * and can also throw in mid-run to stand for a crash. Several tests run the same list again on the
 * same file, and there the order of steps matters, because the progress kept in the database
 * decides what is still due.
 */
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"
#include "tests/updater/UpdaterFixture.h"

#include "platform/Win1252.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "updater/DatabaseCreator.h"
#include "updater/UpdateEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <utility>

using namespace ld;
using namespace ld::updater;
using ld::test::countRows;
using ld::test::exec;
using ld::test::storedDate;
using ld::test::storedVersion;
using ld::test::versionRows;

namespace {

// A database file made by the test: empty, or holding one table of an
// older installation (so it is not taken for a brand-new database).
class ScratchDatabase {
public:
  explicit ScratchDatabase(bool withLegacyTable = true) {
    db::ConnectOptions o;
    o.serverName = m_path;
    auto c = db::Connection::create(o);
    if (withLegacyTable) exec(*c, QStringLiteral("CREATE TABLE CLIENTE_ANTIGO (ID INTEGER)"));
    c->close();
  }
  // Locals are destroyed in reverse order, so a connection declared after the database in a test
  // is gone before the file is removed. Declare the database first.
  ~ScratchDatabase() { QFile::remove(m_path); }
  const QString& path() const { return m_path; }
  std::unique_ptr<db::Connection> connect() const {
    db::ConnectOptions o;
    o.serverName = m_path;
    return db::Connection::open(o);
  }

private:
  QString m_path = test::TestDatabase::scratchPath(QStringLiteral(".fdb"));
};

// The strings of a pair are script lines, not statements: a statement runs on until an '@', which
// may end a line or stand on a line of its own. Pairs with the same version stay separate items,
// in the order written.
TSysUpdateVersion collection(std::initializer_list<std::pair<const char*, QStringList>> items) {
  TSysUpdateVersion out;
  for (const auto& [version, sql] : items)
    out.Querys.emplace_back(QString::fromUtf8(version), sql);
  return out;
}

void setVersion(db::Connection& c, const QString& version, QDate date = QDate(2020, 1, 2)) {
  db::TransactionGuard tx(c);
  if (!c.tableExists(*tx, QStringLiteral("VTNVersionDB"))) {
    c.executeImmediate(*tx, QStringLiteral("CREATE TABLE VTNVersionDB (VERSAO VARCHAR(15) NOT NULL, "
                                           "DATA_UPDATE DATE NOT NULL)"));
    // Firebird lets a new table be used by other statements only after the creating transaction
    // commits, so the INSERT below would fail without this commit and restart.
    tx.commit();
    tx->start();
  }
  // Emptying the table first keeps it at one row, however often a test sets the version.
  c.executeImmediate(*tx, QStringLiteral("DELETE FROM VTNVersionDB"));
  db::Statement q(c, *tx, QStringLiteral("INSERT INTO VTNVersionDB (VERSAO, DATA_UPDATE) VALUES (:V, :D)"));
  q.setParam(QStringLiteral("V"), version);
  q.setParam(QStringLiteral("D"), date);
  q.execute(*tx);
  tx.commit();
}

// Duplicates are kept, so a statement that ran twice shows up as a repeated number, such as 1, 1,
// 2 in place of 1, 2. Sorting makes the result independent of the order in which rows are stored.
QList<qint64> ids(db::Connection& c, const QString& table) {
  db::TransactionGuard tx(c);
  db::Statement q(c, *tx, QStringLiteral("select ID from ") + table + QStringLiteral(" order by ID"));
  q.open(*tx);
  QList<qint64> out;
  while (q.fetch())
    out << q.value(0).toInt();
  return out;
}

// The view of a run that dies: it throws something the engine does not
// catch, as a crash would end the process, at the chosen point.
struct Crash {};

class CrashingView : public test::FakeView {
public:
  // -1 and the empty string leave the two triggers off. Both overrides record through the base
  // class before throwing, so the view still tells how far the run came.
  int crashAtProgress = -1;
  QString crashAtStatement;
  void setProgress(int position, int maximum) override {
    FakeView::setProgress(position, maximum);
    if (position == crashAtProgress) throw Crash{};
  }
  void setStatementLine(const QString& text) override {
    FakeView::setStatementLine(text);
    // The whole script line is compared, so the text to stop at must include its '@' if the line
    // has one.
    if (!crashAtStatement.isEmpty() && text == crashAtStatement) throw Crash{};
  }
};

class UpdateEngineTest : public ::testing::Test {
protected:
  // Each run gets a new engine, so no engine state is carried over in memory: a second call knows
  // of the first just by what is left in the database and files.
  UpdateOutcome run(const TSysUpdateVersion& items, test::FakeView& shownOn) {
    UpdateEngine engine(shownOn, items, install.options());
    return engine.RunUpdate();
  }
  UpdateOutcome run(const TSysUpdateVersion& items) { return run(items, view); }
  QString errorFile() const {
    return QDir(install.binFolder()).filePath(QStringLiteral("ErroSQL_UPD_Version.sql"));
  }

  test::Installation install;
  test::FakeView view;
  test::RecordingPresenter presenter;
};

const QString kSuccess = QStringLiteral("Sistema Davazedu atualizado com êxito");
const QString kFailurePrefix = QStringLiteral("Não foi possível atualizar banco de dados. ");

} // namespace

TEST_F(UpdateEngineTest, CreatesTheVersionTableAndRecordsTheLastVersion) {
  ScratchDatabase database;
  install.setAlias(QStringLiteral("Davazedu"), database.path());

  const auto items = collection({
      {"1.0.0.1",
       {QStringLiteral("/*Criando tabela*/"), QStringLiteral("CREATE TABLE T_UPD (ID INTEGER NOT NULL)"),
        QStringLiteral("@")}},
      {"1.0.0.2", {QStringLiteral("ALTER TABLE T_UPD ADD NOTE VARCHAR(20)@")}},
      {"1.0.0.3", {QStringLiteral("INSERT INTO T_UPD (ID, NOTE) VALUES (1, 'ção')@")}},
  });
  EXPECT_EQ(run(items), UpdateOutcome::Updated);

  auto c = database.connect();
  EXPECT_EQ(versionRows(*c), 1);
  EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.3"));
  EXPECT_EQ(storedDate(*c), QDate::currentDate());
  EXPECT_EQ(countRows(*c, QStringLiteral("T_UPD")), 1);

  EXPECT_EQ(view.statuses.first(), QStringLiteral("Aguarde... Conectando com o banco de dados"));
  EXPECT_TRUE(view.statuses.contains(QStringLiteral("Aguarde... Atualizando Versão 1.0.0.2")));
  EXPECT_EQ(view.statuses.last(), kSuccess);
  EXPECT_EQ(view.statementLines.first(), QStringLiteral("/*Criando tabela*/"));
  EXPECT_EQ(view.progressPosition, 3);
  EXPECT_EQ(view.progressMaximum, 3);
  EXPECT_FALSE(view.visible);
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_FALSE(QFile::exists(errorFile()));
}

TEST_F(UpdateEngineTest, DatabaseAtTheProgramVersionIsLeftAlone) {
  test::TestDatabase database;
  {
    auto c = database.connect();
    // The stored date is far in the past on purpose: applying an item stores the current date, so
    // an unchanged 2020 date shows that the row was not written again.
    setVersion(*c, programVersion(), QDate(2020, 1, 2));
  }
  install.setAlias(QStringLiteral("Davazedu"), database.path());

  EXPECT_EQ(run(TSysUpdateVersion::builtIn()), UpdateOutcome::UpToDate);

  auto c = database.connect();
  EXPECT_EQ(storedVersion(*c), programVersion());
  EXPECT_EQ(storedDate(*c), QDate(2020, 1, 2));
  db::TransactionGuard tx(*c);
  // With nothing due, the table that tracks progress by item is not even created.
  EXPECT_FALSE(c->tableExists(*tx, QStringLiteral("VTNVersionItem")));
  EXPECT_EQ(view.progressMaximum, 0);
  EXPECT_EQ(view.statuses.last(), kSuccess);
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(UpdateEngineTest, ItemsWithoutTheirScriptsAreNotRecordedAsApplied) {
  {
    test::TestDatabase database;
    {
      auto c = database.connect();
      setVersion(*c, QStringLiteral("2.0.3.9"), QDate(2020, 1, 2));
    }
    install.setAlias(QStringLiteral("Davazedu"), database.path());

    EXPECT_EQ(run(TSysUpdateVersion::builtIn()), UpdateOutcome::Failed);

    auto c = database.connect();
    EXPECT_EQ(storedVersion(*c), QStringLiteral("2.0.3.9"));
    EXPECT_EQ(storedDate(*c), QDate(2020, 1, 2));
    EXPECT_EQ(presenter.texts(),
              QStringList({QStringLiteral("Não foi possível atualizar banco de dados. \n\nO script da versão "
                                          "2.0.4.0 não está disponível nesta versão do programa; o banco de "
                                          "dados (versão 2.0.3.9) não foi alterado.")}));
  }
  // A database without the version table: the refusal comes before the
  // table is created, so "not changed" holds.
  ScratchDatabase database;
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  presenter.clear();
  test::FakeView second;
  EXPECT_EQ(run(TSysUpdateVersion::builtIn(), second), UpdateOutcome::Failed);
  ASSERT_EQ(presenter.texts().size(), 1);
  // Without a stored version the message shows '?' in its place. The ASSERT above is needed
  // because an empty list would make the index invalid.
  EXPECT_TRUE(presenter.texts()[0].endsWith(QStringLiteral("o banco de dados (versão ?) não foi alterado.")))
      << presenter.texts()[0].toStdString();
  auto c = database.connect();
  db::TransactionGuard tx(*c);
  EXPECT_FALSE(c->tableExists(*tx, QStringLiteral("VTNVersionDB")));
}

TEST_F(UpdateEngineTest, DatabaseNewerThanTheProgramIsNotTakenForUpToDate) {
  const auto items = collection({
      {"2.0.4.3", {QStringLiteral("INSERT INTO NO_TABLE VALUES (1)@")}},
      {"2.0.4.4", {QStringLiteral("INSERT INTO NO_TABLE VALUES (2)@")}},
  });
  for (const char* stored : {"2.0.4.5", "2.0.10.0", "3.0.0.0"}) {
    ScratchDatabase database;
    {
      auto c = database.connect();
      setVersion(*c, QString::fromLatin1(stored), QDate(2020, 1, 2));
    }
    install.setAlias(QStringLiteral("Davazedu"), database.path());
    presenter.clear();
    test::FakeView v;
    EXPECT_EQ(run(items, v), UpdateOutcome::Failed) << stored;
    const QString expected =
        QStringLiteral("Não foi possível atualizar banco de dados. \n\nO banco de dados "
                       "está na versão %1, mais nova que a versão 2.0.4.4 deste programa, e "
                       "não foi alterado. Use o sistema na versão %1 ou mais nova.")
            .arg(QString::fromLatin1(stored));
    EXPECT_EQ(presenter.texts(), QStringList({expected})) << stored;
    EXPECT_EQ(v.statuses.last(), expected) << stored;
    EXPECT_FALSE(v.statuses.contains(kSuccess)) << stored;
    auto c = database.connect();
    EXPECT_EQ(storedVersion(*c), QString::fromLatin1(stored));
    EXPECT_EQ(storedDate(*c), QDate(2020, 1, 2));
    db::TransactionGuard tx(*c);
    EXPECT_FALSE(c->tableExists(*tx, QStringLiteral("VTNVersionItem"))) << stored;
  }
}

TEST_F(UpdateEngineTest, VersionsCompareAsNumbers) {
  ScratchDatabase database;
  {
    auto c = database.connect();
    setVersion(*c, QStringLiteral("2.0.9.0"));
  }
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  // Items at or below the stored version would fail if they ran.
  const auto items = collection({
      {"2.0.8.9", {QStringLiteral("INSERT INTO NO_TABLE VALUES (1)@")}},
      {"2.0.9.0", {QStringLiteral("INSERT INTO NO_TABLE VALUES (2)@")}},
      {"2.0.10.0", {QStringLiteral("CREATE TABLE T_TEN (ID INTEGER)@")}},
  });
  EXPECT_EQ(run(items), UpdateOutcome::Updated);
  auto c = database.connect();
  EXPECT_EQ(storedVersion(*c), QStringLiteral("2.0.10.0"));
  EXPECT_EQ(view.progressMaximum, 1);
  EXPECT_TRUE(view.questions.isEmpty());
}

TEST_F(UpdateEngineTest, ExistenceDirectivesSkipOrRunTheirStatement) {
  ScratchDatabase database;
  {
    auto c = database.connect();
    exec(*c, QStringLiteral("CREATE TABLE T_DIR (A INTEGER, B INTEGER)"));
    exec(*c, QStringLiteral("CREATE INDEX IDX_X ON T_DIR (A)"));
    exec(*c, QStringLiteral("CREATE PROCEDURE SP_THERE AS BEGIN EXIT; END"));
  }
  install.setAlias(QStringLiteral("Davazedu"), database.path());

  // A directive governs the statement after it: if the named object exists the statement is
  // skipped, otherwise it runs. IDX_X and SP_THERE exist and are skipped; IDX_Y and SP_NEW do not
  // and are created.
  const auto items = collection({{"1.0.0.1",
                                  {
                                      // IDX_X exists: skipped (it would fail, the name is taken).
                                      QStringLiteral("/*#EXIST_INDICE: IDX_X*/"),
                                      QStringLiteral("CREATE INDEX IDX_X ON T_DIR (B)"),
                                      QStringLiteral("@"),
                                      QStringLiteral("/*#EXIST_INDICE: IDX_Y*/"),
                                      QStringLiteral("CREATE INDEX IDX_Y ON T_DIR (B)"),
                                      QStringLiteral("@"),
                                      QStringLiteral("/*#EXIST_PROCEDURE: SP_THERE*/"),
                                      QStringLiteral("CREATE PROCEDURE SP_THERE AS BEGIN EXIT; END"),
                                      QStringLiteral("@"),
                                      QStringLiteral("/*#EXIST_PROCEDURE: SP_NEW*/"),
                                      QStringLiteral("CREATE PROCEDURE SP_NEW AS BEGIN EXIT; END"),
                                      QStringLiteral("@"),
                                  }}});
  EXPECT_EQ(run(items), UpdateOutcome::Updated);
  EXPECT_TRUE(view.questions.isEmpty());

  auto c = database.connect();
  db::TransactionGuard tx(*c);
  EXPECT_TRUE(c->indexExists(*tx, QStringLiteral("IDX_Y")));
  EXPECT_TRUE(c->procedureExists(*tx, QStringLiteral("SP_NEW")));
  // IDX_X was made on A while the script asks for B, so finding A shows that the old index was
  // kept and not dropped and rebuilt.
  db::Statement q(
      *c, *tx,
      QStringLiteral("select trim(rdb$field_name) from rdb$index_segments where rdb$index_name = 'IDX_X'"));
  q.open(*tx);
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("A"));
}

TEST_F(UpdateEngineTest, FailureAnsweredNoStopsAndTheNextRunResumesAtTheFailedStatement) {
  ScratchDatabase database;
  {
    auto c = database.connect();
    setVersion(*c, QStringLiteral("1.0.0.1"));
  }
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  QFile::remove(errorFile());
  // A file left by an earlier failure must be replaced, not appended to, which the exact
  // comparison further down checks.
  win1252::writeFile(errorFile(), QStringLiteral("an older failure\r\n"));

  const auto items = collection({
      {"1.0.0.1", {QStringLiteral("INSERT INTO NO_TABLE VALUES (0)@")}},
      {"1.0.0.2",
       {QStringLiteral("CREATE TABLE T_OK (ID INTEGER)@"), QStringLiteral("/*#EXIST_INDICE: IDX_NONE*/"),
        QStringLiteral("INSERT INTO T_LATER (ID)"), QStringLiteral("VALUES (1)@"),
        QStringLiteral("CREATE TABLE T_AFTER (ID INTEGER)@")}},
      {"1.0.0.3", {QStringLiteral("INSERT INTO T_LATER (ID) VALUES (3)@")}},
  });
  view.answers = {FailureAnswer::No};
  EXPECT_EQ(run(items), UpdateOutcome::Failed);

  // The failed statement alone, without its directive line.
  EXPECT_EQ(win1252::readFile(errorFile()), QStringLiteral("INSERT INTO T_LATER (ID)\r\nVALUES (1)\r\n"));
  ASSERT_EQ(view.questions.size(), 1);
  const QString question = view.questions.first();
  // [2] is the place of the statement within its item, counted from 1, with the directive not
  // counted separately. The line quoted is the first of the statement, here the directive, whereas
  // the file holds the bare SQL.
  EXPECT_TRUE(question.startsWith(
      QStringLiteral("Erro em script 1.0.0.2 no comando:  [2] /*#EXIST_INDICE: IDX_NONE*/\n\n")))
      << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("T_LATER"))) << question.toStdString();
  EXPECT_TRUE(question.endsWith(QStringLiteral("\n\n\nContinua executando a atualização?")));

  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.calls()[0].kind, MessageKind::Error);
  EXPECT_TRUE(presenter.calls()[0].text.startsWith(kFailurePrefix + QStringLiteral("\n\n")));
  EXPECT_TRUE(presenter.calls()[0].text.contains(QStringLiteral("T_LATER")));
  EXPECT_EQ(view.statuses.last(), presenter.calls()[0].text);
  EXPECT_FALSE(view.visible);

  {
    auto c = database.connect();
    EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.1"));
    db::TransactionGuard tx(*c);
    EXPECT_TRUE(c->tableExists(*tx, QStringLiteral("T_OK")));
    EXPECT_FALSE(c->tableExists(*tx, QStringLiteral("T_AFTER")));
    tx.commit();
    // The operator mends the database; the next run goes on from the
    // failed statement (re-creating T_OK would fail and ask).
    exec(*c, QStringLiteral("CREATE TABLE T_LATER (ID INTEGER)"));
  }
  test::FakeView second;
  presenter.clear();
  EXPECT_EQ(run(items, second), UpdateOutcome::Updated);
  EXPECT_TRUE(second.questions.isEmpty());
  EXPECT_TRUE(presenter.calls().empty());
  auto c = database.connect();
  EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.3"));
  EXPECT_EQ(ids(*c, QStringLiteral("T_LATER")), QList<qint64>({1, 3}));
}

TEST_F(UpdateEngineTest, FailuresAnsweredYesOrAllKeepTheVersionAndAreRetriedByTheNextRun) {
  ScratchDatabase database;
  {
    auto c = database.connect();
    setVersion(*c, QStringLiteral("1.0.0.1"));
  }
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  // Statements that succeed fail when run twice (the table exists, the key
  // is taken), so a replay shows as a question the view does not expect.
  const auto items = collection({
      {"1.0.0.2",
       {QStringLiteral("CREATE TABLE T_A (ID INTEGER NOT NULL PRIMARY KEY)@"),
        QStringLiteral("INSERT INTO T_MISSING VALUES (1)@"), QStringLiteral("INSERT INTO T_A VALUES (2)@")}},
      {"1.0.0.3",
       {QStringLiteral("INSERT INTO NOPE3 VALUES (1)@"), QStringLiteral("INSERT INTO NOPE4 VALUES (1)@"),
        QStringLiteral("INSERT INTO T_A VALUES (3)@")}},
      {"1.0.0.4", {QStringLiteral("INSERT INTO T_A VALUES (4)@")}},
  });

  // First run: Yes to the first failure, All to the second; the third is
  // only written to the file.
  view.answers = {FailureAnswer::Yes, FailureAnswer::All};
  // Three of the seven statements fail, for T_MISSING, NOPE3 and NOPE4, but two questions are
  // asked because All covers NOPE4.
  EXPECT_EQ(run(items), UpdateOutcome::Incomplete);
  ASSERT_EQ(view.questions.size(), 2);
  EXPECT_TRUE(view.questions[0].startsWith(QStringLiteral("Erro em script 1.0.0.2 no comando:  [2] ")));
  EXPECT_TRUE(view.questions[1].startsWith(QStringLiteral("Erro em script 1.0.0.3 no comando:  [1] ")));
  // The file holds the latest failure alone: T_MISSING and NOPE3 were overwritten by NOPE4.
  EXPECT_EQ(win1252::readFile(errorFile()), QStringLiteral("INSERT INTO NOPE4 VALUES (1)\r\n"));
  const QString incomplete = QStringLiteral(
      "Atualização do sistema Davazedu concluída com erros: o banco de dados continua na versão 1.0.0.1. Os "
      "comandos que falharam serão executados novamente na próxima atualização.");
  EXPECT_EQ(view.statuses.last(), incomplete);
  EXPECT_FALSE(view.statuses.contains(kSuccess));
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.calls()[0].kind, MessageKind::Warning);
  EXPECT_EQ(presenter.calls()[0].text, incomplete);
  // Progress counts items, not statements, and an item with failures still counts, hence 3.
  EXPECT_EQ(view.progressPosition, 3);
  {
    auto c = database.connect();
    EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(versionRows(*c), 1);
    // 2 and 3 were inserted by statements that follow a failed one in their item, so they have to
    // be remembered as done; running them again would break the primary key.
    EXPECT_EQ(ids(*c, QStringLiteral("T_A")), QList<qint64>({2, 3, 4}));
    exec(*c, QStringLiteral("CREATE TABLE T_MISSING (ID INTEGER)"));
  }

  // Second run, with only the first failure mended: its version is now
  // recorded; 1.0.0.3 fails again and nothing after it is recorded.
  presenter.clear();
  test::FakeView second;
  second.answers = {FailureAnswer::Yes, FailureAnswer::Yes};
  EXPECT_EQ(run(items, second), UpdateOutcome::Incomplete);
  ASSERT_EQ(second.questions.size(), 2);
  EXPECT_TRUE(second.questions[0].startsWith(QStringLiteral("Erro em script 1.0.0.3 no comando:  [1] ")));
  EXPECT_TRUE(second.questions[1].startsWith(QStringLiteral("Erro em script 1.0.0.3 no comando:  [2] ")));
  EXPECT_EQ(presenter.texts(),
            QStringList({QStringLiteral("Atualização do sistema Davazedu concluída com erros: o banco de "
                                        "dados continua na versão 1.0.0.2. Os comandos que falharam serão "
                                        "executados novamente na próxima atualização.")}));
  {
    auto c = database.connect();
    EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.2"));
    EXPECT_EQ(ids(*c, QStringLiteral("T_MISSING")), QList<qint64>({1}));
    EXPECT_EQ(ids(*c, QStringLiteral("T_A")), QList<qint64>({2, 3, 4}));
    exec(*c, QStringLiteral("CREATE TABLE NOPE3 (ID INTEGER)"));
    exec(*c, QStringLiteral("CREATE TABLE NOPE4 (ID INTEGER)"));
  }

  // Third run: the failed statements run, nothing else, and every version
  // is recorded.
  presenter.clear();
  test::FakeView third;
  EXPECT_EQ(run(items, third), UpdateOutcome::Updated);
  EXPECT_TRUE(third.questions.isEmpty());
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_EQ(third.statuses.last(), kSuccess);
  EXPECT_EQ(third.progressMaximum, 2);
  auto c = database.connect();
  EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.4"));
  EXPECT_EQ(versionRows(*c), 1);
  EXPECT_EQ(ids(*c, QStringLiteral("T_A")), QList<qint64>({2, 3, 4}));
  EXPECT_EQ(ids(*c, QStringLiteral("NOPE3")), QList<qint64>({1}));
  EXPECT_EQ(ids(*c, QStringLiteral("NOPE4")), QList<qint64>({1}));

  test::FakeView fourth;
  EXPECT_EQ(run(items, fourth), UpdateOutcome::UpToDate);
  EXPECT_TRUE(fourth.questions.isEmpty());
}

TEST_F(UpdateEngineTest, FailureInADatabaseWithoutAVersionRecordsNone) {
  ScratchDatabase database;
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  const auto items = collection({
      {"1.0.0.1",
       {QStringLiteral("INSERT INTO NOPE1 VALUES (1)@"), QStringLiteral("CREATE TABLE T_B (ID INTEGER)@")}},
      {"1.0.0.2", {QStringLiteral("INSERT INTO T_B VALUES (2)@")}},
  });
  view.answers = {FailureAnswer::Yes};
  EXPECT_EQ(run(items), UpdateOutcome::Incomplete);
  EXPECT_EQ(presenter.texts(), QStringList({QStringLiteral(
                                   "Atualização do sistema Davazedu concluída com erros: o banco de dados "
                                   "continua sem versão registrada. Os comandos que falharam serão "
                                   "executados novamente na próxima atualização.")}));
  auto c = database.connect();
  EXPECT_EQ(versionRows(*c), 0);
  EXPECT_EQ(ids(*c, QStringLiteral("T_B")), QList<qint64>({2}));
}

TEST_F(UpdateEngineTest, CrashBetweenTwoItemsOfOneVersionLosesNothing) {
  ScratchDatabase database;
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  // Two items share 1.0.0.2. Once the first is applied that number is stored, so the version alone
  // cannot tell that the second is still due; the progress has to be kept by item.
  const auto items = collection({
      {"1.0.0.1", {QStringLiteral("CREATE TABLE T_TWO (ID INTEGER)@")}},
      {"1.0.0.2", {QStringLiteral("INSERT INTO T_TWO VALUES (1)@")}},
      {"1.0.0.2", {QStringLiteral("INSERT INTO T_TWO VALUES (2)@")}},
      {"1.0.0.3", {QStringLiteral("INSERT INTO T_TWO VALUES (3)@")}},
  });
  {
    CrashingView crashing;
    crashing.crashAtProgress = 2; // right after the first item of 1.0.0.2
    EXPECT_THROW(run(items, crashing), Crash);
  }
  {
    auto c = database.connect();
    EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.2"));
    EXPECT_EQ(ids(*c, QStringLiteral("T_TWO")), QList<qint64>({1}));
  }
  EXPECT_EQ(run(items), UpdateOutcome::Updated);
  EXPECT_EQ(view.progressMaximum, 2);
  EXPECT_EQ(view.statuses.count(QStringLiteral("Aguarde... Atualizando Versão 1.0.0.2")), 1);
  auto c = database.connect();
  EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.3"));
  EXPECT_EQ(ids(*c, QStringLiteral("T_TWO")), QList<qint64>({1, 2, 3}));
}

TEST_F(UpdateEngineTest, CrashInsideAnItemResumesAtTheStatementThatDidNotComplete) {
  ScratchDatabase database;
  {
    auto c = database.connect();
    // T_MID has no key, so running an insert twice would succeed without a question; the exact
    // list of numbers at the end is what reveals a repeat.
    exec(*c, QStringLiteral("CREATE TABLE T_MID (ID INTEGER)"));
  }
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  const auto items = collection(
      {{"1.0.0.1",
        {QStringLiteral("INSERT INTO T_MID VALUES (1)@"), QStringLiteral("INSERT INTO T_MID VALUES (2)@")}}});
  {
    CrashingView crashing;
    crashing.crashAtStatement = QStringLiteral("INSERT INTO T_MID VALUES (2)@");
    EXPECT_THROW(run(items, crashing), Crash);
  }
  // The first insert is recorded as done before the second is shown, so this run starts with the
  // second and 1 is not inserted again.
  EXPECT_EQ(run(items), UpdateOutcome::Updated);
  auto c = database.connect();
  EXPECT_EQ(ids(*c, QStringLiteral("T_MID")), QList<qint64>({1, 2}));
  EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.1"));
}

TEST_F(UpdateEngineTest, MultiClientModeAsksForTheClientCode) {
  ScratchDatabase database;
  install.writeSettings({QStringLiteral("[Outra]"), QStringLiteral("MultiAliasWeb=1")});
  // The ordinary alias leads to a file that does not exist, so a run that ignored the client code
  // would fail to connect instead of passing by accident.
  install.setAlias(QStringLiteral("Davazedu"),
                   test::TestDatabase::scratchPath(QStringLiteral(".missing.fdb")));
  install.setAlias(QStringLiteral("7Rovevozo"), database.path());
  const auto items = collection({{"1.0.0.1", {QStringLiteral("CREATE TABLE T_SEVEN (ID INTEGER)@")}}});

  // Cancelled: the message, and no connection at all.
  EXPECT_EQ(run(items), UpdateOutcome::Cancelled);
  EXPECT_EQ(view.clientCodePrompts, 1);
  EXPECT_EQ(presenter.texts(),
            QStringList({QStringLiteral("Código do cliente obrigatório para continuar a atualização")}));
  EXPECT_EQ(view.statuses, QStringList({QStringLiteral("Aguarde... Conectando com o banco de dados")}));
  EXPECT_FALSE(view.visible);
  {
    auto c = database.connect();
    db::TransactionGuard tx(*c);
    EXPECT_FALSE(c->tableExists(*tx, QStringLiteral("VTNVersionDB")));
  }

  // A code that could leave the alias name is refused before any alias.
  presenter.clear();
  test::FakeView bad;
  bad.clientCode = QStringLiteral("../7");
  EXPECT_EQ(run(items, bad), UpdateOutcome::Failed);
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_EQ(presenter.texts()[0],
            kFailurePrefix +
                QStringLiteral("\n\nCódigo do Cliente inválido: use de 1 a 10 letras ou números."));

  // Code 7 (blanks around it dropped, as Ledgerdesk drops them): the alias 7Rovevozo.
  presenter.clear();
  test::FakeView seven;
  // The blanks go before the check for letters and numbers, since ' 7 ' would fail it as it
  // stands. The code is then put in front of Rovevozo to form the alias.
  seven.clientCode = QStringLiteral(" 7 ");
  EXPECT_EQ(run(items, seven), UpdateOutcome::Updated);
  auto c = database.connect();
  EXPECT_EQ(storedVersion(*c), QStringLiteral("1.0.0.1"));
}

TEST_F(UpdateEngineTest, SettingsAliasAndConnectionFailuresAreShown) {
  struct Case {
    const char* name;
    bool removeSettings;
    bool defineAlias;
    // Start of the detail after the failure prefix. Empty where the text is not pinned down: then
    // the prefix alone is checked.
    QString expected;
  };
  const Case cases[] = {
      {"no settings file", true, true, QStringLiteral("Arquivo de configuração não encontrado [")},
      {"no alias", false, false, QStringLiteral("Alias de banco de dados não encontrado [Davazedu].")},
      {"no database", false, true, QString()},
  };
  for (const Case& c : cases) {
    // Files are deleted in some cases, so each case works on an installation of its own, not on
    // the fixture's.
    test::Installation own;
    own.setAlias(QStringLiteral("Davazedu"), test::TestDatabase::scratchPath(QStringLiteral(".missing.fdb")));
    if (!c.defineAlias) QFile::remove(own.root() + QStringLiteral("/KeldaRovevozo/Aliases.ini"));
    if (c.removeSettings) QFile::remove(own.settingsFile());
    test::FakeView v;
    presenter.clear();
    UpdateEngine engine(v, collection({{"1.0.0.1", {}}}), own.options());
    EXPECT_EQ(engine.RunUpdate(), UpdateOutcome::Failed) << c.name;
    ASSERT_EQ(presenter.texts().size(), 1) << c.name;
    EXPECT_TRUE(presenter.texts()[0].startsWith(kFailurePrefix + QStringLiteral("\n\n") + c.expected))
        << c.name << ": " << presenter.texts()[0].toStdString();
    EXPECT_FALSE(v.visible) << c.name;
  }
}

TEST_F(UpdateEngineTest, MalformedScriptStopsBeforeAnythingRuns) {
  ScratchDatabase database;
  install.setAlias(QStringLiteral("Davazedu"), database.path());
  const auto items = collection({
      {"1.0.0.1", {QStringLiteral("CREATE TABLE T_FIRST (ID INTEGER)@")}},
      {"1.0.0.2",
       {QStringLiteral("CREATE TABLE T_SECOND (ID INTEGER)@"), QStringLiteral("DROP TABLE T_FIRST")}},
  });
  EXPECT_EQ(run(items), UpdateOutcome::Failed);
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].contains(
      QStringLiteral("texto após o último \"@\" (linha 2): DROP TABLE T_FIRST")))
      << presenter.texts()[0].toStdString();
  auto c = database.connect();
  db::TransactionGuard tx(*c);
  EXPECT_FALSE(c->tableExists(*tx, QStringLiteral("T_FIRST")));
}
