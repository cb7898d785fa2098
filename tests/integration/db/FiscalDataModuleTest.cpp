// The fiscal data module on a stand-in fiscal database: what each look-up
// sends to the fiscal procedures (seen in CALL_LOG), the branch look-up's
// cache, the sums over every branch, the apuration state of later months,
// the tax tables filled at creation for a regime, and who ends the
// transaction.

#include "integration/FiscalDataModule.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScratchDatabase.h"
#include "tests/support/SiblingDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

using namespace ld;
using ld::integration::TsysDataModules_Fiscal;

namespace {

// Runs each test on its own scratch fiscal database. The procedures there write their arguments to
// CALL_LOG, so a test can check both what the module sent and what it made of the answer.
class FiscalDataModuleTest : public ::testing::Test {
protected:
  FiscalDataModuleTest() {
    // Company 1 has branches 1, 2 and 4, with a gap at 3, and company 2 reuses branch number 1, so
    // a sum that counts upwards or ignores the company gives itself away. Taxes 1 and 7 share type
    // "02". The IR_OPERACAO letters E, S, V and T decide which tax table a tax enters for its
    // regime.
    fdb.runScript(QStringLiteral(R"(
      insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO) values (1, 'EMPRESA UM');
      insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO) values (2, 'EMPRESA DOIS');
      insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ, ID_REGIME) values (1, 1, 'MATRIZ', 'S', 3);
      insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ, ID_REGIME) values (1, 2, 'LOJA 2', 'N', 3);
      insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ, ID_REGIME) values (1, 4, 'LOJA 4', 'N', 5);
      insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ, ID_REGIME) values (2, 1, 'OUTRA', 'S', 3);
      insert into IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO, IM_BASE) values (1, 'ICMS', '02', '1');
      insert into IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) values (3, 'ISS', '06');
      insert into IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) values (4, 'IRPJ', '08');
      insert into IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) values (7, 'ICMS ST', '02');
      insert into IMPOSTO_REGIME (ID_REGIME, ID_IMPOSTO, IR_OPERACAO) values (3, 1, 'E');
      insert into IMPOSTO_REGIME (ID_REGIME, ID_IMPOSTO, IR_OPERACAO) values (3, 1, 'S');
      insert into IMPOSTO_REGIME (ID_REGIME, ID_IMPOSTO, IR_OPERACAO) values (3, 3, 'V');
      insert into IMPOSTO_REGIME (ID_REGIME, ID_IMPOSTO, IR_OPERACAO) values (3, 3, 'T');
      insert into IMPOSTO_REGIME (ID_REGIME, ID_IMPOSTO, IR_OPERACAO) values (3, 4, 'S');
      insert into IMPOSTO_REGIME (ID_REGIME, ID_IMPOSTO, IR_OPERACAO) values (5, 7, 'E');
    )"));
    conn = fdb.connect();
    // February of a leap year, so the last day of the working month is the 29th.
    control.Ano = 2024;
    control.Mes = 2;
  }

  // Every call builds a new module with its own look-up cache and tax tables, on the shared
  // connection.
  TsysDataModules_Fiscal module(int regime = 3) { return TsysDataModules_Fiscal(*conn, control, regime); }

  // The calls of one procedure, in order, each as its arguments text.
  QStringList calls(const QString& proc) {
    // Reads in a transaction of its own, apart from the module's, so calls logged in an
    // uncommitted or rolled back transaction do not appear.
    db::TransactionGuard tx(*conn);
    db::Statement st(*conn, *tx, QStringLiteral("select PROC_NAME, ARGS from CALL_LOG order by ID"));
    st.open(*tx);
    QStringList out;
    for (const auto& row : st.fetchAll())
      if (row.value(0).toString() == proc) out << row.value(1).toString();
    return out;
  }

  // The query must return a row, as count(*) does even on an empty table; the first column of the
  // first row is taken. It too reads in its own transaction and sees committed rows only.
  int count(const QString& sql) {
    db::TransactionGuard tx(*conn);
    db::Statement st(*conn, *tx, sql);
    st.open(*tx);
    return static_cast<int>(st.fetchAll().at(0).value(0).toInt());
  }

  // Declared before the connection, since members are destroyed in reverse order and the
  // connection must close before its database goes.
  test::SiblingDatabase fdb{test::Sibling::Fiscal};
  std::unique_ptr<db::Connection> conn;
  fw::TsysControl control;
};

const QDate kMar2024(2024, 3, 1);

TEST_F(FiscalDataModuleTest, TheBranchLookUpRunsAgainOnlyForAnotherKeyOrReload) {
  auto dm = module();
  // The first look-up calls the procedure; asking for another field of the same branch and date
  // below is answered from the cache, so the log holds one call.
  EXPECT_EQ(dm.GetFilialValue(1, 2, kMar2024, QStringLiteral("ID_REGIME"), 0, false).toInt(), 3);

  EXPECT_EQ(dm.GetFilialValue(1, 2, kMar2024, QStringLiteral("FL_NOME"), QString(), false).toString(),
            QStringLiteral("LOJA 2"));
  EXPECT_EQ(calls(QStringLiteral("SP_LOCATE_FILIAL")), QStringList{"1|2|2024-03-01|N"});

  // Another date is another look-up: the cache key holds the date too.
  dm.GetFilialValue(1, 2, QDate(2024, 4, 1), QStringLiteral("ID_REGIME"), 0, false);
  EXPECT_EQ(calls(QStringLiteral("SP_LOCATE_FILIAL")).size(), 2);
  // Branch 4 is a new key and makes the third call. The next line repeats that key with the reload
  // flag set and makes the fourth.
  dm.GetFilialValue(1, 4, QDate(2024, 4, 1), QStringLiteral("ID_REGIME"), 0, false);
  dm.GetFilialValue(1, 4, QDate(2024, 4, 1), QStringLiteral("ID_REGIME"), 0, true);
  EXPECT_EQ(calls(QStringLiteral("SP_LOCATE_FILIAL")).size(), 4);

  // Missing branch, missing output: the default.
  EXPECT_EQ(dm.GetFilialValue(1, 9, kMar2024, QStringLiteral("ID_REGIME"), 77, false).toInt(), 77);
  EXPECT_EQ(dm.GetFilialValue(1, 9, kMar2024, QStringLiteral("NO_SUCH"), 5, false).toInt(), 5);
}

TEST_F(FiscalDataModuleTest, BranchZeroSumsEveryBranchOfTheCompanyInBranchOrder) {
  // The rows of 999 must not enter the sales total: one is a purchase of branch 4, the other a
  // sale of company 2. Branch 2 has no row at all.
  fdb.runScript(QStringLiteral(R"(
    insert into APURACAO_OPERACAO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, AP_OPERACAO,
      AP_BASE, AP_IMPOSTO, AP_ISENTAS, AP_OUTRAS, AP_VALOR_ROVEVOZO)
      values (1, 1, 1, '2024-03-01', 'S', 100.10, 18.00, 1.00, 2.00, 121.10);
    insert into APURACAO_OPERACAO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, AP_OPERACAO,
      AP_BASE, AP_IMPOSTO, AP_ISENTAS, AP_OUTRAS, AP_VALOR_ROVEVOZO)
      values (1, 4, 1, '2024-03-01', 'S', 200.00, 36.00, 0, 0.50, 236.50);
    insert into APURACAO_OPERACAO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, AP_OPERACAO,
      AP_BASE, AP_IMPOSTO, AP_ISENTAS, AP_OUTRAS, AP_VALOR_ROVEVOZO)
      values (1, 4, 1, '2024-03-01', 'E', 999, 999, 999, 999, 999);
    insert into APURACAO_OPERACAO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, AP_OPERACAO,
      AP_BASE, AP_IMPOSTO, AP_ISENTAS, AP_OUTRAS, AP_VALOR_ROVEVOZO)
      values (2, 1, 1, '2024-03-01', 'S', 999, 999, 999, 999, 999);
  )"));
  auto dm = module();
  const auto s = dm.Get_SaldoFilial(1, 0, 1, kMar2024, QStringLiteral("1"), integration::skSales, false);
  // Branch 2 is still asked and adds nothing. The last argument is the first day of the year of
  // the month asked for, and the "N" is the last parameter, false.
  EXPECT_EQ(calls(QStringLiteral("SP_APURACAO_SAIDA")),
            (QStringList{"1|1|1|2024-03-01|1|N|2024-01-01", "1|2|1|2024-03-01|1|N|2024-01-01",
                         "1|4|1|2024-03-01|1|N|2024-01-01"}));
  // Money units are ten-thousandths: 100.10 + 200.00 = 300.10 gives 3001000, and the book value
  // 121.10 + 236.50 = 357.60 gives 3576000.
  EXPECT_EQ(s.Base, Money::fromUnits(3001000));
  EXPECT_EQ(s.Tax, Money::fromUnits(540000));
  EXPECT_EQ(s.Exempt, Money::fromUnits(10000));
  EXPECT_EQ(s.Other, Money::fromUnits(25000));
  EXPECT_EQ(s.BookValue, Money::fromUnits(3576000));

  // One branch: one call, its own totals; the kind picks the procedure.
  const auto one = dm.Get_SaldoFilial(1, 4, 1, kMar2024, QStringLiteral("1"), integration::skPurchases, true);
  // The purchase row left out of the sales sum is the one found here, and the true flag is sent as
  // "S".
  EXPECT_EQ(one.Base, Money::fromInt(999));
  EXPECT_EQ(calls(QStringLiteral("SP_APURACAO_ENTRADA")), QStringList{"1|4|1|2024-03-01|1|S|2024-01-01"});
  dm.Get_SaldoFilial(1, 2, 1, kMar2024, QStringLiteral("1"), integration::skServices, false);
  EXPECT_EQ(calls(QStringLiteral("SP_APURACAO_SERVICO")).size(), 1);
}

TEST_F(FiscalDataModuleTest, CompanyBelowOneIsRefusedBeforeAnyCall) {
  auto dm = module();
  // Zero means every branch when given as a branch, but it does not mean every company.
  for (const int company : {0, -1}) {
    try {
      dm.Get_SaldoFilial(company, 1, 1, kMar2024, QStringLiteral("1"), integration::skSales, false);
      ADD_FAILURE() << "company " << company << " accepted";
    } catch (const std::runtime_error& e) {
      // Caught by hand rather than with EXPECT_THROW, because the text is checked as well.
      EXPECT_EQ(QString::fromUtf8(e.what()),
                QStringLiteral("Get_SaldoFilial: Código da empresa deve ser maior que ZERO !"));
    }
  }
  // The refusal must come before the procedure runs, not from it.
  EXPECT_TRUE(calls(QStringLiteral("SP_APURACAO_SAIDA")).isEmpty());
}

TEST_F(FiscalDataModuleTest, TaxBalanceSendsThePreviousMonthAndTheOpeningSwitch) {
  // The fifth argument is the previous period: three months back for kind "T", one month back for
  // "M" and "D". The last is "S" when that period falls in an earlier year. March 2024 with "T"
  // goes back to December 2023 and sends "S"; June with "T" goes back to March and sends "N".
  const struct {
    QDate exercise;
    const char* kind;
    const char* expectedArgs;
  } cases[] = {
      {QDate(2024, 3, 1), "T", "1|1|4|2024-03-01|2023-12-01|1|T|S"},
      {QDate(2024, 3, 1), "M", "1|1|4|2024-03-01|2024-02-01|1|M|N"},
      {QDate(2024, 1, 1), "M", "1|1|4|2024-01-01|2023-12-01|1|M|S"},
      {QDate(2024, 1, 1), "D", "1|1|4|2024-01-01|2023-12-01|1|D|S"},
      {QDate(2024, 6, 1), "T", "1|1|4|2024-06-01|2024-03-01|1|T|N"},
  };
  auto dm = module();
  QStringList expected;
  for (const auto& c : cases) {
    dm.GetSaldoImposto(1, 1, 4, c.exercise, QString::fromLatin1(c.kind), QStringLiteral("1"));
    expected << QString::fromLatin1(c.expectedArgs);
  }
  // The whole log is compared, so each balance must make exactly one call, in the order of the
  // table.
  EXPECT_EQ(calls(QStringLiteral("SP_SALDO_IMPOSTO")), expected);
}

TEST_F(FiscalDataModuleTest, TaxBalanceReadsTheMonthAndThePreviousMonthsBalance) {
  // March's own AP_SD_ANTERIOR is 99.00 on purpose out of step with February's AP_SALDO of 15.00,
  // so the test can tell which one is read.
  fdb.runScript(QStringLiteral(R"(
    insert into SALDO_IMPOSTO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, AP_SD_ANTERIOR, AP_VALOR, AP_SALDO)
      values (1, 1, 1, '2024-02-01', 10.00, 5.00, 15.00);
    insert into SALDO_IMPOSTO (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, AP_EXERCICIO, AP_SD_ANTERIOR, AP_VALOR, AP_SALDO)
      values (1, 1, 1, '2024-03-01', 99.00, -3.25, 11.75);
  )"));
  auto dm = module();
  const auto s = dm.GetSaldoImposto(1, 1, 1, kMar2024, QStringLiteral("M"), QStringLiteral("1"));
  EXPECT_EQ(s.Value, Money::fromUnits(-32500));
  // Taken from February's balance, not from the 99.00 stored with March; 15.00 - 3.25 gives the
  // 11.75 expected as March's balance.
  EXPECT_EQ(s.PreviousBalance, Money::fromInt(15));
  EXPECT_EQ(s.Balance, Money::fromUnits(117500));
  // Tax 3 has no rows, which gives zeros and not an error.
  const auto none = dm.GetSaldoImposto(1, 1, 3, kMar2024, QStringLiteral("M"), QStringLiteral("1"));
  EXPECT_EQ(none.Value, Money());
  EXPECT_EQ(none.Balance, Money());
}

TEST_F(FiscalDataModuleTest, ApurationStateOfLaterMonthsIsClearedUnlessApurated) {
  auto dm = module();
  EXPECT_EQ(dm.GetSituacaoApuracao(1, 1, QDate(2024, 10, 1)), QStringLiteral("0")); // no row yet

  dm.SetSituacaoApuracao(1, 1, QDate(2024, 10, 1), QStringLiteral("2"));
  // The first logged call is the read above, so it is skipped. State "2" writes October alone;
  // later months are not touched.
  EXPECT_EQ(calls(QStringLiteral("SP_SITUACAO_APURACAO")).mid(1), QStringList{"1|1|2024-10-01|2|U"});
  // Any day of the month finds its state: the 15th reads what was set for the 1st.
  EXPECT_EQ(dm.GetSituacaoApuracao(1, 1, QDate(2024, 10, 15)), QStringLiteral("2"));
  // The read sends the last state with "P".
  EXPECT_EQ(calls(QStringLiteral("SP_SITUACAO_APURACAO")).last(), QStringLiteral("1|1|2024-10-15|2|P"));

  // Emptied so that the list below holds only the calls of the next change.
  fdb.runScript(QStringLiteral("delete from CALL_LOG;"));
  dm.SetSituacaoApuracao(1, 1, QDate(2024, 10, 1), QStringLiteral("0"));
  // State "0" is also written to each later month up to December, unlike "2" above.
  EXPECT_EQ(calls(QStringLiteral("SP_SITUACAO_APURACAO")),
            (QStringList{"1|1|2024-10-01|0|U", "1|1|2024-11-01|0|U", "1|1|2024-12-01|0|U"}));
  EXPECT_EQ(dm.GetSituacaoApuracao(1, 1, QDate(2024, 10, 1)), QStringLiteral("0"));
}

TEST_F(FiscalDataModuleTest, OtherRevenueAndOtherDebitsAndBranchBalance) {
  // January and March have rows and February has none, which separates the single month from the
  // running total and gives a month with nothing to find.
  fdb.runScript(QStringLiteral(R"(
    insert into OUTRA_RECEITA (ID_EMPRESA, ID_FILIAL, OR_EXERCICIO, OR_VAL_IRRF, OR_VAL_PIS)
      values (1, 1, '2024-01-01', 10.00, 1.00);
    insert into OUTRA_RECEITA (ID_EMPRESA, ID_FILIAL, OR_EXERCICIO, OR_VAL_IRRF, OR_VAL_PIS)
      values (1, 1, '2024-03-01', 2.50, 3.00);
    insert into OUTRO_DEB_CRE (ID_EMPRESA, ID_FILIAL, ID_IMPOSTO, DC_EXERCICIO, DC_ESTORNO_DEBITO,
      DC_OUTRO_CREDITO, DC_OUTRO_DEBITO, DC_ESTORNO_CREDITO) values (1, 1, 1, '2024-03-01', 1, 2, 3, 4);
  )"));
  auto dm = module();
  ASSERT_TRUE(dm.LocateOutraReceita(1, 1, kMar2024, false));
  // LocateOutraReceita keeps the row it found and outraReceita reads from it, so the look-up must
  // come first and succeed.
  EXPECT_EQ(dm.outraReceita(QStringLiteral("OR_VAL_IRRF")).toMoney(), Money::fromUnits(25000));
  ASSERT_TRUE(dm.LocateOutraReceita(1, 1, kMar2024, true));
  // With the flag set the months since January are added: 10.00 + 2.50 = 12.50.
  EXPECT_EQ(dm.outraReceita(QStringLiteral("OR_VAL_IRRF")).toMoney(), Money::fromUnits(125000));
  EXPECT_EQ(calls(QStringLiteral("SP_LOCATE_OUTRA_RECEITA")),
            (QStringList{"1|1|2024-03-01|N|2024-01-01", "1|1|2024-03-01|S|2024-01-01"}));
  EXPECT_FALSE(dm.LocateOutraReceita(1, 1, QDate(2024, 2, 1), false));

  const auto dc = dm.GetOutroDebCre(1, 1, 1, kMar2024, QStringLiteral("1"));
  // The four values 1 to 4 differ, so two swapped columns would show.
  EXPECT_EQ(dc.DebitReversal, Money::fromInt(1));
  EXPECT_EQ(dc.OtherCredit, Money::fromInt(2));
  EXPECT_EQ(dc.OtherDebit, Money::fromInt(3));
  EXPECT_EQ(dc.CreditReversal, Money::fromInt(4));
  EXPECT_EQ(calls(QStringLiteral("SP_TOTAL_OUTRO_DEB_CRE")), QStringList{"1|1|1|1|2024-03-01"});

  // The value is rounded to cents half away from zero before it is sent.
  dm.SaveSaldoFilial(1, 1, QStringLiteral("00"), QDate(2024, 3, 12), Money::fromInt(42),
                     Money::fromUnits(12350));
  // 12350 units are 1.235, which becomes 1.24. The rate keeps four decimals, and the date goes out
  // as given, the 12th.
  EXPECT_EQ(calls(QStringLiteral("SP_SALDO_FILIAL")), QStringList{"1|1|2024-03-12|00|42.0000|1.24|U"});
  // The row is stored under the first day of the month, although the 12th was sent.
  EXPECT_EQ(count(QStringLiteral("select count(*) from SALDO_FILIAL where SD_EXERCICIO = '2024-03-01' "
                                 "and SD_VALOR = 1.24 and SD_ALIQUOTA = 42")),
            1);
}

TEST_F(FiscalDataModuleTest, TaxTablesAreFilledForTheRegimeAtCreation) {
  // Reduces a table to its tax ids in table order, so the checks below cover order as well as
  // content.
  auto ids = [](const integration::FiscalTaxTable& t) {
    QList<int> out;
    for (const auto& r : t)
      out << r.ID_IMPOSTO;
    return out;
  };
  auto dm = module(3);
  // The full table lists the taxes of every regime, tax 7 included; only the four tables by
  // operation are limited to regime 3.
  EXPECT_EQ(ids(dm.tbImposto()), (QList<int>{1, 3, 4, 7}));
  EXPECT_EQ(ids(dm.tbImposto_Entrada()), QList<int>{1});
  EXPECT_EQ(ids(dm.tbImposto_Saida()), (QList<int>{1, 4}));
  EXPECT_EQ(ids(dm.tbImposto_Servico()), QList<int>{3});
  EXPECT_EQ(ids(dm.tbImposto_Servico_Tomado()), QList<int>{3});
  EXPECT_EQ(dm.tbImposto().front().IM_BASE, QStringLiteral("1"));
  EXPECT_EQ(dm.GetImpostoPorTipo(QStringLiteral("02")), 1); // the first of that type
  EXPECT_EQ(dm.GetImpostoPorTipo(QStringLiteral("08")), 4);
  // Zero stands for a type that no tax has.
  EXPECT_EQ(dm.GetImpostoPorTipo(QStringLiteral("99")), 0);

  // A second module on the same connection has tables of its own, filled for regime 5, where only
  // tax 7 is listed and only for "E".
  auto other = module(5);
  EXPECT_EQ(ids(other.tbImposto_Entrada()), QList<int>{7});
  EXPECT_TRUE(other.tbImposto_Saida().empty());
}

TEST_F(FiscalDataModuleTest, AnOperationEndsOnlyATransactionItStarted) {
  auto dm = module();
  // The run's transaction: the operation works inside it and leaves it open.
  ASSERT_TRUE(dm.StartTransaction());
  // False means that a transaction was already open. A caller must end only the one for which it
  // got true.
  EXPECT_FALSE(dm.StartTransaction());
  dm.SetSituacaoApuracao(1, 1, QDate(2024, 12, 1), QStringLiteral("2"));
  // The operation joined the open transaction and must not commit it on its own.
  EXPECT_TRUE(dm.transaction().isActive());
  EXPECT_EQ(count(QStringLiteral("select count(*) from SITUACAO_APURACAO")), 0); // not committed yet
  dm.RollbackTransaction();
  // Zero again after the rollback, so the operation left nothing committed behind.
  EXPECT_EQ(count(QStringLiteral("select count(*) from SITUACAO_APURACAO")), 0);

  // No run transaction: the operation commits its own.
  dm.SetSituacaoApuracao(1, 1, QDate(2024, 12, 1), QStringLiteral("2"));
  EXPECT_FALSE(dm.transaction().isActive());
  EXPECT_EQ(count(QStringLiteral("select count(*) from SITUACAO_APURACAO")), 1);

  // A failing call rolls its own transaction back: nothing of it stays.
  fdb.runScript(QStringLiteral("CREATE EXCEPTION E_STANDIN 'falha';"));
  // The exception has to exist before a procedure that raises it can be compiled. SET TERM changes
  // the statement end to ^ so that the semicolons inside the body do not cut it short. The
  // procedure logs the call before raising, so a row left behind would be seen in CALL_LOG.
  fdb.runScript(QStringLiteral(R"(
    SET TERM ^ ;
    CREATE OR ALTER PROCEDURE SP_SALDO_FILIAL (PID_EMPRESA INTEGER, PID_FILIAL INTEGER, PSD_EXERCICIO DATE,
      PSD_TIPO VARCHAR(2), PSD_ALIQUOTA NUMERIC(15, 4), PSD_VALOR NUMERIC(15, 2), PTIPO CHAR(1))
    AS
    BEGIN
      INSERT INTO CALL_LOG (PROC_NAME) VALUES ('SP_SALDO_FILIAL');
      EXCEPTION E_STANDIN;
    END^
    SET TERM ; ^
  )"));
  auto fresh = TsysDataModules_Fiscal(*conn, control, 3);
  EXPECT_THROW(fresh.SaveSaldoFilial(1, 1, QStringLiteral("00"), kMar2024, Money(), Money()), db::DbError);
  // The error reaches the caller only after the operation has closed its own transaction, so the
  // module can be used again at once.
  EXPECT_FALSE(fresh.transaction().isActive());
  EXPECT_TRUE(calls(QStringLiteral("SP_SALDO_FILIAL")).isEmpty());

  // Failing inside the run's transaction: the run decides, it stays open.
  ASSERT_TRUE(fresh.StartTransaction());
  EXPECT_THROW(fresh.SaveSaldoFilial(1, 1, QStringLiteral("00"), kMar2024, Money(), Money()), db::DbError);
  EXPECT_TRUE(fresh.transaction().isActive());
  // Ends the transaction that this test started, as the failed operation left it open.
  fresh.RollbackTransaction();
}

TEST_F(FiscalDataModuleTest, AFailingCommitRollsTheOperationsOwnTransactionBack) {
  // The fiscal database refuses to commit a branch balance of kind "XX".
  fdb.runScript(QStringLiteral("CREATE EXCEPTION E_COMMIT 'commit recusado';"));
  // The trigger runs at commit, so the insert of the balance succeeds and the error comes only
  // when the transaction is being ended. That is another path than a failing procedure call.
  fdb.runScript(QStringLiteral(R"(
    SET TERM ^ ;
    CREATE TRIGGER T_REFUSE_COMMIT ON TRANSACTION COMMIT AS
    BEGIN
      IF (EXISTS (SELECT 1 FROM SALDO_FILIAL WHERE SD_TIPO = 'XX')) THEN EXCEPTION E_COMMIT;
    END^
    SET TERM ; ^
  )"));
  auto fiscal = fdb.connect(); // database triggers take effect on a new attachment
  TsysDataModules_Fiscal dm(*fiscal, control, 3);
  // The same exception type is thrown whether the call or the commit fails.
  EXPECT_THROW(dm.SaveSaldoFilial(1, 1, QStringLiteral("XX"), kMar2024, Money(), Money()), db::DbError);
  // A failed commit alone would leave the transaction open; it has to be rolled back before a new
  // one can start.
  EXPECT_FALSE(dm.transaction().isActive());

  // The next operation starts and commits its own transaction, without the
  // refused row.
  dm.SaveSaldoFilial(1, 1, QStringLiteral("00"), kMar2024, Money(), Money::fromInt(1));
  EXPECT_FALSE(dm.transaction().isActive());
  // Counted over the fixture's own connection and not the module's, so the row must really be
  // committed.
  EXPECT_EQ(count(QStringLiteral("select count(*) from SALDO_FILIAL where SD_TIPO = '00'")), 1);
  EXPECT_EQ(count(QStringLiteral("select count(*) from SALDO_FILIAL where SD_TIPO = 'XX'")), 0);
}

TEST_F(FiscalDataModuleTest, RunsOnTheFiscalModulesConnectionAlone) {
  fw::TsysDataModules modules(control);
  Aliases aliases;
  {
    const QString file = test::scratchPath(QStringLiteral(".ini"));
    // The alias is written to a file by one object and read back by another. The file can be
    // removed straight away, since the second object has already read it.
    Aliases writer(file);
    writer.setAlias(QStringLiteral("Fiscal"), fdb.path(), QStringLiteral("SYSDBA"));
    aliases = Aliases(file);
    QFile::remove(file);
  }
  // The aliases must be set before connecting, as they say where the fiscal database is.
  modules.setAliases(aliases);
  // Fatal on failure, because the connection is dereferenced right below.
  ASSERT_TRUE(modules.ConnectModuleDatabase(fw::mkFiscal));
  TsysDataModules_Fiscal dm(*modules.moduleConnection(fw::mkFiscal), control, 3);
  EXPECT_EQ(dm.GetFilialValue(1, 1, kMar2024, QStringLiteral("FL_NOME"), QString(), false).toString(),
            QStringLiteral("MATRIZ"));
  EXPECT_EQ(dm.tbImposto().size(), 4u);
  // Opening a module's database must not open the main one as a side effect.
  EXPECT_FALSE(modules.isConnected()); // no main connection was needed or opened
}

TEST_F(FiscalDataModuleTest, AMissingProcedureIsNamedInTheError) {
  // Dropped before the module is created, which shows that creation works without it and that the
  // error comes from the call that needs it.
  fdb.runScript(QStringLiteral("DROP PROCEDURE SP_TOTAL_OUTRO_DEB_CRE;"));
  auto dm = module();
  try {
    dm.GetOutroDebCre(1, 1, 1, kMar2024, QStringLiteral("1"));
    ADD_FAILURE() << "no error";
  } catch (const db::DbError& e) {
    // Only the procedure's name is looked for, so the rest of the message may change freely.
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("SP_TOTAL_OUTRO_DEB_CRE"))) << e.what();
  }
  // An operation that fails because its procedure is absent still closes the transaction it began.
  EXPECT_FALSE(dm.transaction().isActive());
}

TEST_F(FiscalDataModuleTest, CodeListsAndWorkingMonth) {
  auto dm = module();
  dm.CarregaClassTrib();
  dm.CarregaClassTrib(); // filled afresh, not appended
  // Fatal on a wrong size, since front() and back() below need entries.
  ASSERT_EQ(dm.TabClassTrib().size(), 19u);
  EXPECT_EQ(dm.TabClassTrib().front().Codigo, QStringLiteral("1"));
  EXPECT_EQ(dm.TabClassTrib().back().Descricao, QStringLiteral("Pessoas Jurídicas em Geral"));
  dm.CarregaTipoEvento();
  ASSERT_EQ(dm.TabTipoEvento().size(), 7u);
  // Index 5 is the sixth of the seven entries, so the order of the list is checked as well as its
  // size.
  EXPECT_EQ(dm.TabTipoEvento()[5].Codigo, QStringLiteral("R-2060"));

  // False gives the first day of the working month and true the last, here the 29th.
  EXPECT_EQ(dm.WorkingMonthDate(false), QDate(2024, 2, 1));
  EXPECT_EQ(dm.WorkingMonthDate(true), QDate(2024, 2, 29));
  control.Mes = 12;
  // December must end on the 31st of the same year, without slipping into the next. This is the
  // free function, which takes the working month straight from the control passed to it.
  EXPECT_EQ(integration::WorkingMonthDate(control, true), QDate(2024, 12, 31));
  EXPECT_EQ(integration::IfThenValue(true, 1, 2), 1);
  // The same helper works for numbers and for texts.
  EXPECT_EQ(integration::IfThenValue(false, QStringLiteral("S"), QStringLiteral("N")), QStringLiteral("N"));
}

} // namespace
