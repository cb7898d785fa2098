// The payroll transfer file written from a stand-in payroll database: the
// records' layout, the groupings, the guide row, the thirteenth salary, the
// empty period, and what happens on a too-wide value or a missing procedure.

#include "integration/PayrollExport.h"
#include "tests/support/QStringPrinter.h"

#include "exchange/TransferFields.h"
#include "platform/Win1252.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/Golden.h"
#include "tests/support/SiblingDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QStringList>

#include <ostream>

#include <gtest/gtest.h>

using namespace ld;
using integration::PayrollExport;
using integration::PayrollExportOptions;
using integration::PayrollNode;

namespace {

// Company 1 with two branches; departments 3 and 4; events 10 (earning) and
// 20 (deduction); March and April 2024 and the thirteenth salary of 2024.
const char* const kRows = R"SQL(
INSERT INTO FILIAL_DADOS (ID_EMPRESA, ID_FILIAL, FL_NOME) VALUES (1, 1, 'MATRIZ');
INSERT INTO FILIAL_DADOS (ID_EMPRESA, ID_FILIAL, FL_NOME) VALUES (1, 2, 'LOJA');
INSERT INTO FILIAL_DADOS (ID_EMPRESA, ID_FILIAL, FL_NOME) VALUES (2, 1, 'OUTRA');
INSERT INTO DEPARTAMENTO VALUES (3, 'ADMINISTRACAO');
INSERT INTO DEPARTAMENTO VALUES (4, 'VENDAS');
INSERT INTO DEPARTAMENTO VALUES (5, 'SEM FUNCIONARIOS');
INSERT INTO EVENTO (ID_EVENTO, EV_DESCRICAO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_OCORRENCIA, INCIDE) VALUES (10, 'SALARIO BASE', 'SALARIO', 'P', '001', 'M', 'S');
INSERT INTO EVENTO (ID_EVENTO, EV_DESCRICAO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_OCORRENCIA, INCIDE) VALUES (20, 'INSS', 'INSS', 'D', '002', 'M', 'N');
INSERT INTO FUNCIONARIO VALUES (1, 1, 1, 1, 'ANA', 3, '2020-01-01', NULL);
INSERT INTO FUNCIONARIO VALUES (1, 1, 2, 2, 'BETO', 4, '2020-01-01', NULL);
INSERT INTO FUNCIONARIO VALUES (1, 2, 3, 3, 'CAIO', 3, '2024-04-10', NULL);
INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, FH_PROVENTO, FH_DESCONTO) VALUES (1, 1, 1, 10, '20240301', 3000, 3000, 0);
INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, FH_PROVENTO, FH_DESCONTO) VALUES (1, 1, 2, 10, '20240301', 2000, 2000, 0);
INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, FH_PROVENTO, FH_DESCONTO) VALUES (1, 1, 2, 20, '20240301', 2000, 0, 1234.5);
INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, FH_PROVENTO, FH_DESCONTO) VALUES (1, 1, 1, 10, '20240401', 3000, 3000, 0);
INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, FH_PROVENTO, FH_DESCONTO) VALUES (1, 2, 3, 10, '20240401', 1500, 1500, 0);
INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, FH_PROVENTO, FH_DESCONTO) VALUES (1, 1, 1, 10, '20241301', 3000, 3000, 0);
INSERT INTO RESUMO_ZODAD VALUES (1, 1, 3, '20240301', 1, 'FGTS', 240);
INSERT INTO RESUMO_ZODAD VALUES (1, 1, 4, '20240301', 1, 'FGTS', 160);
INSERT INTO RESUMO_ZODAD VALUES (1, 1, 3, '20240301', 2, 'ZERADO', 0);
INSERT INTO RESUMO_ZODAD VALUES (1, 1, 3, '20240301', 11, 'CODIGO 11', 50);
INSERT INTO RESUMO_ZODAD VALUES (1, 1, 3, '20240301', 12, 'CODIGO 12', 60);
INSERT INTO RESUMO_ZODAD VALUES (1, 2, 3, '20240301', 1, 'FGTS', 100);
)SQL";

// Holds one written file in two forms: the raw bytes for terminator checks, and the decoded lines
// for tests that compare records by column.
struct Written {
  QByteArray bytes;
  QStringList lines; // without CR LF
};

// Windows-1252 has one byte per character, so after decoding a column in a line is also its byte
// position in the record, and size() of a line is its record length.
Written split(const QByteArray& bytes) {
  Written w{bytes, {}};
  QString text = win1252::decode(bytes);
  // The file's last record ends in CR LF too. Without the chop, splitting "a\r\nb\r\n" would give
  // a third, empty line and every line count here would be one too high.
  if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  // Splitting an empty string gives a list with one empty entry, so empty output is kept out and
  // yields no lines at all.
  if (!text.isEmpty()) w.lines = text.split(QStringLiteral("\r\n"));
  return w;
}

// Type, branch, date, department and event or code, amount: what a grouping
// changes in a record.
QString key(const QString& line) {
  // A "02" record carries no date or amount: its type and five-digit department code make up the
  // first seven characters, as in "0200003", and the 60-character name after them is dropped.
  if (line.startsWith(QLatin1String("02"))) return line.left(7);
  // The offsets are zero-based in the 171-character "01" and "03" records. The company at 2 to 6
  // and the texts at 25 and 90 are left out. Ana's March salary becomes
  // "01|00000|20240331|00000|00010|000000000300000"; the amount has two implied decimals, so
  // 300000 is 3000.00.
  return QStringList{line.left(2),    line.mid(7, 5),  line.mid(12, 8),
                     line.mid(20, 5), line.mid(85, 5), line.mid(154, 15)}
      .join(QLatin1Char('|'));
}

// Each test gets its own payroll database filled with the rows above, so a test may delete rows or
// drop a procedure without touching the others.
class PayrollExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_db.runScript(QString::fromLatin1(kRows));
    m_conn = m_db.connect();
  }

  // Months are plain numbers, with 13 standing for the thirteenth salary. Both dates are fixed, so
  // the expected header and record dates do not depend on the day the tests run. Fields not set
  // here keep the defaults of PayrollExportOptions.
  PayrollExportOptions march(int first = 3, int last = 3) const {
    PayrollExportOptions o;
    o.initialMonth = first;
    o.finalMonth = last;
    o.workingMonth = QDate(2024, 3, 1);
    o.systemName = QStringLiteral("Davazedu");
    o.today = QDate(2024, 4, 15);
    return o;
  }

  // Runs only the records of one company and branch, without the header and company records that
  // ExportPayrollFile adds. If the export throws, the buffer is lost with this call, so tests that
  // look at partial output create their own.
  Written results(const PayrollExportOptions& options, int company = 1, int branch = 1) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PayrollExport writer(*m_conn, out, options);
    writer.ExportPayrollResults(company, branch);
    return split(out.data());
  }

  // Declared before the connection because members are destroyed in reverse order: the connection
  // has to close before its database goes away.
  test::SiblingDatabase m_db{test::Sibling::Payroll};
  std::unique_ptr<db::Connection> m_conn;
};

// Compares whole records, blanks included, so this is the test that pins the full column layout.
// The others mostly compare shortened keys.
TEST_F(PayrollExportTest, OneMonthWithoutGroupingWritesEventSummaryAndDepartmentRecords) {
  // Leaves Ana as the only employee, so each kind of record appears exactly once. The summary rows
  // with value zero and with codes 11 and 12 stay in the table for department 3, yet only FGTS may
  // come out.
  m_db.runScript(QStringLiteral("DELETE FROM ZODAD WHERE ID_EVENTO = 20 OR ID_FUNCIONARIO = 2;"
                                "DELETE FROM RESUMO_ZODAD WHERE ID_DEPARTAMENTO = 4 OR ID_FILIAL = 2;"
                                "DELETE FROM FUNCIONARIO WHERE ID_FUNCIONARIO <> 1;"));
  PayrollExportOptions options = march();
  options.exportComplementary = true;
  const Written w = results(options);

  const QString blanks60(60, QLatin1Char(' '));
  const QStringList expected = {
      "0100001000002024033100000" + blanks60 + "00010SALARIO" + QString(53, QLatin1Char(' ')) +
          "001P000000000300000SN",
      "0300001000002024033100000" + blanks60 + "00001FGTS" + QString(56, QLatin1Char(' ')) +
          "999I000000000024000  ",
      "0200003ADMINISTRACAO" + QString(47, QLatin1Char(' ')),
  };
  EXPECT_EQ(w.lines, expected);
  // The widths add up as 25 for type, company, branch, date and department, 60 for the department
  // name, 5 and 60 for code and title, and 21 for the type, letter, amount and two flags: 171.
  EXPECT_EQ(w.lines.value(0).size(), 171);
  EXPECT_EQ(w.lines.value(1).size(), 171);
  EXPECT_EQ(w.lines.value(2).size(), 67);
  EXPECT_EQ(w.bytes.count("\r\n"), 3);
  // The same count for CR LF and for LF alone shows that no line ends in a bare LF, and three of
  // them for three lines shows that the last line is terminated as well.
  EXPECT_EQ(w.bytes.count('\n'), 3);
}

// With neither the results nor the summary chosen, the department records
// still read the chosen company, branch and month.
TEST_F(PayrollExportTest, DepartmentRecordsAloneReadTheChosenPeriod) {
  PayrollExportOptions options = march();
  options.exportResults = false;
  options.exportComplementary = false;
  const Written w = results(options);
  // Without this check an empty file would pass the loop below, since there would be no line to
  // test.
  ASSERT_FALSE(w.lines.isEmpty());
  for (const QString& line : w.lines)
    EXPECT_TRUE(line.startsWith(QLatin1String("02"))) << line.toStdString();
  EXPECT_TRUE(w.lines.contains("0200003ADMINISTRACAO" + QString(47, QLatin1Char(' '))));
}

TEST_F(PayrollExportTest, GroupingsSplitAndLabelTheRecords) {
  struct Case {
    const char* name;
    bool byBranch;
    bool byDepartment;
    QStringList keys;
  };
  const QString earn3000 = "000000000300000", earn5000 = "000000000500000", earn2000 = "000000000200000",
                earn4500 = "000000000450000", ded = "000000000123450";
  // The keys are compared in order. By department alone, department 3 lists March and April before
  // department 4 starts; with the branch as well, the month comes first and the departments follow
  // inside it. Without branch grouping the branch argument does not filter: April gives Ana's 3000
  // plus Caio's 1500 from branch 2, which is 4500. Department 5 has no employees and appears in
  // none of the lists.
  const Case cases[] = {
      {"no grouping: both branches and departments summed",
       false,
       false,
       {"01|00000|20240331|00000|00010|" + earn5000, "01|00000|20240331|00000|00020|" + ded,
        "01|00000|20240430|00000|00010|" + earn4500, "0200003", "0200004"}},
      {"by branch: the branch given, its rows only",
       true,
       false,
       {"01|00001|20240331|00000|00010|" + earn5000, "01|00001|20240331|00000|00020|" + ded,
        "01|00001|20240430|00000|00010|" + earn3000, "0200003", "0200004"}},
      {"by department: department after department, each with the whole range",
       false,
       true,
       {"01|00000|20240331|00003|00010|" + earn3000, "01|00000|20240430|00003|00010|000000000450000",
        "01|00000|20240331|00004|00010|" + earn2000, "01|00000|20240331|00004|00020|" + ded, "0200003",
        "0200004"}},
      {"by branch and department",
       true,
       true,
       {"01|00001|20240331|00003|00010|" + earn3000, "01|00001|20240331|00004|00010|" + earn2000,
        "01|00001|20240331|00004|00020|" + ded, "01|00001|20240430|00003|00010|" + earn3000, "0200003",
        "0200004"}},
  };
  for (const Case& c : cases) {
    // March to April, so that the order of months against departments can be seen.
    PayrollExportOptions options = march(3, 4);
    options.groupByBranch = c.byBranch;
    options.groupByDepartment = c.byDepartment;
    const Written w = results(options);
    QStringList keys;
    for (const QString& line : w.lines)
      keys << key(line);
    EXPECT_EQ(keys, c.keys) << c.name;
    for (const QString& line : w.lines) {
      if (!line.startsWith(QLatin1String("01"))) continue;
      // Columns 25 to 84 hold the department name, which must be filled exactly when the export
      // groups by department and blank otherwise.
      const QString department = line.mid(25, 60).trimmed();
      EXPECT_EQ(department.isEmpty(), !c.byDepartment) << c.name << ": " << line.toStdString();
      EXPECT_EQ(line.size(), 171) << c.name;
    }
  }
}

TEST_F(PayrollExportTest, SummaryLinesSkipValuesNotAboveZeroAndTheCodesElevenAndTwelve) {
  struct Case {
    const char* name;
    bool byBranch;
    bool byDepartment;
    QStringList keys;
  };
  // FGTS is 240 and 160 in branch 1 and 100 in branch 2. Everything summed gives 500, branch 1
  // alone 400, and by department 340 (240 + 100) and 160. The zero row and codes 11 and 12 must
  // add nothing and produce no line.
  const Case cases[] = {
      {"every branch and department summed", false, false, {"03|00000|20240331|00000|00001|000000000050000"}},
      {"the branch given", true, false, {"03|00001|20240331|00000|00001|000000000040000"}},
      {"by department",
       false,
       true,
       {"03|00000|20240331|00003|00001|000000000034000", "03|00000|20240331|00004|00001|000000000016000"}},
  };
  for (const Case& c : cases) {
    PayrollExportOptions options = march();
    options.exportResults = false;
    options.exportComplementary = true;
    options.groupByBranch = c.byBranch;
    options.groupByDepartment = c.byDepartment;
    const Written w = results(options);
    QStringList keys;
    for (const QString& line : w.lines) {
      // The department records still follow the summary, so they are filtered out here.
      if (line.startsWith(QLatin1String("03"))) keys << key(line);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    if (c.byDepartment && w.lines.size() > 1) {
      EXPECT_EQ(w.lines[0].mid(25, 60).trimmed(), "ADMINISTRACAO");
      EXPECT_EQ(w.lines[1].mid(25, 60).trimmed(), "VENDAS");
    }
  }
}

TEST_F(PayrollExportTest, GuideRowAndItsParameters) {
  struct Case {
    int month;
    QDate first, last;
    const char* exercicio;
  } cases[] = {
      {2, {2024, 2, 1}, {2024, 2, 29}, "20240201"},
      {3, {2024, 3, 1}, {2024, 3, 31}, "20240301"},
      {13, {2024, 12, 1}, {2024, 12, 31}, "20241301"},
  };
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  PayrollExportOptions options = march();
  PayrollExport writer(*m_conn, out, options);
  // The guide row has no value until FillGuideRow is called, so it has to be filled before
  // anything reads it.
  EXPECT_FALSE(writer.tbGuia().has_value());
  for (const Case& c : cases) {
    writer.FillGuideRow(7, 2, c.month);
    ASSERT_TRUE(writer.tbGuia().has_value());
    const auto& row = *writer.tbGuia();
    EXPECT_EQ(row.Id_Empresa, 7);
    EXPECT_EQ(row.Id_Filial, 2);
    EXPECT_EQ(row.Mes, c.month);
    EXPECT_EQ(row.Dt_Inicial, c.first) << c.month;
    EXPECT_EQ(row.Dt_Final, c.last) << c.month;
    EXPECT_EQ(row.Data, c.last) << c.month;
    EXPECT_EQ(row.Exercicio, c.exercicio);
  }
  // 13 is the highest month accepted; 14 is rejected with an exception and not carried into the
  // next year.
  EXPECT_THROW(writer.FillGuideRow(1, 1, 14), std::invalid_argument);

  // Parameters named like the guide's fields get its values; id_filial is 0
  // unless grouping by branch; other parameters keep theirs.
  for (const bool byBranch : {false, true}) {
    options.groupByBranch = byBranch;
    PayrollExport guided(*m_conn, out, options);
    guided.FillGuideRow(7, 2, 13);
    db::TransactionGuard tr(*m_conn);
    // The placeholders mix upper and lower case on purpose of the check: the guide values must
    // reach both :id_empresa and :ID_FILIAL. The casts give each parameter a type, since a bare
    // parameter in a select list has none.
    db::Statement query(*m_conn, *tr,
                        QStringLiteral("SELECT CAST(:id_empresa AS INTEGER), CAST(:ID_FILIAL AS "
                                       "INTEGER), CAST(:exercicio AS VARCHAR(8)), CAST(:mes AS "
                                       "INTEGER), CAST(:data AS DATE), CAST(:outro AS INTEGER) "
                                       "FROM RDB$DATABASE"));
    // Set before the guide is applied, so the 99 read back shows that ApplyGuideParams leaves a
    // parameter alone when the guide has no field of that name.
    query.setParam(QStringLiteral("outro"), 99);
    guided.ApplyGuideParams(query);
    query.execute(*tr);
    EXPECT_EQ(query.value(0).toInt(), 7);
    // The branch is 2 in the guide row in both passes, but the query gets 0 when branches are not
    // grouped, the same value the ungrouped records show as 00000.
    EXPECT_EQ(query.value(1).toInt(), byBranch ? 2 : 0);
    EXPECT_EQ(query.value(2).toString(), "20241301");
    EXPECT_EQ(query.value(3).toInt(), 13);
    EXPECT_EQ(query.value(4).toDate(), QDate(2024, 12, 31));
    EXPECT_EQ(query.value(5).toInt(), 99);
  }
}

TEST_F(PayrollExportTest, ThirteenthSalaryIsDatedDecemberAndFlagged) {
  const Written w = results(march(13, 13));
  // Only Ana has a row for 20241301, hence one result line. Department 4 is still listed although
  // its one employee has no thirteenth salary, so the department records do not depend on amounts
  // in the period.
  ASSERT_EQ(w.lines.size(), 3);
  EXPECT_EQ(key(w.lines[0]), "01|00000|20241231|00000|00010|000000000300000");
  EXPECT_EQ(w.lines[0].right(1), "S");
  EXPECT_EQ(w.lines[1], "0200003ADMINISTRACAO" + QString(47, QLatin1Char(' ')));
  EXPECT_EQ(w.lines[2], "0200004VENDAS" + QString(54, QLatin1Char(' ')));

  // The months of the period run into the thirteenth salary.
  const Written run = results(march(4, 13));
  // Joins the date to the record's last character, the thirteenth-salary flag. May to December
  // have no rows and so leave no line between April and the thirteenth.
  QStringList flags;
  for (const QString& line : run.lines) {
    if (line.startsWith(QLatin1String("01"))) flags << line.mid(12, 8) + line.right(1);
  }
  EXPECT_EQ(flags, (QStringList{"20240430N", "20241231S"}));
}

TEST_F(PayrollExportTest, AnEmptyPeriodWritesNothing) {
  // The first month lies after the last, so the period holds no month. Nothing may be written
  // then, not even the department records or, from ExportPayrollFile, the header.
  PayrollExportOptions options = march(4, 3);
  options.exportComplementary = true;
  EXPECT_TRUE(results(options).bytes.isEmpty());

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  PayrollExport writer(*m_conn, out, options);
  writer.ExportPayrollFile({{1, 1, "EMPRESA UM", "1 - MATRIZ", true}});
  EXPECT_TRUE(out.data().isEmpty());
}

TEST_F(PayrollExportTest, ATooWideAmountStopsTheFileAtTheFieldError) {
  // Each deduction of 6,000,000,000,000.00 still fits, with exactly 15 digits once the decimals
  // are implied. Only the March sum over both employees, 12,000,000,000,000.00, needs 16, so the
  // error has to come from the total and not from a single row.
  m_db.runScript(QStringLiteral(
      "INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, "
      "FH_PROVENTO, FH_DESCONTO) VALUES (1, 1, 1, 20, '20240301', 0, 0, 6000000000000);"
      "INSERT INTO ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, "
      "FH_PROVENTO, FH_DESCONTO) VALUES (1, 1, 2, 20, '20240401', 0, 0, 4000000000000);"
      "UPDATE ZODAD SET FH_DESCONTO = 6000000000000 WHERE ID_FUNCIONARIO = 2 AND ID_EVENTO = 20;"));
  // The buffer lives outside the try block so that what was written before the exception can still
  // be read.
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  PayrollExport writer(*m_conn, out, march(3, 4));
  try {
    writer.ExportPayrollResults(1, 1);
    FAIL() << "a 16-digit amount was written";
  } catch (const exchange::TransferFieldError& e) {
    EXPECT_STREQ(e.what(), "Registro \"01\", campo FH_DESCONTO: o valor 12.000.000.000.000,00 não "
                           "cabe em 15 posições");
  }
  const Written w = split(out.data());
  // A failed record must leave no part of itself behind: a fragment without CR LF would count as a
  // second line here.
  ASSERT_EQ(w.lines.size(), 1); // the event 10 line before it
  EXPECT_EQ(key(w.lines[0]), "01|00000|20240331|00000|00010|000000000500000");
}

TEST_F(PayrollExportTest, AMissingProcedureIsNamedAndEarlierLinesStay) {
  // The results do not use this procedure, so the run gets through the "01" records and fails when
  // it reaches the summary. No department record follows.
  m_db.runScript(QStringLiteral("DROP PROCEDURE SP_LIST_RESUMO_ZODAD;"));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  PayrollExportOptions options = march();
  options.exportComplementary = true;
  PayrollExport writer(*m_conn, out, options);
  try {
    writer.ExportPayrollResults(1, 1);
    FAIL() << "the run went on without the summary procedure";
  } catch (const std::exception& e) {
    // The search ignores case, so the test does not depend on how the error message spells the
    // procedure name.
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("SP_LIST_RESUMO_ZODAD", 0, Qt::CaseInsensitive), -1)
        << e.what();
  }
  EXPECT_EQ(split(out.data()).lines.size(), 2); // the two "01" lines of March
}

TEST_F(PayrollExportTest, OwnExportWritesTheHeaderAndOneCompanyRecordPerChosenNode) {
  // The last node is not chosen, so company 2 must not appear in the file.
  const QList<PayrollNode> nodes = {
      {1, 1, "EMPRESA UM", "1 - MATRIZ", true},
      {1, 2, "EMPRESA UM", "2 - LOJA", true},
      {2, 1, "EMPRESA DOIS", "1 - OUTRA", false},
  };
  struct Case {
    bool byBranch;
    QStringList companyRecords; // positions 3-12 and 73-132 of each "00"
  } cases[] = {
      {false, {"0000100000|GERAL"}},
      {true, {"0000100001| MATRIZ", "0000100002| LOJA"}},
  };
  for (const Case& c : cases) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PayrollExportOptions options = march(13, 13);
    options.groupByBranch = c.byBranch;
    PayrollExport writer(*m_conn, out, options);
    writer.ExportPayrollFile(nodes);
    const Written w = split(out.data());
    ASSERT_FALSE(w.lines.isEmpty());
    // The header starts with the day of the export, 15042024, and ends with the first and last day
    // of the period. For month 13 these are 01122024 and 31122024.
    EXPECT_EQ(w.lines[0], "1504202400Davazedu" + QString(52, QLatin1Char(' ')) + "0112202431122024");
    QStringList companies;
    for (const QString& line : w.lines.mid(1)) {
      if (!line.startsWith(QLatin1String("00"))) continue;
      EXPECT_EQ(line.size(), 132);
      EXPECT_EQ(line.mid(12, 60).trimmed(), "EMPRESA UM");
      QString branchName = line.mid(72);
      // Only the padding on the right is removed. trimmed() would also take away the leading space
      // that the expected names contain.
      while (branchName.endsWith(QLatin1Char(' ')))
        branchName.chop(1);
      companies << line.mid(2, 10) + "|" + branchName;
    }
    EXPECT_EQ(companies, c.companyRecords) << c.byBranch;
    // The first company record must come directly after the header.
    EXPECT_TRUE(w.lines[1].startsWith(QLatin1String("00")));
  }
}

} // namespace

namespace {

// The demonstration rows installed with the payroll database load into the
// schema and give a file for the last month of their quarter.
TEST(PayrollDemoRows, LoadAndExportTheirQuarter) {
  // A database of its own, without the rows used by the fixture above, so the figures below come
  // from the demonstration scripts alone.
  test::SiblingDatabase payroll(test::Sibling::Payroll);
  const QDir demo(test::sourceRoot() + QStringLiteral("/tests/support/sibling/payroll-demo"));
  // Sorted by name so that the scripts run in the same order on each machine, whatever order the
  // file system lists them in.
  const QStringList files = demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  // A wrong path gives an empty list and not an error, so it is caught here before an empty
  // database is exported.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files)
    payroll.runScript(test::readUtf8(demo.filePath(file)));
  const auto conn = payroll.connect();

  // System name and current day are left unset: ExportPayrollResults writes no header, which is
  // where the other tests see them.
  PayrollExportOptions options;
  options.exportComplementary = true;
  options.initialMonth = 1;
  options.finalMonth = 3;
  options.workingMonth = QDate(2024, 3, 1);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  PayrollExport writer(*conn, out, options);
  writer.ExportPayrollResults(1, 1);
  const Written w = split(out.data());
  QStringList types;
  for (const QString& line : w.lines)
    types << line.left(2);
  // All the months' results come first, then the summaries, then the departments; the records are
  // not interleaved month by month.
  EXPECT_EQ(types, (QStringList{"01", "01", "01", "01", "01", "01", "03", "03", "03", "02"}));
  // value() gives an empty string when the line is missing, so the check fails instead of reading
  // past the list. The amount is 5200.00.
  EXPECT_EQ(w.lines.value(4).mid(154, 15), "000000000520000"); // March salaries
}

} // namespace
