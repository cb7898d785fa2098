// The rule editor on a fresh database: a new document rule numbered by the
// insert procedure, the defaults, the refusals with their texts, the
// duplicate test (documents, apuration, payroll), the detail columns that a
// fiscal code's first rule allows (and the clearing of the others), the
// edit that only the Edit action starts, the payroll code fill and the
// grades taken from the chart when saving.

#include "tests/integration/db/IntegrationRuleFixture.h"

using namespace ld;
using namespace ld::fw;
using ld::integration::DetailControls;
using ld::integration::IntegrationRuleEditor;
using RuleSide = IntegrationRuleEditor::Side;

namespace {

const QString kAccounts = QStringLiteral("Você precisa lançar as configurações corretamente !!!");
const QString kDuplicate = QStringLiteral("Configuração já existente !!! ");
const QString kPayrollGrade = QStringLiteral("Você está lançando contas de grau menor que 5 !!! ");
const QString kEditWarning = QStringLiteral("Para editar utilize Ctrl+D ou clique no botão Editar !!!");
const QString kDocuments = QStringLiteral("Informe os dados corretamente para os Lançamentos Fiscais !!! ");

class IntegrationRuleEditorTest : public test::IntegrationRuleFixture {
protected:
  // A new rule with description, history and both accounts (5 and 6).
  std::unique_ptr<IntegrationRuleEditor> newRule(int debit = 5, int credit = 6) {
    auto e = openRules();
    EXPECT_TRUE(e->acNew());
    type(*e, "IN_DESCRICAO", QStringLiteral("VENDAS %1").arg(++m_rules));
    type(*e, "IN_HISTORICO", QStringLiteral("VENDA NF {NF}"));
    if (debit) {
      EXPECT_TRUE(e->ChooseAccount(RuleSide::Debit, debit));
    }
    if (credit) {
      EXPECT_TRUE(e->ChooseAccount(RuleSide::Credit, credit));
    }
    return e;
  }
  // A new payroll rule of event 10, department and branches 1, kind N.
  std::unique_ptr<IntegrationRuleEditor> newPayrollRule(int debit = 5) {
    auto e = newRule(debit, 6);
    type(*e, "IN_SISTEMA", QStringLiteral("2"));
    type(*e, "IN_CONDICAO_7", QStringLiteral("10"));
    type(*e, "IN_CONDICAO_8", QStringLiteral("1"));
    for (const char* f : {"IN_CONDICAO_6", "IN_CONDICAO_4", "IN_CONDICAO_5"}) {
      type(*e, f, QStringLiteral("1"));
      e->PayrollCodeLeft(f);
    }
    type(*e, "IN_CONDICAO_10", QStringLiteral("N"));
    return e;
  }

  int m_rules = 0;
};

} // namespace

TEST_F(IntegrationRuleEditorTest, ANewDocumentRuleForAnUnusedCodeSavesWithItsKeyAndJoinsTheCodeList) {
  addDocumentRule(4, QStringLiteral("5102"));
  auto e = newRule();
  // The defaults of a new rule, the details disabled until a code is chosen.
  EXPECT_EQ(storedRules("IN_SISTEMA").size(), 1);
  for (const auto& [field, value] : {std::pair{"IN_SISTEMA", "0"},
                                     {"IN_TIPO", "0"},
                                     {"IN_CONDICAO_5", "0"},
                                     {"IN_CONDICAO_6", "0"},
                                     {"IN_CONDICAO_9", "N"},
                                     {"IN_CONDICAO", "0000"}})
    EXPECT_EQ(e->value(field).toString(), QString::fromUtf8(value)) << field;
  EXPECT_EQ(e->detailControls(), DetailControls{});
  EXPECT_EQ(e->fiscalCodes(), QStringList{"5102"});

  type(*e, "IN_CONDICAO", QStringLiteral("6102"));
  // A code of its own: every detail may be filled, none is required.
  EXPECT_EQ(e->detailControls(), DetailControls::all());
  EXPECT_TRUE(e->detailsFree());
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules("IN_CONDICAO, IN_TIPO, ID_PLANO_DEBITO, ID_PLANO_CREDITO, IN_GRAU_DEBITO, "
                        "IN_GRAU_CREDITO, IN_HISTORICO, IN_DETALHAMENTO, IN_CONDICAO_2"),
            (QStringList{"4|5102|0|5|6|5|5|HISTORICO 4|<null>|<null>",
                         "5|6102|0|5|6|5|5|VENDA NF {NF}|<null>|<null>"}));
  EXPECT_EQ(e->fiscalCodes(), (QStringList{"5102", "6102"}));
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(IntegrationRuleEditorTest, OneSidedRulesAreRefusedForDocumentsAndSavedForServices) {
  {
    auto e = newRule(0, 6);
    type(*e, "IN_CONDICAO", QStringLiteral("5102"));
    EXPECT_FALSE(e->acSave());
    EXPECT_EQ(pending(*e), QStringList{kAccounts});
  }
  auto e = newRule(0, 6);
  type(*e, "IN_CONDICAO_6", QStringLiteral("2"));
  type(*e, "IN_CONDICAO_2", QStringLiteral("06"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules("ID_PLANO_DEBITO, IN_GRAU_DEBITO, ID_PLANO_CREDITO, IN_CONDICAO_6"),
            QStringList{"1|0|0|6|2"});
}

TEST_F(IntegrationRuleEditorTest, CopiesAreRefusedAndAnUnchangedRuleSavesAgain) {
  addDocumentRule(1, QStringLiteral("5102"));
  auto e = newRule();
  type(*e, "IN_CONDICAO", QStringLiteral("5102"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{kDuplicate});
  // A different payment form is another rule.
  type(*e, "IN_TIPO", QStringLiteral("1"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

  auto again = openRules();
  load(*again, "ID_INTEGRACAO", 1);
  ASSERT_TRUE(again->acEditExecute());
  ASSERT_TRUE(again->acSave()) << pendingText(*again);

  // Apuration rules are compared with apuration rules only.
  addIntegrationRule(1, 9,
                     {{"IN_SISTEMA", "0"},
                      {"IN_CONDICAO_6", "1"},
                      {"IN_CONDICAO", "0000"},
                      {"ID_PLANO_DEBITO", 5},
                      {"ID_PLANO_CREDITO", 6},
                      {"IN_CONDICAO_2", "02"},
                      {"IN_DETALHAMENTO", "00001"},
                      {"IN_CONDICAO_5", "0"}});
  auto a = newRule();
  type(*a, "IN_CONDICAO_6", QStringLiteral("1"));
  type(*a, "IN_CONDICAO_2", QStringLiteral("02"));
  type(*a, "IN_DETALHAMENTO", QStringLiteral("1"));
  EXPECT_FALSE(a->acSave());
  EXPECT_EQ(pending(*a), QStringList{kDuplicate});
  type(*a, "IN_CONDICAO_5", QStringLiteral("1"));
  ASSERT_TRUE(a->acSave()) << pendingText(*a);
  EXPECT_EQ(count("select count(*) from INTEGRACAO where IN_CONDICAO_6 = '1'"), 2);
}

TEST_F(IntegrationRuleEditorTest, ACopyOfAPayrollRuleIsRefusedAndItsCodesAreZeroFilled) {
  auto e = newPayrollRule();
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules("IN_CONDICAO_7, IN_CONDICAO_8, IN_CONDICAO_6, IN_CONDICAO_4, IN_CONDICAO_5"),
            QStringList{"1|00010|00001|00001|00001|00001"});

  auto copy = newPayrollRule();
  EXPECT_FALSE(copy->acSave());
  EXPECT_EQ(pending(*copy), QStringList{kDuplicate});
  // Another payroll branch is another rule; typed letters count as 0.
  type(*copy, "IN_CONDICAO_6", QStringLiteral("12"));
  copy->PayrollCodeLeft("IN_CONDICAO_6");
  EXPECT_EQ(copy->value("IN_CONDICAO_6").toString(), QStringLiteral("00012"));
  type(*copy, "IN_CONDICAO_5", QStringLiteral("abc"));
  copy->PayrollCodeLeft("IN_CONDICAO_5");
  EXPECT_EQ(copy->value("IN_CONDICAO_5").toString(), QStringLiteral("00000"));
  ASSERT_TRUE(copy->acSave()) << pendingText(*copy);

  // A synthetic account is refused on payroll rules.
  auto synthetic = newPayrollRule(4);
  type(*synthetic, "IN_CONDICAO_7", QStringLiteral("20"));
  EXPECT_FALSE(synthetic->acSave());
  EXPECT_EQ(pending(*synthetic), QStringList{kPayrollGrade});
  EXPECT_EQ(storedRules("IN_CONDICAO_6").size(), 2);
}

TEST_F(IntegrationRuleEditorTest, TheFirstRuleOfACodeChoosesTheDetailsAndTheOthersAreCleared) {
  addDocumentRule(1, QStringLiteral("5102"), {{"IN_DETALHAMENTO", "00001"}, {"IN_CONDICAO_3", "NF"}});
  addDocumentRule(
      2, QStringLiteral("6102"),
      {{"ID_PLANO_CREDITO", 3}, {"IN_GRAU_CREDITO", "3"}, {"IN_CONDICAO_2", "02"}, {"IN_CONDICAO_4", "U"}});
  auto e = openRules();
  load(*e, "ID_INTEGRACAO", 2);
  ASSERT_TRUE(e->acEditExecute());
  // The rule is the only one of its code: everything free.
  EXPECT_EQ(e->detailControls(), DetailControls::all());
  type(*e, "IN_CONDICAO", QStringLiteral("5102"));
  EXPECT_EQ(e->detailControls(), (DetailControls{true, false, true, false}));
  EXPECT_FALSE(e->detailsFree());
  // Both disabled columns are cleared, not only the first.
  EXPECT_TRUE(e->value("IN_CONDICAO_2").isNull());
  EXPECT_TRUE(e->value("IN_CONDICAO_4").isNull());
  // The enabled ones are required now; the credit of grade 3 is refused too.
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e),
            (QStringList{QStringLiteral("Você precisa lançar contas de grau superior a \" 3 \" !!! "),
                         kDocuments}));
  ASSERT_TRUE(e->ChooseAccount(RuleSide::Credit, 6));
  type(*e, "IN_DETALHAMENTO", QStringLiteral("2"));
  type(*e, "IN_CONDICAO_3", QStringLiteral("NF"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules("IN_CONDICAO, IN_DETALHAMENTO, IN_CONDICAO_2, IN_CONDICAO_3, IN_CONDICAO_4"),
            (QStringList{"1|5102|00001|<null>|NF|<null>", "2|5102|00002|<null>|NF|<null>"}));
}

TEST_F(IntegrationRuleEditorTest, OnlyTheEditActionStartsAnEdit) {
  // The debit grade stored is stale (the account is of grade 5).
  addDocumentRule(1, QStringLiteral("5102"), {{"IN_GRAU_DEBITO", "4"}});
  auto e = openRules();
  load(*e, "ID_INTEGRACAO", 1);
  // Typing (a data-aware control) asks the base for an edit: refused.
  EXPECT_FALSE(e->acEdit());
  EXPECT_EQ(e->defTable.state(), TDataSetState::Browse);
  EXPECT_EQ(presenter.texts(), QStringList{kEditWarning});
  EXPECT_TRUE(e->canOpenCodeGrid());

  ASSERT_TRUE(e->acEditExecute());
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
  EXPECT_FALSE(e->canOpenCodeGrid());
  // The save takes the account's grade from the chart.
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules("IN_GRAU_DEBITO"), QStringList{"1|5"});
  EXPECT_EQ(presenter.texts().size(), 1);
}

TEST_F(IntegrationRuleEditorTest, ThePayrollCodesAreZeroFilledOnSaveSoThatACopyIsCaught) {
  const auto payroll = [this](const QString& event, const QString& branch, const QString& centre,
                              const QString& vantorBranch) {
    auto e = newRule();
    type(*e, "IN_SISTEMA", QStringLiteral("2"));
    type(*e, "IN_CONDICAO_7", event);
    type(*e, "IN_CONDICAO_8", QStringLiteral("1"));
    type(*e, "IN_CONDICAO_10", QStringLiteral("N"));
    // Typed without leaving the edits (empty: never touched).
    if (!branch.isEmpty()) type(*e, "IN_CONDICAO_6", branch);
    if (!centre.isEmpty()) type(*e, "IN_CONDICAO_4", centre);
    if (!vantorBranch.isEmpty()) type(*e, "IN_CONDICAO_5", vantorBranch);
    return e;
  };
  auto untouched = payroll(QStringLiteral("10"), {}, {}, {});
  ASSERT_TRUE(untouched->acSave()) << pendingText(*untouched);
  EXPECT_EQ(storedRules("IN_CONDICAO_6, IN_CONDICAO_4, IN_CONDICAO_5"), QStringList{"1|00000|00000|00000"});

  auto copy =
      payroll(QStringLiteral("10"), QStringLiteral("00000"), QStringLiteral("0"), QStringLiteral("00"));
  EXPECT_FALSE(copy->acSave());
  EXPECT_EQ(pending(*copy), QStringList{kDuplicate});

  auto typed =
      payroll(QStringLiteral("20"), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("abc"));
  ASSERT_TRUE(typed->acSave()) << pendingText(*typed);
  auto typedCopy = payroll(QStringLiteral("20"), QStringLiteral("00012"), QStringLiteral("003"), {});
  EXPECT_FALSE(typedCopy->acSave());
  EXPECT_EQ(pending(*typedCopy), QStringList{kDuplicate});
  EXPECT_EQ(storedRules("IN_CONDICAO_7, IN_CONDICAO_6, IN_CONDICAO_4, IN_CONDICAO_5"),
            (QStringList{"1|00010|00000|00000|00000", "2|00020|00012|00003|00000"}));
}

TEST_F(IntegrationRuleEditorTest, ATypedFiscalCodeRunsTheDetailStepOnlyWhenConfirmed) {
  // "5" is a code of its own whose first rule has a detail only.
  addDocumentRule(1, QStringLiteral("5"), {{"IN_DETALHAMENTO", "00001"}});
  auto e = newRule();
  e->setDetailStepOnConfirm(true);
  type(*e, "IN_CONDICAO", QStringLiteral("6102"));
  e->ConfirmFiscalCode();
  EXPECT_EQ(e->detailControls(), DetailControls::all());
  type(*e, "IN_CONDICAO_2", QStringLiteral("02"));
  type(*e, "IN_CONDICAO_4", QStringLiteral("U"));
  // On the way to "5102": "5" is not looked up, nothing is cleared.
  for (const char* code : {"5", "51", "510", "5102"})
    type(*e, "IN_CONDICAO", QString::fromLatin1(code));
  EXPECT_EQ(e->detailControls(), DetailControls::all());
  EXPECT_EQ(e->value("IN_CONDICAO_4").toString(), QStringLiteral("U"));
  e->ConfirmFiscalCode();
  EXPECT_EQ(e->detailControls(), DetailControls::all());
  EXPECT_TRUE(e->detailsFree());

  // A code left unconfirmed is looked up by the save: "5" asks for its detail.
  type(*e, "IN_CONDICAO", QStringLiteral("5"));
  EXPECT_TRUE(e->detailsFree());
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{kDocuments});
  EXPECT_EQ(e->detailControls(), (DetailControls{true, false, false, false}));
  EXPECT_TRUE(e->value("IN_CONDICAO_4").isNull());
  EXPECT_TRUE(e->value("IN_CONDICAO_2").isNull());
}

TEST_F(IntegrationRuleEditorTest, ARuleTurnedBackToFiscalLosesThePayrollCodesOfItsImportType) {
  // Branches typed on the payroll page share their columns with the fiscal
  // import type and apuration value: back on the fiscal page they would
  // make a document rule that no import reads and no check sees.
  auto e = newRule();
  type(*e, "IN_SISTEMA", QStringLiteral("2"));
  for (const char* f : {"IN_CONDICAO_6", "IN_CONDICAO_5"}) {
    type(*e, f, QStringLiteral("12"));
    e->PayrollCodeLeft(f);
  }
  type(*e, "IN_SISTEMA", QStringLiteral("0"));
  EXPECT_EQ(e->value("IN_CONDICAO_6").toString(), QStringLiteral("0"));
  EXPECT_EQ(e->value("IN_CONDICAO_5").toString(), QStringLiteral("0"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e), QStringList{kDocuments});
  type(*e, "IN_CONDICAO", QStringLiteral("6102"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(storedRules("IN_SISTEMA, IN_CONDICAO_6, IN_CONDICAO_5"), QStringList{"1|0|0|0"});

  // A fiscal import type or apuration value that is one already stays.
  auto apuration = newRule();
  type(*apuration, "IN_CONDICAO_6", QStringLiteral("1"));
  type(*apuration, "IN_CONDICAO_5", QStringLiteral("1"));
  type(*apuration, "IN_SISTEMA", QStringLiteral("2"));
  type(*apuration, "IN_SISTEMA", QStringLiteral("0"));
  EXPECT_EQ(apuration->value("IN_CONDICAO_6").toString(), QStringLiteral("1"));
  EXPECT_EQ(apuration->value("IN_CONDICAO_5").toString(), QStringLiteral("1"));
}
