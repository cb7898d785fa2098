// The funds statement over the database: each configured line's formula over
// the period movement of its accounts, the lines as the template gets them,
// the working capital from the accumulators of the current-assets and
// current-liabilities accounts, and errors that print nothing.

#include "statements/DoarReport.h"
#include "tests/statements/db/DoarFixture.h"

namespace ld::test::statements {
namespace {

using ld::statements::DoarReport;

Money doarAmount(const char* text) {
  return *Money::parse(QString::fromLatin1(text), u'.');
}

// Cash "1.1.01.001.0001" (5), supplier "2.1.01.001.0001" (11), capital
// "2.2.01" (13); the current assets "1.1" (2) and liabilities "2.1" (8).
class DoarReportDb : public DoarDb {
protected:
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  void entry(QDate date, int debit, int credit, const char* amount, const char* type = "N") {
    journal::Entry e;
    e.debit = journal::Side{account(1, debit), 1, 1, 0};
    e.credit = journal::Side{account(1, credit), 1, 1, 0};
    e.amount = journal::money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    post(e);
  }

  void workingCapitalAccounts() {
    exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_ID_ATIVO_CIRCULANTE, "
                        "PL_ID_PASSIVO_CIRCULANTE) values (1, :A, :P)"),
         {{QStringLiteral("A"), account(1, 2)}, {QStringLiteral("P"), account(1, 8)}});
  }

  std::unique_ptr<DoarReport> run(QDate start, QDate end, bool dep = true, bool enc = true) {
    auto r = std::make_unique<DoarReport>(session, modules);
    r->FormCreate();
    r->def_datInicial = start;
    r->def_datFinal = end;
    r->def_cheImpSaldosCorrigidosDep = dep;
    r->def_cheSaldosEncerrados = enc;
    ok = r->CalcularDOAR();
    return r;
  }

  // "Desc_OP|Tipo_OP|Saldo_OP" per line.
  static QStringList printed(const DoarReport& r) {
    QStringList out;
    report::MemoryDataSource& data = const_cast<report::MemoryDataSource&>(r.MemoryData());
    for (bool more = data.first(); more; more = data.next()) {
      const db::Row row = data.row();
      out << row.value(QStringLiteral("Desc_OP")).toString() + u'|' +
                 row.value(QStringLiteral("Tipo_OP")).toString() + u'|' +
                 row.value(QStringLiteral("Saldo_OP")).toMoney().toString(2, u'.');
    }
    return out;
  }

  bool ok = false;
};

TEST_F(DoarReportDb, FormulasBecomeLinesInGroupOrderWithTheirNamesCut) {
  entry({2017, 3, 2}, 5, 13, "1000");
  entry({2017, 3, 9}, 5, 11, "250.25");
  entry({2017, 2, 20}, 5, 13, "777"); // before the period
  addLine("1", QStringLiteral("CAIXA"), QStringLiteral("C(1005)"));
  addLine("0", QStringLiteral("ZERO"), QStringLiteral("C(1005)-C(1005)"));
  addLine("0", QStringLiteral("LITERAL"), QStringLiteral("1500.50"));
  addLine("2", QStringLiteral("UM NOME COM VINTE E CINCO"), QString());
  addLine("3", QStringLiteral("CAPITAL"), QStringLiteral("C(1013)/2+c(1013)+I(1)"));
  addLine("9", QStringLiteral("SEM GRUPO"), QStringLiteral("1,5"));

  const auto r = run({2017, 3, 1}, {2017, 3, 31});
  ASSERT_TRUE(ok) << presenter.texts().join('|').toStdString();
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(printed(*r), (QStringList{"ZERO|Operações|0.00", "LITERAL|Operações|1500.50",
                                      "CAIXA|Aplicações|1250.25", "UM NOME COM VINTE E |Acionista|0.00",
                                      "CAPITAL|Terceiros|500.00", "SEM GRUPO||1.50"}));
  EXPECT_EQ(r->workingCapital().total, doarAmount("3252.25"));
  // C(1005) twice in one formula is read once; C(1013) once.
  EXPECT_EQ(r->CalcularExpressao(QStringLiteral("C(1005)-C(1005)")), QStringLiteral("(1250.25)-(1250.25)"));
  EXPECT_EQ(r->accountReads(), 3 + 1);
}

TEST_F(DoarReportDb, AnAccountValueFollowsItsNatureAndTheEntryKindBoxes) {
  entry({2017, 3, 2}, 5, 11, "100");
  entry({2017, 3, 3}, 5, 11, "40", "D");
  entry({2017, 3, 4}, 11, 5, "10", "E");
  struct Case {
    bool dep, enc;
    const char* cash;     // debit nature: debits - credits
    const char* supplier; // credit nature: credits - debits
  };
  const Case cases[] = {{true, true, "130.00", "130.00"},
                        {false, false, "100.00", "100.00"},
                        {true, false, "140.00", "140.00"},
                        {false, true, "90.00", "90.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dep) + std::to_string(c.enc));
    const auto r = run({2017, 3, 1}, {2017, 3, 31}, c.dep, c.enc);
    EXPECT_EQ(r->CalcularSaldo(QStringLiteral("1005")).toString(2, u'.'), QString::fromLatin1(c.cash));
    EXPECT_EQ(r->CalcularSaldo(QStringLiteral("1011")).toString(2, u'.'), QString::fromLatin1(c.supplier));
    // A subtree counts what its accounts moved.
    EXPECT_EQ(r->CalcularSaldo(QStringLiteral("1001")).toString(2, u'.'), QString::fromLatin1(c.cash));
  }
  const auto r = run({2017, 3, 1}, {2017, 3, 31});
  EXPECT_TRUE(r->CalcularSaldo(QStringLiteral("99999")).isZero()); // not in the chart
  EXPECT_EQ(r->CalcularExpressao(QStringLiteral("C(1005)*-1")), QStringLiteral("(130)*-1"));
  EXPECT_EQ(r->CalcularExpressao(QStringLiteral("C(1011)")), QStringLiteral("(130)"));
}

TEST_F(DoarReportDb, AMalformedTokenOrFormulaStopsWithTheErrorAndNothingPrints) {
  entry({2017, 3, 2}, 5, 13, "1000");
  struct Case {
    const char* formula;
    const char* shown;
  };
  const Case cases[] = {
      {"C(abc)", "Erro \n'abc' não é um número inteiro válido"},
      {"C(1005", "Erro \n'' não é um número inteiro válido"},
      {"C(1005)/0", nullptr}, // the evaluator's own message
      {"2*(", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    exec(QStringLiteral("delete from CONFIGURACAO_DOAR"));
    addLine("0", QStringLiteral("BOA"), QStringLiteral("C(1005)"));
    addLine("1", QStringLiteral("RUIM"), QString::fromLatin1(c.formula));
    presenter.clear();
    const auto r = run({2017, 3, 1}, {2017, 3, 31});
    EXPECT_FALSE(ok);
    ASSERT_EQ(presenter.texts().size(), 1);
    if (c.shown)
      EXPECT_EQ(presenter.texts().front(), QString::fromUtf8(c.shown));
    else
      EXPECT_TRUE(presenter.texts().front().startsWith(QStringLiteral("Erro \n")));
    EXPECT_EQ(r->MemoryData().rowCount(), 0);
    EXPECT_EQ(r->MemoryData_AT_PAS().rowCount(), 0);
  }
}

// The comparison month is the accumulator row of the end date's month a
// year before: 15/03/2017 compares with March 2016; the period takes the
// months its dates fall in, whole, as the comparison does.
TEST_F(DoarReportDb, TheEarlierFieldsComeFromTheSameMonthAYearBeforeAndThePeriodTakesItsMonthsWhole) {
  workingCapitalAccounts();
  entry({2016, 2, 10}, 5, 11, "7");   // February 2016: not the month
  entry({2016, 3, 10}, 5, 11, "300"); // cash up, supplier up
  entry({2016, 3, 20}, 11, 5, "120");
  entry({2016, 3, 21}, 5, 13, "50", "D");
  entry({2016, 4, 1}, 5, 11, "9");     // April 2016: not the month
  entry({2017, 3, 10}, 5, 11, "1000"); // the period's own month

  const auto r = run({2017, 3, 1}, {2017, 3, 15});
  ASSERT_TRUE(ok) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(r->PreviousDate, QDate(2016, 3, 15));
  const auto& w = r->workingCapital();
  // Credito, Credito_Depreciado, Credito_Encerrado, Debito, Debito_Depreciado, Debito_Encerrado
  using Sums = ld::statements::DoarWorkingCapital::Sums;
  EXPECT_EQ(w.atAnt, (Sums{doarAmount("120"), doarAmount("0"), doarAmount("0"), doarAmount("300"),
                           doarAmount("50"), doarAmount("0")}));
  EXPECT_EQ(w.pasAnt, (Sums{doarAmount("300"), doarAmount("0"), doarAmount("0"), doarAmount("120"),
                            doarAmount("0"), doarAmount("0")}));
  // A period ending on the 15th keeps its month's accumulators.
  EXPECT_EQ(w.at, (Sums{doarAmount("0"), doarAmount("0"), doarAmount("0"), doarAmount("1000"),
                        doarAmount("0"), doarAmount("0")}));
  EXPECT_EQ(w.pas, (Sums{doarAmount("1000"), doarAmount("0"), doarAmount("0"), doarAmount("0"),
                         doarAmount("0"), doarAmount("0")}));
  // Assets: R1 = 120 - 300 = -180, with depreciation P3 = -180 + 0 - 50 = -230.
  EXPECT_EQ(w.saldoAtivoAnt, doarAmount("-230"));
  EXPECT_EQ(w.saldoPassivoAnt, doarAmount("-180"));
  ASSERT_EQ(r->MemoryData_AT_PAS().rowCount(), 1);

  const auto whole = run({2017, 3, 1}, {2017, 3, 31});
  EXPECT_EQ(whole->workingCapital().at, w.at);
  EXPECT_EQ(whole->workingCapital().pas, w.pas);
  // Both end months whole, nothing of the months around them.
  entry({2017, 2, 5}, 5, 11, "40");
  entry({2017, 4, 3}, 5, 11, "2");
  EXPECT_EQ(run({2017, 2, 20}, {2017, 3, 15})->workingCapital().at[3], doarAmount("1040"));
  EXPECT_EQ(run({2017, 3, 16}, {2017, 3, 20})->workingCapital().at[3], doarAmount("1000"));
  // 29 February compares with 28 February.
  EXPECT_EQ(run({2016, 2, 1}, {2016, 2, 29})->PreviousDate, QDate(2015, 2, 28));
}

TEST_F(DoarReportDb, ACompanyWithoutLinesOrAccountsPrintsZeros) {
  const auto r = run({2017, 3, 1}, {2017, 3, 31});
  ASSERT_TRUE(ok);
  EXPECT_EQ(r->MemoryData().rowCount(), 0);
  ASSERT_EQ(r->MemoryData_AT_PAS().rowCount(), 1);
  const auto values = r->workingCapital().values();
  ASSERT_EQ(values.size(), 34u);
  for (const db::Value& v : values)
    EXPECT_TRUE(v.toMoney().isZero());
}

} // namespace
} // namespace ld::test::statements
