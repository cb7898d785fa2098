// A record screen left open when another user logs in keeps no rights of
// its own: each action asks the rights its menu entry gives when the action
// runs (a login gives the same entry the new user's options), and a refused
// action reaches no table.

#include "tests/framework/db/RecordEditorFixture.h"

#include "framework/shell/MenuSecurity.h"

using namespace ld;
using namespace ld::fw;

namespace {

const QString kDenied = QStringLiteral("Acesso negado !");

class RecordEditorRightsTest : public test::RecordEditorFixture {
protected:
  void SetUp() override {
    RecordEditorFixture::SetUp();
    item.SetOptions({taBrowse, taInsert, taEdit, taDelete});
    editor->setMenuItem(&item);
    editor->open();
    exec(QStringLiteral("insert into TST_PEDIDO (ID_PEDIDO, PE_NOME) values (1, 'ORIGINAL')"));
  }

  // What a login does to the entry the screen was opened from.
  void logInAs(decltype(TsysControl::UserId) userId, TSecurityOptions options) {
    control.UserId = userId;
    item.SetOptions(options);
  }

  QStringList stored() {
    return rows(QStringLiteral("select ID_PEDIDO, PE_NOME from TST_PEDIDO order by 1"));
  }

  TMenuSecurity item{QStringLiteral("Pedidos")};
};

TEST_F(RecordEditorRightsTest, ASaveStartedByOneUserIsRefusedToTheNextWithoutTheRight) {
  struct Case {
    const char* name;
    bool newRecord;
    TSecurityOptions next; // the rights of the user who logs in
  };
  const QList<Case> cases = {
      {"edited record, the next user may only insert", false, {taBrowse, taInsert, taDelete}},
      {"new record, the next user may only edit", true, {taBrowse, taEdit, taDelete}},
      {"edited record, the next user has no right", false, {}},
      {"new record, the next user has no right", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logInAs(7, {taBrowse, taInsert, taEdit, taDelete});
    if (c.newRecord) {
      ASSERT_TRUE(editor->acNew());
      type(*editor, "ID_PEDIDO", 2);
      type(*editor, "PE_NOME", QStringLiteral("NOVO"));
    } else {
      load(*editor, "ID_PEDIDO", 1);
      ASSERT_TRUE(editor->acEdit());
      type(*editor, "PE_NOME", QStringLiteral("ALTERADO"));
    }
    EXPECT_TRUE(editor->actions().save);

    logInAs(8, c.next);
    presenter.clear();
    EXPECT_FALSE(editor->acSave());
    EXPECT_EQ(presenter.texts(), QStringList{kDenied});
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|ORIGINAL")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_RECORD")), 0);
    // The record stays as typed; Ignore errors saves no more than Save.
    EXPECT_EQ(editor->defTable.state(), c.newRecord ? TDataSetState::Insert : TDataSetState::Edit);
    EXPECT_FALSE(editor->acIgnorarError());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|ORIGINAL")});

    presenter.answerYes(); // cancel the changes
    EXPECT_TRUE(editor->acCancel());
  }
}

TEST_F(RecordEditorRightsTest, EveryOtherActionAsksTheRightsOfWhoeverIsLoggedIn) {
  load(*editor, "ID_PEDIDO", 1);
  logInAs(8, {taBrowse});
  presenter.clear();

  EXPECT_FALSE(editor->acEdit());
  EXPECT_EQ(editor->defTable.state(), TDataSetState::Browse);
  EXPECT_FALSE(editor->acNew());
  EXPECT_FALSE(editor->acDelete()); // refused before its question is asked
  EXPECT_EQ(presenter.texts(), (QStringList{kDenied, kDenied, kDenied}));
  EXPECT_EQ(stored(), QStringList{QStringLiteral("1|ORIGINAL")});
  // The toolbar no longer offers what the new user may not do.
  EXPECT_FALSE(editor->actions().edit);
  EXPECT_FALSE(editor->actions().newRecord);
  EXPECT_FALSE(editor->actions().deleteRecord);

  // A detail row is a change of the record: the edit right is asked too.
  TDataSet detail;
  detail.fields().add("IT_NUM", TFieldType::Integer);
  detail.open();
  EXPECT_THROW(editor->DetailAppend(detail), EsysDatabaseError);
  EXPECT_EQ(detail.recordCount(), 0);
  EXPECT_EQ(editor->defTable.state(), TDataSetState::Browse);

  // Without any right to the entry the table is not even read.
  editor->locate().setChosenField(0);
  logInAs(9, {});
  presenter.clear();
  editor->acLocate(true);
  EXPECT_FALSE(editor->locateOpen());
  EXPECT_FALSE(editor->acExecuteLocate());
  EXPECT_FALSE(editor->defQueryLocate.isActive());
  EXPECT_EQ(presenter.texts(), (QStringList{kDenied, kDenied}));

  // The rights come back with a user who has them.
  logInAs(7, {taBrowse, taInsert, taEdit, taDelete});
  editor->acLocate(true);
  EXPECT_TRUE(editor->locateOpen());
  EXPECT_TRUE(editor->acExecuteLocate());
  EXPECT_EQ(editor->defQueryLocate.recordCount(), 1);
  editor->acLocate(false);
  EXPECT_TRUE(editor->acEdit());
}

TEST_F(RecordEditorRightsTest, ADeleteIsRefusedToTheNextUserWithoutTheRight) {
  load(*editor, "ID_PEDIDO", 1);
  EXPECT_TRUE(editor->actions().deleteRecord);
  logInAs(8, {taBrowse, taInsert, taEdit});
  presenter.clear();
  EXPECT_FALSE(editor->acDelete());
  EXPECT_EQ(presenter.texts(), QStringList{kDenied});
  EXPECT_EQ(stored(), QStringList{QStringLiteral("1|ORIGINAL")});
  EXPECT_EQ(editor->defTable.recordCount(), 1);

  logInAs(7, {taBrowse, taDelete});
  presenter.answerYes();
  EXPECT_TRUE(editor->acDelete());
  EXPECT_TRUE(stored().isEmpty());
}

} // namespace
