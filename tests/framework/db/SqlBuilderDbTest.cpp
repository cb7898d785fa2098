/*
 * Exercises the SQL builders against a real client database: insert, update, delete, select, last
 * code, text search, trigger switches and stored procedure calls. A test puts rows in through the
 * fixture, lets a builder run its statement through the shared `query`, then reads the tables back
 * to see what was really written. Builders that write a record take their values from a dataset
 * buffer, so the test fills that buffer first and posts it after the statement. The scratch
 * tables, triggers and procedures a test needs beyond the fixture's are created inside that test.
 */
#include "framework/base/Messages.h"
#include "framework/data/RecordValidation.h"
#include "framework/data/SqlBuilder.h"
#include "framework/data/SqlBuilderProc.h"
#include "platform/db/StoredProc.h"
#include "tests/framework/db/RegisterFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

// Runs `f` and returns the text of the std::exception it throws, or an empty string when it
// returns normally. Comparing with the full expected message therefore also fails when nothing was
// thrown.
template <class F> QString thrown(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

class Builders : public test::RegisterFixture {
protected:
  // Reads the rows of both companies, without a filter, so a statement that strayed into the other
  // company shows up. The fixed order by company and code lets tests compare the whole result as
  // one string.
  QStringList descriptions() {
    QStringList out;
    db::TransactionGuard tx(connection());
    db::Statement s(connection(), *tx,
                    QStringLiteral("select ID_EMPRESA, ID_CUSTO, CU_DESCRICAO from TST_CENTRO_CUSTO "
                                   "order by ID_EMPRESA, ID_CUSTO"));
    s.open(*tx);
    while (s.fetch())
      out << QStringLiteral("%1/%2 %3")
                 .arg(s.value(0).toString(), s.value(1).toString(), s.value(2).toString());
    return out;
  }
  // Two rows come out as "12/1 Vendas | 13/1 Outra empresa", and an empty table as "".
  std::string rows() { return descriptions().join(QStringLiteral(" | ")).toStdString(); }
};

// The test never sets ID_EMPRESA, yet the row is stored under company 12. The row of company 13
// has the same code 1 and must come through each step unchanged.
TEST_F(Builders, ARecordIsInsertedUpdatedByItsOriginalKeyAndDeleted) {
  addCostCentre(13, 1, "Outra empresa");
  TSysTable t{modules};
  defineCostCentre(t);
  t.open();
  t.append();
  t.fieldByName("ID_CUSTO").setValue(1);
  t.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Vendas"));
  EXPECT_TRUE(CreateSQLInsert(query, "TST_CENTRO_CUSTO", t));
  t.SkipValidation = true; // written already: the buffer just takes the record
  t.post();
  EXPECT_EQ(rows(), "12/1 Vendas | 13/1 Outra empresa");

  // The key itself changes here, from 1 to 5. The update has to look for 12/1, the key the record
  // had before the edit, because no row 12/5 exists yet. It runs before `post`, while the buffer
  // still knows both values.
  t.edit();
  t.fieldByName("ID_CUSTO").setValue(5);
  t.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Vendas e marketing"));
  EXPECT_TRUE(CreateSQLUpdate(query, "TST_CENTRO_CUSTO", true, false, t, t.KeyFields));
  t.post();
  EXPECT_EQ(rows(), "12/5 Vendas e marketing | 13/1 Outra empresa");

  // After the post the key values are the new ones, so this finds 12/5. The result is the number
  // of rows deleted.
  EXPECT_EQ(DeleteSQL(query, "TST_CENTRO_CUSTO", true, false, t.KeyFields, t.GetKeyValues()), 1u);
  EXPECT_EQ(rows(), "13/1 Outra empresa");
}

TEST_F(Builders, AnUpdateOrDeleteThatFindsNoRowIsReported) {
  addCostCentre(12, 1, "Vendas");
  TSysTable t{modules};
  defineCostCentre(t);
  t.open();
  // The buffer receives a record with code 2 that has no row in the table, as if it had been
  // deleted meanwhile. An update that matches nothing must raise an error instead of passing
  // silently.
  load(t, {{"ID_EMPRESA", 12}, {"ID_CUSTO", 2}, {"CU_DESCRICAO", "Sumiu"}});
  t.edit();
  try {
    CreateSQLUpdate(query, "TST_CENTRO_CUSTO", true, false, t, t.KeyFields);
    FAIL() << "no error";
  } catch (const EsysDatabaseError& e) {
    EXPECT_EQ(e.engineMessage(), QStringLiteral("Registro não encontrado !"));
  }
  EXPECT_THROW(DeleteSQL(query, "TST_CENTRO_CUSTO", true, false, {"ID_CUSTO"}, {2}), EsysDatabaseError);

  // A key that does not name one row changes nothing.
  exec("insert into TST_LANCTO (ID_EMPRESA, ID_LANCTO, ID_CUSTO) values (12, 1, 1)");
  exec("insert into TST_LANCTO (ID_EMPRESA, ID_LANCTO, ID_CUSTO) values (12, 2, 1)");
  // Both entries belong to company 12, so ID_EMPRESA alone matches two rows. The update is asked
  // to write cost centre 99 into them and must throw.
  TDataSet loose;
  loose.fields().add("ID_EMPRESA", TFieldType::Integer);
  loose.fields().add("ID_CUSTO", TFieldType::Integer);
  loose.open();
  loose.append();
  loose.fieldByName("ID_EMPRESA").setValue(12);
  loose.fieldByName("ID_CUSTO").setValue(99);
  EXPECT_THROW(CreateSQLUpdate(query, "TST_LANCTO", false, false, loose, {"ID_EMPRESA"}), EsysDatabaseError);
  // The exception alone would not prove that the rows were left as they were, so the table is
  // checked for the value 99 too.
  EXPECT_EQ(count("select count(*) from TST_LANCTO where ID_CUSTO = 99"), 0);
}

TEST_F(Builders, SelectOpensWithLabelsAndTheCompanyFilter) {
  addCostCentre(12, 1, "Vendas");
  addCostCentre(12, 2, "Compras");
  addCostCentre(13, 3, "Outra");
  // Of the three rows, the filter keeps the two of company 12, and sorting by description puts
  // Compras before Vendas. A label of one blank hides its field, as with ID_CUSTO. ID_EMPRESA was
  // not requested but is in the result, hidden as well.
  EXPECT_TRUE(CreateSQLSelect(query, "TST_CENTRO_CUSTO", true, false, {"ID_CUSTO", "CU_DESCRICAO"}, {}, {},
                              {}, {}, {"CU_DESCRICAO"}, {{"CU_DESCRICAO", "Descrição"}, {"ID_CUSTO", " "}}));
  ASSERT_EQ(query.recordCount(), 2);
  EXPECT_EQ(query.recordValue(0, 1), db::Value("Compras"));
  EXPECT_FALSE(query.fieldByName("ID_CUSTO").visible());
  EXPECT_FALSE(query.fieldByName("ID_EMPRESA").visible());
  EXPECT_EQ(query.fieldByName("CU_DESCRICAO").displayLabel(), QStringLiteral("Descrição"));

  // Code 3 exists in company 13 only, so the filtered select finds nothing and returns false.
  // Without the filter the three rows come back.
  EXPECT_FALSE(CreateSQLSelect(query, "TST_CENTRO_CUSTO", true, false, {}, {"ID_CUSTO"}, {3}));
  EXPECT_TRUE(CreateSQLSelect(query, "TST_CENTRO_CUSTO", false, false, {}, {}, {}));
  EXPECT_EQ(query.recordCount(), 3);

  // Gives the highest code in use, not the next free one: 2 for company 12, although company 13
  // already has 3.
  EXPECT_TRUE(CreateSQLLastCode(query, "TST_CENTRO_CUSTO", true, false, {"ID_CUSTO"}));
  EXPECT_EQ(query.fieldByName("ID_CUSTO").value(), db::Value(2));
}

// The typed text closes a string literal, starts a comment and carries a second statement. It must
// reach the database as a plain value in both search modes, so it matches nothing and the table
// keeps its row.
TEST_F(Builders, ASearchTextWithQuotesAndCommentMarksIsOnlyAValue) {
  const QString typed = QStringLiteral("O'Brien' -- ; delete from TST_CENTRO_CUSTO; --");
  addCostCentre(12, 1, "Vendas");
  for (bool partial : {false, true}) {
    EXPECT_FALSE(CreateSQLLocate(query, "TST_CENTRO_CUSTO", true, false, {}, {"CU_DESCRICAO"}, {typed}, {},
                                 {}, {}, {}, partial));
  }
  EXPECT_EQ(rows(), "12/1 Vendas");

  // Once a description begins with the typed text, the same search finds it. With `partial` false
  // the match is anchored at the start, so "ndas" misses Vendas; with `partial` true it may stand
  // anywhere.
  addCostCentre(12, 2, typed + " e mais");
  EXPECT_TRUE(CreateSQLLocate(query, "TST_CENTRO_CUSTO", true, false, {}, {"CU_DESCRICAO"}, {typed}, {}, {},
                              {}, {}, false));
  EXPECT_EQ(query.recordCount(), 1);
  EXPECT_TRUE(CreateSQLLocate(query, "TST_CENTRO_CUSTO", true, false, {}, {"CU_DESCRICAO"}, {"ndas"}, {}, {},
                              {}, {}, true));
  EXPECT_FALSE(CreateSQLLocate(query, "TST_CENTRO_CUSTO", true, false, {}, {"CU_DESCRICAO"}, {"ndas"}, {}, {},
                               {}, {}, false));
}

TEST_F(Builders, SwitchedOffTriggersStayOffOnlyInTheirTransaction) {
  // The trigger leaves early when the transaction's context variable, TRIGGER_OFF_ plus the
  // trigger name, is set. Otherwise it logs the deleted id, so the log table shows for which
  // deletes it did its work.
  ddl({"create table TST_ITEM (ID integer not null primary key)", "create table TST_ITEM_LOG (ID integer)",
       "create trigger TD_TST_ITEM for TST_ITEM after delete position 0 as begin "
       "if (rdb$get_context('USER_TRANSACTION', 'TRIGGER_OFF_TD_TST_ITEM') is not null) then exit; "
       "insert into TST_ITEM_LOG (ID) values (old.ID); end"});
  for (int id = 1; id <= 3; ++id)
    exec(QStringLiteral("insert into TST_ITEM (ID) values (%1)").arg(id));

  // The switch is a variable that lives and dies with a transaction, so it is refused when none is
  // open.
  EXPECT_EQ(
      thrown([&] { DisableDeleteTrigger(query, "TD_TST_ITEM"); }),
      QStringLiteral("O gatilho [TD_TST_ITEM] só pode ser ligado ou desligado dentro de uma transação."));

  ASSERT_TRUE(modules.StartTransaction());
  DisableDeleteTrigger(query, "TD_TST_ITEM");
  DeleteSQL(query, "TST_ITEM", false, false, {"ID"}, {1});
  EnableDeleteTrigger(query, "TD_TST_ITEM");
  DeleteSQL(query, "TST_ITEM", false, false, {"ID"}, {2});
  DisableUpdateTrigger(query, "TD_TST_ITEM"); // left off at the commit
  modules.CommitTransaction();

  DeleteSQL(query, "TST_ITEM", false, false, {"ID"}, {3}); // a new transaction: on again
  // Id 1 was deleted while the trigger was off and left no log row. Id 2 came after switching it
  // on again, and id 3 after the commit had ended the variable's life.
  EXPECT_EQ(count("select count(*) from TST_ITEM_LOG where ID = 1"), 0);
  EXPECT_EQ(count("select count(*) from TST_ITEM_LOG where ID in (2, 3)"), 2);
}

TEST_F(Builders, StoredProcedureInputsComeFromFieldsAndResultsGoBack) {
  // Input names are a field name with P in front, and result names one with R. POUTRO has no
  // matching field in the dataset and must not stop the call. RVALOR_NULO tells the test whether
  // PVALOR arrived as null, which it could not see otherwise.
  ddl({"create procedure TST_SP (PID_EMPRESA integer, PVALOR numeric(15,3), PCU_DESCRICAO varchar(20), "
       "POUTRO integer) returns (RID_EMPRESA integer, RVALOR_NULO char(1), RCU_DESCRICAO varchar(20)) as "
       "begin RID_EMPRESA = PID_EMPRESA + 1; RVALOR_NULO = iif(PVALOR is null, 'S', 'N'); "
       "RCU_DESCRICAO = null; end"});
  TDataSet d;
  d.fields().add("ID_EMPRESA", TFieldType::Integer);
  d.fields().add("VALOR", TFieldType::BCD);
  d.fields().add("CU_DESCRICAO", TFieldType::String);
  d.open();
  d.append();
  d.fieldByName("ID_EMPRESA").setValue(12);

  db::StoredProc sp(connection(), "TST_SP");
  EXPECT_EQ(GetStoredProcResult(sp, "ID_EMPRESA", -1), db::Value(-1)); // not run yet
  ExecStoredProcFrom(modules, sp, d, false);
  // 13 is the 12 from the dataset plus the 1 added by the procedure, so the value made the whole
  // trip.
  EXPECT_EQ(GetStoredProcResult(sp, "ID_EMPRESA", -1), db::Value(13));
  EXPECT_EQ(GetStoredProcResult(sp, "VALOR_NULO", "?"), db::Value("S")); // empty travels as NULL
  // The default stands in both for a result that came back null and, on the next line, for a name
  // the procedure does not return.
  EXPECT_EQ(GetStoredProcResult(sp, "CU_DESCRICAO", "padrão"), db::Value("padrão"));
  EXPECT_EQ(GetStoredProcResult(sp, "NADA", 0), db::Value(0));

  d.fieldByName("VALOR").setValue(Money());
  ExecStoredProcFrom(modules, sp, d, true);
  EXPECT_EQ(GetStoredProcResult(sp, "VALOR_NULO", "?"), db::Value("N")); // zero travels as 0
}

} // namespace
