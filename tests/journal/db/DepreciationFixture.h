/*
 * Adds to JournalDb the accounts, assets and parameters that a depreciation run reads, and gives
 * tests the means to feed a run and look at its result. SetUp() fills both companies, then hands
 * `modules` a connection of its own, so what a test writes must be committed before a run can see
 * it, and the other way round. A test picks a company with selectCompany(), gives the truck a
 * value with boughtEarlier() or buy(), runs, and then compares depreciationItems(), auditTexts()
 * or snapshot(), which read through the base's `conn`.
 */
#pragma once

// JournalDb's two companies (1 without batches, 2 by batch) made ready for
// depreciation, each with the same local numbers:
//
//    6  "1.1.01.001.0002"  VEÍCULOS               signed "D", asset 1 (branch 1 / cost centre 1)
//   14  "1.1.01.001.0003"  (-) DEPREC. VEÍCULOS   signed "C", source 6, commerce ("0"),
//                                                 linked as VEÍCULOS is, twin asset 7 of asset 1
//                                                 under branch 1 / cost centre 1 at 10 % a year
//   15  "3" RESULTADO, 16 "3.1", 17 "3.1.01", 18 "3.1.01.001"
//   19  "3.1.01.001.0001"  DEPRECIAÇÃO COMÉRCIO    } the company's three expense accounts in
//   20  "3.1.01.001.0002"  DEPRECIAÇÃO INDÚSTRIA   } PARAMETRO_CONTA, linked to nothing (the
//   21  "3.1.01.001.0003"  DEPRECIAÇÃO SERVIÇO     } run links them)
//
// The twin carries another number than its source on purpose. A session
// of user 1 (every right on the journal screen) in March 2024 works for
// company 1 until selectCompany().

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/journal/JournalUser.h"
#include "tests/journal/db/JournalFixture.h"

#include <QDateTime>

namespace ld::test::journal {

class DepreciationDb : public JournalDb {
protected:
  // Local numbers, the same in both companies: account(2, kDepreciation) is 2014, and
  // depreciationItems() takes company * 1000 off again, so one expected text serves both.
  static constexpr int kSource = 6;
  static constexpr int kDepreciation = 14;
  static constexpr int kTwin = 7;
  static constexpr int kCommerce = 19;
  static constexpr int kIndustry = 20;
  static constexpr int kServices = 21;

  void SetUp() override {
    JournalDb::SetUp();
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (1, 'ANA', 'ana')"));
    giveJournalUser(*conn, 1, {}, {1, 2});
    for (int company : {1, 2})
      addDepreciationChart(company);
    session.setWriteBackOnDestroy(false);
    session.UserId = 1;
    session.Ano = 2024;
    session.Mes = 3;
    // A connection apart from `conn`: the helpers reading through `conn` see only what a run has
    // committed, so a run rolled back or an undo not kept shows as no change.
    modules.setMainConnection(database.connect());
    // Fixed, so that no result depends on the day the tests run; it lies just after the session's
    // month.
    modules.setClock([] { return QDateTime(QDate(2024, 4, 2), QTime(9, 0)); });
    selectCompany(1);
  }

  void selectCompany(int company) {
    session.Empresa = company;
    // Cleared first, so that nothing of the company selected before stays among the properties.
    // PR_USAR_LOTE is what sets company 2 to work by batch and company 1 without.
    session.CompanyProperties.clear();
    session.CompanyProperties.add(QStringLiteral("PR_GRAU"), QStringLiteral("5"));
    session.CompanyProperties.add(QStringLiteral("PR_USAR_LOTE"),
                                  company == 2 ? QStringLiteral("S") : QStringLiteral("N"));
  }

  void addDepreciationChart(int c) {
    const QString e = QString::number(c);
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'D' where ID_EMPRESA = %1 and ID_PLANO = %2")
             .arg(e)
             .arg(account(c, kSource)));
    struct Row {
      int local;
      const char* code;
      const char* parent;
      const char* name;
    };
    // Each parent created here stands before its children.
    const Row rows[] = {
        {14, "1.1.01.001.0003", "1.1.01.001", "(-) DEPREC. VEÍCULOS"},
        {15, "3", nullptr, "RESULTADO"},
        {16, "3.1", "3", "DESPESAS"},
        {17, "3.1.01", "3.1", "OPERACIONAIS"},
        {18, "3.1.01.001", "3.1.01", "DEPRECIAÇÕES"},
        {19, "3.1.01.001.0001", "3.1.01.001", "DEPRECIAÇÃO COMÉRCIO"},
        {20, "3.1.01.001.0002", "3.1.01.001", "DEPRECIAÇÃO INDÚSTRIA"},
        {21, "3.1.01.001.0003", "3.1.01.001", "DEPRECIAÇÃO SERVIÇO"},
    };
    // The level is the number of dots plus one: "3" has none and gets 1, "3.1.01.001.0001" has
    // four and gets 5, the same 5 as in PR_GRAU. The top account's parent is written as null, not
    // as an empty text.
    for (const Row& r : rows) {
      const QString code = QString::fromUtf8(r.code);
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL) values (:E, :P, :D, :C, :PAI, :G, :S)"),
           {{QStringLiteral("E"), c},
            {QStringLiteral("P"), account(c, r.local)},
            {QStringLiteral("D"), QString::fromUtf8(r.name)},
            {QStringLiteral("C"), code},
            {QStringLiteral("PAI"), r.parent ? db::Value(QString::fromUtf8(r.parent)) : db::Value()},
            {QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1)},
            {QStringLiteral("S"), r.local == 14 ? QStringLiteral("C") : QStringLiteral("D")}});
    }
    // Ties the depreciation account to the truck's. Kind '0' sends the expense to kCommerce; tests
    // change it to reach the other two accounts.
    exec(QStringLiteral("update PLANO_CONTA set ID_PLANO_DEPRECIACAO = :O, PL_DEPRECIACAO = '0' "
                        "where ID_EMPRESA = :E and ID_PLANO = :P"),
         {{QStringLiteral("O"), account(c, kSource)},
          {QStringLiteral("E"), c},
          {QStringLiteral("P"), account(c, kDepreciation)}});
    // Only the depreciation account gets links here; the expense accounts go without, so that a
    // test can see the run add theirs.
    for (const auto& [branch, cost] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}})
      exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                          "PC_EXIBIR) values (:E, :F, :P, :C, 'S')"),
           {{QStringLiteral("E"), c},
            {QStringLiteral("F"), branch},
            {QStringLiteral("P"), account(c, kDepreciation)},
            {QStringLiteral("C"), cost}});
    // Asset 7 with origin 1: pairing twin and source by equal numbers would not bring these two
    // together. Its 10 % a year makes 99,96 a month on 12 000,00.
    exec(QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                        "PA_DESCRICAO, PA_TAXA, ID_PATRIMONIO_ORIGEM) values (:E, 1, :P, 1, :N, "
                        "'CAMINHÃO DEP.(-)', 10, 1)"),
         {{QStringLiteral("E"), c},
          {QStringLiteral("P"), account(c, kDepreciation)},
          {QStringLiteral("N"), kTwin}});
    // All three must name an account, even when the asset needs only one of them, or the run is
    // refused.
    exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_DEPRECIACAO_CM, PL_DEPRECIACAO_IN, "
                        "PL_DEPRECIACAO_SR) values (:E, :CM, :IN, :SR)"),
         {{QStringLiteral("E"), c},
          {QStringLiteral("CM"), account(c, kCommerce)},
          {QStringLiteral("IN"), account(c, kIndustry)},
          {QStringLiteral("SR"), account(c, kServices)}});
  }

  // An opening balance of 2024 on an asset (on its account's side).
  void opening(int company, int local, int asset, const char* amount) {
    // Commits by itself, since the run works on another connection. Branch 1 and cost centre 1 are
    // where both the truck and its twin lie. With 12000 on the truck and 11950 on the twin, 50,00
    // is left to depreciate.
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PID_PLANO"), account(company, local));
    sp.setParam(QStringLiteral("PID_FILIAL"), 1);
    sp.setParam(QStringLiteral("PID_CUSTO"), 1);
    sp.setParam(QStringLiteral("PID_PATRIMONIO"), asset);
    sp.setParam(QStringLiteral("PSALDO_NOVO"), money(amount));
    sp.setParam(QStringLiteral("PEXERCICIO"), QDate(2024, 1, 1));
    sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("A"));
    sp.execute(*tx);
    tx.commit();
  }
  // The truck bought before 2024 for that amount.
  void boughtEarlier(int company, const char* amount) { opening(company, kSource, 1, amount); }
  // Depreciation carried in from before 2024.
  void depreciatedEarlier(int company, const char* amount) { opening(company, kDepreciation, kTwin, amount); }

  // Bought (or added to) on that day: debit the truck, credit the supplier.
  void buy(int company, QDate day, const char* amount) {
    // Unlike an opening balance this is an entry with a day, which the pro-rating counts from. The
    // last number of each side is the asset: 1 for the truck, 0 for the supplier, which has none.
    Entry e;
    e.company = company;
    e.debit = {account(company, kSource), 1, 1, 1};
    e.credit = {account(company, 11), 1, 1, 0};
    e.amount = money(amount);
    e.date = day;
    post(e);
  }

  // The company's "D" entries: "date debit/asset credit/asset amount" with
  // local account numbers, in date and entry order.
  QStringList depreciationItems(int company) {
    QStringList out;
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select IT_DATA, ID_PLANO_DEBITO, ID_PATRIMONIO_DEBITO, ID_PLANO_CREDITO, "
                                   "ID_PATRIMONIO_CREDITO, IT_VALOR, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, "
                                   "ID_FILIAL_CREDITO, ID_CUSTO_CREDITO from ITEM_LANCAMENTO "
                                   "where ID_EMPRESA = :E and IT_TIPO = 'D' order by IT_DATA, ID_ITEM"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    const auto side = [&](int accountColumn, int assetColumn, int branchColumn, int costColumn) {
      QString text = QString::number(s.value(accountColumn).toInt() - company * 1000);
      if (!s.value(assetColumn).isNull())
        text += QLatin1Char('/') + QString::number(s.value(assetColumn).toInt());
      if (s.value(branchColumn).toInt() != 1 || s.value(costColumn).toInt() != 1)
        text += QStringLiteral("@%1.%2").arg(s.value(branchColumn).toInt()).arg(s.value(costColumn).toInt());
      return text;
    };
    // A full line reads "31/03 19 14/7 99,96": on 31 March, debit the commerce expense, credit the
    // twin.
    while (s.fetch())
      out << QStringLiteral("%1 %2 %3 %4")
                 .arg(s.value(0).toDate().toString(QStringLiteral("dd/MM")), side(1, 2, 6, 7),
                      side(3, 4, 8, 9), s.value(5).toMoney().toString(2, QLatin1Char(',')));
    return out;
  }

  // One text for each run or undo that was kept; one rolled back or dropped by the user leaves
  // none.
  QStringList auditTexts(int company) {
    QStringList out;
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = 'ITEM_LANCAMENTO' "
                                   "and ID_EMPRESA = :E"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    while (s.fetch())
      out << s.value(0).toString();
    return out;
  }

  // Every row a run or an undo may touch, as text.
  QStringList snapshot() {
    QStringList out;
    db::TransactionGuard tx(*conn);
    // The log is among the tables, so two equal snapshots also mean that nothing was logged; the
    // link tables are there because a run adds links.
    for (const char* sql :
         {"select * from ITEM_LANCAMENTO order by ID_EMPRESA, ID_LANCAMENTO, ID_ITEM",
          "select * from LANCAMENTO order by ID_EMPRESA, ID_LANCAMENTO",
          "select * from ITEM_GRUPO order by ID_EMPRESA, ID_ITEM_GRUPO",
          "select * from SALDO_PLANO order by 1, 2, 3", "select * from SALDO_FILIAL order by 1, 2, 3, 4",
          "select * from SALDO_CENTRO_CUSTO order by 1, 2, 3, 4, 5",
          "select * from SALDO_PATRIMONIO order by 1, 2, 3, 4, 5, 6",
          "select * from PLANO_CENTRO_CUSTO order by 1, 2, 3, 4",
          "select * from PLANO_FILIAL order by 1, 2, 3", "select * from LOG_RECORD"}) {
      db::Statement s(*conn, *tx, QString::fromLatin1(sql));
      s.open(*tx);
      while (s.fetch()) {
        QStringList cells;
        // A null is spelled out, so that it differs from an empty text.
        for (int i = 0; i < s.columnCount(); ++i)
          cells << (s.value(i).isNull() ? QStringLiteral("<null>") : s.value(i).toString());
        // Word 3 of the statement, counted from 0, is the table's name; put before the row, it
        // keeps rows of two tables apart and tells in a failure where the difference lies.
        out << QString::fromLatin1(sql).section(QLatin1Char(' '), 3, 3) + QLatin1Char(':') +
                   cells.join(QLatin1Char('|'));
      }
    }
    return out;
  }

  // Must stay declared before `modules`, which is constructed from it; members are built in this
  // order and destroyed in reverse.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
};

} // namespace ld::test::journal
