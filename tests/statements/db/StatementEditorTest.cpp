// The statement editor on a fresh database: the tree and which formulas it
// shows, new lines with their order codes and DMPL columns, formulas typed
// and replaced, deletes and closes, exercise edits, the one-transaction
// save, rights, and the copy of a statement.

#include "tests/statements/db/StatementFixture.h"

#include <utility>

using namespace ld;
using namespace ld::fw;
using ld::statements::StatementEditor;
using ld::statements::TTreeDemo;
using ld::test::StatementFixture;

namespace {

// Each test drives the editor through its own calls and then checks up to three places: the tree
// nodes in memory, the messages the presenter recorded, and the rows in the database. The working
// month in control decides which formulas a tree shows and whether a replace or delete closes a
// formula or changes it outright. Tests that need a certain month set it before opening the
// editor; the others run in 05/2024, as the stored start month of a newly typed formula shows.
class StatementEditorTest : public StatementFixture {
protected:
  // Statement 7 of company 1: 1 "RECEITA" > 2 "VENDAS" (formula 1 from
  // 03/2014, open); 3 "CUSTOS" with no children.
  void SetUp() override {
    StatementFixture::SetUp();
    addStatement(1, 7, QStringLiteral("DRE PRÓPRIA"));
    // A null parent puts the line at the top level. A sub-line carries its parent's order code as
    // a prefix, so 01.01 sits under 01.
    addLine(1, 7, 1, db::Value(), QStringLiteral("01"), QStringLiteral("RECEITA"));
    addLine(1, 7, 2, 1, QStringLiteral("01.01"), QStringLiteral("VENDAS"), QStringLiteral("1"));
    addLine(1, 7, 3, db::Value(), QStringLiteral("02"), QStringLiteral("CUSTOS"));
    // No end date is passed, so DE_EXERCICIO_FIM stays null. The row checks below show that as
    // nothing after the last bar.
    addFormula(1, 7, 2, 1, QStringLiteral("( C(15) )"), QDate(2014, 3, 1));
  }

  // Call this before openStatement, so that the tree and the actions are worked out for the new
  // month.
  void setWorkingMonth(int year, int month) {
    control.Ano = static_cast<uint16_t>(year);
    control.Mes = static_cast<uint16_t>(month);
  }

  // Expands "RECEITA" first, because its children are not in the tree until then, and relies on
  // "RECEITA" being the first top-level line. The editor's tree owns the returned node, so the
  // pointer must not outlive the editor or a delete of that line.
  TTreeDemo* vendas(StatementEditor& e) {
    TTreeDemo* receita = e.topLevel().at(0).get();
    e.expand(receita);
    return child(receita, 0);
  }
};

// With the formula from the set-up there are three on one line: one open from 03/2014, one from
// 03/2014 to 12/2015 and one from 01/2016 to 04/2016. Each case lists the captions expected from
// that mix.
TEST_F(StatementEditorTest, TreeShowsFormulasWhoseExercisesCoverTheWorkingYear) {
  addFormula(1, 7, 2, 2, QStringLiteral("( C(16) )"), QDate(2014, 3, 1), QDate(2015, 12, 1));
  addFormula(1, 7, 2, 3, QStringLiteral("( C(17) )"), QDate(2016, 1, 1), QDate(2016, 4, 1));
  struct Case {
    int year;
    int month;
    QStringList shown;
  };
  // The end month still counts: in 12/2015 the formula ending 12/2015 is listed, while in 03/2016
  // it is gone and the one starting 01/2016 has taken its place. In 2013 nothing has started yet,
  // and by 2030 only the open formula is left.
  const QList<Case> cases{{2013, 5, {}},
                          {2014, 5, {"( C(15) )", "( C(16) )"}},
                          {2015, 12, {"( C(15) )", "( C(16) )"}},
                          {2016, 3, {"( C(15) )", "( C(17) )"}},
                          // Ended in April: hidden from the working month 05/2016 on.
                          {2016, 5, {"( C(15) )"}},
                          {2030, 1, {"( C(15) )"}}};
  for (const Case& c : cases) {
    setWorkingMonth(c.year, c.month);
    // A new editor for each case, so that nothing read under the previous working month stays in
    // the tree.
    auto e = openStatement(7);
    TTreeDemo* line = vendas(*e);
    e->expand(line);
    QStringList captions;
    for (const auto& f : line->children)
      captions << f->caption;
    EXPECT_EQ(captions, c.shown) << c.year << "/" << c.month;
  }
  // F5 on a line reads its formulas again; a selected formula hands the
  // selection to the line.
  auto e = openStatement(7);
  // The working month is still 01/2030 from the last case, so the line has just the open formula
  // below it.
  TTreeDemo* line = vendas(*e);
  e->expand(line);
  ASSERT_TRUE(e->select(child(line, 0)));
  e->expand(line, true);
  EXPECT_EQ(e->selected(), line);
  // One child and not two: the forced read replaces the earlier nodes instead of adding to them.
  // That is also why the selection cannot stay on the old formula node.
  EXPECT_EQ(line->children.size(), 1u);
}

TEST_F(StatementEditorTest, NewLinesTakeTheNextFreeOrderCodeAndTheirGrade) {
  addLine(1, 7, 4, 1, QStringLiteral("01.03"), QStringLiteral("SERVIÇOS"));
  auto e = openStatement(7);
  TTreeDemo* receita = e->topLevel().at(0).get();
  e->expand(receita);
  // A sibling of "VENDAS" (01.01) with 01.03 held: 01.04, never a held one.
  ASSERT_TRUE(e->select(child(receita, 0)));
  ASSERT_TRUE(e->novoItem());
  EXPECT_EQ(e->selected()->caption, QStringLiteral("Novo Item"));
  // The header goes to Edit and not Insert, because the new line belongs to a statement that
  // already exists.
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // Item 5 follows the highest number in the statement, 4. The parent is 1, the same as that of
  // the selected "VENDAS", and the grade 2 matches the two parts of 01.04. The last 0 is
  // DI_ANALITICO, as the line has no formulas yet.
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_ITEM, ID_PARENT, DI_ORDEM, DI_NOME, DI_GRAU, DI_ANALITICO from "
                                  "DEMONSTRATIVO_ITEM where ID_ITEM = 5")),
            QStringList{"5|1|01.04|Novo Item|2|0"});
  EXPECT_EQ(e->defTable.state(), TDataSetState::Browse);

  // A top-level line with a typed code held by a sibling ("02"): the next free one.
  ASSERT_TRUE(e->select(e->topLevel().at(1).get()));
  ASSERT_TRUE(e->novoItem());
  // Number 2 already belongs to "VENDAS", so the typed value does not survive the save: the line
  // is stored as 6, one above the highest number, and its order code 03 follows the 02 of
  // "CUSTOS".
  ASSERT_TRUE(e->setLineField(QStringLiteral("ID_ITEM"), 2));
  ASSERT_TRUE(e->setLineField(QStringLiteral("DI_NOME"), QStringLiteral("RESULTADO")));
  EXPECT_EQ(e->selected()->caption, QStringLiteral("RESULTADO"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_ITEM, DI_ORDEM, DI_GRAU from DEMONSTRATIVO_ITEM where DI_NOME = "
                                  "'RESULTADO'")),
            QStringList{"6|03|1"});
  // After the save the node in the tree carries the order code and item number that were stored,
  // not those typed.
  EXPECT_EQ(e->selected()->ordem, QStringLiteral("03"));
  EXPECT_EQ(e->selected()->item, 6);
}

// Type 07 differs from the other types in that a saved new line gets its formulas at once,
// numbered 1 to 10, each with the text "( 0 )". Because it then has formulas, DI_ANALITICO is 1
// where a plain new line has 0.
TEST_F(StatementEditorTest, NewDmplLineStartsWithTenZeroColumns) {
  addStatement(1, 8, QStringLiteral("DMPL"), QStringLiteral("07"));
  addLine(1, 8, 1, db::Value(), QStringLiteral("01"), QStringLiteral("CAPITAL"), QStringLiteral("1"));
  auto e = openStatement(8);
  ASSERT_TRUE(e->select(e->topLevel().at(0).get()));
  ASSERT_TRUE(e->novoItem());
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(
      scalar(QStringLiteral("select DI_ANALITICO from DEMONSTRATIVO_ITEM where ID_DEMONSTRATIVO = 8 and "
                            "ID_ITEM = 2"))
          .toString(),
      QStringLiteral("1"));
  QStringList stored;
  for (const QString& r :
       rowsOf(QStringLiteral("select ID_EXPRESSAO, DE_EXPRESSAO, DE_EXERCICIO, DE_EXERCICIO_FIM "
                             "from DEMONSTRATIVO_EXP where ID_DEMONSTRATIVO = 8 and ID_ITEM = 2 "
                             "order by ID_EXPRESSAO")))
    stored << r;
  EXPECT_EQ(stored.size(), 10);
  // The rows are ordered by number, so row i must hold formula i + 1. The bar after the number is
  // part of the prefix, which keeps 1 from matching 10. Of the dates only the working year, 2024,
  // is checked.
  for (int i = 0; i < stored.size(); ++i) {
    EXPECT_TRUE(stored[i].startsWith(QStringLiteral("%1|( 0 )|").arg(i + 1))) << stored[i].toStdString();
    EXPECT_TRUE(stored[i].contains(QStringLiteral("2024"))) << stored[i].toStdString();
  }
  // The ten formulas hang below the node right after the save, with no call to expand.
  EXPECT_EQ(e->selected()->children.size(), 10u);
  EXPECT_EQ(e->selected()->kind, QStringLiteral("1"));
}

TEST_F(StatementEditorTest, FormulaTypedOnALineIsWrappedAndRefusedOnAGroupLine) {
  auto e = openStatement(7);
  ASSERT_TRUE(e->select(e->topLevel().at(0).get()));
  // "RECEITA" has a sub-line.
  presenter.clear();
  EXPECT_FALSE(e->beginFormula());
  EXPECT_EQ(presenter.texts(), QStringList{"Expressão só pode ser informada no último Item"});
  ASSERT_TRUE(e->cancelAll());

  ASSERT_TRUE(e->select(e->topLevel().at(1).get()));
  ASSERT_TRUE(e->beginFormula());
  // The list starts with the line that gets the formula. This one is at the top level, so nothing
  // follows; for a sub-line its parent comes next, as with {2, 1} for "VENDAS".
  EXPECT_EQ(e->formulaExcludedLines(), QList<int>{3});
  // The text gets its outer brackets here, and a first formula is written at once without a
  // separate acSave: number 1, starting on the first day of the working month, with no end. The
  // same save turns DI_ANALITICO to 1.
  ASSERT_TRUE(e->applyFormula(QStringLiteral("C(15)+C(16)")));
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_EXPRESSAO, DE_EXPRESSAO, DE_EXERCICIO, DE_EXERCICIO_FIM from "
                                  "DEMONSTRATIVO_EXP where ID_ITEM = 3")),
            QStringList{"1|( C(15)+C(16) )|01/05/2024|"});
  EXPECT_EQ(
      scalar(QStringLiteral("select DI_ANALITICO from DEMONSTRATIVO_ITEM where ID_ITEM = 3")).toString(),
      QStringLiteral("1"));
  // The selection moves from the line to the formula just created.
  EXPECT_EQ(e->selected()->caption, QStringLiteral("( C(15)+C(16) )"));
  EXPECT_EQ(e->selected()->expressao, 1);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Browse);
}

// The formula began in 2014 and the working month is 05/2016, so its text is not overwritten. It
// ends in 04/2016 and a new one starts in 05/2016, which leaves the earlier months with the
// formula they had.
TEST_F(StatementEditorTest, ReplacingAFormulaOfAnEarlierYearClosesItTheMonthBefore) {
  setWorkingMonth(2016, 5);
  auto e = openStatement(7);
  TTreeDemo* line = vendas(*e);
  e->expand(line);
  ASSERT_TRUE(e->select(child(line, 0)));
  ASSERT_TRUE(e->beginFormula());
  EXPECT_EQ(e->formulaText(), QStringLiteral("( C(15) )"));
  EXPECT_EQ(e->formulaExcludedLines(), (QList<int>{2, 1}));
  // This text already has its outer brackets and is stored as typed, without a second pair.
  ASSERT_TRUE(e->applyFormula(QStringLiteral("( C(15) * 2 )")));
  EXPECT_EQ(rowsOf(QStringLiteral("select ID_EXPRESSAO, DE_EXPRESSAO, DE_EXERCICIO, DE_EXERCICIO_FIM from "
                                  "DEMONSTRATIVO_EXP where ID_ITEM = 2 order by 1")),
            (QStringList{"1|( C(15) )|01/03/2014|01/04/2016", "2|( C(15) * 2 )|01/05/2016|"}));
  // The old formula now ends before the working month, so the line shows the new one alone.
  ASSERT_EQ(line->children.size(), 1u);
  EXPECT_EQ(child(line, 0)->expressao, 2);
}

// Closing the old formula and inserting the new one share one transaction. If the close were
// committed by itself, the failed insert would leave the line with no formula from 05/2016 on.
TEST_F(StatementEditorTest, AFailedReplaceLeavesTheEarlierFormulaOpen) {
  setWorkingMonth(2016, 5);
  {
    auto e = openStatement(7);
    TTreeDemo* line = vendas(*e);
    e->expand(line);
    ASSERT_TRUE(e->select(child(line, 0)));
    ASSERT_TRUE(e->beginFormula());
    // The new formula is too long for its column: the close goes with it.
    EXPECT_FALSE(e->applyFormula(QString(300, QLatin1Char('1'))));
    // There is still one row and its end is empty, so the close was undone together with the
    // insert.
    EXPECT_EQ(rowsOf(QStringLiteral("select ID_EXPRESSAO, DE_EXERCICIO_FIM from DEMONSTRATIVO_EXP")),
              QStringList{"1|"});
    EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
    // The unsaved formula is dropped only when the user confirms.
    presenter.answerYes();
    ASSERT_TRUE(e->cancelAll());
  }
  // A second editor reads from the database, so this checks what was stored and not what the first
  // editor held in memory.
  auto e = openStatement(7);
  TTreeDemo* line = vendas(*e);
  e->expand(line);
  ASSERT_EQ(line->children.size(), 1u);
  EXPECT_EQ(child(line, 0)->caption, QStringLiteral("( C(15) )"));
}

// What a delete does depends on the node and the working month: a formula from an earlier year is
// closed, a formula of the working year is removed, and a line goes with everything below it.
TEST_F(StatementEditorTest, ExcluirItemClosesEarlierFormulasAndDeletesLinesWithTheirSubtree) {
  setWorkingMonth(2016, 5);
  {
    auto e = openStatement(7);
    TTreeDemo* line = vendas(*e);
    e->expand(line);
    ASSERT_TRUE(e->select(child(line, 0)));
    // The answer has to be queued before the call, because excluirItem asks its question while it
    // runs.
    presenter.answerYes();
    ASSERT_TRUE(e->excluirItem()) << pendingText(*e);
    EXPECT_EQ(presenter.texts().first(), QStringLiteral("Deseja excluir este Item?"));
    EXPECT_EQ(rowsOf(QStringLiteral("select DE_EXERCICIO, DE_EXERCICIO_FIM from DEMONSTRATIVO_EXP")),
              QStringList{"01/03/2014|01/04/2016"});
    EXPECT_TRUE(line->children.empty());
  }
  {
    // Read again, the closed formula stays out of the tree.
    auto e = openStatement(7);
    TTreeDemo* line = vendas(*e);
    e->expand(line);
    EXPECT_TRUE(line->children.empty());
    // Deleting "RECEITA" takes "VENDAS" and its formula.
    ASSERT_TRUE(e->select(e->topLevel().at(0).get()));
    presenter.answerYes();
    ASSERT_TRUE(e->excluirItem()) << pendingText(*e);
    EXPECT_EQ(rowsOf(QStringLiteral("select ID_ITEM from DEMONSTRATIVO_ITEM")), QStringList{"3"});
    // The delete and the close each wrote their audit row.
    EXPECT_EQ(rowsOf(QStringLiteral("select LG_TABELA, LG_HISTORICO from LOG_RECORD where LG_TABELA starting "
                                    "with 'DEMONSTRATIVO_' order by LG_TABELA")),
              (QStringList{"DEMONSTRATIVO_EXP|Alteração Demonstrativo:=7 Item:=2 Expressão:=1",
                           "DEMONSTRATIVO_ITEM|Exclusão Demonstrativo:=7 Item:=1"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_EXP")), 0);
    // "CUSTOS" is now the first top-level line, which the index 0 used further down depends on.
    EXPECT_EQ(e->topLevel().size(), 1u);
  }
  // A formula of the working year is deleted; its line becomes a group line.
  setWorkingMonth(2024, 5);
  addFormula(1, 7, 3, 1, QStringLiteral("( 1 )"), QDate(2024, 2, 1));
  // The line must start with DI_ANALITICO at 1, or the 0 expected after the delete would prove
  // nothing.
  exec(QStringLiteral("update DEMONSTRATIVO_ITEM set DI_ANALITICO = '1' where ID_ITEM = 3"));
  auto e = openStatement(7);
  TTreeDemo* custos = e->topLevel().at(0).get();
  e->expand(custos);
  ASSERT_TRUE(e->select(child(custos, 0)));
  presenter.answerYes();
  ASSERT_TRUE(e->excluirItem()) << pendingText(*e);
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_EXP")), 0);
  EXPECT_EQ(
      scalar(QStringLiteral("select DI_ANALITICO from DEMONSTRATIVO_ITEM where ID_ITEM = 3")).toString(),
      QStringLiteral("0"));
}

// The cases run in order on the same formula and each starts from the row the one before left, so
// moving or adding a case changes the expected rows of those after it. No acSave is called: an
// accepted month is in the database as soon as the setter returns.
TEST_F(StatementEditorTest, ExerciseEditsRefusedWithTheirMessagesAndAcceptedOnesWrittenAtOnce) {
  setWorkingMonth(2014, 6);
  addFormula(1, 7, 2, 2, QStringLiteral("( 2 )"), QDate(2014, 3, 1), QDate(2014, 9, 1));
  struct Case {
    bool end;
    std::optional<QDate> month;
    QString message; // empty: accepted
    QString stored;
  };
  // The third case, 03/2015, is also later than the end 09/2014, yet the message is about the
  // year, so the year is checked first. Accepted days are moved to the first of the month: 17/04
  // is stored as 01/04 and 30/11 as 01/11. An empty end month is allowed and reopens the formula,
  // while an empty start is refused.
  const QList<Case> cases{
      {true, QDate(2014, 2, 1), "Exerício Final não pode ser Menor que a data de Exercício.",
       "01/03/2014|01/09/2014"},
      {false, std::nullopt, "Exerício não pode ser nulo...", "01/03/2014|01/09/2014"},
      {false, QDate(2015, 3, 1), "Ano do Exercício não pode ser alterado...", "01/03/2014|01/09/2014"},
      {false, QDate(2014, 10, 1), "Exercício não pode ser maior que o Exercício Final",
       "01/03/2014|01/09/2014"},
      {false, QDate(2014, 4, 17), "", "01/04/2014|01/09/2014"},
      {true, std::nullopt, "", "01/04/2014|"},
      {true, QDate(2014, 11, 30), "", "01/04/2014|01/11/2014"},
  };
  auto e = openStatement(7);
  TTreeDemo* line = vendas(*e);
  e->expand(line);
  ASSERT_EQ(line->children.size(), 2u);
  // The second child is formula 2, the one the queries below read; formula 1 from the set-up comes
  // before it.
  ASSERT_TRUE(e->select(child(line, 1)));
  for (const Case& c : cases) {
    presenter.clear();
    const bool ok = c.end ? e->setExercicioFim(c.month) : e->setExercicio(c.month);
    EXPECT_EQ(ok, c.message.isEmpty()) << c.message.toStdString();
    EXPECT_EQ(presenter.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(rowsOf(QStringLiteral("select DE_EXERCICIO, DE_EXERCICIO_FIM from DEMONSTRATIVO_EXP where "
                                    "ID_EXPRESSAO = 2")),
              QStringList{c.stored})
        << c.message.toStdString();
  }
}

TEST_F(StatementEditorTest, FailedSaveWritesNeitherLineNorFormulaAndStaysInEdit) {
  auto e = openStatement(7);
  ASSERT_TRUE(e->select(e->topLevel().at(1).get()));
  ASSERT_TRUE(e->novoSubItem());
  const qint64 before = count(QStringLiteral("select count(*) from DEMONSTRATIVO_ITEM"));
  // The new line is fine, its formula too long for the column.
  ASSERT_TRUE(e->beginFormula());
  presenter.clear();
  // applyFormula saves the pending new line together with its formula. If the line were written on
  // its own, the count of lines would rise by one even though the formula failed.
  EXPECT_FALSE(e->applyFormula(QString(300, QLatin1Char('1'))));
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_ITEM")), before);
  // The one row is the formula of "VENDAS" from the set-up.
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO_EXP")), 1);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
  EXPECT_FALSE(presenter.texts().isEmpty());
}

// Line and formula edits are kept outside the header, which stays unchanged:
// Cancel and closing the screen still ask before dropping them.
TEST_F(StatementEditorTest, UnsavedLineAndFormulaEditsAreAskedAboutOnCancelAndClose) {
  setWorkingMonth(2014, 6); // the formula of "VENDAS" belongs to the working year
  const QString cancelQuestion =
      QStringLiteral("Confirma cancelamento das alterações efetuadas neste registro ?");
  const QString closeQuestion =
      QStringLiteral("Os dados deste registro foram modificados.\n\nDeseja salvar as modificações ?");
  enum class Edit { Name, Formula };
  enum class Leave { Cancel, Close };
  using A = MessageAnswer;
  // The answers are given in the order the questions appear, so both lists must match the order in
  // which the editor asks.
  struct Case {
    Edit edit;
    Leave leave;
    QList<A> answers;
    bool left;  // the cancel went through / the screen may close
    bool saved; // the edit reached the database
    QStringList questions;
  };
  // Answering No to saving on close does not drop the edit yet: the cancel question follows and
  // needs its own Yes. Cancel on the close question, or No on the cancel question, keeps the
  // editor open with the edit in place.
  const QList<Case> cases{
      {Edit::Name, Leave::Cancel, {A::No}, false, false, {cancelQuestion}},
      {Edit::Formula, Leave::Cancel, {A::Yes}, true, false, {cancelQuestion}},
      {Edit::Name, Leave::Close, {A::Cancel}, false, false, {closeQuestion}},
      {Edit::Formula, Leave::Close, {A::No, A::Yes}, true, false, {closeQuestion, cancelQuestion}},
      {Edit::Name, Leave::Close, {A::Yes}, true, true, {closeQuestion}},
      {Edit::Formula, Leave::Close, {A::Yes}, true, true, {closeQuestion}},
  };
  const QString nameSql = QStringLiteral("select DI_NOME from DEMONSTRATIVO_ITEM where ID_ITEM = 2");
  const QString formulaSql = QStringLiteral("select DE_EXPRESSAO from DEMONSTRATIVO_EXP where ID_ITEM = 2");
  // The database is kept from case to case, so the case number goes into the typed text. Otherwise
  // a later case could type what an earlier one had already saved, and the checks could not tell
  // the two apart.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++n);
    const QString sql = c.edit == Edit::Name ? nameSql : formulaSql;
    const QStringList before = rowsOf(sql);
    const QString typed =
        c.edit == Edit::Name ? QStringLiteral("VENDAS %1").arg(n) : QStringLiteral("( C(15) * %1 )").arg(n);
    auto e = openStatement(7);
    TTreeDemo* line = vendas(*e);
    e->expand(line);
    if (c.edit == Edit::Name) {
      ASSERT_TRUE(e->select(line));
      ASSERT_TRUE(e->setLineField(QStringLiteral("DI_NOME"), typed));
    } else {
      ASSERT_TRUE(e->select(child(line, 0)));
      ASSERT_TRUE(e->beginFormula());
      ASSERT_TRUE(e->applyFormula(typed)); // edited in place, written by the save
    }
    // Up to here the edit is held by the editor alone. A formula of the working year is changed in
    // place and waits for the save, unlike a first formula on a line, which is written at once.
    ASSERT_EQ(rowsOf(sql), before);
    presenter.clear();
    for (const A a : c.answers)
      presenter.answer(a);
    const bool left = c.leave == Leave::Cancel ? e->cancelAll() : e->closeQuery();
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(presenter.texts(), c.questions);
    EXPECT_EQ(rowsOf(sql), c.saved ? QStringList{typed} : before);
    // Kept: the edit is still there to save.
    if (!c.left) {
      EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
      // This compares the line's name, so it works only because both cases that stay open are name
      // edits. A formula case with left set to false would need a different check.
      EXPECT_EQ(e->line().value(QStringLiteral("DI_NOME")).toString(), typed);
      ASSERT_TRUE(e->acSave()) << pendingText(*e);
      EXPECT_EQ(rowsOf(sql), QStringList{typed});
    }
  }
}

TEST_F(StatementEditorTest, TreeActionsFollowSelectionAndRights) {
  struct Case {
    fw::TSecurityOptions rights;
    int select; // 0 group line, 1 formula line, 2 formula
    ld::statements::StatementTreeActions expected;
  };
  const fw::TSecurityOptions all{taBrowse, taInsert, taEdit, taDelete};
  // The expected flags are given by position, so a new or moved member in StatementTreeActions
  // shifts the meaning of every row. The working month is 05/2024 and the formula dates from 2014,
  // so deleting it only closes it, and the delete right is enough for that here.
  const QList<Case> cases{
      {all, 0, {true, true, true, true, true, false, true}},
      {all, 1, {true, true, false, true, true, false, true}},
      {all, 2, {true, false, false, true, true, true, true}},
      {{taBrowse}, 0, {true, false, false, false, false, false, false}},
      {{taBrowse}, 2, {true, false, false, false, false, false, false}},
      {{taBrowse, taEdit}, 2, {true, false, false, false, true, true, false}},
      {{taBrowse, taDelete}, 1, {true, false, false, true, false, false, false}},
      // Insert only: line edits put the header into edit mode, which it
      // cannot; copying a statement only inserts.
      {{taBrowse, taInsert}, 0, {true, false, false, false, false, false, true}},
      {{taBrowse, taInsert, taDelete}, 2, {true, false, false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    auto e = openStatement(7, c.rights);
    TTreeDemo* line = vendas(*e);
    e->expand(line);
    // The index order must match the numbers described for Case::select.
    TTreeDemo* nodes[] = {e->topLevel().at(0).get(), line, child(line, 0)};
    ASSERT_TRUE(e->select(nodes[c.select]));
    EXPECT_EQ(e->treeActions(), c.expected) << c.select;
  }
  // Browse only: the actions refuse when called anyway.
  auto e = openStatement(7, {taBrowse});
  EXPECT_FALSE(e->novoItem());
  EXPECT_FALSE(e->duplicar(QStringLiteral("CÓPIA")));
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO")), 1);
  TTreeDemo* line = vendas(*e);
  e->expand(line);
  ASSERT_TRUE(e->select(child(line, 0)));
  // Calling without beginFormula is deliberate: the right must be checked here too. The row below
  // keeps its text and its empty end, so neither a replace nor a close took place.
  EXPECT_FALSE(e->applyFormula(QStringLiteral("( 1 )")));
  EXPECT_EQ(rowsOf(QStringLiteral("select DE_EXPRESSAO, DE_EXERCICIO_FIM from DEMONSTRATIVO_EXP")),
            QStringList{"( C(15) )|"});

  // A new line would replace the working line: not while it holds unsaved
  // changes (a sibling of the new line only after the save).
  {
    auto d = openStatement(7);
    ASSERT_TRUE(d->select(d->topLevel().at(1).get()));
    ASSERT_TRUE(d->setLineField(QStringLiteral("DI_NOME"), QStringLiteral("CUSTOS E DESPESAS")));
    EXPECT_FALSE(d->treeActions().novoItem);
    EXPECT_FALSE(d->treeActions().novoSubItem);
    EXPECT_FALSE(d->novoItem());
    EXPECT_EQ(d->line().value(QStringLiteral("DI_NOME")).toString(), QStringLiteral("CUSTOS E DESPESAS"));
    EXPECT_FALSE(d->novoSubItem());
    ASSERT_TRUE(d->acSave()) << pendingText(*d);
    EXPECT_TRUE(d->treeActions().novoItem);
    ASSERT_TRUE(d->novoItem());
    // The new line is itself an unsaved change, so the action is off again until the next save.
    EXPECT_FALSE(d->treeActions().novoItem);
  }

  // A formula of the working year is deleted and its line changes kind:
  // deleting it takes the edit right as well.
  setWorkingMonth(2014, 5);
  // The two sets differ only in the edit right. In the table above the same formula could be
  // deleted without it, because there the working year was 2024 and the delete was just a close.
  for (const auto& [options, allowed] : {std::pair{TSecurityOptions{taBrowse, taDelete}, false},
                                         std::pair{TSecurityOptions{taBrowse, taDelete, taEdit}, true}}) {
    auto d = openStatement(7, options);
    TTreeDemo* vendasLine = vendas(*d);
    d->expand(vendasLine);
    ASSERT_TRUE(d->select(child(vendasLine, 0)));
    EXPECT_EQ(d->treeActions().excluirItem, allowed);
  }
}

// Item numbers are unique within a statement, so the copy can keep them and its parent links need
// no translation. Formula numbers 1 and 5 become 1 and 2.
TEST_F(StatementEditorTest, DuplicateCopiesLinesKeepingCodesAndRenumbersFormulas) {
  addFormula(1, 7, 2, 5, QStringLiteral("( C(16) )"), QDate(2015, 1, 1), QDate(2015, 12, 1));
  addStatement(2, 1, QStringLiteral("CÓPIA"));
  auto e = openStatement(7);
  // A name of blanks is refused, and so is one that differs from an existing name only in case;
  // both give the same message.
  for (const QString& name : {QStringLiteral("   "), QStringLiteral("dre própria")}) {
    presenter.clear();
    EXPECT_FALSE(e->duplicar(name));
    EXPECT_EQ(presenter.texts(), QStringList{"Registro não pode ser Duplicado."}) << name.toStdString();
  }
  // The name of company 2's statement is free in company 1.
  ASSERT_TRUE(e->duplicar(QStringLiteral("CÓPIA"))) << pendingText(*e);
  EXPECT_EQ(
      rowsOf(QStringLiteral("select ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, DE_RELATORIO from DEMONSTRATIVO "
                            "where ID_EMPRESA = 1 order by 1")),
      (QStringList{"7|DRE PRÓPRIA|00|rbPersonalizado.rtm", "8|CÓPIA|00|rbPersonalizado.rtm"}));
  EXPECT_EQ(
      rowsOf(QStringLiteral("select ID_ITEM, ID_PARENT, DI_ORDEM, DI_NOME from DEMONSTRATIVO_ITEM where "
                            "ID_DEMONSTRATIVO = 8 order by 1")),
      (QStringList{"1||01|RECEITA", "2|1|01.01|VENDAS", "3||02|CUSTOS"}));
  // The second formula ended in 12/2015 and would not show in the tree for 05/2024, yet it is
  // copied with its dates. The copy therefore takes all formulas of the line and not just the
  // visible ones.
  EXPECT_EQ(
      rowsOf(QStringLiteral("select ID_ITEM, ID_EXPRESSAO, DE_EXPRESSAO, DE_EXERCICIO, DE_EXERCICIO_FIM "
                            "from DEMONSTRATIVO_EXP where ID_DEMONSTRATIVO = 8 order by 1, 2")),
      (QStringList{"2|1|( C(15) )|01/03/2014|", "2|2|( C(16) )|01/01/2015|01/12/2015"}));
  // The editor moves on to the copy, whose number 8 follows the company's highest, 7.
  EXPECT_EQ(e->defTable.fieldByName("ID_DEMONSTRATIVO").asInteger(), 8);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Browse);
}

TEST_F(StatementEditorTest, AppendedStatementsAreRefusedASecondAppendedOneAndCannotBeCopied) {
  // The last argument attaches statement 9 to statement 7. A copy of 9 would be a second one
  // attached to 7, which is why duplicar is refused.
  addStatement(1, 9, QStringLiteral("ANEXO"), QStringLiteral("00"), 7);
  auto e = open<StatementEditor>();
  load(*e, QStringLiteral("ID_DEMONSTRATIVO"), 9);
  presenter.clear();
  EXPECT_FALSE(e->duplicar(QStringLiteral("OUTRO ANEXO")));
  EXPECT_EQ(presenter.texts(),
            QStringList{"Demonstrativo já está configurado como Cabeçalho de outro Demonstrativo"});
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO")), 2);

  ASSERT_TRUE(e->acNew());
  type(*e, "DE_NOME", QStringLiteral("SEGUNDO ANEXO"));
  type(*e, "ID_PARENT", 7);
  presenter.clear();
  // The parent is checked when saving and not while typing, so the messages are cleared just
  // before this call.
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(presenter.texts(),
            QStringList{"Demonstrativo já está configurado como Cabeçalho de outro Demonstrativo"});
  EXPECT_EQ(count(QStringLiteral("select count(*) from DEMONSTRATIVO")), 2);
}

TEST_F(StatementEditorTest, TypeChoosesTheTemplateAndANewStatementStartsPersonalised) {
  auto e = open<StatementEditor>();
  ASSERT_TRUE(e->acNew());
  EXPECT_EQ(e->defTable.fieldByName("DE_TIPO").asString(), QStringLiteral("00"));
  EXPECT_EQ(e->defTable.fieldByName("DE_RELATORIO").asString(), QStringLiteral("rbPersonalizado.rtm"));
  // All cases run on one unsaved record, so each starts with the template the previous one left.
  // Type 20 has no template of its own and keeps the current one, which is why it appears twice:
  // rbPersonalizado.rtm at the start and rbBalancoComparativo.rtm after 08.
  const QList<std::pair<QString, QString>> cases{{"20", "rbPersonalizado.rtm"},
                                                 {"01", "rbDesempenho.rtm"},
                                                 {"02", "rbDoar.rtm"},
                                                 {"03", "rbDoar.rtm"},
                                                 {"04", "rbDoar.rtm"},
                                                 {"05", "rbLalur.rtm"},
                                                 {"06", "rbDlpa.rtm"},
                                                 {"07", "rbDmpl.rtm"},
                                                 {"08", "rbBalancoComparativo.rtm"},
                                                 {"20", "rbBalancoComparativo.rtm"}};
  for (const auto& [tipo, report] : cases) {
    e->setTipo(tipo);
    EXPECT_EQ(e->defTable.fieldByName("DE_RELATORIO").asString(), report) << tipo.toStdString();
  }
  type(*e, "DE_NOME", QStringLiteral("NOVO"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(
      rowsOf(QStringLiteral("select ID_DEMONSTRATIVO, DE_TIPO, DE_RELATORIO from DEMONSTRATIVO where DE_NOME "
                            "= 'NOVO'")),
      QStringList{"8|20|rbBalancoComparativo.rtm"});
}

} // namespace
