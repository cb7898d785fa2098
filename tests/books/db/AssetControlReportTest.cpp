// The fixed-asset control without its form: one asset's period totals
// (SP_TOTAL_LANCAMENTO_PATRIMONIO: whole months from the asset's month rows,
// the other days from its entries, the entry kinds), the rows the listing
// gives (balances, subtotals and totals, negative balances, the
// depreciation accounts, the display switches, the balance brought
// forward and the currency factor), the parameters, the
// template choice and a failed open.

#include "tests/books/db/RangeReportFixture.h"

#include "books/AssetControlReport.h"
#include "tests/support/CountingReportOutput.h"

#include <algorithm>

using namespace ld;
using books::AssetControlReport;
using test::journal::account;
using test::journal::Entry;
using test::journal::money;
using test::journal::Side;

namespace {

// Local account numbers of company 1. account(1, n) turns one into the ID_PLANO that the tables
// and procedures use, so a bare constant must not be bound as a parameter.
constexpr int kCaixa = 5;
constexpr int kVeiculos = 6;     // CAMINHÃO (asset 1, opening 50,000.00) and AUTOMÓVEL (asset 2)
constexpr int kDepreciacao = 20; // credit-signed: DEPR. CAMINHÃO (asset 1)
constexpr int kMoveis = 21;      // MESA (asset 1), credited into a negative balance

// Tests on assets of company 1, branch 1 and cost centre 1. SetUp gives them accounts, dates and
// one opening balance, post() adds movements against the cash, patrimonio() builds a report set to
// March 2024, and rows() runs it and flattens the listing into strings. totals() goes past the
// report and asks the period procedure directly. Expected amounts therefore follow from SetUp's
// 50,000.00 opening plus whatever the test itself posted.
class AssetControlReportTest : public test::RangeReportFixture {
protected:
  // The base SetUp runs first because every exec() below works on the company and accounts it
  // prepares. Only new assets are inserted here: asset 1 of kVeiculos already exists and is just
  // given its acquisition data and its opening.
  void SetUp() override {
    RangeReportFixture::SetUp();
    // The sign decides how a balance is read. On a 'D' account debits add and credits subtract, on
    // a 'C' account the reverse, so the same credit of 300.00 gives -300.00 on MÓVEIS and would
    // give 300.00 on the depreciation account.
    exec(
        QStringLiteral("update PLANO_CONTA set PL_SINAL = 'D' where ID_EMPRESA = 1 and ID_PLANO in (:A, :B)"),
        {{"A", account(1, kCaixa)}, {"B", account(1, kVeiculos)}});
    const struct {
      int local;
      const char* code;
      const char* name;
      const char* sign;
    } accounts[] = {{kDepreciacao, "1.1.01.001.0003", "DEPRECIAÇÃO ACUMULADA", "C"},
                    {kMoveis, "1.1.01.001.0004", "MÓVEIS", "D"}};
    for (const auto& a : accounts) {
      exec(QStringLiteral(
               "insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
               "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL) values (1, :P, :D, :C, '1.1.01.001', '5', :S)"),
           {{"P", account(1, a.local)},
            {"D", QString::fromUtf8(a.name)},
            {"C", QString::fromLatin1(a.code)},
            {"S", QString::fromLatin1(a.sign)}});
      exec(QStringLiteral(
               "insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
               "values (1, 1, :P, 1, 'S')"),
           {{"P", account(1, a.local)}});
    }
    asset(kVeiculos, 2, "AUTOMÓVEL", QDate(2024, 3, 5));
    // An invalid QDate leaves the acquisition date empty, which covers an asset without one: its
    // expected row ends in a bare "|".
    asset(kDepreciacao, 1, "DEPR. CAMINHÃO", QDate());
    asset(kMoveis, 1, "MESA", QDate(2023, 6, 1));
    exec(QStringLiteral("update PATRIMONIO set PA_AQUISICAO = '2023-01-10', PA_VALOR_AQUISICAO = 50000 "
                        "where ID_EMPRESA = 1 and ID_PLANO = :P and ID_PATRIMONIO = 1"),
         {{"P", account(1, kVeiculos)}});
    // The opening belongs to the exercise that starts on 2024-01-01 and is no entry, so it reaches
    // the balance brought forward but never the debit or credit columns.
    exec(QStringLiteral(
             "insert into PATRIMONIO_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
             "ID_PATRIMONIO, SD_EXERCICIO, SD_SALDO_ANTERIOR) values (1, 1, :P, 1, 1, '2024-01-01', 50000)"),
         {{"P", account(1, kVeiculos)}});
  }
  // invariant() gives an empty text when it has nothing to report. It has to run before the base
  // TearDown, while the test's data and connection are still there.
  void TearDown() override {
    if (checkInvariant) {
      EXPECT_EQ(invariant(), QString());
    }
    RangeReportFixture::TearDown();
  }

  // Binds the asset number as given. Numbers are counted per account, so asset 1 can exist under
  // kVeiculos, kDepreciacao and kMoveis at once, and an asset is identified only together with its
  // account.
  void asset(int local, int number, const char* name, const QDate& acquired) {
    exec(QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                        "PA_DESCRICAO, PA_AQUISICAO) values (1, 1, :P, 1, :N, :D, :A)"),
         {{"P", account(1, local)}, {"N", number}, {"D", QString::fromUtf8(name)}, {"A", acquired}});
  }

  // An entry between an asset (local account, asset number) and the cash.
  void post(const QDate& date, std::pair<int, int> debit, std::pair<int, int> credit, const char* amount,
            const char* type = "N") {
    // Each pair is local account and asset number, and 0 stands for a side without an asset, as on
    // the cash. The last call picks the one-argument post() of the base class, which the using
    // declaration after this method keeps visible; without it this overload would hide that one.
    Entry e;
    e.debit = Side{account(1, debit.first), 1, 1, debit.second};
    e.credit = Side{account(1, credit.first), 1, 1, credit.second};
    e.amount = money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    post(e);
  }
  using RangeReportFixture::post;

  // SP_TOTAL_LANCAMENTO_PATRIMONIO of CAMINHÃO: "debits/credits".
  QString totals(const QDate& from, const QDate& to, const char* t1, const char* t2, const char* t3) {
    // The three kind parameters form a set: a kind given twice counts once, so N, N, N means
    // normal entries alone. Amounts are formatted with two decimals, a point and no thousands
    // separator, which keeps the expected strings independent of the locale.
    db::TransactionGuard tx(*conn);
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select RTOT_DEBITO, RTOT_CREDITO from SP_TOTAL_LANCAMENTO_PATRIMONIO(1, 1, :P, "
                       "1, 1, :I, :F, :T1, :T2, :T3)"));
    s.setParam(QStringLiteral("P"), account(1, kVeiculos));
    s.setParam(QStringLiteral("I"), from);
    s.setParam(QStringLiteral("F"), to);
    s.setParam(QStringLiteral("T1"), QString::fromLatin1(t1));
    s.setParam(QStringLiteral("T2"), QString::fromLatin1(t2));
    s.setParam(QStringLiteral("T3"), QString::fromLatin1(t3));
    s.execute(*tx);
    return s.value(0).toMoney().toString(2, QLatin1Char('.'), QChar()) + QLatin1Char('/') +
           s.value(1).toMoney().toString(2, QLatin1Char('.'), QChar());
  }

  // March 2024's movements: the car bought, the truck depreciated, the
  // table credited below zero; the truck also moved in February.
  void postMarch() {
    // At 1 March the truck stands at 50,000.00 + 10,000.00 = 60,000.00 and has no movement in
    // March itself, which is what lets the tests tell unmoved assets from the rest. The
    // depreciation is posted with kind D so that the entry-kind switch can leave it out.
    post(QDate(2024, 2, 10), {kVeiculos, 1}, {kCaixa, 0}, "10000");
    post(QDate(2024, 3, 5), {kVeiculos, 2}, {kCaixa, 0}, "20000");
    post(QDate(2024, 3, 31), {kCaixa, 0}, {kDepreciacao, 1}, "1000", "D");
    post(QDate(2024, 3, 10), {kCaixa, 0}, {kMoveis, 1}, "300");
  }

  AssetControlReport& patrimonio() {
    // Assigning a new report destroys the previous one, so a reference from an earlier call must
    // not be used after this. FormCreate comes before the range and the dates, which the test then
    // overrides as it needs.
    report = std::make_unique<AssetControlReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->InitAccountRange();
    report->def_datInicial = QDate(2024, 3, 1);
    report->def_datFinal = QDate(2024, 3, 31);
    return *report;
  }

  // The rows of a run: "asset|previous|debit|credit|balance|acquired" for
  // assets, "[ID_PLANO]|balance" for totals ("[]" for a null one).
  QStringList rows(AssetControlReport& r) {
    // The preview opens the data, so it must succeed before rows() of the report is walked. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
    QStringList out;
    report::DataSource& source = r.rows();
    const auto amount = [](const db::Value& v) { return v.toMoney().toString(2, QLatin1Char('.'), QChar()); };
    for (bool any = source.first(); any; any = source.next()) {
      const db::Row row = source.row();
      const db::Value id = row.value(QStringLiteral("ID_PLANO"));
      // Total rows carry no real account: a null ID_PLANO is the subtotal of an account with
      // others after it, 0 the subtotal of the last account and -1 the grand total. Only their
      // balance is compared.
      if (AssetControlReport::isTotalRow(id)) {
        out << QStringLiteral("[%1]|").arg(id.isNull() ? QString() : QString::number(id.toInt())) +
                   amount(row.value(QStringLiteral("PL_SD_ATUAL")));
        continue;
      }
      out << QStringList{row.value(QStringLiteral("PA_DESCRICAO")).toString(),
                         amount(row.value(QStringLiteral("PL_SD_ANTERIOR"))),
                         amount(row.value(QStringLiteral("PL_DEBITO"))),
                         amount(row.value(QStringLiteral("PL_CREDITO"))),
                         amount(row.value(QStringLiteral("PL_SD_ATUAL"))),
                         AssetControlReport::dmy(row.value(QStringLiteral("PL_DATA_AQUISICAO")).toDate())}
                 .join(QLatin1Char('|'));
    }
    return out;
  }

  // Held by the fixture so that the reference given out by patrimonio() lives until the next call
  // or the end of the test.
  std::unique_ptr<AssetControlReport> report;
  // Set to false by a test that edits month rows by hand, since they then disagree with the
  // entries on purpose.
  bool checkInvariant = true;
};

TEST_F(AssetControlReportTest, PeriodTotalsTakeWholeMonthsFromTheMonthRowsAndTheRestFromTheEntries) {
  post(QDate(2024, 1, 20), {kVeiculos, 1}, {kCaixa, 0}, "100");
  post(QDate(2024, 2, 10), {kVeiculos, 1}, {kCaixa, 0}, "20");
  post(QDate(2024, 2, 25), {kCaixa, 0}, {kVeiculos, 1}, "3");
  post(QDate(2024, 2, 26), {kVeiculos, 1}, {kCaixa, 0}, "4", "D");
  post(QDate(2024, 2, 27), {kCaixa, 0}, {kVeiculos, 1}, "5", "E");
  post(QDate(2024, 3, 3), {kVeiculos, 1}, {kCaixa, 0}, "7", "I");
  post(QDate(2024, 3, 3), {kVeiculos, 2}, {kCaixa, 0}, "900"); // another asset
  // Checked here, before the month row is altered, because the check in TearDown is switched off
  // for the rest of this test. It shows that posting itself left rows and entries in agreement.
  EXPECT_EQ(invariant(), QString());
  // February's month row no longer matches its entries: a whole February
  // is read from the row, a part of it from the entries.
  exec(QStringLiteral("update SALDO_PATRIMONIO set SD_DEBITO = 2000 where ID_EMPRESA = 1 and ID_PLANO = :P "
                      "and ID_PATRIMONIO = 1 and SD_EXERCICIO = '2024-02-29'"),
       {{"P", account(1, kVeiculos)}});
  checkInvariant = false;
  struct Case {
    QDate from, to;
    const char* kinds[3];
    const char* expected;
  };
  const Case cases[] = {
      {{2024, 2, 1}, {2024, 2, 29}, {"N", "N", "N"}, "2000.00/3.00"},
      {{2024, 2, 1}, {2024, 2, 29}, {"E", "D", "N"}, "2004.00/8.00"},
      {{2024, 2, 2}, {2024, 2, 29}, {"N", "N", "N"}, "20.00/3.00"},
      {{2024, 2, 1}, {2024, 2, 28}, {"N", "D", "N"}, "24.00/3.00"},
      {{2024, 1, 25}, {2024, 3, 10}, {"N", "N", "N"}, "2007.00/3.00"},
      {{2024, 1, 1}, {2024, 3, 31}, {"N", "N", "E"}, "2107.00/8.00"},
      {{2024, 1, 15}, {2024, 2, 15}, {"N", "N", "N"}, "120.00/0.00"},
      {{2024, 4, 1}, {2024, 3, 31}, {"E", "D", "N"}, "0.00/0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(totals(c.from, c.to, c.kinds[0], c.kinds[1], c.kinds[2]), QString::fromLatin1(c.expected))
        << c.from.toString(Qt::ISODate).toStdString() << " .. " << c.to.toString(Qt::ISODate).toStdString()
        << " " << c.kinds[0] << c.kinds[1] << c.kinds[2];
}

TEST_F(AssetControlReportTest, AssetsSubtotalsAndTheGrandTotal) {
  postMarch();
  AssetControlReport& r = patrimonio();
  // Needed for CAMINHÃO to be listed: it has a balance but no entry in March, and such assets are
  // dropped while this switch is off.
  r.def_cheContasSemMovimento = true;
  // By account description (MÓVEIS before VEÍCULOS), then asset
  // description; the negative table is listed; the depreciation account is
  // left out, the totals still come.
  EXPECT_EQ(rows(r), (QStringList{"MESA|0.00|0.00|300.00|-300.00|01/06/2023", "[]|-300.00",
                                  "AUTOMÓVEL|0.00|20000.00|0.00|20000.00|05/03/2024",
                                  "CAMINHÃO|60000.00|0.00|0.00|60000.00|10/01/2023", "[0]|80000.00",
                                  "[-1]|79700.00"}));

  // With the depreciation account its credit balance nets into the grand
  // total.
  r.chkExibirContaDep = true;
  // The depreciation asset shows 1,000.00 as a positive balance because its account is
  // credit-signed, but the grand total subtracts it: 80,000.00 - 300.00 - 1,000.00 = 78,700.00.
  // The report object is the same as before, so a second preview must read the data afresh with
  // the changed switch.
  EXPECT_EQ(rows(r), (QStringList{"DEPR. CAMINHÃO|0.00|0.00|1000.00|1000.00|", "[]|1000.00",
                                  "MESA|0.00|0.00|300.00|-300.00|01/06/2023", "[]|-300.00",
                                  "AUTOMÓVEL|0.00|20000.00|0.00|20000.00|05/03/2024",
                                  "CAMINHÃO|60000.00|0.00|0.00|60000.00|10/01/2023", "[0]|80000.00",
                                  "[-1]|78700.00"}));
}

// The truck: the exercise's opening, 10,000.00 on 10 February, 500.00 on
// 20 February. A period from the exercise start brings forward the
// opening alone; one from the middle of February brings forward the
// opening and the first entry; the currency factor converts all three
// amounts.
TEST_F(AssetControlReportTest, BroughtForwardAtTheExerciseStartAndMidMonthWithTheCurrencyFactor) {
  post(QDate(2024, 2, 10), {kVeiculos, 1}, {kCaixa, 0}, "10000");
  post(QDate(2024, 2, 20), {kVeiculos, 1}, {kCaixa, 0}, "500");
  struct Case {
    QDate from, to;
    const char* sign;
    const char* rate;
    const char* expected;
  };
  // A rate of zero or below means no conversion, whatever the sign: "*" with 0 and with -3 leave
  // the amounts as they are. With "/" and 4 the opening 50,000.00 becomes 12,500.00 and the debit
  // 10,000.00 becomes 2,500.00. From 15 February with "*" and 2, (50,000.00 + 10,000.00) x 2 =
  // 120,000.00 is brought forward and the 500.00 debit counts as 1,000.00.
  const Case cases[] = {
      {{2024, 1, 1}, {2024, 2, 15}, "*", "0", "CAMINHÃO|50000.00|10000.00|0.00|60000.00|10/01/2023"},
      {{2024, 1, 1}, {2024, 2, 15}, "/", "4", "CAMINHÃO|12500.00|2500.00|0.00|15000.00|10/01/2023"},
      {{2024, 2, 15}, {2024, 3, 31}, "*", "2", "CAMINHÃO|120000.00|1000.00|0.00|121000.00|10/01/2023"},
      {{2024, 2, 11}, {2024, 2, 19}, "*", "-3", "CAMINHÃO|60000.00|0.00|0.00|60000.00|10/01/2023"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + c.sign + c.rate);
    AssetControlReport& r = patrimonio();
    r.def_datInicial = c.from;
    r.def_datFinal = c.to;
    // The period of 11 to 19 February falls between the two entries, so without this switch the
    // truck would not be listed in that case.
    r.def_cheContasSemMovimento = true;
    r.CurrencySign = QString::fromLatin1(c.sign);
    r.CurrencyRate = money(c.rate);
    const QStringList all = rows(r);
    // The bar in the prefix makes the match cover the whole description, and matching at the start
    // keeps "DEPR. CAMINHÃO" out. If no row matches, an empty string is compared and the failure
    // prints the whole listing.
    const auto truck = std::find_if(all.begin(), all.end(), [](const QString& row) {
      return row.startsWith(QString::fromUtf8("CAMINHÃO|"));
    });
    EXPECT_EQ(truck == all.end() ? QString() : *truck, QString::fromUtf8(c.expected))
        << all.join(QLatin1Char(' ')).toStdString();
  }
}

TEST_F(AssetControlReportTest, TheDisplaySwitchesAndTheEntryKinds) {
  postMarch();
  struct Case {
    const char* name;
    bool zeros, unmoved, dep, depreciation;
    QStringList expected;
  };
  // The switches act together. With unmoved assets off, the truck's 60,000.00 also leaves the
  // totals: 20,000.00 - 300.00 - 1,000.00 = 18,700.00. With depreciation entries off, the
  // depreciation asset falls to zero and disappears along with its subtotal, unless zero balances
  // are shown; then both come back as 0.00. The grand total is 79,700.00 either way.
  const Case cases[] = {
      {"without unmoved assets the truck goes, the last account's subtotal with it",
       false,
       false,
       true,
       true,
       {"DEPR. CAMINHÃO|0.00|0.00|1000.00|1000.00|", "[]|1000.00", "MESA|0.00|0.00|300.00|-300.00|01/06/2023",
        "[]|-300.00", "AUTOMÓVEL|0.00|20000.00|0.00|20000.00|05/03/2024", "[0]|20000.00", "[-1]|18700.00"}},
      {"depreciation entries left out: the depreciation asset has no balance",
       false,
       true,
       true,
       false,
       {"MESA|0.00|0.00|300.00|-300.00|01/06/2023", "[]|-300.00",
        "AUTOMÓVEL|0.00|20000.00|0.00|20000.00|05/03/2024", "CAMINHÃO|60000.00|0.00|0.00|60000.00|10/01/2023",
        "[0]|80000.00", "[-1]|79700.00"}},
      {"zero balances shown",
       true,
       true,
       true,
       false,
       {"DEPR. CAMINHÃO|0.00|0.00|0.00|0.00|", "[]|0.00", "MESA|0.00|0.00|300.00|-300.00|01/06/2023",
        "[]|-300.00", "AUTOMÓVEL|0.00|20000.00|0.00|20000.00|05/03/2024",
        "CAMINHÃO|60000.00|0.00|0.00|60000.00|10/01/2023", "[0]|80000.00", "[-1]|79700.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetControlReport& r = patrimonio();
    r.def_cheSaldosZerados = c.zeros;
    r.def_cheContasSemMovimento = c.unmoved;
    r.chkExibirContaDep = c.dep;
    r.def_cheImpSaldosCorrigidosDep = c.depreciation;
    EXPECT_EQ(rows(r), c.expected);
  }
}

// Totals exist only alongside asset rows. A range that matches none still opens without an error,
// which rows() checks, and gives an empty list rather than a grand total of 0.00.
TEST_F(AssetControlReportTest, NothingListedMeansNoTotalRows) {
  AssetControlReport& r = patrimonio();
  r.InitialCode = QStringLiteral("2");
  r.FinalCode = QStringLiteral("2.2.01");
  EXPECT_EQ(rows(r), QStringList());
}

TEST_F(AssetControlReportTest, ParametersAndTemplateFollowTheForm) {
  AssetControlReport& r = patrimonio();
  EXPECT_TRUE(r.RptName.endsWith(QStringLiteral("/rbControlePatrimonio.rtm"))) << r.RptName.toStdString();
  r.chkAnalitico = true;
  // Setting the check box alone does not change the template; the click handler applies it, both
  // to RptName and to the report's own template file, and has to be called again after switching
  // back.
  r.chkAnaliticoClick();
  EXPECT_TRUE(r.RptName.endsWith(QStringLiteral("/rbControlePatrimonio2.rtm"))) << r.RptName.toStdString();
  EXPECT_EQ(r.report().templateFileName(), r.RptName);
  r.chkAnalitico = false;
  r.chkAnaliticoClick();
  EXPECT_TRUE(r.report().templateFileName().endsWith(QStringLiteral("/rbControlePatrimonio.rtm")));

  // Each switch shows up in one parameter below: leaving depreciation out turns PTIPO2 into N, and
  // closing entries put E in PTIPO3. The unmoved switch is not touched and stays N.
  r.def_cheImpSaldosCorrigidosDep = false;
  r.def_cheSaldosEncerrados = true;
  r.def_cheSaldosZerados = true;
  r.chkExibirContaDep = true;
  r.CurrencySign = QStringLiteral("/");
  QStringList got;
  for (const auto& [name, value] : r.queryParams())
    got << name + QLatin1Char('=') + (value.isNull() ? QStringLiteral("<null>") : value.toString());
  // The list is compared in order, so moving a parameter fails the test as much as a changed
  // value. Dates are passed as day/month/year text, and the untouched rate is passed as 0.00.
  EXPECT_EQ(got,
            (QStringList{"PID_EMPRESA=1", "PVALOR_MOEDA=0.00", "PEXERCICIO=01/01/2024",
                         "PDATA_INI=01/03/2024", "PDATA_FIM=31/03/2024", "PPL_COD_INI=1",
                         "PPL_COD_FIM=2.2.01", "PLAST_GRAU=5", "PTIPO1=N", "PTIPO2=N", "PTIPO3=E",
                         "PEX_SALDOS_ZERO=S", "PEX_CONTAS_SEM_MOV=N", "PSINAL_MOEDA=/", "PEX_CONTA_DEP=S"}));
}

TEST_F(AssetControlReportTest, AFailedOpenShowsItsTextAndNothingRuns) {
  postMarch();
  AssetControlReport& r = patrimonio();
  r.CurrencySign = QStringLiteral("*");
  // A rate this large makes the conversion fail inside the database once there are amounts to
  // convert, which is why postMarch() runs first.
  r.CurrencyRate = Money::fromInt(1000000000);
  ld::test::CountingReportOutput output;
  r.setOutput(&output);
  // Empties the record so that the single call counted below can only come from the click.
  presenter.clear();
  r.def_btnVisualizarClick();
  EXPECT_EQ(output.runs, 0);
  ASSERT_EQ(presenter.calls().size(), 1u);
  const QString text = presenter.last().text;
  EXPECT_TRUE(text.startsWith(QString::fromUtf8("Erro ao exibir o Controle de Patrimônio !!! \n")))
      << text.toStdString();
  // The fixed heading is 45 characters long with its line break, so more than 50 proves that the
  // error's own text was added to it.
  EXPECT_GT(text.size(), 50);
}

} // namespace
