// The fiscal export's header and document records, read back from the bytes
// written over a stand-in fiscal database.
#include "tests/integration/db/FiscalExportFixture.h"

#include "exchange/TransferFields.h"
#include "framework/base/Messages.h"
#include "platform/db/DbError.h"

using ld::exchange::TransferFieldError;
using ld::test::FiscalExportFixture;

namespace {

// Spelling out the padding by count lets the expected records be added up column by column.
QString blanks(int n) {
  return QString(n, QLatin1Char(' '));
}
QString zeros(int n) {
  return QString(n, QLatin1Char('0'));
}
// The starting column counts from 1; columns beyond the end of the line come back shortened or
// empty, which the cases for missing trailing fields depend on.
QString fieldAt(const QString& line, int from, int width) {
  return line.mid(from - 1, width);
}

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class FiscalExportDocuments : public FiscalExportFixture {};

TEST_F(FiscalExportDocuments, PurchaseItemGivesTheWholeRecord) {
  addPurchase();
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));

  // The pieces follow the columns: the name fills 14 to 73, the state 74 to 75, kind and series
  // three columns each, then three dates of eight digits from 82. The third date has no value here
  // and shows as 30121899. Document numbers start at 107, amounts at 192, the operation code at
  // 441 and the CNPJ, after an equals sign, at 445.
  const QString expected = QStringLiteral("0100000100001FORNECEDOR A") + blanks(48) +
                           QStringLiteral("BANF 1  050320240603202430121899000000001230000000000") +
                           blanks(3) + QStringLiteral("02ICMS") + blanks(56) +
                           QStringLiteral("000000000100000000000000001800000000000018000") + zeros(30) +
                           blanks(100) + QStringLiteral("0000") + blanks(60) +
                           QStringLiteral("00000000071102=12345678000195");
  // Checks the hand-built literal itself, so a miscounted blank is reported here and not as a
  // puzzling mismatch with the export's output.
  ASSERT_EQ(expected.size(), 459);
  EXPECT_EQ(lines(), QStringList{expected});
  // CR LF after the record, single-byte text.
  EXPECT_EQ(buffer.data().size(), 461);
  EXPECT_TRUE(buffer.data().endsWith("\r\n"));
}

TEST_F(FiscalExportDocuments, HeaderOfTheHiddenRun) {
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  // The header opens with this date, so it is fixed before WriteFileHeader to keep the result
  // independent of the day the test runs.
  ex.runDate = QDate(2024, 4, 15);
  ex.WriteFileHeader();
  const QStringList got = lines();
  ASSERT_EQ(got.size(), 2);
  // Run date, two digits, a text padded to 60 columns (8 + 52), then the first and last day of the
  // period given to start.
  EXPECT_EQ(got[0], QStringLiteral("1504202400Davazedu") + blanks(52) + QStringLiteral("0103202431032024"));
  EXPECT_EQ(got[1],
            QStringLiteral("000000100001TEMP TEMP") + blanks(51) + QStringLiteral("TEMP TEMP") + blanks(51));
  EXPECT_EQ(got[1].size(), 132);
}

// Variations of the purchase row: what each changes and where it must show.
struct PurchaseCase {
  // Reported through SCOPED_TRACE when a check in the loop fails.
  const char* what;
  // Written without the final semicolon, which the loop appends; a case with two statements
  // separates them itself.
  const char* sql;
  int from;
  int width;
  QString expected;
  // Length of the whole line, which varies because the tail is optional: 444 columns without a
  // document number, 456 with "=" and 11 digits, 459 with "=" and 14.
  int length;
};

TEST_F(FiscalExportDocuments, PurchaseFieldsFromTheRow) {
  // Missing values are blank-filled so that later columns stay in place. Some windows run past
  // their field on purpose: the 60-character name read with width 61 must end in the B of the
  // state at column 74, proving that XYZ was cut and did not push the rest along. In the negative
  // amount the sign takes one of the 15 positions, so -12.34 gives ten zeros and then -1234.
  const PurchaseCase cases[] = {
      {"null state leaves 74-75 blank", "UPDATE MUNICIPIO SET ID_UF = NULL", 74, 2, "  ", 459},
      {"null state keeps the operation code in place", "UPDATE MUNICIPIO SET ID_UF = NULL", 441, 4, "1102",
       459},
      {"one-letter state is blank-filled", "UPDATE MUNICIPIO SET ID_UF = 'B'", 74, 3, "B N", 459},
      {"participant without municipality", "UPDATE REPRESENTANTE SET ID_MUNICIPIO = NULL", 74, 2, "  ", 459},
      {"four-character series is cut", "UPDATE LANCAMENTO_ENTRADA SET LA_SERIE = 'ABCD'", 79, 3, "ABC", 459},
      {"no kind and no series", "UPDATE LANCAMENTO_ENTRADA SET LA_ESPECIE = NULL, LA_SERIE = ''", 76, 6,
       "      ", 459},
      {"long name is cut at 73",
       "UPDATE REPRESENTANTE SET RE_RAZAO_SOCIAL = "
       "'123456789012345678901234567890123456789012345678901234567890XYZ'",
       14, 61, "123456789012345678901234567890123456789012345678901234567890B", 459},
      {"no number: the first number of a range",
       "UPDATE LANCAMENTO_ENTRADA SET LA_NOTA_FISCAL = NULL, LA_NOTA_FISCAL_INICIAL = 55, "
       "LA_NOTA_FISCAL_FINAL = 60",
       107, 20, "00000000550000000060", 459},
      {"negative amount keeps the sign after the zeros",
       "UPDATE ITEM_LANCAMENTO_ENTRADA SET IT_VALOR_OUTRAS = -12.34", 252, 15, "0000000000-1234", 459},
      {"amount with one decimal", "UPDATE ITEM_LANCAMENTO_ENTRADA SET IT_VALOR_ISENTAS = 1234.5", 237, 15,
       "000000000123450", 459},
      {"remark, detail and its description",
       "INSERT INTO DETALHE_COD_FISCAL VALUES (12, 'DETALHE');\n"
       "UPDATE ITEM_LANCAMENTO_ENTRADA SET IT_OBSERVACAO = 'OBS', ID_DETALHE_FISCAL = 12",
       267, 164, QStringLiteral("OBS") + blanks(97) + QStringLiteral("0012DETALHE") + blanks(53), 459},
      {"short operation code is blank-filled", "UPDATE ITEM_LANCAMENTO_ENTRADA SET ID_CODIGO_FISCAL = '5.1'",
       441, 4, "51  ", 459},
      {"no operation code", "UPDATE ITEM_LANCAMENTO_ENTRADA SET ID_CODIGO_FISCAL = NULL", 441, 4, "    ",
       459},
      {"an 11-digit CPF wins over the CNPJ", "UPDATE REPRESENTANTE SET RE_CPF = ' 12345678909 '", 445, 12,
       "=12345678909", 456},
      {"a CPF column holding a CNPJ falls back to the CNPJ",
       "UPDATE REPRESENTANTE SET RE_CPF = '12345678000195'", 445, 15, "=12345678000195", 459},
      {"neither fits: the line ends at 444", "UPDATE REPRESENTANTE SET RE_CGC = '123'", 441, 10, "1102", 444},
  };
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the fixture for each case, because the previous UPDATE and the lines already
    // written would otherwise carry over. TearDown comes first to end the setup made by the
    // framework or the previous pass; the last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    // The UPDATE has no WHERE clause and changes the rows that addPurchase inserts, so it has to
    // take effect after them.
    addPurchase(QString::fromUtf8(c.sql) + QStringLiteral(";\n"));
    auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
    ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));
    const QStringList got = lines();
    // A failure here ends the whole test, skipping the remaining cases, since got[0] would not
    // exist; the lines found are printed to show what was written instead.
    ASSERT_EQ(got.size(), 1) << got.join(QLatin1Char('|')).toStdString();
    // Checking the full length as well catches a change that gives the right field but shifts or
    // drops columns elsewhere.
    EXPECT_EQ(got[0].size(), c.length);
    EXPECT_EQ(fieldAt(got[0], c.from, c.width), c.expected);
  }
}

TEST_F(FiscalExportDocuments, SaleRowHasNoEntryDate) {
  fdb->runScript(QStringLiteral(
      "INSERT INTO LANCAMENTO_SAIDA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, LA_ESPECIE, "
      "LA_SERIE, "
      "LA_EMISSAO, LA_SAIDA, LA_TIPO, LA_NOTA_FISCAL) VALUES (1, 1, 1, 7, 'NF', '2', '2024-03-10', "
      "'2024-03-11', "
      "'1', 9);\n"
      "INSERT INTO ITEM_LANCAMENTO_SAIDA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, "
      "ID_CODIGO_FISCAL, IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) "
      "VALUES (1, 1, 1, 1, 1, '5.102', 500, 12, 60, 0, 0);\n"));
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  ex.ExportDocuments(ex.qryVendaSemAgrupamento, 1, 1, 0, QStringLiteral("02"));
  const QStringList got = lines();
  ASSERT_EQ(got.size(), 1);
  // The third column repeats the fourth argument of ExportDocuments: 0 here, 1 in the per-day
  // tests.
  EXPECT_EQ(fieldAt(got[0], 1, 3), QStringLiteral("020"));
  // Issue date 10/03/2024, then 30121899 in the place of the entry date a sale does not have, then
  // the exit date 11/03/2024.
  EXPECT_EQ(fieldAt(got[0], 82, 24), QStringLiteral("100320243012189911032024"));
  EXPECT_EQ(fieldAt(got[0], 441, 4), QStringLiteral("5102"));
}

// Services rendered and taken: the retained total and the situation flags.
struct ServiceCase {
  const char* what;
  // Selects the tables ending in _ENT, the matching query and record type 15 instead of 03.
  bool taken;
  // ID_IMPOSTO of the item. The retained total is filled for 3 and 7 in these cases and stays zero
  // for 1.
  int tax;
  const char* situation;
  // Built from the seeded 10 (ISS), 2 (IRPF) and 1 (other): 13.00 gives 1300, and with situation P
  // the ISS is left out, so 2 + 1 = 3.00 gives 300.
  const char* retained;
  // Two characters: the situation itself, then S for R and N for P or N. They are written even
  // when the total is zero.
  const char* flags;
};

TEST_F(FiscalExportDocuments, ServiceRetainedTotal) {
  const ServiceCase cases[] = {
      {"ISS paid: IRPF and other, no ISS", false, 3, "P", "000000000000300", "PN"},
      {"ISS retained: all three", false, 3, "R", "000000000001300", "RS"},
      {"ISS normal: all three", false, 3, "N", "000000000001300", "NN"},
      {"ISS taken", true, 7, "R", "000000000001300", "RS"},
      {"not an ISS type: zeros", false, 1, "R", "000000000000000", "RS"},
  };
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const QString suffix = c.taken ? QStringLiteral("_ENT") : QString();
    // %1 stands in both table names and is replaced in both. The two strings are filled first, as
    // %1 and %2; an earlier arg(c.tax) would take %1 and break the table names.
    fdb->runScript(
        QStringLiteral("INSERT INTO LANCAMENTO_SERVICO%1 (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, "
                       "ID_REPRESENTANTE, LA_ESPECIE, LA_SERIE, LA_SAIDA, LA_TIPO, LA_NOTA_FISCAL_INICIAL, "
                       "LA_NOTA_FISCAL_FINAL, LA_TOT_ISS, LA_TOT_IRPF, LA_TOT_OUTRO, LA_SITUACAO) "
                       "VALUES (1, 1, 1, 7, 'NFS', 'A', '2024-03-20', '2', 40, 41, 10, 2, 1, '%2');\n"
                       "INSERT INTO ITEM_LANCAMENTO_SERVICO%1 (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, "
                       "ID_ITEM, ID_IMPOSTO, IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, "
                       "IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) VALUES (1, 1, 1, 1, %3, 200, 5, 10, 0, 0);\n")
            .arg(suffix, QString::fromUtf8(c.situation))
            .arg(c.tax));
    auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
    const QString type = c.taken ? QStringLiteral("15") : QStringLiteral("03");
    ex.ExportDocuments(c.taken ? ex.qryServicoTomadoSemAgrupamento : ex.qryServicoSemAgrupamento, 1, 1, 0,
                       type);
    const QStringList got = lines();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(fieldAt(got[0], 1, 2), type);
    EXPECT_EQ(fieldAt(got[0], 107, 20), QStringLiteral("00000000400000000041"));
    // The retained total sits in 445 to 459 and the flags in 460 to 461, so for services the CNPJ
    // starts at column 462, which is index 461 in the mid call below.
    EXPECT_EQ(fieldAt(got[0], 445, 15), QString::fromUtf8(c.retained));
    EXPECT_EQ(fieldAt(got[0], 460, 2), QString::fromUtf8(c.flags));
    // The participant's CPF column is null, so its CNPJ follows.
    EXPECT_EQ(got[0].mid(461), QStringLiteral("=12345678000195"));
  }
}

TEST_F(FiscalExportDocuments, PerDayGroupingSumsTheDayAndBlanksTheDocumentFields) {
  // The second document has the same entry day and operation code as the first but another issue
  // date, 2024-03-01 against 2024-03-05, which must not split the group.
  addPurchase(QStringLiteral(
      "INSERT INTO LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, LA_ESPECIE, "
      "LA_SERIE, "
      "LA_EMISSAO, LA_ENTRADA, LA_TIPO, LA_NOTA_FISCAL) VALUES (1, 1, 2, 7, 'NF', '1', '2024-03-01', "
      "'2024-03-06', "
      "'0', 124);\n"
      "INSERT INTO ITEM_LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, "
      "ID_CODIGO_FISCAL, IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS, "
      "IT_OBSERVACAO) VALUES (1, 1, 2, 1, 1, '1.102', 250.5, 18, 45.09, 1, 2, 'X');\n"));
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  ex.ExportDocuments(ex.qryCompraPorDia, 1, 1, 1, QStringLiteral("01"));
  const QStringList got = lines();
  ASSERT_EQ(got.size(), 1);
  const QString& l = got[0];
  EXPECT_EQ(fieldAt(l, 1, 3), QStringLiteral("011"));
  // A day has no single kind, series or issue date: the first two become six blanks and the date
  // eight zeros. The entry date, which the group shares, is kept.
  EXPECT_EQ(fieldAt(l, 74, 32),
            QStringLiteral("BA") + blanks(6) + QStringLiteral("000000000603202430121899"));
  EXPECT_EQ(fieldAt(l, 107, 20), zeros(20));
  // Five amounts of 15 digits: base 1000 + 250.50 = 1250.50, rate, tax 180 + 45.09 = 225.09, then
  // 1.00 and 2.00. The rate is zero although both documents have 18.
  EXPECT_EQ(fieldAt(l, 192, 75), QStringLiteral("000000000125050") + zeros(15) +
                                     QStringLiteral("000000000022509") + QStringLiteral("000000000000100") +
                                     QStringLiteral("000000000000200"));
  // The second item's remark, X, must not leak into the summed line.
  EXPECT_EQ(fieldAt(l, 267, 100), blanks(100));
  EXPECT_EQ(fieldAt(l, 441, 4), QStringLiteral("1102"));
}

TEST_F(FiscalExportDocuments, PerDayServicesCountEachDocumentsWithheldTotalsOnce) {
  // The first document has two items and the second has one. Adding the document totals once per
  // item would give 13 + 13 + 5 = 31 instead of 18, while the base really is a sum over items, 3 x
  // 100.
  fdb->runScript(QStringLiteral(
      "INSERT INTO LANCAMENTO_SERVICO (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, LA_SAIDA, "
      "LA_TIPO, "
      "LA_TOT_ISS, LA_TOT_IRPF, LA_TOT_OUTRO, LA_SITUACAO) VALUES (1, 1, 1, 7, '2024-03-20', '2', 10, 2, 1, "
      "'N');\n"
      "INSERT INTO LANCAMENTO_SERVICO (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, LA_SAIDA, "
      "LA_TIPO, "
      "LA_TOT_ISS, LA_TOT_IRPF, LA_TOT_OUTRO, LA_SITUACAO) VALUES (1, 1, 2, 7, '2024-03-20', '2', 5, 0, 0, "
      "'N');\n"
      "INSERT INTO ITEM_LANCAMENTO_SERVICO (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, "
      "IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) "
      "VALUES (1, 1, 1, 1, 3, 100, 5, 5, 0, 0);\n"
      "INSERT INTO ITEM_LANCAMENTO_SERVICO (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, "
      "IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) "
      "VALUES (1, 1, 1, 2, 3, 100, 5, 5, 0, 0);\n"
      "INSERT INTO ITEM_LANCAMENTO_SERVICO (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, "
      "IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) "
      "VALUES (1, 1, 2, 1, 3, 100, 5, 5, 0, 0);\n"));
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  ex.ExportDocuments(ex.qryServicoPorDia, 1, 1, 1, QStringLiteral("03"));
  const QStringList got = lines();
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(fieldAt(got[0], 192, 15), QStringLiteral("000000000030000"));
  // 10 + 2 + 1 of the first document and 5 of the second, each once.
  EXPECT_EQ(fieldAt(got[0], 445, 17), QStringLiteral("000000000001800NN"));
}

TEST_F(FiscalExportDocuments, ValueWiderThanItsFieldIsRefusedAndItsLineNotWritten) {
  // 10000000000000.00 needs 16 digits once its two decimals are included, one more than the field
  // holds; 9999999999999.99 is the largest amount that fits. The later entry date places this row
  // after the valid purchase.
  addPurchase(QStringLiteral(
      "INSERT INTO LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, LA_ENTRADA, "
      "LA_TIPO) "
      "VALUES (1, 1, 2, 7, '2024-03-07', '0');\n"
      "INSERT INTO ITEM_LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, "
      "IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) "
      "VALUES (1, 1, 2, 1, 1, 10000000000000.00, 0, 0, 0, 0);\n"));
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  try {
    ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));
    FAIL() << "the amount was written";
  } catch (const TransferFieldError& e) {
    // Record type and column are available separately from the message text, so a caller need not
    // parse it.
    EXPECT_EQ(e.recordType(), QStringLiteral("01"));
    EXPECT_EQ(e.field(), QStringLiteral("IT_VALOR_BASE"));
    EXPECT_STREQ(
        e.what(),
        "Registro \"01\", campo IT_VALOR_BASE: o valor 10.000.000.000.000,00 não cabe em 15 posições");
  }
  // The first document's line stays; nothing of the second.
  const QStringList got = lines();
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(fieldAt(got[0], 107, 10), QStringLiteral("0000000123"));
  // The query has to be closed when the export throws as well as when it finishes.
  EXPECT_FALSE(ex.qryCompraSemAgrupamento.isOpen());
}

// The two calls are empty for different reasons: the purchase lies in March, outside the April
// period, and no service was ever inserted.
TEST_F(FiscalExportDocuments, EmptyQueryWritesNothingAndTheOtherPeriodIsFilteredOut) {
  addPurchase();
  auto& ex = start(QDate(2024, 4, 1), QDate(2024, 4, 30));
  ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));
  ex.ExportDocuments(ex.qryServicoSemAgrupamento, 1, 1, 0, QStringLiteral("03"));
  EXPECT_TRUE(lines().isEmpty());
}

TEST_F(FiscalExportDocuments, CancelStopsAtTheNextRow) {
  // A second purchase is needed so that a row is still waiting when the run is cancelled; without
  // the cancel two lines would be written.
  addPurchase(QStringLiteral(
      "INSERT INTO LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, LA_ENTRADA, "
      "LA_TIPO) "
      "VALUES (1, 1, 2, 7, '2024-03-07', '0');\n"
      "INSERT INTO ITEM_LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, "
      "IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS) "
      "VALUES (1, 1, 2, 1, 1, 1, 0, 0, 0, 0);\n"));
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  int rows = 0;
  // The cancel button is pressed while the first row is handled.
  ex.processMessages = [&] {
    // The flag is cleared in the second call of the callback, and the line of the first row is
    // still complete. The lambda holds rows and ex by reference, so it must not be called after
    // this test returns.
    if (++rows == 2) ex.Running = false;
  };
  EXPECT_THROW(ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01")), ld::EAbort);
  EXPECT_EQ(lines().size(), 1);
  EXPECT_FALSE(ex.qryCompraSemAgrupamento.isOpen());
}

TEST_F(FiscalExportDocuments, MissingColumnOrProcedureIsNamed) {
  struct Case {
    const char* what;
    const char* script;
    const char* named;
  };
  // SET TERM changes the statement terminator to ^ so that the semicolons inside the procedure
  // body do not end the script statement. SUSPEND makes the replacement return one row, and only
  // the column LA_TIPO is missing from what the export reads up to that point.
  const Case cases[] = {
      {"procedure without LA_TIPO",
       "SET TERM ^ ;\n"
       "CREATE OR ALTER PROCEDURE SP_LIST_COMPRASEMAGRUPAMENTO (ID_EMPRESA INTEGER, ID_FILIAL INTEGER, "
       "DT_INICIAL DATE, DT_FINAL DATE) RETURNS (RE_RAZAO_SOCIAL VARCHAR(60), LA_ESPECIE VARCHAR(3), "
       "LA_SERIE VARCHAR(3)) AS BEGIN RE_RAZAO_SOCIAL = 'X'; SUSPEND; END^\n"
       "SET TERM ; ^\n",
       "LA_TIPO"},
      {"procedure missing", "DROP PROCEDURE SP_LIST_COMPRASEMAGRUPAMENTO;\n", "SP_LIST_COMPRASEMAGRUPAMENTO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new setup per case also undoes the replaced procedure before the next script drops it.
    TearDown();
    SetUp();
    fdb->runScript(QString::fromUtf8(c.script));
    auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
    try {
      ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));
      // Unlike FAIL this does not return, so the check for empty output and the next case still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const ld::db::DbError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named), Qt::CaseInsensitive))
          << e.message().toStdString();
    }
    // Even with the name column present, no part of a line may be written before the missing
    // column is noticed.
    EXPECT_TRUE(lines().isEmpty());
  }
}

TEST_F(FiscalExportDocuments, ParameterRowReachesOnlyMatchingParameters) {
  // Set before start, because the expectations below look for this value in the parameter row and
  // the queries right after it.
  session.Estabelecimento = 4;
  auto& ex = start(QDate(2024, 2, 1), QDate(2024, 2, 29));
  // Stops the test if the row is absent, since the next line dereferences the optional.
  ASSERT_TRUE(ex.tbGuia.has_value());
  EXPECT_EQ(ex.tbGuia->Id_Filial, 4);
  EXPECT_EQ(ex.qryServicoSemAgrupamento.param(QStringLiteral("DT_INICIAL")).toDate(), QDate(2024, 2, 1));
  // The lower-case name must find the same parameter: lookup ignores case.
  EXPECT_EQ(ex.qryServicoSemAgrupamento.param(QStringLiteral("id_filial")).toInt(), 4);
  // The apuration query has no date parameters of that name; its own keep.
  EXPECT_EQ(ex.qryApuracao.param(QStringLiteral("ID_EMPRESA")).toInt(), 1);
  EXPECT_EQ(ex.qryApuracao.param(QStringLiteral("RET_ZERO")).toString(), QStringLiteral("S"));
  // Still null because no export step has run in this test.
  EXPECT_TRUE(ex.qryApuracao.param(QStringLiteral("DC_EXERCICIO")).isNull());
  EXPECT_TRUE(ex.qryApuracao.param(QStringLiteral("DT_INICIAL")).isNull());
}

TEST_F(FiscalExportDocuments, StepsEndOnlyATransactionTheyStarted) {
  addPurchase();
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 3, 31));
  // Alone: the step starts the fiscal transaction and ends it.
  ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));
  EXPECT_FALSE(fiscal->transaction().isActive());
  // Inside the run's transaction: the step leaves it open, also when it fails.
  ASSERT_TRUE(fiscal->StartTransaction());
  ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));
  EXPECT_TRUE(fiscal->transaction().isActive());
  // No month was marked as apurated here, which makes this step fail on purpose; the transaction
  // opened by the test must survive the exception.
  EXPECT_THROW(ex.ExportApuracao(1, 1), ld::EsysDatabaseError);
  EXPECT_TRUE(fiscal->transaction().isActive());
  // Whoever starts the transaction ends it, and here that is the test itself.
  fiscal->CommitTransaction();
  // One line from each of the two document exports; the failed step adds none.
  EXPECT_EQ(lines().size(), 2);
}

} // namespace
