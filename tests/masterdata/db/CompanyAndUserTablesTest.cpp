// The stored procedures that write users, companies, branches and their
// switches, and the keys that hold them together.

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::db;

namespace {

using Params = QList<std::pair<QString, Value>>;

// Each helper runs in a transaction of its own, and those that write commit before returning, so a
// test can chain calls and see the rows of the earlier ones. A new database and connection are
// made for every test, which is why the first ids can be expected as 1.
class CompanyAndUserTables : public ::testing::Test {
protected:
  // Runs a procedure and gives back one of its outputs by name, or an empty Value when no name is
  // given. The output is read before the commit, while the call's transaction is still open. When
  // execute() throws, the commit isn't reached and the error goes on to the test.
  Value call(const QString& proc, const Params& params, const QString& result = QString()) {
    TransactionGuard tx(*conn);
    StoredProc sp(*conn, proc);
    for (const auto& [name, value] : params)
      sp.setParam(name, value);
    sp.execute(*tx);
    const Value v = result.isEmpty() ? Value() : sp.value(result);
    tx.commit();
    return v;
  }
  // Returns the code that was stored, which may differ from the `id` asked for.
  int company(int id, const QString& name) {
    return static_cast<int>(
        call(QStringLiteral("SP_INSERT_EMPRESA"),
             {{QStringLiteral("PID_EMPRESA"), id}, {QStringLiteral("PEM_NOMERAZAO"), name}},
             QStringLiteral("RID_EMPRESA"))
            .toInt());
  }
  // `id` is a Value and not an int so that a test can pass none at all. The fixed switch "1" and
  // order number 7 are read back in the test of the branch codes.
  int branch(int companyId, const Value& id) {
    return static_cast<int>(call(QStringLiteral("SP_INSERT_FILIAL"),
                                 {{QStringLiteral("PID_EMPRESA"), companyId},
                                  {QStringLiteral("PID_FILIAL"), id},
                                  {QStringLiteral("PFL_NOME"), QStringLiteral("F")},
                                  {QStringLiteral("PFL_IND_FIN_ESC"), QStringLiteral("1")},
                                  {QStringLiteral("PFL_NUMERO_ORDEM"), 7}},
                                 QStringLiteral("RID_FILIAL"))
                                .toInt());
  }
  // Fetches all rows into memory before the transaction ends, so the result can be used after the
  // statement is gone.
  std::vector<Row> rows(const QString& sql) {
    TransactionGuard tx(*conn);
    Statement s(*conn, *tx, sql);
    s.open(*tx);
    return s.fetchAll();
  }
  void exec(const QString& sql) {
    TransactionGuard tx(*conn);
    Statement s(*conn, *tx, sql);
    s.execute(*tx);
    tx.commit();
  }

  // Declared before `conn`, because members are built in this order and destroyed in reverse: the
  // connection is opened from the database and closed before it goes.
  test::TestDatabase database;
  std::unique_ptr<Connection> conn = database.connect();
};

TEST_F(CompanyAndUserTables, CompanyCodesKeepAFreeCodeElseTakeTheNext) {
  EXPECT_EQ(company(0, QStringLiteral("A")), 1); // the first company
  EXPECT_EQ(company(7, QStringLiteral("B")), 7); // free: kept
  EXPECT_EQ(company(7, QStringLiteral("C")), 8); // taken: highest plus 1
  // A negative code is not kept; the highest is 8, so this becomes 9.
  EXPECT_EQ(company(-3, QStringLiteral("D")), 9);
  // Below the highest but free, so it is kept: a company code needs only to be unused.
  EXPECT_EQ(company(3, QStringLiteral("E")), 3);
  // The company name is unique.
  try {
    // Code 20 is free, so the name is the only thing that can make this fail.
    company(20, QStringLiteral("A"));
    ADD_FAILURE() << "a second company named A was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::UniqueViolation);
  }
}

TEST_F(CompanyAndUserTables, BranchCodesFollowTheCompanysHighest) {
  company(1, QStringLiteral("A"));
  company(2, QStringLiteral("B"));
  // An empty Value stands for a missing code.
  EXPECT_EQ(branch(1, Value()), 1); // no code: 1
  EXPECT_EQ(branch(1, 2), 2);
  EXPECT_EQ(branch(1, 5), 5); // above the highest (2): kept
  EXPECT_EQ(branch(1, 2), 6); // not above the highest (5): highest plus 1
  EXPECT_EQ(branch(2, 2), 2); // each company counts its own
  const auto stored = rows(QStringLiteral(
      "select FL_IND_FIN_ESC, FL_NUMERO_ORDEM from FILIAL where ID_EMPRESA = 1 and ID_FILIAL = 5"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].value(0).toString(), QStringLiteral("1"));
  EXPECT_EQ(stored[0].value(1).toInt(), 7);
}

// Covers three ways of giving no real value: an empty text, a parameter left out, and a zero
// amount.
TEST_F(CompanyAndUserTables, EmptySwitchesTakeTheirNeutralValues) {
  company(1, QStringLiteral("A"));
  call(QStringLiteral("SP_INSERT_PROPRIEDADES_EMPRESA"),
       {{QStringLiteral("PID_EMPRESA"), 1},
        {QStringLiteral("PPR_PESQ_CODIGO"), QStringLiteral("")},
        {QStringLiteral("PPR_USAR_LOTE"), QStringLiteral("S")},
        {QStringLiteral("PPR_VALOR_MOEDA"), Money::fromInt(0)},
        {QStringLiteral("PID_CONTADOR"), 4},
        {QStringLiteral("PPR_ASSINATURA"), QStringLiteral("S")}});
  const auto r = rows(QStringLiteral("select * from PROPRIEDADE_EMPRESA where ID_EMPRESA = 1"));
  ASSERT_EQ(r.size(), 1u);
  // PR_PESQ_CODIGO was passed as an empty text and the other four were not passed; both end as
  // "N".
  for (const char* column :
       {"PR_FILIAL", "PR_CENTRO_CUSTO", "PR_PATRIMONIO", "PR_CP_AUTOMATICA", "PR_PESQ_CODIGO"})
    EXPECT_EQ(r[0].value(QString::fromLatin1(column)).toString(), QStringLiteral("N")) << column;
  EXPECT_EQ(r[0].value(QStringLiteral("PR_USAR_LOTE")).toString(), QStringLiteral("S"));
  EXPECT_EQ(r[0].value(QStringLiteral("PR_MOEDA")).toString(), QStringLiteral("REAL"));
  // The 0 that was passed becomes 1.
  EXPECT_EQ(r[0].value(QStringLiteral("PR_VALOR_MOEDA")).toMoney(), Money::fromInt(1));
  EXPECT_EQ(r[0].value(QStringLiteral("ID_CONTADOR")).toInt(), 4);
  EXPECT_EQ(r[0].value(QStringLiteral("PR_ASSINATURA")).toString(), QStringLiteral("S"));
}

TEST_F(CompanyAndUserTables, ACompanysBranchesAndSwitchesGoWithIt) {
  company(1, QStringLiteral("A"));
  branch(1, 1);
  branch(1, 2);
  // Only the company is given, which is enough to store a row of switches.
  call(QStringLiteral("SP_INSERT_PROPRIEDADES_EMPRESA"), {{QStringLiteral("PID_EMPRESA"), 1}});
  exec(QStringLiteral("delete from EMPRESA where ID_EMPRESA = 1"));
  // Company 1 is the only one in this test, so the whole table must be empty after the delete.
  EXPECT_TRUE(rows(QStringLiteral("select 1 from FILIAL")).empty());
  EXPECT_TRUE(rows(QStringLiteral("select 1 from PROPRIEDADE_EMPRESA")).empty());
  // A branch needs its company.
  try {
    branch(5, 1);
    ADD_FAILURE() << "a branch of a missing company was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::ForeignKey);
  }
}

TEST_F(CompanyAndUserTables, UserIdsLoginsAndRightsRows) {
  // Returns the id that was stored: 0 asks for the next one, a free id is kept, and a taken one
  // gives the highest plus one, so the second 5 becomes 6.
  auto user = [&](int id, const QString& login) {
    return static_cast<int>(call(QStringLiteral("SP_INSERT_USUARIO"),
                                 {{QStringLiteral("PID_USUARIO"), id}, {QStringLiteral("PUS_LOGIN"), login}},
                                 QStringLiteral("RID_USUARIO"))
                                .toInt());
  };
  EXPECT_EQ(user(0, QStringLiteral("g")), 1);
  EXPECT_EQ(user(5, QStringLiteral("a")), 5);
  EXPECT_EQ(user(5, QStringLiteral("b")), 6);
  // The counter isn't passed to the procedure, so a new user starts at 0.
  EXPECT_EQ(rows(QStringLiteral("select US_FAILCOUNT from USUARIO where ID_USUARIO = 5"))[0].value(0).toInt(),
            0);
  // With 0 the id is assigned, so the repeated login "a" is what makes the call fail.
  EXPECT_THROW(user(0, QStringLiteral("a")), DbError); // the login is unique

  call(QStringLiteral("SP_USER_ACESSO"), {{QStringLiteral("PID_USUARIO"), 5},
                                          {QStringLiteral("PID_ACESSO"), 11},
                                          {QStringLiteral("PAC_BROWSE"), QStringLiteral("S")}});
  // Gives the same user a right for company 1 and branch 1. This test creates neither of them, and
  // the call is still expected to go through.
  call(QStringLiteral("SP_EMP_ACESSO"), {{QStringLiteral("PID_USUARIO"), 5},
                                         {QStringLiteral("PID_EMPRESA"), 1},
                                         {QStringLiteral("PID_FILIAL"), 1},
                                         {QStringLiteral("PAC_BROWSE"), QStringLiteral("S")}});
  // A user's rights go with the user.
  exec(QStringLiteral("delete from USUARIO where ID_USUARIO = 5"));
  // User 5 is the only one given rights here, so both tables must be empty once that user is
  // deleted.
  EXPECT_TRUE(rows(QStringLiteral("select 1 from ACESSO")).empty());
  EXPECT_TRUE(rows(QStringLiteral("select 1 from ACESSOEMPRESA")).empty());
}

} // namespace
