// Printing a user-defined statement through its template: the checks before
// the print, the value tables, and what the band handlers print in each
// layout (DOAR, DLPA, DMPL, performance, comparative balance sheet and the
// appended statement).

#include "tests/statements/db/StatementPrintFixture.h"
#include "tests/support/CountingReportOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ld::test::statements {
namespace {

using report::HAlign;

// The first figure of an account is its 2024 balance, the second that of other years. Account 9 is
// missing on purpose: C(9) finds no value and counts as 0, which the tests use for empty lines,
// dashes and a division by zero. openReport copies the table into the report, so a test that
// changes it must do so before that call.
class StatementPrintTest : public StatementPrintFixture {
protected:
  void SetUp() override {
    StatementPrintFixture::SetUp();
    accounts = {{1, {m("100"), m("80")}}, {2, {m("50"), m("50")}}, {3, {m("30"), m("10")}},
                {4, {m("5"), m("0")}},    {5, {m("7"), m("1")}},   {6, {m("3"), m("2")}}};
  }
};

// Statement 2 hangs under statement 1 and statement 3 has type "20", the chart, so only 1 and 4
// are offered.
TEST_F(StatementPrintTest, ChecksRunInOrderAndOnlyTopLevelStatementsOtherThanChartsAreOffered) {
  statement(1, "02", "rbDoar.rtm", db::Value(), "DOAR");
  statement(2, "02", "rbDoar.rtm", 1, "ANEXO");
  statement(3, "20", "rbPersonalizado.rtm", db::Value(), "GRAFICO");
  statement(4, "06", "rbDlpa.rtm", db::Value(), "DLPA");
  auto r = openReport();
  // The period offered at first is the whole working month, May 2024.
  EXPECT_EQ(r->def_datInicial, QDate(2024, 5, 1));
  EXPECT_EQ(r->def_datFinal, QDate(2024, 5, 31));
  QStringList offered;
  for (const auto& s : r->statements())
    offered << QString::number(s.id) + QLatin1Char(' ') + s.name;
  EXPECT_EQ(offered, (QStringList{"1 DOAR", "4 DLPA"}));

  // Each case removes the first fault of the one before. The first has its dates reversed, starts
  // before 2024 and has no statement; the second has its dates in order but still starts in 2023;
  // the third lacks only the statement.
  const struct {
    QDate from, to;
    bool choose;
    const char* message;
  } cases[] = {
      // Every check fails at once: the first one is the one shown.
      {{2023, 6, 1}, {2023, 5, 1}, false, "Data Final menor que data Inicial !!!"},
      {{2023, 12, 1}, {2024, 5, 31}, false, "Data Inicial Inferior ao ano Exercício !!!"},
      {{2024, 5, 1}, {2024, 5, 31}, false, "É necessário informar um Demonstrativo !!!"},
  };
  for (const auto& c : cases) {
    // Without this the messages of earlier cases would pile up and the comparison with a single
    // text would fail.
    presenter.clear();
    r->def_datInicial = c.from;
    r->def_datFinal = c.to;
    if (c.choose)
      r->selectStatement(1);
    else
      r->selectStatement(99);
    // A list of exactly one message also shows that the checks stop at the first one that fails.
    EXPECT_FALSE(r->ValidateParameters());
    EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
  }
}

// A DOAR statement: the group line and the last line print their names
// without a value, the sub-lines their values, each top-level group ends
// with "Total " + its name.
TEST_F(StatementPrintTest, DoarLeavesGroupAndLastLinesWithoutValue) {
  // ORIGENS has no formula; its footer adds 100 + 50 = 150. APLICAÇÕES is top level with its own
  // formula, so it prints 30,00 on the line and again in its footer. VARIAÇÃO DO CAPITAL is worth
  // 5 but is the last line, so the value is left off the line and appears in the footer only.
  statement(1, "02", "rbDoar.rtm", db::Value(), "ORIGENS E APLICAÇÕES");
  line(1, {10, "1", "ORIGENS", "0"});
  line(1, {11, "1.1", "LUCRO", "1", 10}, {"C(1)"});
  line(1, {12, "1.2", "DEPRECIAÇÃO", "1", 10}, {"C(2)"});
  line(1, {20, "2", "APLICAÇÕES", "1"}, {"C(3)"});
  line(1, {30, "3", "VARIAÇÃO DO CAPITAL", "1"}, {"C(4)"});
  auto r = openReport();
  const auto printed = print(*r, 1);
  // LastItem holds the item number of the last line, not its position; that is why the items are
  // numbered 10, 20 and 30 here.
  EXPECT_EQ(r->LastItem, 30);
  // Names and values are compared in one sequence, so a value printed beside the wrong line fails
  // as well as a missing one.
  EXPECT_EQ(
      sequence(printed, {"ppLabelNomeDlpa", "ppLabelTotal", "ppLabelNome", "ppLabelSaldo",
                         "ppLabelNomeTotalGrupo", "ppLabelTotalGrupo"}),
      (QStringList{"ppLabelNomeDlpa=ORIGENS", "ppLabelNome=    LUCRO", "ppLabelSaldo=100,00",
                   "ppLabelNome=    DEPRECIAÇÃO", "ppLabelSaldo=50,00", "ppLabelNomeTotalGrupo=Total ORIGENS",
                   "ppLabelTotalGrupo=150,00", "ppLabelNomeDlpa=APLICAÇÕES", "ppLabelTotal=30,00",
                   "ppLabelNomeTotalGrupo=Total APLICAÇÕES", "ppLabelTotalGrupo=30,00",
                   "ppLabelNomeDlpa=VARIAÇÃO DO CAPITAL", "ppLabelNomeTotalGrupo=Total VARIAÇÃO DO CAPITAL",
                   "ppLabelTotalGrupo=5,00"}));
  EXPECT_EQ(textsOf(printed, "defTitulo"), QStringList{"ORIGENS E APLICAÇÕES"});
  EXPECT_EQ(textsOf(printed, "ppLabelPeriodo"), QStringList{"Período de : 01/05/2024 à 31/05/2024"});
  EXPECT_EQ(textsOf(printed, "defNumeroPagina"), QStringList{"0001"});
}

// A DLPA statement: a totalling line prints the formula lines since the
// previous totalling line plus its own value, and the subtotal starts again.
TEST_F(StatementPrintTest, DlpaTotallingLinePrintsTheRunningSubtotal) {
  // The first totalling line prints 100 + 30 + 5 = 135, while its footer shows only its own 5.
  // RESERVAS closes with 7 + 3 = 10. The last totalling line has C(4) - C(4) = 0, so its footer
  // with 0,00 is all that is left of it.
  statement(1, "06", "rbDlpa.rtm");
  line(1, {1, "1", "SALDO DE @AnoAnterior", "1"}, {"C(1)"});
  // The marker is in capitals here and still has to be replaced by the year of the period.
  line(1, {2, "2", "LUCRO DE @ANOATUAL", "1"}, {"C(3)"});
  line(1, {3, "3", "SALDO FINAL", "1", 0, "1"}, {"C(4)"});
  line(1, {4, "4", "RESERVAS", "0"});
  line(1, {5, "4.1", "LEGAL", "1", 4}, {"C(5)"});
  line(1, {6, "4.2", "ESTATUTÁRIA", "1", 4}, {"C(6)"});
  line(1, {7, "5", "TOTAL DAS RESERVAS", "1", 0, "1"}, {"C(4) - C(4)"});
  auto r = openReport();
  // Set before the print: it is the number the first page gets, printed with four digits.
  r->def_edtZodadInicial = 7;
  const auto printed = print(*r, 1);
  // ppLabelTotal2 is listed although no text of it is expected, so a value printed there for a
  // sub-line would break the sequence.
  EXPECT_EQ(sequence(printed, {"ppLabelNomeDlpa", "ppLabelTotal1", "ppLabelNome", "ppLabelTotal2",
                               "ppLabelTotalGrupo"}),
            (QStringList{"ppLabelNomeDlpa=SALDO DE 2023", "ppLabelTotalGrupo=100,00",
                         "ppLabelNomeDlpa=LUCRO DE 2024", "ppLabelTotalGrupo=30,00",
                         "ppLabelNomeDlpa=SALDO FINAL", "ppLabelTotal1=135,00", "ppLabelTotalGrupo=5,00",
                         "ppLabelNomeDlpa=RESERVAS", "ppLabelNome=    LEGAL", "ppLabelNome=    ESTATUTÁRIA",
                         "ppLabelTotalGrupo=10,00", "ppLabelTotalGrupo=0,00"}));
  // A line worth 0 prints no band, but its group footer still prints.
  EXPECT_EQ(textsOf(printed, "ppLabelNomeTotalGrupo").last(), QStringLiteral("Total TOTAL DAS RESERVAS"));
  EXPECT_EQ(textsOf(printed, "defNumeroPagina"), QStringList{"0007"});
  EXPECT_EQ(textsOf(printed, "ppLabelDataSaldoAtual"), QStringList{"31/05/2024"});
}

TEST_F(StatementPrintTest, DmplFillsTenColumnsWithDashesForZeroAndTotalsThem) {
  statement(1, "07", "rbDmpl.rtm");
  // The n-th formula of a line fills column n. The row adds up to 100 + 50 + 30 + 5 + 7 + 3 + 50 =
  // 245, the three C(9) columns giving 0.
  line(1, {1, "1", "SALDO EM 31/12/@AnoAnterior", "1"},
       {"C(1)", "C(9)", "C(2)", "C(3)", "C(9)", "C(4)", "C(5)", "C(6)", "C(9)", "C(1) - C(2)"});
  line(1, {2, "2", "MUTAÇÕES", "0"});
  // A single formula fills column 1 only, so this line adds 5 to that column and 5 to the total.
  line(1, {3, "2.1", "AJUSTE", "1", 2}, {"C(4)"});
  // Ten formulas of 0 leave the totalling line with nothing of its own, so what it prints are the
  // sums of the columns: 100 + 5 = 105 in the first and 245 + 5 = 250 in the total.
  line(1, {4, "3", "SALDO FINAL", "1", 0, "1"}, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
  auto r = openReport();
  const auto printed = print(*r, 1);
  // The first line and the totalling line, column by column; the group
  // line and "AJUSTE" print nothing in the columns AJUSTE has no formula for.
  const struct {
    const char* label;
    QStringList texts;
  } columns[] = {{"ppLabelExp1", {"100,00", "5,00", "105,00"}},
                 {"ppLabelExp2", {"-", "-"}},
                 {"ppLabelExp3", {"50,00", "50,00"}},
                 {"ppLabelExp4", {"30,00", "30,00"}},
                 {"ppLabelExp5", {"-", "-"}},
                 {"ppLabelExp6", {"5,00", "5,00"}},
                 {"ppLabelExp7", {"7,00", "7,00"}},
                 {"ppLabelExp8", {"3,00", "3,00"}},
                 {"ppLabelExp9", {"-", "-"}},
                 {"ppLabelExp10", {"50,00", "50,00"}},
                 {"ppLabelTotalDmpl", {"245,00", "-", "5,00", "250,00"}}};
  // In the total column the group line does print, as a dash between 245,00 and 5,00.
  for (const auto& c : columns)
    EXPECT_EQ(textsOf(printed, c.label), c.texts) << c.label;
  // Alignment goes with the text: a dash is centred, a figure is set to the right so that the
  // decimals line up.
  for (const PrintedText& p : printed) {
    if (p.component.startsWith(QLatin1String("ppLabelExp")) || p.component == u"ppLabelTotalDmpl") {
      EXPECT_EQ(p.alignment, p.text == u"-" ? HAlign::Center : HAlign::Right) << p.component.toStdString();
    }
  }
  EXPECT_EQ(textsOf(printed, "ppLabelNomeDmpl"),
            (QStringList{"SALDO EM 31/12/2023", "MUTAÇÕES", "    AJUSTE", "SALDO FINAL"}));
}

// A grade far deeper than any statement drawn in the editor (a copied or
// hand-edited row) still prints: the doubling indent stops at a page's width.
TEST_F(StatementPrintTest, DmplLineWithAnAbsurdGradePrintsWithABoundedIndent) {
  statement(1, "07", "rbDmpl.rtm");
  line(1, {1, "1", "ATIVO", "0"});
  line(1, {2, "1.1", "CAIXA", "1", 1}, {"C(1)"});
  // line() works out the grade from the dots in the code, 2 for "1.1", so an odd grade has to be
  // written afterwards. This test has one statement, so the item number alone picks the row.
  exec(QStringLiteral("update DEMONSTRATIVO_ITEM set DI_GRAU = 32000 where ID_ITEM = 2"));
  auto r = openReport();
  const QStringList names = textsOf(print(*r, 1), "ppLabelNomeDmpl");
  // Stops before names[1] is read if the line did not print.
  ASSERT_EQ(names.size(), 2);
  EXPECT_EQ(names[1].trimmed(), QStringLiteral("CAIXA"));
  // The limit covers indent and name together. Without a bound, doubling for 32000 grades would
  // ask for a text no memory could hold.
  EXPECT_LT(names[1].size(), 1024);
}

// Statement A has an appended statement: its sub-lines print the current and
// the earlier value and the variation, a row with both 0 is left out.
// Statement B, printed next by the same form, has none.
TEST_F(StatementPrintTest, AppendedStatementPrintsOnlyWithItsOwnStatement) {
  statement(1, "02", "rbDoar.rtm", db::Value(), "A");
  line(1, {1, "1", "ORIGENS", "1"}, {"C(3)"});
  // The parent 1 is what makes this the appended statement of A. CAIXA shows 100 - 80 = 20 as its
  // variation. ESTOQUE has 5 now and 0 a year earlier and is kept, since a row is dropped only
  // when both are 0.
  statement(2, "02", "rbDoar.rtm", 1, "CAPITAL CIRCULANTE");
  line(2, {1, "1", "ATIVO CIRCULANTE", "0"});
  line(2, {2, "1.1", "CAIXA", "1", 1}, {"C(1)"});
  line(2, {3, "1.2", "SEM SALDO", "1", 1}, {"C(9)"});
  line(2, {4, "1.3", "ESTOQUE", "1", 1}, {"C(4)"});
  statement(3, "02", "rbDoar.rtm", db::Value(), "B");
  line(3, {1, "1", "ORIGENS B", "1"}, {"C(3)"});
  auto r = openReport();
  const auto a = print(*r, 1);
  EXPECT_EQ(r->appendedName(), QStringLiteral("CAPITAL CIRCULANTE"));
  EXPECT_EQ(textsOf(a, "ppLabelTituloRodape"), QStringList{"CAPITAL CIRCULANTE"});
  EXPECT_EQ(
      sequence(a, {"ppLabelContaRodape", "ppLabelSaldoAtual", "ppLabelSaldoAnterior", "ppLabelVariacao"}),
      (QStringList{"ppLabelContaRodape=CAIXA", "ppLabelSaldoAnterior=80,00", "ppLabelSaldoAtual=100,00",
                   "ppLabelVariacao=20,00", "ppLabelContaRodape=ESTOQUE", "ppLabelSaldoAnterior=0,00",
                   "ppLabelSaldoAtual=5,00", "ppLabelVariacao=5,00"}));

  // The same form is used again on purpose: the name and rows of the appended statement from the
  // first print have to be gone.
  const auto b = print(*r, 3);
  EXPECT_TRUE(r->appendedName().isEmpty());
  EXPECT_EQ(r->appendedValues().rowCount(), 0);
  EXPECT_TRUE(textsOf(b, "ppLabelContaRodape").isEmpty());
  EXPECT_TRUE(textsOf(b, "ppLabelTituloRodape").isEmpty());
  // B has a single line, which is therefore also its last, so its 30 is not printed on the line.
  EXPECT_EQ(textsOf(b, "ppLabelTotal"), QStringList{}); // the last line of a "02"
  EXPECT_EQ(textsOf(b, "ppLabelNomeDlpa"), QStringList{"ORIGENS B"});
}

// "10" is also the beginning of "100" and "100.1", so picking sub-lines by the bare code would put
// SOB CEM under DEZ as well. The separating dot has to count.
TEST_F(StatementPrintTest, SubLinesOfACodeDoNotTakeALongerCodeWithTheSamePrefix) {
  statement(1, "02", "rbDoar.rtm");
  line(1, {1, "10", "DEZ", "0"});
  line(1, {2, "10.1", "SOB DEZ", "1", 1}, {"C(1)"});
  line(1, {3, "100", "CEM", "0"});
  line(1, {4, "100.1", "SOB CEM", "1", 3}, {"C(2)"});
  auto r = openReport();
  const auto printed = print(*r, 1);
  EXPECT_EQ(sequence(printed, {"ppLabelNomeDlpa", "ppLabelNome"}),
            (QStringList{"ppLabelNomeDlpa=DEZ", "ppLabelNome=    SOB DEZ", "ppLabelNomeDlpa=CEM",
                         "ppLabelNome=    SOB CEM"}));
  // The same rule checked on the value table itself: with line "10" current, the visible rows are
  // its sub-lines, without "10" itself.
  auto& values = r->mainValues();
  values.setCurrentLine(1, 1, 1, QStringLiteral("10"));
  QStringList under;
  for (const db::Row& row : values.visibleRows())
    under << row.value(QStringLiteral("DI_ORDEM")).toString();
  EXPECT_EQ(under, QStringList{"10.1"});
}

// A template name read from the database stays a bare name in the reports
// folder; anything else is refused before a file is opened.
TEST_F(StatementPrintTest, TemplateNameWithAPathIsRefusedAndNothingPrints) {
  // The refused names cover a step up with either slash, a subfolder, a drive prefix, an absolute
  // path, another extension and an extension with no name before it. The last part puts a plain
  // name back and expects it to be accepted, so the test cannot pass just because everything is
  // refused.
  statement(1, "02", "rbDoar.rtm");
  line(1, {1, "1", "ORIGENS", "1"}, {"C(1)"});
  auto r = openReport();
  ld::test::CountingReportOutput output;
  // The output counts the runs, which shows whether a print was started at all.
  r->setOutput(&output);
  const QString folder = r->reportsFolder();
  const char* const refused[] = {"../x.rtm",   "..\\x.rtm", "sub/x.rtm", "C:x.rtm",
                                 "/tmp/x.rtm", "x.txt",     ".rtm"};
  for (const char* name : refused) {
    exec(QStringLiteral(
             "update DEMONSTRATIVO set DE_RELATORIO = :R where ID_EMPRESA = 1 and ID_DEMONSTRATIVO = 1"),
         {{"R", QString::fromLatin1(name)}});
    // The form is created again after the update so that it takes the new template name from the
    // row.
    r->FormCreate();
    presenter.clear();
    ASSERT_TRUE(r->selectStatement(1));
    // Goes through the button, so the refusal is tested along the whole path from checking to
    // printing, and one message is all the user gets.
    r->def_btnVisualizarClick();
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Modelo de relatório inválido: [") +
                                             QString::fromLatin1(name) + QLatin1Char(']')})
        << name;
    // The refused name must not reach the report either: its template path still lies in the
    // reports folder.
    EXPECT_TRUE(r->report().templateFileName().startsWith(folder)) << name;
    EXPECT_FALSE(r->report().templateFileName().contains(QLatin1String(".."))) << name;
  }
  // Counted after all the clicks, so not one of the refused names led to a run.
  EXPECT_EQ(output.runs, 0);

  exec(QStringLiteral("update DEMONSTRATIVO set DE_RELATORIO = 'rbDoar.rtm' where ID_DEMONSTRATIVO = 1"));
  r->FormCreate();
  presenter.clear();
  ASSERT_TRUE(r->selectStatement(1));
  EXPECT_TRUE(r->ValidateParameters() && r->BuildData()) << presenter.texts().join(u'|').toStdString();
  // The name is appended straight to the folder, which therefore has to end with a slash, as the
  // one set in the fixture does.
  EXPECT_EQ(r->report().templateFileName(), folder + QStringLiteral("rbDoar.rtm"));
}

TEST_F(StatementPrintTest, FormulaErrorDuringTheBuildStopsThePrint) {
  statement(1, "02", "rbDoar.rtm");
  // C(1) is 100 and C(9) counts as 0, so the division fails while the values are being built,
  // after the parameters were accepted.
  line(1, {1, "1", "ORIGENS", "1"}, {"C(1) / C(9)"});
  auto r = openReport();
  ld::test::CountingReportOutput output;
  r->setOutput(&output);
  ASSERT_TRUE(r->selectStatement(1));
  r->def_btnVisualizarClick();
  // One message, with the formula shown in figures, so the user can see which division failed. The
  // index below is safe to read only because this assertion stops the test on an empty list.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().first().contains(QStringLiteral("100,00 / 0,00")))
      << presenter.texts().first().toStdString();
  EXPECT_EQ(output.runs, 0);
}

// CORRENTE prints name, formula in figures and result: 100 / 50 = 2, with four decimals. The same
// formatted result replaces @Total in the comment. SEM VALOR is worth 0 and prints neither a line
// nor a comment.
TEST_F(StatementPrintTest, PerformanceLinesShowFormulaValueAndComment) {
  statement(1, "01", "rbDesempenho.rtm", db::Value(), "DESEMPENHO", "Índices do período");
  line(1, {1, "1", "LIQUIDEZ", "0"});
  line(1, {2, "1.1", "CORRENTE", "1", 1, "0", "Cada real devido tem @Total de cobertura"}, {"C(1) / C(2)"});
  line(1, {3, "1.2", "SEM VALOR", "1", 1}, {"C(9)"});
  auto r = openReport();
  const auto printed = print(*r, 1);
  EXPECT_EQ(textsOf(printed, "ppLabelNome"), QStringList{"CORRENTE = 100,00 / 50,00 = 2,0000"});
  EXPECT_EQ(textsOf(printed, "ppMemoComentario"), QStringList{"Cada real devido tem 2,0000 de cobertura"});
  EXPECT_EQ(textsOf(printed, "ppMemoLegenda"), QStringList{"Índices do período"});
}

// RECEITAS has no sub-lines and prints its own formula. LIQUIDEZ gives way to CORRENTE, and SEM
// SUBLINHAS, with neither sub-lines nor a formula, prints nothing.
TEST_F(StatementPrintTest, PerformanceTopLevelFormulaLineShowsItsOwnValue) {
  statement(1, "01", "rbDesempenho.rtm", db::Value(), "DESEMPENHO");
  line(1, {1, "1", "RECEITAS", "1"}, {"( C(1) )"});
  line(1, {2, "2", "LIQUIDEZ", "0"});
  line(1, {3, "2.1", "CORRENTE", "1", 2}, {"C(1) / C(2)"});
  line(1, {4, "3", "SEM SUBLINHAS", "0"});
  auto r = openReport();
  const auto printed = print(*r, 1);
  // A group line shows its sub-lines only; a line without any shows itself.
  EXPECT_EQ(textsOf(printed, "ppLabelNome"),
            (QStringList{"RECEITAS = ( 100,00 ) = 100,0000", "CORRENTE = 100,00 / 50,00 = 2,0000"}));
}

// Unlike in the DOAR layout, the group line carries its total, 100 + 30 = 130, and the footer
// repeats it. RECEITAS is the last line and still shows its 50.
TEST_F(StatementPrintTest, GroupFootersTotalTheirFormulaLinesInTheDefaultLayout) {
  statement(1, "00", "rbPersonalizado.rtm");
  line(1, {1, "1", "ATIVO", "0"});
  line(1, {2, "1.1", "CAIXA", "1", 1}, {"C(1)"});
  line(1, {3, "1.2", "BANCOS", "1", 1}, {"C(3)"});
  line(1, {4, "2", "RECEITAS", "1"}, {"( C(2) )"});
  auto r = openReport();
  const auto printed = print(*r, 1);
  EXPECT_EQ(sequence(printed, {"ppLabelNomeDlpa", "ppLabelTotal", "ppLabelNome", "ppLabelSaldo",
                               "ppLabelNomeTotalGrupo", "ppLabelTotalGrupo"}),
            (QStringList{"ppLabelNomeDlpa=ATIVO", "ppLabelTotal=130,00", "ppLabelNome=    CAIXA",
                         "ppLabelSaldo=100,00", "ppLabelNome=    BANCOS", "ppLabelSaldo=30,00",
                         "ppLabelNomeTotalGrupo=Total ATIVO", "ppLabelTotalGrupo=130,00",
                         "ppLabelNomeDlpa=RECEITAS", "ppLabelTotal=50,00",
                         "ppLabelNomeTotalGrupo=Total RECEITAS", "ppLabelTotalGrupo=50,00"}));
}

// VAZIO is 0 on both dates and is left out. ATIVO has no formula, so its earlier balance of 80 is
// that of CAIXA, which explains the two equal figures at the end.
TEST_F(StatementPrintTest, ComparativeBalanceShowsBothDatesAndGroupLinesInBold) {
  statement(1, "08", "rbBalancoComparativo.rtm");
  line(1, {1, "1", "ATIVO", "0"});
  line(1, {2, "1.1", "CAIXA", "1", 1}, {"C(1)"});
  line(1, {3, "1.2", "VAZIO", "1", 1}, {"C(9)"});
  auto r = openReport();
  // February of a leap year is chosen for the earlier date: 29/02/2024 has no counterpart in 2023
  // and has to become 28/02/2023.
  r->def_datInicial = QDate(2024, 2, 1);
  r->def_datFinal = QDate(2024, 2, 29);
  const auto printed = print(*r, 1);
  EXPECT_EQ(textsOf(printed, "ppLabelDataSaldoAnterior"), QStringList{"28/02/2023"});
  EXPECT_EQ(textsOf(printed, "ppLabelDataSaldoAtual"), QStringList{"29/02/2024"});
  QStringList names;
  for (const PrintedText& p : printed)
    if (p.component == u"ppLabelNomeBalanco") names << p.text + (p.bold ? QStringLiteral(" [b]") : QString());
  EXPECT_EQ(names, (QStringList{"ATIVO [b]", "  CAIXA"}));
  EXPECT_EQ(textsOf(printed, "ppLabelSaldoAnterior"), (QStringList{"80,00", "80,00"}));
}

// Each of the seven templates prints a small statement: a group line and
// its sub-line, named by the layout's own label; the shaded rows alternate
// white and the zebra colour.
TEST_F(StatementPrintTest, EveryLayoutPrintsTheStatement) {
  const struct {
    const char* tipo;
    const char* templateName;
    const char* nameLabel;
    QStringList names;
    bool shaded;
  } layouts[] = {
      {"00", "rbPersonalizado.rtm", "ppLabelNome", {"    CAIXA"}, true},
      {"01", "rbDesempenho.rtm", "ppLabelNome", {"CAIXA = 100,00 = 100,0000"}, false},
      {"02", "rbDoar.rtm", "ppLabelNome", {"    CAIXA"}, true},
      {"05", "rbLalur.rtm", "ppDBTextNome", {"ATIVO", "CAIXA"}, true},
      {"06", "rbDlpa.rtm", "ppLabelNome", {"    CAIXA"}, true},
      {"07", "rbDmpl.rtm", "ppLabelNomeDmpl", {"ATIVO", "    CAIXA"}, true},
      {"08", "rbBalancoComparativo.rtm", "ppLabelNomeBalanco", {"ATIVO", "  CAIXA"}, true},
  };
  int code = 0;
  for (const auto& l : layouts) {
    // Every layout gets a statement number of its own, since all of them are written to the same
    // database. The report is opened after the rows are written, so that it finds them.
    ++code;
    statement(code, l.tipo, l.templateName, db::Value(), "LAYOUT");
    line(code, {1, "1", "ATIVO", "0"});
    line(code, {2, "1.1", "CAIXA", "1", 1}, {"C(1)"});
    auto r = openReport();
    const auto printed = print(*r, code);
    EXPECT_EQ(textsOf(printed, "defTitulo"), QStringList{"LAYOUT"}) << l.templateName;
    EXPECT_EQ(textsOf(printed, l.nameLabel), l.names) << l.templateName;
    // The line and its sub-line: white first, then the zebra colour (the
    // detail and sub-detail rows share one flag).
    const QStringList shades = l.shaded ? QStringList{"#ffffff", "#c4d7ea"} : QStringList{};
    // print() empties fills before each run, so this holds the boxes of the current layout alone.
    // For the performance layout the empty list means that no filled box may be drawn.
    EXPECT_EQ(fills, shades) << l.templateName;
  }
}

} // namespace
} // namespace ld::test::statements
