// The fiscal export's apuration records ("04" per tax, "05" per month) over a
// stand-in fiscal database.
#include "tests/integration/db/FiscalExportFixture.h"

#include "framework/base/Messages.h"

using ld::test::FiscalExportFixture;

namespace {

// Columns count from 1 and mid counts from 0, so at(l, 13, 8) reads indices 12 to 19. A line that
// ends too early gives a shorter string and a failed comparison, not a read past the end.
QString at(const QString& line, int from, int width) {
  return line.mid(from - 1, width);
}

// The helpers seed rows for ID_EMPRESA 1 and ID_FILIAL 1, the pair every test passes to
// ExportApuracao, so the two have to change together.
class FiscalExportApuracao : public FiscalExportFixture {
protected:
  // Marks the months apurated (state "2") from `first` for `count` months.
  void apurated(const QDate& first, int count) {
    QString sql;
    // addMonths carries over the year end: four months from 2024-11-01 reach 2025-02-01, which
    // MonthsRunAcrossTheYear relies on.
    for (int i = 0; i < count; ++i)
      sql += QStringLiteral("INSERT INTO SITUACAO_APURACAO (ID_EMPRESA, ID_FILIAL, ST_EXERCICIO, ST_APURADO) "
                            "VALUES (1, 1, '%1', '2');\n")
                 .arg(first.addMonths(i).toString(Qt::ISODate));
    fdb->runScript(sql);
  }
  void balance(int tax, const QString& month, const QString& previous, const QString& value,
               const QString& saldo) {
    // The amounts enter the SQL unquoted and need a decimal point; the month is quoted and must be
    // an ISO date. The single arg fills the lowest placeholder, %1, so the tax has to come before
    // the four strings for %2 to %5.
    fdb->runScript(
        QStringLiteral("INSERT INTO SALDO_IMPOSTO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, "
                       "AP_SD_ANTERIOR, AP_VALOR, AP_SALDO) VALUES (1, 1, %1, '%2', %3, %4, %5);\n")
            .arg(tax)
            .arg(month, previous, value, saldo));
  }
  void revenue(const QString& month, const QString& column, const QString& value) {
    // Placeholders are filled by number, not by place in the text: the column name is %2 although
    // it appears before the month, %1.
    fdb->runScript(QStringLiteral("INSERT INTO OUTRA_RECEITA (ID_EMPRESA, ID_FILIAL, OR_EXERCICIO, %2) "
                                  "VALUES (1, 1, '%1', %3);\n")
                       .arg(month, column, value));
  }
  void regimeTax(int tax, const QString& kind, const QString& period) {
    fdb->runScript(
        QStringLiteral("INSERT INTO IMPOSTO_REGIME (ID_REGIME, ID_IMPOSTO, IR_OPERACAO, TIPO_PERIODO, "
                       "PERIODO) VALUES (1, %1, 'E', '%2', '%3');\n")
            .arg(tax)
            .arg(kind, period));
  }
  // Record type, date and tax type of each line: "04 31012024 02".
  QStringList outline() const {
    QStringList out;
    for (const QString& l : lines())
      out << (l.startsWith(QLatin1String("04"))
                  ? at(l, 1, 2) + QLatin1Char(' ') + at(l, 13, 8) + QLatin1Char(' ') + at(l, 21, 2)
                  : at(l, 1, 2) + QLatin1Char(' ') + at(l, 13, 8));
    return out;
  }
};

// Within a month the "04" records come before the "05"; a "04" carries the month's last day and a
// "05" its first. Tax 1 gets a "04" in January for its balance of 50 alone, while tax 4, seeded
// with kind "T", gets one in March only.
TEST_F(FiscalExportApuracao, QuarterlyTaxInMarchOnlyAndIcmsWithABalance) {
  regimeTax(1, QStringLiteral("M"), QStringLiteral("1"));
  regimeTax(4, QStringLiteral("T"), QStringLiteral("1"));
  // All three months need this state, since the run throws at the first month without it.
  apurated(QDate(2024, 1, 1), 3);
  // ICMS: January nothing due but a balance, February nothing at all, March a value.
  balance(1, QStringLiteral("2024-01-01"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("50"));
  balance(1, QStringLiteral("2024-03-01"), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("100"));
  revenue(QStringLiteral("2024-01-01"), QStringLiteral("OR_VAL_IRRF"), QStringLiteral("100"));
  revenue(QStringLiteral("2024-02-01"), QStringLiteral("OR_VAL_IRRF"), QStringLiteral("20"));
  revenue(QStringLiteral("2024-03-01"), QStringLiteral("OR_VAL_IRRF"), QStringLiteral("3.45"));
  fdb->runScript(QStringLiteral(
      "INSERT INTO APURACAO_OPERACAO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, AP_OPERACAO, AP_BASE, "
      "AP_IMPOSTO) VALUES (1, 1, 1, '2024-03-01', 'E', 1000, 180);\n"
      "INSERT INTO OUTRO_DEB_CRE (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, DC_EXERCICIO, DC_ESTORNO_DEBITO, "
      "DC_ESTORNO_CREDITO) VALUES (1, 1, 1, '2024-03-01', 7, 9);\n"));

  auto& ex = start(QDate(2024, 1, 1), QDate(2024, 3, 31));
  ex.ExportApuracao(1, 1);

  EXPECT_EQ(outline(), (QStringList{QStringLiteral("04 31012024 02"), QStringLiteral("05 01012024"),
                                    QStringLiteral("05 01022024"), QStringLiteral("04 31032024 02"),
                                    QStringLiteral("04 31032024 08"), QStringLiteral("05 01032024")}));
  const QStringList got = lines();
  // An assertion that stops the test, because got[3] to got[5] are indexed below.
  ASSERT_EQ(got.size(), 6);
  for (const QString& l : got)
    EXPECT_EQ(l.size(), l.startsWith(QLatin1String("04")) ? 386 : 170);

  const QString& icms = got[3];
  EXPECT_EQ(at(icms, 21, 3), QStringLiteral("02M"));
  EXPECT_EQ(at(icms, 24, 4), QStringLiteral("ICMS"));
  EXPECT_EQ(at(icms, 84, 1), QStringLiteral("1"));
  // Two amounts of 15 digits with the last two as decimals: 100 becomes 000000000010000, here
  // twice in a row.
  EXPECT_EQ(at(icms, 100, 30), QStringLiteral("000000000010000000000000010000"));
  EXPECT_EQ(at(icms, 130, 15), QStringLiteral("000000000000700"));
  EXPECT_EQ(at(icms, 175, 15), QStringLiteral("000000000000900"));
  // The seeded base of 1000 and tax of 180, again as two 15-digit amounts.
  EXPECT_EQ(at(icms, 190, 30), QStringLiteral("000000000100000000000000018000"));
  EXPECT_EQ(at(icms, 370, 17), QStringLiteral("01000000000000000"));

  const QString& irpj = got[4];
  EXPECT_EQ(at(irpj, 1, 23), QStringLiteral("04000010000131032024") + QStringLiteral("08T"));
  EXPECT_EQ(at(irpj, 84, 1), QStringLiteral("1"));
  // IRRF of January, February and March.
  EXPECT_EQ(at(irpj, 370, 17), QStringLiteral("04000000000012345"));

  // The month's other revenues.
  EXPECT_EQ(at(got[5], 96, 15), QStringLiteral("000000000000345"));
}

// Unlike the quarterly tax, kind "D" gives a "04" in both months, and the second adds up the
// period so far: 30.00 in March, then 30 + 4 = 34.00 in April.
TEST_F(FiscalExportApuracao, TwoMonthTaxCarriesThePeriodsMonths) {
  regimeTax(2, QStringLiteral("D"), QStringLiteral("1"));
  apurated(QDate(2024, 3, 1), 2);
  revenue(QStringLiteral("2024-03-01"), QStringLiteral("OR_VAL_COFINS"), QStringLiteral("30"));
  revenue(QStringLiteral("2024-04-01"), QStringLiteral("OR_VAL_COFINS"), QStringLiteral("4"));
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 4, 30));
  ex.ExportApuracao(1, 1);
  const QStringList got = lines();
  ASSERT_EQ(outline(), (QStringList{QStringLiteral("04 31032024 04"), QStringLiteral("05 01032024"),
                                    QStringLiteral("04 30042024 04"), QStringLiteral("05 01042024")}));
  EXPECT_EQ(at(got[0], 372, 15), QStringLiteral("000000000003000"));
  EXPECT_EQ(at(got[2], 372, 15), QStringLiteral("000000000003400"));
}

// No tax is seeded for the regime, so only "05" records appear. The end month (2) is a smaller
// number than the start month (11), so a loop over bare month numbers would write nothing.
TEST_F(FiscalExportApuracao, MonthsRunAcrossTheYear) {
  apurated(QDate(2024, 11, 1), 4);
  auto& ex = start(QDate(2024, 11, 1), QDate(2025, 2, 28));
  ex.ExportApuracao(1, 1);
  EXPECT_EQ(outline(), (QStringList{QStringLiteral("05 01112024"), QStringLiteral("05 01122024"),
                                    QStringLiteral("05 01012025"), QStringLiteral("05 01022025")}));
}

TEST_F(FiscalExportApuracao, MonthNotApuratedStopsTheRunAndKeepsTheLinesBefore) {
  apurated(QDate(2024, 1, 1), 2);
  auto& ex = start(QDate(2024, 1, 1), QDate(2024, 3, 31));
  try {
    ex.ExportApuracao(1, 1);
    // FAIL leaves the test at once, so the outline check at the end runs only after the expected
    // exception was caught.
    FAIL() << "March was exported";
  } catch (const ld::EsysDatabaseError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("O mês 03 deve estar apurado !"));
  }
  EXPECT_EQ(outline(), (QStringList{QStringLiteral("05 01012024"), QStringLiteral("05 01022024")}));
}

TEST_F(FiscalExportApuracao, PeriodEndingBeforeItStartsWritesNothing) {
  // Every month from January to March is marked, so a missing state cannot be what keeps the
  // output empty.
  apurated(QDate(2024, 1, 1), 3);
  auto& ex = start(QDate(2024, 3, 1), QDate(2024, 1, 31));
  ex.ExportApuracao(1, 1);
  EXPECT_TRUE(lines().isEmpty());
}

} // namespace
