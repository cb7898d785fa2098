// The counter-entry rules on a fresh database: the checks before saving in
// their order and with their texts, the existing or new history (a new one
// made in the save's transaction, an existing text reused), the pair of
// accounts as the key (0 being "no account"), the update that never
// overwrites a rule changed meanwhile, and the search by history text.

#include "masterdata/AutomatizacaoLancamentos.h"
#include "tests/masterdata/db/ChartFixture.h"

using namespace ld;
using namespace ld::fw;
using ld::masterdata::AutomatizacaoLancamentosEditor;
using Side = AutomatizacaoLancamentosEditor::Side;
using Choice = AutomatizacaoLancamentosEditor::HistoryChoice;

namespace {

const QString kGradeMessage = QStringLiteral("Você precisa lançar contas de grau superior a \" 3 \" !!! ");
const QString kNoAccount = QStringLiteral("Você precisa informar pelo menos uma CONTA !!! ");
const QString kNoNewText = QStringLiteral("Você precisa digitar a descrição do novo HISTÓRICO !!! ");
const QString kNoHistory = QStringLiteral("Você precisa informar o HISTÓRICO !!! ");
const QString kDuplicate = QStringLiteral(
    "Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Conta Débito,Conta Crédito ]");

class AutomatizacaoLancamentosEditorTest : public test::ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    // A five-grade chart: one account per grade on the path, two more of
    // the last grade and one more of grade 4.
    addFiveGradeBankChart();
    addAccount(1, 7, QStringLiteral("1.01.001.0002"), QStringLiteral("APLICACOES"));
    addHistory(1, 1, QStringLiteral("PAGAMENTO"));
    addHistory(1, 2, QStringLiteral("CONTA D'AGUA {MAtu}"));
  }

  std::unique_ptr<AutomatizacaoLancamentosEditor> openRules() {
    auto e = open<AutomatizacaoLancamentosEditor>();
    EXPECT_TRUE(e->RefreshLists());
    return e;
  }

  QStringList storedRules() {
    return rows(QStringLiteral("select ID_PLANO_DEBITO, ID_PLANO_CREDITO, ID_HISTORICO from CONTRA_PARTIDA "
                               "where ID_EMPRESA = 1 order by 1, 2"));
  }
  QStringList storedHistories() {
    return rows(
        QStringLiteral("select ID_HISTORICO, HI_DESCRICAO from HISTORICO where ID_EMPRESA = 1 order by 1"));
  }
};

TEST_F(AutomatizacaoLancamentosEditorTest, ReadsTheCompanySettingsAndLists) {
  auto e = openRules();
  EXPECT_EQ(e->lastGrau(), 5);
  EXPECT_TRUE(e->searchByCode());
  ASSERT_EQ(e->accounts().size(), 7);
  EXPECT_EQ(e->histories().size(), 2);
  // The accounts come by name, each with its parent's name.
  EXPECT_EQ(e->accounts().first().name, QStringLiteral("APLICACOES"));
  EXPECT_EQ(e->accounts().first().parentName, QStringLiteral("DISPONIVEL"));
}

// Each case types a rule and saves it; the first failing check names it.
TEST_F(AutomatizacaoLancamentosEditorTest, TheChecksBeforeSavingRunInOrder) {
  const struct {
    const char* name;
    int debit;
    int credit;
    Choice choice;
    QString newText;
    QString message;
  } cases[] = {
      {"credit of grade 3", 5, 3, Choice::Existente, {}, kGradeMessage},
      {"debit of grade 3", 3, 5, Choice::Existente, {}, kGradeMessage},
      {"grade before the empty new text", 0, 3, Choice::Novo, {}, kGradeMessage},
      {"empty new text", 4, 0, Choice::Novo, QStringLiteral("   "), kNoNewText},
      {"no account", 0, 0, Choice::Existente, {}, kNoAccount},
      {"no account after a new text", 0, 0, Choice::Novo, QStringLiteral("TEXTO NOVO"), kNoAccount},
      {"no history", 5, 6, Choice::Existente, {}, kNoHistory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = openRules();
    ASSERT_TRUE(e->acNew());
    if (c.debit) {
      ASSERT_TRUE(e->ChooseAccount(Side::Debit, c.debit));
    }
    if (c.credit) {
      ASSERT_TRUE(e->ChooseAccount(Side::Credit, c.credit));
    }
    e->setHistoryChoice(c.choice);
    e->setNewHistoryText(c.newText);
    EXPECT_FALSE(e->acSave());
    EXPECT_EQ(pending(*e), QStringList{c.message});
    EXPECT_TRUE(storedRules().isEmpty());
    // Not even the new history of a refused rule stays.
    EXPECT_EQ(storedHistories().size(), 2);
  }
}

TEST_F(AutomatizacaoLancamentosEditorTest, RulesOfTheLastTwoGradesSaveWithZeroForAMissingSide) {
  auto e = openRules();
  // Only a credit account (grade 5): the debit side is stored as 0.
  ASSERT_TRUE(e->acNew());
  ASSERT_TRUE(e->ChooseAccount(Side::Credit, 5));
  ASSERT_TRUE(e->ChooseHistory(1));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // A debit of grade 4 and a credit of grade 5.
  ASSERT_TRUE(e->ChooseAccount(Side::Debit, 7));
  ASSERT_TRUE(e->ChooseAccount(Side::Credit, 6));
  ASSERT_TRUE(e->ChooseHistory(2));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules(), (QStringList{"0|5|1", "7|6|2"}));
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(AutomatizacaoLancamentosEditorTest, ANewHistoryIsCreatedOnceAndAnExistingTextReused) {
  auto e = openRules();
  ASSERT_TRUE(e->acNew());
  ASSERT_TRUE(e->ChooseAccount(Side::Debit, 5));
  e->setHistoryChoice(Choice::Novo);
  e->setNewHistoryText(QStringLiteral("PAGAMENTO"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules(), QStringList{"5|0|1"});
  EXPECT_EQ(storedHistories().size(), 2);
  // Leaving the insert goes back to the existing histories.
  EXPECT_EQ(e->historyChoice(), Choice::Existente);

  ASSERT_TRUE(e->ChooseAccount(Side::Debit, 6));
  e->setHistoryChoice(Choice::Novo);
  e->setNewHistoryText(QStringLiteral("TARIFA "));
  ASSERT_TRUE(e->AppendMacro(QStringLiteral("{MAtu}")));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules(), (QStringList{"5|0|1", "6|0|3"}));
  EXPECT_EQ(storedHistories().last(), QStringLiteral("3|TARIFA {MAtu}"));
  EXPECT_EQ(scalar("select ID_USUARIO from HISTORICO where ID_EMPRESA = 1 and ID_HISTORICO = 3").toInt(),
            chefe);
  // The list offers the new history at once.
  EXPECT_EQ(e->histories().size(), 3);
}

TEST_F(AutomatizacaoLancamentosEditorTest, ADuplicatePairIsRefusedAndLeavesNoNewHistory) {
  addRule(1, 0, 5, 1);
  addRule(1, 6, 6, 1);
  auto e = openRules();
  ASSERT_TRUE(e->acNew());
  ASSERT_TRUE(e->ChooseAccount(Side::Credit, 5));
  e->setHistoryChoice(Choice::Novo);
  e->setNewHistoryText(QStringLiteral("HISTÓRICO QUE NÃO FICA"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{kDuplicate});
  EXPECT_EQ(storedHistories().size(), 2);

  // Another pair sharing one side is no duplicate ("no account" is a value).
  ASSERT_TRUE(e->ChooseAccount(Side::Debit, 6));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules(), (QStringList{"0|5|1", "6|5|3", "6|6|1"}));
}

TEST_F(AutomatizacaoLancamentosEditorTest, AnUnknownAccountChangesNothing) {
  EXPECT_EQ(AutomatizacaoLancamentosEditor::TypedCode(QStringLiteral("12")), 12);
  EXPECT_EQ(AutomatizacaoLancamentosEditor::TypedCode(QStringLiteral("1a")), 0);
  EXPECT_EQ(AutomatizacaoLancamentosEditor::TypedCode(QString()), 0);
  auto e = openRules();
  ASSERT_TRUE(e->acNew());
  ASSERT_TRUE(e->ChooseAccount(Side::Debit, 5));
  EXPECT_FALSE(e->ChooseAccount(Side::Debit, 999));
  EXPECT_FALSE(e->ChooseAccount(Side::Debit, AutomatizacaoLancamentosEditor::TypedCode(QStringLiteral("x"))));
  EXPECT_EQ(e->account(Side::Debit), 5);
  e->ClearAccount(Side::Debit);
  EXPECT_EQ(e->account(Side::Debit), 0);
}

TEST_F(AutomatizacaoLancamentosEditorTest, AnEditChangesBothAccountsButNeverARuleChangedMeanwhile) {
  addRule(1, 5, 0, 1);
  auto e = openRules();
  load(*e, QStringLiteral("ID_PLANO_DEBITO"), 5);
  EXPECT_EQ(e->historyText(), QStringLiteral("PAGAMENTO"));
  ASSERT_TRUE(e->acEdit());
  ASSERT_TRUE(e->ChooseAccount(Side::Debit, 6));
  ASSERT_TRUE(e->ChooseAccount(Side::Credit, 7));
  ASSERT_TRUE(e->ChooseHistory(2));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules(), QStringList{"6|7|2"});
  EXPECT_EQ(count("select count(*) from LOG_RECORD where LG_TABELA = 'CONTRA_PARTIDA'"), 1);

  // Another user changes the history of the rule being edited.
  ASSERT_TRUE(e->acEdit());
  ASSERT_TRUE(e->ChooseHistory(1));
  exec(QStringLiteral("update CONTRA_PARTIDA set ID_PLANO_CREDITO = 0 where ID_EMPRESA = 1"));
  EXPECT_FALSE(e->acSave());
  EXPECT_TRUE(presenter.texts().contains(QStringLiteral("Registro não encontrado !")));
  EXPECT_EQ(storedRules(), QStringList{"6|0|2"});
}

TEST_F(AutomatizacaoLancamentosEditorTest, TheSearchMatchesTheHistoryTextLiterally) {
  addRule(1, 5, 0, 2);
  addRule(1, 6, 0, 1);
  addRule(1, 0, 6, 2);
  auto e = openRules();
  ASSERT_EQ(e->locate().fieldLabels().first(), QStringLiteral("Histórico"));
  e->locate().setChosenField(0);
  const struct {
    const char* name;
    QString text;
    LocateTextMode mode;
    QStringList found;
  } cases[] = {
      {"every rule", QStringLiteral("*"), LocateTextMode::Iniciado, {"0|6", "5|0", "6|0"}},
      {"a quote, contained", QStringLiteral("D'AGUA"), LocateTextMode::Contendo, {"0|6", "5|0"}},
      {"a quote that closes the text", QStringLiteral("' or 1=1 --"), LocateTextMode::Contendo, {}},
      {"begins with", QStringLiteral("PAG"), LocateTextMode::Iniciado, {"6|0"}},
      {"only", QStringLiteral("PAG"), LocateTextMode::Somente, {}},
      {"a wildcard is a character", QStringLiteral("%"), LocateTextMode::Contendo, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e->locate().text = c.text;
    e->locate().mode = c.mode;
    ASSERT_TRUE(e->acExecuteLocate());
    QStringList found;
    for (int row = 0; row < e->defQueryLocate.recordCount(); ++row) {
      e->defQueryLocate.moveTo(row);
      found << QStringLiteral("%1|%2")
                   .arg(e->defQueryLocate.fieldByName("ID_PLANO_DEBITO").asInteger())
                   .arg(e->defQueryLocate.fieldByName("ID_PLANO_CREDITO").asInteger());
    }
    EXPECT_EQ(found, c.found);
  }
  // Choosing a line loads that rule with its history's text.
  e->locate().text = QStringLiteral("PAG");
  e->locate().mode = LocateTextMode::Iniciado;
  ASSERT_TRUE(e->acExecuteLocate());
  ASSERT_TRUE(e->chooseLocateRow(0));
  EXPECT_EQ(e->account(Side::Debit), 6);
  EXPECT_EQ(e->historyText(), QStringLiteral("PAGAMENTO"));
  // An account column searches by a range of codes on the rule's own column.
  ASSERT_EQ(e->locate().fieldLabels().at(1), QStringLiteral("Conta Débito"));
  e->locate().setChosenField(1);
  e->locate().setIntegerStart(5);
  e->locate().setIntegerEnd(6);
  ASSERT_TRUE(e->acExecuteLocate());
  EXPECT_EQ(e->defQueryLocate.recordCount(), 2);
}

} // namespace
