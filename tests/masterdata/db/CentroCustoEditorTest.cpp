// The cost-centre register end to end on a fresh database: saving new and
// edited records with their audit rows, the retries of a save that meets a
// row another workstation holds, engine errors reported at once, records
// changed by another user, the delete rules and the search view.

#include "tests/masterdata/db/CentroCustoFixture.h"

#include "framework/data/DefFile.h"
#include "platform/IniFile.h"

#include <QFile>

using namespace ld;
using namespace ld::fw;
using ld::test::CentroCustoFixture;

namespace {

// Compared whole with the message list, so the name must match the one the fixture gives maria
// when it adds her, MARIA LIMA.
const QString kChangedByMaria =
    QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [MARIA LIMA]");

// Another workstation: its own connection to the same database.
struct Workstation {
  explicit Workstation(const test::TestDatabase& database) : connection(database.connect()) {}
  // Must run before exec, which dereferences tx. The transaction then stays open until the test
  // itself commits or rolls back through tx, and that is what keeps the row held while the editor
  // tries to save.
  void begin() {
    tx = std::make_unique<db::Transaction>(*connection);
    tx->start();
  }
  void exec(const QString& sql) {
    db::Statement s(*connection, *tx, sql);
    s.execute(*tx);
  }
  // Declared before tx so that it is destroyed after it: the transaction refers to this connection
  // and must go first.
  std::unique_ptr<db::Connection> connection;
  std::unique_ptr<db::Transaction> tx;
};

using CentroCustoEditorTest = CentroCustoFixture;

TEST_F(CentroCustoEditorTest, NewRecordIsSavedAuditedAndTheNextOneStarts) {
  // With code 1 taken in company 12, the new record is expected to get code 2. No payroll code is
  // typed either, so ID_CUSTO_ZODAD must come out as 2 as well.
  addCostCentre(12, 1, QStringLiteral("ADM"));
  auto e = makeEditor();
  ASSERT_TRUE(e->acNew());
  type(*e, "CU_DESCRICAO", QStringLiteral("PRODUÇÃO"));
  type(*e, "CU_OBSERVACAO", QStringLiteral("Fábrica de São Paulo"));
  ASSERT_TRUE(e->acSave()) << pending(*e).join('\n').toStdString();

  EXPECT_EQ(description(12, 2), QStringLiteral("PRODUÇÃO"));
  EXPECT_EQ(scalar("select ID_CUSTO_ZODAD from CENTRO_CUSTO where ID_EMPRESA = 12 and ID_CUSTO = 2").toInt(),
            2);
  EXPECT_EQ(scalar("select ID_USUARIO from CENTRO_CUSTO where ID_EMPRESA = 12 and ID_CUSTO = 2").toInt(),
            ana);
  // Exactly one row: addCostCentre writes by plain SQL and leaves no audit row, so the only one
  // comes from the editor's save. That is also why the selects on LOG_RECORD below need no where
  // clause.
  ASSERT_EQ(auditRows(), 1);
  const QString audit = scalar("select LG_HISTORICO from LOG_RECORD").toString();
  EXPECT_TRUE(audit.startsWith(QStringLiteral("Inclusão"))) << audit.toStdString();
  EXPECT_TRUE(audit.contains(QStringLiteral("Descrição:=PRODUÇÃO"))) << audit.toStdString();
  EXPECT_EQ(scalar("select LG_TABELA from LOG_RECORD").toString(), QStringLiteral("CENTRO_CUSTO"));

  // The form is already inserting the next record.
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
  EXPECT_TRUE(e->defTable.fieldByName("CU_DESCRICAO").isNull());
  EXPECT_EQ(e->statusText(), QStringLiteral("<Inclusão>"));
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_TRUE(sleeps.isEmpty());
}

TEST_F(CentroCustoEditorTest, EditedRecordIsUpdatedAndStaysLoaded) {
  addCostCentre(12, 3, QStringLiteral("VENDAS"));
  auto e = makeEditor();
  load(*e, 3);
  // This is the stamp that addCostCentre writes, 2 May 2024 at 09:30, which was a Thursday (qui).
  // The user in the hint is ana, whose id the same helper stores.
  EXPECT_EQ(e->lastChangeText(), QStringLiteral(" qui, 02 de mai de 2024 às 09:30:00"));
  EXPECT_EQ(e->lastChangeHint(), QStringLiteral("Última modificação efetuada por (ANA SOUZA)"));
  ASSERT_TRUE(e->acEdit());
  type(*e, "CU_DESCRICAO", QStringLiteral("VENDAS E MARKETING"));
  ASSERT_TRUE(e->acSave());
  EXPECT_EQ(description(12, 3), QStringLiteral("VENDAS E MARKETING"));
  EXPECT_TRUE(
      scalar("select LG_HISTORICO from LOG_RECORD").toString().startsWith(QStringLiteral("Alteração")));
  EXPECT_EQ(e->defTable.state(), TDataSetState::Browse);
  EXPECT_EQ(e->defTable.fieldByName("ID_CUSTO").asInteger(), 3);

  // A second edit of the same record is no change by another user.
  ASSERT_TRUE(e->acEdit());
  type(*e, "CU_OBSERVACAO", QStringLiteral("segunda"));
  ASSERT_TRUE(e->acSave()) << pending(*e).join('\n').toStdString();
  EXPECT_EQ(auditRows(), 2);
}

TEST_F(CentroCustoEditorTest, RightsDecideTheActions) {
  addCostCentre(12, 3, QStringLiteral("VENDAS"));
  // makeEditor hands each editor a pointer to the fixture's one rights object. The browse-only
  // checks therefore have to be finished before the second makeEditor call replaces the options in
  // it.
  auto e = makeEditor({taBrowse});
  load(*e, 3);
  EXPECT_FALSE(e->actions().edit);
  EXPECT_FALSE(e->actions().newRecord);
  EXPECT_FALSE(e->actions().deleteRecord);
  EXPECT_TRUE(e->actions().locate);
  EXPECT_FALSE(e->autoEdit());

  auto full = makeEditor();
  load(*full, 3);
  EXPECT_TRUE(full->actions().edit);
  EXPECT_TRUE(full->actions().deleteRecord);
  EXPECT_TRUE(full->autoEdit());
  full->acLocate(true); // the search view switches the record actions off
  EXPECT_FALSE(full->actions().edit);
  EXPECT_FALSE(full->actions().newRecord);
  EXPECT_TRUE(full->actions().locate);
}

TEST_F(CentroCustoEditorTest, SaveWaitsForARowAnotherWorkstationHolds) {
  addCostCentre(12, 3, QStringLiteral("VENDAS"));
  Workstation other(database);
  other.begin();
  // Never committed, so the row stays held by this transaction and the editor's update meets a
  // conflict on each attempt until the rollback.
  other.exec(QStringLiteral("update CENTRO_CUSTO set CU_OBSERVACAO = 'ocupado' where ID_CUSTO = 3"));
  // The test runs on one thread, so the row can be released only from inside the editor's wait.
  // The count includes the wait in progress: the rollback comes during the third, and the fourth
  // attempt goes through.
  onSleep = [&](int count) {
    if (count == 3) other.tx->rollback(); // the other workstation lets go
  };

  auto e = makeEditor();
  load(*e, 3);
  ASSERT_TRUE(e->acEdit());
  type(*e, "CU_DESCRICAO", QStringLiteral("VENDAS NORTE"));
  ASSERT_TRUE(e->acSave()) << pending(*e).join('\n').toStdString();

  // Three failed attempts give three waits of 500 ms. The user is asked nothing, and no message of
  // the failed attempts is left in the list.
  EXPECT_EQ(sleeps, (QList<int>{500, 500, 500}));
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_TRUE(pending(*e).isEmpty());
  EXPECT_EQ(description(12, 3), QStringLiteral("VENDAS NORTE"));
  // The three failed attempts leave no audit rows behind; only the successful one counts.
  EXPECT_EQ(auditRows(), 1);
}

// Two workstations adding cost centres at once: the number the procedure
// chose is being saved by the other one, so it takes the next.
TEST_F(CentroCustoEditorTest, ANewRecordSkipsTheNumberAnotherWorkstationIsSaving) {
  Workstation other(database);
  other.begin();
  // Company 12 has no cost centres yet, so 1 is the first number either side would choose. The row
  // is not committed and has a description of its own, which leaves the number as the only thing
  // the two records share.
  other.exec(QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO, ID_CUSTO_ZODAD) "
                            "values (12, 1, 'OUTRO', 1)"));
  auto e = makeEditor();
  ASSERT_TRUE(e->acNew());
  type(*e, "CU_DESCRICAO", QStringLiteral("MEU"));
  ASSERT_TRUE(e->acSave()) << pending(*e).join('\n').toStdString();
  // Committed only after the editor has saved. The other row is still pending during acSave, so a
  // save that waited for it would show up in sleeps; taking the next number needs no wait.
  other.tx->commit();
  EXPECT_TRUE(sleeps.isEmpty());
  EXPECT_EQ(description(12, 1), QStringLiteral("OUTRO"));
  EXPECT_EQ(description(12, 2), QStringLiteral("MEU"));
  // The payroll code follows the number finally used, 2, and not the first choice of 1.
  EXPECT_EQ(scalar("select ID_CUSTO_ZODAD from CENTRO_CUSTO where ID_EMPRESA = 12 and ID_CUSTO = 2").toInt(),
            2);
}

TEST_F(CentroCustoEditorTest, RetriesEndAfterTheLastAttempt) {
  addCostCentre(12, 3, QStringLiteral("VENDAS"));
  Workstation other(database);
  other.begin();
  // Unlike in SaveWaitsForARowAnotherWorkstationHolds, onSleep is not set, so nothing releases the
  // row and the editor has to give up by itself. The sleeper only records the waits, which keeps
  // the test quick.
  other.exec(QStringLiteral("update CENTRO_CUSTO set CU_OBSERVACAO = 'ocupado' where ID_CUSTO = 3"));
  auto e = makeEditor();
  load(*e, 3);
  ASSERT_TRUE(e->acEdit());
  type(*e, "CU_DESCRICAO", QStringLiteral("VENDAS NORTE"));
  EXPECT_FALSE(e->acSave());
  // The editor's retry limit as seen from outside: 101 waits before the error is reported. A
  // change to the limit has to be made here too.
  EXPECT_EQ(sleeps.size(), 101);
  ASSERT_EQ(pending(*e).size(), 1);
  EXPECT_TRUE(pending(*e).first().startsWith(QStringLiteral("Error crítico no sistema :")));
  // Giving up leaves the form in edit with the typed text, so the user can save again later
  // without retyping.
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
  EXPECT_EQ(e->defTable.fieldByName("CU_DESCRICAO").asString(), QStringLiteral("VENDAS NORTE"));
  other.tx->rollback();
  // Read after the other side's rollback: the old description and the empty audit table show that
  // no failed attempt was committed in part.
  EXPECT_EQ(description(12, 3), QStringLiteral("VENDAS"));
  EXPECT_EQ(auditRows(), 0);
}

// Engine errors that waiting does not cure are reported at once; the record
// stays as typed and nothing of the attempt is committed.
TEST_F(CentroCustoEditorTest, OtherEngineErrorsAreReportedAtOnce) {
  struct Case {
    const char* name;
    QString description;
    QString expected; // the message list's text (a prefix)
  };
  // The description has 61 characters, too long for its column. The engine refuses it, and a later
  // attempt with the same text could not succeed.
  const QList<Case> cases = {
      {"text too long", QString(61, QLatin1Char('X')), QStringLiteral("Error crítico no sistema :")},
  };
  // Centre 1 holds payroll code 2, which is also what the new record would take from its own
  // number. Sharing that value is allowed, so the text length remains the only reason for the
  // refusal.
  addCostCentre(12, 1, QStringLiteral("ADM"), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sleeps.clear();
    auto e = makeEditor();
    ASSERT_TRUE(e->acNew());
    type(*e, "CU_DESCRICAO", c.description);
    // The apostrophe checks that the notes come back exactly as typed after the failed save.
    type(*e, "CU_OBSERVACAO", QStringLiteral("d'água"));
    EXPECT_FALSE(e->acSave());
    EXPECT_TRUE(sleeps.isEmpty());
    ASSERT_EQ(pending(*e).size(), 1) << pending(*e).join('\n').toStdString();
    EXPECT_TRUE(pending(*e).first().startsWith(c.expected)) << pending(*e).first().toStdString();
    EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
    EXPECT_EQ(e->defTable.fieldByName("CU_DESCRICAO").asString(), c.description);
    EXPECT_EQ(e->defTable.fieldByName("CU_OBSERVACAO").asString(), QStringLiteral("d'água"));
    // The code and the change stamp must be empty after the failure. A number or time left over
    // from the failed attempt would otherwise stay in a record that was never stored.
    EXPECT_TRUE(e->defTable.fieldByName("ID_CUSTO").isNull());
    EXPECT_TRUE(e->defTable.fieldByName("DT_UPDATE").isNull());
    EXPECT_EQ(costCentres(12), 1);
    EXPECT_EQ(auditRows(), 0);
    EXPECT_TRUE(presenter.calls().empty());
    e->defTable.cancel();
  }
}

// The payroll code is optional and not unique in the database: a cost
// centre saved without one is never refused, whatever the others hold, while
// a code the user fills in is still checked against the company's others.
TEST_F(CentroCustoEditorTest, AnEmptyPayrollCodeIsNeverRefused) {
  addCostCentre(12, 1, QStringLiteral("ADM"), 2);
  // Written with exec because addCostCentre turns a payroll code of 0 into the centre's own code.
  // Centres 5 and 6 get null and 7 and 8 get 0, so both kinds of empty occur twice and would clash
  // if they were compared.
  for (const auto& [code, zodad] : QList<std::pair<int, db::Value>>{
           {5, db::Value()}, {6, db::Value()}, {7, db::Value(0)}, {8, db::Value(0)}})
    exec(QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO, ID_CUSTO_ZODAD) "
                        "values (12, :C, :D, :Z)"),
         {{"C", code}, {"D", QStringLiteral("SEM FOLHA %1").arg(code)}, {"Z", zodad}});
  const auto zodadOf = [&](int code) {
    return scalar("select ID_CUSTO_ZODAD from CENTRO_CUSTO where ID_EMPRESA = 12 and ID_CUSTO = :C",
                  {{"C", code}});
  };

  // New centres left without a payroll code (blank or 0) take their own
  // code as payroll code, even one that is already another centre's
  // (centre 1's is 2).
  struct Case {
    const char* name;
    // 0 leaves the code blank for the editor to choose; another value is typed into the form.
    int code;
    db::Value zodad;
  };
  // The highest code so far is 8, so the first two cases become centres 9 and 10, each with its
  // own number as payroll code. The third types code 2 and gets payroll code 2, although centre 1
  // already has it.
  const QList<Case> cases = {
      {"blank", 0, db::Value()},
      {"zero", 0, db::Value(0)},
      {"own code is another's payroll code", 2, db::Value()},
  };
  auto e = makeEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A successful save leaves the form inserting the next record, so acNew is called only the
    // first time round; afterwards the left side is already true.
    ASSERT_TRUE(e->defTable.state() == TDataSetState::Insert || e->acNew());
    type(*e, "ID_CUSTO", c.code == 0 ? db::Value() : db::Value(c.code));
    type(*e, "CU_DESCRICAO", QString::fromUtf8(c.name).toUpper());
    type(*e, "ID_CUSTO_ZODAD", c.zodad);
    ASSERT_TRUE(e->acSave()) << pendingText(*e);
  }
  EXPECT_EQ(zodadOf(9).toInt(), 9);
  EXPECT_EQ(zodadOf(10).toInt(), 10);
  EXPECT_EQ(zodadOf(2).toInt(), 2); // the same as centre 1's
  // Centre 1, the four written by exec and the three saved here make 8.
  EXPECT_EQ(costCentres(12), 8);

  // Editing a centre whose payroll code is empty, as others' are.
  e->defTable.cancel();
  // One centre of each kind: 5 has a null payroll code and 7 has 0. Centres 6 and 8 still hold the
  // same empty values, so a check that counted empties as duplicates would refuse these saves.
  for (const int code : {5, 7}) {
    load(*e, code);
    ASSERT_TRUE(e->acEdit());
    type(*e, "CU_OBSERVACAO", QStringLiteral("sem folha"));
    ASSERT_TRUE(e->acSave()) << code << ": " << pendingText(*e);
  }
  // Own code as payroll code is for new centres only; an edit keeps the null or the 0 as it was.
  EXPECT_TRUE(zodadOf(5).isNull());
  EXPECT_EQ(zodadOf(7).toInt(), 0);

  // A payroll code typed by the user that another centre has is refused.
  ASSERT_TRUE(e->acNew());
  type(*e, "CU_DESCRICAO", QStringLiteral("DIGITADO"));
  // Centre 10 took payroll code 10 above. The difference from the third case is that the value is
  // typed here, and a typed value is checked.
  type(*e, "ID_CUSTO_ZODAD", 10);
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) "
                                                    "campo(s) [Código Zodad de Pagamento]")});
  EXPECT_EQ(costCentres(12), 8);
}

TEST_F(CentroCustoEditorTest, ValidationErrorsStopTheSaveWithoutWriting) {
  addCostCentre(12, 1, QStringLiteral("ADM"));
  auto e = makeEditor();
  ASSERT_TRUE(e->acNew());
  // The same description as centre 1 of the company, so the duplicate check has to stop the save.
  type(*e, "CU_DESCRICAO", QStringLiteral("ADM"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e),
            QStringList{QStringLiteral(
                "Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Descrição]")});
  EXPECT_EQ(e->errorViewItems().first().icon, QStringLiteral("KEY_ERROR"));
  EXPECT_TRUE(e->actions().viewErrors);
  type(*e, "CU_DESCRICAO", QString());
  EXPECT_FALSE(e->acSave());
  // Only the new message is in the list: the failed save before it left a different one, and that
  // must not be carried over.
  EXPECT_EQ(pending(*e), QStringList{QStringLiteral("É obrigatório o preenchimento do campo [Descrição]")});
  EXPECT_EQ(auditRows(), 0);
  EXPECT_TRUE(sleeps.isEmpty());
}

TEST_F(CentroCustoEditorTest, DeleteOrSaveAfterAnotherUserChangedTheRowIsRefused) {
  addCostCentre(12, 3, QStringLiteral("VENDAS"));
  // Changes the user and the time along with the text, as a save by maria would. The time is a
  // parameter because the second call needs a later stamp, 14:05, than the 14:00 that e2 has
  // already loaded.
  const auto otherUserSaves = [&](const QString& text, QTime at = QTime(14, 0, 0)) {
    exec(QStringLiteral("update CENTRO_CUSTO set CU_DESCRICAO = :D, ID_USUARIO = :U, DT_UPDATE = :T "
                        "where ID_EMPRESA = 12 and ID_CUSTO = 3"),
         {{"D", text}, {"U", maria}, {"T", QDateTime(QDate(2024, 5, 3), at)}});
  };

  auto e = makeEditor();
  load(*e, 3);
  otherUserSaves(QStringLiteral("VENDAS DA MARIA"));
  presenter.answerYes(); // "Confirma exclusão deste registro ?"
  EXPECT_FALSE(e->acDelete());
  // The only dialog is the confirmation. The refusal comes after the user has said yes and goes to
  // the message list, not to a second dialog.
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Confirma exclusão deste registro ?")});
  EXPECT_EQ(pending(*e), QStringList{kChangedByMaria});
  EXPECT_EQ(e->errorViewItems().first().icon, QStringLiteral("RED"));
  EXPECT_EQ(costCentres(12), 1);
  EXPECT_EQ(auditRows(), 0);

  // The save of an edit started before the other user's save.
  auto e2 = makeEditor();
  load(*e2, 3);
  ASSERT_TRUE(e2->acEdit());
  type(*e2, "CU_DESCRICAO", QStringLiteral("MINHA"));
  // Has to come after acEdit. As EditShowsAnotherUsersChangeAndThenSaves shows, acEdit picks up
  // changes made before it, and the save would then be accepted.
  otherUserSaves(QStringLiteral("VENDAS DA MARIA 2"), QTime(14, 5, 0));
  EXPECT_FALSE(e2->acSave());
  EXPECT_EQ(pending(*e2), QStringList{kChangedByMaria});
  EXPECT_EQ(description(12, 3), QStringLiteral("VENDAS DA MARIA 2"));
  // The user's own text stays in the form although the database keeps maria's.
  EXPECT_EQ(e2->defTable.fieldByName("CU_DESCRICAO").asString(), QStringLiteral("MINHA"));
  EXPECT_EQ(auditRows(), 0);
}

TEST_F(CentroCustoEditorTest, EditShowsAnotherUsersChangeAndThenSaves) {
  addCostCentre(12, 3, QStringLiteral("VENDAS"));
  auto e = makeEditor();
  load(*e, 3);
  exec(QStringLiteral("update CENTRO_CUSTO set CU_OBSERVACAO = 'da Maria', ID_USUARIO = :U, "
                      "DT_UPDATE = '2024-05-03 14:00:00' where ID_CUSTO = 3"),
       {{"U", maria}});
  // Starting the edit takes in the row as it is now, so maria's notes appear although the record
  // was loaded before her change. The save is then based on her version and is not refused.
  ASSERT_TRUE(e->acEdit());
  EXPECT_EQ(e->defTable.fieldByName("CU_OBSERVACAO").asString(), QStringLiteral("da Maria"));
  type(*e, "CU_DESCRICAO", QStringLiteral("VENDAS SUL"));
  ASSERT_TRUE(e->acSave()) << pending(*e).join('\n').toStdString();
  EXPECT_EQ(description(12, 3), QStringLiteral("VENDAS SUL"));
  // The notes were not typed over, so a save that changes only the description must not bring back
  // the old ones.
  EXPECT_EQ(scalar("select CU_OBSERVACAO from CENTRO_CUSTO where ID_CUSTO = 3").toString(),
            QStringLiteral("da Maria"));
}

TEST_F(CentroCustoEditorTest, DeleteRemovesTheRowWithItsAuditRow) {
  addCostCentre(12, 1, QStringLiteral("ADM"));
  addCostCentre(12, 4, QStringLiteral("OBRAS"));
  auto e = makeEditor();
  load(*e, 4);
  presenter.answerYes();
  ASSERT_TRUE(e->acDelete());
  EXPECT_EQ(costCentres(12), 1);
  EXPECT_TRUE(
      scalar("select LG_HISTORICO from LOG_RECORD").toString().startsWith(QStringLiteral("Exclusão")));
  // The form holds no record after the delete, so the actions that need one are switched off.
  EXPECT_TRUE(e->defTable.isEmpty());
  EXPECT_FALSE(e->actions().deleteRecord);
  EXPECT_FALSE(e->actions().edit);

  // Cost centre 1 belongs to every company.
  load(*e, 1);
  presenter.answerYes();
  EXPECT_FALSE(e->acDelete());
  // This rule is reported in an error dialog, while a change by another user goes to the message
  // list.
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Não é possível excluir este Centro de Custo !!! ")});
  EXPECT_EQ(costCentres(12), 1);
  // Still the one audit row of centre 4: the refused delete of centre 1 writes none.
  EXPECT_EQ(auditRows(), 1);
}

TEST_F(CentroCustoEditorTest, CostCentreLinkedToTheChartIsKept) {
  addCostCentre(12, 5, QStringLiteral("OBRAS"));
  exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO) values (12, 'OBRAS LTDA')"));
  exec(QStringLiteral(
      "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (12, 1, 'MATRIZ', 'S')"));
  exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, PL_GRAU) "
                      "values (12, 100, 'IMOBILIZADO', '1', '1')"));
  // No column list, so the values depend on the table's column order: company 12, branch 1,
  // account 100 and cost centre 5. This link is what makes the delete below refuse.
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO values (12, 1, 100, 5, 'S')"));
  auto e = makeEditor();
  load(*e, 5);
  presenter.answerYes();
  EXPECT_FALSE(e->acDelete());
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Não é possível excluir!!! Existem ligações com o plano de contas.")});
  EXPECT_EQ(costCentres(12), 1);
}

TEST_F(CentroCustoEditorTest, SavesAndDeletesRefreshTheOtherScreensLists) {
  addCostCentre(12, 1, QStringLiteral("ADM"));
  auto lists = makeEditor();
  // Both queries are given the second editor as a stand-alone screen's lists would be. They are
  // declared after it, so they are destroyed before it.
  SqlQuery lookup(modules.VantorServer(), nullptr, lists.get());
  setComponentTag(&lookup, kTagRefresh);
  lookup.SQL << QStringLiteral("select ID_CUSTO from CENTRO_CUSTO where ID_EMPRESA = 12");
  lookup.open();
  // The control case: the same SQL without the tag. It must keep its old count of 1 after the
  // save, which shows that the tag decides what is refreshed.
  SqlQuery untagged(modules.VantorServer(), nullptr, lists.get());
  untagged.SQL = lookup.SQL;
  untagged.open();

  auto e = makeEditor();
  e->acNew();
  type(*e, "CU_DESCRICAO", QStringLiteral("NOVO"));
  ASSERT_TRUE(e->acSave());
  EXPECT_EQ(lookup.recordCount(), 2);
  EXPECT_EQ(untagged.recordCount(), 1);

  e->defTable.cancel();
  // NOVO was saved as number 2, the next after centre 1.
  load(*e, 2);
  presenter.answerYes();
  ASSERT_TRUE(e->acDelete());
  EXPECT_EQ(lookup.recordCount(), 1); // the deleted row is gone from the list
}

TEST_F(CentroCustoEditorTest, CancelAndCloseAskBeforeDroppingChanges) {
  auto e = makeEditor();
  EXPECT_TRUE(e->closeQuery()); // nothing typed
  e->acNew();
  type(*e, "CU_DESCRICAO", QStringLiteral("X"));

  // Cancel means that the form stays open, so closeQuery returns false and the typed text is kept.
  presenter.answerCancel();
  EXPECT_FALSE(e->closeQuery());
  EXPECT_EQ(presenter.last().text,
            QStringLiteral("Os dados deste registro foram modificados.\n\nDeseja salvar as modificações ?"));

  // Answers are used in the order they are queued. Declining both questions lets the form close
  // but leaves the insert as it was, so the third closeQuery below still has a record to save.
  presenter.answerNo().answerNo(); // do not save, then do not cancel either
  EXPECT_TRUE(e->closeQuery());
  EXPECT_EQ(presenter.last().text,
            QStringLiteral("Confirma cancelamento das alterações efetuadas neste registro ?"));
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);

  presenter.answerYes();
  EXPECT_TRUE(e->closeQuery()); // saves
  EXPECT_EQ(costCentres(12), 1);
}

TEST_F(CentroCustoEditorTest, ClosingWritesTheSettingsFile) {
  const QString path = QDir(settingsDir.path()).filePath(QStringLiteral("CENTRO_CUSTO.def"));
  {
    // The inner block matters: the file is written as the editor is destroyed, so the editor must
    // be gone before the file is read.
    auto e = makeEditor();
    e->locate().toggleOrder(QStringLiteral("CU_DESCRICAO"));
  }
  IniFile ini;
  ASSERT_TRUE(ini.load(path));
  // Field names are written in lower case, although toggleOrder was called with upper case.
  EXPECT_EQ(ini.keys(QStringLiteral("Display")),
            (QStringList{"id_custo", "cu_descricao", "cu_observacao", "id_custo_zodad"}));
  EXPECT_EQ(ini.keys(QStringLiteral("OrderBy")), QStringList{"cu_descricao"});
}

TEST_F(CentroCustoEditorTest, SearchListsTheCompanysRowsInTheSavedOrder) {
  addCostCentre(12, 1, QStringLiteral("MANUTENÇÃO"));
  addCostCentre(12, 2, QStringLiteral("ADM"));
  addCostCentre(12, 3, QStringLiteral("D'ÁGUA 100%"));
  // The same code in another company; it must not turn up in the results below.
  addCostCentre(13, 1, QStringLiteral("OUTRA EMPRESA"));
  // The file has to exist before makeEditor, because the editor takes its columns and order from
  // it. Only the description is listed under Display.
  IniFile settings;
  settings.setValue(QStringLiteral("Display"), QStringLiteral("cu_descricao"), QStringLiteral("1"));
  settings.setValue(QStringLiteral("OrderBy"), QStringLiteral("cu_descricao"), QStringLiteral("1"));
  settings.save(QDir(settingsDir.path()).filePath(QStringLiteral("CENTRO_CUSTO.def")));

  auto e = makeEditor();
  RecordLocate& l = e->locate();
  EXPECT_EQ(l.fieldLabels(), (QStringList{"Descrição", "Código"})); // the key always shows
  l.setChosenField(0);
  EXPECT_EQ(l.rangeKind(), LocateRangeKind::Text);
  // Collects one column from the first row to the last, so that the comparisons check the order of
  // the rows as well as their content.
  const auto column = [&](const char* name) {
    QStringList out;
    SqlQuery& r = e->defQueryLocate;
    for (int i = 0; i < r.recordCount(); ++i)
      out << r.recordValue(i, r.fields().indexOf(name)).toString();
    return out;
  };

  e->acLocate(true);
  ASSERT_TRUE(e->acExecuteLocate());
  EXPECT_EQ(column("CU_DESCRICAO"), (QStringList{"ADM", "D'ÁGUA 100%", "MANUTENÇÃO"}));
  EXPECT_EQ(e->defQueryLocate.fieldByName("CU_DESCRICAO").displayLabel(), QStringLiteral("Descrição"));
  EXPECT_FALSE(e->defQueryLocate.fieldByName("ID_EMPRESA").visible());

  struct Case {
    LocateTextMode mode;
    QString text;
    QStringList expected;
  };
  // N% would find MANUTENÇÃO if the percent sign were a wildcard, and 0% must find only the text
  // that contains it. Somente compares the whole value, so AD does not find ADM.
  const QList<Case> cases = {
      {LocateTextMode::Contendo, QStringLiteral("'Á"), {"D'ÁGUA 100%"}},
      {LocateTextMode::Contendo, QStringLiteral("0%"), {"D'ÁGUA 100%"}},
      {LocateTextMode::Contendo, QStringLiteral("N%"), {}}, // % is no wildcard
      {LocateTextMode::Contendo, QStringLiteral("a"), {}},  // case counts
      {LocateTextMode::Iniciado, QStringLiteral("MA"), {"MANUTENÇÃO"}},
      {LocateTextMode::Somente, QStringLiteral("ADM"), {"ADM"}},
      {LocateTextMode::Somente, QStringLiteral("AD"), {}},
  };
  for (const Case& c : cases) {
    l.mode = c.mode;
    l.text = c.text;
    ASSERT_TRUE(e->acExecuteLocate());
    EXPECT_EQ(column("CU_DESCRICAO"), c.expected) << c.text.toStdString();
  }

  // A click on the code's title orders by it too, after the description.
  l.text = QStringLiteral("*");
  l.toggleOrder(QStringLiteral("ID_CUSTO"));
  EXPECT_EQ(l.LocateOrderFields, (QStringList{"cu_descricao", "id_custo"}));
  // A second toggle takes the description out of the order and leaves the code. No search is
  // started here, so toggleOrder itself must run the query again for the rows to come out as 1, 2,
  // 3.
  l.toggleOrder(QStringLiteral("cu_descricao"));
  EXPECT_EQ(column("ID_CUSTO"), (QStringList{"1", "2", "3"}));

  // Choosing a row loads it and closes the search view.
  ASSERT_TRUE(e->chooseLocateRow(2));
  EXPECT_FALSE(e->locateOpen());
  EXPECT_EQ(e->defTable.fieldByName("CU_DESCRICAO").asString(), QStringLiteral("D'ÁGUA 100%"));
  EXPECT_TRUE(e->actions().edit);
}

TEST_F(CentroCustoEditorTest, IntegerRangeSearch) {
  for (int code = 1; code <= 5; ++code)
    addCostCentre(12, code, QStringLiteral("CC %1").arg(code));
  auto e = makeEditor();
  RecordLocate& l = e->locate();
  l.setChosenField(static_cast<int>(l.fieldLabels().indexOf(QStringLiteral("Código"))));
  EXPECT_EQ(l.rangeKind(), LocateRangeKind::Integer);
  l.setIntegerEnd(2);
  // A start above the end pulls the end along: with 2 as the end, a start of 3 makes the range 3
  // to 3.
  l.setIntegerStart(3); // moves the end up
  EXPECT_EQ(l.integerEnd(), 3);
  l.setIntegerEnd(4);
  ASSERT_TRUE(e->acExecuteLocate());
  // Both ends belong to the range, so 3 to 4 finds two of the five centres.
  EXPECT_EQ(e->defQueryLocate.recordCount(), 2);
}

} // namespace
