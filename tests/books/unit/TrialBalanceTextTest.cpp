/*
 * Drives the trial balance report over rows held in memory and checks what comes out at exact
 * positions: text pages of 66 lines, written to a file or kept for preview, and pages drawn from
 * the rbBalancete template. A subclass of the report hands out the scripted rows and notes which
 * accounts and branches were asked for sub-lines. The fixture fixes company, period, clock and the
 * answer of the file dialog; a test then adds rows, sets options, runs the report and reads the
 * pages back. Options, rows and the dialog's answer must be in place before the run, and they stay
 * in force for further runs in the same test.
 */
#include "books/TrialBalanceReport.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/support/RecordingPresenter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld;
using books::AccountCodeStyle;
using books::TrialBalanceReport;

namespace {

// Rows are filled by position, so a row added to this source must give its values in this order.
// addLine and the rows written out by hand both depend on it.
const QStringList kLineFields{"ID_PLANO",          "PL_COD_ORDEM", "PL_COD_PERSONALIZADO",
                              "PL_DESCRICAO",      "IT_SINAL",     "PL_GRAU",
                              "IT_SALDO_ANTERIOR", "IT_DEBITO",    "IT_CREDITO",
                              "IT_SALDO_ATUAL",    "GRUPO1",       "PL_COD_NATUREZA"};
// Branch and cost centre rows end in the same four amounts, in the order previous, debit, credit,
// current.
const QStringList kBranchFields{"ID_FILIAL", "FL_NOME",    "IT_SALDO_ANTERIOR",
                                "IT_DEBITO", "IT_CREDITO", "IT_SALDO_ATUAL"};
const QStringList kCostFields{"ID_CUSTO",  "CU_DESCRICAO", "IT_SALDO_ANTERIOR",
                              "IT_DEBITO", "IT_CREDITO",   "IT_SALDO_ATUAL"};

// The parse result is dereferenced without a check, so the text must be a valid amount with "."
// before the decimals and no thousands separator, as in "1234.56".
Money trialAmount(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

// The trial balance over rows of the test's own instead of the database.
class ScriptedTrialBalance : public TrialBalanceReport {
public:
  using TrialBalanceReport::TrialBalanceReport;

  // The overrides below return these sources by reference, so rows added after construction are
  // seen by the next run, and a test that runs the report several times prints the same rows
  // again.
  report::MemoryDataSource rows{kLineFields};
  report::MemoryDataSource branches{kBranchFields};
  report::MemoryDataSource costs{kCostFields};
  // Calls pile up in order over all runs. A test that compares them inside a loop has to clear
  // both lists before each run.
  std::vector<std::pair<int, int>> costCalls; // (account, branch)
  std::vector<int> branchCalls;

  // One code fills both PL_COD_ORDEM and PL_COD_PERSONALIZADO, and the sign "D" and nature "01"
  // are fixed. A test that needs two different codes has to add its row to the source directly.
  // The grade decides whether the account is analytic, which here means equal to LastGrau.
  void addLine(int id, const QString& code, const QString& description, const QString& grade, int group,
               const char* previous = "0", const char* debit = "0", const char* credit = "0",
               const char* current = "0") {
    rows.addRow({db::Value(std::int64_t(id)), db::Value(code), db::Value(code), db::Value(description),
                 db::Value(QStringLiteral("D")), db::Value(grade), db::Value(trialAmount(previous)),
                 db::Value(trialAmount(debit)), db::Value(trialAmount(credit)),
                 db::Value(trialAmount(current)), db::Value(std::int64_t(group)),
                 db::Value(QStringLiteral("01"))});
  }

protected:
  // Opening is replaced: the rows are the test's.
  bool OpenReportData() override { return true; }
  report::DataSource& lines() override { return rows; }
  // The same branch rows come back whatever the account, so the recorded ids are what shows which
  // accounts were given branch lines.
  report::DataSource& branchLines(int accountId, const QString&) override {
    branchCalls.push_back(accountId);
    return branches;
  }
  // The branch is recorded with the account because it tells the two layouts apart: the id of the
  // branch line above, or HeadOfficeBranch when no branch lines are printed.
  report::DataSource& costCentreLines(int accountId, const QString&, int branch) override {
    costCalls.emplace_back(accountId, branch);
    return costs;
  }
};

class TrialBalanceText : public ::testing::Test {
protected:
  void SetUp() override {
    // The file lies in the fixture's temporary directory, which is deleted with the fixture, so
    // what one test stores cannot reach the next.
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    // With five grades, accounts added with grade "5" are the analytic ones, which can carry
    // sub-lines and vanish when chkAnalitico is off. Grades "1" to "4" are summary lines.
    header.LastGrau = 5;
    header.CompanyLegalName = QString::fromUtf8("COMÉRCIO SÃO JOÃO LTDA");
    header.HeadOfficeCNPJ = QStringLiteral("12.345.678/0001-95");
    session.Empresa = 12;
    // A fixed clock keeps anything the report takes from the current time equal in every run.
    report.setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)); });
    report.def_datInicial = QDate(2024, 3, 1);
    report.def_datFinal = QDate(2024, 3, 31);
    report.CurrencyName = QStringLiteral("REAL");
    // Expected as the branch of cost centre requests when branch lines are off, giving pairs such
    // as (7, 1).
    report.HeadOfficeBranch = 1;
    report.ExerciseStart = QDate(2024, 1, 1);
    report.InitialCode = QStringLiteral("1");
    report.FinalCode = QStringLiteral("9");
    // Text mode writes a file by default in these tests. Turning this off selects the print
    // layout, whose pages stay in memory.
    report.chkModoTextoArquivo = true;
    // Stands in for the file dialog. It reads the answer at the moment of the call, so a test can
    // change it between clicks, and it keeps the folder the report proposed.
    report.askTextFileName = [this](const QString& folder) {
      folders << folder;
      return answer;
    };
  }
  // The variable belongs to the whole process, so leaving it set would point later tests at a
  // directory that no longer exists.
  void TearDown() override { qunsetenv("LD_REGISTRY_FILE"); }

  // An amount written with "." thousands and "," decimals, in the
  // separators the reports use on this machine.
  QString local(const char* text) const {
    // Each character is mapped once from the source text. Replacing "." and "," in two passes over
    // one string would convert some of them twice where the machine uses them the other way round:
    // "1.234,56" must become "1,234.56" there.
    const report::FormatSettings settings = report.formatSettings();
    QString out;
    for (const QChar c : QString::fromLatin1(text))
      out += c == u'.' ? settings.thousandSeparator : c == u',' ? settings.decimalSeparator : c;
    return out;
  }

  // The written file's pages, each as its 66 lines without the line ends.
  std::vector<QStringList> writtenPages() {
    // Read as raw bytes, without the text flag, so that the "\r\n" line ends can be checked rather
    // than translated away.
    QFile file(report.writtenFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << report.writtenFile().toStdString();
    const QByteArray bytes = file.readAll();
    // Pages are separated by their line count alone, so a form feed would be a layout error.
    EXPECT_FALSE(bytes.contains('\f'));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The file ends in a line feed, so the split leaves one empty piece at the end. It has to go
    // before the count is tested against 66.
    QList<QByteArray> all = bytes.split('\n');
    all.removeLast();
    // EXPECT is used throughout because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(all.size() % 66, 0);
    std::vector<QStringList> pages;
    for (qsizetype i = 0; i < all.size(); ++i) {
      // Index 0 opens the first page and index 66 the second, so a page's element n is line n + 1
      // on paper.
      if (i % 66 == 0) pages.emplace_back();
      EXPECT_TRUE(all[i].endsWith('\r')) << "line " << i + 1;
      // Latin-1 gives one character for each byte, so string positions in the tests equal columns
      // in the file.
      pages.back() << QString::fromLatin1(all[i].chopped(1));
    }
    return pages;
  }

  // Construction follows this order and destruction reverses it: the header exists before its
  // scope, the session before the modules, and both before the report that is built on them.
  QTemporaryDir dir;
  fw::CompanyHeader header;
  // Tests change the header after this scope is set up and expect the report to see the change, as
  // with LastGrau and the opening date.
  fw::ScopedCompanyHeader scopedHeader{header};
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  ScriptedTrialBalance report{session, modules};
  // Starts out without a value, which the report treats as a cancelled dialog.
  std::optional<QString> answer;
  QStringList folders;
};

TEST_F(TrialBalanceText, FileLayoutPlacesCodeGradeNatureAndAmountsAtTheirCharacters) {
  // The number printed on the first page, so "Fol.:" shows 00012 instead of starting at 1.
  report.def_edtZodadInicial = 12;
  report.addLine(1, QStringLiteral("1"), QStringLiteral("ATIVO"), QStringLiteral("1"), 1, "1234.56", "100",
                 "-20.5", "1314.06");
  answer = dir.filePath(QStringLiteral("x"));
  report.setTextMode(true);
  report.def_btnVisualizarClick();
  const auto pages = writtenPages();
  ASSERT_EQ(pages.size(), 1u);
  const QStringList& page = pages[0];
  EXPECT_EQ(report.writtenFile(), dir.filePath(QStringLiteral("x.txt")));
  EXPECT_TRUE(page[1].startsWith(QStringLiteral("   BALANCETE DEMONSTRATIVO")));
  EXPECT_EQ(page[1].mid(69), QStringLiteral("Fol.: 00012"));
  // The accents of the legal name are dropped in the text file, and the company number has four
  // digits. The drawn template keeps the accents and prints five digits.
  EXPECT_EQ(page[3].mid(3, 29), QStringLiteral("0012 - COMERCIO SAO JOAO LTDA"));
  EXPECT_TRUE(page[4].startsWith(QStringLiteral("   C.N.P.J.: 12.345.678/0001-95")));
  EXPECT_EQ(page[4].mid(68), QStringLiteral("Moeda: REAL")); // ends at column 79
  EXPECT_EQ(page[5].mid(29), QStringLiteral("Periodo de : 01/03/2024 a 31/03/2024"));
  EXPECT_EQ(page[7], QStringLiteral("   ") + QString(122, u'_'));
  // The header, not the blanks written at the same place.
  EXPECT_EQ(page[8].mid(3, 30), QStringLiteral("                        CONTA "));
  const QString& line = page[10];
  // The code is the account id padded to four digits, directly followed by the description: id 1
  // and "ATIVO" give "0001ATIVO".
  EXPECT_EQ(line.mid(3, 9), QStringLiteral("0001ATIVO"));
  EXPECT_EQ(line.at(49), u'1');
  EXPECT_EQ(line.at(53), u'D');
  EXPECT_EQ(line.mid(54, 15), local("       1.234,56"));  // ends at 69
  EXPECT_EQ(line.mid(70, 15), local("         100,00"));  // ends at 85
  // A negative amount is printed in parentheses: -20.5 becomes "(20,50)", seven characters after
  // eight blanks.
  EXPECT_EQ(line.mid(85, 15), local("        (20,50)"));  // ends at 100
  EXPECT_EQ(line.mid(103, 15), local("       1.314,06")); // ends at 118
  // Lines are not padded to a full width. This one stops with the closing digit of the current
  // balance.
  EXPECT_EQ(line.size(), 118);
  // Outside the multi-client mode, the dialog is offered the user's documents folder.
  EXPECT_EQ(folders.value(0), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// The ending is compared without regard to case, so "y.TXT" stays as it is, while another ending
// is kept and extended: "z.csv" becomes "z.csv.txt".
TEST_F(TrialBalanceText, FileNameGetsTxtOnlyWhenMissingAndACancelWritesNothing) {
  report.setTextMode(true);
  report.addLine(1, QStringLiteral("1"), QStringLiteral("ATIVO"), QStringLiteral("1"), 1);
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"x", "x.txt"}, {"x.txt", "x.txt"}, {"y.TXT", "y.TXT"}, {"z.csv", "z.csv.txt"}};
  for (const auto& c : cases) {
    answer = dir.filePath(QString::fromLatin1(c.chosen));
    report.def_btnVisualizarClick();
    EXPECT_EQ(report.writtenFile(), dir.filePath(QString::fromLatin1(c.written))) << c.chosen;
    EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(c.written)))) << c.chosen;
  }
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.txt.txt"))));

  // Starts again from an empty directory, so that finding no files after the cancelled runs proves
  // they wrote none. Removing it recursively deletes the directory itself, hence the mkpath.
  QDir(dir.path()).removeRecursively();
  QDir().mkpath(dir.path());
  // A missing answer and an empty name both count as a cancel.
  for (const std::optional<QString>& cancelled :
       {std::optional<QString>(), std::optional<QString>(QString())}) {
    answer = cancelled;
    report.def_btnVisualizarClick();
    // The name left by the previous successful run must be cleared too, or a caller would take an
    // old file for a new one.
    EXPECT_TRUE(report.writtenFile().isEmpty());
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  // The folder does not exist, so opening fails. The message shows the name with ".txt" already
  // added, and its place at index 0 also proves that the cancelled runs reported nothing.
  answer = dir.filePath(QStringLiteral("sem/pasta/x"));
  report.def_btnVisualizarClick();
  EXPECT_EQ(presenter.texts().value(0), QStringLiteral("Erro na abertura do arquivo...\n\nArquivo: ") +
                                            dir.filePath(QStringLiteral("sem/pasta/x.txt")));
}

TEST_F(TrialBalanceText, MultiClientFilesStayInTheClientsFolder) {
  session.MultiAliasWeb = true;
  session.ClientCode = QStringLiteral("CLI01");
  session.DiretorioMagneticos = dir.path();
  // The client's folder is the session directory plus the client code, in native separators and
  // with the closing separator, because the report hands it to the dialog in exactly this form.
  const QString folder = QDir::toNativeSeparators(dir.filePath(QStringLiteral("CLI01")) + u'/');
  QDir().mkpath(folder);
  report.setTextMode(true);
  report.addLine(1, QStringLiteral("1"), QStringLiteral("ATIVO"), QStringLiteral("1"), 1);

  answer = folder + QStringLiteral("bal");
  report.def_btnVisualizarClick();
  EXPECT_EQ(folders.value(0), folder) << "the dialog opens in the client's folder";
  EXPECT_EQ(report.writtenFile(), folder + QStringLiteral("bal.txt"));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("bal.txt")));

  // This name lies one level above the client's folder, so it is refused before anything is
  // written.
  const QString outside = dir.filePath(QStringLiteral("fora"));
  answer = outside;
  report.def_btnVisualizarClick();
  EXPECT_TRUE(report.writtenFile().isEmpty());
  EXPECT_FALSE(QFile::exists(outside + QStringLiteral(".txt")));
  // The message repeats the name as it was chosen, without the ".txt" ending.
  EXPECT_EQ(presenter.texts().value(0),
            QString::fromUtf8("Informe somente o nome do arquivo: [%1] não fica na pasta [%2].")
                .arg(outside, folder));
}

TEST_F(TrialBalanceText, CodeStylesPlaceCodeDescriptionAndSubLines) {
  session.CompanyProperties.add(QStringLiteral("PR_MASCARA_CODIGO"), QStringLiteral("0.00.000.0000.00000"));
  report.setTextMode(true);
  report.UseBranches = true;
  report.chkFiliais = true;
  report.rows.clear();
  // Written out by hand because the two code fields must differ: the Ordered style prints from
  // "1.1.1.1.1" and the Custom style prints "A-77".
  report.rows.addRow({db::Value(std::int64_t(7)), db::Value(QStringLiteral("1.1.1.1.1")),
                      db::Value(QStringLiteral("A-77")), db::Value(QStringLiteral("      CAIXA")),
                      db::Value(QStringLiteral("D")), db::Value(QStringLiteral("5")),
                      db::Value(trialAmount("1")), db::Value(trialAmount("0")), db::Value(trialAmount("0")),
                      db::Value(trialAmount("1")), db::Value(std::int64_t(1)),
                      db::Value(QStringLiteral("01"))});
  report.branches.addRow({db::Value(std::int64_t(4)), db::Value(QStringLiteral("FILIAL NORTE")),
                          db::Value(trialAmount("1")), db::Value(trialAmount("0")),
                          db::Value(trialAmount("0")), db::Value(trialAmount("1"))});
  // Reduced puts the description right after the four-digit id. The other two styles reserve 12
  // characters for the code, so "A-77" is followed by eight blanks of padding and then the six
  // blanks that belong to the description. Branch names shift from 15 to 28 blanks accordingly.
  const struct {
    AccountCodeStyle style;
    const char* line; // from character 4
    int branchBlanks; // before the branch name, from character 4
  } cases[] = {{AccountCodeStyle::Reduced, "0007      CAIXA", 15},
               // The description at code + 12 cuts a long classified code in the file.
               {AccountCodeStyle::Ordered, "1.01.001.000      CAIXA", 28},
               {AccountCodeStyle::Custom, "A-77              CAIXA", 28}};
  for (const auto& c : cases) {
    // The style is read anew at each click, so one report object serves all cases and overwrites
    // the same file.
    report.RGImpressao = c.style;
    answer = dir.filePath(QStringLiteral("codes"));
    report.def_btnVisualizarClick();
    const auto pages = writtenPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0][10].mid(3).startsWith(QString::fromLatin1(c.line))) << pages[0][10].toStdString();
    // The branch line follows its account on the next line. The 12 added to the length is the size
    // of "FILIAL NORTE".
    EXPECT_EQ(pages[0][11].mid(3, c.branchBlanks + 12),
              QString(c.branchBlanks, u' ') + QStringLiteral("FILIAL NORTE"));
  }
}

TEST_F(TrialBalanceText, BodyStopsAtLineSixtyAndGroupsBreakPagesWithPuloDePagina) {
  report.setTextMode(true);
  // Two ancestors ahead of the range (group 0), then group 1 with 60 analytic
  // lines, then group 2.
  report.addLine(1, QStringLiteral("1"), QStringLiteral("ATIVO"), QStringLiteral("1"), 0);
  report.addLine(2, QStringLiteral("1.01"), QStringLiteral(" CIRCULANTE"), QStringLiteral("2"), 0);
  report.addLine(3, QStringLiteral("1.01.001"), QStringLiteral("  DISPONIVEL"), QStringLiteral("3"), 1);
  for (int i = 0; i < 60; ++i)
    report.addLine(100 + i, QStringLiteral("1.01.001.01.%1").arg(i), QStringLiteral("      CONTA %1").arg(i),
                   QStringLiteral("5"), 1, "1");
  report.addLine(9, QStringLiteral("2"), QStringLiteral("PASSIVO"), QStringLiteral("1"), 2);
  answer = dir.filePath(QStringLiteral("b"));

  report.chePuloPagina = true;
  report.def_btnVisualizarClick();
  auto pages = writtenPages();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0][10].mid(3, 9), QStringLiteral("0001ATIVO"));
  EXPECT_EQ(pages[0][11].mid(3, 15), QStringLiteral("0002 CIRCULANTE"));
  EXPECT_TRUE(pages[0][12].isEmpty()) << "group 1 begins a new page";
  EXPECT_EQ(pages[1][10].mid(3, 16), QStringLiteral("0003  DISPONIVEL"));
  // Index 11 holds "CONTA 0", so index 59 holds "CONTA 48", whose id is 148.
  EXPECT_EQ(pages[1][59].mid(3, 18), QStringLiteral("0148      CONTA 48")); // line 60
  EXPECT_TRUE(pages[1][60].isEmpty());
  EXPECT_EQ(pages[2][10].mid(3, 18), QStringLiteral("0149      CONTA 49")); // line 11 of the next page
  EXPECT_EQ(pages[2][1].mid(69), QStringLiteral("Fol.: 00003"));
  EXPECT_EQ(pages[1][61], QStringLiteral("   ") + QString(124, u'=')) << "the footer on line 62";
  EXPECT_EQ(pages[3][10].mid(3, 11), QStringLiteral("0009PASSIVO"));

  // Without page breaks and analytic lines, four summary lines remain, and they follow one another
  // on a single page even though the group changes twice.
  report.chePuloPagina = false;
  report.chkAnalitico = false; // analytic lines are left out
  report.def_btnVisualizarClick();
  pages = writtenPages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][12].mid(3, 16), QStringLiteral("0003  DISPONIVEL"));
  EXPECT_EQ(pages[0][13].mid(3, 11), QStringLiteral("0009PASSIVO"));
}

// Runs the four combinations of branch and cost centre lines over one summary and one analytic
// account. Both sources hold a row throughout, so the check boxes alone decide what is printed.
TEST_F(TrialBalanceText, BranchAndCostCentreLinesFollowTheirAnalyticLine) {
  report.setTextMode(true);
  report.chkModoTextoArquivo = false; // print layout: previewed, no file
  report.UseBranches = report.UseCostCentres = true;
  report.addLine(1, QStringLiteral("1"), QStringLiteral("ATIVO"), QStringLiteral("1"), 1, "10", "0", "0",
                 "10");
  report.addLine(7, QStringLiteral("1.1.1.1.1"), QStringLiteral("      CAIXA"), QStringLiteral("5"), 1, "10",
                 "0", "0", "10");
  report.branches.addRow({db::Value(std::int64_t(4)), db::Value(QStringLiteral("FILIAL NORTE")),
                          db::Value(trialAmount("6")), db::Value(trialAmount("0")),
                          db::Value(trialAmount("0")), db::Value(trialAmount("6"))});
  report.costs.addRow({db::Value(std::int64_t(2)), db::Value(QStringLiteral("VENDAS")),
                       db::Value(trialAmount("6")), db::Value(trialAmount("0")), db::Value(trialAmount("0")),
                       db::Value(trialAmount("6"))});
  // Leaves zero amounts blank, which the last check of each case relies on.
  report.def_cheValorZero = true;

  struct Case {
    bool branches, costs;
    std::vector<int> branchCalls;
    std::vector<std::pair<int, int>> costCalls;
  };
  // Account 1 appears in no list because its grade is not the last one. With both boxes on, the
  // cost centres are requested for branch 4, the id of the branch row. With branch lines off, the
  // request falls back to HeadOfficeBranch.
  const std::vector<Case> cases{{false, false, {}, {}},
                                {true, false, {7}, {}},
                                {true, true, {7}, {{7, 4}}},
                                {false, true, {}, {{7, 1}}}}; // head office without branch lines
  for (const Case& c : cases) {
    report.chkFiliais = c.branches;
    report.chkCustos = c.costs;
    // The lists grow over all runs, so they are emptied before each case.
    report.branchCalls.clear();
    report.costCalls.clear();
    report.PrintTextMode();
    // The pages are taken after closing, when the last page is finished as well.
    report.def_TextPrint.close();
    const auto pages = report.def_TextPrint.takePages();
    ASSERT_EQ(pages.size(), 1u);
    const QString text = report::toPlainText(pages[0], report.def_TextPrint.options());
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(report.branchCalls, c.branchCalls);
    EXPECT_EQ(report.costCalls, c.costCalls);
    EXPECT_EQ(report.columns, books::TrialBalanceColumns::printLayout());
    // The accounts take indexes 10 and 11, so the first sub-line is at 12. A branch line moves the
    // cost centre line on to 13.
    int next = 12; // after the two lines of the accounts (lines 11 and 12)
    if (c.branches) {
      EXPECT_EQ(lines[next].mid(3, 27), QString(15, u' ') + QStringLiteral("FILIAL NORTE"));
      EXPECT_EQ(lines[next].mid(37, 15), local("           6,00")); // previous, column 38
      // Taken without a length, this also checks that nothing follows the current balance.
      EXPECT_EQ(lines[next].mid(66), local("           6,00"));     // current, column 67
      ++next;
    }
    if (c.costs) {
      // Cost centre names are indented by 16 blanks, one more than branch names.
      EXPECT_TRUE(
          lines[next].startsWith(QStringLiteral("   ") + QString(16, u' ') + QStringLiteral("VENDAS")));
    }
    // The zero debits and credits are suppressed: no "0,00" anywhere.
    EXPECT_FALSE(text.contains(local(" 0,00")));
  }
}

// Entry k is the code cut after its part k + 1, and entries beyond the code's last part are empty.
// The cut follows the dots and not fixed widths, so "10.2" gives "10" and "10.2". A code of nine
// parts yields eight prefixes and drops the full code.
TEST(TrialBalanceParams, AncestorPrefixesPerGrade) {
  const struct {
    const char* code;
    std::vector<const char*> grades;
  } cases[] = {
      {"1.01.001.0004", {"1", "1.01", "1.01.001", "1.01.001.0004"}},
      {"1", {"1"}},
      {"", {}},
      {"10.2", {"10", "10.2"}},
      {"1.2.3.4.5.6.7.8.9",
       {"1", "1.2", "1.2.3", "1.2.3.4", "1.2.3.4.5", "1.2.3.4.5.6", "1.2.3.4.5.6.7", "1.2.3.4.5.6.7.8"}}};
  for (const auto& c : cases) {
    const auto grades = books::accountCodeGrades(QString::fromLatin1(c.code));
    for (std::size_t k = 0; k < grades.size(); ++k)
      EXPECT_EQ(grades[k], k < c.grades.size() ? QString::fromLatin1(c.grades[k]) : QString())
          << c.code << " " << k;
  }
}

// Compares the names as a list, so their order counts as well as their presence. The values are
// then checked against settings changed after construction, which shows that the parameters are
// built anew at each call.
TEST_F(TrialBalanceText, ParametersFollowTheFormsCurrentValues) {
  const QStringList expectedNames{
      "PID_EMPRESA",    "PID_FILIAL_INI", "PID_FILIAL_FIM", "PID_CUSTO_INI",   "PID_CUSTO_FIM",
      "PVALOR_MOEDA",   "PCOD_GRAU1",     "PCOD_GRAU2",     "PCOD_GRAU3",      "PCOD_GRAU4",
      "PCOD_GRAU5",     "PCOD_GRAU6",     "PCOD_GRAU7",     "PCOD_GRAU8",      "PCOD_PLANO_INI",
      "PCOD_PLANO_FIM", "PLAST_GRAU",     "PEXERCICIO",     "PDATA_INI",       "PDATA_FIM",
      "PTIPO1",         "PTIPO2",         "PTIPO3",         "PEX_SALDOS_ZERO", "PEX_CONTA_SEM_MOV",
      "PTIPOSELECAO",   "PTIPOBALANCO",   "PSINAL_MOEDA"};
  report.InitialCode = QStringLiteral("1.01.001.0004");
  report.def_cheImpSaldosCorrigidosDep = false;
  report.def_cheSaldosZerados = true;
  report.CurrencySign = QStringLiteral("/");
  // With three grades, the first two prefixes of 1.01.001.0004 are passed as ancestors, "1" and
  // "1.01", and the third is null.
  header.LastGrau = 3;
  auto params = report.balanceteParams();
  QStringList names;
  for (const auto& p : params)
    names << p.first;
  EXPECT_EQ(names, expectedNames);
  auto value = [&params](const char* name) {
    for (const auto& p : params)
      if (p.first == QLatin1String(name)) return p.second;
    return db::Value(QStringLiteral("<none>"));
  };
  EXPECT_EQ(value("PCOD_GRAU1").toString(), QStringLiteral("1"));
  EXPECT_EQ(value("PCOD_GRAU2").toString(), QStringLiteral("1.01"));
  EXPECT_TRUE(value("PCOD_GRAU3").isNull()) << "only grades above the last are ancestors";
  EXPECT_EQ(value("PLAST_GRAU").toString(), QStringLiteral("3"));
  EXPECT_EQ(value("PTIPO2").toString(), QStringLiteral("N"));
  EXPECT_EQ(value("PTIPO3").toString(), QStringLiteral("E"));
  EXPECT_EQ(value("PEX_SALDOS_ZERO").toString(), QStringLiteral("S"));
  EXPECT_EQ(value("PEX_CONTA_SEM_MOV").toString(), QStringLiteral("N"));
  EXPECT_EQ(value("PSINAL_MOEDA").toString(), QStringLiteral("/"));

  // A final branch or cost centre of 0 leaves the range open at the top and is sent as 2147483647,
  // the largest 32-bit signed integer. A cost centre range selects "C" even when branches are
  // limited too. A closed branch range selects "F" if branches are in use, and the rest gives "N".
  // A start without an end, such as branch 2, still passes the 2 but selects "N".
  const struct {
    bool useBranches;
    int fi, ff, ci, cf;
    const char* selection;
    std::int64_t branchEnd, costEnd;
  } cases[] = {{false, 3, 3, 0, 0, "N", 3, 2147483647},
               {true, 1, 4, 0, 0, "F", 4, 2147483647},
               {true, 0, 0, 0, 0, "N", 2147483647, 2147483647},
               {true, 2, 0, 0, 0, "N", 2147483647, 2147483647},
               {false, 3, 3, 2, 5, "C", 3, 5},
               {true, 1, 4, 2, 5, "C", 4, 5}};
  for (const auto& c : cases) {
    report.UseBranches = c.useBranches;
    report.InitialBranch = c.fi;
    report.FinalBranch = c.ff;
    report.InitialCostCentre = c.ci;
    report.FinalCostCentre = c.cf;
    params = report.balanceteParams();
    EXPECT_EQ(value("PTIPOSELECAO").toString(), QString::fromLatin1(c.selection))
        << c.fi << c.ff << c.ci << c.cf;
    EXPECT_EQ(value("PID_FILIAL_INI").toInt(), c.fi);
    EXPECT_EQ(value("PID_FILIAL_FIM").toInt(), c.branchEnd);
    EXPECT_EQ(value("PID_CUSTO_INI").toInt(), c.ci);
    EXPECT_EQ(value("PID_CUSTO_FIM").toInt(), c.costEnd);
  }
}

// The flags are set as they stand once the box has been toggled, and then the click handler runs.
// Turning cost centres on brings branches along if branches are in use. Turning branches off takes
// cost centres with it, while turning them on leaves cost centres as they were.
TEST_F(TrialBalanceText, BranchAndCostCheckBoxesFollowEachOther) {
  const struct {
    bool useBranches, useCosts, filiais, custos;
    const char* click;
    bool filiaisAfter, custosAfter;
  } cases[] = {{true, true, false, true, "custos", true, true},
               {false, true, false, true, "custos", false, true},
               {true, true, false, true, "filiais", false, false},
               {true, false, true, true, "filiais", true, true},
               {true, true, true, false, "filiais", true, false}};
  for (const auto& c : cases) {
    report.UseBranches = c.useBranches;
    report.UseCostCentres = c.useCosts;
    report.chkFiliais = c.filiais;
    report.chkCustos = c.custos;
    if (QLatin1String(c.click) == QLatin1String("custos"))
      report.chkCustosClick();
    else
      report.chkFiliaisClick();
    EXPECT_EQ(report.chkFiliais, c.filiaisAfter) << c.click;
    EXPECT_EQ(report.chkCustos, c.custosAfter) << c.click;
  }
  // Sub-lines hang from analytic lines, so the branch box is disabled while those are hidden.
  // Showing them again enables a box only for a feature in use, which is why the cost centre box
  // stays disabled.
  report.UseBranches = true;
  report.UseCostCentres = false;
  report.chkAnalitico = false;
  report.chkAnaliticoClick();
  EXPECT_FALSE(report.chkFiliaisEnabled);
  report.chkAnalitico = true;
  report.chkAnaliticoClick();
  EXPECT_TRUE(report.chkFiliaisEnabled);
  EXPECT_FALSE(report.chkCustosEnabled);
}

// The second report shares the session but must start with the default font. The check before
// loadFonts proves that the later match comes from the stored settings and not from shared state.
TEST_F(TrialBalanceText, ChosenFontsSurviveANewForm) {
  report.labFonteAnalitica.family = QStringLiteral("Courier New");
  report.labFonteAnalitica.pointSize = 11;
  report.labFonteAnalitica.italic = true;
  report.labFonteSintetica.bold = true;
  report.labFonteSintetica.color = QColor(Qt::darkBlue);
  report.saveFonts();
  ScriptedTrialBalance next{session, modules};
  EXPECT_EQ(next.labFonteAnalitica, TrialBalanceReport::defaultFont());
  next.loadFonts();
  EXPECT_EQ(next.labFonteAnalitica, report.labFonteAnalitica);
  EXPECT_EQ(next.labFonteSintetica, report.labFonteSintetica);
}

TEST_F(TrialBalanceText, AFailedOpenShowsTheErrorAndNothingRuns) {
  // No database is connected: opening the lines fails.
  EXPECT_FALSE(report.TrialBalanceReport::OpenReportData());
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QString::fromUtf8("Erro ao exibir o Balancete !!! \n")))
      << presenter.texts()[0].toStdString();
  // The fixed heading is 32 characters long with its line break, so a longer text means that a
  // reason follows it.
  EXPECT_GT(presenter.texts()[0].size(), 32);
}

} // namespace

namespace {

// A copy of one drawn text. The page counts from 1 within the run, whatever number is printed on
// the sheet, and top orders texts within a page.
struct Printed {
  int page;
  QString component;
  QString text;
  double top;
  report::FontSpec font;
};

// Renders the same fixture data through the report template and collects the drawn texts, so tests
// can look for a component and its content instead of character positions.
class TrialBalanceTemplate : public TrialBalanceText {
protected:
  // Loads the template again at each call, so one test can run it with different options. Sources
  // and format settings are attached before start, since the producer delivers pages from them.
  std::vector<Printed> run() {
    report.report().setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/rbBalancete.rtm"));
    report.report().loadTemplate();
    EXPECT_TRUE(report.report().reportTemplate().validate().isEmpty());
    // The names are those by which the template refers to its data, so they must match the
    // template file exactly.
    report.report().setDataSource(QStringLiteral("BDEBalancete"), &report.rows);
    report.report().setDataSource(QStringLiteral("BDEFilial"), &report.branches);
    report.report().setDataSource(QStringLiteral("BDECentroCusto"), &report.costs);
    report.report().setFormatSettings(report.formatSettings());
    std::vector<Printed> printed;
    const auto producer = report.report().start();
    // The same page object is filled again by each nextPage call, so the texts are copied out
    // before the next one.
    report::PageDrawing page;
    for (int number = 1; producer->nextPage(page); ++number)
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          printed.push_back({number, text->component, text->text, text->rect.top, text->font});
    return printed;
  }
  // Gives the first match in drawing order, or null if there is none. The pointer refers into the
  // given vector, so the caller must keep that vector alive. The text must match in full,
  // including the blanks that indent a description.
  static const Printed* find(const std::vector<Printed>& printed, const QString& component,
                             const QString& text) {
    for (const Printed& p : printed)
      if (p.component == component && p.text == text) return &p;
    return nullptr;
  }
};

// Three accounts of group 1 and one of group 2 check the header texts, the fonts by grade, the
// page break between groups and the place of the branch line.
TEST_F(TrialBalanceTemplate, PageHeaderLinesFontsAndBranchLinesUnderAnalyticLines) {
  report.def_edtZodadInicial = 12;
  report.UseBranches = true;
  report.chkFiliais = true;
  report.labFonteAnalitica.family = QStringLiteral("Courier New");
  report.addLine(1, QStringLiteral("1"), QStringLiteral("ATIVO"), QStringLiteral("1"), 1, "10", "0", "0",
                 "10");
  report.addLine(2, QStringLiteral("1.1"), QStringLiteral(" CIRCULANTE"), QStringLiteral("2"), 1, "10", "0",
                 "0", "10");
  report.addLine(7, QStringLiteral("1.1.1.1.1"), QStringLiteral("      CAIXA"), QStringLiteral("5"), 1, "10",
                 "0", "0", "10");
  report.addLine(9, QStringLiteral("2"), QStringLiteral("PASSIVO"), QStringLiteral("1"), 2, "0", "0", "5",
                 "5");
  report.branches.addRow({db::Value(std::int64_t(4)), db::Value(QStringLiteral("FILIAL NORTE")),
                          db::Value(trialAmount("6")), db::Value(trialAmount("0")),
                          db::Value(trialAmount("0")), db::Value(trialAmount("6"))});

  const auto printed = run();
  // The printed number starts at 12 while the page within the run is 1, so the second page shows
  // 00013.
  const Printed* pageLabel = find(printed, QStringLiteral("def_Pagina"), QStringLiteral("00012"));
  ASSERT_NE(pageLabel, nullptr);
  EXPECT_EQ(pageLabel->page, 1);
  EXPECT_NE(find(printed, QStringLiteral("def_Pagina"), QStringLiteral("00013")), nullptr)
      << "group 2 on page 2";
  EXPECT_NE(find(printed, QStringLiteral("rblabMoeda"), QStringLiteral("Moeda: REAL")), nullptr);
  // The template words its header differently from the text layout, which prints "C.N.P.J.:" and
  // "Periodo de :", so the expected strings cannot be shared between the two.
  EXPECT_NE(find(printed, QStringLiteral("rblabCNPJ"), QStringLiteral("CNPJ : 12.345.678/0001-95")), nullptr);
  EXPECT_NE(
      find(printed, QStringLiteral("rblabPeriodo"), QString::fromUtf8("Período de: 01/03/2024 à 31/03/2024")),
      nullptr);
  EXPECT_NE(
      find(printed, QStringLiteral("def_NomeEmpresa"), QString::fromUtf8("00012 - COMÉRCIO SÃO JOÃO LTDA")),
      nullptr);

  const Printed* ativo = find(printed, QStringLiteral("ppLabDescricao"), QStringLiteral("ATIVO"));
  const Printed* caixa = find(printed, QStringLiteral("ppLabDescricao"), QStringLiteral("      CAIXA"));
  const Printed* passivo = find(printed, QStringLiteral("ppLabDescricao"), QStringLiteral("PASSIVO"));
  ASSERT_TRUE(ativo && caixa && passivo);
  // Summary and analytic lines use separate fonts: changing the analytic family reaches CAIXA and
  // leaves ATIVO with the default family.
  EXPECT_TRUE(ativo->font.bold);
  EXPECT_FALSE(caixa->font.bold);
  EXPECT_EQ(caixa->font.family, QStringLiteral("Courier New"));
  EXPECT_EQ(ativo->font.family, TrialBalanceReport::defaultFont().family);
  EXPECT_NE(find(printed, QStringLiteral("ppLabCodConta"), QStringLiteral("0007")), nullptr);
  EXPECT_EQ(passivo->page, 2) << "Pulo de página";

  // The branch line prints once, right under the analytic line.
  int branchLines = 0;
  for (const Printed& p : printed)
    if (p.component == QStringLiteral("ppDBText1")) {
      ++branchLines;
      EXPECT_EQ(p.text, QStringLiteral("FILIAL NORTE"));
      EXPECT_EQ(p.page, caixa->page);
      EXPECT_GT(p.top, caixa->top);
    }
  // The source would offer its row for any account, so a count of one shows that ATIVO, CIRCULANTE
  // and PASSIVO were given no branch line.
  EXPECT_EQ(branchLines, 1);
  EXPECT_EQ(report.branchCalls, std::vector<int>{7});
  EXPECT_TRUE(report.costCalls.empty());
}

// The template draws cost centres with one of two components: ppDBText14 below a branch line and
// ppDBText13 directly below the account. The expected calls show the matching branch, 4 from the
// branch row or 1 for the head office.
TEST_F(TrialBalanceTemplate, CostCentreLinesUnderEachBranchLineOrUnderTheAccount) {
  report.UseCostCentres = true;
  report.chkCustos = true;
  report.addLine(7, QStringLiteral("1.1.1.1.1"), QStringLiteral("      CAIXA"), QStringLiteral("5"), 1, "10",
                 "0", "0", "10");
  report.branches.addRow({db::Value(std::int64_t(4)), db::Value(QStringLiteral("FILIAL NORTE")),
                          db::Value(trialAmount("6")), db::Value(trialAmount("0")),
                          db::Value(trialAmount("0")), db::Value(trialAmount("6"))});
  report.costs.addRow({db::Value(std::int64_t(2)), db::Value(QStringLiteral("VENDAS")),
                       db::Value(trialAmount("6")), db::Value(trialAmount("0")), db::Value(trialAmount("0")),
                       db::Value(trialAmount("6"))});
  const struct {
    bool branches;
    const char* costComponent;
    std::vector<std::pair<int, int>> calls;
  } cases[] = {{true, "ppDBText14", {{7, 4}}}, {false, "ppDBText13", {{7, 1}}}};
  for (const auto& c : cases) {
    report.UseBranches = c.branches;
    report.chkFiliais = c.branches;
    report.costCalls.clear();
    const auto printed = run();
    const Printed* caixa = find(printed, QStringLiteral("ppLabDescricao"), QStringLiteral("      CAIXA"));
    const Printed* cost = find(printed, QString::fromLatin1(c.costComponent), QStringLiteral("VENDAS"));
    ASSERT_TRUE(caixa && cost) << c.costComponent;
    // A larger top means further down the page, so the cost centre comes after its account and,
    // with branches on, after the branch as well.
    EXPECT_GT(cost->top, caixa->top);
    EXPECT_EQ(report.costCalls, c.calls) << c.costComponent;
    if (c.branches) {
      const Printed* branch = find(printed, QStringLiteral("ppDBText1"), QStringLiteral("FILIAL NORTE"));
      ASSERT_NE(branch, nullptr);
      EXPECT_GT(cost->top, branch->top);
    }
  }
}

// With CkDataAbertura on, the period starts at the company's opening date, 15/07/2020, in place of
// def_datInicial, while the end date is unchanged.
TEST_F(TrialBalanceTemplate, HiddenAnalyticLinesAndOpeningDatePeriod) {
  header.CompanyOpeningDate = QDate(2020, 7, 15);
  report.CkDataAbertura = true;
  report.chkAnalitico = false;
  report.chePuloPagina = false;
  report.addLine(1, QStringLiteral("1"), QStringLiteral("ATIVO"), QStringLiteral("1"), 1);
  report.addLine(7, QStringLiteral("1.1.1.1.1"), QStringLiteral("      CAIXA"), QStringLiteral("5"), 1);
  report.addLine(9, QStringLiteral("2"), QStringLiteral("PASSIVO"), QStringLiteral("1"), 2);
  const auto printed = run();
  EXPECT_NE(
      find(printed, QStringLiteral("rblabPeriodo"), QString::fromUtf8("Período de: 15/07/2020 à 31/03/2024")),
      nullptr);
  EXPECT_EQ(find(printed, QStringLiteral("ppLabDescricao"), QStringLiteral("      CAIXA")), nullptr);
  const Printed* passivo = find(printed, QStringLiteral("ppLabDescricao"), QStringLiteral("PASSIVO"));
  ASSERT_NE(passivo, nullptr);
  // Group 2 stays on the first page because page breaks are off.
  EXPECT_EQ(passivo->page, 1);
}

} // namespace
