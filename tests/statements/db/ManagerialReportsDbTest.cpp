// The managerial statements' and the financial ratios' forms without
// widgets, over the database: the head office, the range edits and their
// checks, the selection handed to the procedures, the grouped mode and the
// configuration check of the ratios.

#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "statements/FinancialRatiosReport.h"
#include "statements/ManagerialDreReport.h"
#include "tests/statements/db/ManagerialDreFixture.h"
#include "tests/support/RecordingPresenter.h"

namespace ld::test::statements {
namespace {

using ld::statements::FinancialRatiosReport;
using ld::statements::ManagerialDreReport;
using ld::statements::ManagerialKind;
using RangeField = ld::books::RangeEdit;

// Drives the report forms directly through their public methods. A test sets the switches, creates
// a form, types into its range edits and then reads the outcome from the form and the messages
// from the presenter.
class ManagerialReportsDb : public ManagerialDreDb {
protected:
  void SetUp() override {
    ManagerialDreDb::SetUp();
    // Branches 9 and 10 make text order and number order differ.
    for (int branch : {9, 10})
      exec(QStringLiteral(
               "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (1, :F, :N, 'N')"),
           {{QStringLiteral("F"), branch}, {QStringLiteral("N"), QStringLiteral("LOJA %1").arg(branch)}});
    // The header, session and switches are filled before any test creates a form. The last test
    // expects the month and year set here to show up in its form.
    header.LastGrau = 5;
    session.Empresa = 1;
    session.Ano = 2024;
    session.Mes = 2;
    switches(true, true);
    modules.setMainConnection(database.connect());
  }

  void switches(bool branches, bool costs) {
    // Clearing first lets a test call this again with other values, without the earlier settings
    // remaining in the list.
    session.CompanyProperties.clear();
    session.CompanyProperties.add(QStringLiteral("pr_filial"),
                                  branches ? QStringLiteral("S") : QStringLiteral("N"));
    session.CompanyProperties.add(QStringLiteral("pr_centro_custo"),
                                  costs ? QStringLiteral("S") : QStringLiteral("N"));
  }

  // Types a code into an edit as the form does: enter, text, leave.
  template <class Report> static void type(Report& r, RangeField field, const QString& text) {
    // Serves both report classes, which only need a range() with text, EditEnter and EditExit.
    // Going through the exit handler is what makes the name of the typed code available
    // afterwards.
    r.range().EditEnter(field, r.range().text(field));
    r.range().EditExit(field, text);
  }

  // Declaration order matters for these members: scopedHeader refers to header and modules refers
  // to session, so each must be constructed after the object it uses and destroyed before it.
  fw::CompanyHeader header;
  fw::ScopedCompanyHeader scopedHeader{header};
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
};

// Runs the same cases through three forms, so a check that differs in one of them shows up under
// that form's name.
TEST_F(ManagerialReportsDb, RangesCompareAsNumbersInEveryForm) {
  ManagerialDreReport plain(session, modules, ManagerialKind::Plain);
  ManagerialDreReport periods(session, modules, ManagerialKind::Periods);
  FinancialRatiosReport ratios(session, modules);
  ASSERT_TRUE(plain.FormCreate());
  ASSERT_TRUE(periods.FormCreate());
  ASSERT_TRUE(ratios.FormCreate());
  // As text "10" sorts before "9", so 9 to 10 passes and 10 to 9 fails only when the codes are
  // compared as numbers; 2 to 10 does the same for cost centres. A branch range with one end blank
  // is refused, and so is a cost-centre range without branches while the branch switch is on.
  const struct {
    const char* fi;
    const char* ff;
    const char* ci;
    const char* cf;
    const char* message; // nullptr: passes
  } cases[] = {
      {"9", "10", "", "", nullptr},
      {"10", "9", "", "", "Preencha a seleção de filiais corretamente !!!"},
      {"9", "", "", "", "Preencha a seleção de filiais corretamente !!!"},
      {"1", "1", "2", "10", nullptr},
      {"1", "1", "10", "2", "Preencha a seleção de centro de custo corretamente !!!"},
      {"1", "", "", "", "Preencha a seleção de filiais corretamente !!!"},
      {"", "", "2", "3", "Preencha a seleção de centro de custo corretamente !!!"},
  };
  for (const auto& c : cases) {
    const auto run = [&](auto& r, const char* form) {
      // The forms are reused across the cases. Old messages are dropped here, and all four edits
      // are typed again, blanks included, so no value is left over from the case before.
      presenter.clear();
      type(r, RangeField::InitialBranch, QString::fromLatin1(c.fi));
      type(r, RangeField::FinalBranch, QString::fromLatin1(c.ff));
      type(r, RangeField::InitialCostCentre, QString::fromLatin1(c.ci));
      type(r, RangeField::FinalCostCentre, QString::fromLatin1(c.cf));
      const bool ok = r.ValidateParameters();
      EXPECT_EQ(ok, c.message == nullptr) << form << " " << c.fi << "-" << c.ff << " " << c.ci << "-" << c.cf;
      // Expects exactly one message on refusal and none on success. The text is read as UTF-8
      // because it has accented letters, which Latin-1 decoding would split into two characters
      // each.
      EXPECT_EQ(presenter.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
          << form << " " << c.fi << "-" << c.ff;
    };
    run(plain, "plain");
    run(periods, "periods");
    run(ratios, "ratios");
  }
}

TEST_F(ManagerialReportsDb, EditsShowNamesAndTheSelectionFollowsTheSwitches) {
  ManagerialDreReport r(session, modules, ManagerialKind::Plain);
  ASSERT_TRUE(r.FormCreate());
  EXPECT_EQ(r.range().HeadOfficeBranch, 1);
  // The blanks around the code are ignored: " 9 " still finds LOJA 9.
  type(r, RangeField::InitialBranch, QStringLiteral(" 9 "));
  type(r, RangeField::FinalBranch, QStringLiteral("77"));
  EXPECT_EQ(r.range().name(RangeField::InitialBranch), QStringLiteral("LOJA 9"));
  EXPECT_EQ(r.range().name(RangeField::FinalBranch), QStringLiteral("<<>>"));
  EXPECT_EQ(r.range().choice().type, QStringLiteral("F"));
  EXPECT_EQ(r.range().choice().finalBranch, 77); // an unknown code still counts
  // A zero at the start of the range finds no name and turns the selection back to "G", although
  // the final branch still holds 77.
  type(r, RangeField::InitialBranch, QStringLiteral("0"));
  EXPECT_EQ(r.range().name(RangeField::InitialBranch), QStringLiteral("<<>>"));
  EXPECT_EQ(r.range().choice().type, QStringLiteral("G"));

  // Without branches the range is the head office, and a cost-centre range
  // selects "C" within it.
  switches(false, true);
  // A new form is created after the switches change, so its whole set-up runs with branches turned
  // off.
  ManagerialDreReport noBranches(session, modules, ManagerialKind::Plain);
  ASSERT_TRUE(noBranches.FormCreate());
  EXPECT_EQ(noBranches.range().choice().type, QStringLiteral("G"));
  type(noBranches, RangeField::InitialCostCentre, QStringLiteral("2"));
  type(noBranches, RangeField::FinalCostCentre, QStringLiteral("3"));
  // The user typed only cost centres, and the head office supplies 1 to 1 as the branch range.
  // With branches turned on, the same input is refused for lack of a branch range.
  const auto c = noBranches.range().choice();
  EXPECT_EQ(QStringList({c.type, QString::number(c.initialBranch), QString::number(c.finalBranch),
                         QString::number(c.initialCostCentre), QString::number(c.finalCostCentre)}),
            QStringList({"C", "1", "1", "2", "3"}));
  EXPECT_EQ(noBranches.range().costCentreRangeText(),
            QStringLiteral("Centro Custo: 00002-CENTRO 2  à  00003-CENTRO 3"));
}

TEST_F(ManagerialReportsDb, NoHeadOfficeClosesTheForm) {
  // Takes the head-office mark from every branch of the company before the forms are created,
  // since FormCreate is where it is looked up.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  ManagerialDreReport r(session, modules, ManagerialKind::Plain);
  FinancialRatiosReport ratios(session, modules);
  EXPECT_FALSE(r.FormCreate());
  EXPECT_FALSE(ratios.FormCreate());
  // One message per form is expected, and the blank at its end is part of the compared text.
  EXPECT_EQ(presenter.texts(), QStringList(2, QStringLiteral("Você precisa informar uma matriz !!! ")));
}

TEST_F(ManagerialReportsDb, GroupedModeTakesTheFirstCostCentresAndTheHeadOffice) {
  ManagerialDreReport r(session, modules, ManagerialKind::Plain);
  ASSERT_TRUE(r.FormCreate());
  // Grouped mode is switched on after FormCreate and replaces the caption and template. It also
  // fills custo with the three existing cost centres, leaving 0 in the last two places.
  r.SetGroupedMode();
  EXPECT_EQ(r.caption, QStringLiteral("Demonstração de Resultado Gerencial Agrupado"));
  EXPECT_EQ(r.report().templateFileName(), r.reportsFolder() + QStringLiteral("rbDREGerencial_C.rtm"));
  EXPECT_EQ(r.custo, (std::array<int, 5>{1, 2, 3, 0, 0}));
  EXPECT_EQ(r.range().value(RangeField::InitialBranch), 1);
  EXPECT_EQ(r.range().name(RangeField::InitialBranch), QStringLiteral("FILIAL 1"));
  EXPECT_EQ(r.columnCaption(QStringLiteral("C2Custo")), QStringLiteral("CENTRO 2"));
  // The fourth code is 0, so its caption is empty.
  EXPECT_EQ(r.columnCaption(QStringLiteral("C4Custo")), QString());

  // The branch is filled in so that the refusals below come from the empty codes alone.
  r.range().setText(RangeField::InitialBranch, QStringLiteral("1"));
  r.custo = {0, 0, 0, 0, 0};
  EXPECT_FALSE(r.ValidateParameters());
  // RadioGroup1 decides what custo means: 1 for cost centres, 0 for branches. The same five zeros
  // are therefore refused twice, with a different message each time.
  r.RadioGroup1 = 0;
  r.RadioGroup1Click();
  EXPECT_FALSE(r.ValidateParameters());
  EXPECT_EQ(presenter.texts(), (QStringList{"Informe os centros de custo ?", "Informe as filias?"}));

  // The grouped run reads six columns.
  r.RadioGroup1 = 1;
  r.custo = {1, 2, 3, 0, 0};
  entryIn({2024, 2, 10}, kCaixa, 24, "500", 1, 2);
  configure(22, "1");
  // Drops the two refusals, so a failure of the run below prints only its own messages.
  presenter.clear();
  ASSERT_TRUE(r.ValidateParameters());
  ASSERT_TRUE(r.OpenReportData()) << presenter.texts().join(u'|').toStdString();

  // "Por Filial": the run reads the columns' branch names.
  r.RadioGroup1 = 0;
  // The codes now stand for branches. Captions are checked after OpenReportData, which reads the
  // names; 77 matches no branch and gets an empty caption.
  r.custo = {9, 10, 77, 0, 0};
  ASSERT_TRUE(r.OpenReportData()) << presenter.texts().join(u'|').toStdString();
  EXPECT_EQ(r.columnCaption(QStringLiteral("C1Custo")), QStringLiteral("LOJA 9"));
  EXPECT_EQ(r.columnCaption(QStringLiteral("C2Custo")), QStringLiteral("LOJA 10"));
  EXPECT_EQ(r.columnCaption(QStringLiteral("C3Custo")), QString());
}

TEST_F(ManagerialReportsDb, PeriodTemplatesAndTheRatiosConfigurationCheck) {
  ManagerialDreReport r(session, modules, ManagerialKind::Periods);
  ASSERT_TRUE(r.FormCreate());
  // Month and year start from the values put into the session by the fixture.
  EXPECT_EQ(r.cboMes, 2);
  EXPECT_EQ(r.cboAno, 2024);
  EXPECT_EQ(r.report().templateFileName(), r.reportsFolder() + QStringLiteral("rbDREGerencial_A2.rtm"));
  r.cboAnos = 4;
  // The number at the end of the template name follows cboAnos, and the change handler is what
  // applies the new choice: A2 becomes A4.
  r.cboAnosChange();
  EXPECT_EQ(r.report().templateFileName(), r.reportsFolder() + QStringLiteral("rbDREGerencial_A4.rtm"));
  EXPECT_TRUE(ManagerialDreReport::yearChoices(2024).contains(QStringLiteral("2024")));
  // The choices have to reach the year passed in, even a distant one such as 2035.
  EXPECT_TRUE(ManagerialDreReport::yearChoices(2035).contains(QStringLiteral("2035")));

  FinancialRatiosReport ratios(session, modules);
  ASSERT_TRUE(ratios.FormCreate());
  // Fills three of the accounts the ratios need and leaves the two long-term ones out. The row is
  // added after FormCreate and still counts, because the check belongs to OpenReportData.
  exec(QStringLiteral("insert into CONFIGURACAO_AN_FINANCEIRA (ID_EMPRESA, ID_ATIVO_CIRCULANTE, "
                      "ID_PASSIVO_CIRCULANTE, ID_ATIVO_TOTAL) values (1, 1002, 1008, 1001)"));
  EXPECT_FALSE(ratios.OpenReportData());
  // The message names just the two accounts left out, not the three that were set.
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral(
                "Configure as contas da Análise Financeira: [Real. Longo Prazo, Exig. Longo Prazo]")});
}

} // namespace
} // namespace ld::test::statements
