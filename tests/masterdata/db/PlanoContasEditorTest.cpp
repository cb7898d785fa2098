// The chart-of-accounts editor on a fresh database: editing an account's
// own number and the renumbering of its subtree, the checks before a post
// with their texts, the questions that send a change to the sub-accounts,
// the depreciation rules, a save that meets a locked row, the selection and
// the expansion rule of the tree.

#include "masterdata/PlanoContasEditor.h"
#include "tests/masterdata/db/ChartFixture.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/OpeningBalanceModel.h"

#include <tuple>
#include <vector>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::PlanoContasEditor;

namespace {

// These texts are compared whole with what the editor leaves pending or asks, so accents, spacing
// and every exclamation mark count. A change of wording in the editor has to be made here too.
const QString kInvalid = QStringLiteral("Código de ordem inválido! informe apenas o último digito.");
const QString kChartDuplicate = QStringLiteral("Código de Ordem duplicado !!!!");
const QString kSelfSource = QStringLiteral("Uma conta não pode ser depreciadora dela mesma !!!!");
const QString kNoSource = QStringLiteral("Você precisa selecionar uma conta Depreciadora!!!");
const QString kTypeQuestion =
    QStringLiteral("Prezado usuário, deseja que a alteração feita no campo Tipo reflita para as subcontas?");
const QString kNatureQuestion = QStringLiteral(
    "Prezado usuário, deseja que a alteração feita no Código da Natureza reflita para as subcontas?");

// Each test starts from the same ten accounts. Accounts 1 to 7 form one tree under code 1,
// accounts 8 and 9 another under code 10, and account 10 (code 2) stands alone. Code 10 begins
// with the same character as code 1, so a subtree search that compared plain text prefixes would
// wrongly catch accounts 8 and 9.
class PlanoContasEditorTest : public test::ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    // Four grades with the mask 0.00.000.0000 give segments of 1, 2, 3 and 4 digits. That is why a
    // 7 typed on a grade-3 account is stored as 007, and why accounts 4, 5 and 7 are analytic
    // while 3 and 6 are the last synthetic grade.
    exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU, PR_PESQ_CODIGO, "
                        "PR_MASCARA_CODIGO) values (1, '4', 'S', '0.00.000.0000')"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
    addAccount(1, 3, QStringLiteral("1.01.003"), QStringLiteral("DISPONIVEL"));
    addAccount(1, 4, QStringLiteral("1.01.003.0001"), QStringLiteral("CAIXA"));
    addAccount(1, 5, QStringLiteral("1.01.003.0002"), QStringLiteral("BANCOS"));
    addAccount(1, 6, QStringLiteral("1.01.004"), QStringLiteral("CLIENTES"));
    addAccount(1, 7, QStringLiteral("1.01.004.0001"), QStringLiteral("CLIENTE A"));
    addAccount(1, 8, QStringLiteral("10"), QStringLiteral("OUTRAS"));
    addAccount(1, 9, QStringLiteral("10.01"), QStringLiteral("SUB DE DEZ"));
    addAccount(1, 10, QStringLiteral("2"), QStringLiteral("PASSIVO"));
  }

  // Opens the editor and loads the chart; the caller owns the result. It uses EXPECT because a
  // gtest ASSERT can't be used in a function that returns a value, so after a failed prepare the
  // test still goes on with the editor.
  std::unique_ptr<PlanoContasEditor> openChart() {
    auto e = open<PlanoContasEditor>();
    EXPECT_TRUE(e->prepare());
    return e;
  }
  // Makes the account's node current in the tree, then hands that node to the editor as a click
  // would. A failed ASSERT here returns from this helper only; the calling test continues with
  // whatever was selected before.
  static void select(PlanoContasEditor& e, int id) {
    ASSERT_TRUE(e.tree()->ShowAccountPath(id, false));
    e.selectNode(e.tree()->currentIndex());
  }
  // Every account's id, code and parent code, in id order.
  QStringList chart() {
    QStringList rows;
    db::TransactionGuard tx(modules.VantorServer());
    // Each call starts its own transaction instead of reusing one begun before the save under
    // test. A top account has no parent code and shows "-", so account 2 reads "2 1.01 1" and
    // account 1 reads "1 1 -".
    db::Statement s(modules.VantorServer(), *tx,
                    QStringLiteral("select ID_PLANO, PL_COD_ORDEM, coalesce(PL_COD_ORDEM_PARENTE, '-') from "
                                   "PLANO_CONTA where ID_EMPRESA = 1 order by ID_PLANO"));
    s.open(*tx);
    while (s.fetch())
      rows << QStringLiteral("%1 %2 %3")
                  .arg(s.value(0).toString(), s.value(1).toString(), s.value(2).toString());
    return rows;
  }
  QStringList auditTexts() {
    QStringList texts;
    db::TransactionGuard tx(modules.VantorServer());
    // The rows come back in the order of their text, not of their writing. An index into the list
    // therefore depends on the wording: "Alteração{Saldo..." comes before
    // "Alteração{Subcontas}...".
    db::Statement s(modules.VantorServer(), *tx,
                    QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = 'PLANO_CONTA' "
                                   "order by LG_HISTORICO"));
    s.open(*tx);
    while (s.fetch())
      texts << s.value(0).toString();
    return texts;
  }
  // The column name is pasted into the SQL because a parameter can't stand for a name, so pass
  // literals only. Tests read an unset column as an empty string, and trimming lets a blank-padded
  // value equal its bare text.
  QString column(const QString& name, int id) {
    return scalar(
               QStringLiteral("select %1 from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = :P").arg(name),
               {{"P", id}})
        .toString()
        .trimmed();
  }
};

TEST_F(PlanoContasEditorTest, EditingTheNumberRenumbersTheSubtreeOnly) {
  auto e = openChart();
  select(*e, 3);
  ASSERT_TRUE(e->acEdit());
  // The user types the account's own number, never the parent's part.
  EXPECT_EQ(e->defTable.fieldByName("PL_COD_ORDEM").asString(), QStringLiteral("003"));
  // Only the last segment is typed. The save pads 7 to 007, puts the parent's 1.01 before it, and
  // rewrites both the code and the parent code of accounts 4 and 5. Accounts 6 and 7 share the
  // parent 1.01 but must keep their codes.
  type(*e, "PL_COD_ORDEM", QStringLiteral("7"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(chart(), (QStringList{"1 1 -", "2 1.01 1", "3 1.01.007 1.01", "4 1.01.007.0001 1.01.007",
                                  "5 1.01.007.0002 1.01.007", "6 1.01.004 1.01", "7 1.01.004.0001 1.01.004",
                                  "8 10 -", "9 10.01 10", "10 2 -"}));
  // A new number is carried to the sub-accounts without asking, unlike a change of sign or nature,
  // so the presenter must have received no call at all.
  EXPECT_TRUE(e->codeChanged());
  EXPECT_TRUE(presenter.calls().empty());
  const QStringList audit = auditTexts();
  // Three accounts got new codes, yet one audit row is expected: the renumbered descendants leave
  // none of their own.
  ASSERT_EQ(audit.size(), 1);
  EXPECT_TRUE(audit[0].startsWith(QStringLiteral("Alteração{Saldo Anterior: "))) << audit[0].toStdString();
  // The tree follows: the parent's children were read again, the account
  // stays selected with its new code.
  EXPECT_EQ(e->tree()->data(e->tree()->currentIndex(), masterdata::AccountTreeModel::CodeRole).toString(),
            QStringLiteral("1.01.007"));

  // A grade-1 number is stored unpadded; "1" never reaches the subtree of "10".
  select(*e, 1);
  ASSERT_TRUE(e->acEdit());
  type(*e, "PL_COD_ORDEM", QStringLiteral("4"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // Only the first segment is replaced, so the earlier change survives: 1.01.007.0001 becomes
  // 4.01.007.0001. Accounts 8 and 9 keep 10 and 10.01.
  EXPECT_EQ(chart(), (QStringList{"1 4 -", "2 4.01 4", "3 4.01.007 4.01", "4 4.01.007.0001 4.01.007",
                                  "5 4.01.007.0002 4.01.007", "6 4.01.004 4.01", "7 4.01.004.0001 4.01.004",
                                  "8 10 -", "9 10.01 10", "10 2 -"}));
}

TEST_F(PlanoContasEditorTest, RefusedNumbersAndNamesChangeNothing) {
  // Taken once for all cases, which share one database. A refused save that still wrote something
  // would show up in its own case and in the ones after it.
  const QStringList before = chart();
  // An empty newName leaves the name alone. Typing 4 or 004 on account 3 both lead to 1.01.004,
  // the code of account 6. The name case types 3, the account's own number, so that the number
  // passes and the name is what gets refused.
  const struct {
    const char* name;
    int account;
    QString number;
    QString newName;
    QString message;
  } cases[] = {
      {"letters", 3, QStringLiteral("7a"), QString(), kInvalid},
      {"empty", 3, QString(), QString(), kInvalid},
      {"signed", 3, QStringLiteral("-7"), QString(), kInvalid},
      {"a sibling's number", 3, QStringLiteral("4"), QString(), kChartDuplicate},
      {"a sibling's number padded", 3, QStringLiteral("004"), QString(), kChartDuplicate},
      {"a top account's number", 1, QStringLiteral("10"), QString(), kChartDuplicate},
      {"a sibling's name", 3, QStringLiteral("3"), QStringLiteral("CLIENTES"),
       QStringLiteral("Não pode existir duas Sub-Contas: CLIENTES na Conta : CIRCULANTE !!!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor is needed for each case, because a refused save leaves the old one in Edit with
    // the bad values still in it.
    auto e = openChart();
    select(*e, c.account);
    ASSERT_TRUE(e->acEdit());
    // The empty case sends a null value, not an empty string. It still reads back as empty text in
    // the check after the save.
    type(*e, "PL_COD_ORDEM", c.number.isEmpty() ? db::Value() : db::Value(c.number));
    if (!c.newName.isEmpty()) type(*e, "PL_DESCRICAO", c.newName);
    EXPECT_FALSE(e->acSave());
    EXPECT_EQ(pending(*e), QStringList{c.message});
    // The record stays as typed, the number alone to correct.
    EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
    EXPECT_EQ(e->defTable.fieldByName("PL_COD_ORDEM").asString(), c.number);
    EXPECT_EQ(chart(), before);
    EXPECT_TRUE(auditTexts().isEmpty());
  }
  // The same name under another parent is allowed.
  auto e = openChart();
  // Account 6 hangs under 1.01, while the existing CAIXA is account 4 under 1.01.003, so the two
  // names don't meet under one parent.
  select(*e, 6);
  ASSERT_TRUE(e->acEdit());
  type(*e, "PL_DESCRICAO", QStringLiteral("CAIXA"));
  EXPECT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(column("PL_DESCRICAO", 6), QStringLiteral("CAIXA"));
}

TEST_F(PlanoContasEditorTest, AnsweredChangesReachTheDescendantsSegmentBySegment) {
  auto e = openChart();
  select(*e, 1);
  ASSERT_TRUE(e->acEdit());
  type(*e, "PL_COD_NATUREZA", QStringLiteral("01"));
  type(*e, "PL_SINAL", QStringLiteral("C"));
  // The answers are queued before the save and used up in the order of the questions: Yes goes to
  // the nature, No to the sign. Swapping the order of the questions in the editor would swap the
  // results below.
  presenter.answerYes().answerNo();
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // The nature question, then the sign's, which reuses the type's text.
  EXPECT_EQ(presenter.texts(), (QStringList{kNatureQuestion, kTypeQuestion}));
  // Accounts 2 to 7 lie under code 1 and take the new nature. Accounts 8 and 9 start with 10,
  // which is a different first segment, and must stay empty.
  for (int id : {1, 2, 3, 4, 5, 6, 7})
    EXPECT_EQ(column("PL_COD_NATUREZA", id), QStringLiteral("01")) << id;
  for (int id : {8, 9, 10})
    EXPECT_EQ(column("PL_COD_NATUREZA", id), QString()) << id;
  // "No" for the sign: only the account itself changed.
  EXPECT_EQ(column("PL_SINAL", 1), QStringLiteral("C"));
  EXPECT_EQ(column("PL_SINAL", 2), QStringLiteral("D"));
  const QStringList audit = auditTexts();
  // One row is for the account itself and one for the nature sent down; the declined sign adds
  // none. The count of 6 covers accounts 2 to 7 and leaves out account 1. Sorting by text puts
  // this row at index 1.
  ASSERT_EQ(audit.size(), 2);
  EXPECT_EQ(audit[1],
            QStringLiteral("Alteração{Subcontas}: [Campo:=PL_COD_NATUREZA; Conta:=1; Subcontas:=6]"));
}

TEST_F(PlanoContasEditorTest, ASignSentDownRecomputesEverySumOfTheSubtreeInEveryExercise) {
  // 1.01 (D) over 1.01.003 (D) with CAIXA (D) and BANCOS (C), and 1.01.004
  // (D) with CLIENTE A (C): sums of mixed signs, in 2023 and in 2024.
  addCostCentre(1, 1, QStringLiteral("GERAL"));
  exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_EMPRESA = 1 and ID_PLANO in (5, 7)"));
  const QDate previous(2023, 1, 1);
  const QDate current(2024, 1, 1);
  const struct {
    int account;
    int amount;
    QDate exercise;
  } typings[] = {{4, 100, current}, {5, 30, current}, {7, 20, current},
                 {4, 8, previous},  {5, 5, previous}, {7, 2, previous}};
  // The balances below are entered per branch and cost centre, so each analytic account is first
  // linked to branch 1 and to cost centre 1.
  for (const int leaf : {4, 5, 7}) {
    call(QStringLiteral("SP_INSERT_PLANO_FILIAL"),
         {{"PID_EMPRESA", 1}, {"PID_FILIAL", 1}, {"PID_PLANO", leaf}, {"PPF_EXIBIR", "S"}});
    call(QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"),
         {{"PID_EMPRESA", 1}, {"PID_FILIAL", 1}, {"PID_PLANO", leaf}, {"PID_CUSTO", 1}, {"PPC_EXIBIR", "S"}});
  }
  // The balances go in while the signs are still mixed, so the sums stored at this point belong to
  // the old signs. Only a recomputation during the save can make them match the model further
  // down.
  for (const auto& t : typings)
    ASSERT_EQ(call(QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"), {{"PID_EMPRESA", 1},
                                                              {"PID_PLANO", t.account},
                                                              {"PID_FILIAL", 1},
                                                              {"PID_CUSTO", 1},
                                                              {"PSALDO_NOVO", Money::fromInt(t.amount)},
                                                              {"PEXERCICIO", t.exercise},
                                                              {"PCHECK_PATRIMONIO", "S"},
                                                              {"PTIPO", "A"}})
                  .value("RRESULT")
                  .toInt(),
              1);

  // 1.01 becomes a credit account, and so does everything under it.
  auto e = openChart();
  select(*e, 2);
  ASSERT_TRUE(e->acEdit());
  type(*e, "PL_SINAL", QStringLiteral("C"));
  presenter.answerYes();
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(presenter.texts(), QStringList{kTypeQuestion});
  for (int id : {2, 3, 4, 5, 6, 7})
    EXPECT_EQ(column("PL_SINAL", id), QStringLiteral("C")) << id;

  // The model of the chart with its new signs, the same links and balances.
  test::OpeningBalanceModel model(1);
  for (const auto& [id, code, sign] : std::vector<std::tuple<int, QString, char>>{{1, "1", 'D'},
                                                                                  {2, "1.01", 'C'},
                                                                                  {3, "1.01.003", 'C'},
                                                                                  {4, "1.01.003.0001", 'C'},
                                                                                  {5, "1.01.003.0002", 'C'},
                                                                                  {6, "1.01.004", 'C'},
                                                                                  {7, "1.01.004.0001", 'C'},
                                                                                  {8, "10", 'D'},
                                                                                  {9, "10.01", 'D'},
                                                                                  {10, "2", 'D'}}) {
    test::OpeningBalanceModel::Account a;
    a.id = id;
    a.code = code;
    a.sign = QLatin1Char(sign);
    model.addAccount(a);
  }
  model.addBranch(1, true);
  model.addCostCentre(1);
  for (const int leaf : {4, 5, 7}) {
    model.insertBranchLink(leaf, 1, QLatin1Char('S'));
    model.insertCostCentreLink(leaf, 1, 1, QLatin1Char('S'));
  }
  for (const auto& t : typings)
    model.updateCostCentre(t.account, 1, 1, Money::fromInt(t.amount), t.exercise, true);
  EXPECT_EQ(test::openingBalanceDifferences(modules.VantorServer(), model), QStringList());
  // 1.01.003 now takes CAIXA and BANCOS both as credits.
  EXPECT_EQ(model.accountBalance(3, current), Money::fromInt(130));
  EXPECT_EQ(model.accountBalance(3, previous), Money::fromInt(13));
  EXPECT_EQ(test::journalInvariantProblems(modules.VantorServer(), 1), QStringList());
}

TEST_F(PlanoContasEditorTest, DepreciationRules) {
  // An analytic credit account naming itself as its source is refused when
  // its rate rounds (half to even) to 1 or more.
  const struct {
    const char* rate;
    // Half to even sends 0.5 to 0, which is allowed, and 1.5 to 2, which is refused; 0.6 goes to 1
    // and is refused. Rounding halves up would turn 0.5 into 1 and break the third case.
    bool refused;
  } cases[] = {{"1", true}, {"0.6", true}, {"0.5", false}, {"1.5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    // The accepted case stores sign C and source 4 on the shared account. Without this reset,
    // typing C in the next case would change nothing, the sign's question would not come, and the
    // queued No would be left over.
    exec(QStringLiteral(
        "update PLANO_CONTA set PL_SINAL = 'D', ID_PLANO_DEPRECIACAO = null where ID_PLANO = 4"));
    auto e = openChart();
    select(*e, 4);
    ASSERT_TRUE(e->acEdit());
    type(*e, "PL_SINAL", QStringLiteral("C"));
    type(*e, "PL_TAXA", Money::parse(QString::fromLatin1(c.rate), QLatin1Char('.')).value());
    type(*e, "ID_PLANO_DEPRECIACAO", 4);
    presenter.answerNo(); // the sign's question
    EXPECT_EQ(e->acSave(), !c.refused);
    EXPECT_EQ(pending(*e), c.refused ? QStringList{kSelfSource} : QStringList{});
    // No answer may be left in refused cases either, so the sign's question comes before the
    // refusal.
    EXPECT_EQ(presenter.pendingAnswers(), 0) << presenter.texts().join('|').toStdString();
    if (c.refused) {
      // Cancelling an edit with typed changes asks for confirmation, and this Yes answers it. Left
      // unused, it would answer the next case's sign question instead.
      presenter.answerYes();
      e->acCancel();
    }
  }

  // Rate 10 without a source: the picker is asked before the save; a
  // cancelled picker refuses the save, a chosen account is stored.
  for (int chosen : {0, 5}) {
    SCOPED_TRACE(chosen);
    exec(
        QStringLiteral("update PLANO_CONTA set ID_PLANO_DEPRECIACAO = null, PL_TAXA = 0 where ID_PLANO = 7"));
    auto e = openChart();
    int asked = 0;
    // The callback stands in for the picker dialog: it returns the id of the chosen account, or 0
    // when the user cancels.
    e->onPickDepreciationSource = [&](PlanoContasEditor&) {
      ++asked;
      return chosen;
    };
    select(*e, 7);
    ASSERT_TRUE(e->acEdit());
    type(*e, "PL_SINAL", QStringLiteral("C"));
    type(*e, "PL_TAXA", Money::fromInt(10));
    presenter.answerNo();
    EXPECT_EQ(e->acSave(), chosen > 0);
    // Exactly one call is expected in both passes, so a cancelled picker is not opened a second
    // time within the same save.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pending(*e), chosen > 0 ? QStringList{} : QStringList{kNoSource});
    EXPECT_EQ(column("ID_PLANO_DEPRECIACAO", 7), chosen > 0 ? QStringLiteral("5") : QString());
    // The inspector's "Conta Origem" names the source.
    EXPECT_EQ(e->defTable.fieldByName("PL_DESCRICAO_DEPRECIACAO").asString(),
              chosen > 0 ? QStringLiteral("BANCOS") : QString());
    EXPECT_EQ(presenter.pendingAnswers(), 0) << presenter.texts().join('|').toStdString();
  }
}

TEST_F(PlanoContasEditorTest, ASaveThatMeetsALockedRowStoresTheRightCodeWhenReleased) {
  auto e = openChart();
  select(*e, 3);
  ASSERT_TRUE(e->acEdit());
  type(*e, "PL_COD_ORDEM", QStringLiteral("7"));

  // Another workstation holds a descendant that the renumbering must write.
  auto other = database.connect();
  auto tx = std::make_unique<db::Transaction>(*other);
  tx->start();
  {
    // The update stays uncommitted, which keeps the row locked for the editor's transaction. The
    // inner block ends the statement before its transaction is committed.
    db::Statement s(*other, *tx,
                    QStringLiteral("update PLANO_CONTA set PL_DESCRICAO = 'CAIXA GERAL' "
                                   "where ID_EMPRESA = 1 and ID_PLANO = 4"));
    s.execute(*tx);
  }
  int waits = 0;
  // The sleeper replaces the pause between attempts, and everything runs on one thread, so the
  // lock can only be released from here. Committing on the second wait makes the first retry meet
  // the lock again; testing for exactly 2 keeps later waits from committing twice.
  e->setSleeper([&](int) {
    if (++waits == 2) tx->commit();
  });
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_GE(waits, 2);
  EXPECT_TRUE(pending(*e).isEmpty());
  // Although the save was tried several times, the typed 7 must be expanded once, to 1.01.007.
  // Account 4 is the row that was locked, and account 5 shows that its sibling was carried along
  // too.
  EXPECT_EQ(column("PL_COD_ORDEM", 3), QStringLiteral("1.01.007"));
  EXPECT_EQ(column("PL_COD_ORDEM", 4), QStringLiteral("1.01.007.0001"));
  EXPECT_EQ(column("PL_COD_ORDEM_PARENTE", 5), QStringLiteral("1.01.007"));
}

TEST_F(PlanoContasEditorTest, SelectionLoadsOnceAndTheTreeExpandsToTheSyntheticGrades) {
  exec(QStringLiteral(
      "insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, SD_SALDO_ANTERIOR) "
      "values (1, 3, '2024-01-01', 250)"));
  auto e = openChart();
  int loads = 0;
  QObject::connect(e.get(), &RecordEditor::recordChanged, [&] { ++loads; });
  select(*e, 3);
  EXPECT_EQ(loads, 1);
  // Selecting the node that is already selected must not read the record again, so the counter
  // stays at 1.
  e->selectNode(e->tree()->currentIndex());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(e->defTable.fieldByName("PL_SALDO_ANTERIOR").asMoney(), Money::fromInt(250));
  EXPECT_EQ(e->parentCaption(), QStringLiteral("CIRCULANTE"));
  // Account 3 has grade 3 of 4, so it is synthetic and the rows for analytic accounts stay hidden.
  EXPECT_FALSE(e->analyticRowsVisible());
  EXPECT_EQ(e->classifiedCodeText(), QStringLiteral("1.01.003"));
  // After a cancel the record is read again.
  ASSERT_TRUE(e->acEdit());
  ASSERT_TRUE(e->acCancel());
  EXPECT_GT(loads, 1);
  // Reading again also brings back the full code. While editing, the same field holds only the
  // account's own number, 003.
  EXPECT_EQ(e->defTable.fieldByName("PL_COD_ORDEM").asString(), QStringLiteral("1.01.003"));
  EXPECT_TRUE(e->defTable.fieldByName("PL_ALTER_SALDO").asString().isEmpty());

  // "Expandir/Atualizar Todos" opens grades 1 to L - 1 and loads no analytic account.
  auto fresh = openChart();
  const QList<QModelIndex> opened = fresh->expandAll();
  QList<int> grades;
  for (const QModelIndex& index : opened)
    grades << fresh->tree()->data(index, masterdata::AccountTreeModel::GradeRole).toInt();
  // The three grades fit 1, then 1.01 under it, then 10; code 2 has nothing to open. Since 1.01 is
  // open, account 3 is loaded, but 1.01.003 itself stays closed and account 4 has no index yet.
  EXPECT_EQ(grades, (QList<int>{1, 2, 1}));
  EXPECT_FALSE(fresh->tree()->indexOfAccount(4).isValid());
  EXPECT_TRUE(fresh->tree()->indexOfAccount(3).isValid());
  EXPECT_TRUE(fresh->tree()->linksAtLastGrade());
}

TEST_F(PlanoContasEditorTest, AnAccountDropsOnlyOneGradeUpInBrowseState) {
  auto e = openChart();
  // Tree nodes are loaded on demand, so the path down to account 4 is opened first. Otherwise the
  // lookups by id below would find no index for the deeper accounts.
  ASSERT_TRUE(e->tree()->ShowAccountPath(4, false));
  const auto at = [&](int id) { return e->tree()->indexOfAccount(id); };
  // Each allowed drop is onto the dragged account's own parent. Account 6 has the same grade as 3
  // and still refuses 4. Two grades up, a drop onto an account's own child, and a drop between top
  // accounts are refused as well.
  const struct {
    int dragged;
    int target;
    bool allowed;
  } cases[] = {{4, 3, true},  {4, 6, false}, {4, 2, false}, {3, 2, true},
               {3, 1, false}, {2, 1, true},  {3, 4, false}, {1, 10, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(at(c.dragged).isValid()) << c.dragged;
    EXPECT_EQ(e->dropAllowed(at(c.dragged), at(c.target)), c.allowed) << c.dragged << " -> " << c.target;
  }
  e->selectNode(at(3));
  ASSERT_TRUE(e->acEdit());
  // This is the first pair of the table, which was allowed a moment ago; being in Edit is all that
  // changed.
  EXPECT_FALSE(e->dropAllowed(at(4), at(3)));
}

TEST_F(PlanoContasEditorTest, ABalanceTypedOnAnAccountGoesThroughTheProcedures) {
  const QDate exercise(2024, 1, 1);
  // On a synthetic account the balance is refused and nothing is written.
  {
    auto e = openChart();
    select(*e, 3);
    ASSERT_TRUE(e->acEdit());
    type(*e, "PL_SALDO_ANTERIOR", Money::fromInt(100));
    EXPECT_FALSE(e->acSave());
    EXPECT_EQ(pending(*e),
              QStringList{"Saldo Anterior do Plano de Contas não pode ser alterado !!! Há sub-contas."});
    // The message alone would not prove that the refusal came before the write, so the balance
    // table is checked to be still empty.
    EXPECT_EQ(count("select count(*) from PLANO_SALDO_ANTERIOR"), 0);
    EXPECT_EQ(column("PL_COD_ORDEM", 3), QStringLiteral("1.01.003"));
  }
  // On an analytic account it is stored and carried up, as the model says.
  addCostCentre(1, 1, QStringLiteral("GERAL"));
  auto e = openChart();
  select(*e, 4);
  ASSERT_TRUE(e->acEdit());
  type(*e, "PL_SALDO_ANTERIOR", Money::fromInt(500));
  // Typing the balance sets this mark at once, before any save.
  EXPECT_EQ(e->defTable.fieldByName("PL_ALTER_SALDO").asString(), QStringLiteral("S"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  test::OpeningBalanceModel model(1);
  for (const auto& [id, code] : std::vector<std::pair<int, QString>>{{1, "1"},
                                                                     {2, "1.01"},
                                                                     {3, "1.01.003"},
                                                                     {4, "1.01.003.0001"},
                                                                     {5, "1.01.003.0002"},
                                                                     {6, "1.01.004"},
                                                                     {7, "1.01.004.0001"},
                                                                     {8, "10"},
                                                                     {9, "10.01"},
                                                                     {10, "2"}}) {
    test::OpeningBalanceModel::Account a;
    a.id = id;
    a.code = code;
    model.addAccount(a);
  }
  model.addBranch(1, true);
  model.addCostCentre(1);
  // The amount typed on the account is expected at branch 1 and cost centre 1, from where the
  // model carries it up through 1.01.003 and 1.01 to 1.
  model.updateCostCentre(4, 1, 1, Money::fromInt(500), exercise, true);
  EXPECT_EQ(test::openingBalanceDifferences(modules.VantorServer(), model), QStringList());
  EXPECT_EQ(scalar("select SD_SALDO_ANTERIOR from PLANO_SALDO_ANTERIOR where ID_PLANO = 1").toMoney(),
            Money::fromInt(500));
  // Only one analytic account has an opening balance and nothing stands against it, so the whole
  // 500 is reported as the difference.
  EXPECT_EQ(e->differenceText(),
            QStringLiteral("Existe uma diferença de : 500,00\nNo saldo anterior das contas"));
  EXPECT_TRUE(auditTexts().first().startsWith(QStringLiteral("Alteração{Saldo Anterior: 500")));
}

TEST_F(PlanoContasEditorTest, ALinkNodeEmptiesTheRecordAndGoesToItsPage) {
  // The company setting and the branch link are both in place before the editor is opened, so that
  // account 4 has a link node to show.
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_FILIAL = 'S' where ID_EMPRESA = 1"));
  exec(QStringLiteral(
      "insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) values (1, 1, 4, 'S')"));
  auto e = openChart();
  masterdata::TRecord* linked = nullptr;
  e->onLinkSelected = [&](PlanoContasEditor&, masterdata::TRecord* record) { linked = record; };
  select(*e, 4);
  const QModelIndex account = e->tree()->currentIndex();
  // The link nodes are created by this expansion. Asking for the child at row 0 before it would
  // give no usable index.
  ASSERT_TRUE(e->expandRule(account));
  const QModelIndex branch = e->tree()->index(0, 0, account);
  e->selectNode(branch);
  ASSERT_NE(linked, nullptr);
  // The chart has four grades, and a branch link sits one below the last of them.
  EXPECT_EQ(linked->Grade, 5);
  // On a link node no account counts as selected and the record is empty, but the caption names
  // the account that carries the link.
  EXPECT_TRUE(e->defTable.isEmpty());
  EXPECT_FALSE(e->accountSelected());
  EXPECT_EQ(e->parentCaption(), QStringLiteral("CAIXA"));
  // Back on an account, its record loads again.
  e->selectNode(account);
  EXPECT_EQ(e->defTable.fieldByName("ID_PLANO").asInteger(), 4);
}

TEST_F(PlanoContasEditorTest, ACompanyWithoutHeadOfficeCannotOpenTheChart) {
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  // The editor is opened directly because openChart expects prepare to succeed, which is the
  // opposite of what is tested here.
  auto e = open<PlanoContasEditor>();
  EXPECT_FALSE(e->prepare());
  // The trailing space belongs to the message and must stay for the comparison to hold.
  EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{"Você precisa informar uma matriz !!! "});
}

} // namespace
