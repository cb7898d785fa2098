/*
 * Prepares a session and its data modules on the journal's test database, so that tests can post
 * entries, disturb the balances and run a rebuild over them. Tests post what entry() builds, keep
 * snapshot() texts, damage a month with corrupt(), start a request from monthly() and compare new
 * snapshots with the kept ones. failBalancesOf() belongs after the posting, because its trigger
 * fires for whoever writes a matching row.
 */
#pragma once

// The journal's test companies with a session around them, for the
// balance synchronisation: snapshots of balance rows and a way to make one
// entry's balance write fail.

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/BalanceRebuild.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/RecordingPresenter.h"

#include <QStringList>

namespace ld::test::journal {

class BalanceRebuildDb : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 1;
    session.UserId = 1;
    session.Estabelecimento = 0;
    modules.setMainConnection(database.connect());
    // A fixed time for whatever asks the modules' clock; it lies after the months that the tests
    // corrupt.
    modules.setClock([] { return QDateTime(QDate(2024, 5, 2), QTime(9, 0)); });
    batchOf2 = newBatch(2);
  }

  Entry entry(int company, int debitLocal, int creditLocal, const char* amount, QDate date,
              const char* type = "N") {
    Entry e;
    e.company = company;
    // A local account of 0 leaves that side empty, which gives one-sided entries: entry(1, 5, 0,
    // "40", ...) has a debit and no credit.
    if (debitLocal) e.debit = {account(company, debitLocal)};
    if (creditLocal) e.credit = {account(company, creditLocal), 2, 1};
    e.amount = money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    // Company 2 posts by batch, so its entries need the batch made in SetUp; those of company 1 go
    // without.
    e.byBatch = company == 2;
    if (e.byBatch) e.batch = batchOf2;
    return e;
  }

  // Every row of the monthly balance tables, the entries and the links of
  // a company, one line each, optionally only the balance rows of one
  // month key.
  QString snapshot(int company, QDate month = {}, bool withLinks = true) {
    QStringList out;
    struct T {
      const char* table;
      const char* keys;
      bool monthly;
    };
    const T tables[] = {
        {"SALDO_PLANO", "ID_PLANO", true},
        {"SALDO_FILIAL", "ID_FILIAL, ID_PLANO", true},
        {"SALDO_CENTRO_CUSTO", "ID_FILIAL, ID_PLANO, ID_CUSTO", true},
        {"SALDO_PATRIMONIO", "ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO", true},
        {"ITEM_LANCAMENTO", "ID_LANCAMENTO, ID_ITEM, IT_VALOR, IT_DATA", false},
        {"PLANO_FILIAL", "ID_FILIAL, ID_PLANO, PF_EXIBIR", false},
        {"PLANO_CENTRO_CUSTO", "ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR", false},
    };
    for (const T& t : tables) {
      // The totals begin with a comma so that they can follow the keys directly. For the other
      // tables the empty string leaves a valid column list.
      const QString totals =
          t.monthly ? QStringLiteral(", SD_EXERCICIO, SD_DEBITO, SD_CREDITO, SD_DEBITO_DEPRECIADO, "
                                     "SD_CREDITO_DEPRECIADO, SD_DEBITO_ENCERRADO, "
                                     "SD_CREDITO_ENCERRADO")
                    : QString();
      QString sql = QStringLiteral("select %1%2 from %3 where ID_EMPRESA = :E")
                        .arg(QLatin1String(t.keys), totals, QLatin1String(t.table));
      if (t.monthly && month.isValid()) sql += QStringLiteral(" and SD_EXERCICIO = :M");
      // Given a month, entries and links are left out altogether, so such a snapshot compares
      // balance rows only.
      if (!t.monthly && month.isValid()) continue;
      // The prefix matches the two link tables but not SALDO_PLANO, which merely ends in that
      // word.
      if (!withLinks && QByteArray(t.table).startsWith("PLANO_")) continue;
      db::TransactionGuard tx(*conn);
      db::Statement s(*conn, *tx, sql + QStringLiteral(" order by 1, 2"));
      s.setParam(QStringLiteral("E"), company);
      // The statement has :M only when the month filter was added above.
      if (s.hasParam(QStringLiteral("M"))) s.setParam(QStringLiteral("M"), month);
      s.open(*tx);
      QStringList rows;
      while (s.fetch()) {
        QStringList cells;
        for (int i = 0; i < s.columnCount(); ++i)
          cells << s.value(i).toString();
        rows << QLatin1String(t.table) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
      }
      // The query orders by two columns, which leaves ties open in tables with longer keys.
      // Sorting the finished lines makes equal contents give equal text.
      rows.sort();
      out << rows;
    }
    return out.join(QLatin1Char('\n'));
  }

  // Changed totals, a missing row and a stray row in a month of a company.
  void corrupt(int company, QDate month) {
    const QList<std::pair<QString, db::Value>> p = {{QStringLiteral("E"), company},
                                                    {QStringLiteral("M"), month}};
    exec(QStringLiteral(
             "update SALDO_PLANO set SD_DEBITO = SD_DEBITO + 999, SD_CREDITO = 0 where ID_EMPRESA = :E "
             "and SD_EXERCICIO = :M"),
         p);
    exec(QStringLiteral("delete from SALDO_CENTRO_CUSTO where ID_EMPRESA = :E and SD_EXERCICIO = :M and "
                        "ID_FILIAL = 2"),
         p);
    // The stray row sits on account 12 in branch 2 with a debit of 77. Matching on the full key
    // lets the call be repeated without a duplicate.
    exec(QStringLiteral("update or insert into SALDO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, SD_EXERCICIO, "
                        "SD_DEBITO) values (:E, 2, :P, :M, 77) matching (ID_EMPRESA, ID_FILIAL, ID_PLANO, "
                        "SD_EXERCICIO)"),
         {{QStringLiteral("E"), company},
          {QStringLiteral("M"), month},
          {QStringLiteral("P"), account(company, 12)}});
  }

  // From now on, writing a cost-centre balance row of the account makes
  // the engine fail (a test trigger).
  void failBalancesOf(int plano) {
    // The exception has to exist before the trigger that names it. Both stay in the database until
    // dropped, so a second call in the same test would fail on the names.
    exec(QStringLiteral("create exception E_TEST_FALHA 'falha de teste'"));
    // Deletes do not fire the trigger, so a rebuild can clear old rows and fails when it writes
    // the account's new one. The id is put into the text because DDL takes no parameters.
    exec(QStringLiteral("create trigger T_TEST_FALHA for SALDO_CENTRO_CUSTO before insert or update as begin "
                        "if (new.ID_PLANO = %1) then exception E_TEST_FALHA; end")
             .arg(plano));
  }

  qint64 auditRows(int company) {
    return count(QStringLiteral("select count(*) from LOG_RECORD where ID_EMPRESA = :E"),
                 {{QStringLiteral("E"), company}});
  }

  // Sets no option but the monthly one. Tests pass company 0 for "none chosen", or together with
  // allCompanies.
  static ld::journal::BalanceRebuildRequest monthly(int company, QDate start, QDate end, bool round = false) {
    ld::journal::BalanceRebuildRequest r;
    r.company = company;
    r.start = start;
    r.end = end;
    r.monthly = true;
    r.roundEntries = round;
    return r;
  }

  fw::TsysControl session;
  // Built from the session, so it must be declared after it; members are destroyed in reverse
  // order, and the modules go first.
  fw::TsysDataModules modules{session};
  int batchOf2 = 0;
};

} // namespace ld::test::journal
