// The income-statement configuration on a fresh database: which chart
// accounts are offered, adding an account to a group (its row, the refusal
// of an overlapping account, the rights, a database error), removing it and
// the order of a group's rows.

#include "statements/DreConfiguration.h"
#include "tests/statements/db/DreConfigFixture.h"

using namespace ld;
using namespace ld::fw;
using ld::statements::DreConfiguration;

namespace {

// Each test drives a DreConfiguration directly and checks it three ways: by its return values, by
// what the presenter recorded, and by the rows read back from the database.
class DreConfigurationTest : public test::DreConfigFixture {
protected:
  // The object gets a pointer to the fixture's one rights member, so a later rights.setOptions
  // also reaches objects built earlier. The default grants all four options, which keeps rights
  // out of tests that are about something else.
  std::unique_ptr<DreConfiguration> config(TSecurityOptions options = {taBrowse, taInsert, taEdit,
                                                                       taDelete}) {
    rights.setOptions(options);
    auto c = std::make_unique<DreConfiguration>(modules, control, presenter);
    c->SetAccessRights(&rights);
    return c;
  }

  // Keeps the order of the rows, so comparing the result also checks the sorting.
  static QList<int> ids(const std::vector<ld::statements::DreGroupRow>& rows) {
    QList<int> out;
    for (const auto& r : rows)
      out << r.account;
    return out;
  }
};

TEST_F(DreConfigurationTest, TheChartOffersTheResultRootsDownToTwoGradesAboveTheLast) {
  auto c = config();
  QStringList roots;
  for (const auto& a : c->chartRoots())
    roots << a.code + QLatin1Char(' ') + a.name;
  // Account 1 "ATIVO" is a root of the same chart but is not offered, and the missing root "5"
  // leaves no gap or blank entry.
  EXPECT_EQ(roots, (QStringList{"3 RESULTADO", "4 CUSTOS", "6 NAO OPERACIONAL"}));

  // The deepest offered grade is PR_GRAU less two: 5 gives 3 and 8 gives 6. Without a properties
  // row the result is 3, the same as for five grades.
  const struct {
    const char* grades; // PR_GRAU; null: no properties row
    int deepest;
  } cases[] = {{"5", 3}, {"8", 6}, {nullptr, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.grades ? k.grades : "none");
    // The fixture has already inserted a row for company 1, and each pass adds its own. Deleting
    // first leaves one row, or none for the null case.
    exec(QStringLiteral("delete from PROPRIEDADE_EMPRESA where ID_EMPRESA = 1"));
    if (k.grades)
      exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU) values (1, :G)"),
           {{"G", QString::fromLatin1(k.grades)}});
    auto g = config();
    EXPECT_EQ(g->deepestOfferedGrade(), k.deepest);
    // Nodes above the deepest grade open; the deepest and below never do.
    for (int grade = 1; grade <= k.deepest + 1; ++grade)
      EXPECT_EQ(g->chartNodeExpands(grade), grade < k.deepest) << "grade " << grade;
  }
}

TEST_F(DreConfigurationTest, AddingWritesOneRowAndRefusesAnythingThatOverlapsIt) {
  auto c = config();
  ASSERT_TRUE(c->addAccount(31, "1"));
  // Account 31 in group 1, at grade 2 with order 0, under parent 30: grade and parent come from
  // the chart, as the caller passes just the account and the group.
  EXPECT_EQ(configRows(), QStringList{"31:1:2:0:30"});
  EXPECT_TRUE(presenter.calls().empty());

  // The account itself, its parent and its descendants, into any group.
  const struct {
    int account;
    const char* group;
    QString message;
  } refused[] = {
      {31, "0",
       QStringLiteral("A conta [RECEITA BRUTA] já está no D.R.E. pela conta [RECEITA BRUTA] do grupo "
                      "[Receitas].")},
      {31, "1",
       QStringLiteral("A conta [RECEITA BRUTA] já está no D.R.E. pela conta [RECEITA BRUTA] do grupo "
                      "[Receitas].")},
      {30, "0",
       QStringLiteral("A conta [RESULTADO] já está no D.R.E. pela conta [RECEITA BRUTA] do grupo "
                      "[Receitas].")},
      {32, "2",
       QStringLiteral("A conta [VENDAS] já está no D.R.E. pela conta [RECEITA BRUTA] do grupo "
                      "[Receitas].")},
      {34, "3",
       QStringLiteral("A conta [CLIENTE A] já está no D.R.E. pela conta [RECEITA BRUTA] do grupo "
                      "[Receitas].")},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.account);
    // Clears the previous refusal, so that the count of one below belongs to this case.
    presenter.clear();
    EXPECT_FALSE(c->addAccount(r.account, r.group));
    ASSERT_EQ(presenter.calls().size(), 1u);
    // The text names the account asked for, then the configured account that blocks it and that
    // account's group. It says "Receitas", the group of account 31, even when the request was for
    // group 0, 2 or 3.
    EXPECT_EQ(presenter.last().text, r.message);
    EXPECT_EQ(configRows(), QStringList{"31:1:2:0:30"});
  }

  // "3.10" and "3.2" are siblings of "3.1", not under it; a grade-1
  // account is its own parent.
  presenter.clear();
  // The code "3.10" begins with the characters "3.1", so a plain prefix comparison would wrongly
  // refuse this account.
  EXPECT_TRUE(c->addAccount(35, "3"));
  EXPECT_TRUE(c->addAccount(36, "1"));
  EXPECT_TRUE(c->addAccount(40, "0"));
  EXPECT_TRUE(presenter.calls().empty());
  EXPECT_EQ(configRows(), (QStringList{"31:1:2:0:30", "35:3:2:0:30", "36:1:2:0:30", "40:0:1:0:40"}));
  // Four successful additions give four audit rows; the five refusals in between wrote none.
  EXPECT_EQ(auditTexts().size(), 4);
}

TEST_F(DreConfigurationTest, AGroupListsByOrderThenCodeAndRemovingTakesTheAccountFromEveryGroup) {
  // Stored out of order: the order column first, then the classified code.
  exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                      "ID_PLANO_PAI) values (1, 36, '1', '2', 0, 30)"));
  exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                      "ID_PLANO_PAI) values (1, 41, '1', '2', 1, 40)"));
  exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                      "ID_PLANO_PAI) values (1, 31, '1', '2', 0, 30)"));
  exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                      "ID_PLANO_PAI) values (1, 60, '3', '1', 0, 60)"));
  auto c = config();
  // Accounts 31 and 36 share order 0, so their codes decide and "3.1" precedes "3.2", although 36
  // was inserted first. Account 41 has order 1 and comes last.
  EXPECT_EQ(ids(c->groupRows("1")), (QList<int>{31, 36, 41}));
  EXPECT_EQ(ids(c->groupRows("3")), QList<int>{60});
  EXPECT_TRUE(c->groupRows("0").empty());

  EXPECT_TRUE(c->removeAccount(36));
  EXPECT_EQ(ids(c->groupRows("1")), (QList<int>{31, 41}));
  EXPECT_FALSE(c->removeAccount(36)); // nothing left to remove
  // The one audit row is from the successful removal. The rows inserted directly and the second,
  // empty removal leave none.
  EXPECT_EQ(auditTexts().size(), 1);
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(DreConfigurationTest, TheButtonsFollowTheRightsAndTheActionsAskThemAgain) {
  const struct {
    const char* name;
    TSecurityOptions options;
    bool add;
    bool remove;
  } cases[] = {
      {"browse only", {taBrowse}, false, false},
      {"insert", {taInsert}, true, false},
      {"edit", {taEdit}, true, true},
      {"delete", {taDelete}, false, true},
  };
  // Edit alone enables both buttons, while insert enables just adding and delete just removing.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = config(k.options);
    EXPECT_EQ(c->addEnabled(), k.add);
    EXPECT_EQ(c->removeEnabled(), k.remove);
  }

  // Rights taken away while the dialog stays open.
  auto c = config();
  // Puts a row in place while the rights still allow it, so the refused removal below has
  // something to leave untouched.
  ASSERT_TRUE(c->addAccount(31, "1"));
  rights.setOptions({taBrowse});
  presenter.clear();
  EXPECT_FALSE(c->addAccount(40, "0"));
  EXPECT_FALSE(c->removeAccount(31));
  EXPECT_EQ(presenter.texts(), (QStringList{"Acesso negado !", "Acesso negado !"}));
  EXPECT_EQ(configRows(), QStringList{"31:1:2:0:30"});
}

TEST_F(DreConfigurationTest, ADatabaseErrorRollsBackAndIsShownAfterErro) {
  // Another workstation is putting the same account in, not yet committed:
  // the key's lock outlasts the wait.
  auto other = database.connect();
  // The transaction and the statement both refer to the second connection, so it is declared first
  // and destroyed last.
  db::Transaction tx(*other);
  tx.start();
  db::Statement s(
      *other, tx,
      QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                     "ID_PLANO_PAI) values (1, 41, '2', '2', 0, 40)"));
  // Executed but not committed, so the row holds its key while addAccount runs. It is in group 2
  // and the attempt below is for group 0: the clash is over the account, whatever the group.
  s.execute(tx);

  auto c = config();
  EXPECT_FALSE(c->addAccount(41, "0"));
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_TRUE(presenter.last().text.startsWith(QStringLiteral("Erro: \r")))
      << presenter.last().text.toStdString();
  // The prefix "Erro: \r" is seven characters long, so a size above eight means that a message
  // follows it.
  EXPECT_GT(presenter.last().text.size(), 8);
  // Takes away the other connection's row before the table is read, so that an empty result shows
  // that the failed addition left neither a configuration row nor an audit row.
  tx.rollback();
  EXPECT_TRUE(configRows().isEmpty());
  EXPECT_TRUE(auditTexts().isEmpty());
}

} // namespace
