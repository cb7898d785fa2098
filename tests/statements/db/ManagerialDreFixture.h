/*
 * Lets tests post entries into chosen branches and cost centres, run one of three managerial
 * statement procedures and compare the result as plain strings. Set-up links ten accounts to three
 * branch and cost-centre pairs, and entryIn then posts to them. The plain, grouped and periods
 * methods each bind their own parameters and pass the SQL to rows, which formats each fetched row
 * through local and amount. They share the connection and the posted data of DreDb, so a test
 * posts first and queries afterwards.
 */
#pragma once

// The income-statement test company (DreFixture.h) with its result accounts
// also linked to branch 1 / cost centres 2 and 3 and to branch 2 / cost
// centre 1, entries posted in any of them, and the managerial statements'
// rows as short texts.

#include "tests/statements/db/DreFixture.h"

namespace ld::test::statements {

class ManagerialDreDb : public DreDb {
protected:
  void SetUp() override {
    DreDb::SetUp();
    // Inserts 30 links, ten accounts times three pairs. The base set-up has to come first, because
    // acc() and the connection refer to the company it creates.
    for (int local : {24, 53, 28, 52, 32, 36, 40, 44, 45, 49})
      for (const auto& [branch, cost] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 1}})
        exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                            "PC_EXIBIR) values (1, :F, :P, :C, 'S')"),
             {{QStringLiteral("F"), branch}, {QStringLiteral("P"), acc(local)}, {QStringLiteral("C"), cost}});
  }
  // Runs after each test, so whatever a test posted also has to leave invariant() empty; otherwise
  // its text appears in the failure.
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  // A company-1 entry whose result side (the non-cash account) lies in a
  // branch and cost centre; the cash side stays in branch 1 / centre 1.
  void entryIn(QDate date, int debit, int credit, const char* amount, int branch, int cost,
               const char* type = "N") {
    journal::Entry e;
    // Only the debit account decides which side is the result side. For kCaixa against 24 the test
    // is false and the credit gets the branch and centre; for 28 against kCaixa the debit gets
    // them. With two result accounts, the credit side would stay in 1/1.
    const bool debitIsResult = debit != kCaixa && debit != kFornecedor;
    e.debit = journal::Side{acc(debit), debitIsResult ? branch : 1, debitIsResult ? cost : 1, 0};
    e.credit = journal::Side{acc(credit), debitIsResult ? 1 : branch, debitIsResult ? 1 : cost, 0};
    e.amount = journal::money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    post(e);
  }

  static QString amount(const db::Value& v, int decimals = 2) {
    // Null becomes "-" and zero becomes "0.00", so expected rows can tell an empty column from a
    // computed zero. The fixed point keeps the text independent of the locale.
    return v.isNull() ? QStringLiteral("-") : v.toMoney().toString(decimals, QLatin1Char('.'));
  }
  static QString local(const db::Value& id) {
    if (id.isNull()) return QStringLiteral("-");
    const qint64 n = id.toInt();
    // Brings ids from 1001 to 1999 back to the short numbers used in the tests, so 1022 reads 22.
    // Other ids pass unchanged, such as 0 on spacer rows and 999999 on the final result.
    return QString::number(n > 1000 && n < 2000 ? n - 1000 : n);
  }

  // Runs a select and turns each row into "id|type|description|..." with
  // the given numeric columns joined by '/'.
  QStringList rows(const QString& sql, const Params& params, const QStringList& numeric) {
    // The guard is declared before the statement, so the statement is destroyed first and never
    // outlives its transaction.
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.open(*tx);
    QStringList out;
    while (s.fetch()) {
      const db::Row row = s.row();
      QStringList nums;
      for (const QString& column : numeric)
        nums << amount(row.value(column));
      out << QStringList{local(row.value(QStringLiteral("ID_PLANO"))),
                         row.value(QStringLiteral("PL_TIPO")).isNull()
                             ? QStringLiteral("-")
                             : row.value(QStringLiteral("PL_TIPO")).toString(),
                         row.value(QStringLiteral("PL_DESCRICAO")).isNull()
                             ? QStringLiteral("-")
                             : row.value(QStringLiteral("PL_DESCRICAO")).toString(),
                         nums.join(QLatin1Char('/'))}
                 .join(QLatin1Char('|'));
    }
    return out;
  }

  // The defaults, type "G" with zero ranges, select the whole company. "F" uses the branch range,
  // and "C" is used with both ranges filled.
  struct Selection {
    int fi = 0, ff = 0, ci = 0, cf = 0;
    const char* type = "G";
  };

  // SP_LIST_DRE_GERENCIAL: "id|type|description|value/sales %/gross %".
  QStringList plain(QDate from, QDate to) { return plain(from, to, Selection()); }
  QStringList plain(QDate from, QDate to, const Selection& sel, const char* zero = "N") {
    return rows(
        QStringLiteral("select * from SP_LIST_DRE_GERENCIAL(1, :FI, :FF, :CI, :CF, :SEL, null, "
                       "'2024-01-01', :I, :E, 'N', 'D', 'E', :Z, '5', '*', 'N')"),
        {{QStringLiteral("FI"), sel.fi},
         {QStringLiteral("FF"), sel.ff},
         {QStringLiteral("CI"), sel.ci},
         {QStringLiteral("CF"), sel.cf},
         {QStringLiteral("SEL"), QString::fromLatin1(sel.type)},
         {QStringLiteral("I"), from},
         {QStringLiteral("E"), to},
         {QStringLiteral("Z"), QString::fromLatin1(zero)}},
        {QStringLiteral("PL_SALDO_ATUAL"), QStringLiteral("PL_PER_VENDAS"), QStringLiteral("PL_PER_BRUTO")});
  }

  static QStringList columns(const char* prefix) {
    QStringList names;
    for (int k = 1; k <= 6; ++k)
      names << QString::fromLatin1(prefix) + QString::number(k);
    return names;
  }

  // SP_LIST_DRE_GERENCIAL_C over branch 1 with the five codes; `what` names
  // the column family ("PL_SALDO_ATUAL_", "PL_PER_VENDAS_", "PL_PER_BRUTO_").
  QStringList grouped(QDate from, QDate to, std::array<int, 5> codes, const char* model = "C",
                      const char* what = "PL_SALDO_ATUAL_") {
    Params p{{QStringLiteral("I"), from},
             {QStringLiteral("E"), to},
             {QStringLiteral("M"), QString::fromLatin1(model)}};
    // Parameter numbers follow the result columns: column 1 is the overall figure, so codes[0] is
    // bound to :C2 and feeds column 2, up to codes[4] and :C6. A code of 0 is an unused column.
    for (int k = 0; k < 5; ++k)
      p.append({QStringLiteral("C%1").arg(k + 2), codes[static_cast<std::size_t>(k)]});
    return rows(
        QStringLiteral("select * from SP_LIST_DRE_GERENCIAL_C(1, 1, 0, :C2, :C3, :C4, :C5, :C6, :M, null, "
                       "'2024-01-01', :I, :E, 'N', 'D', 'E', 'N', '5', '*', 'N')"),
        p, columns(what));
  }

  // SP_LIST_DRE_GERENCIAL_A for six periods, whole company.
  QStringList periods(const std::array<std::pair<QDate, QDate>, 6>& list,
                      const char* what = "PL_SALDO_ATUAL_") {
    QString sql =
        QStringLiteral("select * from SP_LIST_DRE_GERENCIAL_A(1, 0, 0, 0, 0, 'G', null, '2024-01-01'");
    Params p;
    for (int k = 0; k < 6; ++k) {
      // arg() replaces both %1 markers, giving ":I0, :E0" up to ":I5, :E5". Pair k of the list
      // therefore feeds result column k + 1, and the names must match those appended below.
      sql += QStringLiteral(", :I%1, :E%1").arg(k);
      p.append({QStringLiteral("I%1").arg(k), list[static_cast<std::size_t>(k)].first});
      p.append({QStringLiteral("E%1").arg(k), list[static_cast<std::size_t>(k)].second});
    }
    sql += QStringLiteral(", 'N', 'D', 'E', 'N', '5', '*', 'N')");
    return rows(sql, p, columns(what));
  }
};

} // namespace ld::test::statements
