// The monetary-correction indices over the database: a year generated and
// deleted in one transaction each, a failed generation keeping nothing, the
// buttons and the grid by the rights, and the grid's single-row edits.

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "statements/CorrectionIndices.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace ld::test::statements {
namespace {

using fw::TSecurityOptions;
using ld::statements::CorrectionIndices;

// The point is the decimal separator, so "1.250" gives the same value as 1.25. The parse result is
// dereferenced unchecked, so pass only literals that parse.
Money m(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

class CorrectionIndicesDb : public ::testing::Test {
protected:
  // The class under test works through the connection given to modules, while conn is a second one
  // for the test's own SQL. The checks therefore see committed data, not what the class still
  // holds in an open transaction. The rights are handed over by address, so a later setOptions on
  // the fixture's object reaches indices without another call.
  void SetUp() override {
    session.Empresa = 1;
    session.Ano = 2016;
    modules.setMainConnection(database.connect());
    conn = database.connect();
    indices.SetAccessRights(&rights);
  }

  // Commits before returning, which lets a test use it as another workstation changing the table
  // behind the loaded list.
  void exec(const QString& sql) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    s.execute(*tx);
    tx.commit();
  }
  // The condition is appended to the SQL as it stands; "1 = 1" counts the whole table, whatever
  // the year.
  qint64 count(const QString& where) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, QStringLiteral("select count(*) from CORRECAO_MONETARIA where ") + where);
    s.execute(*tx);
    return s.value(0).toInt();
  }
  // Rows stored through exec leave no audit row, so this counts what the class itself recorded.
  qint64 auditRows() {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select count(*) from LOG_RECORD where LG_TABELA = 'CORRECAO_MONETARIA'"));
    s.execute(*tx);
    return s.value(0).toInt();
  }

  // Declaration order matters: members are destroyed in reverse, so the database outlives both
  // connections, and indices goes before the modules, session, presenter and rights it was given.
  TestDatabase database;
  std::unique_ptr<db::Connection> conn;
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
  fw::FixedRights rights{TSecurityOptions{fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}};
  CorrectionIndices indices{modules, session, presenter};
};

TEST_F(CorrectionIndicesDb, ALeapYearIsGeneratedAtOnceThenOnlyItsDeletionIsOffered) {
  // One day before the year's first day: it must neither count as a 2016 row when the buttons are
  // decided nor go with the year's deletion.
  exec(QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values ('2015-12-31', 1.5)"));
  indices.LoadYear(2016);
  EXPECT_TRUE(indices.generateEnabled());
  EXPECT_FALSE(indices.deleteEnabled());

  int last = 0;
  // The callback keeps the number from its latest call, so last ends as the final count: 366,
  // since 2016 has a 29 February.
  ASSERT_TRUE(indices.GenerateYear([&last](int written) { last = written; }));
  EXPECT_EQ(last, 366);
  EXPECT_EQ(indices.rows().size(), 366u);
  EXPECT_EQ(count(QStringLiteral("CM_DIA between '2016-01-01' and '2016-12-31' and CM_VALOR = 1")), 366);
  EXPECT_EQ(indices.rows().front().day, QDate(2016, 1, 1));
  EXPECT_EQ(indices.rows().back().day, QDate(2016, 12, 31));
  EXPECT_FALSE(indices.generateEnabled());
  EXPECT_TRUE(indices.deleteEnabled());
  // One audit row stands for the whole generation, not one for each of the 366 days; the deletion
  // below adds the second.
  EXPECT_EQ(auditRows(), 1);

  // With No, the question is the sole text recorded so far, which also shows that the generation
  // reported nothing, and the 366 rows stay.
  presenter.answerNo();
  EXPECT_FALSE(indices.DeleteYear());
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Deseja excluir os indices do ano 2016 ??? ")});
  EXPECT_EQ(count(QStringLiteral("CM_DIA between '2016-01-01' and '2016-12-31'")), 366);

  presenter.answerYes();
  ASSERT_TRUE(indices.DeleteYear());
  EXPECT_TRUE(indices.rows().empty());
  EXPECT_EQ(count(QStringLiteral("CM_DIA between '2016-01-01' and '2016-12-31'")), 0);
  // Another year's row stays.
  EXPECT_EQ(count(QStringLiteral("1 = 1")), 1);
  EXPECT_TRUE(indices.generateEnabled());
  EXPECT_FALSE(indices.deleteEnabled());
  EXPECT_EQ(auditRows(), 2);
}

TEST_F(CorrectionIndicesDb, AFailedGenerationKeepsNoRowOfTheYear) {
  // The list must be read while 2017 is still empty. Loaded after the insert below, the year would
  // already hold a row and generation would not be offered, so the failure would not be reached.
  indices.LoadYear(2017);
  // Another workstation stores the year's last day after the list was read.
  exec(QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values ('2017-12-31', 2)"));
  // The clash is on the last of 365 days. A run in date order has 364 rows behind it by then, and
  // the count of 1 below shows that none of them survived.
  EXPECT_FALSE(indices.GenerateYear());
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().front().startsWith(QStringLiteral("Erro ao gerar os índices \n")))
      << presenter.texts().front().toStdString();
  EXPECT_EQ(count(QStringLiteral("CM_DIA between '2017-01-01' and '2017-12-31'")), 1);
  // The list was empty when loaded, so this row with value 2 proves that the failure made the
  // class read the year again.
  ASSERT_EQ(indices.rows().size(), 1u);
  EXPECT_EQ(indices.rows().front().value, m("2"));
  EXPECT_EQ(auditRows(), 0);
}

TEST_F(CorrectionIndicesDb, ButtonsAndGridFollowTheRights) {
  exec(QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values ('2018-01-01', 1)"));
  // 2018 holds one row and 2019 none. Generating needs the insert right and an empty year,
  // deleting needs the delete right and a year with rows. Appending follows the insert right
  // alone: with it, 2018 gives append but not generate.
  const struct {
    TSecurityOptions options;
    int year;
    bool generate, remove, edit, append;
  } cases[] = {
      {{fw::taBrowse}, 2019, false, false, false, false},
      {{fw::taBrowse, fw::taInsert}, 2019, true, false, false, true},
      {{fw::taBrowse, fw::taInsert}, 2018, false, false, false, true},
      {{fw::taBrowse, fw::taDelete}, 2018, false, true, false, false},
      {{fw::taBrowse, fw::taDelete}, 2019, false, false, false, false},
      {{fw::taBrowse, fw::taEdit}, 2018, false, false, true, false},
  };
  for (const auto& c : cases) {
    // The options change before LoadYear, so the flags are read for this case's rights and year
    // together. The bits in the failure text tell which case broke.
    rights.setOptions(c.options);
    indices.LoadYear(c.year);
    EXPECT_EQ(indices.generateEnabled(), c.generate) << c.options.bits() << " " << c.year;
    EXPECT_EQ(indices.deleteEnabled(), c.remove) << c.options.bits() << " " << c.year;
    EXPECT_EQ(indices.gridEditable(), c.edit) << c.options.bits();
    EXPECT_EQ(indices.gridAppendable(), c.append) << c.options.bits();
  }

  // A browse-only user changes nothing, even through the logic.
  rights.setOptions({fw::taBrowse});
  indices.LoadYear(2018);
  EXPECT_FALSE(indices.updateRow(0, QDate(2018, 1, 1), m("9")));
  EXPECT_FALSE(indices.appendRow(QDate(2018, 1, 2), m("9")));
  EXPECT_FALSE(indices.GenerateYear());
  // One refusal for each of the three attempts. The presenter is not cleared in this test, so this
  // also shows that the loop above raised no message.
  EXPECT_EQ(presenter.texts(), QStringList(3, QStringLiteral("Acesso negado !")));
  EXPECT_EQ(count(QStringLiteral("CM_VALOR = 1")), 1);
  EXPECT_EQ(count(QStringLiteral("1 = 1")), 1);
}

TEST_F(CorrectionIndicesDb, GridRowsAreChangedByTheirDayAndADayIsNeverHeldTwice) {
  exec(QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values ('2016-03-01', 1)"));
  exec(QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values ('2016-03-02', 1)"));
  indices.LoadYear(2016);

  // Same value on both rows: the change reaches only the row edited.
  ASSERT_TRUE(indices.updateRow(0, QDate(2016, 3, 1), m("1.250")));
  EXPECT_EQ(count(QStringLiteral("CM_DIA = '2016-03-01' and CM_VALOR = 1.25")), 1);
  EXPECT_EQ(count(QStringLiteral("CM_DIA = '2016-03-02' and CM_VALOR = 1")), 1);

  // The day is the row's key, so this is a move: the new day must exist and the old one must be
  // gone. The grid is then in day order again, with 02/03 at row 0 and 05/03 at row 1.
  ASSERT_TRUE(indices.updateRow(0, QDate(2016, 3, 5), m("1.250")));
  EXPECT_EQ(count(QStringLiteral("CM_DIA = '2016-03-05'")), 1);
  EXPECT_EQ(count(QStringLiteral("CM_DIA = '2016-03-01'")), 0);

  // Moving a row onto a held day, or appending one, is refused by name.
  EXPECT_FALSE(indices.updateRow(0, QDate(2016, 3, 5), m("1"))); // row 0 is now 02/03
  EXPECT_FALSE(indices.appendRow(QDate(2016, 3, 2), m("3")));
  EXPECT_EQ(presenter.texts(),
            (QStringList{QStringLiteral("Já existe um índice para o dia 05/03/2016 !!! "),
                         QStringLiteral("Já existe um índice para o dia 02/03/2016 !!! ")}));
  // 03/03 falls between the two rows held, so the grid becomes 02/03, 03/03, 05/03 and the new
  // value is found at index 1.
  ASSERT_TRUE(indices.appendRow(QDate(2016, 3, 3), m("0.998")));
  EXPECT_EQ(indices.rows().size(), 3u);
  // A day of another year would vanish from the grid: refused by name.
  presenter.clear();
  EXPECT_FALSE(indices.appendRow(QDate(2017, 3, 3), m("1")));
  EXPECT_FALSE(indices.updateRow(0, QDate(2015, 3, 2), m("1")));
  EXPECT_EQ(presenter.texts(),
            (QStringList{QStringLiteral("O dia 03/03/2017 não pertence ao ano 2016 !!! "),
                         QStringLiteral("O dia 02/03/2015 não pertence ao ano 2016 !!! ")}));
  EXPECT_EQ(count(QStringLiteral("CM_DIA < '2016-01-01' or CM_DIA > '2016-12-31'")), 0);
  EXPECT_EQ(indices.rows().at(1).value, m("0.998"));

  // A row another workstation deleted meanwhile is not reported as changed.
  presenter.clear();
  // The grid still holds 03/03 at row 1 when the database no longer does, so the update finds no
  // row to change. The list is then read again and shrinks from three rows to two.
  exec(QStringLiteral("delete from CORRECAO_MONETARIA where CM_DIA = '2016-03-03'"));
  EXPECT_FALSE(indices.updateRow(1, QDate(2016, 3, 3), m("1.5")));
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("O índice do dia 03/03/2016 não existe mais !!! ")});
  EXPECT_EQ(indices.rows().size(), 2u);
  // Puts the row back so that the total of 3 below is checked against a full grid.
  exec(QStringLiteral("insert into CORRECAO_MONETARIA (CM_DIA, CM_VALOR) values ('2016-03-03', 0.998)"));

  presenter.clear();
  indices.refuseRowDelete();
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Você não pode excluir os índices desta forma !!! ")});
  EXPECT_EQ(count(QStringLiteral("1 = 1")), 3);
  // Two updates and one append succeeded. The refused edits and the changes made through exec add
  // nothing.
  EXPECT_EQ(auditRows(), 3);
}

} // namespace
} // namespace ld::test::statements
