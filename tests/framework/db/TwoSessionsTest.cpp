// Two sessions side by side in one process: each with its own company, user
// and connection to the client database. The validating table, the SQL
// builders and both record searches of each session work for that session
// alone, and never for the process-wide one (a decoy company here, with a
// data module that has no connection at all).

#include "framework/data/SqlBuilder.h"
#include "framework/record/RecordEditorLocate.h"
#include "framework/record/RecordSearch.h"
#include "tests/framework/db/RegisterFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

// A session of its own over a connection of its own.
struct Session {
  Session(test::TestDatabase& database, int empresa, int userId) {
    control.setWriteBackOnDestroy(false);
    control.Empresa = empresa;
    control.Estabelecimento = 1;
    control.UserId = static_cast<uint16_t>(userId);
    modules.setMainConnection(database.connect());
  }
  TsysControl control;
  TsysDataModules modules{control};
  SqlQuery query{modules};
};

class TwoSessions : public test::RegisterFixture {
protected:
  void SetUp() override {
    RegisterFixture::SetUp();
    decoy.setWriteBackOnDestroy(false);
    decoy.Empresa = 99;
    decoy.UserId = 99;
    addCostCentre(12, 1, "Vendas");
    addCostCentre(12, 2, "Compras");
    addCostCentre(13, 1, "Obras");
  }

  // The cost-centre record of a session, checked through its own query.
  void defineFor(TSysTable& t, Session& s) {
    defineCostCentre(t);
    t.Query = &s.query;
  }

  static QStringList descriptions(const SqlQuery& q) {
    QStringList out;
    const int column = q.fields().indexOf("CU_DESCRICAO");
    for (int i = 0; i < q.recordCount(); ++i)
      out << q.recordValue(i, column).toString();
    return out;
  }
  static QStringList sorted(QStringList list) {
    list.sort();
    return list;
  }

  TsysControl decoy;
  ScopedSysControl installDecoy{decoy};
  TsysDataModules decoyModules{decoy};
  ScopedSysDataModules installDecoyModules{decoyModules};
};

TEST_F(TwoSessions, EachValidatingTableFillsAndChecksItsOwnCompany) {
  Session a(database, 12, 7), b(database, 13, 8);
  TSysTable ta(a.modules), tb(b.modules);
  defineFor(ta, a);
  defineFor(tb, b);
  for (TSysTable* t : {&ta, &tb}) {
    t->open();
    t->append();
    t->fieldByName("ID_CUSTO").setValue(5);
    t->fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Vendas")); // taken in company 12 only
    t->StampAudit();
    t->ValidateRecord();
  }
  EXPECT_EQ(ta.fieldByName("ID_EMPRESA").asInteger(), 12);
  EXPECT_EQ(tb.fieldByName("ID_EMPRESA").asInteger(), 13);
  EXPECT_EQ(ta.fieldByName("ID_USUARIO").asInteger(), 7);
  EXPECT_EQ(tb.fieldByName("ID_USUARIO").asInteger(), 8);
  EXPECT_EQ(messages(ta),
            QStringList{QStringLiteral(
                "Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Descrição]")});
  EXPECT_EQ(messages(tb), QStringList{});
}

TEST_F(TwoSessions, EachBuilderQueryRunsOnItsOwnConnectionAndCompany) {
  Session a(database, 12, 7), b(database, 13, 8);
  EXPECT_EQ(&a.query.connection(), &a.modules.VantorServer());
  EXPECT_EQ(&b.query.connection(), &b.modules.VantorServer());
  EXPECT_NE(&a.query.connection(), &b.query.connection());

  ASSERT_TRUE(CreateSQLSelect(a.query, "TST_CENTRO_CUSTO", true, false, {}, {}, {}, {}, {}, {"ID_CUSTO"}));
  EXPECT_EQ(descriptions(a.query), (QStringList{"Vendas", "Compras"}));
  ASSERT_TRUE(CreateSQLSelect(b.query, "TST_CENTRO_CUSTO", true, false, {}, {}, {}, {}, {}, {"ID_CUSTO"}));
  EXPECT_EQ(descriptions(b.query), QStringList{"Obras"});

  // A row written in session A's open transaction is seen by A's queries
  // and not by B's, which run on the other connection.
  a.modules.StartTransaction();
  TSysTable row(a.modules);
  defineFor(row, a);
  row.open();
  row.append();
  row.fieldByName("ID_CUSTO").setValue(3);
  row.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Pendente"));
  EXPECT_TRUE(CreateSQLInsert(a.query, "TST_CENTRO_CUSTO", row));
  EXPECT_TRUE(CreateSQLSelect(a.query, "TST_CENTRO_CUSTO", true, false, {}, {"ID_CUSTO"}, {3}));
  b.control.Empresa = 12; // same company, other connection: nothing there yet
  EXPECT_FALSE(CreateSQLSelect(b.query, "TST_CENTRO_CUSTO", true, false, {}, {"ID_CUSTO"}, {3}));
  a.modules.RollbackTransaction();
  EXPECT_FALSE(CreateSQLSelect(a.query, "TST_CENTRO_CUSTO", true, false, {}, {"ID_CUSTO"}, {3}));
}

TEST_F(TwoSessions, EachRecordSearchListsItsOwnCompany) {
  Session a(database, 12, 7), b(database, 13, 8);

  // The search dialog's logic.
  LocateSearch search;
  search.TableName = QStringLiteral("TST_CENTRO_CUSTO");
  search.MultiEmpresa = true;
  search.FieldNames = {"CU_DESCRICAO"};
  search.Labels = {{"CU_DESCRICAO", "Descrição"}};
  EXPECT_TRUE(RunLocateSearch(search, a.query, 0, "*", false));
  EXPECT_EQ(sorted(descriptions(a.query)), (QStringList{"Compras", "Vendas"}));
  EXPECT_TRUE(RunLocateSearch(search, b.query, 0, "*", false));
  EXPECT_EQ(descriptions(b.query), QStringList{"Obras"});

  // The record screen's search view.
  TSysTable ta(a.modules), tb(b.modules);
  defineFor(ta, a);
  defineFor(tb, b);
  ta.open();
  tb.open();
  SqlQuery resultA(a.modules), resultB(b.modules);
  RecordLocate locateA(ta, resultA), locateB(tb, resultB);
  for (RecordLocate* l : {&locateA, &locateB}) {
    l->LocateFields = {{"cu_descricao", "Descrição"}};
    l->LocateSelectFields = {"cu_descricao"};
    l->setChosenField(0);
    l->mode = LocateTextMode::Contendo;
    l->text = QStringLiteral("a");
    EXPECT_TRUE(l->ExecuteLocate());
  }
  EXPECT_EQ(sorted(descriptions(resultA)), (QStringList{"Compras", "Vendas"}));
  EXPECT_EQ(descriptions(resultB), QStringList{"Obras"});
}

} // namespace
