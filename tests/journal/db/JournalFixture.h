#pragma once

// A fresh database with company 1 (no batches) and company 2 (by batch),
// both with the chart of JournalTestChart.h, and short ways to post, read
// balance rows and check the journal's invariant.

// Before any test code: texts print as text in failure messages.
#include "tests/support/QStringPrinter.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchContext.h"
#include "platform/db/DbError.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

namespace ld {
inline void PrintTo(const Money& m, std::ostream* os) {
  *os << m.toString(3, QLatin1Char('.')).toStdString();
}
} // namespace ld

namespace ld::test::journal {

// SD_DEBITO, SD_CREDITO, SD_DEBITO_DEPRECIADO, SD_CREDITO_DEPRECIADO,
// SD_DEBITO_ENCERRADO, SD_CREDITO_ENCERRADO
using Totals = std::array<Money, 6>;

inline Money money(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

inline Totals totals(const char* d, const char* c, const char* dd = "0", const char* cd = "0",
                     const char* de = "0", const char* ce = "0") {
  return {money(d), money(c), money(dd), money(cd), money(de), money(ce)};
}

class JournalDb : public ::testing::Test {
protected:
  using Params = QList<std::pair<QString, db::Value>>;

  void SetUp() override {
    conn = database.connect();
    createCompany(*conn, 1, false);
    createCompany(*conn, 2, true);
  }

  // Posts one entry in a transaction of its own.
  Posted post(const Entry& e) {
    db::TransactionGuard tx(*conn);
    const Posted p = insertItem(*tx, e);
    tx.commit();
    return p;
  }

  // The users ANA (901) and BRUNO (902).
  void addUsers() {
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (901, 'ANA', 'ana')"));
    exec(
        QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (902, 'BRUNO', 'bruno')"));
  }

  void exec(const QString& sql, const Params& params = {}) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }

  db::Value scalar(const QString& sql, const Params& params = {}) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    return s.hasRow() ? s.value(0) : db::Value();
  }

  qint64 count(const QString& sql, const Params& params = {}) { return scalar(sql, params).toInt(); }

  // Rows of all four balance tables of a company.
  qint64 balanceRows(int company) {
    qint64 n = 0;
    for (const char* t : {"SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO", "SALDO_PATRIMONIO"})
      n += count(QStringLiteral("select count(*) from %1 where ID_EMPRESA = :E").arg(QLatin1String(t)),
                 {{QStringLiteral("E"), company}});
    return n;
  }

  // The totals of one balance row; nullopt when the row does not exist.
  // `where` names the key columns after ID_EMPRESA and SD_EXERCICIO.
  std::optional<Totals> row(const QString& table, int company, QDate month, const QString& where,
                            const Params& params) {
    db::TransactionGuard tx(*conn);
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select SD_DEBITO, SD_CREDITO, SD_DEBITO_DEPRECIADO, SD_CREDITO_DEPRECIADO, "
                       "SD_DEBITO_ENCERRADO, SD_CREDITO_ENCERRADO from %1 where ID_EMPRESA = :E "
                       "and SD_EXERCICIO = :M and %2")
            .arg(table, where));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("M"), month);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.open(*tx);
    if (!s.fetch()) return std::nullopt;
    Totals t;
    for (int i = 0; i < 6; ++i)
      t[static_cast<size_t>(i)] = s.value(i).toMoney();
    return t;
  }
  std::optional<Totals> plano(int company, int plano, QDate month) {
    return row(QStringLiteral("SALDO_PLANO"), company, month, QStringLiteral("ID_PLANO = :P"),
               {{QStringLiteral("P"), plano}});
  }
  std::optional<Totals> filial(int company, int branch, int plano, QDate month) {
    return row(QStringLiteral("SALDO_FILIAL"), company, month,
               QStringLiteral("ID_FILIAL = :F and ID_PLANO = :P"),
               {{QStringLiteral("F"), branch}, {QStringLiteral("P"), plano}});
  }
  std::optional<Totals> custo(int company, int branch, int plano, int cost, QDate month) {
    return row(QStringLiteral("SALDO_CENTRO_CUSTO"), company, month,
               QStringLiteral("ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C"),
               {{QStringLiteral("F"), branch}, {QStringLiteral("P"), plano}, {QStringLiteral("C"), cost}});
  }

  // SP_SALDOS for one month key.
  void saldos(db::Transaction& tx, int company, QDate month, const Side& debit, Money newDebit,
              Money oldDebit, const Side& credit, Money newCredit, Money oldCredit, const QString& type) {
    db::StoredProc sp(*conn, QStringLiteral("SP_SALDOS"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PEXERCICIO"), month);
    setSide(sp, QStringLiteral("DEBITO"), debit);
    sp.setParam(QStringLiteral("PIT_DEBITO"), newDebit);
    sp.setParam(QStringLiteral("PIT_OLD_DEBITO"), oldDebit);
    setSide(sp, QStringLiteral("CREDITO"), credit);
    sp.setParam(QStringLiteral("PIT_CREDITO"), newCredit);
    sp.setParam(QStringLiteral("PIT_OLD_CREDITO"), oldCredit);
    sp.setParam(QStringLiteral("PTIPO"), type);
    sp.execute(tx);
  }

  // SP_UPDATE_ITEM with the entry's sides, amount, date and history.
  void updateItem(db::Transaction& tx, int batch, int item, const Entry& e) {
    db::StoredProc sp(*conn, QStringLiteral("SP_UPDATE_ITEM"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), e.company);
    sp.setParam(QStringLiteral("PID_LANCAMENTO"), batch);
    sp.setParam(QStringLiteral("PID_ITEM"), item);
    setSide(sp, QStringLiteral("DEBITO"), e.debit);
    setSide(sp, QStringLiteral("CREDITO"), e.credit);
    sp.setParam(QStringLiteral("PIT_VALOR"), e.amount);
    sp.setParam(QStringLiteral("PIT_DATA"), e.date);
    sp.setParam(QStringLiteral("PIT_HISTORICO"), e.history);
    sp.setParam(QStringLiteral("PID_USUARIO"), e.user);
    sp.execute(tx);
  }

  void deleteItem(db::Transaction& tx, int company, const db::Value& month, int batch, int item,
                  const QString& deleteBatch, const db::Value& type) {
    db::StoredProc sp(*conn, QStringLiteral("SP_DELETE_ITEM_LANCAMENTO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PEXERCICIO"), month);
    sp.setParam(QStringLiteral("PID_LANCAMENTO"), batch);
    sp.setParam(QStringLiteral("PID_ITEM"), item);
    sp.setParam(QStringLiteral("PEXCLUIR_LANC"), deleteBatch);
    sp.setParam(QStringLiteral("PTIPO"), type);
    sp.execute(tx);
  }

  int newBatch(int company) {
    db::TransactionGuard tx(*conn);
    const int b = insertBatch(*tx, company, 0);
    tx.commit();
    return b;
  }

  // The invariant of both companies, as one text (empty when it holds).
  QString invariant() {
    QStringList problems = journalInvariantProblems(*conn, 1);
    problems << journalInvariantProblems(*conn, 2);
    return problems.join(QLatin1Char('\n'));
  }

  TestDatabase database;
  std::unique_ptr<db::Connection> conn;
};

// JournalDb with ANA's session on a company, over a connection of its own
// (the fixture's connection plays another workstation), a clock stopped on
// 2024-05-02 09:00 and a workbench context with every right in 2024.
class JournalSessionDb : public JournalDb {
protected:
  static constexpr int kAna = 901;
  static constexpr int kBruno = 902;

  void openSession(int company, bool useBatches) {
    addUsers();
    session.setWriteBackOnDestroy(false);
    session.Empresa = company;
    session.UserId = kAna;
    session.Estabelecimento = 1;
    modules.setMainConnection(database.connect());
    modules.setClock([] { return QDateTime(QDate(2024, 5, 2), QTime(9, 0)); });
    context.CanInsert = context.CanEdit = context.CanBrowse = context.CanDelete = true;
    context.UseBatches = useBatches;
    context.LastGrau = 5;
    context.Company = company;
    context.UserId = kAna;
    context.WorkingYear = 2024;
  }

  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
  ld::journal::WorkbenchContext context;
};

// JournalDb with the session of user 1 (ANA, not a super user) in March
// 2024 over a connection of its own and a clock stopped on 2024-03-20
// 09:00: the set-up of the tests that open the workbench window. The
// company is the test's to choose.
class JournalWindowDb : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.UserId = 1;
    session.Ano = 2024;
    session.Mes = 3;
    modules.setMainConnection(database.connect());
    modules.setClock([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_SUPER) values (1, 'ANA', "
                        "'ana', 'N')"));
  }

  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
};

} // namespace ld::test::journal
