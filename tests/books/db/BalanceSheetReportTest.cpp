// The two balance sheets without their forms: the period and parameters
// they give SP_LIST_BALANCETE, the rows they get for the test company, the
// text mode's layout and a failed open.

#include "tests/books/db/RangeReportFixture.h"

#include "books/BalanceSheetReport.h"
#include "tests/support/CountingReportOutput.h"

using namespace ld;
using books::BalanceSheetKind;
using books::BalanceSheetReport;
using test::journal::account;
using test::journal::Entry;
using test::journal::money;

namespace {

// What the form would show: counted only.

class BalanceSheetReportTest : public test::RangeReportFixture {
protected:
  // Adds the result accounts, group 3, to the accounts of the base fixture. A sheet of assets and
  // liabilities must leave them out, and the tests can only show that if they hold a balance.
  void SetUp() override {
    RangeReportFixture::SetUp();
    const struct {
      int local;
      const char* code;
      const char* parent;
      const char* name;
    } rows[] = {{14, "3", nullptr, "RESULTADO"},
                {15, "3.1", "3", "RECEITAS"},
                {16, "3.1.01", "3.1", "VENDAS"},
                {17, "3.1.01.001", "3.1.01", "MERCADORIAS"},
                {18, "3.1.01.001.0001", "3.1.01.001", "VENDAS A VISTA"}};
    // The grade is the number of parts in the code: "3.1.01.001.0001" has four points, so grade 5,
    // the level that takes entries. The root has no parent, and its null pointer is bound as a
    // null value, not as an empty string.
    for (const auto& r : rows) {
      const QString code = QString::fromLatin1(r.code);
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU) values (1, :P, :D, :C, :PAI, :G)"),
           {{"P", account(1, r.local)},
            {"D", QString::fromLatin1(r.name)},
            {"C", code},
            {"PAI", r.parent ? db::Value(QString::fromLatin1(r.parent)) : db::Value()},
            {"G", QString::number(code.count(QLatin1Char('.')) + 1)}});
    }
    exec(QStringLiteral(
             "insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
             "values (1, 1, :P, 1, 'S')"),
         {{"P", account(1, 18)}});
    // March: 1,000.00 bought on credit into the cash, 300.00 of sales;
    // April: 50.00 more on credit.
    postMoved(5, 11, "1000", QDate(2024, 3, 5));
    // The cash ends March at 1,300.00 and the supplier at 1,000.00; the 300.00 between them is the
    // sales result. The sheets below are therefore expected not to balance.
    postMoved(5, 18, "300", QDate(2024, 3, 10));
    // Falls after March so that a sheet reading too far shows it at once: 1,350.00 in cash and
    // 1,050.00 for the supplier.
    postMoved(5, 11, "50", QDate(2024, 4, 5));
  }
  // The check runs after every test, without a switch, since no test here edits balance rows by
  // hand. It comes first because the base TearDown ends the database work.
  void TearDown() override {
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  // Sets the account alone on each side; branch, cost centre, asset and entry kind stay at the
  // defaults of Entry.
  void postMoved(int debit, int credit, const char* amount, const QDate& date) {
    Entry e;
    e.debit.account = account(1, debit);
    e.credit.account = account(1, credit);
    e.amount = money(amount);
    e.date = date;
    post(e);
  }

  // Builds a fresh report of the given kind and destroys the one before, so a reference from an
  // earlier call is dead afterwards. The clock is pinned to 10 May 2024 to keep the report's idea
  // of now the same on every run.
  BalanceSheetReport& sheet(BalanceSheetKind kind) {
    report = std::make_unique<BalanceSheetReport>(kind, session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->InitAccountRange();
    report->setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5)); });
    return *report;
  }

  // The rows of the last open: "code|balance".
  QStringList rows(BalanceSheetReport& r) {
    // The data source holds rows only after a preview that succeeded. The rows are read straight
    // from it, before any template or text layout, so these tests see what the procedure gave.
    EXPECT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    QStringList out;
    report::DataSource* source = r.report().dataSource(QString::fromLatin1(BalanceSheetReport::kRows));
    for (bool any = source->first(); any; any = source->next()) {
      const db::Row row = source->row();
      out << row.value(QStringLiteral("PL_COD_ORDEM")).toString() + QLatin1Char('|') +
                 row.value(QStringLiteral("IT_SALDO_ATUAL")).toMoney().toString(2, QLatin1Char('.'), QChar());
    }
    return out;
  }

  // The preview opens the rows and PrintTextMode() lays them out into def_TextPrint, whose pages
  // are then taken over. In the checks textAt() counts pages from 1, while the vector itself
  // counts from 0.
  std::vector<report::TextPage> textPages(BalanceSheetReport& r) {
    EXPECT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    r.PrintTextMode();
    return r.def_TextPrint.takePages();
  }

  std::unique_ptr<BalanceSheetReport> report;
};

// Every parent repeats the total of its only account with a balance, 1,300.00 up to "1" and
// 1,000.00 up to "2". No row of group 3 may appear, although "3.1.01.001.0001" holds 300.00.
TEST_F(BalanceSheetReportTest, ClosingSheetListsAssetsAndLiabilitiesWithABalanceOnly) {
  BalanceSheetReport& r = sheet(BalanceSheetKind::Closing);
  r.def_datInicial = QDate(2024, 3, 1);
  r.def_datFinal = QDate(2024, 3, 31);
  // The display switches are hidden in this sheet: checked or not, no zero rows.
  r.def_cheSaldosZerados = r.def_cheContasSemMovimento = true;
  EXPECT_EQ(rows(r), (QStringList{"1|1300.00", "1.1|1300.00", "1.1.01|1300.00", "1.1.01.001|1300.00",
                                  "1.1.01.001.0001|1300.00", "2|1000.00", "2.1|1000.00", "2.1.01|1000.00",
                                  "2.1.01.001|1000.00", "2.1.01.001.0001|1000.00"}));
}

// The opening sheet shows balances as they stood before the chosen date, so it reads the whole
// month before it. In the first month of the exercise there is no earlier month to read, and the
// period runs from the start of that month to the chosen date.
TEST_F(BalanceSheetReportTest, OpeningSheetReadsTheMonthBeforeTheChosenDate) {
  // 10 April reads 1 to 31 March, and 1 March reads February up to the 29th of a leap year. 10
  // April with an exercise that starts on 1 April reads 1 to 10 April instead, so the rule depends
  // on the exercise and not on January.
  struct Case {
    QDate exercise, chosen, from, to;
  } cases[] = {
      {{2024, 1, 1}, {2024, 4, 10}, {2024, 3, 1}, {2024, 3, 31}},
      {{2024, 1, 1}, {2024, 1, 20}, {2024, 1, 1}, {2024, 1, 20}},
      {{2024, 1, 1}, {2024, 3, 1}, {2024, 2, 1}, {2024, 2, 29}},
      {{2024, 4, 1}, {2024, 4, 10}, {2024, 4, 1}, {2024, 4, 10}},
  };
  BalanceSheetReport& r = sheet(BalanceSheetKind::Opening);
  for (const Case& c : cases) {
    r.ExerciseStart = c.exercise;
    r.setOpeningDate(c.chosen);
    EXPECT_EQ(r.dataPeriod(), std::make_pair(c.from, c.to)) << c.chosen.toString(Qt::ISODate).toStdString();
  }
  // For 10 April the balances are those of 31 March: April's 50.00 is not in.
  r.ExerciseStart = QDate(2024, 1, 1);
  // The exercise start was put back just above because the last case left it at 1 April, which
  // would make this date read April itself.
  r.setOpeningDate(QDate(2024, 4, 10));
  const QStringList lines = rows(r);
  EXPECT_TRUE(lines.contains(QStringLiteral("1.1.01.001.0001|1300.00"))) << lines.join(' ').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("2.1.01.001.0001|1000.00"))) << lines.join(' ').toStdString();
}

TEST_F(BalanceSheetReportTest, ThePrintedPeriodStartsAtTheOpeningDateWhenAsked) {
  // Set before any sheet is built. With the check box on, this date replaces the start of the
  // closing period but leaves its end alone; on the opening sheet it replaces the single date that
  // is printed.
  header.CompanyOpeningDate = QDate(2019, 7, 15);
  struct Case {
    BalanceSheetKind kind;
    bool openingDate;
    const char* expected;
  } cases[] = {
      {BalanceSheetKind::Closing, false, "Período de: 01/03/2024 à 31/03/2024"},
      {BalanceSheetKind::Closing, true, "Período de: 15/07/2019 à 31/03/2024"},
      {BalanceSheetKind::Opening, false, "Data : 10/04/2024"},
      {BalanceSheetKind::Opening, true, "Data : 15/07/2019"},
  };
  for (const Case& c : cases) {
    BalanceSheetReport& r = sheet(c.kind);
    r.def_datInicial = QDate(2024, 3, 1);
    r.def_datFinal = QDate(2024, 3, 31);
    // Only the opening sheet has a chosen date. The closing sheet prints the two period dates set
    // above.
    if (r.isOpening()) r.setOpeningDate(QDate(2024, 4, 10));
    r.CkDataAbertura = c.openingDate;
    EXPECT_EQ(r.periodText(), QString::fromUtf8(c.expected));
  }
}

TEST_F(BalanceSheetReportTest, AnOpeningDateAfterTodayIsAccepted) {
  BalanceSheetReport& r = sheet(BalanceSheetKind::Opening);
  // Counted from the real date and not from the pinned clock, so it lies in the future whenever
  // the test runs.
  r.setOpeningDate(QDate::currentDate().addDays(40));
  EXPECT_TRUE(r.ValidateParameters()) << presenter.texts().join('|').toStdString();
}

TEST_F(BalanceSheetReportTest, TheParametersFollowTheSheetAndTheForm) {
  // The branch property is set before the sheet is built. With it on and a branch range entered,
  // the selection type is passed as F together with both branches.
  setProperty(QStringLiteral("PR_FILIAL"), QStringLiteral("S"));
  BalanceSheetReport& closing = sheet(BalanceSheetKind::Closing);
  closing.InitialCode = QStringLiteral("1.1.01.001.0001");
  closing.def_cheSaldosZerados = true;
  closing.def_cheImpSaldosCorrigidosDep = false;
  closing.setRangeText(books::RangeEdit::InitialBranch, QStringLiteral("1"));
  closing.setRangeText(books::RangeEdit::FinalBranch, QStringLiteral("2"));
  // The edits hold text only; this call turns them into the values that balanceParams() passes on.
  closing.assignRangeValues();
  QMap<QString, QString> p;
  const auto params = closing.balanceParams();
  // Guards the count, which the map below would hide: a repeated name would simply overwrite its
  // earlier value there.
  ASSERT_EQ(params.size(), 28u);
  for (const auto& [name, value] : params)
    p[name] = value.isNull() ? QStringLiteral("null") : value.toString();
  EXPECT_EQ(p["PCOD_GRAU1"], "1");
  EXPECT_EQ(p["PCOD_GRAU4"], "1.1.01.001");
  EXPECT_EQ(p["PCOD_GRAU5"], "null"); // the analytic grade itself is never passed
  EXPECT_EQ(p["PTIPOSELECAO"], "F");
  EXPECT_EQ(p["PID_FILIAL_INI"] + "-" + p["PID_FILIAL_FIM"], "1-2");
  EXPECT_EQ(p["PTIPO2"], "N");
  EXPECT_EQ(p["PTIPO3"], "E");
  // The switch was turned on above, yet the closing sheet still passes N. The opening sheet below
  // passes S for the same setting, so the kind of sheet decides whether the switch counts.
  EXPECT_EQ(p["PEX_SALDOS_ZERO"], "N");
  EXPECT_EQ(p["PTIPOBALANCO"], "S");
  EXPECT_EQ(p["PDATA_INI"] + "-" + p["PDATA_FIM"], "01/05/2024-31/05/2024");

  // From here on the closing report no longer exists. The map is reused: each name the opening
  // sheet passes overwrites the closing value, and a name it did not pass would keep the old one.
  BalanceSheetReport& opening = sheet(BalanceSheetKind::Opening);
  opening.def_cheSaldosZerados = true;
  for (const auto& [name, value] : opening.balanceParams())
    p[name] = value.toString();
  EXPECT_EQ(p["PEX_SALDOS_ZERO"], "S");
  EXPECT_EQ(p["PTIPOBALANCO"], "N");
}

TEST_F(BalanceSheetReportTest, ClosingTextModeLayout) {
  setProperty(QStringLiteral("PR_MOEDA"), QStringLiteral("REAL"));
  BalanceSheetReport& r = sheet(BalanceSheetKind::Closing);
  r.def_datInicial = QDate(2024, 3, 1);
  r.def_datFinal = QDate(2024, 3, 31);
  // The number of the first sheet. The pages go on from it, so the second page prints 00013.
  r.def_edtZodadInicial = 12;
  const auto pages = textPages(r);
  // Assets on the first page, liabilities on the second ("Pulo de página").
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(textAt(pages, 1, 2, 4), QStringLiteral("BALANCO PATRIMONIAL"));
  EXPECT_EQ(textAt(pages, 1, 2, 70), QStringLiteral("Fol.: 00012"));
  EXPECT_EQ(textAt(pages, 2, 2, 70), QStringLiteral("Fol.: 00013"));
  EXPECT_EQ(textAt(pages, 1, 5, 4), QStringLiteral("C.N.P.J.: 12.345.678/0001-95"));
  EXPECT_EQ(textAt(pages, 1, 5, 69), QStringLiteral("Moeda: REAL"));
  EXPECT_EQ(textAt(pages, 1, 7, 30), QStringLiteral("Periodo de : 01/03/2024 a 31/03/2024"));
  const QString heading = textAt(pages, 1, 10, 4);
  EXPECT_EQ(heading, QString(122, u'_')); // the rule printed over the heading
  // The rows: code at 4, description at 10, grade at 60, sign at 63, the
  // balance right-aligned in 14 characters at 67.
  EXPECT_EQ(textAt(pages, 1, 11, 4), QStringLiteral("1001"));
  EXPECT_EQ(textAt(pages, 1, 11, 10), QStringLiteral("ATIVO"));
  EXPECT_EQ(textAt(pages, 1, 11, 60), QStringLiteral("1"));
  EXPECT_EQ(textAt(pages, 1, 15, 4), QStringLiteral("1005"));
  EXPECT_EQ(textAt(pages, 1, 15, 10).trimmed(), QStringLiteral("CAIXA"));
  const QString amount = textAt(pages, 1, 15, 67);
  EXPECT_EQ(amount.size(), 14);
  // Dropping everything but the digits makes the check independent of the separators: 1,300.00
  // becomes "130000". The field width is checked apart from it, just above.
  EXPECT_EQ(amount.trimmed().remove(QRegularExpression(QStringLiteral("[^0-9]"))), QStringLiteral("130000"));
  EXPECT_EQ(textAt(pages, 1, 16, 4), QString());          // VEÍCULOS has no balance
  EXPECT_EQ(textAt(pages, 1, 62, 4), QString(124, u'=')); // the page footer before the break
  EXPECT_EQ(textAt(pages, 2, 11, 4), QStringLiteral("1007"));
}

TEST_F(BalanceSheetReportTest, AncestorsOfAFirstAccountPrintBeforeTheFirstGroupBreak) {
  BalanceSheetReport& r = sheet(BalanceSheetKind::Closing);
  r.def_datInicial = QDate(2024, 3, 1);
  r.def_datFinal = QDate(2024, 3, 31);
  // The range starts at grade 3, so its two parents are added from outside it. If the page break
  // took them for a group of their own, there would be a third page.
  r.InitialCode = QStringLiteral("1.1.01");
  const auto pages = textPages(r);
  ASSERT_EQ(pages.size(), 2u);
  // "1" and "1.1" come ahead of the range (group 0) and share the first page
  // with the range's first rows; "2" is the first grade-1 account met.
  EXPECT_EQ(textAt(pages, 1, 11, 4), QStringLiteral("1001"));
  EXPECT_EQ(textAt(pages, 1, 12, 4), QStringLiteral("1002"));
  EXPECT_EQ(textAt(pages, 1, 13, 4), QStringLiteral("1003"));
  EXPECT_EQ(textAt(pages, 2, 11, 4), QStringLiteral("1007"));
}

TEST_F(BalanceSheetReportTest, WithoutAnalyticRowsNoLineIsLeftForThem) {
  BalanceSheetReport& r = sheet(BalanceSheetKind::Closing);
  r.def_datInicial = QDate(2024, 3, 1);
  r.def_datFinal = QDate(2024, 3, 31);
  r.chkAnalitico = false;
  r.chePuloPagina = false;
  // Ordered codes need more room than account numbers, so the description moves from column 10 to
  // column 16.
  r.RGImpressao = books::AccountCodeStyle::Ordered;
  const auto pages = textPages(r);
  ASSERT_EQ(pages.size(), 1u);
  // Eight synthetic rows on lines 11 to 18, codes by the company's mask.
  EXPECT_EQ(usedLines(pages[0]), (QList<int>{2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(textAt(pages, 1, 15, 4), QStringLiteral("2"));
  EXPECT_EQ(textAt(pages, 1, 15, 16), QStringLiteral("PASSIVO"));
}

TEST_F(BalanceSheetReportTest, OpeningTextModeShowsTheDateAndWiderAmounts) {
  BalanceSheetReport& r = sheet(BalanceSheetKind::Opening);
  r.setOpeningDate(QDate(2024, 4, 10));
  // Without page breaks between groups the cash row is sure to be looked for on the right page,
  // the first.
  r.chePuloPagina = false;
  const auto pages = textPages(r);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(textAt(pages, 1, 2, 4), QStringLiteral("BALANCO ABERTURA"));
  EXPECT_EQ(textAt(pages, 1, 7, 35), QStringLiteral("Data : 10/04/2024"));
  // The row is found by its code and not by a fixed line, so the test depends only on the columns.
  // Zero means not found, as printed lines begin at 1, and the ASSERT below stops the test in that
  // case.
  int cash = 0;
  for (const report::TextItem& item : pages[0].items)
    if (item.column == 4 && item.text == QStringLiteral("1005")) cash = item.line;
  ASSERT_GT(cash, 0);
  // Amounts take 15 characters from column 69 here, against 14 from column 67 on the closing
  // sheet.
  EXPECT_EQ(textAt(pages, 1, cash, 69).size(), 15);
}

TEST_F(BalanceSheetReportTest, AfterLineSixtyTheRowsGoOnFromLineElevenOfTheNextPage) {
  // Forty more cash accounts without entries: the opening sheet lists them
  // with "Exibir contas com saldos zerados".
  for (int i = 1; i <= 40; ++i)
    exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                        "PL_COD_ORDEM_PARENTE, PL_GRAU) values (1, :P, :D, :C, '1.1.01.001', '5')"),
         {{"P", 1100 + i},
          {"D", QStringLiteral("CONTA %1").arg(i, 2, 10, QLatin1Char('0'))},
          {"C", QStringLiteral("1.1.01.001.%1").arg(1000 + i)}});
  BalanceSheetReport& r = sheet(BalanceSheetKind::Opening);
  r.setOpeningDate(QDate(2024, 4, 10));
  // The forty accounts have no entries, so without this switch they would not be listed and the
  // rows would fit on one page.
  r.def_cheSaldosZerados = true;
  r.chePuloPagina = false;
  const auto pages = textPages(r);
  ASSERT_GE(pages.size(), 2u);
  // Collects the lines that hold an account code. The heading and the footer also print in column
  // 4, so the limits 11 and 60 are what keep them out.
  const auto codeLines = [](const report::TextPage& page) {
    QList<int> lines;
    for (const report::TextItem& item : page.items)
      if (item.column == 4 && item.line >= 11 && item.line <= 60) lines << item.line;
    return lines;
  };
  const QList<int> first = codeLines(pages[0]);
  ASSERT_EQ(first.size(), 50); // lines 11 to 60
  EXPECT_EQ(first.front(), 11);
  EXPECT_EQ(first.back(), 60);
  const QList<int> second = codeLines(pages[1]);
  ASSERT_FALSE(second.isEmpty());
  EXPECT_EQ(second.front(), 11);
  EXPECT_EQ(textAt(pages, 2, 2, 4), QStringLiteral("BALANCO ABERTURA")); // the heading again
}

TEST_F(BalanceSheetReportTest, AFailedOpenShowsTheSheetsTextAndStops) {
  for (const auto kind : {BalanceSheetKind::Closing, BalanceSheetKind::Opening}) {
    // The presenter is shared by both rounds, so the first error must be cleared or the second
    // round would count two calls. Clearing before the sheet is built also catches a message shown
    // while building it.
    presenter.clear();
    BalanceSheetReport& r = sheet(kind);
    // Codes longer than the procedure takes: the open fails.
    r.InitialCode = QString(60, u'1');
    // Both ends of the range are too long, and 1s sort before 2s, so the range itself is in the
    // right order and the length is what fails.
    r.FinalCode = QString(60, u'2');
    ld::test::CountingReportOutput output;
    r.setOutput(&output);
    r.def_btnVisualizarClick();
    EXPECT_EQ(output.runs, 0);
    ASSERT_EQ(presenter.calls().size(), 1u);
    const QString text = presenter.last().text;
    EXPECT_TRUE(text.startsWith(kind == BalanceSheetKind::Closing
                                    ? QString::fromUtf8("Erro ao exibir o Balanço Patrimonial !!! \n")
                                    : QString::fromUtf8("Erro ao exibir o Balanço de Abertura !!! \n")))
        << text.toStdString();
    // Both headings are 42 characters long with the line break, so a longer text proves that the
    // cause follows.
    EXPECT_GT(text.size(), 45);
  }
}

TEST_F(BalanceSheetReportTest, AnErrorOnALaterRowIsTheOpensErrorAndNothingIsShown) {
  // The range starts under ATIVO, whose line comes first and fits; then the
  // rate makes the liability amounts overflow as they are read.
  postMoved(13, 11, "100000", QDate(2024, 3, 10));
  // Both ways of showing the sheet are tried, because text mode and the template each could start
  // output with the rows read so far.
  for (const bool textMode : {true, false})
    for (const auto kind : {BalanceSheetKind::Closing, BalanceSheetKind::Opening}) {
      presenter.clear();
      BalanceSheetReport& r = sheet(kind);
      r.def_datInicial = QDate(2024, 3, 1);
      r.def_datFinal = QDate(2024, 3, 31);
      // 10 April makes the opening sheet read March, so the entry of 10 March counts in both kinds
      // of sheet.
      if (r.isOpening()) r.setOpeningDate(QDate(2024, 4, 10));
      r.InitialCode = QStringLiteral("1.1");
      r.CurrencySign = QStringLiteral("*");
      // The cash of 1,300.00 becomes 1,300,000,000,000.00 and still fits. The supplier's 1,000.00
      // + 100,000.00 = 101,000.00 becomes 101,000,000,000,000.00, which does not. The failure thus
      // comes after a good first row, which an open that stops at its first row would not notice.
      r.CurrencyRate = Money::fromInt(1000000000);
      r.setTextMode(textMode);
      ld::test::CountingReportOutput output;
      r.setOutput(&output);
      r.def_btnVisualizarClick();
      // No run at all is allowed, not even one with the rows that were read before the error, and
      // the user gets a single message for it.
      EXPECT_EQ(output.runs, 0);
      ASSERT_EQ(presenter.calls().size(), 1u);
      EXPECT_TRUE(presenter.last().text.startsWith(
          kind == BalanceSheetKind::Closing
              ? QString::fromUtf8("Erro ao exibir o Balanço Patrimonial !!! \n")
              : QString::fromUtf8("Erro ao exibir o Balanço de Abertura !!! \n")))
          << presenter.last().text.toStdString();
    }
}

} // namespace
