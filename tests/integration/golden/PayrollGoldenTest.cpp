// Payroll transfer files compared with their golden copies: the rows in
// tests/integration/golden/payroll/rows.sql, one expected file per case
// beside them (Windows-1252 bytes read back as text, one record per line).

#include "integration/PayrollExport.h"

#include "platform/Win1252.h"
#include "platform/db/Connection.h"
#include "tests/support/Golden.h"
#include "tests/support/SiblingDatabase.h"

#include <QBuffer>
#include <QList>

#include <ostream>

#include <gtest/gtest.h>

using namespace ld;
using integration::PayrollExport;
using integration::PayrollExportOptions;
using integration::PayrollNode;

namespace {

const QString kFolder = QStringLiteral("tests/integration/golden/payroll/");

// One expected file and the options that produce it. The months are a closed range and may run to
// 13, the thirteenth salary.
struct GoldenCase {
  const char* file;
  bool complementary;
  bool byBranch;
  bool byDepartment;
  int firstMonth;
  int lastMonth;
  bool ownExport; // header and "00" records, nodes below; else company 1, branch 1
};

// The case's file name in test names and failure messages.
void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.file;
}

// Two branches of one company and then a second company, so the export passes both a change of
// branch and a change of company.
const QList<PayrollNode> kNodes = {
    {1, 1, "EMPRESA MODELO LTDA", "1 - MATRIZ", true},
    {1, 2, "EMPRESA MODELO LTDA", "2 - LOJA CENTRO", true},
    {2, 1, "SEGUNDA EMPRESA S/A", "1 - UNICA", true},
};

// The fixture is empty on purpose: each case builds its own database and writer in the test body,
// so no case sees another's state.
class PayrollGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PayrollGolden, FileMatchesItsGoldenCopy) {
  const GoldenCase& c = GetParam();
  test::SiblingDatabase payroll(test::Sibling::Payroll);
  payroll.runScript(test::readUtf8(test::sourceRoot() + "/" + kFolder + "rows.sql"));
  const auto conn = payroll.connect();

  PayrollExportOptions options;
  options.exportComplementary = c.complementary;
  options.groupByBranch = c.byBranch;
  options.groupByDepartment = c.byDepartment;
  options.initialMonth = c.firstMonth;
  options.finalMonth = c.lastMonth;
  // This month and the date of today below are fixed, as the expected files could not stay the
  // same if they followed the calendar.
  options.workingMonth = QDate(2024, 3, 1);
  options.systemName = QStringLiteral("Davazedu");
  options.today = QDate(2024, 4, 15);

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  PayrollExport writer(*conn, out, options);
  // The full export walks the nodes and writes its own header; the other call writes the results
  // of a single branch.
  if (c.ownExport) {
    writer.ExportPayrollFile(kNodes);
  } else {
    writer.ExportPayrollResults(1, 1);
  }

  const QByteArray bytes = out.data();
  // Equal counts mean that no LF stands alone, and the next check says the same for CR. For
  // example "a\r\nb\n" has one pair but two LF and fails.
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends in CR LF";
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r'));
  QString text = win1252::decode(bytes);
  // The comparison works on LF text. The line ends have to be counted before this step, since it
  // hides them.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString diff = test::compareWithGolden(kFolder + QString::fromLatin1(c.file), text);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

// The four groupings share months 3 to 4, so their files differ by grouping alone. Months 12 to 13
// cover the step from December to the thirteenth salary.
INSTANTIATE_TEST_SUITE_P(
    Payroll, PayrollGolden,
    ::testing::Values(GoldenCase{"sem-agrupamento.txt", true, false, false, 3, 4, false},
                      GoldenCase{"por-filial.txt", true, true, false, 3, 4, false},
                      GoldenCase{"por-departamento.txt", true, false, true, 3, 4, false},
                      GoldenCase{"filial-e-departamento.txt", true, true, true, 3, 4, false},
                      GoldenCase{"decimo-terceiro.txt", false, false, false, 12, 13, false},
                      GoldenCase{"exportacao-propria.txt", true, false, false, 3, 3, true},
                      GoldenCase{"exportacao-propria-por-filial.txt", true, true, false, 3, 13, true}),
    [](const ::testing::TestParamInfo<GoldenCase>& param) {
      // Test names may hold only letters, digits and underscores, so "por-filial.txt" loses its
      // four-character ending and its hyphens and becomes "porfilial".
      QString name = QString::fromLatin1(param.param.file);
      name.chop(4);
      name.remove(QLatin1Char('-'));
      return name.toStdString();
    });

} // namespace
