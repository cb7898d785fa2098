// The checks of a mapping rule before it is saved, as a function of the
// rule, the chart's last grade, whether its fiscal code is free and which
// detail columns the code's first rule allows: which refusal comes first,
// with its exact text and the control it focuses.

#include "integration/IntegrationRuleEditor.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::integration;

namespace {

// Builds a rule from column and value pairs. A column left out is absent from the map, which is
// not the same as one present with a null value.
RuleValues rule(std::initializer_list<std::pair<QString, db::Value>> values) {
  RuleValues r;
  for (const auto& v : values)
    r.insert(v.first, v.second);
  return r;
}

// A document rule with both accounts of grade 5 and code and payment set.
RuleValues documentRule() {
  // Base of the first table of cases: valid as it stands, so each case lists only the columns it
  // changes and a refusal can be traced to them.
  return rule({{"IN_SISTEMA", "0"},
               {"IN_CONDICAO_6", "0"},
               {"IN_CONDICAO", "5102"},
               {"IN_TIPO", "0"},
               {"ID_PLANO_DEBITO", 5},
               {"ID_PLANO_CREDITO", 6},
               {"IN_GRAU_DEBITO", "5"},
               {"IN_GRAU_CREDITO", "5"}});
}

// These texts are compared whole, so the trailing spaces and the quotes around the 3 are part of
// what is expected.
const QString kAccounts = QStringLiteral("Você precisa lançar as configurações corretamente !!!");
const QString kGrade3 = QStringLiteral("Você precisa lançar contas de grau superior a \" 3 \" !!! ");
const QString kDocuments = QStringLiteral("Informe os dados corretamente para os Lançamentos Fiscais !!! ");
const QString kApuration = QStringLiteral("Informe os dados corretamente para Apuração Fiscal !!! ");
const QString kServices =
    QStringLiteral("Informe os dados corretamente para os lançamentos de Serviços !!! ");
const QString kPayrollGrade = QStringLiteral("Você está lançando contas de grau menor que 5 !!! ");
const QString kEvent = QStringLiteral("Você precisa informar o código do evento !!! ");
const QString kDepartment = QStringLiteral("Você precisa informar o código do departamento !!! ");

} // namespace

// Which side may lack an account depends on IN_CONDICAO_6. With "0" either missing side is
// refused, and with "1" a missing debit is; "2" passes without a debit and "3" without a credit.
// "2" also needs IN_CONDICAO_2, which the "3" case leaves out and still passes.
TEST(IntegrationRuleChecks, RefusalsByAccountsSystemAndImportType) {
  const struct {
    const char* name;
    RuleValues changes;
    // True when the fiscal code has no rule yet. Then no detail is required, even with all the
    // controls enabled.
    bool detailsFree;
    // The first flag stands for IN_DETALHAMENTO and the third for IN_CONDICAO_3. When the code
    // already has rules, these columns must be filled if enabled. The "enabled details filled"
    // case turns the fourth flag on as well, fills nothing for it, and is still accepted.
    DetailControls enabled;
    // Refusals in the order they are raised, each with its text and the control to focus; an empty
    // control name means that no control is named. An empty list means the rule is accepted.
    QList<RuleError> expected;
  } cases[] = {
      {"complete document rule of a free code", {}, true, DetailControls{}, {}},
      {"no accounts",
       rule({{"ID_PLANO_DEBITO", 0}, {"ID_PLANO_CREDITO", db::Value()}}),
       true,
       {},
       {{kAccounts, {}}}},
      {"document rule without debit", rule({{"ID_PLANO_DEBITO", 0}}), true, {}, {{kAccounts, {}}}},
      {"apuration without debit",
       rule({{"ID_PLANO_DEBITO", 0},
             {"IN_CONDICAO_6", "1"},
             {"IN_CONDICAO_2", "02"},
             {"IN_DETALHAMENTO", "00001"},
             {"IN_CONDICAO_5", "0"}}),
       true,
       {},
       {{kAccounts, {}}}},
      {"service without debit",
       rule({{"ID_PLANO_DEBITO", 0}, {"IN_CONDICAO_6", "2"}, {"IN_CONDICAO_2", "06"}}),
       true,
       {},
       {}},
      {"service taken without credit, nothing required",
       rule({{"ID_PLANO_CREDITO", 0}, {"IN_CONDICAO_6", "3"}}),
       true,
       {},
       {}},
      {"credit of grade 3", rule({{"IN_GRAU_CREDITO", "3"}}), true, {}, {{kGrade3, {}}}},
      {"synthetic side of grade 4 is accepted", rule({{"IN_GRAU_DEBITO", "4"}}), true, {}, {}},
      {"code not chosen", rule({{"IN_CONDICAO", "0000"}}), true, {}, {{kDocuments, "cboCodigoFiscal"}}},
      {"blank payment", rule({{"IN_TIPO", " "}}), true, {}, {{kDocuments, "cboCodigoFiscal"}}},
      {"enabled details required when the code has rules",
       {},
       false,
       DetailControls{true, false, true, false},
       {{kDocuments, "cboCodigoFiscal"}}},
      {"enabled details filled",
       rule({{"IN_DETALHAMENTO", "00001"}, {"IN_CONDICAO_3", "NF"}}),
       false,
       DetailControls{true, false, true, true},
       {}},
      {"a free code requires no detail", {}, true, DetailControls::all(), {}},
      {"accounts error goes on to the conditions",
       rule({{"ID_PLANO_CREDITO", 0}, {"IN_CONDICAO", "0000"}}),
       true,
       {},
       {{kAccounts, {}}, {kDocuments, "cboCodigoFiscal"}}},
      {"apuration missing balance type",
       rule({{"IN_CONDICAO_6", "1"}, {"IN_CONDICAO_2", "02"}, {"IN_DETALHAMENTO", "00001"}}),
       true,
       {},
       {{kApuration, "cboCodigoFiscal"}}},
      {"service without tax type",
       rule({{"IN_CONDICAO_6", "2"}}),
       true,
       {},
       {{kServices, "cboCodigoFiscal"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps the changes of one from reaching the next. Inserting an
    // existing column replaces its value, so a null change blanks the column but leaves it in the
    // map.
    RuleValues r = documentRule();
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
      r.insert(it.key(), it.value());
    // The 5 is the chart's last grade. Document rules do not need it: an account of grade 4 passes
    // here, though grade 3 does not.
    EXPECT_EQ(ValidateRule(r, 5, c.detailsFree, c.enabled), c.expected);
  }
}

// Payroll is stricter on grades than document rules: with a last grade of 5, an account of grade 4
// is refused. The checks also stop sooner: with both event and department null, only the event is
// reported.
TEST(IntegrationRuleChecks, PayrollRulesNeedLastGradeAccountsEventAndDepartment) {
  // IN_CONDICAO_8 holds "00000" and the rule is complete, so a department of zeros counts as
  // given; only the null one is refused.
  const RuleValues payroll = rule({{"IN_SISTEMA", "2"},
                                   {"IN_TIPO", "0"},
                                   {"ID_PLANO_DEBITO", 5},
                                   {"ID_PLANO_CREDITO", 6},
                                   {"IN_GRAU_DEBITO", "5"},
                                   {"IN_GRAU_CREDITO", "5"},
                                   {"IN_CONDICAO_7", "00010"},
                                   {"IN_CONDICAO_8", "00000"}});
  const struct {
    const char* name;
    RuleValues changes;
    // Grade 3 yields two refusals because the general grade check does not end the validation: the
    // payroll grade check still runs after it and adds its own.
    QList<RuleError> expected;
  } cases[] = {
      {"complete", {}, {}},
      {"grade-4 account", rule({{"IN_GRAU_CREDITO", "4"}}), {{kPayrollGrade, "DBEdit1"}}},
      // The grade refusal jumps over the event and department checks.
      {"grade-4 account and no event",
       rule({{"IN_GRAU_DEBITO", "4"}, {"IN_CONDICAO_7", db::Value()}}),
       {{kPayrollGrade, "DBEdit1"}}},
      {"a side without account is not graded", rule({{"ID_PLANO_DEBITO", 0}, {"IN_GRAU_DEBITO", "0"}}), {}},
      {"no event",
       rule({{"IN_CONDICAO_7", db::Value()}, {"IN_CONDICAO_8", db::Value()}}),
       {{kEvent, "DBEdit1"}}},
      {"no department", rule({{"IN_CONDICAO_8", db::Value()}}), {{kDepartment, "DBEdit6"}}},
      {"grade 3 gives both grade refusals",
       rule({{"IN_GRAU_DEBITO", "3"}}),
       {{kGrade3, {}}, {kPayrollGrade, "DBEdit1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RuleValues r = payroll;
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
      r.insert(it.key(), it.value());
    // The code is passed as not free but with no detail control enabled, so no detail column can
    // cause a refusal here.
    EXPECT_EQ(ValidateRule(r, 5, false, {}), c.expected);
  }
}

// The two helpers differ on input without a number: ZeroFillCode gives null for blank or null, so
// the column stays unset, while PayrollCodeText gives "00000" for empty or non-numeric text.
TEST(IntegrationRuleChecks, CodesAreZeroFilledToFiveDigits) {
  EXPECT_EQ(ZeroFillCode(QStringLiteral("12")).toString(), QStringLiteral("00012"));
  // Five is a minimum width: a code of six digits is kept whole, not cut.
  EXPECT_EQ(ZeroFillCode(QStringLiteral("123456")).toString(), QStringLiteral("123456"));
  EXPECT_TRUE(ZeroFillCode(QStringLiteral("   ")).isNull());
  EXPECT_TRUE(ZeroFillCode(db::Value()).isNull());
  EXPECT_EQ(PayrollCodeText(QStringLiteral("12")), QStringLiteral("00012"));
  EXPECT_EQ(PayrollCodeText(QStringLiteral("abc")), QStringLiteral("00000"));
  EXPECT_EQ(PayrollCodeText(QString()), QStringLiteral("00000"));
}

// A column of the first rule enables its control when it holds a value; a null one such as
// IN_CONDICAO_2 here leaves it off, as does a column that is absent.
TEST(IntegrationRuleChecks, TheFirstRuleOfACodeNamesTheDetailColumns) {
  EXPECT_EQ(DetailControls::of(rule(
                {{"IN_DETALHAMENTO", "00001"}, {"IN_CONDICAO_2", db::Value()}, {"IN_CONDICAO_3", "NF"}})),
            (DetailControls{true, false, true, false}));
  // The hint's lines are parted by a carriage return alone, so five of them make the six pieces.
  EXPECT_EQ(IntegrationHistoryHint().split(QLatin1Char('\r')).size(), 6);
  EXPECT_TRUE(IntegrationHistoryHint().endsWith(QStringLiteral("{NF}: para número da nota fiscal")));
}
