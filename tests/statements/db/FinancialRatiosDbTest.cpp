// The five balances of the financial ratios (SP_LIST_ANALISE_FINANCEIRA)
// and the check of the company's configuration row, over the journal's test
// company: assets of debit nature, liabilities of credit nature.

#include "statements/FinancialRatiosReport.h"
#include "tests/journal/db/JournalFixture.h"

namespace ld::test::statements {
namespace {

using journal::account;

// Checks the balances behind the financial ratios by posting a few journal entries, storing a
// configuration row and comparing the procedure's result as text. SetUp gives the accounts their
// natures and posts three movements; a test then calls configure() and reads the outcome through
// analysis() and missing(). Without a complete configuration the procedure gives no row, and the
// check names the accounts still unset. TearDown runs the journal's invariant after each test, so
// a test must leave the books consistent.
class FinancialRatiosDb : public journal::JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = iif(PL_COD_ORDEM starting with '1', 'D', 'C') "
                        "where ID_EMPRESA = 1"));
    // Supplier credit of 100000 and capital of 50000, both into the cash.
    post(entry(QDate(2024, 1, 10), 5, 11, "100000"));
    // Capital lies outside "2.1", so this entry raises the assets but not the current liabilities,
    // which keeps the two columns apart: 150000 against 100000.
    post(entry(QDate(2024, 1, 20), 5, 13, "50000"));
    // Paying the supplier in February lowers both sides by 20000, to 130000 and 80000.
    post(entry(QDate(2024, 2, 5), 11, 5, "20000"));
  }
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  static journal::Entry entry(QDate date, int debit, int credit, const char* amount, const char* type = "N") {
    journal::Entry e;
    e.debit = journal::Side{account(1, debit), 1, 1, 0};
    e.credit = journal::Side{account(1, credit), 1, 1, 0};
    e.amount = journal::money(amount);
    e.date = date;
    e.type = QString::fromLatin1(type);
    return e;
  }

  // AC "1.1", PC "2.1", RLP "1.1.01", ELP "2.1.01.001", AT "1"; 0 leaves one unset.
  void configure(int ac, int pc, int rlp, int elp, int at) {
    // A 0 becomes SQL null, not account 0. The statement matches on the company, so a second call
    // replaces the first configuration instead of adding a row.
    const auto v = [](int local) { return local ? db::Value(account(1, local)) : db::Value(); };
    exec(QStringLiteral(
             "update or insert into CONFIGURACAO_AN_FINANCEIRA (ID_EMPRESA, ID_ATIVO_CIRCULANTE, "
             "ID_PASSIVO_CIRCULANTE, ID_REALIZAVEL_LONGO_PRAZO, ID_EXIGIVEL_LONGO_PRAZO, ID_ATIVO_TOTAL) "
             "values (1, :A, :B, :C, :D, :E) matching (ID_EMPRESA)"),
         {{QStringLiteral("A"), v(ac)},
          {QStringLiteral("B"), v(pc)},
          {QStringLiteral("C"), v(rlp)},
          {QStringLiteral("D"), v(elp)},
          {QStringLiteral("E"), v(at)}});
  }

  // "RESULT|RAC|RPC|RRLP|RELP|RAT" per row.
  QStringList analysis(QDate from, QDate to, const char* op = "*", const char* factor = "1",
                       const char* type2 = "D") {
    db::TransactionGuard tx(*conn);
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select * from SP_LIST_ANALISE_FINANCEIRA(1, :F, :I, :E, null, null, null, null, "
                       "'5', '2024-01-01', 'N', :T2, 'E', 'G', :O)"));
    s.setParam(QStringLiteral("F"), journal::money(factor));
    s.setParam(QStringLiteral("I"), from);
    s.setParam(QStringLiteral("E"), to);
    s.setParam(QStringLiteral("T2"), QString::fromLatin1(type2));
    s.setParam(QStringLiteral("O"), QString::fromLatin1(op));
    s.open(*tx);
    QStringList out;
    while (s.fetch()) {
      // The first column is compared as plain text; the five balances go through money with a
      // fixed point and two decimals.
      QStringList cells{s.value(0).toString()};
      for (int i = 1; i <= 5; ++i)
        cells << s.value(i).toMoney().toString(2, QLatin1Char('.'));
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }

  QStringList missing() { return ld::statements::missingRatioAccounts(*conn, 1); }
};

TEST_F(FinancialRatiosDb, OneRowOnlyWithAllFiveAccounts) {
  EXPECT_EQ(analysis(QDate(2024, 1, 1), QDate(2024, 1, 31)), QStringList());
  EXPECT_EQ(missing(), (QStringList{"Ativo Circulante", "Passivo Circulante", "Real. Longo Prazo",
                                    "Exig. Longo Prazo", "Ativo Total"}));
  // The row now exists but one column is null, which must still give no result and name just that
  // account.
  configure(2, 8, 3, 0, 1);
  EXPECT_EQ(analysis(QDate(2024, 1, 1), QDate(2024, 1, 31)), QStringList());
  EXPECT_EQ(missing(), QStringList{QStringLiteral("Exig. Longo Prazo")});
  configure(2, 8, 3, 10, 1);
  EXPECT_EQ(missing(), QStringList());
  // The configured accounts are parents of the posted ones, so their balances come from the
  // entries below them: 100000 + 50000 in assets, 100000 owed to the supplier.
  EXPECT_EQ(analysis(QDate(2024, 1, 1), QDate(2024, 1, 31)),
            QStringList{QStringLiteral("1|150000.00|100000.00|150000.00|100000.00|150000.00")});
}

TEST_F(FinancialRatiosDb, BalanceBroughtForwardPlusMovementThenCurrency) {
  configure(2, 8, 3, 10, 1);
  // The third period ends before the capital entry of the 20th, hence 100000 throughout. Dividing
  // by 2 halves January's balances, 150000 to 75000, while a factor of 0 with "*" leaves them
  // unconverted instead of clearing them.
  const struct {
    QDate from, to;
    const char* op;
    const char* factor;
    const char* row;
  } cases[] = {
      // February alone still carries January's balances.
      {QDate(2024, 2, 1), QDate(2024, 2, 29), "*", "1", "1|130000.00|80000.00|130000.00|80000.00|130000.00"},
      {QDate(2024, 1, 15), QDate(2024, 2, 10), "*", "1", "1|130000.00|80000.00|130000.00|80000.00|130000.00"},
      {QDate(2024, 1, 1), QDate(2024, 1, 15), "*", "1",
       "1|100000.00|100000.00|100000.00|100000.00|100000.00"},
      {QDate(2024, 1, 1), QDate(2024, 1, 31), "/", "2", "1|75000.00|50000.00|75000.00|50000.00|75000.00"},
      {QDate(2024, 1, 1), QDate(2024, 1, 31), "*", "0",
       "1|150000.00|100000.00|150000.00|100000.00|150000.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(analysis(c.from, c.to, c.op, c.factor), QStringList{QString::fromLatin1(c.row)})
        << c.from.toString().toStdString() << " " << c.op << c.factor;
}

} // namespace
} // namespace ld::test::statements
