// The trial balance over the journal's test company: the lines the report
// reads from the database into its text file, and an open that fails.

#include "tests/books/db/RangeReportFixture.h"

#include "books/TrialBalanceReport.h"
#include "tests/support/JournalInvariant.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ld;
using books::TrialBalanceReport;

namespace {

// Counts what the report asks of its form.
struct CountingOutput : fw::ReportFormOutput {
  int previews = 0;
  int printed = 0;
  bool raisePreview() override { return false; }
  void showPreview(std::shared_ptr<report::PreviewDocument>, const QString&, bool) override { ++previews; }
  void stopPreviewGeneration() override {}
  void printReport(report::PageProducer&) override { ++printed; }
  void printText(const std::vector<report::TextPage>&, const report::TextPrinterOptions&) override {
    ++printed;
  }
  void openDesigner() override {}
};

class TrialBalanceReportTest : public test::RangeReportFixture {
protected:
  TrialBalanceReport& ready() {
    report = std::make_unique<TrialBalanceReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->InitAccountRange();
    report->setOutput(&output);
    report->def_datInicial = QDate(2024, 1, 1);
    report->def_datFinal = QDate(2024, 5, 31);
    return *report;
  }

  std::unique_ptr<TrialBalanceReport> report;
  CountingOutput output;
  QTemporaryDir dir;
};

TEST_F(TrialBalanceReportTest, TheWholeChartGoesToTheTextFileFromTheDatabase) {
  TrialBalanceReport& r = ready();
  r.def_cheSaldosZerados = true;
  r.def_cheContasSemMovimento = true;
  r.chkModoTextoArquivo = true;
  r.setTextMode(true);
  r.askTextFileName = [this](const QString&) {
    return std::optional<QString>(dir.filePath(QStringLiteral("x")));
  };
  r.def_btnVisualizarClick();
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(output.previews + output.printed, 0) << "the file replaces the preview";
  QFile file(dir.filePath(QStringLiteral("x.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GE(lines.size(), 67);
  EXPECT_EQ((lines.size() - 1) % 66, 0);
  // The first line of the range: ATIVO (reduced code 1001), grade 1.
  EXPECT_EQ(lines[10].mid(3, 9), QByteArray("1001ATIVO"));
  EXPECT_EQ(lines[10].at(49), '1');
  // Every account of the chart has a line (zero balances and quiet accounts shown).
  int accounts = 0;
  for (const QByteArray& line : lines)
    if (line.size() > 50 && line.at(49) >= '1' && line.at(49) <= '5' && line.mid(3, 4).toInt() > 0)
      ++accounts;
  EXPECT_GT(accounts, 10);
}

TEST_F(TrialBalanceReportTest, BranchAndCostCentreLinesFollowTheAnalyticLineInTheFile) {
  // CAIXA receives 100 in branch 2 and 40 in branch 1 / cost centre 2 in March.
  const auto entry = [](int branch, int centre, int value) {
    test::journal::Entry e;
    e.debit = {test::journal::account(1, 5), branch, centre};
    e.credit = {test::journal::account(1, 11), 1, 1};
    e.amount = Money::fromInt(value);
    e.date = QDate(2024, 3, 10);
    return e;
  };
  // The chart links CAIXA to both branches.
  exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) "
                      "select 1, ID_FILIAL, 1005, 'S' from FILIAL where ID_EMPRESA = 1"));
  post(entry(2, 1, 100));
  post(entry(1, 2, 40));
  ASSERT_EQ(test::journalInvariantProblems(modules.VantorServer(), 1).join(QLatin1Char('\n')), QString());

  setProperty(QStringLiteral("pr_filial"), QStringLiteral("S"));
  setProperty(QStringLiteral("pr_centro_custo"), QStringLiteral("S"));
  TrialBalanceReport& r = ready();
  r.def_datInicial = QDate(2024, 3, 1);
  r.def_datFinal = QDate(2024, 3, 31);
  r.chkFiliais = r.chkCustos = true;
  r.chkModoTextoArquivo = true;
  r.setTextMode(true);
  r.askTextFileName = [this](const QString&) {
    return std::optional<QString>(dir.filePath(QStringLiteral("f")));
  };
  r.def_btnVisualizarClick();
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  QFile file(dir.filePath(QStringLiteral("f.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList lines;
  for (const QByteArray& line : file.readAll().split('\n'))
    lines << QString::fromLatin1(line).remove(u'\r');
  const qsizetype caixa = lines.indexOf(QRegularExpression(QStringLiteral("^   1005 +CAIXA .*")));
  ASSERT_GE(caixa, 0) << lines.join(u'\n').toStdString();
  // Branch lines by name, each followed by its cost-centre lines; debits
  // end at character 85.
  const QStringList expected{QStringLiteral("FILIAL 1"), QStringLiteral("CENTRO 2"),
                             QStringLiteral("FILIAL 2"), QStringLiteral("CENTRO 1")};
  const QStringList debits{QStringLiteral("40"), QStringLiteral("40"), QStringLiteral("100"),
                           QStringLiteral("100")};
  for (int i = 0; i < expected.size(); ++i) {
    const QString& line = lines.value(caixa + 1 + i);
    const int blanks = expected[i].startsWith(QStringLiteral("FILIAL")) ? 15 : 16;
    EXPECT_EQ(line.mid(3, blanks + 8), QString(blanks, u' ') + expected[i]) << line.toStdString();
    EXPECT_TRUE(line.mid(70, 15).trimmed().startsWith(debits[i])) << line.toStdString();
  }
}

TEST_F(TrialBalanceReportTest, AnOpenThatFailsShowsItsTextAndNothingIsPreviewed) {
  TrialBalanceReport& r = ready();
  // A currency sign longer than the procedure's input: the database refuses it.
  r.CurrencySign = QStringLiteral("//");
  r.def_btnVisualizarClick();
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QString::fromUtf8("Erro ao exibir o Balancete !!! \n")))
      << presenter.texts()[0].toStdString();
  EXPECT_EQ(output.previews, 0);

  r.setTextMode(true);
  r.def_btnVisualizarClick();
  EXPECT_EQ(presenter.texts().size(), 2);
  EXPECT_EQ(output.previews + output.printed, 0);
}

TEST_F(TrialBalanceReportTest, AnErrorOnALaterLineIsTheOpensErrorAndNothingIsWritten) {
  // Only the liabilities move: the range starts under ATIVO, whose line comes
  // first with zero amounts; then the rate makes the liability amounts
  // overflow as they are read.
  test::journal::Entry e;
  e.debit = {test::journal::account(1, 13), 1, 1};
  e.credit = {test::journal::account(1, 11), 1, 1};
  e.amount = Money::fromInt(100000);
  e.date = QDate(2024, 3, 10);
  post(e);
  TrialBalanceReport& r = ready();
  r.InitialCode = QStringLiteral("1.1");
  r.def_cheSaldosZerados = true;
  r.def_cheContasSemMovimento = true;
  r.CurrencySign = QStringLiteral("*");
  r.CurrencyRate = Money::fromInt(1000000000);
  r.chkModoTextoArquivo = true;
  r.setTextMode(true);
  int asked = 0;
  r.askTextFileName = [this, &asked](const QString&) {
    ++asked;
    return std::optional<QString>(dir.filePath(QStringLiteral("x")));
  };
  r.def_btnVisualizarClick();
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QString::fromUtf8("Erro ao exibir o Balancete !!! \n")))
      << presenter.texts()[0].toStdString();
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.txt"))));
  EXPECT_EQ(output.previews + output.printed, 0);
}

} // namespace
