// The rules of one fiscal code edited together: the grade that follows a
// chosen account, the checks of a row before it reaches the cache, the
// column-by-column check and the single transaction of "&Confirmar" (only
// changed rows written; a failure writes nothing and keeps the cache), and
// the cancel that discards everything.

#include "integration/FiscalCodeRules.h"
#include "tests/integration/db/IntegrationRuleFixture.h"

using namespace ld;
using ld::integration::FiscalCodeRules;
using Side = FiscalCodeRules::Side;

namespace {

// The one message of the column-by-column check, shown by confirm() and not by postRow().
const QString kColumns = QStringLiteral("Informe os dados corretamente, coluna por coluna!!!");

// Gives each test a fresh set of rules and a way to open the grid on code 5102. Tests change the
// tables directly through exec() to play another workstation, while the grid under test holds its
// own cached rows.
class FiscalCodeRulesTest : public test::IntegrationRuleFixture {
protected:
  void SetUp() override {
    IntegrationRuleFixture::SetUp();
    // The tests expect account 7 to be of grade 4; its code has four levels.
    addAccount(1, 7, QStringLiteral("1.01.001.0002"), QStringLiteral("APLICACOES"));
    resetRules();
  }

  // The four rules as they start, and no audit rows.
  void resetRules() {
    // Tests that loop over cases call this again, so one case's writes and audit rows do not count
    // in the next.
    exec(QStringLiteral("delete from INTEGRACAO"));
    exec(QStringLiteral("delete from LOG_RECORD"));
    // Rules 1 to 3 belong to code 5102 and become grid rows 0 to 2; rule 4 belongs to another code
    // and must stay untouched. Rules 2 and 3 differ only in IN_CONDICAO_4, so changing that one
    // value is enough to make or avoid a duplicate.
    addDocumentRule(1, QStringLiteral("5102"), {{"IN_CONDICAO_4", "U"}});
    addDocumentRule(2, QStringLiteral("5102"), {{"IN_TIPO", "1"}, {"IN_CONDICAO_4", "A"}});
    addDocumentRule(3, QStringLiteral("5102"), {{"IN_TIPO", "1"}, {"IN_CONDICAO_4", "B"}});
    addDocumentRule(4, QStringLiteral("6102"));
  }

  std::unique_ptr<FiscalCodeRules> openGrid() {
    auto g = std::make_unique<FiscalCodeRules>(modules, control, presenter, QStringLiteral("5102"));
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
    // result.
    EXPECT_TRUE(g->open());
    return g;
  }
};

} // namespace

TEST_F(FiscalCodeRulesTest, AChosenAccountSetsItsGradeAndOnlyChangedRowsAreWritten) {
  auto g = openGrid();
  ASSERT_EQ(g->rows().recordCount(), 3);
  EXPECT_EQ(g->accountName(6), QStringLiteral("CAIXA ECONOMICA"));
  // Rows count from 0, so row 1 is rule 2 until a row above it is deleted.
  ASSERT_TRUE(g->editRow(1));
  ASSERT_TRUE(g->setAccount(Side::Credit, 7));
  EXPECT_EQ(g->rows().fieldByName("IN_GRAU_CREDITO").asString(), QStringLiteral("4"));
  // Confirming is blocked while a row is still being edited; postRow() below lifts that.
  EXPECT_FALSE(g->canConfirm());
  ASSERT_TRUE(g->setValue("IN_DETALHAMENTO", QStringLiteral("7")));
  // The detail is padded with zeros to five digits as soon as it is set.
  EXPECT_EQ(g->rows().fieldByName("IN_DETALHAMENTO").asString(), QStringLiteral("00007"));
  ASSERT_TRUE(g->postRow());
  EXPECT_TRUE(g->canConfirm());
  // Another workstation changes the third rule meanwhile: it is not
  // overwritten, as this grid did not change it.
  exec(QStringLiteral("update INTEGRACAO set IN_DESCRICAO = 'OUTRA ESTACAO' where ID_INTEGRACAO = 3"));
  ASSERT_TRUE(g->confirm());
  // Each stored text starts with the rule's id, then the columns asked for. Rule 2 has the new
  // account, grade and detail, while rule 3 keeps the outside description.
  EXPECT_EQ(storedRules("ID_PLANO_CREDITO, IN_GRAU_CREDITO, IN_DETALHAMENTO, IN_DESCRICAO"),
            (QStringList{"1|6|5|<null>|REGRA 1", "2|7|4|00007|REGRA 2", "3|6|5|<null>|OUTRA ESTACAO",
                         "4|6|5|<null>|REGRA 4"}));
  EXPECT_EQ(count("select count(*) from LOG_RECORD where LG_TABELA = 'INTEGRACAO'"), 1);
}

TEST_F(FiscalCodeRulesTest, RowChecksRefuseLowGradesAndDuplicatesInTheirOrder) {
  // The debit and credit values are account ids; the grade each account has shows in the message.
  // One side of grade 4 is accepted, as the test above posts account 7 against debit account 5,
  // but grade 4 on both sides is not.
  const struct {
    const char* name;
    int debit;
    int credit;
    int payment; // -1: unchanged
    QString message;
  } cases[] = {
      {"debit of grade 3", 3, 6, -1, QStringLiteral("Conta débito é de grau \"3\" !!!")},
      {"credit of grade 2", 5, 2, -1, QStringLiteral("Conta crédito é de grau \"2\" !!!")},
      {"both synthetic", 4, 7, -1,
       QStringLiteral("Conta débito e conta crédito são ambas de grau \"4\" !!!")},
      {"copy of the first rule", 5, 6, 0,
       QStringLiteral("Já existe um registro com os mesmos valores para está configuração!!!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter.clear();
    auto g = openGrid();
    ASSERT_TRUE(g->editRow(1));
    ASSERT_TRUE(g->setAccount(Side::Debit, c.debit));
    ASSERT_TRUE(g->setAccount(Side::Credit, c.credit));
    // Type 0 and series "U" are the values of rule 1, so with accounts 5 and 6 the row becomes its
    // copy.
    if (c.payment >= 0) {
      ASSERT_TRUE(g->setValue("IN_TIPO", QString::number(c.payment)));
      ASSERT_TRUE(g->setValue("IN_CONDICAO_4", QStringLiteral("U")));
    }
    EXPECT_FALSE(g->postRow());
    // Read before confirm() is called below, so exactly one message must come from postRow()
    // itself.
    EXPECT_EQ(presenter.texts(), QStringList{c.message});
    // The row stays in edit; nothing reached the database.
    EXPECT_TRUE(g->rows().isEditing());
    EXPECT_FALSE(g->confirm());
    EXPECT_EQ(storedRules("ID_PLANO_DEBITO, ID_PLANO_CREDITO").at(1), QStringLiteral("2|5|6"));
  }
}

TEST_F(FiscalCodeRulesTest, TheDuplicateCheckComparesTheGridsOwnRulesAsTheCacheHoldsThem) {
  const QString duplicate =
      QStringLiteral("Já existe um registro com os mesmos valores para está configuração!!!");
  // Rules 2 and 3 differ only in their series ("A", "B"). Steps: a row and
  // a series, or a row removed (series empty).
  const struct {
    const char* name;
    // Row numbers are those at the time of the step. In the last case row 1 is first rule 2, which
    // is deleted, and then rule 3, which moved up and takes the free "A".
    QList<QPair<int, QString>> steps;
    bool accepted; // the last step
    // What confirm() leaves of rules 2 and 3; empty for a refused case, which stops before
    // confirming.
    QStringList stored;
  } cases[] = {
      {"two rows made equal in the cache", {{2, "C"}, {1, "C"}}, false, {}},
      {"a series the other row gave up", {{2, "C"}, {1, "B"}}, true, {"2|B", "3|C"}},
      {"the values of a removed rule", {{1, ""}, {1, "A"}}, true, {"3|A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetRules();
    presenter.clear();
    auto g = openGrid();
    for (qsizetype i = 0; i < c.steps.size(); ++i) {
      const auto& [row, series] = c.steps[i];
      if (series.isEmpty()) {
        ASSERT_TRUE(g->deleteRow(row));
        continue;
      }
      ASSERT_TRUE(g->editRow(row));
      ASSERT_TRUE(g->setValue("IN_CONDICAO_4", series));
      const bool last = i == c.steps.size() - 1;
      // Steps before the last must be accepted. In the first case rule 3 takes "C", then rule 2 is
      // refused "C", although the database still holds "A" and "B".
      ASSERT_EQ(g->postRow(), !last || c.accepted);
    }
    if (!c.accepted) {
      EXPECT_EQ(presenter.texts(), QStringList{duplicate});
      continue;
    }
    EXPECT_TRUE(presenter.texts().isEmpty());
    // The order of writing must not matter: in the second case rule 2 takes "B" while the stored
    // rule 3 may still have it.
    ASSERT_TRUE(g->confirm());
    QStringList rules = storedRules("IN_CONDICAO_4");
    rules.removeFirst(); // rule 1 ("U")
    rules.removeLast();  // rule 4, of another code
    EXPECT_EQ(rules, c.stored);
  }
}

TEST_F(FiscalCodeRulesTest, ARuleChangedByAnotherWorkstationIsNotOverwrittenNorRemoved) {
  const QString changed =
      QStringLiteral("Os dados deste registro acabaram de ser modificados por outro usuário");
  // Editing and deleting must both notice the outside change.
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removed here" : "edited here");
    resetRules();
    presenter.clear();
    auto g = openGrid();
    // Rule 1 gets a valid change of its own, which shows that a conflict on rule 2 holds back the
    // other rows too.
    ASSERT_TRUE(g->editRow(0));
    ASSERT_TRUE(g->setValue("IN_DESCRICAO", QStringLiteral("PRIMEIRA")));
    ASSERT_TRUE(g->postRow());
    if (remove) {
      ASSERT_TRUE(g->deleteRow(1));
    } else {
      ASSERT_TRUE(g->editRow(1));
      ASSERT_TRUE(g->setValue("IN_DESCRICAO", QStringLiteral("SEGUNDA")));
      ASSERT_TRUE(g->postRow());
    }
    // Made after the grid was opened, so the values it read for rule 2 no longer match the stored
    // ones. The same outside change to a row the grid left alone does not stop a confirm.
    exec(QStringLiteral("update INTEGRACAO set IN_DESCRICAO = 'OUTRA ESTACAO' where ID_INTEGRACAO = 2"));
    EXPECT_FALSE(g->confirm());
    EXPECT_EQ(presenter.texts(), QStringList{changed});
    // Nothing of the set is written; the cache keeps it for another try.
    EXPECT_EQ(storedRules("IN_DESCRICAO"),
              (QStringList{"1|REGRA 1", "2|OUTRA ESTACAO", "3|REGRA 3", "4|REGRA 4"}));
    EXPECT_EQ(count("select count(*) from LOG_RECORD where LG_TABELA = 'INTEGRACAO'"), 0);
    EXPECT_TRUE(g->rows().updatesPending());
  }
}

TEST_F(FiscalCodeRulesTest, ConfirmingWithNothingChangedNeedsNoRightsAndWritesNothing) {
  auto g = openGrid();
  bool asked = false;
  // The check throws if it is called, and the flag tells whether it was. Success alone would not
  // show that it was skipped.
  g->setRightsCheck([&asked](bool) {
    asked = true;
    throw std::runtime_error("Acesso negado !");
  });
  // A row edited back to its own values is no change either.
  ASSERT_TRUE(g->editRow(1));
  // The series starts as "A", goes to "B" and returns, so the comparison must be with the values
  // first read and not with whether a field was set.
  ASSERT_TRUE(g->setValue("IN_CONDICAO_4", QStringLiteral("B")));
  ASSERT_TRUE(g->setValue("IN_CONDICAO_4", QStringLiteral("A")));
  ASSERT_TRUE(g->postRow());
  EXPECT_TRUE(g->confirm());
  EXPECT_FALSE(asked);
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(count("select count(*) from LOG_RECORD where LG_TABELA = 'INTEGRACAO'"), 0);
}

TEST_F(FiscalCodeRulesTest, EveryRowMustFillTheDetailColumnsOfTheFirst) {
  auto g = openGrid();
  ASSERT_TRUE(g->editRow(2));
  // Rule 1, the first row, has series "U", so a null series in rule 3 leaves a column unfilled.
  // Posting still accepts the row, since the columns are compared across rows only on confirming.
  ASSERT_TRUE(g->setValue("IN_CONDICAO_4", db::Value()));
  // A detail of its own keeps it from being a copy of the second rule.
  ASSERT_TRUE(g->setValue("IN_DETALHAMENTO", QStringLiteral("9")));
  ASSERT_TRUE(g->postRow());
  EXPECT_FALSE(g->confirm());
  EXPECT_EQ(presenter.texts(), QStringList{kColumns});
  EXPECT_EQ(storedRules("IN_DESCRICAO, IN_CONDICAO_4").at(2), QStringLiteral("3|REGRA 3|B"));
  EXPECT_TRUE(g->rows().updatesPending());
}

TEST_F(FiscalCodeRulesTest, DeleteThenCancelKeepsTheRuleAndDeleteThenConfirmRemovesIt) {
  {
    auto g = openGrid();
    ASSERT_TRUE(g->deleteRow(0));
    // The row leaves the grid at once, though the deletion is only cached; cancel() brings it
    // back.
    EXPECT_EQ(g->rows().recordCount(), 2);
    g->cancel();
    EXPECT_EQ(g->rows().recordCount(), 3);
  }
  // Four and not three, as the rule of code 6102 is counted too.
  EXPECT_EQ(storedRules("IN_CONDICAO").size(), 4);
  auto g = openGrid();
  ASSERT_TRUE(g->deleteRow(0));
  ASSERT_TRUE(g->confirm());
  EXPECT_EQ(storedRules("IN_CONDICAO_4"), (QStringList{"2|A", "3|B", "4|<null>"}));
}

TEST_F(FiscalCodeRulesTest, AFailedConfirmWritesNothingAndKeepsTheChanges) {
  auto g = openGrid();
  ASSERT_TRUE(g->deleteRow(0));
  // With rule 1 deleted, row 0 is now rule 2. The set then holds a deletion and an edit, and the
  // failing edit must undo the deletion as well.
  ASSERT_TRUE(g->editRow(0));
  // These 47 characters pass the grid's row check and fail only when written.
  ASSERT_TRUE(g->setValue("IN_DESCRICAO", QStringLiteral("DESCRICAO MUITO LONGA PARA AS QUARENTA POSICOES")));
  ASSERT_TRUE(g->postRow());
  EXPECT_FALSE(g->confirm());
  EXPECT_EQ(presenter.texts().size(), 1);
  EXPECT_EQ(storedRules("IN_DESCRICAO").size(), 4);
  // Put right, the same cache is written whole.
  ASSERT_TRUE(g->editRow(0));
  ASSERT_TRUE(g->setValue("IN_DESCRICAO", QStringLiteral("CURTA")));
  ASSERT_TRUE(g->postRow());
  // The deletion of rule 1 was still in the cache, so it is written now without being repeated.
  ASSERT_TRUE(g->confirm());
  EXPECT_EQ(storedRules("IN_DESCRICAO"), (QStringList{"2|CURTA", "3|REGRA 3", "4|REGRA 4"}));
}

TEST_F(FiscalCodeRulesTest, ConfirmingNeedsTheRightsWhenItWrites) {
  auto g = openGrid();
  // The argument is true when the set deletes a row. What the check throws becomes the message
  // shown, and confirm() returns false instead of letting the exception out.
  g->setRightsCheck([](bool deletes) {
    if (deletes) throw std::runtime_error("Acesso negado !");
  });
  ASSERT_TRUE(g->deleteRow(0));
  EXPECT_FALSE(g->confirm());
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Acesso negado !")});
  EXPECT_EQ(storedRules("IN_CONDICAO").size(), 4);
}

TEST_F(FiscalCodeRulesTest, ARuleRemovedByAnotherWorkstationStopsTheWholeConfirm) {
  auto g = openGrid();
  ASSERT_TRUE(g->editRow(0));
  ASSERT_TRUE(g->setValue("IN_DESCRICAO", QStringLiteral("PRIMEIRA")));
  ASSERT_TRUE(g->postRow());
  ASSERT_TRUE(g->editRow(1));
  ASSERT_TRUE(g->setValue("IN_DESCRICAO", QStringLiteral("SEGUNDA")));
  ASSERT_TRUE(g->postRow());
  // Removed after both rows were posted, so the loss is noticed only on confirming.
  exec(QStringLiteral("delete from INTEGRACAO where ID_INTEGRACAO = 2"));
  EXPECT_FALSE(g->confirm());
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("A configuração foi excluída por outro usuário.")});
  // The first rule's change is rolled back with the rest; the cache keeps both.
  EXPECT_EQ(storedRules("IN_DESCRICAO"), (QStringList{"1|REGRA 1", "3|REGRA 3", "4|REGRA 4"}));
  EXPECT_EQ(count("select count(*) from LOG_RECORD where LG_TABELA = 'INTEGRACAO'"), 0);
  EXPECT_TRUE(g->rows().updatesPending());
  // The grid still shows three rows, although the table now holds only two rules of this code.
  EXPECT_EQ(g->rows().recordCount(), 3);
}
