// The record-search dialog's logic: the search modes, the choice of a row
// and the hand-over of the chosen values.

#include "framework/record/RecordSearch.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;

namespace {

class RecordSearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    control.setWriteBackOnDestroy(false);
    control.Empresa = 12;
    modules.setMainConnection(database.connect());
    run("create table TST_MUNICIPIO (ID_EMPRESA integer, ID_MUNICIPIO integer, MU_DESCRICAO varchar(50), "
        "ID_UF char(2))");
    int id = 0;
    for (const char* name : {"SAO PAULO", "SAO LUIS", "ASSAO", "SAO", ""})
      run(QStringLiteral("insert into TST_MUNICIPIO values (12, %1, '%2', 'SP')").arg(++id).arg(name));
    run("insert into TST_MUNICIPIO values (13, 99, 'SAO JOSE', 'SC')");

    source.fields().add("ID_MUNICIPIO", TFieldType::Integer).setDisplayLabel("Id");
    source.fields().add("MU_DESCRICAO", TFieldType::String).setDisplayLabel("Município");
    source.fields().add("ID_UF", TFieldType::FixedChar).setReadOnly(true);
    source.fields().add("MU_CALC", TFieldType::String).setKind(TFieldKind::Calculated);
    search.TableName = QStringLiteral("TST_MUNICIPIO");
    search.MultiEmpresa = true;
    search.OrderField = QStringLiteral("mu_descricao");
    search.ReturnFields = {"ID_MUNICIPIO", "MU_DESCRICAO"};
  }

  void run(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    tx.commit();
  }

  QStringList names() const {
    QStringList out;
    for (int i = 0; i < result.recordCount(); ++i)
      out << result.recordValue(i, result.fields().indexOf("MU_DESCRICAO")).toString();
    return out;
  }

  test::TestDatabase database;
  TsysControl control;
  TsysDataModules modules{control};
  TDataSet source;
  LocateSearch search;
  SqlQuery result{modules};
};

TEST_F(RecordSearchTest, ExactPartialAndEveryRow) {
  const int chosen = FillLocateFields(search, source);
  EXPECT_EQ(search.FieldNames, (QStringList{"ID_MUNICIPIO", "MU_DESCRICAO"}));
  EXPECT_EQ(chosen, 1);
  struct Case {
    QString text;
    bool partial;
    QStringList expected;
  };
  const QList<Case> cases = {
      {"*", false, {"", "ASSAO", "SAO", "SAO LUIS", "SAO PAULO"}},
      {" * ", true, {"", "ASSAO", "SAO", "SAO LUIS", "SAO PAULO"}},
      {"SAO", false, {"SAO"}},
      {"SAO", true, {"SAO", "SAO LUIS", "SAO PAULO"}},
      {"", false, {""}},
      {"", true, {"", "ASSAO", "SAO", "SAO LUIS", "SAO PAULO"}},
      {"RIO", true, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunLocateSearch(search, result, chosen, c.text, c.partial), !c.expected.isEmpty());
    EXPECT_EQ(names(), c.expected) << c.text.toStdString() << " " << c.partial;
  }
  EXPECT_EQ(result.fieldByName("MU_DESCRICAO").displayLabel(), QStringLiteral("Município"));
  EXPECT_FALSE(result.fieldByName("ID_EMPRESA").visible());
  EXPECT_THROW(RunLocateSearch(search, result, -1, "SAO", false), std::runtime_error);
}

TEST_F(RecordSearchTest, FixedFilterStaysOnEverySearch) {
  search.WhereFields = {"ID_MUNICIPIO"};
  search.WhereValues = {db::Value(2)};
  const int chosen = FillLocateFields(search, source);
  RunLocateSearch(search, result, chosen, "*", false);
  EXPECT_EQ(names(), QStringList{"SAO LUIS"});
  RunLocateSearch(search, result, chosen, "SAO", true);
  EXPECT_EQ(names(), QStringList{"SAO LUIS"});
}

TEST_F(RecordSearchTest, ChoosingNothingNeverWritesANull) {
  TDataSet target;
  target.fields().add("ID_MUNICIPIO", TFieldType::Integer);
  target.fields().add("MU_DESCRICAO", TFieldType::String);
  target.open();
  target.append();
  target.fieldByName("ID_MUNICIPIO").setValue(7);
  target.post();

  const int chosen = FillLocateFields(search, source);
  RunLocateSearch(search, result, chosen, "RIO", false);
  EXPECT_FALSE(ChooseLocateRow(search, result, 0)); // Enter on an empty result
  EXPECT_FALSE(ApplyLocateResult(nullptr, target, search.ReturnFields, {db::Value(), db::Value()}));
  EXPECT_EQ(target.state(), TDataSetState::Browse);
  EXPECT_EQ(target.fieldByName("ID_MUNICIPIO").asInteger(), 7);

  RunLocateSearch(search, result, chosen, "SAO L", true);
  ASSERT_TRUE(ChooseLocateRow(search, result, 0));
  EXPECT_EQ(search.ReturnValues, (QList<db::Value>{db::Value(2), db::Value(QStringLiteral("SAO LUIS"))}));
  EXPECT_TRUE(ApplyLocateResult(nullptr, target, search.ReturnFields, search.ReturnValues));
  EXPECT_EQ(target.state(), TDataSetState::Edit);
  EXPECT_EQ(target.fieldByName("ID_MUNICIPIO").asInteger(), 2);
  EXPECT_EQ(target.fieldByName("MU_DESCRICAO").asString(), QStringLiteral("SAO LUIS"));
}

} // namespace
