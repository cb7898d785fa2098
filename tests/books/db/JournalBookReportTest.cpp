// The journal book without its form: the checks before the query, the
// parameters a run gives SP_LIST_LIVRO_DIARIO, the text mode's layout, the
// template's page header and a failed open.

#include "tests/books/db/RangeReportFixture.h"

#include "books/JournalBookReport.h"
#include "platform/report/PageDrawing.h"
#include "tests/support/CountingReportOutput.h"
#include "tests/support/GuiApplication.h"

#include <QGuiApplication>
#include <QRegularExpression>

using namespace ld;
using books::AccountCodeStyle;
using books::JournalBookReport;
using books::RangeEdit;
using test::journal::account;
using test::journal::Entry;
using test::journal::money;

namespace {

// Laying out the template measures texts: a GUI application must exist.

class JournalBookReportTest : public test::RangeReportFixture {
protected:
  // The journal's invariant is checked after the test body, while the fixture's database is still
  // there, so the base teardown has to come last. An empty text means the entries posted by the
  // test left the journal consistent.
  void TearDown() override {
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  // Builds a fresh report for March 2024 with a fixed clock and destroys the one before it, so a
  // reference kept from an earlier call is dead. Tests that need company properties or a code mask
  // write them before calling this.
  JournalBookReport& ready() {
    report = std::make_unique<JournalBookReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5)); });
    report->def_datInicial = QDate(2024, 3, 1);
    report->def_datFinal = QDate(2024, 3, 31);
    return *report;
  }

  // An account number of 0 leaves that side out of the entry, which is how debit-only entries are
  // made. Number 5 becomes account 1005 of company 1. Branch and cost centre keep the defaults of
  // Entry.
  void postEntry(int debit, int credit, const char* amount, const QDate& date, const QString& history) {
    Entry e;
    e.debit.account = debit ? account(1, debit) : 0;
    e.credit.account = credit ? account(1, credit) : 0;
    e.amount = money(amount);
    e.date = date;
    e.history = history;
    post(e);
  }

  // The order matters: the preview click runs the checks and opens the rows, PrintTextMode then
  // lays those rows out, and takePages hands over the result. A failed preview is recorded with
  // the presenter's texts but does not stop the helper.
  std::vector<report::TextPage> textPages(JournalBookReport& r) {
    EXPECT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    r.PrintTextMode();
    return r.def_TextPrint.takePages();
  }

  // The value a parameter of the last run had.
  static QString param(const JournalBookReport& r, const char* name) {
    // A name the run did not set gives "?", so a parameter that was left out can't be mistaken for
    // one set to an empty value.
    for (const auto& [key, value] : r.diaryParams())
      if (key == QLatin1String(name)) return value.toString();
    return QStringLiteral("?");
  }

  // Owned here so that the reference returned by ready() stays valid until the next ready() call.
  std::unique_ptr<JournalBookReport> report;
};

// Both properties are switched on so that the branch and cost-centre checks apply. A refused run
// must show exactly one message and never reach the output, in template mode and in text mode
// alike.
TEST_F(JournalBookReportTest, ChecksRunBeforeTheQueryAndStopTheRun) {
  setProperty(QStringLiteral("PR_FILIAL"), QStringLiteral("S"));
  setProperty(QStringLiteral("PR_CENTRO_CUSTO"), QStringLiteral("S"));
  struct Case {
    QDate start, end;
    const char* branches[2];
    const char* costCentres[2];
    const char* expected;
  };
  // Apart from the fourth, the cases break one rule each. The fourth has cost centres 3 to 1 and
  // no branch, and expects the complaint about the order, so that check comes before the one for a
  // missing branch. The last has cost centres 1 to 2 in order, which leaves only the missing
  // branch to report.
  const Case cases[] = {
      {QDate(2024, 3, 31), QDate(2024, 3, 1), {"", ""}, {"", ""}, "Data Final menor que data Inicial !!!"},
      {QDate(2023, 12, 1),
       QDate(2024, 3, 1),
       {"", ""},
       {"", ""},
       "Data Inicial Inferior ao ano Exercício !!!"},
      {QDate(2024, 3, 1),
       QDate(2024, 3, 31),
       {"2", "1"},
       {"", ""},
       "Preencha a seleção de filiais corretamente !!!"},
      {QDate(2024, 3, 1),
       QDate(2024, 3, 31),
       {"", ""},
       {"3", "1"},
       "Preencha a seleção de centro de custo corretamente !!!"},
      {QDate(2024, 3, 1), QDate(2024, 3, 31), {"", ""}, {"1", "2"}, "Informe uma filial !!!"},
  };
  for (const Case& c : cases) {
    presenter.clear();
    JournalBookReport& r = ready();
    r.def_datInicial = c.start;
    r.def_datFinal = c.end;
    r.setRangeText(RangeEdit::InitialBranch, QString::fromLatin1(c.branches[0]));
    r.setRangeText(RangeEdit::FinalBranch, QString::fromLatin1(c.branches[1]));
    r.setRangeText(RangeEdit::InitialCostCentre, QString::fromLatin1(c.costCentres[0]));
    r.setRangeText(RangeEdit::FinalCostCentre, QString::fromLatin1(c.costCentres[1]));
    for (const bool textMode : {false, true}) {
      // Cleared again for each mode, because the same report is clicked twice and the second
      // message would otherwise be added to the first.
      presenter.clear();
      r.setTextMode(textMode);
      ld::test::CountingReportOutput output;
      // The report gets the address of an output that lives for one pass only, so each pass has to
      // set its own before it clicks.
      r.setOutput(&output);
      r.def_btnPrinterClick();
      EXPECT_EQ(output.runs, 0) << c.expected;
      EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.expected)});
    }
  }
}

// A blank initial end becomes 0 and a blank final end 2147483647, the largest 32-bit integer, so a
// half-typed range is open on the blank side. The selection letter is C as soon as cost centres
// are typed, F for branches alone and N for neither.
TEST_F(JournalBookReportTest, EveryRunAssignsAllFourRangeEnds) {
  struct Case {
    bool branches;
    const char* typed[4]; // initial/final branch, initial/final cost centre
    const char* expected; // PID_FILIAL_INI|PID_FILIAL_FIM|PID_CUSTO_INI|PID_CUSTO_FIM|PTIPOSELECAO
  };
  const Case cases[] = {
      // Only the final branch and a cost-centre range typed.
      {true, {"", "2", "1", "2"}, "0|2|1|2|C"},
      {true, {"1", "2", "", ""}, "1|2|0|2147483647|F"},
      {true, {"", "", "", ""}, "0|2147483647|0|2147483647|N"},
      {true, {"1", "1", "", ""}, "1|1|0|2147483647|F"},
      // Without branches both branch ends are the head office.
      {false, {"", "", "", ""}, "1|1|0|2147483647|N"},
      {false, {"", "", "1", "3"}, "1|1|1|3|C"},
  };
  for (const Case& c : cases) {
    // The cases change PR_FILIAL from S to N along the way; the session's properties are emptied
    // first so that values of the previous case don't linger.
    session.CompanyProperties.clear();
    setProperty(QStringLiteral("PR_FILIAL"), c.branches ? QStringLiteral("S") : QStringLiteral("N"));
    setProperty(QStringLiteral("PR_CENTRO_CUSTO"), QStringLiteral("S"));
    JournalBookReport& r = ready();
    // The order must match that of Case::typed, since the loop below pairs the two arrays by
    // index.
    const RangeEdit edits[] = {RangeEdit::InitialBranch, RangeEdit::FinalBranch, RangeEdit::InitialCostCentre,
                               RangeEdit::FinalCostCentre};
    for (int i = 0; i < 4; ++i)
      r.setRangeText(edits[i], QString::fromLatin1(c.typed[i]));
    ASSERT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    // The five values are joined into one text so that a single failure shows the whole set, for
    // example 0|2|1|2|C when only the final branch 2 and cost centres 1 to 2 were typed.
    const QString got =
        QStringList{param(r, "PID_FILIAL_INI"), param(r, "PID_FILIAL_FIM"), param(r, "PID_CUSTO_INI"),
                    param(r, "PID_CUSTO_FIM"), param(r, "PTIPOSELECAO")}
            .join(QLatin1Char('|'));
    EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.typed[0] << "," << c.typed[1] << "," << c.typed[2];
  }
}

// The blank initial branch counts as 0, so branches 0 to 2 are selected and both entries pass on
// branch. Only the cost centre, 1 against 2, keeps FORA out. This would fail if typing just the
// final branch made the run drop the cost-centre range.
TEST_F(JournalBookReportTest, OnlyTheFinalBranchAndACostCentreRangeListTheRangesEntries) {
  setProperty(QStringLiteral("PR_FILIAL"), QStringLiteral("S"));
  setProperty(QStringLiteral("PR_CENTRO_CUSTO"), QStringLiteral("S"));
  Entry inRange;
  inRange.debit = {account(1, 5), 2, 1};
  inRange.credit = {account(1, 11), 2, 1};
  inRange.amount = money("10");
  inRange.date = QDate(2024, 3, 5);
  inRange.history = QStringLiteral("DENTRO");
  post(inRange);
  // Copied from the first entry so that the two share date, amount and accounts, and differ only
  // in branch, cost centre and history.
  Entry outside = inRange;
  outside.debit = {account(1, 5), 1, 2};
  outside.credit = {account(1, 11), 1, 2};
  outside.history = QStringLiteral("FORA");
  post(outside);
  JournalBookReport& r = ready();
  r.setRangeText(RangeEdit::FinalBranch, QStringLiteral("2"));
  r.setRangeText(RangeEdit::InitialCostCentre, QStringLiteral("1"));
  r.setRangeText(RangeEdit::FinalCostCentre, QStringLiteral("1"));
  ASSERT_TRUE(r.def_btnPreviewClick());
  QStringList histories;
  report::DataSource* rows = r.report().dataSource(QString::fromLatin1(JournalBookReport::kRows));
  // Rows without an account are day totals or blank rows and are skipped. DENTRO is then expected
  // twice, once for its debit side and once for its credit side.
  for (bool any = rows->first(); any; any = rows->next())
    if (!rows->row().value(QStringLiteral("ID_PLANO")).isNull())
      histories << rows->row().value(QStringLiteral("IT_HISTORICO")).toString();
  EXPECT_EQ(histories, (QStringList{QStringLiteral("DENTRO"), QStringLiteral("DENTRO")}));
}

// Checks the text page cell by cell; textAt takes page, line and column, with pages counted from
// 1. The three entries cover a two-sided entry, a debit-only one and a change of day.
TEST_F(JournalBookReportTest, TextModeLayoutCodesAndDayTotals) {
  postEntry(5, 11, "1234.56", QDate(2024, 3, 5), QStringLiteral("COMPRA"));
  postEntry(5, 0, "10", QDate(2024, 3, 5), QStringLiteral("SO DEBITO"));
  postEntry(11, 5, "20", QDate(2024, 3, 6), QStringLiteral("PAGAMENTO"));
  // The mask has the same digit groups, 1-1-2-3-4, as the ordered code expected below. It is
  // written before ready() so that the report is created with it in place.
  exec(QStringLiteral(
      "update PROPRIEDADE_EMPRESA set PR_MASCARA_CODIGO = '0.0.00.000.0000' where ID_EMPRESA = 1"));
  struct Case {
    AccountCodeStyle style;
    int nameColumn;
    const char* code;
  };
  // The four-digit reduced code lets the name start at column 13, while the ordered code pushes it
  // to 22. The custom style leaves the code cell empty and still keeps the name at 22.
  const Case cases[] = {{AccountCodeStyle::Reduced, 13, "1005"},
                        {AccountCodeStyle::Ordered, 22, "1.1.01.001.0001"},
                        {AccountCodeStyle::Custom, 22, ""}};
  for (const Case& c : cases) {
    JournalBookReport& r = ready();
    // The starting folio is printed with five digits, so 7 shows as 00007 on the first page.
    r.def_edtZodadInicial = 7;
    r.RGImpressao = c.style;
    const auto pages = textPages(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(textAt(pages, 1, 2, 4), QStringLiteral("LIVRO DIARIO"));
    EXPECT_EQ(textAt(pages, 1, 2, 70), QStringLiteral("Fol.: 00007"));
    EXPECT_EQ(textAt(pages, 1, 5, 4), QStringLiteral("C.N.P.J.: 12.345.678/0001-95"));
    EXPECT_EQ(textAt(pages, 1, 6, 30), QStringLiteral("Periodo de : 01/03/2024 a 31/03/2024"));
    EXPECT_TRUE(textAt(pages, 1, 8, 4).startsWith(QStringLiteral("   DATA   |               CONTA")));
    // Line 9: the first side with its date; line 10 the credit side of the
    // same day, without the date.
    EXPECT_EQ(textAt(pages, 1, 9, 4), QStringLiteral("05/03/2024"));
    EXPECT_EQ(textAt(pages, 1, 9, 10), QString::fromLatin1(c.code));
    EXPECT_EQ(textAt(pages, 1, 9, c.nameColumn), QStringLiteral("CAIXA"));
    EXPECT_EQ(textAt(pages, 1, 9, 34), QStringLiteral("COMPRA"));
    // Only the digits are compared, which leaves padding and separators out of the check: 1234.56
    // is read as 123456.
    EXPECT_EQ(textAt(pages, 1, 9, 61).trimmed().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
              QStringLiteral("123456"));
    EXPECT_EQ(textAt(pages, 1, 9, 69), QString()); // a zero credit is suppressed
    EXPECT_EQ(textAt(pages, 1, 10, 4), QString());
    EXPECT_EQ(textAt(pages, 1, 10, c.nameColumn), QStringLiteral("FORNECEDOR A"));
    // 11: the debit-only entry; 12: the day's totals under a rule on 11.
    EXPECT_EQ(textAt(pages, 1, 11, 34), QStringLiteral("SO DEBITO"));
    EXPECT_EQ(textAt(pages, 1, 12, 10), QStringLiteral("TOTAL DO DIA 05/03/2024 = > "));
    EXPECT_EQ(textAt(pages, 1, 11, 61), QString(24, u'_'));
    // The day's debit is 1234.56 + 10 = 1244.56, so the debit-only entry counts towards the total
    // as well.
    EXPECT_EQ(textAt(pages, 1, 12, 61).trimmed().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
              QStringLiteral("124456"));
    // 13: the blank row; 14: the next day prints its date again.
    EXPECT_EQ(textAt(pages, 1, 13, 4), QString());
    EXPECT_EQ(textAt(pages, 1, 14, 4), QStringLiteral("06/03/2024"));
    EXPECT_EQ(textAt(pages, 1, 16, 10), QStringLiteral("TOTAL DO DIA 06/03/2024 = > "));
  }
}

TEST_F(JournalBookReportTest, ALongHistoryTakesThreeLinesWithTheAmountsOnTheLast) {
  // Eleven-letter words: the history breaks after 48 characters twice.
  QString history;
  // Each word takes 12 characters with its space, so four words fill 48 and the character at index
  // 47 is a blank. The text grows to 108 characters and is cut to 100, leaving four letters for
  // the third line.
  while (history.size() < 100)
    history += QStringLiteral("ABCDEFGHIJK ");
  history = history.left(100);
  postEntry(5, 11, "50", QDate(2024, 3, 5), history);
  JournalBookReport& r = ready();
  const auto pages = textPages(r);
  ASSERT_EQ(pages.size(), 1u);
  // The expected piece has 47 characters because the blank at the break is not compared; the next
  // piece starts at 48.
  EXPECT_EQ(textAt(pages, 1, 9, 34).trimmed(), history.left(47));
  EXPECT_EQ(textAt(pages, 1, 10, 34).trimmed(), history.mid(48, 47));
  EXPECT_EQ(textAt(pages, 1, 11, 34), history.mid(96));
  for (int line : {9, 10})
    EXPECT_EQ(textAt(pages, 1, line, 61), QString()) << line;
  EXPECT_FALSE(textAt(pages, 1, 11, 61).trimmed().isEmpty());
  // The credit side follows on line 12 with its own three lines.
  EXPECT_EQ(textAt(pages, 1, 12, 22), QStringLiteral("FORNECEDOR A"));
  EXPECT_FALSE(textAt(pages, 1, 14, 69).trimmed().isEmpty());
  EXPECT_EQ(textAt(pages, 1, 15, 10), QStringLiteral("TOTAL DO DIA 05/03/2024 = > "));
}

TEST_F(JournalBookReportTest, ADaySpillingOntoANewPageRepeatsItsDate) {
  for (int i = 0; i < 30; ++i)
    postEntry(5, 11, "1", QDate(2024, 3, 5), QStringLiteral("ITEM %1").arg(i));
  JournalBookReport& r = ready();
  const auto pages = textPages(r);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(textAt(pages, 1, 9, 4), QStringLiteral("05/03/2024"));
  EXPECT_EQ(textAt(pages, 1, 60, 34), QStringLiteral("ITEM 25"));
  EXPECT_EQ(textAt(pages, 2, 2, 70), QStringLiteral("Fol.: 00002"));
  EXPECT_EQ(textAt(pages, 2, 9, 4), QStringLiteral("05/03/2024"));
  EXPECT_EQ(textAt(pages, 2, 9, 34), QStringLiteral("ITEM 26"));
  EXPECT_EQ(textAt(pages, 2, 10, 4), QString());
}

TEST_F(JournalBookReportTest, HistoryContinuationsCrossingAPageBreakKeepTheirAmounts) {
  // 25 short entries fill lines 9 to 58; the long history starts on line 59,
  // its first continuation takes line 60 and its second opens page 2.
  for (int i = 0; i < 25; ++i)
    postEntry(5, 11, "1", QDate(2024, 3, 5), QStringLiteral("ITEM %1").arg(i));
  QString history;
  while (history.size() < 100)
    history += QStringLiteral("ABCDEFGHIJK ");
  history = history.left(100);
  postEntry(5, 11, "50", QDate(2024, 3, 5), history);
  JournalBookReport& r = ready();
  const auto pages = textPages(r);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(textAt(pages, 1, 59, 34).trimmed(), history.left(47));
  EXPECT_EQ(textAt(pages, 1, 60, 34).trimmed(), history.mid(48, 47));
  for (int line : {59, 60})
    EXPECT_EQ(textAt(pages, 1, line, 61), QString()) << line;
  // The last four letters of the history open the new page and bring the debit amount with them. A
  // continuation row carries no date, even at the top of a page.
  EXPECT_EQ(textAt(pages, 2, 9, 34), history.mid(96));
  EXPECT_EQ(textAt(pages, 2, 9, 4), QString());
  EXPECT_FALSE(textAt(pages, 2, 9, 61).trimmed().isEmpty());
  // The credit side is the new page's first side row: its date prints again.
  EXPECT_EQ(textAt(pages, 2, 10, 4), QStringLiteral("05/03/2024"));
  EXPECT_EQ(textAt(pages, 2, 10, 22), QStringLiteral("FORNECEDOR A"));
}

TEST_F(JournalBookReportTest, AnEmptyPeriodPrintsTheHeaderAndTheSignatureOnly) {
  setProperty(QStringLiteral("PR_ASSINATURA"), QStringLiteral("S"));
  addAccountant("12345678909", nullptr);
  JournalBookReport& r = ready();
  const auto pages = textPages(r);
  ASSERT_EQ(pages.size(), 1u);
  const QList<int> lines = usedLines(pages[0]);
  // Header lines 2 to 8; the one row prints nothing on line 9; the
  // signature block from line 10 + 3.
  EXPECT_EQ(lines, (QList<int>{2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16}));
  EXPECT_EQ(textAt(pages, 1, 13, 4), QString(46, u'_'));
  EXPECT_EQ(textAt(pages, 1, 14, 4), QString::fromUtf8("Contador: JOSE DA SILVA"));
  EXPECT_EQ(textAt(pages, 1, 15, 4), QStringLiteral("CPF/CNPJ: 123.456.789-09"));
}

TEST_F(JournalBookReportTest, TheTemplateSaysSemMovimentacaoOnlyForAnEmptyPeriod) {
  ld::test::ensureGuiApplication();
  postEntry(5, 11, "50", QDate(2024, 3, 5), QStringLiteral("COMPRA"));
  for (const bool empty : {true, false}) {
    JournalBookReport& r = ready();
    // The only entry is on 5 March, so narrowing the period to 20 March leaves the run empty
    // without touching the database.
    if (empty) r.def_datFinal = r.def_datInicial = QDate(2024, 3, 20);
    r.report().setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/rbDiario.rtm"));
    r.report().loadTemplate();
    r.report().setFormatSettings(r.formatSettings());
    ASSERT_TRUE(r.def_btnPreviewClick());
    QStringList marks;
    QStringList totals;
    const auto producer = r.report().start();
    report::PageDrawing page;
    // The pages are drawn one at a time into the same object, and their texts are told apart by
    // the name of the template component that drew them.
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op)) {
          if (text->component == QLatin1String("lbSemMovimentacao")) marks << text->text;
          // This component draws the history of the side rows and also the label of the day's
          // total, so one entry gives three texts: COMPRA for each side, then the total.
          if (text->component == QLatin1String("ppHistorico")) totals << text->text;
        }
    if (empty) {
      EXPECT_EQ(marks, QStringList{QString::fromUtf8("SEM MOVIMENTAÇÃO")});
      EXPECT_TRUE(totals.isEmpty()) << totals.join('|').toStdString();
    } else {
      // With entries in the period, the mark may either not be drawn at all or be drawn with an
      // empty text; both count as absent.
      EXPECT_TRUE(marks.isEmpty() || marks == QStringList{QString()});
      EXPECT_EQ(totals, (QStringList{QStringLiteral("COMPRA"), QStringLiteral("COMPRA"),
                                     QStringLiteral("TOTAL DO DIA 05/03/2024 = > ")}));
    }
  }
}

// The distance between the tops of history and debit shows which line the amount sits on. At 8
// points, 40 characters leave it level, 60 move it down 4 mm and 90 move it 7 mm; at 7 points, 70
// characters still fit without moving it.
TEST_F(JournalBookReportTest, TemplateRowsGrowWithTheHistoryAndKeepTheAmountsOnItsLastLine) {
  ld::test::ensureGuiApplication();
  struct Case {
    int length;
    double pointSize;
    bool noBreak;
    double amountsBelowHistory; // mm from the history's top to the amounts' top
  };
  const Case cases[] = {
      {40, 8, false, 0},
      {60, 8, false, 4},
      {90, 8, false, 7},
      {70, 7, false, 0},
      {100, 7, false, 4},
      // Without line breaks the row keeps its height: the amounts stay level.
      {90, 8, true, 0},
  };
  // One entry a day, each case printing its own day.
  int day = 0;
  for (const Case& c : cases) {
    QString history;
    while (history.size() < c.length)
      history += QStringLiteral("PALAVRA ");
    postEntry(5, 0, "10", QDate(2024, 3, ++day), history.left(c.length));
  }
  // Restarted so that the second loop meets the days in the order they were posted, case 1 on 1
  // March up to case 6 on 6 March.
  day = 0;
  for (const Case& c : cases) {
    JournalBookReport& r = ready();
    r.def_datInicial = r.def_datFinal = QDate(2024, 3, ++day);
    r.entriesFont.pointSize = c.pointSize;
    r.chkNaoUsarQuebra = c.noBreak;
    r.report().setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/rbDiario.rtm"));
    r.report().loadTemplate();
    ASSERT_TRUE(r.def_btnPreviewClick());
    const auto producer = r.report().start();
    report::PageDrawing page;
    ASSERT_TRUE(producer->nextPage(page));
    // A negative top means not found yet. Only the first match is kept, because the day's total
    // further down uses the history component too.
    double historyTop = -1;
    double debitTop = -1;
    for (const report::DrawOp& op : page.ops)
      if (const auto* text = std::get_if<report::DrawText>(&op)) {
        if (text->component == QLatin1String("ppHistorico") && historyTop < 0) historyTop = text->rect.top;
        if (text->component == QLatin1String("ppDebito") && debitTop < 0) debitTop = text->rect.top;
      }
    ASSERT_GE(historyTop, 0);
    ASSERT_GE(debitTop, 0);
    EXPECT_NEAR(debitTop - historyTop, c.amountsBelowHistory, 0.01) << c.length << " " << c.pointSize;
  }
}

// The amount is valid when posted, but 100000 times 1000000000 is 10^14, too large for the
// converted amount, so the failure comes from the database and not from the checks before the
// query.
TEST_F(JournalBookReportTest, AFailedOpenShowsTheJournalsTextAndPrintsNothing) {
  postEntry(5, 11, "100000", QDate(2024, 3, 5), QStringLiteral("GRANDE"));
  for (const bool textMode : {true, false}) {
    presenter.clear();
    JournalBookReport& r = ready();
    r.CurrencySign = QStringLiteral("*");
    r.CurrencyRate = Money::fromInt(1000000000);
    r.setTextMode(textMode);
    ld::test::CountingReportOutput output;
    r.setOutput(&output);
    r.def_btnVisualizarClick();
    EXPECT_EQ(output.runs, 0);
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].startsWith(QString::fromUtf8("Erro ao exibir o Livro Diário !!! \n")))
        << presenter.texts()[0].toStdString();
    // The fixed opening has 35 characters, so a length above 40 shows that the details of the
    // failure follow it.
    EXPECT_GT(presenter.texts()[0].size(), 40);
  }
}

} // namespace
