#pragma once

// The journal's test company with short ways to call the books' balance
// procedures (day balance of one account or of a subtree, period totals of
// one account or of a subtree), each answer as text ("1234.50"), and to
// overwrite monthly accumulator rows, so that a test can tell whether a
// procedure read the rows or the entries.

#include "tests/journal/db/JournalFixture.h"

#include <utility>

namespace ld::test::books {

using journal::account;
using journal::Entry;
using journal::Side;

// The three entry-kind letters a caller passes.
struct Kinds {
  db::Value t1 = QStringLiteral("E");
  db::Value t2 = QStringLiteral("D");
  db::Value t3 = QStringLiteral("N");
};

// Selection and ranges: "G" the whole company, "F" branches, "C" branches
// and cost centres.
struct Selection {
  QString kind = QStringLiteral("G");
  int branchFrom = 0;
  int branchTo = 0;
  int costFrom = 0;
  int costTo = 0;
};

class DayBalanceDb : public journal::JournalDb {
protected:
  static QDate exercise() { return {2024, 1, 1}; }

  static std::string text(const db::Value& v) {
    return v.isNull() ? std::string("<null>") : v.toMoney().toString(2, QLatin1Char('.')).toStdString();
  }

  // Company 1's account with the journal chart's local number.
  static int acc(int local) { return account(1, local); }

  // Posts a company-1 entry of `type` from debit to credit (local account
  // numbers), both sides on branch 1 / cost centre 1 unless given.
  void entry(QDate date, int debit, int credit, const char* amount, const char* type = "N",
             std::pair<int, int> debitAt = {1, 1}, std::pair<int, int> creditAt = {1, 1}) {
    Entry e;
    e.debit = Side{acc(debit), debitAt.first, debitAt.second, 0};
    e.credit = Side{acc(credit), creditAt.first, creditAt.second, 0};
    e.amount = journal::money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    post(e);
  }

  // Sets the normal pair of an account's month row (created when missing).
  void setMonthRow(int local, QDate monthEnd, const char* debit, const char* credit = "0") {
    exec(QStringLiteral(
             "update or insert into SALDO_PLANO (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, SD_DEBITO, "
             "SD_CREDITO) values (1, :P, :M, :D, :C) matching (ID_EMPRESA, ID_PLANO, SD_EXERCICIO)"),
         {{QStringLiteral("P"), acc(local)},
          {QStringLiteral("M"), monthEnd},
          {QStringLiteral("D"), journal::money(debit)},
          {QStringLiteral("C"), journal::money(credit)}});
  }

  void setOpening(int local, QDate ex, const char* amount) {
    exec(QStringLiteral("insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, "
                        "SD_SALDO_ANTERIOR) values (1, :P, :X, :S)"),
         {{QStringLiteral("P"), acc(local)},
          {QStringLiteral("X"), ex},
          {QStringLiteral("S"), journal::money(amount)}});
  }

  db::Row run(const QString& procedure, const Params& inputs) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, procedure);
    for (const auto& [name, value] : inputs)
      sp.setParam(name, value);
    sp.execute(*tx);
    return sp.row();
  }

  static Params ranges(const Selection& s) {
    return {{QStringLiteral("PTIPOSELECAO"), s.kind},
            {QStringLiteral("PID_FILIAL_INI"), s.branchFrom},
            {QStringLiteral("PID_FILIAL_FIM"), s.branchTo},
            {QStringLiteral("PID_CUSTO_INI"), s.costFrom},
            {QStringLiteral("PID_CUSTO_FIM"), s.costTo}};
  }
  static Params kinds(const Kinds& k) {
    return {
        {QStringLiteral("PTIPO1"), k.t1}, {QStringLiteral("PTIPO2"), k.t2}, {QStringLiteral("PTIPO3"), k.t3}};
  }

  // SP_SALDO_CONTA_DIA of a company-1 account.
  std::string dayBalance(const db::Value& plano, QDate date, const Selection& s = {}, const Kinds& k = {},
                         const char* nature = "A", const db::Value& ex = exercise(),
                         const db::Value& company = 1) {
    Params p{{QStringLiteral("PID_EMPRESA"), company},
             {QStringLiteral("PID_PLANO"), plano},
             {QStringLiteral("PEXERCICIO"), ex},
             {QStringLiteral("PDATA"), date},
             {QStringLiteral("PTIPOPLANO"), QString::fromLatin1(nature)}};
    p << ranges(s) << kinds(k);
    return text(run(QStringLiteral("SP_SALDO_CONTA_DIA"), p).value(0));
  }

  // SP_SALDO_CONTA_DIA_SINTETICA of a company-1 account and its subtree.
  std::string subtreeBalance(int local, const QString& code, const char* lastGrade, QDate date,
                             const Selection& s = {}, const Kinds& k = {}, const char* nature = "A",
                             QDate ex = exercise()) {
    Params p{{QStringLiteral("PID_EMPRESA"), 1},
             {QStringLiteral("PID_PLANO"), acc(local)},
             {QStringLiteral("PCOD_ORDEM"), code},
             {QStringLiteral("PLAST_GRAU"), QString::fromLatin1(lastGrade)},
             {QStringLiteral("PEXERCICIO"), ex},
             {QStringLiteral("PDATA"), date},
             {QStringLiteral("PTIPOPLANO"), QString::fromLatin1(nature)}};
    p << ranges(s) << kinds(k);
    return text(run(QStringLiteral("SP_SALDO_CONTA_DIA_SINTETICA"), p).value(0));
  }

  // SP_TOTAL_LANCAMENTO_SINTETICO: "debit/credit".
  std::string subtreeTotals(const db::Value& code, const char* lastGrade, QDate from, QDate to,
                            const Selection& s = {}, const Kinds& k = {}, const db::Value& company = 1) {
    Params p{{QStringLiteral("PID_EMPRESA"), company},
             {QStringLiteral("PCOD_ORDEM"), code},
             {QStringLiteral("PL_LAST_GRAU"), QString::fromLatin1(lastGrade)},
             {QStringLiteral("PDT_INICIAL"), from},
             {QStringLiteral("PDT_FINAL"), to}};
    p << ranges(s) << kinds(k);
    const db::Row r = run(QStringLiteral("SP_TOTAL_LANCAMENTO_SINTETICO"), p);
    return text(r.value(0)) + "/" + text(r.value(1));
  }

  // SP_TOTAL_LANCAMENTO of one account: "debit/credit".
  std::string accountTotals(const db::Value& plano, QDate from, QDate to, const Selection& s = {},
                            const Kinds& k = {}) {
    Params p{{QStringLiteral("PID_EMPRESA"), 1},
             {QStringLiteral("PID_PLANO"), plano},
             {QStringLiteral("PDATA_INI"), from},
             {QStringLiteral("PDATA_FIM"), to}};
    p << ranges(s) << kinds(k);
    const db::Row r = run(QStringLiteral("SP_TOTAL_LANCAMENTO"), p);
    return text(r.value(0)) + "/" + text(r.value(1));
  }
};

} // namespace ld::test::books
