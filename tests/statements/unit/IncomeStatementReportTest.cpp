// The income statement's report logic over rows of the test's own: the
// date checks, the printed totals' captions by model, the grade filter, the
// DLPA's three lines, text mode and a failed open that prints nothing.

#include "statements/IncomeStatementReport.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/TextPrinter.h"
#include "tests/support/RecordingPresenter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ld;
using ld::statements::DreModel;
using ld::statements::IncomeStatementReport;

namespace {

// The column order of the rows built below: rowsOf passes its values by position, so a column
// added or moved here must be added or moved there too.
const QStringList kFields{"ID_PLANO", "PL_COD_ORDEM", "PL_DESCRICAO",  "PL_GRAU",
                          "PL_SINAL", "PL_TIPO",      "PL_SALDO_ATUAL"};

// The amounts are written with a point whatever the locale. The result is dereferenced unchecked,
// so a literal that does not parse must not be passed.
Money dreAmount(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

// One row of a scripted statement. The id tells its kind: a number for an account, nullopt for a
// group's total and 0 for a spacer.
struct Line {
  std::optional<int> id; // nullopt: a total
  const char* description;
  const char* grade;
  const char* type; // nullptr: NULL (spacers)
  const char* amount;
};

// Turns the lines into rows in the order given, which matters because totals belong to the group
// read before them. A missing id or type becomes NULL.
std::unique_ptr<report::MemoryDataSource> rowsOf(const std::vector<Line>& lines) {
  auto source = std::make_unique<report::MemoryDataSource>(kFields);
  for (const Line& l : lines) {
    // The id is tested before it is dereferenced, since a total has none. A spacer's amount is
    // stored as NULL, so the "0" written in its line is not used.
    const bool spacer = l.id && *l.id == 0;
    source->addRow({l.id ? db::Value(*l.id) : db::Value(), db::Value(QString()),
                    db::Value(QString::fromUtf8(l.description)), db::Value(QString::fromLatin1(l.grade)),
                    db::Value(QStringLiteral("C")),
                    l.type ? db::Value(QString::fromLatin1(l.type)) : db::Value(),
                    spacer ? db::Value() : db::Value(dreAmount(l.amount))});
  }
  return source;
}

// January: revenue 1000, cost 400 (with a grade-5 sub-account), expense 100,
// non-operating 50, both provisions and the final line.
const std::vector<Line> kJanuary{
    {10, "RECEITAS", "3", "1", "1000"},
    {std::nullopt, "", "", "1", "1000"},
    {0, "", "", nullptr, "0"},
    {20, "CUSTOS", "3", "0", "400"},
    {21, "        CUSTO DA MERCADORIA", "5", "0", "400"},
    {std::nullopt, "", "", "0", "600"},
    {0, "", "", nullptr, "0"},
    {30, "DESPESAS", "4", "2", "100"},
    {std::nullopt, "", "", "2", "500"},
    {0, "", "", nullptr, "0"},
    {40, "NAO OPERACIONAIS", "3", "3", "50"},
    {std::nullopt, "", "", "3", "550"},
    {0, "", "", nullptr, "0"},
    {50, "        PROVISAO CSLL", "5", "S", "55"},
    {std::nullopt, "", "", "S", "495"},
    {0, "", "", nullptr, "0"},
    {60, "        PROVISAO IRPJ", "5", "R", "45"},
    {std::nullopt, "", "", "R", "450"},
    {0, "", "", nullptr, "0"},
    {999999, "LUCRO LIQUIDO DO PERIODO = >", "", "T", "450"},
};

// From the exercise start to the day before: the non-operating group's
// account was read after the expenses' total and has no total of its own.
const std::vector<Line> kEarlier{
    {10, "RECEITAS", "3", "1", "700"},
    {std::nullopt, "", "", "1", "700"},
    {0, "", "", nullptr, "0"},
    {30, "DESPESAS", "4", "2", "400"},
    {std::nullopt, "", "", "2", "300"},
    {0, "", "", nullptr, "0"},
    {40, "NAO OPERACIONAIS", "3", "3", "80"},
    {0, "", "", nullptr, "0"},
    {50, "        PROVISAO CSLL", "5", "S", "30"},
    {std::nullopt, "", "", "S", "270"},
    {0, "", "", nullptr, "0"},
    {999999, "LUCRO LIQUIDO DO PERIODO = >", "", "T", "270"},
};

// Replaces the two database reads of the report with scripted rows and failures, while the date
// checks, totals and printing stay those of the base class. The using declaration makes
// setCompanyRow callable from the tests.
class ScriptedStatement : public IncomeStatementReport {
public:
  using IncomeStatementReport::IncomeStatementReport;
  using IncomeStatementReport::setCompanyRow;

  // Copies of the constants, so a test can change rows for itself and assign kJanuary again
  // afterwards.
  std::vector<Line> period = kJanuary;
  std::vector<Line> earlier = kEarlier;
  // The date ranges asked for, in call order. A read that then fails is recorded too.
  std::vector<std::pair<QDate, QDate>> reads;
  // When not empty, statement reads throw this text, whichever range they ask for.
  QString failure;
  // When not empty, just the read of the months before the period throws; the period's own read
  // still succeeds.
  QString earlierFailure;

  bool configured = true;

protected:
  bool readConfigured() override { return configured; }
  std::unique_ptr<report::MemoryDataSource> readStatement(const QDate& start, const QDate& end) override {
    reads.emplace_back(start, end);
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    // The earlier range is known by its dates: it starts with the exercise and ends before the
    // first day of the period. With the period starting on 1 February, a read from 1 to 31 January
    // gets the earlier rows. A one-day period on the exercise's first day does not match, because
    // its end is not before its start.
    const bool before = start == ExerciseStart && end < def_datInicial;
    if (before && !earlierFailure.isEmpty()) throw std::runtime_error(earlierFailure.toStdString());
    return rowsOf(before ? earlier : period);
  }
};

// Counts the outputs that reach the user, whether preview, printer or text. A count of 0 after a
// click therefore means that the report stopped before printing.
class RecordingOutput : public fw::ReportFormOutput {
public:
  int runs = 0;
  bool raisePreview() override { return false; }
  void showPreview(std::shared_ptr<report::PreviewDocument>, const QString&, bool) override { ++runs; }
  void stopPreviewGeneration() override {}
  void printReport(report::PageProducer&) override { ++runs; }
  void printText(const std::vector<report::TextPage>&, const report::TextPrinterOptions&) override { ++runs; }
  void openDesigner() override {}
};

// A drawn text with the template component that drew it and its page, counted from 1.
struct Printed {
  int page;
  QString component;
  QString text;
};

class IncomeStatementTest : public ::testing::Test {
protected:
  void SetUp() override {
    header.LastGrau = 5;
    header.CompanyLegalName = QString::fromUtf8("COMÉRCIO SÃO JOÃO LTDA");
    header.HeadOfficeCNPJ = QStringLiteral("12.345.678/0001-95");
    session.Empresa = 12;
    // A fixed clock keeps the results independent of the day the tests run.
    dre.setClock([] { return QDateTime(QDate(2024, 2, 10), QTime(9, 15, 0)); });
    // The exercise starts a month before the period, which leaves 1 to 31 January as the earlier
    // range that the DLPA reads.
    dre.ExerciseStart = QDate(2024, 1, 1);
    dre.def_datInicial = QDate(2024, 2, 1);
    dre.def_datFinal = QDate(2024, 2, 29);
    dre.CurrencyName = QStringLiteral("REAL");
    // These are the ids of the two provision rows in kJanuary and kEarlier. The grade filter and
    // the DLPA recognise provisions by them, so they must change together with the rows.
    dre.ProvisionCs = 50;
    dre.ProvisionIr = 60;
  }

  // Takes an amount written as 1.234,56 and gives it the separators the report uses, so the
  // expectations hold under other format settings.
  QString local(const char* text) const {
    const report::FormatSettings settings = dre.formatSettings();
    QString out;
    // The characters are replaced in one pass. Two successive replacements could change a
    // separator that had just been put in.
    for (const QChar c : QString::fromLatin1(text))
      out += c == u'.' ? settings.thousandSeparator : c == u',' ? settings.decimalSeparator : c;
    return out;
  }

  // Opens the data, loads the template and draws it page by page, keeping the texts in drawing
  // order. Options of the report must be set before the call, because the data is read again on
  // each run.
  std::vector<Printed> runTemplate() {
    EXPECT_TRUE(dre.OpenReportData());
    report::Report& r = dre.report();
    r.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/statements/reports/rbDRE.rtm"));
    r.loadTemplate();
    EXPECT_TRUE(r.reportTemplate().validate().isEmpty());
    r.setFormatSettings(dre.formatSettings());
    std::vector<Printed> printed;
    const auto producer = r.start();
    report::PageDrawing page;
    // The same page object is filled again by each nextPage call, so its texts are copied out
    // before the next one. The loop ends when the producer has no further page.
    for (int number = 1; producer->nextPage(page); ++number)
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          printed.push_back({number, text->component, text->text});
    return printed;
  }

  // A component that drew nothing gives an empty list, which the tests use to show that a line was
  // not printed.
  static QStringList textsOf(const std::vector<Printed>& printed, const QString& component) {
    QStringList out;
    for (const Printed& p : printed)
      if (p.component == component) out << p.text;
    return out;
  }

  // Text mode's pages as plain text.
  std::vector<QStringList> runText() {
    EXPECT_TRUE(dre.OpenReportData());
    dre.PrintTextMode();
    std::vector<QStringList> pages;
    for (const report::TextPage& page : dre.def_TextPrint.pages())
      pages.push_back(report::toPlainText(page, dre.def_TextPrint.options()).split(u'\n'));
    return pages;
  }

  QTemporaryDir dir;
  fw::CompanyHeader header;
  // The scoped header and the members below it are built on the ones declared above. Members are
  // destroyed in reverse order, so this order keeps the header, session and modules alive as long
  // as their users.
  fw::ScopedCompanyHeader scopedHeader{header};
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  ScriptedStatement dre{session, modules};
};

TEST_F(IncomeStatementTest, DateChecksRefuseInOrderAndReadNothing) {
  // The last case has both dates equal to the exercise start and must pass: neither a one-day
  // period nor a start on the first day is refused.
  const struct {
    QDate start, end;
    const char* message; // nullptr: passes
  } cases[] = {
      {QDate(2024, 3, 2), QDate(2024, 3, 1), "Data Final menor que data Inicial !!!"},
      // Both dates before the exercise: the start's message comes first.
      {QDate(2023, 12, 1), QDate(2023, 12, 31), "Data Inicial Inferior ao ano Exercício !!!"},
      {QDate(2023, 12, 31), QDate(2024, 1, 31), "Data Inicial Inferior ao ano Exercício !!!"},
      {QDate(2024, 1, 1), QDate(2024, 1, 1), nullptr},
  };
  dre.setTextMode(true);
  for (const auto& c : cases) {
    // The presenter and the list of reads both accumulate, so they are emptied before each case.
    presenter.clear();
    dre.reads.clear();
    dre.def_datInicial = c.start;
    dre.def_datFinal = c.end;
    RecordingOutput output;
    // The report holds the address of a local object. It is set back to nullptr before the
    // object's scope ends, or the report would keep a dangling pointer.
    dre.setOutput(&output);
    dre.def_btnPrinterClick();
    if (c.message) {
      EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.message)})
          << c.start.toString().toStdString();
      EXPECT_TRUE(dre.reads.empty());
      EXPECT_EQ(output.runs, 0);
    } else {
      EXPECT_TRUE(presenter.texts().isEmpty());
      // One read is enough here because the DLPA, which needs the earlier months too, is off.
      EXPECT_EQ(dre.reads.size(), 1u);
      EXPECT_EQ(output.runs, 1);
    }
    dre.setOutput(nullptr);
  }
  // The end before the exercise with the start inside it: the order of the
  // checks makes the first one answer, so the third only guards the data.
  dre.ExerciseStart = QDate(2024, 2, 1);
  dre.def_datInicial = QDate(2024, 2, 1);
  dre.def_datFinal = QDate(2024, 1, 31);
  presenter.clear();
  EXPECT_FALSE(dre.ValidateDates());
  EXPECT_EQ(presenter.texts().value(0), QStringLiteral("Data Final menor que data Inicial !!!"));
}

TEST_F(IncomeStatementTest, TotalsAreCaptionedByTheGroupReadBeforeThemInBothModels) {
  // The total rows of kJanuary have an empty description, so their captions can only come from the
  // group's type. The six totals follow the types 1, 0, 2, 3, S and R.
  const std::vector<Printed> model1 = runTemplate();
  EXPECT_EQ(textsOf(model1, QStringLiteral("ppTotal")),
            (QStringList{"RECEITA LIQUIDA  = > ", "LUCRO BRUTO  = > ", "LUCRO OPERACIONAL = > ",
                         "LUCRO DO PERIODO = > ", "LUCRO ANTES DO IMPOSTO DE RENDA  = > ",
                         "LUCRO DEPOIS DO IMPOSTO DE RENDA  = > "}));
  EXPECT_TRUE(textsOf(model1, QStringLiteral("ppDBDescricao"))
                  .contains(QStringLiteral("LUCRO LIQUIDO DO PERIODO = >")));
  EXPECT_EQ(dre.periodResult(), dreAmount("450"));

  // In the second model the expenses' total becomes the result before both taxes, and the totals
  // after the provisions S and R are left out, which leaves four.
  dre.rdgModeloDRE = DreModel::Modelo2;
  const std::vector<Printed> model2 = runTemplate();
  EXPECT_EQ(textsOf(model2, QStringLiteral("ppTotal")),
            (QStringList{"RECEITA LIQUIDA  = > ", "LUCRO BRUTO  = > ", "RESULTADO ANTES DO IR E CSLL = > ",
                         "LUCRO DO PERIODO = > "}));
  // The provisions' results print no amount: 495 and 450 remain only as the
  // final line's amount.
  const QStringList amounts = textsOf(model2, QStringLiteral("ppDBSaldo"));
  // 495 is the amount of the total after the first provision alone. 450 stands in two rows, the
  // total after the second provision and the final line, so one occurrence shows that the total is
  // gone.
  EXPECT_FALSE(amounts.contains(local("495,00")));
  EXPECT_EQ(amounts.count(local("450,00")), 1);
}

TEST_F(IncomeStatementTest, LossCaptionsFollowTheAmountsSign) {
  // A caption tells of a profit only above zero: type "0" with amount 0 already reads PREJUIZO.
  // Net revenue, type "1", keeps its caption even at -5.
  const struct {
    const char* type;
    const char* amount;
    const char* printed;
    const char* text;
  } cases[] = {
      {"0", "-1", "PREJUIZO BRUTO  = > ", "                     PREJUIZO BRUTO  = >"},
      {"0", "0", "PREJUIZO BRUTO  = > ", "                     PREJUIZO BRUTO  = >"},
      {"2", "-1", "PREJUIZO OPERACIONAL = > ", "                PREJUIZO OPERACIONAL = >"},
      {"3", "-0.01", "PREJUIZO DO PERIODO = > ", "                 PREJUIZO DO PERIODO = >"},
      {"S", "-5", "PREJUIZO ANTES DO IMPOSTO DE RENDA  = > ", " PREJUIZO ANTES DO IMPOSTO DE RENDA  = >"},
      {"R", "-5", "PREJUIZO DEPOIS DO IMPOSTO DE RENDA  = > ", " PREJUIZO DEPOIS DO IMPOSTO DE RENDA = >"},
      {"1", "-5", "RECEITA LIQUIDA  = > ", "                    RECEITA LIQUIDA  = >"},
  };
  for (const auto& c : cases) {
    const QString type = QString::fromLatin1(c.type);
    EXPECT_EQ(ld::statements::dreTotalCaption(type, dreAmount(c.amount), DreModel::Modelo1),
              QString::fromLatin1(c.printed))
        << c.type << " " << c.amount;
    // Text captions are filled with blanks on the left to 40 characters and end at the ">",
    // without the printed caption's trailing blank. "RECEITA LIQUIDA  = >" has 20 characters and
    // so gets 20 blanks. The caption for "R" has one blank fewer before its "=", which leaves room
    // for a leading blank within the 40.
    EXPECT_EQ(ld::statements::dreTextTotalCaption(type, dreAmount(c.amount)), QString::fromLatin1(c.text));
    EXPECT_EQ(ld::statements::dreTextTotalCaption(type, dreAmount(c.amount)).size(), 40);
  }
}

TEST_F(IncomeStatementTest, GradeFilterKeepsTotalsAndBothProvisions) {
  // The filter lists the grades to show, separated by semicolons. Under "3;4" the grade-5 cost
  // sub-account disappears while both grade-5 provisions remain. The final line has no grade and
  // still prints.
  const struct {
    const char* filter;
    QStringList shown;
  } cases[] = {
      {"3;4",
       {"RECEITAS", "CUSTOS", "DESPESAS", "NAO OPERACIONAIS", "        PROVISAO CSLL",
        "        PROVISAO IRPJ", "LUCRO LIQUIDO DO PERIODO = >"}},
      {"5",
       {"        CUSTO DA MERCADORIA", "        PROVISAO CSLL", "        PROVISAO IRPJ",
        "LUCRO LIQUIDO DO PERIODO = >"}},
      {"4", {"DESPESAS", "        PROVISAO CSLL", "        PROVISAO IRPJ", "LUCRO LIQUIDO DO PERIODO = >"}},
  };
  for (const auto& c : cases) {
    dre.cboGrau = QString::fromLatin1(c.filter);
    const std::vector<Printed> printed = runTemplate();
    EXPECT_EQ(textsOf(printed, QStringLiteral("ppDBDescricao")), c.shown) << c.filter;
    // The totals print whatever the filter hides.
    EXPECT_EQ(textsOf(printed, QStringLiteral("ppTotal")).size(), 6) << c.filter;
  }
  // A provision account of grade 4 under "3" still prints; an account that
  // is not a provision does not.
  EXPECT_TRUE(ld::statements::dreRowShown(QStringLiteral("4"), 60, QStringLiteral("3"), 50, 60));
  // Account 61 has the same grade as account 60 above but is neither of the two provision ids, so
  // the filter hides it.
  EXPECT_FALSE(ld::statements::dreRowShown(QStringLiteral("4"), 61, QStringLiteral("3"), 50, 60));
  // With no provision accounts set, both ids are 0. A row with id 0 must not be taken for a
  // provision because of that match.
  EXPECT_FALSE(ld::statements::dreRowShown(QStringLiteral("4"), 0, QStringLiteral("3"), 0, 0));
}

TEST_F(IncomeStatementTest, DlpaAddsTheEarlierGroupTotalToTheTypedAmountOnAPageOfItsOwn) {
  // The first box adds the DLPA page and the second lets the typed amount count. The amount of 100
  // has an effect only with both on.
  dre.chkImprimirDLPA = true;
  dre.chkInfoSaldoAntDLPA = true;
  dre.edtDLPA = dreAmount("100");
  const std::vector<Printed> printed = runTemplate();
  // The earlier run: exercise start to the day before "Data Inicial".
  ASSERT_EQ(dre.reads.size(), 2u);
  // The statement's own range is read first and the earlier one second, so the DLPA's range is at
  // index 1.
  EXPECT_EQ(dre.reads[1], std::make_pair(QDate(2024, 1, 1), QDate(2024, 1, 31)));
  // 100 + 300 (the expenses' total; the non-operating account row after it
  // and the provisions' rows do not count).
  EXPECT_EQ(dre.dlpa().prior, dreAmount("400"));
  EXPECT_EQ(textsOf(printed, QStringLiteral("ppLabel5")),
            QStringList{QString::fromUtf8("LUCRO ACUMULADO EXERCÍCIO ANTERIOR =>")});
  EXPECT_EQ(textsOf(printed, QStringLiteral("ppLabel13")), QStringList{local("400,00")});
  EXPECT_EQ(textsOf(printed, QStringLiteral("ppLabel7")),
            QStringList{QString::fromUtf8("LUCRO LÍQUIDO DO PERÍODO =>")});
  // The statement's final line (450) counts from the exercise start and so
  // holds the earlier 300: the period line is 150, and the accumulated line
  // is 100 + 450, the earlier months counted once.
  EXPECT_EQ(textsOf(printed, QStringLiteral("ppLabel14")), QStringList{local("150,00")});
  EXPECT_EQ(textsOf(printed, QStringLiteral("ppLabel9")),
            QStringList{QStringLiteral("LUCROS ACUMULADOS =>")});
  EXPECT_EQ(textsOf(printed, QStringLiteral("ppLabel15")), QStringList{local("550,00")});
  // The DLPA starts the second page, which carries its title and no column
  // headings.
  int dlpaPage = 0;
  for (const Printed& p : printed)
    if (p.component == QLatin1String("ppLabel5")) dlpaPage = p.page;
  EXPECT_EQ(dlpaPage, 2);
  // The title and the column heading are checked on whichever page they were drawn, so a heading
  // repeated on the DLPA page would fail here.
  for (const Printed& p : printed) {
    if (p.component == QLatin1String("defTitulo")) {
      EXPECT_EQ(p.text, p.page == 2 ? QString::fromUtf8("Demonstração dos Lucros ou Prejuízos Acumulados")
                                    : QString::fromUtf8("Demonstração de Resultado do Exercício"));
    }
    if (p.component == QLatin1String("ppLabel")) {
      EXPECT_EQ(p.page, 1);
    }
  }

  // Without "Informar saldo anterior DLPA" the typed amount is ignored; a
  // loss before the period turns the captions.
  dre.chkInfoSaldoAntDLPA = false;
  // A loss of 700 before the period and of 200 up to its end: the period
  // itself made 500.
  dre.earlier = {{std::nullopt, "", "", "1", "-700"}, {0, "", "", nullptr, "0"}};
  // The last row is the final line, from which the period's result is taken. The period made -200
  // - (-700) = 500, and the accumulated line is -700 + 500 = -200.
  dre.period.back() = {999999, "PREJUIZO LIQUIDO DO PERIODO = >", "", "T", "-200"};
  const std::vector<Printed> loss = runTemplate();
  EXPECT_EQ(dre.dlpa().prior, dreAmount("-700"));
  EXPECT_EQ(textsOf(loss, QStringLiteral("ppLabel5")),
            QStringList{QString::fromUtf8("PREJUÍZO ACUMULADO EXERCÍCIO ANTERIOR =>")});
  // Negative amounts print in parentheses and without a minus sign.
  EXPECT_EQ(textsOf(loss, QStringLiteral("ppLabel13")), QStringList{local("(700,00)")});
  EXPECT_EQ(textsOf(loss, QStringLiteral("ppLabel7")),
            QStringList{QString::fromUtf8("LUCRO LÍQUIDO DO PERÍODO =>")});
  EXPECT_EQ(textsOf(loss, QStringLiteral("ppLabel14")), QStringList{local("500,00")});
  EXPECT_EQ(textsOf(loss, QStringLiteral("ppLabel9")),
            QStringList{QString::fromUtf8("PREJUÍZOS ACUMULADOS =>")});
  EXPECT_EQ(textsOf(loss, QStringLiteral("ppLabel15")), QStringList{local("(200,00)")});
  // The final line was replaced above, so the January rows are put back before the next run.
  dre.period = kJanuary;

  // The earlier result cannot be read: the error, and no DLPA figures.
  dre.earlierFailure = QStringLiteral("deadlock");
  // runTemplate expects the open to succeed here as well: a failed earlier read reports its error
  // and drops the DLPA amounts, but the statement itself still prints.
  const std::vector<Printed> failed = runTemplate();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Erro ao exibir D.R.E !!! \ndeadlock")});
  EXPECT_TRUE(textsOf(failed, QStringLiteral("ppLabel13")).isEmpty());
  EXPECT_FALSE(textsOf(failed, QStringLiteral("ppDBDescricao")).isEmpty());

  // Turning the DLPA off zeroes the amount and the second box.
  dre.chkInfoSaldoAntDLPA = true;
  // The box is cleared and its click handler called. The handler resets the typed amount and the
  // second box, so neither can count in a later run.
  dre.chkImprimirDLPA = false;
  dre.chkImprimirDLPAClick();
  EXPECT_EQ(dre.edtDLPA, Money());
  EXPECT_FALSE(dre.chkInfoSaldoAntDLPA);
  EXPECT_FALSE(dre.dlpaControlsEnabled());
}

TEST_F(IncomeStatementTest, TextModeHeaderTotalsAndWholeAmounts) {
  // The first page's number, which the heading prints with five digits.
  dre.def_edtZodadInicial = 7;
  dre.period.insert(dre.period.begin(), {11, "RECEITA GRANDE", "3", "1", "1234567.89"});
  const std::vector<QStringList> pages = runText();
  ASSERT_EQ(pages.size(), 1u);
  const QStringList& page = pages[0];
  EXPECT_EQ(page[1].mid(3, 38), QStringLiteral("DEMONSTRACAO DE RESULTADO DO EXERCICIO"));
  EXPECT_EQ(page[1].mid(69), QStringLiteral("Fol.: 00007"));
  // The company number is filled with zeros to four digits, and the accents of the name are
  // dropped in text mode.
  EXPECT_EQ(page[3].mid(3, 29), QStringLiteral("0012 - COMERCIO SAO JOAO LTDA"));
  EXPECT_EQ(page[5].mid(29), QStringLiteral("Periodo de : 01/02/2024 a 29/02/2024"));
  EXPECT_EQ(page[7].mid(45, 5), QStringLiteral("CONTA"));
  // The first row on line 9: description at column 4, grade at 74.
  EXPECT_EQ(page[8].left(17), QStringLiteral("   RECEITA GRANDE"));
  EXPECT_EQ(page[8].mid(73, 1), QStringLiteral("3"));
  // The revenue total on line 11, its caption ending at column 59, its rule
  // on the line above ending at column 77.
  EXPECT_EQ(page[10].left(59),
            QString(19, u' ') + QStringLiteral("                    RECEITA LIQUIDA  = >"));
  const auto itemAt = [&](int line, int column) -> const report::TextItem* {
    for (const report::TextItem& item : dre.def_TextPrint.pages()[0].items)
      if (item.line == line && item.column == column) return &item;
    return nullptr;
  };
  const report::TextItem* rule = itemAt(10, 58);
  ASSERT_NE(rule, nullptr);
  // Twenty characters from column 58 end at column 77.
  EXPECT_EQ(rule->text, QString(20, u'_'));
  // The amount is printed whole, ending where its 10-character field ends
  // (column 72), however long it is.
  const auto amountItem = [&](const QString& text) -> const report::TextItem* {
    // Amounts are filled with blanks inside their field, so the texts are trimmed before they are
    // compared. The first match is returned, or nullptr, which the assertions catch before the
    // item is used.
    for (const report::TextItem& item : dre.def_TextPrint.pages()[0].items)
      if (item.text.trimmed() == text) return &item;
    return nullptr;
  };
  const report::TextItem* big = amountItem(local("1.234.567,89"));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->line, 9);
  // The amount's twelve characters end at column 72 and so start at 61, two columns before the
  // field. A shorter one starts at 63 and is filled to ten characters.
  EXPECT_EQ(big->column + big->text.size() - 1, 72);
  const report::TextItem* small = amountItem(local("1.000,00"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->column, 63);
  EXPECT_EQ(small->text.size(), 10);
  // The period result is the final line's amount.
  EXPECT_EQ(dre.periodResult(), dreAmount("450"));
}

TEST_F(IncomeStatementTest, TextModeDlpaPageAndSignatureDueAtLine59GoesToANewPage) {
  dre.SignReports = true;
  const QStringList names{"CO_NOME", "CO_CPF", "CO_CNPJ", "CO_CRC"};
  // The CNPJ is NULL, so the signature falls back on the CPF, printed with its points and hyphen.
  dre.setCompanyRow(
      db::Row(std::make_shared<const QStringList>(names),
              {db::Value(QStringLiteral("MARIA CONTADORA")), db::Value(QStringLiteral("12345678909")),
               db::Value(), db::Value(QStringLiteral("BA-012345/O"))}));
  // 50 rows from line 9 leave the line counter at 59.
  dre.period.clear();
  // The ids start at 100 to keep clear of 0, which would make a spacer, and of the provision ids
  // 50 and 60. Without total rows, each of the 50 rows takes one line, from 9 to 58.
  for (int i = 0; i < 50; ++i)
    dre.period.push_back({100 + i, "CONTA", "3", "1", "1"});
  std::vector<QStringList> pages = runText();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0][57].left(8), QStringLiteral("   CONTA"));
  EXPECT_FALSE(pages[0].join(u'\n').contains(QStringLiteral("Contador:")));
  EXPECT_EQ(pages[1][11].mid(3, 46), QString(46, u'_'));
  EXPECT_EQ(pages[1][12].mid(3), QStringLiteral("Contador: MARIA CONTADORA"));
  EXPECT_EQ(pages[1][13].mid(3), QStringLiteral("CPF/CNPJ: 123.456.789-09"));
  EXPECT_EQ(pages[1][14].mid(3), QStringLiteral("CRC     : BA-012345/O"));
  EXPECT_EQ(pages[1][1].mid(69), QStringLiteral("Fol.: 00002"));

  // With the DLPA: its own page, its title, three lines two apart.
  dre.period = kJanuary;
  // Without the signature, the second page can only come from the DLPA.
  dre.SignReports = false;
  dre.chkImprimirDLPA = true;
  pages = runText();
  ASSERT_EQ(pages.size(), 2u);
  const QStringList& dlpa = pages[1];
  EXPECT_EQ(dlpa[1].mid(3, 47), QStringLiteral("DEMONSTRACAO DOS LUCROS OU PREJUIZOS ACUMULADOS"));
  EXPECT_TRUE(dlpa[8].startsWith(QStringLiteral("      LUCRO ACUMULADO EXERCICIO ANTERIOR  = >")));
  EXPECT_TRUE(dlpa[10].startsWith(QStringLiteral("      LUCRO LIQUIDO DO PERIODO  = >")));
  // The final line's 450 less the earlier 300; accumulated: 300 + 150.
  EXPECT_TRUE(dlpa[10].endsWith(local("150,00")));
  EXPECT_TRUE(dlpa[12].startsWith(QStringLiteral("      LUCROS ACUMULADOS  = >")));
  EXPECT_TRUE(dlpa[12].endsWith(local("450,00")));
}

TEST_F(IncomeStatementTest, FailedOpenShowsTheErrorAndPrintsNothing) {
  RecordingOutput output;
  dre.setOutput(&output);
  dre.setTextMode(true);
  dre.def_btnPrinterClick();
  // The first click succeeds and leaves figures behind, so what follows shows that a failed open
  // clears them.
  EXPECT_EQ(output.runs, 1);
  dre.failure = QStringLiteral("lock time-out on wait transaction");
  dre.def_btnPrinterClick();
  EXPECT_EQ(output.runs, 1);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Erro ao exibir D.R.E !!! \nlock time-out on wait transaction")});
  // No figures of the earlier run remain to print.
  dre.PrintTextMode();
  for (const report::TextItem& item : dre.def_TextPrint.pages().at(0).items)
    EXPECT_NE(item.text.trimmed(), local("1.000,00"));
  dre.setOutput(nullptr);
}

TEST_F(IncomeStatementTest, WithoutConfiguredAccountsItSaysSoAndPrintsNothing) {
  dre.configured = false;
  RecordingOutput output;
  dre.setOutput(&output);
  // Both buttons are pressed in both modes, and each press gives its own warning, hence two equal
  // texts per pass.
  for (const bool textMode : {true, false}) {
    presenter.clear();
    dre.setTextMode(textMode);
    dre.def_btnPrinterClick();
    dre.def_btnVisualizarClick();
    EXPECT_EQ(presenter.texts(), QStringList(2, IncomeStatementReport::notConfiguredText()));
    EXPECT_EQ(presenter.last().kind, MessageKind::Warning);
  }
  // The check for configured accounts comes before the statement is read, so none of the four
  // presses caused a read.
  EXPECT_TRUE(dre.reads.empty());
  EXPECT_EQ(output.runs, 0);
  dre.setOutput(nullptr);
}

} // namespace
