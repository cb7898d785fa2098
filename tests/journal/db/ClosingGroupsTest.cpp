// Which accounts the closing procedure transfers: the result groups are told
// by the whole first segment of the classified code, so a top code "10" or
// "20" is a result group and "1" and "2" with what lies under them are the
// balance sheet.

#include "platform/db/StoredProc.h"
#include "tests/journal/db/ClosingFixture.h"

using namespace ld;
using namespace ld::test::journal;

namespace {

const QDate kYearEnd(2024, 12, 31);

// Adds a second set of result accounts to company 1 and calls the stored procedure directly, so no
// session, rights or final question take part.
class ClosingGroupsTest : public ClosingDb {
protected:
  void SetUp() override {
    // Runs first because the closing needs the result accounts and the parameter row it stores.
    ClosingDb::SetUp();
    // Revenues under "10" and expenses under "20", grade 5, each linked to
    // the head office and cost centre 1.
    struct Row {
      int local;
      const char* code;
      const char* sign;
      const char* type;
    };
    const Row rows[] = {
        {50, "10", "C", "1"},
        {51, "10.1", "C", "1"},
        {52, "10.1.01", "C", "1"},
        {53, "10.1.01.001", "C", "1"},
        {54, "10.1.01.001.0001", "C", "1"},
        {60, "20", "D", "2"},
        {61, "20.1", "D", "2"},
        {62, "20.1.01", "D", "2"},
        {63, "20.1.01.001", "D", "2"},
        {64, "20.1.01.001.0001", "D", "2"},
    };
    for (const Row& r : rows) {
      const QString code = QString::fromLatin1(r.code);
      // The parent is the code up to its last dot: "10.1.01" belongs under "10.1". "10" has no
      // dot, so lastIndexOf gives -1 and the parent stays null.
      const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
      // The code is bound once as :C and serves as description too.
      exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                          "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, PL_TIPO) values (1, :P, :C, :C, :PAI, "
                          ":G, :S, :T)"),
           {{QStringLiteral("P"), account(1, r.local)},
            {QStringLiteral("C"), code},
            {QStringLiteral("PAI"), dot < 0 ? db::Value() : db::Value(code.left(dot))},
            {QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1)},
            {QStringLiteral("S"), QString::fromLatin1(r.sign)},
            {QStringLiteral("T"), QString::fromLatin1(r.type)}});
    }
    // 54 and 64 are the grade 5 accounts, the ones that take entries.
    for (const int local : {54, 64})
      exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                          "PC_EXIBIR) values (1, 1, :P, 1, 'S')"),
           {{QStringLiteral("P"), account(1, local)}});
  }

  // Leaves the company and batch fields at Entry's defaults; the accounts are company 1's, on
  // branch 1 and cost centre 1.
  void postOne(int debit, int credit, const char* amount, QDate date) {
    Entry e;
    e.debit = {account(1, debit), 1, 1};
    e.credit = {account(1, credit), 1, 1};
    e.amount = money(amount);
    e.date = date;
    post(e);
  }

  // Returns the procedure's RRESULT, which is 1 for a closing that went through; a missing date
  // gives -1 instead.
  int closeYear() {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_ENCERRAMENTO_ROVEVOZO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PDATA_INI"), QDate(2024, 1, 1));
    sp.setParam(QStringLiteral("PDATA_FIM"), kYearEnd);
    // The grade of the accounts to transfer, matching the five segments of 54 and 64.
    sp.setParam(QStringLiteral("PLAST_GRAU"), QStringLiteral("5"));
    sp.setParam(QStringLiteral("PEXERCICIO"), QDate(2024, 1, 1));
    sp.setParam(QStringLiteral("PEXERCICIO_M"), kYearEnd);
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.setParam(QStringLiteral("PCUSTO_PADRAO"), 1);
    sp.setParam(QStringLiteral("PFILIAL_PADRAO"), 1);
    sp.setParam(QStringLiteral("PLOTE"), QStringLiteral("N"));
    sp.execute(*tx);
    const int result = static_cast<int>(sp.value(QStringLiteral("RRESULT")).toInt());
    // Without the commit closingItems and balance, which read in transactions of their own, would
    // not find the new items.
    tx.commit();
    return result;
  }
};

// A test on the first character alone would take "10" for "1" and "20" for "2", and leave both
// balances standing as balance sheet accounts.
TEST_F(ClosingGroupsTest, TopCodesThatOnlyBeginWithOneOrTwoAreResultGroups) {
  // Sales of 300 under "10" and an expense of 120 under "20", both against
  // CAIXA ("1.1.01.001.0001", which stays where it is).
  postOne(kCash, 54, "300", QDate(2024, 4, 10));
  postOne(64, kCash, "120", QDate(2024, 7, 1));
  ASSERT_EQ(closeYear(), 1);
  // The 300 and the 120 pass through account 20, and the 180 left there goes on to 21. Accounts 34
  // and 44 add no lines because postYear was not called.
  EXPECT_EQ(closingItems(1), (QStringList{
                                 "54/1/1 > 20/1/1 300,00 31/12/2024 TRANSFERENCIA PARA RESULTADO",
                                 "20/1/1 > 64/1/1 120,00 31/12/2024 TRANSFERENCIA PARA RESULTADO",
                                 "20/1/1 > 21/1/1 180,00 31/12/2024 LUCRO ACUMULADO",
                             }));
  EXPECT_EQ(balance(1, 54, "P", kYearEnd), Money());
  EXPECT_EQ(balance(1, 64, "P", kYearEnd), Money());
  // 300 received less 120 paid: the closing must not have touched CAIXA.
  EXPECT_EQ(balance(1, kCash, "A", kYearEnd), money("180"));
  EXPECT_EQ(invariant(), QString());
}

} // namespace
