// Detail datasets of a record-maintenance screen: they follow the master
// record, rows typed under a new master get the audit stamp (unless tagged
// 9990) and zeros for empty amounts, tag 999 is left alone, and their rows
// are written in the master's transaction, so a failure writes nothing.
// A detail that overrides nothing has its added, changed and removed rows
// written by the base (or by an insert procedure), and only once.

#include "tests/framework/db/RecordEditorFixture.h"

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

class RecordEditorDetailTest : public test::RecordEditorFixture {
protected:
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

  // The order's items as a screen that relies on the base declares them:
  // the table they are written to and the key that finds a row.
  RecordDetail* addOrderItems() {
    auto* query = new SqlQuery(modules.VantorServer(), nullptr, editor.get());
    query->setObjectName(QStringLiteral("qryItens"));
    query->SQL << QStringLiteral(
        "select * from TST_PEDIDO_ITEM where ID_PEDIDO = :ID_PEDIDO order by IT_NUM");
    auto detail = std::make_unique<RecordDetail>(*query);
    detail->UpdateTable = QStringLiteral("TST_PEDIDO_ITEM");
    detail->UpdateKeyFields = {QStringLiteral("ID_PEDIDO"), QStringLiteral("IT_NUM")};
    RecordDetail* raw = detail.get();
    editor->addDetail(std::move(detail));
    return raw;
  }

  // A new item row typed on the screen (a NULL number is left to the save).
  void typeItem(RecordDetail* items, const db::Value& number, const QString& text, int amount) {
    SqlQuery& q = items->dataSet();
    editor->DetailAppend(q);
    q.fieldByName("IT_NUM").setValue(number);
    q.fieldByName("IT_DESCRICAO").setValue(text);
    q.fieldByName("IT_VALOR").setValue(Money::fromInt(amount));
    q.post();
  }

  // Changes one field of a row of the detail.
  void changeItem(RecordDetail* items, int row, const QString& field, const db::Value& value) {
    SqlQuery& q = items->dataSet();
    q.moveTo(row);
    editor->DetailEdit(q);
    q.fieldByName(field).setValue(value);
    q.post();
  }

  QStringList storedItems() {
    return rows(
        QStringLiteral("select ID_PEDIDO, IT_NUM, IT_DESCRICAO, cast(IT_VALOR as integer), ID_USUARIO "
                       "from TST_PEDIDO_ITEM order by ID_PEDIDO, IT_NUM"));
  }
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

TEST_F(RecordEditorDetailTest, TheBaseWritesAddedChangedAndRemovedRowsOnce) {
  RecordDetail* items = addOrderItems();
  SqlQuery& q = items->dataSet();
  editor->open();

  // A new order: its items take its number and the audit stamp.
  ASSERT_TRUE(editor->acNew());
  type(*editor, "ID_PEDIDO", 5);
  type(*editor, "PE_NOME", QStringLiteral("PRIMEIRO"));
  typeItem(items, 1, QStringLiteral("CANETA"), 2);
  typeItem(items, 2, QStringLiteral("LAPIS"), 0);
  ASSERT_TRUE(editor->acSave()) << pendingText(*editor);
  EXPECT_EQ(storedItems(), (QStringList{"5|1|CANETA|2|7", "5|2|LAPIS|0|7"}));

  // A stored order: a row whose key is changed is found by the key it was
  // read with; a removed row's key may be used again by a new row.
  editor->defTable.cancel();
  load(*editor, "ID_PEDIDO", 5);
  ASSERT_EQ(q.recordCount(), 2);
  changeItem(items, 0, "IT_NUM", 10);
  changeItem(items, 0, "IT_DESCRICAO", QStringLiteral("CANETA AZUL"));
  q.moveTo(1);
  editor->DetailDelete(q);
  typeItem(items, 2, QStringLiteral("BORRACHA"), 1);
  EXPECT_TRUE(items->hasPendingUpdates());
  EXPECT_EQ(storedItems().size(), 2); // nothing written before the save
  ASSERT_TRUE(editor->acSave()) << pendingText(*editor);
  EXPECT_EQ(storedItems(), (QStringList{"5|2|BORRACHA|1|", "5|10|CANETA AZUL|2|7"}));
  EXPECT_FALSE(items->hasPendingUpdates());

  // Saving the order again writes no row a second time.
  ASSERT_TRUE(editor->acEdit());
  type(*editor, "PE_NOME", QStringLiteral("SEGUNDO"));
  ASSERT_TRUE(editor->acSave()) << pendingText(*editor);
  EXPECT_EQ(storedItems(), (QStringList{"5|2|BORRACHA|1|", "5|10|CANETA AZUL|2|7"}));
  EXPECT_EQ(count("select count(*) from LOG_RECORD"), 3);
}

TEST_F(RecordEditorDetailTest, RowsAFailedSaveDidNotWriteAreWrittenByTheNextOne) {
  exec(QStringLiteral("insert into TST_PEDIDO (ID_PEDIDO, PE_NOME) values (6, 'CLIENTE')"));
  exec(QStringLiteral("insert into TST_PEDIDO_ITEM (ID_PEDIDO, IT_NUM, IT_DESCRICAO, IT_VALOR) "
                      "values (6, 1, 'CLIPE', 3)"));
  RecordDetail* items = addOrderItems();
  SqlQuery& q = items->dataSet();
  editor->open();
  load(*editor, "ID_PEDIDO", 6);
  changeItem(items, 0, "IT_DESCRICAO", QStringLiteral("CLIPES"));
  typeItem(items, 2, QStringLiteral("GRAMPO"), -1); // the table refuses it

  EXPECT_FALSE(editor->acSave());
  ASSERT_EQ(pending(*editor).size(), 1);
  EXPECT_TRUE(pending(*editor).first().startsWith(QStringLiteral("Error crítico no sistema :")));
  EXPECT_EQ(storedItems(), QStringList{"6|1|CLIPE|3|"});
  EXPECT_EQ(editor->defTable.state(), TDataSetState::Edit);
  EXPECT_TRUE(items->hasPendingUpdates());

  changeItem(items, 1, "IT_VALOR", Money::fromInt(4));
  ASSERT_TRUE(editor->acSave()) << pendingText(*editor);
  EXPECT_EQ(storedItems(), (QStringList{"6|1|CLIPES|3|", "6|2|GRAMPO|4|"}));

  // Cancelling drops the rows' changes with the master's.
  q.moveTo(0);
  editor->DetailDelete(q);
  typeItem(items, 3, QStringLiteral("CLIPE"), 1);
  presenter.answerYes(); // "Confirma cancelamento das alterações efetuadas neste registro ?"
  ASSERT_TRUE(editor->acCancel());
  EXPECT_FALSE(items->hasPendingUpdates());
  EXPECT_EQ(q.recordCount(), 2);
  EXPECT_EQ(storedItems(), (QStringList{"6|1|CLIPES|3|", "6|2|GRAMPO|4|"}));
}

TEST_F(RecordEditorDetailTest, NewRowsCanGoThroughAnInsertProcedure) {
  exec(QStringLiteral(
      "create procedure TST_SP_INSERT_ITEM (PID_PEDIDO integer, PIT_DESCRICAO varchar(30), "
      "PIT_VALOR numeric(15,3)) as begin "
      "insert into TST_PEDIDO_ITEM (ID_PEDIDO, IT_NUM, IT_DESCRICAO, IT_VALOR) values (:PID_PEDIDO, "
      "(select coalesce(max(IT_NUM), 0) + 1 from TST_PEDIDO_ITEM where ID_PEDIDO = :PID_PEDIDO), "
      "upper(:PIT_DESCRICAO), :PIT_VALOR); end"));
  exec(QStringLiteral("insert into TST_PEDIDO (ID_PEDIDO, PE_NOME) values (7, 'CLIENTE')"));
  exec(QStringLiteral("insert into TST_PEDIDO_ITEM (ID_PEDIDO, IT_NUM, IT_DESCRICAO, IT_VALOR) "
                      "values (7, 1, 'A', 1)"));
  exec(QStringLiteral("insert into TST_PEDIDO_ITEM (ID_PEDIDO, IT_NUM, IT_DESCRICAO, IT_VALOR) "
                      "values (7, 2, 'B', 1)"));
  RecordDetail* items = addOrderItems();
  items->onUpdateRecord = [&](TUpdateKind kind) {
    editor->ApplyDetailUpdate(items->dataSet(), QStringLiteral("TST_SP_INSERT_ITEM"), kind);
  };
  editor->open();
  load(*editor, "ID_PEDIDO", 7);
  changeItem(items, 0, "IT_DESCRICAO", QStringLiteral("A2"));
  items->dataSet().moveTo(1);
  editor->DetailDelete(items->dataSet());
  typeItem(items, db::Value(), QStringLiteral("nova"), 5);
  ASSERT_TRUE(editor->acSave()) << pendingText(*editor);
  // The procedure numbered the new row after the removal.
  EXPECT_EQ(storedItems(), (QStringList{"7|1|A2|1|", "7|2|NOVA|5|"}));
}

TEST_F(RecordEditorDetailTest, CopyQueryToTableFillsTheTableByFieldName) {
  exec(QStringLiteral("insert into TST_PEDIDO_ITEM (ID_PEDIDO, IT_NUM, IT_DESCRICAO, IT_VALOR) "
                      "values (8, 1, 'A', 1)"));
  exec(QStringLiteral("insert into TST_PEDIDO_ITEM (ID_PEDIDO, IT_NUM, IT_DESCRICAO, IT_VALOR) "
                      "values (8, 2, 'B', 2)"));
  SqlQuery query(modules.VantorServer(), nullptr);
  query.SQL << QStringLiteral("select * from TST_PEDIDO_ITEM order by IT_NUM");
  query.open();

  const auto table = [](TFieldType descriptionType) {
    auto t = std::make_unique<TDataSet>();
    t->fields().add("IT_NUM", TFieldType::Integer);
    t->fields().add("IT_DESCRICAO", descriptionType);
    t->fields().add("OUTRO", TFieldType::String);
    t->open();
    t->append();
    t->fieldByName("OUTRO").setValue(QStringLiteral("antigo"));
    t->post();
    return t;
  };
  int posts = 0;
  auto copy = table(TFieldType::String);
  copy->beforePost = [&](TDataSet&) { ++posts; };
  ASSERT_TRUE(RecordEditor::CopyQueryToTable(query, *copy));
  ASSERT_EQ(copy->recordCount(), 2);
  copy->first();
  EXPECT_EQ(copy->fieldByName("IT_DESCRICAO").asString(), QStringLiteral("A"));
  EXPECT_TRUE(copy->fieldByName("OUTRO").isNull());
  copy->last();
  EXPECT_EQ(copy->fieldByName("IT_NUM").asInteger(), 2);
  EXPECT_EQ(posts, 0);
  copy->edit();
  copy->post();
  EXPECT_EQ(posts, 1); // the event is back

  // A value that does not fit: false, and nothing passed on.
  auto wrong = table(TFieldType::Integer);
  wrong->beforePost = [&](TDataSet&) { ++posts; };
  EXPECT_FALSE(RecordEditor::CopyQueryToTable(query, *wrong));
  EXPECT_EQ(wrong->state(), TDataSetState::Browse);
  EXPECT_TRUE(wrong->beforePost);
}

} // namespace
