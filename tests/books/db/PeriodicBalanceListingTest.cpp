// The balance check listings: SP_LIST_SALDOS and SP_LIST_SALDOS_AGLUTINACAO
// as the listings and the statutory-file generators call them, the rows and
// page header the listings print, and a failed open.

#include "tests/books/db/PeriodicBalanceFixture.h"

#include "books/PeriodicBalanceListings.h"
#include "platform/report/PageDrawing.h"
#include "tests/support/CountingReportOutput.h"

using namespace ld;
using books::PeriodicBalanceListing;
using books::PeriodicListingKind;

namespace {

QString amount(const db::Value& v) {
  return v.toMoney().toString(2, QLatin1Char('.'));
}

// One account's row: "code opening sideIni debits credits closing side".
QString balanceLine(const db::Row& r) {
  return r.value(QStringLiteral("PL_COD_ORDEM")).toString() + u' ' +
         amount(r.value(QStringLiteral("IT_SALDO_ANTERIOR"))) + u' ' +
         r.value(QStringLiteral("IT_SINAL_INI")).toString() + u' ' +
         amount(r.value(QStringLiteral("IT_DEBITO"))) + u' ' + amount(r.value(QStringLiteral("IT_CREDITO"))) +
         u' ' + amount(r.value(QStringLiteral("IT_SALDO_ATUAL"))) + u' ' +
         r.value(QStringLiteral("IT_SINAL")).toString();
}

// One aggregation's row: "code opening debits credits closing nature description".
QString aggregationLine(const db::Row& r) {
  return r.value(QStringLiteral("AC_COD_AGLUTINACAO")).toString() + u' ' +
         amount(r.value(QStringLiteral("IT_SALDO_ANTERIOR"))) + u' ' +
         amount(r.value(QStringLiteral("IT_DEBITO"))) + u' ' + amount(r.value(QStringLiteral("IT_CREDITO"))) +
         u' ' + amount(r.value(QStringLiteral("IT_SALDO_ATUAL"))) + u' ' +
         r.value(QStringLiteral("PL_COD_NATUREZA")).toString() + u' ' +
         r.value(QStringLiteral("DESC_NATUREZA")).toString();
}

class PeriodicBalanceListingTest : public test::PeriodicBalanceFixture {
protected:
  // SP_LIST_SALDOS of company 1 for May 2024 (positional inputs, the way the
  // statutory-file generators bind them), rows in the procedure's order.
  QStringList saldos(const QString& kind1, const QString& kind2, const QString& kind3,
                     const char* zeroBalances = "N", const char* unmoved = "N",
                     const QDate& start = QDate(2024, 5, 1), const char* rate = "1", const char* rule = "*",
                     const char* sheet = "N") {
    db::TransactionGuard tx(*conn);
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select * from SP_LIST_SALDOS (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?)"));
    const std::vector<db::Value> inputs = {db::Value(1),
                                           db::Value(0),
                                           db::Value(0),
                                           db::Value(0),
                                           db::Value(0),
                                           db::Value(test::journal::money(rate)),
                                           db::Value(QDate(2024, 1, 1)),
                                           db::Value(start),
                                           db::Value(QDate(2024, 5, 31)),
                                           db::Value(kind1),
                                           db::Value(kind2),
                                           db::Value(kind3),
                                           db::Value(QString::fromLatin1(zeroBalances)),
                                           db::Value(QString::fromLatin1(unmoved)),
                                           db::Value(QStringLiteral("G")),
                                           db::Value(QString::fromLatin1(sheet)),
                                           db::Value(QString::fromLatin1(rule)),
                                           db::Value(5)};
    for (std::size_t i = 0; i < inputs.size(); ++i)
      s.setParam(static_cast<int>(i), inputs[i]);
    s.open(*tx);
    QStringList lines;
    for (const db::Row& row : s.fetchAll())
      lines << balanceLine(row);
    s.close();
    return lines;
  }

  PeriodicBalanceListing& listing(PeriodicListingKind kind, int view) {
    m_listing = std::make_unique<PeriodicBalanceListing>(kind, session, modules);
    m_listing->FormCreate();
    m_listing->rdgTipoListagem = view;
    m_listing->report().setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") +
                                            PeriodicBalanceListing::templateOf(kind));
    return *m_listing;
  }

  // The rows a run of the listing reads.
  QStringList listed(PeriodicBalanceListing& l) {
    l.LoadTemplate();
    QStringList lines;
    report::MemoryDataSource* rows = l.rows();
    if (!rows) return lines;
    for (bool more = rows->first(); more; more = rows->next())
      lines << (l.kind() == PeriodicListingKind::Aggregation ? aggregationLine(rows->row())
                                                             : balanceLine(rows->row()));
    return lines;
  }

  // The texts each named component printed on the first page.
  QString printedOnFirstPage(PeriodicBalanceListing& l, const char* component) {
    l.LoadTemplate();
    const auto producer = l.report().start();
    report::PageDrawing page;
    QStringList texts;
    if (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* text = std::get_if<report::DrawText>(&op))
          if (text->component == QLatin1String(component)) texts << text->text;
    return texts.join(u'|');
  }

  std::unique_ptr<PeriodicBalanceListing> m_listing;
};

TEST_F(PeriodicBalanceListingTest, BalancesAreUnsignedWithTheirSidesAndClosingEntriesFollowTheKinds) {
  postMovements();
  // With closing entries (the I155 view): the cash and the supplier both
  // end negative and show their absolute values with the other side; the
  // sales end at zero after closing but moved; the expense booked and
  // reversed moved too. Vehicles never moved and has no balance.
  const QStringList withClosing = {
      "1.1.01.001.0001 300.00 D 150.00 550.00 100.00 C", "2.1.01.001.0001 300.00 C 500.00 0.00 200.00 D",
      "2.2.01.001.0001 0.00 C 0.00 100.00 100.00 C", "3.1.01.001.0001 0.00 C 100.00 100.00 0.00 C",
      "3.1.01.001.0002 0.00 C 50.00 50.00 0.00 C"};
  EXPECT_EQ(saldos("N", "D", "E"), withClosing);
  // The statutory files' letters ("E" closing, "D" depreciation, "L"
  // normal) are the same set.
  EXPECT_EQ(saldos("E", "D", "L"), withClosing);
  EXPECT_EQ(saldos("L", "E", ""), withClosing);

  // Without closing entries (the I355 view, "9" or an empty letter): the
  // sales keep their balance and the profit account has nothing.
  const QStringList beforeClosing = {
      "1.1.01.001.0001 300.00 D 150.00 550.00 100.00 C", "2.1.01.001.0001 300.00 C 500.00 0.00 200.00 D",
      "3.1.01.001.0001 0.00 C 0.00 100.00 100.00 C", "3.1.01.001.0002 0.00 C 50.00 50.00 0.00 C"};
  EXPECT_EQ(saldos("N", "D", "9"), beforeClosing);
  EXPECT_EQ(saldos("", "D", "L"), beforeClosing);
}

TEST_F(PeriodicBalanceListingTest, SwitchesRateAndExerciseStart) {
  postMovements();
  // Zero balances forced in: every analytic account, vehicles included.
  const QStringList all = saldos("N", "D", "E", "S", "N");
  ASSERT_EQ(all.size(), 6);
  EXPECT_EQ(all[1], QStringLiteral("1.1.01.001.0002 0.00 D 0.00 0.00 0.00 D"));
  EXPECT_EQ(saldos("N", "D", "E", "N", "S").size(), 6);
  // A period from the middle of a month: the month's first days go into the
  // balance brought forward.
  EXPECT_EQ(saldos("N", "D", "E", "N", "N", QDate(2024, 5, 6)).value(0),
            QStringLiteral("1.1.01.001.0001 400.00 D 50.00 550.00 100.00 C"));
  // A period that starts before the exercise lists nothing.
  EXPECT_EQ(saldos("N", "D", "E", "S", "S", QDate(2023, 12, 1)), QStringList());
  // The currency rate divides with "/" and multiplies otherwise; the amounts
  // convert before the sides are decided.
  EXPECT_EQ(saldos("N", "D", "E", "N", "N", QDate(2024, 5, 1), "2", "/").value(1),
            QStringLiteral("2.1.01.001.0001 150.00 C 250.00 0.00 100.00 D"));
  EXPECT_EQ(saldos("N", "D", "E", "N", "N", QDate(2024, 5, 1), "2", "*").value(1),
            QStringLiteral("2.1.01.001.0001 600.00 C 1000.00 0.00 400.00 D"));
  // The balance-sheet restriction keeps the accounts below "3" with a balance.
  EXPECT_EQ(saldos("N", "D", "E", "S", "S", QDate(2024, 5, 1), "1", "*", "S"),
            (QStringList{"1.1.01.001.0001 300.00 D 150.00 550.00 100.00 C",
                         "2.1.01.001.0001 300.00 C 500.00 0.00 200.00 D",
                         "2.2.01.001.0001 0.00 C 0.00 100.00 100.00 C"}));
  // A rate of 0 counts as 1.
  EXPECT_EQ(saldos("N", "D", "E", "N", "N", QDate(2024, 5, 1), "0", "/").value(1),
            QStringLiteral("2.1.01.001.0001 300.00 C 500.00 0.00 200.00 D"));
}

TEST_F(PeriodicBalanceListingTest, PeriodicListingViewsFilterTheResultAccounts) {
  postMovements();
  PeriodicBalanceListing& l = listing(PeriodicListingKind::PeriodicBalances, 0);
  EXPECT_EQ(l.def_datInicial, QDate(2024, 5, 1));
  EXPECT_EQ(l.def_datFinal, QDate(2024, 5, 31));
  EXPECT_EQ(listed(l).size(), 5);
  l.rdgTipoListagem = 1;
  EXPECT_EQ(listed(l), (QStringList{"3.1.01.001.0001 0.00 C 0.00 100.00 100.00 C",
                                    "3.1.01.001.0002 0.00 C 50.00 50.00 0.00 C"}));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

TEST_F(PeriodicBalanceListingTest, AggregationListingSumsAccountsWithABalance) {
  postMovements();
  PeriodicBalanceListing& l = listing(PeriodicListingKind::Aggregation, 0);
  // Balance sheet (closing entries in), by the codes' order; the vehicles
  // add nothing to 1.01, having no balance.
  EXPECT_EQ(listed(l), (QStringList{"1.01 300.00 150.00 550.00 -100.00 01 CONTA DO ATIVO",
                                    "2.01 300.00 500.00 0.00 -200.00 02 CONTA DO PASSIVO",
                                    "2.02 0.00 0.00 100.00 100.00 03 PATRIMONIO LIQUIDO"}));
  // Result before closing: the expense booked and reversed ends at zero, so
  // its code is absent although it moved.
  l.rdgTipoListagem = 1;
  EXPECT_EQ(listed(l), (QStringList{"3.01 0.00 0.00 100.00 100.00 04 CONTA DE RESULTADO"}));
}

TEST_F(PeriodicBalanceListingTest, BalancesThatCancelOutStillListTheirAggregation) {
  postMovements();
  // The vehicles end at 100.00, the cash at -100.00: both count, the code
  // sums to 0 and is listed because it moved.
  postEntry(6, 11, "100", QDate(2024, 5, 9));
  PeriodicBalanceListing& l = listing(PeriodicListingKind::Aggregation, 0);
  EXPECT_EQ(listed(l).value(0), QStringLiteral("1.01 300.00 250.00 550.00 0.00 01 CONTA DO ATIVO"));
}

TEST_F(PeriodicBalanceListingTest, PageHeaderTexts) {
  postMovements();
  setProperty(QStringLiteral("pr_moeda"), QStringLiteral("REAL"));
  PeriodicBalanceListing& l = listing(PeriodicListingKind::Aggregation, 1);
  l.def_edtZodadInicial = 7;
  // "Página Inicial" is taken as each run begins.
  const auto producer = [&](const char* name) { return printedOnFirstPage(l, name); };
  EXPECT_EQ(producer("ppLabel9"), QStringLiteral("Tipo: Resultado Exercício Registro J150 do SPED"));
  EXPECT_EQ(producer("rblabPeriodo"), QString::fromUtf8("Período de : 01/05/2024 à 31/05/2024"));
  EXPECT_EQ(producer("def_NomeEmpresa"), QStringLiteral("00001 - EMPRESA 1 LTDA"));
  EXPECT_EQ(producer("rblabCNPJ"), QStringLiteral("CNPJ : 12.345.678/0001-95"));
  EXPECT_EQ(producer("rblabMoeda"), QStringLiteral("Moeda: REAL"));
  EXPECT_EQ(producer("def_Pagina"), QStringLiteral("00007"));
  PeriodicBalanceListing& p = listing(PeriodicListingKind::PeriodicBalances, 0);
  EXPECT_EQ(printedOnFirstPage(p, "ppLabel9"),
            QStringLiteral("Tipo: Detalhes dos Saldos Periódicos Registro I155"));
}

TEST_F(PeriodicBalanceListingTest, AFailedOpenShowsTheErrorAndPrintsNothing) {
  postMovements();
  for (const PeriodicListingKind kind :
       {PeriodicListingKind::Aggregation, PeriodicListingKind::PeriodicBalances}) {
    presenter.clear();
    PeriodicBalanceListing& l = listing(kind, 0);
    ld::test::CountingReportOutput output;
    l.setOutput(&output);
    l.def_btnVisualizarClick();
    EXPECT_EQ(output.runs, 1);
    EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
    // A grade the procedure cannot take makes the database fail.
    l.GradeCount = QStringLiteral("55");
    l.def_btnVisualizarClick();
    l.def_btnPrinterClick();
    EXPECT_EQ(output.runs, 1);
    ASSERT_EQ(presenter.texts().size(), 2);
    EXPECT_TRUE(presenter.texts()[0].startsWith(QString::fromUtf8("Erro ao exibir o Relatório !!! \n")))
        << presenter.texts()[0].toStdString();
    EXPECT_EQ(l.rows(), nullptr);
  }
}

} // namespace
