// Text typed into a record screen's fields that is no value of the field's
// type is never dropped: the field keeps its value, the text waits, and the
// save stops with a message naming the field. After a save the screen shows
// the row as the database keeps it.

#include "tests/framework/db/RecordEditorFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

class RecordEditorTypedTextTest : public test::RecordEditorFixture {
protected:
  void SetUp() override {
    RecordEditorFixture::SetUp();
    for (const char* ddl :
         {"create table TST_ESTOQUE (ID_ESTOQUE integer not null primary key, ES_NOME varchar(20), "
          "ES_QTD integer, ES_VALOR numeric(15,2), ID_USUARIO integer, DT_UPDATE timestamp)",
          "create trigger TST_ESTOQUE_NOME for TST_ESTOQUE before insert or update as "
          "begin new.ES_NOME = upper(new.ES_NOME); end"})
      exec(QString::fromUtf8(ddl));
    stock = std::make_unique<test::TestEditor>(modules, control, presenter);
    TSysTable& t = stock->defTable;
    t.TableName = QStringLiteral("TST_ESTOQUE");
    t.fields().add("ID_ESTOQUE", TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
    t.fields().add("ES_NOME", TFieldType::String, 20).setDisplayLabel(QStringLiteral("Nome"));
    t.fields().add("ES_QTD", TFieldType::Integer).setDisplayLabel(QStringLiteral("Quantidade"));
    t.fields().add("ES_VALOR", TFieldType::BCD, 2).setDisplayLabel(QStringLiteral("Valor Unitário"));
    t.fields().add("ID_USUARIO", TFieldType::Integer);
    t.fields().add("DT_UPDATE", TFieldType::DateTime);
    t.Commands.add("ID_ESTOQUE", {voKey});
    stock->setMenuItem(&rights);
    stock->open();
  }

  QStringList stored() {
    return rows(QStringLiteral("select ID_ESTOQUE, ES_NOME, ES_QTD, ES_VALOR from TST_ESTOQUE order by 1"));
  }

  std::unique_ptr<test::TestEditor> stock;
};

TEST_F(RecordEditorTypedTextTest, UnreadableTextStopsTheSaveNamingTheField) {
  struct Case {
    const char* field;
    const char* text;
    const char* message;
  };
  const QList<Case> cases = {
      {"ES_QTD", "abc", "O valor digitado no campo [Quantidade] não é válido: [abc]"},
      {"ES_QTD", "-", "O valor digitado no campo [Quantidade] não é válido: [-]"},
      {"ES_QTD", "99999999999", "O valor digitado no campo [Quantidade] não é válido: [99999999999]"},
      {"ES_VALOR", "1,255", "O valor digitado no campo [Valor Unitário] não é válido: [1,255]"},
      {"ES_VALOR", "12 reais", "O valor digitado no campo [Valor Unitário] não é válido: [12 reais]"},
  };
  ASSERT_TRUE(stock->acNew());
  type(*stock, "ID_ESTOQUE", 1);
  type(*stock, "ES_NOME", QStringLiteral("parafuso"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(stock->writeTypedText(c.field, c.text));
    EXPECT_TRUE(stock->defTable.fieldByName(c.field).isNull()); // nothing else took its place
    EXPECT_EQ(stock->typedText(c.field), QString::fromUtf8(c.text));
    EXPECT_FALSE(stock->acSave());
    EXPECT_EQ(pending(*stock), QStringList{QString::fromUtf8(c.message)});
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(stock->defTable.state(), TDataSetState::Insert);
    stock->clearTypedTextError(c.field);
  }

  // Two fields waiting: both are listed, in the order they were typed.
  stock->writeTypedText("ES_VALOR", "x");
  stock->writeTypedText("ES_QTD", "y");
  EXPECT_FALSE(stock->acSave());
  EXPECT_EQ(pending(*stock), (QStringList{"O valor digitado no campo [Valor Unitário] não é válido: [x]",
                                          "O valor digitado no campo [Quantidade] não é válido: [y]"}));

  // Corrected, the same record saves.
  EXPECT_TRUE(stock->writeTypedText("ES_QTD", "-12"));
  EXPECT_TRUE(stock->writeTypedText("ES_VALOR", "1.234,5"));
  EXPECT_EQ(stock->typedText("ES_QTD"), std::nullopt);
  EXPECT_TRUE(stock->acSave()) << pendingText(*stock);
  EXPECT_EQ(stored(), QStringList{QStringLiteral("1|PARAFUSO|-12|1234.50")});
}

TEST_F(RecordEditorTypedTextTest, AnEditKeepsTheStoredValueUntilTheTextReads) {
  exec(QStringLiteral("insert into TST_ESTOQUE (ID_ESTOQUE, ES_NOME, ES_QTD) values (1, 'PORCA', 5)"));
  load(*stock, "ID_ESTOQUE", 1);
  ASSERT_TRUE(stock->acEdit());
  EXPECT_FALSE(stock->writeTypedText("ES_QTD", "5a"));
  EXPECT_EQ(stock->defTable.fieldByName("ES_QTD").asInteger(), 5);
  EXPECT_FALSE(stock->acSave());
  EXPECT_EQ(stored(), QStringList{QStringLiteral("1|PORCA|5|")});

  // Cancelling the edit forgets the text.
  presenter.answerYes();
  EXPECT_TRUE(stock->acCancel());
  EXPECT_EQ(stock->typedText("ES_QTD"), std::nullopt);
  ASSERT_TRUE(stock->acEdit());
  EXPECT_TRUE(stock->acSave()) << pendingText(*stock);
}

TEST_F(RecordEditorTypedTextTest, AfterASaveTheScreenShowsTheRowAsStored) {
  exec(QStringLiteral("insert into TST_ESTOQUE (ID_ESTOQUE, ES_NOME, ES_QTD) values (1, 'PORCA', 5)"));
  load(*stock, "ID_ESTOQUE", 1);
  ASSERT_TRUE(stock->acEdit());
  ASSERT_TRUE(stock->writeTypedText("ES_NOME", "porca sextavada"));
  ASSERT_TRUE(stock->writeTypedText("ES_VALOR", "0,5"));
  ASSERT_TRUE(stock->acSave()) << pendingText(*stock);
  EXPECT_EQ(stock->defTable.state(), TDataSetState::Browse);
  // The database's trigger wrote the name in capitals: the screen says so.
  EXPECT_EQ(stock->defTable.fieldByName("ES_NOME").asString(), QStringLiteral("PORCA SEXTAVADA"));
  EXPECT_EQ(stock->defTable.fieldByName("ES_VALOR").asMoney(), Money::parse("0.5", '.'));
  // And the record read back is the one an edit starts from.
  ASSERT_TRUE(stock->acEdit());
  EXPECT_FALSE(stock->RecordChanged);
}

} // namespace
