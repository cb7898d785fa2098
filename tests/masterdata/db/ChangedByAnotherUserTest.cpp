// Two workstations on the same record, all within one second: the screen
// that saves or deletes second never overwrites the other's change, whether
// or not the table keeps a change stamp, and says who made it when the row
// names its user.

#include "tests/masterdata/db/MasterdataFixture.h"

#include "masterdata/CadAglutinacao.h"
#include "masterdata/CentroCusto.h"

using namespace ld;
using namespace ld::fw;
using namespace ld::masterdata;

namespace {

class ChangedByAnotherUser : public test::MasterdataFixture {
protected:
  void SetUp() override {
    MasterdataFixture::SetUp();
    // The other workstation: a connection of its own, a clock showing the
    // same second as this one's.
    otherModules.setMainConnection(database.connect());
    otherModules.setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0)); });
  }

  template <class Editor> std::unique_ptr<RecordEditor> editorOn(TsysDataModules& on) {
    auto e = std::make_unique<Editor>(on, control, presenter);
    e->setMenuItem(&rights);
    e->setSleeper([](int) {});
    e->open();
    return e;
  }

  // The logged-in user of the workstation about to act (the audit stamp
  // names the session's user).
  void as(int user) { control.UserId = static_cast<uint16_t>(user); }

  fw::TsysDataModules otherModules{control};
};

TEST_F(ChangedByAnotherUser, TheSecondSaveOrDeleteIsRefused) {
  rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
  struct Screen {
    const char* name;
    std::function<std::unique_ptr<RecordEditor>(TsysDataModules&)> open;
    QString insert; // the stored row, stamped in the same second when the table has a stamp
    Params params;
    QString key;
    QString field;
    QString table;
    QString expected;
  };
  const QList<Screen> screens = {
      {"cost centre (stamped by user and time)",
       [this](TsysDataModules& m) { return editorOn<CentroCustoEditor>(m); },
       "insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO, ID_CUSTO_ZODAD, ID_USUARIO, DT_UPDATE) "
       "values (1, 3, 'VENDAS', 3, :U, '2024-05-10 14:30:00')",
       {{"U", ana}},
       QStringLiteral("ID_CUSTO"),
       QStringLiteral("CU_DESCRICAO"),
       QStringLiteral("CENTRO_CUSTO"),
       QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [ANA SOUZA]")},
      {"aggregation code (no stamp at all)",
       [this](TsysDataModules& m) { return editorOn<AglutinacaoContaEditor>(m); },
       "insert into AGLUTINACAO_CONTA (ID_EMPRESA, ID_AGLUTINACAO_CONTA, AC_DESCRICAO_AGLUTINACAO, "
       "AC_NIVEL_AGLUTINACAO, AC_COD_AGLUTINACAO, AC_ORDEM) values (1, 3, 'VENDAS', 'S', '3', '3')",
       {},
       QStringLiteral("ID_AGLUTINACAO_CONTA"),
       QStringLiteral("AC_DESCRICAO_AGLUTINACAO"),
       QStringLiteral("AGLUTINACAO_CONTA"),
       QStringLiteral("Os dados deste registro acabaram de ser modificados por outro usuário")},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    const QString stored =
        QStringLiteral("select %1 from %2 where ID_EMPRESA = 1 and %3 = 3").arg(s.field, s.table, s.key);
    exec(s.insert, s.params);
    auto mine = s.open(modules);
    auto theirs = s.open(otherModules);
    load(*mine, s.key, 3);
    load(*theirs, s.key, 3);
    ASSERT_TRUE(mine->acEdit());
    ASSERT_TRUE(theirs->acEdit());

    as(ana);
    type(*theirs, s.field, QStringLiteral("VENDAS DA ANA"));
    ASSERT_TRUE(theirs->acSave()) << pendingText(*theirs);

    as(chefe);
    type(*mine, s.field, QStringLiteral("VENDAS DO CHEFE"));
    EXPECT_FALSE(mine->acSave());
    EXPECT_EQ(pending(*mine), QStringList{s.expected});
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("VENDAS DA ANA"));
    EXPECT_EQ(mine->defTable.state(), TDataSetState::Edit);
    EXPECT_EQ(mine->defTable.fieldByName(s.field).asString(), QStringLiteral("VENDAS DO CHEFE"));

    // Back to the values read before the other save: a delete is refused too.
    presenter.answerYes().answerYes(); // cancel the changes, then delete
    ASSERT_TRUE(mine->acCancel());
    EXPECT_FALSE(mine->acDelete());
    EXPECT_EQ(pending(*mine), QStringList{s.expected});
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where ID_EMPRESA = 1").arg(s.table)), 1);

    // Editing again shows the other user's values, and then saves.
    ASSERT_TRUE(mine->acEdit());
    EXPECT_EQ(mine->defTable.fieldByName(s.field).asString(), QStringLiteral("VENDAS DA ANA"));
    type(*mine, s.field, QStringLiteral("VENDAS DO CHEFE"));
    ASSERT_TRUE(mine->acSave()) << pendingText(*mine);
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("VENDAS DO CHEFE"));
  }
}

} // namespace
