// The payroll data module on a stand-in payroll database: the look-up
// caches (seen in CALL_LOG), what storing a result sends, who ends the
// transaction, the dated employee record, the blocked month, the rounding
// carry and the employee's situation text.

#include "integration/ZodadDataModule.h"
#include "framework/session/SysControl.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SiblingDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using ld::integration::TsysDataModules_Zodad;

namespace {

class ZodadDataModuleTest : public ::testing::Test {
protected:
  ZodadDataModuleTest() {
    // Employee 7 has two dated records: from January job 4 at 2000, from March job 5 at 2500. A
    // look-up for February must therefore give job 4 and one for March job 5. Event 10 is the one
    // event registered, which lets the tests use 99 as an unknown one.
    pdb.runScript(QStringLiteral(R"(
      insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO) values (10, 'SALARIO', 'P', '001');
      insert into CARGO (ID_CARGO, CA_DESCRICAO, CA_CBO) values (4, 'AUXILIAR', 411005);
      insert into CARGO (ID_CARGO, CA_DESCRICAO, CA_CBO) values (5, 'GERENTE', 142105);
      insert into FUNCIONARIO_DADOS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FU_EXERCICIO, FU_CODIGO, FU_NOME,
        FU_SITUACAO, ID_DEPARTAMENTO, ID_CARGO, FU_SALARIO_INDEXADO)
        values (1, 1, 7, '2024-01-01', 70, 'ANA', '01', 3, 4, 2000);
      insert into FUNCIONARIO_DADOS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FU_EXERCICIO, FU_CODIGO, FU_NOME,
        FU_SITUACAO, ID_DEPARTAMENTO, ID_CARGO, FU_SALARIO_INDEXADO)
        values (1, 1, 7, '2024-03-01', 70, 'ANA', '01', 3, 5, 2500);
    )"));
    control.Empresa = 1;
    control.Estabelecimento = 1;
    // This user comes back as the 9 in the logged arguments and in ID_USUARIO of the stored rows.
    control.UserId = 9;
    // A fixed clock makes the processing time stored with a result (FH_DT_PROCESSA) a value the
    // tests can compare.
    dm.setClock([] { return QDateTime(QDate(2024, 4, 2), QTime(10, 30)); });
  }

  // The calls of one procedure, in order, each as its arguments text.
  QStringList calls(const QString& proc) {
    // The log is read in a transaction of its own on the module's connection. A procedure that was
    // not called gives an empty list, so a test that takes last() needs at least one call before
    // it.
    db::TransactionGuard tx(*conn);
    db::Statement st(*conn, *tx, QStringLiteral("select PROC_NAME, ARGS from CALL_LOG order by ID"));
    st.open(*tx);
    QStringList out;
    for (const auto& row : st.fetchAll())
      if (row.value(0).toString() == proc) out << row.value(1).toString();
    return out;
  }

  // The rows of a query from a connection of its own (what others see).
  std::vector<db::Row> committedRows(const QString& sql) {
    // A new connection for each query: what the module has written but not committed is not
    // visible from here.
    auto other = pdb.connect();
    db::TransactionGuard tx(*other);
    db::Statement st(*other, *tx, sql);
    st.open(*tx);
    return st.fetchAll();
  }

  // The order of these members matters, as they are built from top to bottom and destroyed the
  // other way round. The connection comes from pdb, and dm takes both the connection and control,
  // so dm has to come last.
  test::SiblingDatabase pdb{test::Sibling::Payroll};
  std::unique_ptr<db::Connection> conn = pdb.connect();
  fw::TsysControl control;
  TsysDataModules_Zodad dm{*conn, control};
};

// Counting the log entries of this procedure tells a real look-up from one served by the cache.
const QString kLocate = QStringLiteral("SP_LOCATE_FUNCIONARIO");

// The employee cache is keyed by company, branch, employee and date, but not by the field asked
// for. The log size is the proof: 1 after two fields of one key, 2 after another date, 3 after a
// forced read, 5 after another branch and another employee.
TEST_F(ZodadDataModuleTest, EmployeeLookUpRunsAgainOnlyForAnotherKeyOrWhenForced) {
  const QDate march(2024, 3, 1);
  // The record dated 2024-03-01 is in force on that very day, hence job 5 and not 4.
  EXPECT_EQ(dm.GetEmployeeField(1, 1, 7, march, QStringLiteral("ID_CARGO"), 0).toInt(), 5);
  EXPECT_EQ(dm.GetEmployeeField(1, 1, 7, march, QStringLiteral("FU_NOME"), QString()).toString(),
            QStringLiteral("ANA"));
  EXPECT_EQ(calls(kLocate), QStringList{"1|1|7|2024-03-01"});

  // Another date is another look-up (and another dated record).
  EXPECT_EQ(dm.GetEmployeeField(1, 1, 7, QDate(2024, 2, 1), QStringLiteral("ID_CARGO"), 0).toInt(), 4);
  EXPECT_EQ(calls(kLocate).size(), 2);
  // Same key as the call before; the last argument true makes the module read again, so the count
  // goes from 2 to 3.
  dm.GetEmployeeField(1, 1, 7, QDate(2024, 2, 1), QStringLiteral("ID_CARGO"), 0, true);
  EXPECT_EQ(calls(kLocate).size(), 3);
  // Changing the branch alone and then the employee alone adds one look-up each, 3 + 2 = 5. The
  // values returned do not matter here.
  dm.GetEmployeeField(1, 2, 7, QDate(2024, 2, 1), QStringLiteral("ID_CARGO"), 0);
  dm.GetEmployeeField(1, 1, 8, QDate(2024, 2, 1), QStringLiteral("ID_CARGO"), 0);
  EXPECT_EQ(calls(kLocate).size(), 5);

  // No record, or no such output: the default.
  EXPECT_EQ(dm.GetEmployeeField(1, 1, 8, QDate(2024, 2, 1), QStringLiteral("ID_CARGO"), 77).toInt(), 77);
  // Here the record exists but has no such output, so the default 6 comes back instead of an
  // error.
  EXPECT_EQ(dm.GetEmployeeField(1, 1, 7, march, QStringLiteral("NO_SUCH"), 6).toInt(), 6);

  // The job position's look-up keeps one entry the same way.
  EXPECT_EQ(dm.GetJobPositionField(5, QStringLiteral("CA_CBO"), 0).toInt(), 142105);
  EXPECT_EQ(dm.GetJobPositionField(5, QStringLiteral("CA_DESCRICAO"), QStringLiteral("<<>>")).toString(),
            QStringLiteral("GERENTE"));
  EXPECT_EQ(dm.GetJobPositionField(6, QStringLiteral("CA_DESCRICAO"), QStringLiteral("<<>>")).toString(),
            QStringLiteral("<<>>"));
  dm.GetJobPositionField(6, QStringLiteral("CA_CBO"), 0, true);
  // Five calls gave three look-ups: job 5 was read once for two fields, job 6 once although it has
  // no record, and once more because the last call forced it.
  EXPECT_EQ(calls(QStringLiteral("SP_LOCATE_CARGO")), (QStringList{"5", "6", "6"}));
}

// Each case stores the same amounts under another period, so that the logged arguments differ in
// the period and in the date derived from it.
TEST_F(ZodadDataModuleTest, AResultIsStoredRoundedAndDatedByItsPeriod) {
  struct Case {
    const char* period;
    const char* loggedDate; // PFH_DATA as the procedure received it
  };
  // The date is the period itself read as a day. Month 13 is no calendar month, so its date is
  // logged as empty text and stored as null.
  const Case cases[] = {{"20240301", "2024-03-01"}, {"20241201", "2024-12-01"}, {"20241301", ""}};
  for (const Case& c : cases) {
    // Money counts ten-thousandths, and the amounts are chosen around the rounding to two
    // decimals. 1000050 is 100.0050 and goes up to 100.01, -50 is -0.0050 and goes away from zero
    // to -0.01, 2000049 is 200.0049 and goes down to 200.00, 15 is 0.0015 and becomes 0. The
    // second amount, 12.3456, is sent unrounded, and "AX" is cut to its first character.
    dm.SaveEventResult(1, 1, 7, 10, QString::fromLatin1(c.period), Money::fromUnits(1000050),
                       Money::fromUnits(123456), Money::fromUnits(-50), QStringLiteral("AX"),
                       Money::fromUnits(12345), Money::fromUnits(2000049), QStringLiteral("P"),
                       Money::fromUnits(15), QStringLiteral("H"));
    // Each turn calls the procedure once, so the last log entry belongs to the current case.
    EXPECT_EQ(calls(QStringLiteral("SP_APURACAO")).last(),
              QStringLiteral("1|1|7|10|%1|100.0100|12.3456|-0.0100|A|1.2300|200.0000|P|9|0.0000|U|%2|H")
                  .arg(QString::fromLatin1(c.period), QString::fromLatin1(c.loggedDate)));
  }
  // Ordering by the period text puts 20241301 last, which makes rows[2] the month 13 row below.
  const auto rows = committedRows(QStringLiteral(
      "select FH_EXERCICIO, FH_DATA, FH_PROVENTO, FH_DT_PROCESSA, ID_USUARIO, FHTIPO_OCORRENCIA from ZODAD "
      "order by FH_EXERCICIO"));
  // An assertion that stops the test, because the checks below index three rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].value(1).toDate(), QDate(2024, 3, 1));
  EXPECT_TRUE(rows[2].value(1).isNull()) << "the thirteenth salary has no calendar month";
  // The table holds the rounded amount: 200.0049 was passed in.
  EXPECT_EQ(rows[2].value(2).toMoney(), Money::fromInt(200));
  EXPECT_EQ(rows[2].value(3).toDateTime(), QDateTime(QDate(2024, 4, 2), QTime(10, 30)));
  EXPECT_EQ(rows[2].value(4).toInt(), 9);

  // The complementary payroll has a procedure and a table of its own.
  dm.SaveComplementaryEventResult(1, 1, 7, 10, QStringLiteral("20240301"), Money(), Money(), Money(),
                                  QStringLiteral("A"), Money(), Money::fromInt(5), QStringLiteral("N"),
                                  Money(), QString());
  EXPECT_EQ(calls(QStringLiteral("SP_APURACAO_COMP")).size(), 1);
  // A count query gives one row even for an empty table, so at(0) holds whatever the outcome.
  EXPECT_EQ(committedRows(QStringLiteral("select count(*) from ZODAD_COMPLEMENTAR")).at(0).value(0).toInt(),
            1);
}

// When the caller has started a transaction, the module's calls join it and leave its end to the
// caller, even when one of them fails. The test stores a status and a result, lets a third call
// fail, and then looks at the transaction from inside and from outside.
TEST_F(ZodadDataModuleTest, AFailingCallInsideTheCallersTransactionLeavesItOpenAndUncommitted) {
  ASSERT_TRUE(dm.StartTransaction());
  dm.SetMonthApurationStatus(1, 1, QStringLiteral("20240301"), QStringLiteral("1"));
  dm.SaveEventResult(1, 1, 7, 10, QStringLiteral("20240301"), Money(), Money(), Money(), QStringLiteral("A"),
                     Money(), Money::fromInt(1), QStringLiteral("N"), Money(), QString());
  // Event 99 is not registered: the payroll module refuses it.
  try {
    // The call differs from the accepted one above in the event number alone, so the refusal can
    // come from nothing else.
    dm.SaveEventResult(1, 1, 7, 99, QStringLiteral("20240301"), Money(), Money(), Money(),
                       QStringLiteral("A"), Money(), Money::fromInt(1), QStringLiteral("N"), Money(),
                       QString());
    // Reached only if the call did not throw. The exception is caught by hand because its message
    // is checked as well as its type.
    ADD_FAILURE() << "accepted";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.engineMessage().contains(QStringLiteral("Evento não cadastrado [99] !")))
        << e.message().toStdString();
  }
  // The exception has passed through the module, yet the transaction is still the caller's to end.
  EXPECT_TRUE(dm.transaction().isActive());
  // The first result is written but not committed, so the second connection finds no row.
  EXPECT_TRUE(committedRows(QStringLiteral("select * from ZODAD")).empty());
  EXPECT_TRUE(committedRows(QStringLiteral("select * from SITUACAO_APURACAO")).empty());
  // The caller still decides: what it did before the failure is its own.
  dm.CommitTransaction();
  // One row: event 10 from before the failure. The refused event 99 left nothing behind.
  EXPECT_EQ(committedRows(QStringLiteral("select * from ZODAD")).size(), 1u);
}

// Without a transaction of the caller, the module opens one for the call and must close it itself,
// by a rollback when the procedure fails.
TEST_F(ZodadDataModuleTest, AFailingCallOnItsOwnIsRolledBack) {
  EXPECT_THROW(dm.SaveEventResult(1, 1, 7, 99, QStringLiteral("20240301"), Money(), Money(), Money(),
                                  QStringLiteral("A"), Money(), Money::fromInt(1), QStringLiteral("N"),
                                  Money(), QString()),
               db::DbError);
  EXPECT_FALSE(dm.transaction().isActive());
  // Its call-log row went with it.
  EXPECT_TRUE(committedRows(QStringLiteral("select * from CALL_LOG")).empty());

  // SaveRoundingAmount no longer commits a transaction it did not start.
  ASSERT_TRUE(dm.StartTransaction());
  dm.SaveRoundingAmount(1, 1, Money::fromUnits(4700), QStringLiteral("20240401"), 99, 7);
  EXPECT_TRUE(dm.transaction().isActive());
  EXPECT_TRUE(committedRows(QStringLiteral("select * from ARREDONDAMENTO")).empty());
  // The test ends the transaction it began, which also drops the rounding amount.
  dm.RollbackTransaction();
}

// Statuses are kept per month and per employee, and both read as "0" as long as nothing has been
// stored.
TEST_F(ZodadDataModuleTest, StatusesBlockedMonthsAndTheRoundingCarry) {
  EXPECT_EQ(dm.GetMonthApurationStatus(1, 1, QStringLiteral("20240301")), QStringLiteral("0"));
  EXPECT_EQ(dm.GetEmployeeApurationStatus(1, 1, QStringLiteral("20240301"), 7), QStringLiteral("0"));
  dm.SetMonthApurationStatus(1, 1, QStringLiteral("20240301"), QStringLiteral("2"));
  dm.SetEmployeeApurationStatus(1, 1, QStringLiteral("20240301"), 7, QStringLiteral("3"));
  EXPECT_EQ(dm.GetMonthApurationStatus(1, 1, QStringLiteral("20240301")), QStringLiteral("2"));
  EXPECT_EQ(dm.GetEmployeeApurationStatus(1, 1, QStringLiteral("20240301"), 7), QStringLiteral("3"));
  // Employee 7's status does not spill over to employee 8 of the same month.
  EXPECT_EQ(dm.GetEmployeeApurationStatus(1, 1, QStringLiteral("20240301"), 8), QStringLiteral("0"));
  // The read sends the status it last sent with "P".
  EXPECT_EQ(calls(QStringLiteral("SP_SITUACAO_APURACAO")).last(), QStringLiteral("1|1|20240301|2|P"));

  // A month that has a status row is not blocked by that alone; the flag in the row decides.
  EXPECT_FALSE(dm.IsMonthBlocked(1, 1, QStringLiteral("20240301")));
  EXPECT_FALSE(dm.IsMonthBlocked(1, 1, QStringLiteral("20240401"))); // no status row
  // The update has no condition, yet it reaches only rows that exist. Branch 2 has no status row
  // and so stays unblocked below.
  pdb.runScript(QStringLiteral("update SITUACAO_APURACAO set ST_BLOQUEADO = 'S';"));
  EXPECT_TRUE(dm.IsMonthBlocked(1, 1, QStringLiteral("20240301")));
  EXPECT_FALSE(dm.IsMonthBlocked(1, 2, QStringLiteral("20240301")));

  dm.SaveRoundingAmount(1, 1, Money::fromUnits(4700), QStringLiteral("20240401"), 99, 7);
  // The same month again: the new amount takes the place of the old one. The carry is then 0.12,
  // not the sum 0.59, while May gets a row of its own.
  dm.SaveRoundingAmount(1, 1, Money::fromUnits(1200), QStringLiteral("20240401"), 99, 7);
  dm.SaveRoundingAmount(1, 1, Money::fromUnits(300), QStringLiteral("20240501"), 99, 7);
  const auto carry = committedRows(
      QStringLiteral("select DT_EXERCICIO, AV_VALOR from ARREDONDAMENTO order by DT_EXERCICIO"));
  ASSERT_EQ(carry.size(), 2u);
  EXPECT_EQ(carry[0].value(1).toMoney(), Money::fromUnits(1200));
  EXPECT_EQ(carry[1].value(0).toString(), QStringLiteral("20240501"));
}

// The date passed in decides between an update and an insert: the date of an existing record
// changes that record, another date adds one. Names and values are parallel lists, matched by
// position.
TEST_F(ZodadDataModuleTest, EmployeeDataUpdatesItsDateOrStartsANewDatedCopy) {
  const auto records = [&] {
    return committedRows(
        QStringLiteral("select FU_EXERCICIO, FU_NOME, ID_CARGO, FU_SALARIO_INDEXADO, FU_CODIGO "
                       "from FUNCIONARIO_DADOS where ID_FUNCIONARIO = 7 order by FU_EXERCICIO"));
  };
  // The date of the record in force: that row changes.
  dm.SaveEmployeeData(1, 1, 7, QDate(2024, 3, 1),
                      {QStringLiteral("FU_SALARIO_INDEXADO"), QStringLiteral("NO_SUCH")},
                      {db::Value(Money::fromInt(2600)), db::Value(1)});
  // A field name the record does not have is passed over without an error, and the salary beside
  // it is still stored. The number of rows stays at two.
  auto rows = records();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].value(3).toMoney(), Money::fromInt(2600));
  EXPECT_EQ(calls(QStringLiteral("SP_UPDATE_FUNCIONARIO_DADOS")), QStringList{"1|1|7|2024-03-01"});

  // Another date: a new row that starts as a copy of the record in force.
  dm.SaveEmployeeData(1, 1, 7, QDate(2024, 6, 1), {QStringLiteral("ID_CARGO")}, {db::Value(4)});
  rows = records();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].value(0).toDate(), QDate(2024, 6, 1));
  EXPECT_EQ(rows[2].value(1).toString(), QStringLiteral("ANA"));
  EXPECT_EQ(rows[2].value(2).toInt(), 4);
  // Only the job was given for June. The salary is the 2600 stored above for March, which shows
  // that the copy starts from the current record and not from the seeded one.
  EXPECT_EQ(rows[2].value(3).toMoney(), Money::fromInt(2600));
  EXPECT_EQ(rows[2].value(4).toInt(), 70);
  EXPECT_EQ(calls(QStringLiteral("SP_INSERT_FUNCIONARIO_DADOS")), QStringList{"1|1|7|2024-06-01"});

  // The cached record was the old one: the next look-up reads again.
  EXPECT_EQ(dm.GetEmployeeField(1, 1, 7, QDate(2024, 6, 1), QStringLiteral("ID_CARGO"), 0).toInt(), 4);
}

// The situation code picks the text and where its dates come from. The function gets no company or
// branch, so these come from the session values set in the fixture.
TEST_F(ZodadDataModuleTest, SituationTextNamesTheSituationAndItsDates) {
  // Employee 20 has two vacations, so the test can tell that the one of 2024 is named. Employee 21
  // has a leave date in the record itself. Codes 14 and 0 are numbers without a text, and X is not
  // a number.
  pdb.runScript(QStringLiteral(R"(
    insert into FUNCIONARIO_DADOS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FU_EXERCICIO, FU_SITUACAO, FU_DTAFASTAMENTO)
      values (1, 1, 20, '2024-01-01', '11', '2024-03-04');
    insert into FERIAS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FE_INICIO_GOZO, FE_FINAL_GOZO)
      values (1, 1, 20, '2023-07-01', '2023-07-30');
    insert into FERIAS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FE_INICIO_GOZO, FE_FINAL_GOZO)
      values (1, 1, 20, '2024-03-04', '2024-04-02');
    insert into FUNCIONARIO_DADOS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FU_EXERCICIO, FU_SITUACAO, FU_DTAFASTAMENTO)
      values (1, 1, 21, '2024-01-01', '3', '2024-02-10');
    insert into FUNCIONARIO_DADOS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FU_EXERCICIO, FU_SITUACAO)
      values (1, 1, 22, '2024-01-01', '14');
    insert into FUNCIONARIO_DADOS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FU_EXERCICIO, FU_SITUACAO)
      values (1, 1, 23, '2024-01-01', '0');
    insert into FUNCIONARIO_DADOS (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, FU_EXERCICIO, FU_SITUACAO)
      values (1, 1, 24, '2024-01-01', 'X');
  )"));
  const QDate march(2024, 3, 1);
  EXPECT_EQ(integration::EmployeeSituationText(dm, 20, march),
            QStringLiteral("Férias 04/03/2024 à 02/04/2024"));
  EXPECT_EQ(integration::EmployeeSituationText(dm, 21, march), QStringLiteral("Acidentado 10/02/2024"));
  // The seeded code is '01' and the one of employee 21 is '3': both forms, with and without a
  // leading zero, are understood.
  EXPECT_EQ(integration::EmployeeSituationText(dm, 7, march), QStringLiteral("Ativo"));
  EXPECT_EQ(integration::EmployeeSituationText(dm, 22, march), QStringLiteral("<<error>>"));
  EXPECT_EQ(integration::EmployeeSituationText(dm, 23, march), QStringLiteral("<<error>>"));
  // A code that is not a number throws, unlike an unknown number, which gives the error text.
  EXPECT_THROW(integration::EmployeeSituationText(dm, 24, march), std::invalid_argument);
  // Six texts were asked for, but the vacation look-up ran for employee 20 alone; the other
  // situations do without it.
  EXPECT_EQ(calls(QStringLiteral("SP_LOCATE_FERIAS")), QStringList{"1|1|20|2024-03-01"});
}

} // namespace
