// The standard-history register on a fresh database: saving with the base
// form's checks, the list of the company's histories, the macro buttons'
// effect on the record, and deleting several histories at once (the right,
// one question, all or none, one audit row each).

#include "tests/masterdata/db/HistoricoFixture.h"

using namespace ld;
using namespace ld::fw;
using ld::masterdata::HistoricoEditor;

namespace {

// The trailing space is part of the text, because the tests compare the whole question.
const QString kQuestion = QStringLiteral("Deseja excluir o(s) Histórico(s) selecionado(s) ??? ");

// Another workstation: its own connection to the same database.
struct HistoryWorkstation {
  // The transaction is built on the open connection and started at once. It then stays open until
  // the test ends it, so whatever this workstation changes remains pending in the meantime.
  explicit HistoryWorkstation(const test::TestDatabase& database) : connection(database.connect()) {
    tx = std::make_unique<db::Transaction>(*connection);
    tx->start();
  }
  // Runs one statement without committing. A row updated here stays held by the open transaction,
  // which is what makes a delete from the editor collide with it.
  void exec(const QString& sql) {
    db::Statement s(*connection, *tx, sql);
    s.execute(*tx);
  }
  // The connection is declared before the transaction so that it is destroyed after it; the
  // transaction refers to the connection and must go first.
  std::unique_ptr<db::Connection> connection;
  std::unique_ptr<db::Transaction> tx;
};

class HistoricoEditorTest : public test::HistoricoFixture {};

// Two saves in one editor: the first takes the number offered, the second a number typed by hand.
// Company 2's history 7 must not count, so the number after 1 and 2 is 3 and not 8.
TEST_F(HistoricoEditorTest, NewHistoryIsNumberedAuditedAndListed) {
  addHistory(1, QStringLiteral("PAGAMENTO A @"));
  addHistory(2, QStringLiteral("RECEBIMENTO DE {UC}"));
  addHistory(7, QStringLiteral("OUTRA EMPRESA"), 2);
  auto e = open<HistoricoEditor>();
  ASSERT_TRUE(e->RefreshHistoryList());
  EXPECT_EQ(listedIds(*e), (QList<int>{1, 2}));

  ASSERT_TRUE(e->acNew());
  type(*e, "HI_DESCRICAO", QStringLiteral("TARIFA BANCÁRIA REF. {MAtu}"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedIds(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(storedText(3), QStringLiteral("TARIFA BANCÁRIA REF. {MAtu}"));
  EXPECT_EQ(scalar("select ID_USUARIO from HISTORICO where ID_EMPRESA = 1 and ID_HISTORICO = 3").toInt(),
            chefe);
  EXPECT_EQ(auditTexts(), QStringList{"Inclusão: [Código:=3; Descrição:=TARIFA BANCÁRIA REF. {MAtu}]"});
  // The list follows the save; the next record is already being typed.
  EXPECT_EQ(listedIds(*e), (QList<int>{1, 2, 3}));
  EXPECT_EQ(e->histories().last().text, QStringLiteral("TARIFA BANCÁRIA REF. {MAtu}"));
  // After a save that began with acNew the editor stands on a fresh record, so the second history
  // is typed without another acNew. The list stays disabled for as long as that record is being
  // inserted.
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
  EXPECT_FALSE(e->listEnabled());

  // A number typed and free is kept.
  type(*e, "ID_HISTORICO", 40);
  type(*e, "HI_DESCRICAO", QStringLiteral("JUROS"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // The next number in line would have been 4; the typed 40 is stored instead.
  EXPECT_EQ(storedText(40), QStringLiteral("JUROS"));
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(HistoricoEditorTest, TheBaseChecksRefuseEmptyAndRepeatedValues) {
  addHistory(1, QStringLiteral("PAGAMENTO"));
  addHistory(5, QStringLiteral("MESMO TEXTO EM OUTRA"), 2);
  // Each case breaks one rule against company 1's single history. A null code leaves the number as
  // a blank entry, and the refusal must then concern the description alone; in the last case the
  // text is new, so only the number is at fault.
  const struct {
    const char* name;
    db::Value code;
    db::Value text;
    QString message;
  } cases[] = {
      {"empty text", db::Value(), db::Value(),
       QStringLiteral("É obrigatório o preenchimento do campo [Descrição]")},
      {"blank text", db::Value(), QStringLiteral("   "),
       QStringLiteral("É obrigatório o preenchimento do campo [Descrição]")},
      {"repeated text", db::Value(), QStringLiteral("PAGAMENTO"),
       QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Descrição]")},
      {"repeated number", 1, QStringLiteral("NOVO"),
       QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Código]")},
  };
  // Every case gets its own editor, because a refused save leaves the record in Insert with its
  // message pending. As nothing is stored, all the cases start from the same data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = open<HistoricoEditor>();
    ASSERT_TRUE(e->acNew());
    type(*e, "ID_HISTORICO", c.code);
    type(*e, "HI_DESCRICAO", c.text);
    EXPECT_FALSE(e->acSave());
    // Comparing the whole list also proves that one broken rule gives one message.
    EXPECT_EQ(pending(*e), QStringList{c.message});
    EXPECT_EQ(storedIds(), QList<int>{1});
    EXPECT_TRUE(auditTexts().isEmpty());
    EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
  }
  // The same text in another company is no repetition.
  auto e = open<HistoricoEditor>();
  ASSERT_TRUE(e->acNew());
  type(*e, "HI_DESCRICAO", QStringLiteral("MESMO TEXTO EM OUTRA"));
  EXPECT_TRUE(e->acSave()) << pendingText(*e);
}

TEST_F(HistoricoEditorTest, ALineShowsItsHistoryOnlyWhileNothingIsEdited) {
  addHistory(1, QStringLiteral("PAGAMENTO"));
  addHistory(2, QStringLiteral("RECEBIMENTO"));
  auto e = open<HistoricoEditor>();
  ASSERT_TRUE(e->ShowHistory(2));
  EXPECT_EQ(e->defTable.fieldByName("HI_DESCRICAO").asString(), QStringLiteral("RECEBIMENTO"));
  ASSERT_TRUE(e->acEdit());
  EXPECT_FALSE(e->listEnabled());
  // While history 2 is being edited, asking for history 1 is refused, and the check below confirms
  // that the editor did not move off the record.
  EXPECT_FALSE(e->ShowHistory(1));
  EXPECT_EQ(e->defTable.fieldByName("ID_HISTORICO").asInteger(), 2);
}

TEST_F(HistoricoEditorTest, MacrosAppendToTheTextAndStartTheEdit) {
  addHistory(1, QStringLiteral("PAGAMENTO A"));
  auto e = open<HistoricoEditor>();

  // Nothing shown: a new record takes the macro.
  ASSERT_TRUE(e->AppendMacro(QStringLiteral("@")));
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
  EXPECT_EQ(e->defTable.fieldByName("HI_DESCRICAO").asString(), QStringLiteral("@"));
  // The answer is queued before acCancel, which asks for it during the call. The clear afterwards
  // drops that question from the record, so the later check for no calls covers only the steps
  // that follow.
  presenter.answerYes(); // the macro made the record modified
  ASSERT_TRUE(e->acCancel());
  presenter.clear();

  load(*e, 1);
  // The first macro moves the record from Browse to Edit and the second joins the same edit. The
  // text is appended exactly as given: the space before {UD} comes from the caller, and none is
  // put between {UD} and {MAnt}.
  ASSERT_TRUE(e->AppendMacro(QStringLiteral(" {UD}")));
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
  ASSERT_TRUE(e->AppendMacro(QStringLiteral("{MAnt}")));
  EXPECT_EQ(e->defTable.fieldByName("HI_DESCRICAO").asString(), QStringLiteral("PAGAMENTO A {UD}{MAnt}"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedText(1), QStringLiteral("PAGAMENTO A {UD}{MAnt}"));
  EXPECT_TRUE(presenter.calls().empty());

  // Without the edit right the record stays as it is.
  auto readOnly = open<HistoricoEditor>({taBrowse});
  load(*readOnly, 1);
  // An editor opened with taBrowse alone cannot start the edit that the macro needs, so the call
  // fails with an error, and both the state and the text stay as loaded.
  EXPECT_FALSE(readOnly->AppendMacro(QStringLiteral("{UC}")));
  EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{"Acesso negado !"});
  EXPECT_EQ(readOnly->defTable.state(), TDataSetState::Browse);
  EXPECT_EQ(readOnly->defTable.fieldByName("HI_DESCRICAO").asString(),
            QStringLiteral("PAGAMENTO A {UD}{MAnt}"));
}

TEST_F(HistoricoEditorTest, SelectedHistoriesGoTogetherWithAnAuditRowEach) {
  addHistory(1, QStringLiteral("PAGAMENTO"));
  addHistory(2, QStringLiteral("RECEBIMENTO"));
  addHistory(3, QStringLiteral("TARIFA"));
  addHistory(4, QStringLiteral("JUROS"));
  addHistory(2, QStringLiteral("DA OUTRA EMPRESA"), 2);
  auto e = open<HistoricoEditor>();
  ASSERT_TRUE(e->RefreshHistoryList());
  // History 3 is shown before the delete so that the last check can see the editor empty itself
  // when its own record is among those removed.
  ASSERT_TRUE(e->ShowHistory(3));

  presenter.answerYes();
  ASSERT_TRUE(e->DeleteHistories({1, 3, 4}));
  ASSERT_EQ(presenter.calls().size(), 1u); // one question for all
  EXPECT_EQ(presenter.last().text, kQuestion);
  EXPECT_EQ(presenter.last().icon, MessageIcon::Information);
  EXPECT_EQ(presenter.last().buttons, MessageButtons::YesNo);

  EXPECT_EQ(storedIds(), QList<int>{2});
  EXPECT_EQ(storedIds(2), QList<int>{2});
  // The helper sorts by the audit text. With one-digit codes that matches the order of the
  // numbers; a code of 10 would sort before 3.
  EXPECT_EQ(auditTexts(), (QStringList{"Exclusão: [Código:=1; Descrição:=PAGAMENTO]",
                                       "Exclusão: [Código:=3; Descrição:=TARIFA]",
                                       "Exclusão: [Código:=4; Descrição:=JUROS]"}));
  // Counts by user as well, so the three audit rows must carry the user who is logged in.
  EXPECT_EQ(count("select count(*) from LOG_RECORD where ID_USUARIO = :U and LG_TABELA = 'HISTORICO'",
                  {{"U", chefe}}),
            3);
  EXPECT_EQ(listedIds(*e), QList<int>{2});
  EXPECT_TRUE(e->defTable.isEmpty()); // the history shown was one of them
}

TEST_F(HistoricoEditorTest, NoneIsDeletedWhenOneCannotBe) {
  addHistory(1, QStringLiteral("PAGAMENTO"));
  addHistory(2, QStringLiteral("RECEBIMENTO"));
  addHistory(3, QStringLiteral("TARIFA"));
  // The rule makes history 3 undeletable. It is last in the selection below, so histories 1 and 2
  // come first and have to survive the failure.
  addRule(10, 20, 3);

  // A rule uses the last one: the two before it stay too.
  auto e = open<HistoricoEditor>();
  ASSERT_TRUE(e->RefreshHistoryList());
  presenter.answerYes();
  EXPECT_FALSE(e->DeleteHistories({1, 2, 3}));
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{"Não é possível excluir o Histórico [3 - TARIFA]: ele é usado na Configuração para "
                        "Automatizar Lançamentos. Nenhum histórico foi excluído."});
  EXPECT_EQ(storedIds(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(listedIds(*e), (QList<int>{1, 2, 3}));
  EXPECT_TRUE(auditTexts().isEmpty());

  // Another workstation holds the last one: the same.
  presenter.clear();
  // The other connection updates history 2 and leaves the change uncommitted, so the delete of 1
  // and 2 meets a row held elsewhere. Only the number of errors is checked, not the wording.
  HistoryWorkstation other(database);
  other.exec(QStringLiteral(
      "update HISTORICO set HI_DESCRICAO = 'OCUPADO' where ID_EMPRESA = 1 and ID_HISTORICO = 2"));
  presenter.answerYes();
  EXPECT_FALSE(e->DeleteHistories({1, 2}));
  EXPECT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  // Rolling back lets the row go and drops the text OCUPADO before the stored histories are read
  // again.
  other.tx->rollback();
  EXPECT_EQ(storedIds(), (QList<int>{1, 2, 3}));
  EXPECT_TRUE(auditTexts().isEmpty());
}

TEST_F(HistoricoEditorTest, TheDeleteRightAndTheAnswerAreRespected) {
  addHistory(1, QStringLiteral("PAGAMENTO"));
  addHistory(2, QStringLiteral("RECEBIMENTO"));

  // The editor has every right used in these tests except the one to delete. The message list
  // holds the refusal alone, which shows that no question came before it.
  auto noRight = open<HistoricoEditor>({taBrowse, taInsert, taEdit});
  EXPECT_FALSE(noRight->DeleteHistories({1, 2}));
  EXPECT_EQ(presenter.texts(), QStringList{"Acesso negado !"}); // refused before asking
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);

  presenter.clear();
  auto e = open<HistoricoEditor>();
  // With the right granted, the question appears and the answer No ends the call: it returns
  // false, with no error message, no deletion and no audit row.
  presenter.answerNo();
  EXPECT_FALSE(e->DeleteHistories({1, 2}));
  EXPECT_EQ(presenter.texts(), QStringList{kQuestion});
  EXPECT_EQ(storedIds(), (QList<int>{1, 2}));
  EXPECT_TRUE(auditTexts().isEmpty());
}

TEST_F(HistoricoEditorTest, WithoutASelectionTheRecordShownIsDeleted) {
  addHistory(1, QStringLiteral("PAGAMENTO"));
  addHistory(2, QStringLiteral("RECEBIMENTO"));
  // History 2 is tied to a rule while history 1 is free, so the same call with an empty selection
  // is tried once with each outcome.
  addRule(0, 20, 2);
  auto e = open<HistoricoEditor>();
  ASSERT_TRUE(e->RefreshHistoryList());

  load(*e, 2);
  presenter.answerYes();
  // An empty selection falls back to the record loaded in the editor and asks the question for a
  // single record, not kQuestion. Even after a yes, the rule blocks the delete with the same error
  // as for a selection.
  EXPECT_FALSE(e->DeleteHistories({}));
  EXPECT_EQ(presenter.texts(),
            (QStringList{"Confirma exclusão deste registro ?",
                         "Não é possível excluir o Histórico [2 - RECEBIMENTO]: ele é usado na "
                         "Configuração para Automatizar Lançamentos. Nenhum histórico foi "
                         "excluído."}));
  EXPECT_EQ(storedIds(), (QList<int>{1, 2}));

  load(*e, 1);
  presenter.answerYes();
  // History 1 is used by no rule, so it goes, the list follows, and one audit row is written. The
  // blocked attempt before it left none.
  EXPECT_TRUE(e->DeleteHistories({}));
  EXPECT_EQ(storedIds(), QList<int>{2});
  EXPECT_EQ(listedIds(*e), QList<int>{2});
  EXPECT_EQ(auditTexts(), QStringList{"Exclusão: [Código:=1; Descrição:=PAGAMENTO]"});
}

} // namespace
