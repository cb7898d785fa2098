/*
 * Prepares companies 1 and 2 for a period closing and gives the tests the means to drive and
 * inspect one. SetUp stores the accounts, links and parameter row; a test then calls postYear for
 * the entries, and openSession before it builds a ClosingRun, since that fills the session and
 * gives the modules their connection. The reading helpers go through conn in transactions of their
 * own, so they see what the run has committed on its separate connection. Company 1 works without
 * batches and company 2 with them, which postYear and openSession both have to respect.
 */
#pragma once

// The journal's test companies with result accounts and closing
// parameters, for the period closing:
//
//  30..34  "3" .. "3.1.01.001.0001"  R  RECEITA DE VENDAS   sign "C", grade 5
//  40..44  "4" .. "4.1.01.001.0001"  X  DESPESAS GERAIS     sign "D", grade 5
//  20      "2.2.02"  RESULTADO DO EXERCÍCIO  (the result account)
//  21      "2.2.03"  LUCROS ACUMULADOS
//  22      "2.2.04"  PREJUÍZOS ACUMULADOS
//
// R is linked to branch 1 / cost centres 1 and 2 and to branch 2 / cost
// centre 1; X to branch 1 / cost centre 1. In 2024: R takes 1 000,00 in
// branch 1 and 500,00 in branch 2 (against CAIXA), X 600,00 in branch 1.

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/journal/JournalUser.h"
#include "tests/journal/db/JournalFixture.h"

namespace ld::test::journal {

// Local account numbers, the same in both companies; account() adds the company times 1000, so
// kResult is 1020 in company 1 and 2020 in company 2. kCash is not added here and comes from
// JournalDb.
enum ClosingAccount { kResult = 20, kProfit = 21, kLoss = 22, kRevenue = 34, kExpense = 44, kCash = 5 };

class ClosingDb : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    giveJournalUser(*conn, 1, {}, {1, 2});
    for (const int company : {1, 2}) {
      // The accounts come first because the parameter row refers to 20, 21 and 22.
      addResultChart(company);
      exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_RESULTADO_EXERCICIO, "
                          "PL_LUCRO_ACUMULADO, PL_PREJUIZO_ACUMULADO) values (:E, :R, :L, :P)"),
           {{QStringLiteral("E"), company},
            {QStringLiteral("R"), account(company, kResult)},
            {QStringLiteral("L"), account(company, kProfit)},
            {QStringLiteral("P"), account(company, kLoss)}});
    }
  }

  // The year's sales and expenses of the file comment.
  void postYear(int company) {
    const bool byBatch = company == 2;
    // In company 2 the three entries share one batch; batch 0 goes with posting without batches.
    const int batch = byBatch ? newBatch(company) : 0;
    const auto entry = [&](int debit, int branch, int credit, const char* amount, QDate date) {
      Entry e;
      e.company = company;
      e.byBatch = byBatch;
      e.batch = batch;
      e.debit = {account(company, debit), branch, 1};
      e.credit = {account(company, credit), branch, 1};
      e.amount = money(amount);
      e.date = date;
      post(e);
    };
    // Sales of 1500 less an expense of 600 leave a profit of 900. The sales lie in the first half
    // of the year and the expense in the second, so closing by halves gives a profit of 1500 and
    // then a loss of 600.
    entry(kCash, 1, kRevenue, "1000", QDate(2024, 3, 10));
    entry(kCash, 2, kRevenue, "500", QDate(2024, 6, 5));
    entry(kExpense, 1, kCash, "600", QDate(2024, 9, 20));
  }

  // The session of user 1 on a company, in December 2024.
  void openSession(int company) {
    session.setWriteBackOnDestroy(false);
    session.Empresa = company;
    session.UserId = 1;
    session.Estabelecimento = 1;
    session.Ano = 2024;
    session.Mes = 12;
    // Has to agree with byBatch in postYear.
    session.CompanyProperties.add(QStringLiteral("PR_USAR_LOTE"),
                                  company == 2 ? QStringLiteral("S") : QStringLiteral("N"));
    session.CompanyProperties.add(QStringLiteral("PR_GRAU"), QStringLiteral("5"));
    modules.setMainConnection(database.connect());
    // A fixed clock keeps the tests independent of the day they run. It lies after the closed
    // year; the closing items still carry the period's last day.
    modules.setClock([] { return QDateTime(QDate(2025, 1, 15), QTime(9, 0)); });
  }

  // The company's closing items, one line each in posting order:
  // "debit/branch/cost > credit/branch/cost amount date history", with the
  // accounts' local numbers.
  QStringList closingItems(int company) {
    QStringList out;
    db::TransactionGuard tx(*conn);
    // Sorting by batch and then item gives the posting order in both modes: without batches the
    // batch number differs from item to item, with them the item number does.
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, "
                       "ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, IT_VALOR, IT_DATA, "
                       "IT_HISTORICO from ITEM_LANCAMENTO where ID_EMPRESA = :E and IT_TIPO = 'E' "
                       "order by ID_LANCAMENTO, ID_ITEM"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    // Taking off company * 1000 turns 1034 or 2034 into 34, so expectations read alike for both
    // companies. The last three texts go into one arg() call, so a percent sign in a history is
    // not taken for a placeholder.
    while (s.fetch())
      out << QStringLiteral("%1/%2/%3 > %4/%5/%6 %7 %8 %9")
                 .arg(s.value(0).toInt() - company * 1000)
                 .arg(s.value(1).toInt())
                 .arg(s.value(2).toInt())
                 .arg(s.value(3).toInt() - company * 1000)
                 .arg(s.value(4).toInt())
                 .arg(s.value(5).toInt())
                 .arg(s.value(6).toMoney().toString(2, QLatin1Char(',')),
                      s.value(7).toDate().toString(QStringLiteral("dd/MM/yyyy")), s.value(8).toString());
    return out;
  }

  // An account's balance at a day with closing items counted, on its own
  // side (SP_SALDO_CONTA_DIA over the whole company).
  Money balance(int company, int local, const char* side, QDate day) {
    // The side decides the sign: a profit of 900 reads as 900 with "P", a loss of 350,50 as 350,50
    // with "A".
    return scalar(QStringLiteral("select RRESULT from SP_SALDO_CONTA_DIA(:E, :P, 0, 0, 0, 0, '2024-01-01', "
                                 ":D, 'G', :S, 'N', 'E', 'D')"),
                  {{QStringLiteral("E"), company},
                   {QStringLiteral("P"), account(company, local)},
                   {QStringLiteral("D"), day},
                   {QStringLiteral("S"), QString::fromLatin1(side)}})
        .toMoney();
  }

  // modules is built from session, so session has to be declared before it.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;

private:
  void addResultChart(int company) {
    struct Row {
      int local;
      const char* code;
      const char* parent;
      const char* name;
      const char* sign;
    };
    const Row rows[] = {
        {20, "2.2.02", "2.2", "RESULTADO DO EXERCÍCIO", "C"},
        {21, "2.2.03", "2.2", "LUCROS ACUMULADOS", "C"},
        {22, "2.2.04", "2.2", "PREJUÍZOS ACUMULADOS", "D"},
        {30, "3", nullptr, "RECEITAS", "C"},
        {31, "3.1", "3", "RECEITA OPERACIONAL", "C"},
        {32, "3.1.01", "3.1", "VENDAS", "C"},
        {33, "3.1.01.001", "3.1.01", "VENDAS DE MERCADORIAS", "C"},
        {34, "3.1.01.001.0001", "3.1.01.001", "RECEITA DE VENDAS", "C"},
        {40, "4", nullptr, "DESPESAS", "D"},
        {41, "4.1", "4", "DESPESAS OPERACIONAIS", "D"},
        {42, "4.1.01", "4.1", "ADMINISTRATIVAS", "D"},
        {43, "4.1.01.001", "4.1.01", "GERAIS", "D"},
        {44, "4.1.01.001.0001", "4.1.01.001", "DESPESAS GERAIS", "D"},
    };
    for (const Row& r : rows) {
      const QString code = QString::fromUtf8(r.code);
      // The grade is the number of segments, dots plus one: "3.1.01.001.0001" has four dots and
      // gets grade 5. A top account has a null parent.
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL) values (:E, :P, :D, :C, :PAI, :G, :S)"),
           {{QStringLiteral("E"), company},
            {QStringLiteral("P"), account(company, r.local)},
            {QStringLiteral("D"), QString::fromUtf8(r.name)},
            {QStringLiteral("C"), code},
            {QStringLiteral("PAI"), r.parent ? db::Value(QString::fromUtf8(r.parent)) : db::Value()},
            {QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1)},
            {QStringLiteral("S"), QString::fromLatin1(r.sign)}});
    }
    // postYear puts nothing on the revenue link of branch 1 and cost centre 2, so a closing has to
    // pass over it: three links get a transfer, not four.
    for (const auto& [local, branch, cost] : {std::tuple{kRevenue, 1, 1}, std::tuple{kRevenue, 1, 2},
                                              std::tuple{kRevenue, 2, 1}, std::tuple{kExpense, 1, 1}})
      exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                          "PC_EXIBIR) values (:E, :F, :P, :C, 'S')"),
           {{QStringLiteral("E"), company},
            {QStringLiteral("F"), branch},
            {QStringLiteral("P"), account(company, local)},
            {QStringLiteral("C"), cost}});
  }
};

} // namespace ld::test::journal
