// The general ledger's rows (SP_LIST_LIVRO_RAZAO) over the journal's test
// company: opening balances, entry rows with running and day balances, the
// totals and spacer rows, quiet accounts, kinds, selections, currency and
// the guard.

#include "tests/journal/db/JournalFixture.h"

#include <QStringList>

namespace ld::test::journal {
namespace {

constexpr int kRowsCaixa = 1005;
constexpr int kRowsVeiculos = 1006;
constexpr int kRowsFornecedor = 1011;

// The arguments in the procedure's order; the defaults list the whole chart
// of company 1 in February 2024 with normal entries only.
struct LedgerArgs {
  db::Value company = 1;
  db::Value factor = money("1");
  QString first = QStringLiteral("1");
  QString last = QStringLiteral("3");
  int branchFirst = 0, branchLast = 0, costFirst = 0, costLast = 0;
  db::Value exercise = QDate(2024, 1, 1);
  QDate from = QDate(2024, 2, 1);
  QDate to = QDate(2024, 2, 29);
  QString totals = QStringLiteral("S");
  QString kind1 = QStringLiteral("N"), kind2 = QStringLiteral("N"), kind3 = QStringLiteral("N");
  QString selection = QStringLiteral("N");
  QString showZero = QStringLiteral("N"), showQuiet = QStringLiteral("N");
  QString lastGrade = QStringLiteral("5");
  db::Value sign = QStringLiteral("*");
};

QString rowText(const db::Value& v) {
  if (v.isNull()) return QStringLiteral("-");
  return v.toString();
}

QString rowAmount(const db::Value& v) {
  return v.isNull() ? QStringLiteral("-") : v.toMoney().toString(2, QLatin1Char('.'));
}

class LedgerRowsTest : public JournalDb {
protected:
  // The ledger only reads: the journal stays as the entries say.
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  // One text per row: account, batch given ("L") or not, date, history,
  // debit, credit, opening, balance after, day balance, balance before.
  QStringList ledger(const LedgerArgs& a) {
    db::TransactionGuard tx(*conn);
    QStringList marks;
    for (int i = 1; i <= 20; ++i)
      marks << QStringLiteral(":P%1").arg(i);
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select * from SP_LIST_LIVRO_RAZAO(%1)").arg(marks.join(QLatin1Char(','))));
    const db::Value values[] = {a.company,    a.factor,    a.first,     a.last,      a.branchFirst,
                                a.branchLast, a.costFirst, a.costLast,  a.exercise,  a.from,
                                a.to,         a.totals,    a.kind1,     a.kind2,     a.kind3,
                                a.selection,  a.showZero,  a.showQuiet, a.lastGrade, a.sign};
    for (int i = 0; i < 20; ++i)
      s.setParam(QStringLiteral("P%1").arg(i + 1), values[i]);
    s.open(*tx);
    QStringList rows;
    while (s.fetch()) {
      const QDate date = s.value(QStringLiteral("IT_DATA")).toDate();
      rows << QStringList{rowText(s.value(QStringLiteral("ID_PLANO"))),
                          s.isNull(QStringLiteral("ID_LANCAMENTO")) ? QStringLiteral("-")
                                                                    : QStringLiteral("L"),
                          date.isValid() ? date.toString(QStringLiteral("dd/MM")) : QStringLiteral("-"),
                          rowText(s.value(QStringLiteral("IT_HISTORICO"))),
                          rowAmount(s.value(QStringLiteral("IT_DEBITO"))),
                          rowAmount(s.value(QStringLiteral("IT_CREDITO"))),
                          rowAmount(s.value(QStringLiteral("IT_SALDO_ANTERIOR"))),
                          rowAmount(s.value(QStringLiteral("IT_SALDO_ATUAL"))),
                          rowAmount(s.value(QStringLiteral("IT_SALDO_ANT_DATA"))),
                          rowAmount(s.value(QStringLiteral("IT_SALDO_OLD")))}
                  .join(QLatin1Char('|'));
    }
    return rows;
  }

  // The opening balance of CAIXA and of its ancestors.
  void opening(const char* value) {
    for (const int account : {1001, 1002, 1003, 1004, kRowsCaixa})
      exec(QStringLiteral("execute procedure SP_INSERT_SALDO_PLANO(1, :P, :V, '2024-01-01')"),
           {{QStringLiteral("P"), account}, {QStringLiteral("V"), money(value)}});
  }

  Posted entry(Side debit, Side credit, const char* value, QDate date, const char* history,
               const char* type = "N") {
    Entry e;
    e.debit = debit;
    e.credit = credit;
    e.amount = money(value);
    e.date = date;
    e.history = QString::fromUtf8(history);
    e.type = QString::fromUtf8(type);
    return post(e);
  }

  // CAIXA opens the year with 100. January: a normal entry from the
  // supplier (30) and a closing entry back (10). February: a purchase and a
  // payment on the 10th, an entry with CAIXA on both sides on the 12th, a
  // closing entry on the 15th, a transfer between branches and cost centres
  // on the 15th and a depreciation entry on the 20th.
  void postYear() {
    opening("100");
    entry({kRowsCaixa}, {kRowsFornecedor}, "30", QDate(2024, 1, 5), "JANEIRO");
    entry({kRowsFornecedor}, {kRowsCaixa}, "10", QDate(2024, 1, 31), "ENCERRAMENTO JANEIRO", "E");
    entry({kRowsCaixa}, {kRowsFornecedor}, "50", QDate(2024, 2, 10), "COMPRA");
    entry({kRowsFornecedor}, {kRowsCaixa}, "20", QDate(2024, 2, 10), "PAGAMENTO");
    entry({kRowsCaixa}, {kRowsCaixa}, "5", QDate(2024, 2, 12), "TROCA");
    entry({kRowsFornecedor}, {kRowsCaixa}, "7", QDate(2024, 2, 15), "ENCERRAMENTO", "E");
    entry({kRowsCaixa, 2, 1}, {kRowsFornecedor, 1, 2}, "8", QDate(2024, 2, 15), "TRANSFERENCIA");
    entry({kRowsCaixa}, {kRowsFornecedor}, "3", QDate(2024, 2, 20), "DEPRECIACAO", "D");
  }
};

TEST_F(LedgerRowsTest, EntryRowsCarryRunningAndDayBalancesThenTotalsAndSpacer) {
  postYear();
  // CAIXA opens February with 100 + 30 - 10 (the January closing entry
  // counts although closing entries are left out of the rows); VEÍCULOS is
  // quiet with no balance and stays out; FORNECEDOR grows with credits.
  const QStringList expected = {
      "1005|L|10/02|COMPRA|50.00|0.00|120.00|170.00|-|120.00",
      "1005|L|10/02|PAGAMENTO|0.00|20.00|120.00|150.00|150.00|170.00",
      "1005|L|12/02|TROCA|5.00|5.00|120.00|150.00|150.00|150.00",
      "1005|L|15/02|TRANSFERENCIA|8.00|0.00|120.00|158.00|158.00|150.00",
      "1005|-|-|TOTAIS ==== >|63.00|25.00|120.00|158.00|158.00|150.00",
      "1005|-|-|-|-|-|-|-|-|-",
      "1011|L|10/02|COMPRA|0.00|50.00|20.00|70.00|-|20.00",
      "1011|L|10/02|PAGAMENTO|20.00|0.00|20.00|50.00|50.00|70.00",
      "1011|L|15/02|TRANSFERENCIA|0.00|8.00|20.00|58.00|58.00|50.00",
      "1011|-|-|TOTAIS ==== >|20.00|58.00|20.00|58.00|58.00|50.00",
      "1011|-|-|-|-|-|-|-|-|-",
  };
  EXPECT_EQ(ledger({}), expected);

  // The workbench asks for no totals rows.
  LedgerArgs bare;
  bare.totals = QStringLiteral("N");
  QStringList withoutTotals = expected;
  withoutTotals.removeAt(10);
  withoutTotals.removeAt(9);
  withoutTotals.removeAt(5);
  withoutTotals.removeAt(4);
  EXPECT_EQ(ledger(bare), withoutTotals);
}

TEST_F(LedgerRowsTest, TotalsAndSpacerRowsDropTheAccountsNamesButKeepItsIds) {
  postYear();
  LedgerArgs a;
  a.first = a.last = QStringLiteral("1.1.01.001.0001");
  db::TransactionGuard tx(*conn);
  db::Statement s(
      *conn, *tx,
      QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, ID_PLANO_PAR, PL_COD_ORDEM_PAR, "
                     "PL_DESCRICAO_PAR, ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_PLANO_CREDITO, "
                     "ID_CUSTO_CREDITO, ID_FILIAL, ID_CUSTO from SP_LIST_LIVRO_RAZAO(1, 1, "
                     "'1.1.01.001.0001', '1.1.01.001.0001', 0, 0, 0, 0, '2024-01-01', "
                     "'2024-02-01', '2024-02-29', 'S', 'N', 'N', 'N', 'N', 'N', 'N', '5', '*')"));
  s.open(*tx);
  QStringList rows;
  while (s.fetch()) {
    QStringList cells;
    for (int i = 0; i < s.columnCount(); ++i)
      cells << rowText(s.value(i));
    rows << cells.join(QLatin1Char('|'));
  }
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows[3], "1005|1.1.01.001.0001|CAIXA|1004|1.1.01.001|CAIXA E BANCOS|1005|2|1011|2|-|-");
  EXPECT_EQ(rows[4], "1005|-|-|-|-|-|1005|-|1011|-|-|-");
  EXPECT_EQ(rows[5], "1005|-|-|-|-|-|1005|-|1011|-|-|-");
}

TEST_F(LedgerRowsTest, KindLettersAreASetInAnyPosition) {
  postYear();
  struct Case {
    const char* kinds;
    const char* totals;
  };
  // CAIXA's totals row: closing adds a credit of 7, depreciation a debit
  // of 3; unknown letters add nothing.
  const Case cases[] = {
      {"NNN", "1005|-|-|TOTAIS ==== >|63.00|25.00|120.00|158.00|158.00|150.00"},
      {"EDN", "1005|-|-|TOTAIS ==== >|66.00|32.00|120.00|154.00|154.00|151.00"},
      {"NDE", "1005|-|-|TOTAIS ==== >|66.00|32.00|120.00|154.00|154.00|151.00"},
      {"XLE", "1005|-|-|TOTAIS ==== >|63.00|32.00|120.00|151.00|151.00|143.00"},
      {"9D ", "1005|-|-|TOTAIS ==== >|66.00|25.00|120.00|161.00|161.00|158.00"},
  };
  for (const Case& c : cases) {
    LedgerArgs a;
    a.first = a.last = QStringLiteral("1.1.01.001.0001");
    a.kind1 = QString(QLatin1Char(c.kinds[0]));
    a.kind2 = QString(QLatin1Char(c.kinds[1]));
    a.kind3 = QString(QLatin1Char(c.kinds[2]));
    const QStringList rows = ledger(a);
    ASSERT_GE(rows.size(), 2) << c.kinds;
    EXPECT_EQ(rows[rows.size() - 2], QString::fromUtf8(c.totals)) << c.kinds;
  }
}

TEST_F(LedgerRowsTest, QuietAccountsFollowTheDisplayFlags) {
  opening("100");
  // CAIXA has a balance and no entries; VEÍCULOS has neither.
  struct Case {
    const char* zero;
    const char* quiet;
    QStringList rows;
  };
  const QString caixa = QStringLiteral("1005|-|-|-|-|-|100.00|100.00|100.00|100.00");
  const QString veiculos = QStringLiteral("1006|-|-|-|-|-|0.00|0.00|0.00|0.00");
  const QString fornecedor = QStringLiteral("1011|-|-|-|-|-|0.00|0.00|0.00|0.00");
  const Case cases[] = {
      {"N", "N", {caixa}},
      {"S", "N", {caixa, veiculos, fornecedor}},
      {"N", "S", {caixa, veiculos, fornecedor}},
  };
  for (const Case& c : cases) {
    LedgerArgs a;
    a.showZero = QString::fromUtf8(c.zero);
    a.showQuiet = QString::fromUtf8(c.quiet);
    EXPECT_EQ(ledger(a), c.rows) << c.zero << c.quiet;
  }
  // The quiet row names its account and has 0 as both side accounts.
  const auto sides = scalar(QStringLiteral(
      "select PL_DESCRICAO || '|' || PL_DESCRICAO_PAR || '|' || ID_PLANO_DEBITO || '|' || ID_PLANO_CREDITO "
      "from SP_LIST_LIVRO_RAZAO(1, 1, '1', '3', 0, 0, 0, 0, '2024-01-01', '2024-02-01', '2024-02-29', 'S', "
      "'N', 'N', 'N', 'N', 'N', 'N', '5', '*')"));
  EXPECT_EQ(sides.toString(), "CAIXA|CAIXA E BANCOS|0|0");
}

// Accounts come by their parent's code, then by their own name: VEÍCULOS
// renamed "AUTOMOVEIS" comes before its sibling CAIXA, and FORNECEDOR
// renamed "A PAGAR" still comes last, under a parent of higher code.
TEST_F(LedgerRowsTest, AccountsFollowTheirParentsCodeThenTheirName) {
  for (const auto& [account, name] :
       {std::pair{kRowsVeiculos, "AUTOMOVEIS"}, std::pair{kRowsFornecedor, "A PAGAR"}})
    exec(QStringLiteral("update PLANO_CONTA set PL_DESCRICAO = :D where ID_EMPRESA = 1 and ID_PLANO = :P"),
         {{QStringLiteral("D"), QString::fromLatin1(name)}, {QStringLiteral("P"), account}});
  LedgerArgs a;
  a.showZero = a.showQuiet = QStringLiteral("S");
  QStringList accounts;
  for (const QString& row : ledger(a))
    accounts << row.section(QLatin1Char('|'), 0, 0);
  EXPECT_EQ(accounts, (QStringList{"1006", "1005", "1011"}));
}

TEST_F(LedgerRowsTest, AnAccountThatMovedBackToZeroIsShown) {
  entry({kRowsVeiculos}, {kRowsFornecedor}, "40", QDate(2024, 2, 3), "IDA");
  entry({kRowsFornecedor}, {kRowsVeiculos}, "40", QDate(2024, 2, 4), "VOLTA");
  LedgerArgs a;
  a.first = a.last = QStringLiteral("1.1.01.001.0002");
  EXPECT_EQ(ledger(a), (QStringList{"1006|L|03/02|IDA|40.00|0.00|0.00|40.00|40.00|0.00",
                                    "1006|L|04/02|VOLTA|0.00|40.00|0.00|0.00|0.00|40.00",
                                    "1006|-|-|TOTAIS ==== >|40.00|40.00|0.00|0.00|0.00|40.00",
                                    "1006|-|-|-|-|-|-|-|-|-"}));
  // Before the movement it is quiet with no balance: left out.
  a.from = a.to = QDate(2024, 2, 2);
  EXPECT_EQ(ledger(a), QStringList());
}

TEST_F(LedgerRowsTest, OpeningBalanceAtTheExerciseStartAndAfterEveryKind) {
  postYear();
  LedgerArgs january;
  january.first = january.last = QStringLiteral("1.1.01.001.0001");
  january.from = QDate(2024, 1, 1);
  january.to = QDate(2024, 1, 31);
  EXPECT_EQ(ledger(january), (QStringList{"1005|L|05/01|JANEIRO|30.00|0.00|100.00|130.00|130.00|100.00",
                                          "1005|-|-|TOTAIS ==== >|30.00|0.00|100.00|130.00|130.00|100.00",
                                          "1005|-|-|-|-|-|-|-|-|-"}));
  // March: February moved CAIXA by +63 -25 (normal), -7 (closing) and +3
  // (depreciation); all of them count in the opening balance.
  LedgerArgs march = january;
  march.from = QDate(2024, 3, 1);
  march.to = QDate(2024, 3, 31);
  EXPECT_EQ(ledger(march), QStringList{"1005|-|-|-|-|-|154.00|154.00|154.00|154.00"});
  // From the 11th of February: the opening adds the entries of 1-10 February.
  LedgerArgs mid = january;
  mid.from = QDate(2024, 2, 11);
  mid.to = QDate(2024, 2, 11);
  mid.showQuiet = QStringLiteral("S");
  EXPECT_EQ(ledger(mid), QStringList{"1005|-|-|-|-|-|150.00|150.00|150.00|150.00"});
}

TEST_F(LedgerRowsTest, BranchAndCostCentreSelections) {
  postYear();
  struct Case {
    const char* selection;
    int branchFirst, branchLast, costFirst, costLast;
    QStringList rows;
  };
  const Case cases[] = {
      // Branch 2: only the transfer's debit side on CAIXA; FORNECEDOR has
      // nothing there.
      {"F",
       2,
       2,
       0,
       0,
       {"1005|L|15/02|TRANSFERENCIA|8.00|0.00|0.00|8.00|8.00|0.00",
        "1005|-|-|TOTAIS ==== >|8.00|0.00|0.00|8.00|8.00|0.00", "1005|-|-|-|-|-|-|-|-|-"}},
      // Branch 1, cost centre 2: only the transfer's credit side.
      {"C",
       1,
       1,
       2,
       2,
       {"1011|L|15/02|TRANSFERENCIA|0.00|8.00|0.00|8.00|8.00|0.00",
        "1011|-|-|TOTAIS ==== >|0.00|8.00|0.00|8.00|8.00|0.00", "1011|-|-|-|-|-|-|-|-|-"}},
  };
  for (const Case& c : cases) {
    LedgerArgs a;
    a.selection = QString::fromUtf8(c.selection);
    a.branchFirst = c.branchFirst;
    a.branchLast = c.branchLast;
    a.costFirst = c.costFirst;
    a.costLast = c.costLast;
    EXPECT_EQ(ledger(a), c.rows) << c.selection;
  }
}

TEST_F(LedgerRowsTest, CurrencyConvertsEveryAmount) {
  postYear();
  struct Case {
    const char* sign;
    const char* factor;
    const char* totals;
  };
  const Case cases[] = {
      {"/", "2", "1005|-|-|TOTAIS ==== >|31.50|12.50|60.00|79.00|79.00|75.00"},
      {"*", "2", "1005|-|-|TOTAIS ==== >|126.00|50.00|240.00|316.00|316.00|300.00"},
      {"/", "0", "1005|-|-|TOTAIS ==== >|63.00|25.00|120.00|158.00|158.00|150.00"},
      {"/", "-3", "1005|-|-|TOTAIS ==== >|63.00|25.00|120.00|158.00|158.00|150.00"},
  };
  for (const Case& c : cases) {
    LedgerArgs a;
    a.first = a.last = QStringLiteral("1.1.01.001.0001");
    a.sign = QString::fromUtf8(c.sign);
    a.factor = money(c.factor);
    const QStringList rows = ledger(a);
    ASSERT_EQ(rows.size(), 6) << c.sign << c.factor;
    EXPECT_EQ(rows[4], QString::fromUtf8(c.totals)) << c.sign << c.factor;
  }
  LedgerArgs nullFactor;
  nullFactor.first = nullFactor.last = QStringLiteral("1.1.01.001.0001");
  nullFactor.factor = db::Value();
  nullFactor.sign = db::Value();
  EXPECT_EQ(ledger(nullFactor).value(4), "1005|-|-|TOTAIS ==== >|63.00|25.00|120.00|158.00|158.00|150.00");
}

TEST_F(LedgerRowsTest, VisibilityIsDecidedOnCompanyCurrencyAmounts) {
  // A balance of 0.001 converts to 0 but still shows the account.
  opening("0.001");
  LedgerArgs a;
  a.first = a.last = QStringLiteral("1.1.01.001.0001");
  a.sign = QStringLiteral("/");
  a.factor = money("1000");
  EXPECT_EQ(ledger(a), QStringList{"1005|-|-|-|-|-|0.00|0.00|0.00|0.00"});
}

TEST_F(LedgerRowsTest, BadInputGivesNoRows) {
  postYear();
  struct Case {
    const char* what;
    LedgerArgs args;
  };
  std::vector<Case> cases;
  const auto add = [&cases](const char* what, auto change) {
    LedgerArgs a;
    a.showZero = a.showQuiet = QStringLiteral("S");
    change(a);
    cases.push_back({what, a});
  };
  add("start before the exercise", [](LedgerArgs& a) { a.from = QDate(2023, 12, 31); });
  add("end before the exercise", [](LedgerArgs& a) { a.to = QDate(2023, 12, 31); });
  add("no company", [](LedgerArgs& a) { a.company = db::Value(); });
  add("no exercise", [](LedgerArgs& a) { a.exercise = db::Value(); });
  add("empty first code", [](LedgerArgs& a) { a.first = QString(); });
  add("blank last code", [](LedgerArgs& a) { a.last = QStringLiteral(" "); });
  add("other company", [](LedgerArgs& a) { a.company = 7; });
  for (const Case& c : cases)
    EXPECT_EQ(ledger(c.args), QStringList()) << c.what;
  // The same arguments with a sound start list the three analytic accounts of grade 5.
  LedgerArgs sound;
  sound.showZero = sound.showQuiet = QStringLiteral("S");
  EXPECT_EQ(ledger(sound).filter(QStringLiteral("TOTAIS")).size(), 2);
}

} // namespace
} // namespace ld::test::journal
