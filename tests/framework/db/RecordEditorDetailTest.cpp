// Detail datasets of a record-maintenance screen: they follow the master
// record, rows typed under a new master get the audit stamp (unless tagged
// 9990) and zeros for empty amounts, tag 999 is left alone, and their rows
// are written in the master's transaction, so a failure writes nothing.

#include "framework/RecordEditor.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ld;
using namespace ld::fw;

namespace {

// Writes the rows added to the detail query (those without an order yet)
// as TST_ITEM rows of the master.
class ItemsDetail : public RecordDetail {
public:
  using RecordDetail::RecordDetail;
  void applyUpdates(db::Connection& c, db::Transaction& tx) override {
    ++applied;
    SqlQuery& q = dataSet();
    for (int row = 0; row < q.recordCount(); ++row) {
      q.moveTo(row);
      if (!q.fieldByName("ID_PEDIDO").isNull()) continue;
      db::Statement s(c, tx,
                      QStringLiteral("insert into TST_ITEM (ID_PEDIDO, IT_VALOR, ID_USUARIO, DT_UPDATE) "
                                     "values (:P, :V, :U, :T)"));
      s.setParam(QStringLiteral("P"), master->fieldByName("ID_PEDIDO").value());
      s.setParam(QStringLiteral("V"), q.fieldByName("IT_VALOR").value());
      s.setParam(QStringLiteral("U"), q.fieldByName("ID_USUARIO").value());
      s.setParam(QStringLiteral("T"), q.fieldByName("DT_UPDATE").value());
      s.execute(tx);
    }
  }
  TDataSet* master = nullptr;
  int applied = 0;
};

class RecordEditorDetailTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    control.setWriteBackOnDestroy(false);
    control.setExecutableDir(dir.path());
    control.UserId = 7;
    modules.setMainConnection(database.connect());
    // The item of order 0 is on every list: the query's columns take their
    // types from the rows read.
    for (const char* ddl :
         {"create table TST_PEDIDO (ID_PEDIDO integer not null primary key, "
          "PE_NOME varchar(20), ID_USUARIO integer, DT_UPDATE timestamp)",
          "create table TST_ITEM (ID_PEDIDO integer, IT_VALOR numeric(15,3) not null check (IT_VALOR >= 0), "
          "ID_USUARIO integer, DT_UPDATE timestamp)",
          "insert into TST_ITEM (ID_PEDIDO, IT_VALOR, ID_USUARIO, DT_UPDATE) "
          "values (0, 1.5, 0, '2024-01-01 10:00:00')"}) {
      db::TransactionGuard tx(modules.VantorServer());
      modules.VantorServer().executeImmediate(*tx, QString::fromUtf8(ddl));
      tx.commit();
    }
    editor = std::make_unique<RecordEditor>(modules, control, presenter);
    editor->defTable.TableName = QStringLiteral("TST_PEDIDO");
    editor->defTable.fields().add("ID_PEDIDO", TFieldType::Integer);
    editor->defTable.fields().add("PE_NOME", TFieldType::String, 20);
    editor->defTable.fields().add("ID_USUARIO", TFieldType::Integer);
    editor->defTable.fields().add("DT_UPDATE", TFieldType::DateTime);
    editor->defTable.Commands.add("ID_PEDIDO", {voKey});
    editor->setMenuItem(&rights);
  }

  // A detail query over TST_ITEM that follows the master's ID_PEDIDO.
  ItemsDetail* addItems(int tag) {
    auto* query = new SqlQuery(modules.VantorServer(), nullptr, editor.get());
    query->SQL << QStringLiteral("select ID_PEDIDO, IT_VALOR, ID_USUARIO, DT_UPDATE from TST_ITEM "
                                 "where ID_PEDIDO = :ID_PEDIDO or ID_PEDIDO = 0");
    auto detail = std::make_unique<ItemsDetail>(*query, tag);
    detail->master = &editor->defTable;
    ItemsDetail* raw = detail.get();
    editor->addDetail(std::move(detail));
    return raw;
  }

  qint64 count(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    return s.value(0).toInt();
  }

  QTemporaryDir dir;
  test::TestDatabase database;
  TsysControl control;
  ScopedSysControl scopedControl{control};
  TsysDataModules modules{control};
  ScopedSysDataModules scopedModules{modules};
  test::RecordingPresenter presenter;
  FixedRights rights{{taBrowse, taInsert, taEdit, taDelete}};
  std::unique_ptr<RecordEditor> editor;
};

TEST_F(RecordEditorDetailTest, RowsUnderANewMasterAreStampedAndSavedWithIt) {
  ItemsDetail* stamped = addItems(0);
  ItemsDetail* plain = addItems(kTagDetailNoStamp);
  ItemsDetail* alone = addItems(kTagDetailAlone);
  editor->open();

  ASSERT_TRUE(editor->acNew());
  editor->defTable.fieldByName("ID_PEDIDO").setValue(5);
  for (ItemsDetail* d : {stamped, plain}) {
    editor->DetailAppend(d->dataSet());
    d->dataSet().post(); // an empty amount
  }
  EXPECT_EQ(editor->defTable.state(), TDataSetState::Insert);
  ASSERT_TRUE(editor->acSave()) << presenter.texts().join('\n').toStdString();

  EXPECT_EQ(stamped->applied, 1);
  EXPECT_EQ(plain->applied, 1);
  EXPECT_EQ(alone->applied, 0);
  EXPECT_EQ(count("select count(*) from TST_ITEM where ID_PEDIDO = 5 and IT_VALOR = 0"), 2);
  EXPECT_EQ(count("select count(*) from TST_ITEM where ID_USUARIO = 7 and DT_UPDATE is not null"), 1);
  EXPECT_EQ(count("select count(*) from LOG_RECORD"), 1);

  // After the save the details follow the new record (the next one, empty).
  EXPECT_EQ(stamped->dataSet().recordCount(), 1);
  editor->defTable.cancel();
  editor->LocateRecord({"ID_PEDIDO"}, {5});
  editor->LoadRecordFromQuery(true, true);
  EXPECT_EQ(stamped->dataSet().recordCount(), 3);
  EXPECT_EQ(alone->dataSet().recordCount(), 3);
}

TEST_F(RecordEditorDetailTest, AFailingDetailWritesNothing) {
  ItemsDetail* items = addItems(kTagDetailNoStamp);
  editor->open();
  ASSERT_TRUE(editor->acNew());
  editor->defTable.fieldByName("ID_PEDIDO").setValue(6);
  editor->DetailAppend(items->dataSet());
  items->dataSet().fieldByName("IT_VALOR").setValue(Money::fromInt(-1)); // the table refuses it
  items->dataSet().post();
  EXPECT_FALSE(editor->acSave());
  ASSERT_EQ(editor->errorViewItems().size(), 1);
  EXPECT_TRUE(
      editor->errorViewItems().first().message.startsWith(QStringLiteral("Error crítico no sistema :")));
  EXPECT_EQ(count("select count(*) from TST_PEDIDO"), 0);
  EXPECT_EQ(count("select count(*) from TST_ITEM"), 1); // the item of order 0
  EXPECT_EQ(count("select count(*) from LOG_RECORD"), 0);
  EXPECT_EQ(editor->defTable.state(), TDataSetState::Insert);
}

} // namespace
