// The journal book's rows (SP_LIST_LIVRO_DIARIO) over the journal's test
// company: side rows, day totals, blank rows, the one row of an empty
// period, entry kinds, currency and the branch and cost-centre selections.

#include "tests/journal/db/JournalFixture.h"

#include <QStringList>

namespace ld::test::journal {
namespace {

// Account ids in the test company. The expected rows below spell them out as plain numbers, so
// changing an id means changing those texts too.
constexpr int kCaixa = 1005;
constexpr int kVeiculos = 1006;
constexpr int kFornecedor = 1011;
constexpr int kCapital = 1013;

// The defaults list all of February 2024 unconverted, with normal selection and no optional kinds;
// a test changes only what it is about. The factor is a db::Value so that it can also be passed as
// null.
struct DiaryArgs {
  QDate from = QDate(2024, 2, 1);
  QDate to = QDate(2024, 2, 29);
  db::Value factor = money("1");
  db::Value sign = QStringLiteral("*");
  int branchFirst = 0, branchLast = 0, costFirst = 0, costLast = 0;
  QString kind2 = QStringLiteral("N"), kind3 = QStringLiteral("N");
  QString selection = QStringLiteral("N");
};

// Null is written as "-", which keeps it apart from an empty text in the expected rows.
QString text(const db::Value& v) {
  return v.isNull() ? QStringLiteral("-") : v.toString();
}

// A null amount gives "-" and a zero gives "0.00". That difference separates the blank row between
// days from the single row of an empty period.
QString amount(const db::Value& v) {
  return v.isNull() ? QStringLiteral("-") : v.toMoney().toString(2, QLatin1Char('.'));
}

class JournalBookRowsTest : public JournalDb {
protected:
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  // One text per row: date, account, code, name, history, debit, credit.
  QStringList diary(const DiaryArgs& a) {
    // Declared before the statement so that it is destroyed after it: the rows are read to the end
    // within this one transaction.
    db::TransactionGuard tx(*conn);
    // The tenth argument is the fixed text 'N', which is why the names jump from P9 to P11 and the
    // last three are set by hand.
    db::Statement s(*conn, *tx,
                    QStringLiteral("select * from SP_LIST_LIVRO_DIARIO(:P1, :P2, :P3, :P4, :P5, :P6, :P7, "
                                   ":P8, :P9, 'N', :P11, :P12, :P13)"));
    // Must follow the order of P1 to P9, since the loop names each parameter by its index plus
    // one. The leading 1 is the company.
    const db::Value values[] = {1,           a.from,    a.to, a.factor, a.sign, a.branchFirst, a.branchLast,
                                a.costFirst, a.costLast};
    for (int i = 0; i < 9; ++i)
      s.setParam(QStringLiteral("P%1").arg(i + 1), values[i]);
    s.setParam(QStringLiteral("P11"), a.kind2);
    s.setParam(QStringLiteral("P12"), a.kind3);
    s.setParam(QStringLiteral("P13"), a.selection);
    s.open(*tx);
    QStringList rows;
    while (s.fetch()) {
      // A null date turns into an invalid QDate, which is printed as "-" like the other nulls.
      const QDate date = s.value(QStringLiteral("IT_DATA")).toDate();
      rows << QStringList{date.isValid() ? date.toString(QStringLiteral("dd/MM")) : QStringLiteral("-"),
                          text(s.value(QStringLiteral("ID_PLANO"))),
                          text(s.value(QStringLiteral("PL_COD_ORDEM"))),
                          text(s.value(QStringLiteral("PL_DESCRICAO"))),
                          text(s.value(QStringLiteral("IT_HISTORICO"))),
                          amount(s.value(QStringLiteral("IT_DEBITO"))),
                          amount(s.value(QStringLiteral("IT_CREDITO")))}
                  .join(QLatin1Char('|'));
    }
    return rows;
  }

  // A side is given as account, branch and cost centre; an empty pair of braces leaves that side
  // out of the entry.
  void entry(Side debit, Side credit, const char* value, QDate date, const char* history,
             const char* type = "N") {
    Entry e;
    e.debit = debit;
    e.credit = credit;
    e.amount = money(value);
    e.date = date;
    e.history = QString::fromUtf8(history);
    e.type = QString::fromUtf8(type);
    post(e);
  }
};

TEST_F(JournalBookRowsTest, SidesThenDayTotalsWithBlankRowsBetweenDays) {
  // Posted out of order: the book runs by date, then batch and entry.
  entry({kCaixa}, {kCapital}, "40", QDate(2024, 2, 12), "APORTE");
  entry({kCaixa}, {kFornecedor}, "50", QDate(2024, 2, 10), "COMPRA");
  entry({kFornecedor}, {}, "20", QDate(2024, 2, 10), "SO DEBITO");
  entry({}, {kCaixa}, "5", QDate(2024, 2, 10), "SO CREDITO");
  entry({kCaixa}, {kFornecedor}, "99", QDate(2024, 3, 1), "MARCO");
  // The first day's debits are 50 + 20 = 70 and its credits 50 + 5 = 55, so one-sided entries
  // leave the totals unequal. The blank row stands between days, not after the last one, and MARCO
  // falls outside the period. The procedure writes the date in its total label as year-month-day;
  // the report prints its own wording.
  const QStringList expected = {
      "10/02|1005|1.1.01.001.0001|CAIXA|COMPRA|50.00|0.00",
      "10/02|1011|2.1.01.001.0001|FORNECEDOR A|COMPRA|0.00|50.00",
      "10/02|1011|2.1.01.001.0001|FORNECEDOR A|SO DEBITO|20.00|0.00",
      "10/02|1005|1.1.01.001.0001|CAIXA|SO CREDITO|0.00|5.00",
      "10/02|-|-|-|TOTAL DO DIA   2024-02-10  ==> |70.00|55.00",
      "-|-|-|-|-|-|-",
      "12/02|1005|1.1.01.001.0001|CAIXA|APORTE|40.00|0.00",
      "12/02|1013|2.2.01|CAPITAL SOCIAL|APORTE|0.00|40.00",
      "12/02|-|-|-|TOTAL DO DIA   2024-02-12  ==> |40.00|40.00",
  };
  EXPECT_EQ(diary({}), expected);
}

// In the inverted case the entry of 10 February lies between the two dates, yet it must not be
// listed. A caller can rely on getting one row, with zero amounts and the other fields null.
TEST_F(JournalBookRowsTest, AnEmptyOrInvertedPeriodGivesExactlyOneRowOfZeros) {
  entry({kCaixa}, {kFornecedor}, "50", QDate(2024, 2, 10), "COMPRA");
  const QStringList one = {"-|-|-|-|-|0.00|0.00"};
  DiaryArgs empty;
  empty.from = QDate(2024, 4, 1);
  empty.to = QDate(2024, 4, 30);
  EXPECT_EQ(diary(empty), one);
  DiaryArgs inverted;
  inverted.from = QDate(2024, 2, 29);
  inverted.to = QDate(2024, 2, 1);
  EXPECT_EQ(diary(inverted), one);
}

TEST_F(JournalBookRowsTest, KindsAndCurrencyFactor) {
  entry({kCaixa}, {kFornecedor}, "10", QDate(2024, 2, 5), "NORMAL");
  entry({kCaixa}, {kFornecedor}, "3", QDate(2024, 2, 5), "IMPORTADO", "I");
  entry({kFornecedor}, {kCaixa}, "7", QDate(2024, 2, 5), "ENCERRAMENTO", "E");
  entry({kCaixa}, {kFornecedor}, "1", QDate(2024, 2, 5), "DEPRECIACAO", "D");
  struct Case {
    const char* kind2;
    const char* kind3;
    const char* factor;
    const char* sign;
    const char* total;
  };
  const Case cases[] = {
      {"N", "N", "1", "*", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |13.00|13.00"},
      {"E", "N", "1", "*", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |20.00|20.00"},
      {"N", "D", "1", "*", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |14.00|14.00"},
      {"E", "D", "2", "/", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |10.50|10.50"},
      {"E", "D", "2", "*", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |42.00|42.00"},
      // A factor of 0, a negative one or none counts as 1.
      {"E", "D", "0", "/", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |21.00|21.00"},
      {"E", "D", "-2", "*", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |21.00|21.00"},
      {"E", "D", nullptr, "/", "05/02|-|-|-|TOTAL DO DIA   2024-02-05  ==> |21.00|21.00"},
  };
  for (const Case& c : cases) {
    DiaryArgs a;
    a.kind2 = QString::fromLatin1(c.kind2);
    a.kind3 = QString::fromLatin1(c.kind3);
    a.factor = c.factor ? money(c.factor) : db::Value();
    a.sign = QString::fromLatin1(c.sign);
    const QStringList rows = diary(a);
    ASSERT_FALSE(rows.isEmpty());
    // With entries on a single day the day's total is the last row, so comparing that row alone is
    // enough.
    EXPECT_EQ(rows.last(), QString::fromUtf8(c.total))
        << c.kind2 << c.kind3 << (c.factor ? c.factor : "null") << c.sign;
  }
}

TEST_F(JournalBookRowsTest, SelectionsChooseEntriesAndListBothOfTheirSides) {
  // Debit on branch 1, credit on branch 2 (cost centre 1).
  entry({kCaixa, 1, 2}, {kFornecedor, 2, 1}, "10", QDate(2024, 2, 5), "FILIAIS 1 E 2");
  // Both sides on branch 1, cost centre 2.
  entry({kCaixa, 1, 2}, {kFornecedor, 1, 2}, "20", QDate(2024, 2, 5), "FILIAL 1 CUSTO 2");
  // Both sides on branch 2, cost centre 1.
  entry({kCaixa, 2, 1}, {kVeiculos, 2, 1}, "30", QDate(2024, 2, 5), "FILIAL 2 CUSTO 1");
  struct Case {
    const char* selection;
    int branchFirst, branchLast, costFirst, costLast;
    QStringList histories; // of the side rows, in order
  };
  // With N the range ends are ignored, so zeros still list everything. With C, one and the same
  // side must match both ranges: the first entry has branch 1 on its debit and cost centre 1 on
  // its credit, which is not enough for the last case.
  const Case cases[] = {
      {"N",
       0,
       0,
       0,
       0,
       {"FILIAIS 1 E 2", "FILIAIS 1 E 2", "FILIAL 1 CUSTO 2", "FILIAL 1 CUSTO 2", "FILIAL 2 CUSTO 1",
        "FILIAL 2 CUSTO 1"}},
      // The credit side alone brings the first entry in: both sides print.
      {"F", 2, 2, 0, 0, {"FILIAIS 1 E 2", "FILIAIS 1 E 2", "FILIAL 2 CUSTO 1", "FILIAL 2 CUSTO 1"}},
      {"F", 1, 1, 0, 0, {"FILIAIS 1 E 2", "FILIAIS 1 E 2", "FILIAL 1 CUSTO 2", "FILIAL 1 CUSTO 2"}},
      {"C", 1, 2, 2, 2, {"FILIAIS 1 E 2", "FILIAIS 1 E 2", "FILIAL 1 CUSTO 2", "FILIAL 1 CUSTO 2"}},
      // Branch 1 with cost centre 1: no side has both.
      {"C", 1, 1, 1, 1, {}},
  };
  for (const Case& c : cases) {
    DiaryArgs a;
    a.selection = QString::fromLatin1(c.selection);
    a.branchFirst = c.branchFirst;
    a.branchLast = c.branchLast;
    a.costFirst = c.costFirst;
    a.costLast = c.costLast;
    QStringList histories;
    for (const QString& row : diary(a)) {
      const QStringList cells = row.split(QLatin1Char('|'));
      // Cell 1 is the account and cell 4 the history. Skipping rows without an account drops the
      // totals, and also the single row of zeros that the last case returns, so its list ends up
      // empty.
      if (cells[1] != QLatin1String("-")) histories << cells[4];
    }
    EXPECT_EQ(histories, c.histories) << c.selection << c.branchFirst << c.costFirst;
  }
}

} // namespace
} // namespace ld::test::journal
