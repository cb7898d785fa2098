// The save of a record-maintenance screen when the commit itself fails: the
// record stays in its edit state with what the user typed, nothing of the
// attempt is kept, and the next attempt (the save's own retry, or the user's
// next save) writes all of it.

#include "tests/framework/db/RecordEditorFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

using RecordEditorSaveTest = test::RecordEditorFixture;

TEST_F(RecordEditorSaveTest, AFailedCommitLeavesTheRecordAsTypedForTheNextAttempt) {
  struct Case {
    const char* name;
    bool newRecord;
    db::ErrorKind kind; // of the commit's failure
  };
  const QList<Case> cases = {
      {"new record, lock conflict at the commit", true, db::ErrorKind::LockConflict},
      {"edited record, lock conflict at the commit", false, db::ErrorKind::LockConflict},
      {"new record, other failure of the commit", true, db::ErrorKind::Other},
      {"edited record, other failure of the commit", false, db::ErrorKind::Other},
  };
  editor->open();
  int order = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++order;
    const QString name = QStringLiteral("PEDIDO %1").arg(order);
    exec(QStringLiteral("delete from LOG_RECORD"));
    sleeps.clear();
    if (editor->defTable.isEditing()) editor->defTable.cancel();
    if (c.newRecord) {
      ASSERT_TRUE(editor->acNew());
      type(*editor, "ID_PEDIDO", order);
    } else {
      exec(QStringLiteral("insert into TST_PEDIDO (ID_PEDIDO, PE_NOME) values (%1, 'ANTIGO')").arg(order));
      load(*editor, "ID_PEDIDO", order);
      ASSERT_TRUE(editor->acEdit());
    }
    type(*editor, "PE_NOME", name);

    int commits = 0;
    editor->beforeCommit = [&] {
      if (++commits == 1)
        throw db::DbError(QStringLiteral("falha na confirmação"), QStringLiteral("teste"), {}, {}, c.kind);
    };
    const bool retried = c.kind == db::ErrorKind::LockConflict;
    EXPECT_EQ(editor->acSave(), retried) << pendingText(*editor);
    if (!retried) {
      // Reported at once; the record is as the user left it and nothing of
      // the attempt was kept.
      EXPECT_TRUE(sleeps.isEmpty());
      ASSERT_EQ(pending(*editor).size(), 1);
      EXPECT_TRUE(pending(*editor).first().startsWith(QStringLiteral("Error crítico no sistema :")))
          << pendingText(*editor);
      EXPECT_EQ(editor->defTable.state(), c.newRecord ? TDataSetState::Insert : TDataSetState::Edit);
      EXPECT_EQ(editor->defTable.fieldByName("PE_NOME").asString(), name);
      EXPECT_EQ(count("select count(*) from LOG_RECORD"), 0);
      EXPECT_EQ(rows(QStringLiteral("select PE_NOME from TST_PEDIDO where ID_PEDIDO = %1").arg(order)),
                c.newRecord ? QStringList{} : QStringList{"ANTIGO"});
      // The user saves again.
      EXPECT_TRUE(editor->acSave()) << pendingText(*editor);
    } else {
      EXPECT_EQ(sleeps, QList<int>{500});
    }
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(
        rows(QStringLiteral("select PE_NOME, ID_USUARIO from TST_PEDIDO where ID_PEDIDO = %1").arg(order)),
        QStringList{name + QStringLiteral("|7")});
    EXPECT_EQ(count("select count(*) from LOG_RECORD"), 1);
    editor->beforeCommit = nullptr;
  }
}

// A screen that lists records of its own follows every save while it is
// open; one that closed is not called again.
TEST_F(RecordEditorSaveTest, ScreensFollowingTheSavesRereadAfterEachWhileTheyLive) {
  editor->open();
  int openScreen = 0;
  int closedScreen = 0;
  QObject screen;
  auto closed = std::make_unique<QObject>();
  RecordEditor::followSaves(&screen, [&] { ++openScreen; });
  RecordEditor::followSaves(closed.get(), [&] { ++closedScreen; });
  closed.reset();
  for (int order = 1; order <= 2; ++order) {
    ASSERT_TRUE(editor->acNew());
    type(*editor, "ID_PEDIDO", order);
    type(*editor, "PE_NOME", QStringLiteral("PEDIDO"));
    ASSERT_TRUE(editor->acSave()) << pendingText(*editor);
    if (editor->defTable.isEditing()) editor->defTable.cancel();
  }
  EXPECT_EQ(openScreen, 2);
  EXPECT_EQ(closedScreen, 0);
}

} // namespace
