// The general ledger over the journal's test company: the rows a run reads
// under a branch and cost-centre selection, an open that fails, and a book
// sent to the printer, which reads every row before the first page and holds
// no transaction while it prints.

#include "tests/books/db/RangeReportFixture.h"

#include "books/LedgerReport.h"
#include "platform/report/PreviewDocument.h"
#include "tests/support/JournalInvariant.h"

#include <functional>

using namespace ld;
using books::LedgerReport;
using books::RangeEdit;

namespace {

constexpr int kLedgerCaixa = 1005;

// What the report hands to its form's printer, and whether the book still
// held the database at that moment.
struct PrinterOutput : fw::ReportFormOutput {
  std::function<void()> onPrint;
  int printed = 0;
  int pages = 0;
  QStringList texts; // the texts of the text pages
  bool raisePreview() override { return false; }
  void showPreview(std::shared_ptr<report::PreviewDocument>, const QString&, bool) override {}
  void stopPreviewGeneration() override {}
  void printReport(report::PageProducer& producer) override {
    ++printed;
    if (onPrint) onPrint();
    report::PageDrawing page;
    while (producer.nextPage(page))
      ++pages;
  }
  void printText(const std::vector<report::TextPage>& printedPages,
                 const report::TextPrinterOptions&) override {
    ++printed;
    if (onPrint) onPrint();
    pages += static_cast<int>(printedPages.size());
    for (const report::TextPage& page : printedPages)
      for (const report::TextItem& item : page.items)
        texts << item.text;
  }
  void openDesigner() override {}
};
constexpr int kLedgerFornecedor = 1011;

class LedgerReportTest : public test::RangeReportFixture {
protected:
  void TearDown() override {
    ledger.reset();
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  LedgerReport& ready() {
    ledger = std::make_unique<LedgerReport>(session, modules);
    EXPECT_TRUE(ledger->FormCreate()) << presenter.texts().join('|').toStdString();
    ledger->InitAccountRange();
    ledger->def_datInicial = QDate(2024, 3, 1);
    ledger->def_datFinal = QDate(2024, 3, 31);
    return *ledger;
  }

  // CAIXA receives `value` in March from a branch and cost centre, the
  // supplier's side in branch 1 / cost centre `supplierCentre`.
  void entry(int branch, int centre, int value, int supplierCentre = 1) {
    test::journal::Entry e;
    e.debit = {kLedgerCaixa, branch, centre};
    e.credit = {kLedgerFornecedor, 1, supplierCentre};
    e.amount = Money::fromInt(value);
    e.date = QDate(2024, 3, 10);
    e.history = QStringLiteral("ENTRADA %1").arg(value);
    post(e);
  }

  // "account|history|debit|credit|ID_CUSTO" of each entry and totals row the run reads.
  QStringList rows() {
    QStringList out;
    report::DataSource* source = ledger->report().dataSource(QString::fromLatin1(LedgerReport::kRows));
    for (bool more = source->first(); more; more = source->next()) {
      const db::Row row = source->row();
      if (row.value(QStringLiteral("IT_HISTORICO")).isNull()) continue;
      const auto money = [&row](const char* field) {
        return row.value(QLatin1String(field)).toMoney().toString(2, u'.');
      };
      out << QStringList{row.value(QStringLiteral("ID_PLANO")).toString(),
                         row.value(QStringLiteral("IT_HISTORICO")).toString(), money("IT_DEBITO"),
                         money("IT_CREDITO"), row.value(QStringLiteral("ID_CUSTO")).toString()}
                 .join(u'|');
    }
    return out;
  }

  // The transactions the report's connection has open, the one asking
  // included.
  int openTransactions() {
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    db::Statement s(c, *tx,
                    QStringLiteral("select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = "
                                   "CURRENT_CONNECTION"));
    s.execute(*tx);
    return int(s.value(0).toInt());
  }

  // Twelve entries of CAIXA in March, the last one `last`.
  void month(const char* last = "12") {
    for (int day = 1; day <= 11; ++day) {
      test::journal::Entry e;
      e.debit = {kLedgerCaixa, 1, 1};
      e.credit = {kLedgerFornecedor, 1, 1};
      e.amount = Money::fromInt(day);
      e.date = QDate(2024, 3, day);
      e.history = QStringLiteral("ENTRADA DIA %1").arg(day);
      post(e);
    }
    test::journal::Entry e;
    e.debit = {kLedgerCaixa, 1, 1};
    e.credit = {kLedgerFornecedor, 1, 1};
    e.amount = *Money::parse(QString::fromLatin1(last), u'.');
    e.date = QDate(2024, 3, 20);
    e.history = QStringLiteral("ULTIMA");
    post(e);
  }

  std::unique_ptr<LedgerReport> ledger;
  PrinterOutput output;
};

TEST_F(LedgerReportTest, OnlyTheFinalBranchTypedWithACostCentreRangeListsThatRange) {
  setProperty(QStringLiteral("PR_FILIAL"), QStringLiteral("S"));
  setProperty(QStringLiteral("PR_CENTRO_CUSTO"), QStringLiteral("S"));
  // CAIXA is linked to branch 2 / cost centre 2 as well.
  exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) "
                      "select 1, ID_FILIAL, 1005, 'S' from FILIAL where ID_EMPRESA = 1"));
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
                      "values (1, 2, 1005, 2, 'S')"));
  entry(2, 2, 100);   // in the range
  entry(2, 2, 40, 2); // in the range; the supplier's cost centre is the row's
  entry(2, 1, 70);    // another cost centre
  entry(1, 2, 30);    // branch 1 lies between the blank initial end (0) and 2
  entry(1, 1, 20);    // another cost centre
  LedgerReport& r = ready();
  r.InitialCode = r.FinalCode = QStringLiteral("1.1.01.001.0001");
  r.setRangeText(RangeEdit::FinalBranch, QStringLiteral("2"));
  r.setRangeText(RangeEdit::InitialCostCentre, QStringLiteral("2"));
  r.setRangeText(RangeEdit::FinalCostCentre, QStringLiteral("2"));
  ASSERT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(rows(), (QStringList{QStringLiteral("1005|ENTRADA 100|100.00|0.00|1"),
                                 QStringLiteral("1005|ENTRADA 40|40.00|0.00|2"),
                                 QStringLiteral("1005|ENTRADA 30|30.00|0.00|1"),
                                 QStringLiteral("1005|TOTAIS ==== >|170.00|0.00|")}));
  // Without the range every entry of CAIXA is listed.
  for (const RangeEdit e : {RangeEdit::FinalBranch, RangeEdit::InitialCostCentre, RangeEdit::FinalCostCentre})
    r.setRangeText(e, QString());
  ASSERT_TRUE(r.def_btnPreviewClick());
  EXPECT_EQ(rows().size(), 6);
}

// To the printer every row is read before the printer gets anything: the
// database is no longer held while the pages go out, and the pages are those
// of the rows read. (Through the template: the form's test.)
TEST_F(LedgerReportTest, ABookSentToThePrinterReadsItsRowsFirstAndHoldsNoTransactionWhileItPrints) {
  month();
  LedgerReport& r = ready();
  r.InitialCode = r.FinalCode = QStringLiteral("1.1.01.001.0001");
  r.setOutput(&output);
  r.selectDevice(report::Device::Printer);
  r.setTextMode(true);
  const int idle = openTransactions();
  bool held = true;
  int open = 0;
  output.onPrint = [&] {
    held = r.holdsDatabase();
    open = openTransactions();
  };
  r.def_btnPrinterClick();
  ASSERT_EQ(output.printed, 1) << presenter.texts().join('|').toStdString();
  EXPECT_FALSE(held);
  EXPECT_EQ(open, idle);
  EXPECT_TRUE(output.texts.contains(QStringLiteral("ENTRADA DIA 1")));
  EXPECT_TRUE(output.texts.contains(QStringLiteral("ULTIMA")));
  EXPECT_TRUE(output.texts.contains(QStringLiteral("TOTAIS ==== >")));
  // The rows the run kept are those of the database, and read again alike.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(rows().size(), 13);
    EXPECT_EQ(rows().last(), QStringLiteral("1005|TOTAIS ==== >|78.00|0.00|"));
  }
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

// A row that fails when the book goes to the printer stops the run before the
// printer gets a page: never half a book.
TEST_F(LedgerReportTest, ARowThatFailsStopsAPrintedBookBeforeItsFirstPage) {
  month("10000000000");
  LedgerReport& r = ready();
  r.InitialCode = r.FinalCode = QStringLiteral("1.1.01.001.0001");
  r.CurrencyRate = Money::fromInt(1000); // the last row overflows once converted
  r.setOutput(&output);
  r.selectDevice(report::Device::Printer);
  r.setTextMode(true);
  r.def_btnPrinterClick();
  EXPECT_EQ(output.printed, 0);
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QString::fromUtf8("Erro ao exibir o Livro Razão !!! \n")))
      << presenter.texts()[0].toStdString();
  EXPECT_FALSE(r.holdsDatabase());
}

// On the screen the rows are read as the pages are made; the transaction
// ends with the last row.
TEST_F(LedgerReportTest, AShownBookReleasesTheDatabaseAfterItsLastRow) {
  month();
  LedgerReport& r = ready();
  r.InitialCode = r.FinalCode = QStringLiteral("1.1.01.001.0001");
  ASSERT_TRUE(r.def_btnPreviewClick());
  report::DataSource* source = r.report().dataSource(QString::fromLatin1(LedgerReport::kRows));
  ASSERT_TRUE(source->first());
  EXPECT_TRUE(r.holdsDatabase());
  int count = 1;
  while (source->next())
    ++count;
  EXPECT_EQ(count, 14); // twelve entries, the totals and the spacer
  EXPECT_FALSE(r.holdsDatabase());
  // A second pass runs the query again, and lets go again at its end.
  EXPECT_EQ(rows().size(), 13);
  EXPECT_FALSE(r.holdsDatabase());
}

TEST_F(LedgerReportTest, AFailedOpenShowsItsTextAndLeavesNoRows) {
  entry(1, 1, 100);
  LedgerReport& r = ready();
  ASSERT_TRUE(r.def_btnPreviewClick());
  ASSERT_FALSE(rows().isEmpty());
  // A code longer than the procedure's input fails in the database.
  r.InitialCode = QString(60, u'1');
  EXPECT_FALSE(r.OpenReportData());
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QString::fromUtf8("Erro ao exibir o Livro Razão !!! \n")))
      << presenter.texts()[0].toStdString();
  EXPECT_GT(presenter.texts()[0].size(), 35);
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(LedgerReportTest, ARowThatFailsWhileThePagesAreMadeCarriesTheTextOfAFailedOpen) {
  entry(1, 1, 1);
  // The second entry overflows the amounts once multiplied by the currency
  // factor: the database fails on that row, after the run opened.
  test::journal::Entry big;
  big.debit = {kLedgerCaixa, 1, 1};
  big.credit = {kLedgerFornecedor, 1, 1};
  big.amount = Money::fromInt(10'000'000'000);
  big.date = QDate(2024, 3, 20);
  big.history = QStringLiteral("GRANDE");
  post(big);
  LedgerReport& r = ready();
  r.InitialCode = r.FinalCode = QStringLiteral("1.1.01.001.0001");
  r.CurrencyRate = Money::fromInt(1000);
  ASSERT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
  report::DataSource* source = r.report().dataSource(QString::fromLatin1(LedgerReport::kRows));
  for (int pass = 0; pass < 2; ++pass) { // the first pass and a pass that runs the query again
    SCOPED_TRACE(pass);
    try {
      ASSERT_TRUE(source->first());
      EXPECT_EQ(source->row().value(QStringLiteral("IT_HISTORICO")).toString(), QStringLiteral("ENTRADA 1"));
      while (source->next()) {
      }
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      const QString text = QString::fromUtf8(e.what());
      EXPECT_TRUE(text.startsWith(QString::fromUtf8("Erro ao exibir o Livro Razão !!! \n"))) << e.what();
      EXPECT_GT(text.size(), 35);
    }
  }
}

} // namespace
