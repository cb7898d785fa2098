// The payroll calculation on a stand-in payroll database: events calculated
// in the occurrence order with their bases, dependents recalculated after a
// typed value, what a calculated employee keeps, the deletion a formula
// asks for, the refused cycle of incidences, the failures of a formula and
// its file, and the totals.

#include "integration/PayrollEngine.h"
#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "integration/FormulaFile.h"
#include "integration/ZodadDataModule.h"
#include "platform/db/Statement.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SiblingDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld;
using integration::EventSource;
using integration::PayrollEngine;
using integration::TApuracao;
using integration::TEvento;
using integration::TsysDataModules_Zodad;

namespace {

// P1 the salary (type "001"), P2 overtime by the hour, D1 a discount of 10 %
// of its base; P2 incides on D1. Employee 7 has occurrences of all three in
// March 2024.
const char* const kEngineRows = R"SQL(
insert into FORMULA (ID_FORMULA, FO_FORMULA) values (1, 'Provento := Base');
insert into FORMULA (ID_FORMULA, FO_FORMULA) values (2, 'Provento := Qtd * 10; Ev_Ocorrencia := ''H''');
insert into FORMULA (ID_FORMULA, FO_FORMULA) values (3, 'Desconto := Round(Base * 10 / 100, 2); Ev_Ocorrencia := ''P''');
insert into FORMULA (ID_FORMULA, FO_FORMULA) values (4, 'Provento := 50; ForceDelete := Qtd > 0');
insert into FORMULA (ID_FORMULA, FO_FORMULA) values (5, 'Provento := 1 / (Qtd - Qtd)');
insert into FORMULA (ID_FORMULA, FO_FORMULA) values (6, 'Provento := 1');
insert into FORMULA (ID_FORMULA, FO_FORMULA) values (7, 'Provento := Qtd / 3');
insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_OCORRENCIA, EV_ORDEM, ID_FORMULA)
  values (1, 'SALARIO', 'P', '001', 'V', 1, 1);
insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_OCORRENCIA, EV_ORDEM, ID_FORMULA)
  values (2, 'HORAS EXTRAS', 'P', '002', 'H', 2, 2);
insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_OCORRENCIA, EV_ORDEM, ID_FORMULA)
  values (3, 'DESCONTO', 'D', '003', 'P', 1, 3);
insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_ORDEM, ID_FORMULA, EV_REPROCESSAR)
  values (4, 'AJUSTE', 'P', '004', 9, 4, 'S');
insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, ID_FORMULA) values (5, 'QUEBRA', 'P', '005', 5);
insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, ID_FORMULA) values (6, 'SEM ARQUIVO', 'P', '006', 6);
insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, ID_FORMULA) values (7, 'EDITADO', 'P', '007', 7);
insert into INCIDENCIA (ID_EVENTO, ID_INCIDENCIA, IN_TIPO) values (2, 3, '0');
insert into OCORRENCIA (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, OC_VIGORA, OC_QTDE, OC_VALOR, OC_REPETIR)
  values (1, 1, 7, 1, '2024-01-01', 0, 0, 0);
insert into OCORRENCIA (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, OC_VIGORA, OC_QTDE, OC_VALOR, OC_REPETIR)
  values (1, 1, 7, 2, '2024-02-01', 3, 0, 5);
insert into OCORRENCIA (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, OC_VIGORA, OC_QTDE, OC_VALOR, OC_REPETIR)
  values (1, 1, 7, 3, '2024-01-01', 0, 0, 0);
)SQL";

// Runs the engine over a payroll database filled with kEngineRows, formula files in a temporary
// directory and one employee in memory. A test changes rows by script, then calls start so that
// the register is read with those changes, loads a list from occurrences or from stored results,
// and calculates it or types values into it. Results are checked in the engine's list and totals
// and, through a second connection, in the rows of ZODAD.
class PayrollEngineTest : public ::testing::Test {
protected:
  // The members are already built when this body runs, so the data module and the engine exist
  // before the rows and the session values do. The executable directory must be set before the
  // formulas are loaded, because the formula files are looked up under it.
  PayrollEngineTest() {
    pdb.runScript(QString::fromUtf8(kEngineRows));
    control.Empresa = 1;
    control.Estabelecimento = 1;
    control.UserId = 9;
    control.setExecutableDir(exeDir.path());
    employee.Id_funcionario = 7;
    employee.Id_Departamento = 3;
    employee.Nome = QStringLiteral("ANA");
    employee.Exercicio = QDate(2024, 3, 1);
    employee.StrExercicio = QStringLiteral("20240301");
    employee.Salario = Money::fromInt(2000);
    employee.Situacao = QStringLiteral("0");
    // Formula 6 is left out on purpose: event 6 then has a formula in the database but no file,
    // which the failure test relies on.
    for (int formula = 1; formula <= 7; ++formula)
      if (formula != 6) engine.LoadFormula(formula, true);
  }

  // Loads the register and selects the employee with its status image
  // (3 not calculated, 5 calculated) on the March node.
  void start(int image) {
    // A script that changes EVENTO or INCIDENCIA has to run before this call to be seen. The
    // engine is given the address of the employee and writes amounts into it, so the member must
    // live as long as the selection.
    engine.LoadSetup(2024);
    engine.SelectEmployee(&employee, image, 3);
  }

  // Every computed event of the list through the calculation, in order, as
  // the month run goes.
  void calculateList() {
    // CalculateEvent returns true when the event was deleted from the list. The next event has
    // then moved into the same position, so advancing would skip it; the row count is read again
    // on each turn because the list can change its length.
    int position = 0;
    while (position < engine.ListEvento().rowCount()) {
      const auto event = engine.ListEvento().eventAt(position);
      if (!engine.CalculateEvent(event, true, false)) ++position;
    }
  }

  // Reads through a connection and a transaction of its own rather than the engine's, so the
  // checks see what another session would see of the stored rows.
  std::vector<db::Row> rows(const QString& sql) {
    auto other = pdb.connect();
    db::TransactionGuard tx(*other);
    db::Statement st(*other, *tx, sql);
    st.open(*tx);
    return st.fetchAll();
  }

  // Provento, Desconto, Base and unit of the stored row of an event.
  QString stored(int event) {
    // The employee and March 2024 are fixed in the query, so this does not serve a test that works
    // in another exercise.
    const auto found =
        rows(QStringLiteral("select FH_PROVENTO, FH_DESCONTO, FH_BASE, FHTIPO_OCORRENCIA from ZODAD "
                            "where ID_FUNCIONARIO = 7 and FH_EXERCICIO = '20240301' and ID_EVENTO = ") +
             QString::number(event));
    // Lets a test tell a deleted or never stored row from one whose amounts are 0.
    if (found.empty()) return QStringLiteral("none");
    const auto& r = found.front();
    // The amounts get two decimals and a point, whereas the list texts use a comma. The unit is
    // trimmed, so a blank one leaves an empty last field, as in "2000.00|0.00|2000.00|".
    return QStringList{r.value(0).toMoney().toString(2, QLatin1Char('.')),
                       r.value(1).toMoney().toString(2, QLatin1Char('.')),
                       r.value(2).toMoney().toString(2, QLatin1Char('.')), r.value(3).toString().trimmed()}
        .join(QLatin1Char('|'));
  }

  // Gives an empty string when the action throws nothing, so comparing the result with an expected
  // message also fails if no error was raised.
  QString errorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      return db::errorMessage(e);
    }
    return QString();
  }

  // The order of the members matters: each one is built from those above it and destroyed before
  // them. The engine goes before its data module, that before the connection, and the connection
  // before the database.
  QTemporaryDir exeDir;
  test::SiblingDatabase pdb{test::Sibling::Payroll};
  std::unique_ptr<db::Connection> conn = pdb.connect();
  fw::TsysControl control;
  TsysDataModules_Zodad dm{*conn, control};
  PayrollEngine engine{dm};
  TApuracao employee;
};

TEST_F(PayrollEngineTest, ADiscountsBaseIsWhatIncidesOnItAndTheSalaryOnlyWhenItAsks) {
  struct Case {
    const char* salarioBase; // D1's EV_SALARIO_BASE
    const char* discountRow;
  };
  // P2 gives 3 hours * 10 = 30, and 10 % of that is 3.00. With 'S' the salary joins the base: 2000
  // + 30 = 2030, and the discount is 203.00.
  const Case cases[] = {{"N", "0.00|3.00|30.00|P"}, {"S", "0.00|203.00|2030.00|P"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.salarioBase);
    // The stored rows are cleared so that the second case starts uncalculated as well, and the
    // script runs before start because that is where the changed flag is read.
    pdb.runScript(
        QStringLiteral("delete from ZODAD; update EVENTO set EV_SALARIO_BASE = '%1' where ID_EVENTO = 3;")
            .arg(QString::fromLatin1(c.salarioBase)));
    start(3);
    engine.LoadEmployeeEvents(engine.OpenOccurrences(QStringLiteral("N")), EventSource::Occurrences);
    ASSERT_EQ(engine.ListEvento().rowCount(), 3);
    // P2's row shows its quantity, where its repeating occurrence stands and the unit.
    EXPECT_EQ(engine.ListEvento().rowData(1).texts,
              (QStringList{"002", "HORAS EXTRAS", "3,00", "2/5 hr(s)", "", "", ""}));
    // The order of the list decides the result: D1 stands after P2, although its EV_ORDEM is
    // lower, so the 30 is there when D1 collects its base.
    calculateList();

    // The salary event's base is the employee's Salario. Its unit stays empty although EVENTO has
    // 'V' for it; formula 1 sets no Ev_Ocorrencia, while formulas 2 and 3 do.
    EXPECT_EQ(stored(1), QStringLiteral("2000.00|0.00|2000.00|"));
    EXPECT_EQ(stored(2), QStringLiteral("30.00|0.00|0.00|H"));
    EXPECT_EQ(stored(3), QString::fromLatin1(c.discountRow));
    // Refreshed after the calculation: the amounts, and the unit alone.
    EXPECT_EQ(engine.ListEvento().rowData(1).texts,
              (QStringList{"002", "HORAS EXTRAS", "3,00", "hr(s)", "30,00", "", ""}));
    EXPECT_EQ(engine.ListEvento().rowData(1).stateImage, 17); // computed, not recomputed when calculated
  }
}

TEST_F(PayrollEngineTest, ATypedQuantityRecalculatesItsDependentsAndTheTotals) {
  start(3);
  engine.LoadEmployeeEvents(engine.OpenOccurrences(QStringLiteral("N")), EventSource::Occurrences);
  calculateList();

  // The typed values go to the current event, so it has to be chosen first. The quantity 4 gives
  // 40 for P2, and the incidence carries this to D1: base 40, discount 4.
  engine.setCurrentEvent(engine.FindEvent(2));
  engine.ApplyTypedValues(Money::fromInt(4), Money(), Money());
  EXPECT_EQ(stored(2), QStringLiteral("40.00|0.00|0.00|H"));
  EXPECT_EQ(stored(3), QStringLiteral("0.00|4.00|40.00|P"));
  // Each event calculated in the chain adds its number between underscores, the typed one first
  // and then its dependent.
  EXPECT_EQ(engine.trace(), QStringLiteral("_2__3_"));
  // The salary of 2000 was not recalculated but counts: 2000 + 40 = 2040, less 4 leaves 2036.
  EXPECT_EQ(engine.totals().TotProvento, Money::fromInt(2040));
  EXPECT_EQ(engine.totals().TotDesconto, Money::fromInt(4));
  EXPECT_EQ(engine.totals().Liquido, Money::fromInt(2036));
  EXPECT_EQ(engine.ListEvento().rowData(2).texts.at(5), QStringLiteral("4,00"));

  // A typed value that leaves the event empty deletes it; the dependent
  // follows with a base of 0.
  engine.ApplyTypedValues(Money(), Money(), Money());
  // Quantity 0 gives P2 nothing, and 10 % of a base of 0 gives D1 nothing, so both rows go and
  // only the salary is left in the list. The current event is null afterwards, and another one
  // must be chosen before typing again.
  EXPECT_EQ(stored(2), QStringLiteral("none"));
  EXPECT_EQ(stored(3), QStringLiteral("none"));
  EXPECT_EQ(engine.currentEvent(), nullptr);
  EXPECT_EQ(engine.ListEvento().rowCount(), 1);
  EXPECT_EQ(engine.totals().Liquido, Money::fromInt(2000));
}

TEST_F(PayrollEngineTest, ACalculatedEmployeeKeepsAmountsUnlessTheEventIsRecomputed) {
  struct Case {
    const char* reprocessar;
    bool ignored; // listed in OCORRENCIA_IGNORAR from February on
    const char* expected;
  };
  // The stored row has 77 over a base of 12 with quantity 3. Without recomputing, the 77 stays but
  // the base becomes 0, as nothing incides on P2. Recomputing gives 3 * 10 = 30. An ignored event
  // keeps even its base of 12, in spite of the 'S'.
  const Case cases[] = {
      {"N", false, "77.00|0.00|0.00|H"},
      {"S", false, "30.00|0.00|0.00|H"},
      {"S", true, "77.00|0.00|12.00|H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reprocessar) + (c.ignored ? " ignored" : ""));
    // Clearing INCIDENCIA leaves P2 without dependents, and clearing CALL_LOG makes the count
    // below cover this case alone.
    pdb.runScript(
        QStringLiteral(
            "delete from ZODAD; delete from OCORRENCIA_IGNORAR; delete from CALL_LOG; delete from "
            "INCIDENCIA; "
            "update EVENTO set EV_REPROCESSAR = '%1' where ID_EVENTO = 2; "
            "insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_BASE, "
            "FH_PROVENTO, FH_QTDE, FH_LANCAMENTO, FHTIPO_OCORRENCIA) "
            "values (1, 1, 7, 2, '20240301', 12, 77, 3, 'A', 'H');")
            .arg(QString::fromLatin1(c.reprocessar)));
    if (c.ignored)
      pdb.runScript(QStringLiteral("insert into OCORRENCIA_IGNORAR (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, "
                                   "ID_EVENTO, OC_VIGORA) values (1, 1, 7, 2, '2024-02-01');"));
    start(5);
    // The list comes from ZODAD here, so it has the one stored event, although the employee has
    // three occurrences.
    engine.LoadEmployeeEvents(engine.OpenResults(), EventSource::Results);
    ASSERT_EQ(engine.ListEvento().rowCount(), 1);
    calculateList();
    EXPECT_EQ(stored(2), QString::fromLatin1(c.expected));
    // One call of SP_APURACAO is logged in each case, the ignored one included, so the number of
    // calls does not show whether an amount was changed.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from CALL_LOG where PROC_NAME = 'SP_APURACAO'"))
                  .at(0)
                  .value(0)
                  .toInt(),
              1);
  }
}

TEST_F(PayrollEngineTest, ADependentIsCalculatedOnlyInTheMonthsItsCodeNames) {
  struct Case {
    int exibir;
    int month; // the month node: 13 thirteenth salary, 14 next January
    const char* situation;
    bool calculated;
  };
  // EV_EXIBIR holds either a month number or a code above 12. Code 3 passes in March and 4 does
  // not; code 1 also passes on node 14, which counts as January. Code 14 is not tied to node 14,
  // since it passes in March too. Codes 15 to 20 depend on the situation, the thirteenth salary
  // node or both: 17 takes node 13 or situation 3, while 19 takes situation 3 but refuses node 13.
  const Case cases[] = {
      {14, 3, "0", true},  {13, 3, "0", false},  {13, 13, "5", true},  {17, 13, "5", true},
      {17, 3, "3", true},  {17, 3, "4", false},  {18, 3, "4", true},   {18, 3, "3", false},
      {19, 3, "3", true},  {19, 13, "5", false}, {20, 13, "5", true},  {20, 3, "4", true},
      {20, 3, "2", false}, {15, 3, "3", true},   {15, 3, "4", false},  {16, 3, "4", true},
      {0, 3, "0", true},   {0, 13, "5", false},  {3, 3, "0", true},    {4, 3, "0", false},
      {1, 14, "0", true},  {14, 14, "0", true},  {12, 14, "0", false},
  };
  // Only P2 keeps its occurrence, so D1 can enter the list only as a dependent of P2.
  pdb.runScript(QStringLiteral("delete from OCORRENCIA where ID_EVENTO <> 2;"));
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("Exibir %1, month %2, situation %3")
                     .arg(c.exibir)
                     .arg(c.month)
                     .arg(QString::fromLatin1(c.situation))
                     .toStdString());
    pdb.runScript(QStringLiteral("delete from ZODAD; update EVENTO set EV_EXIBIR = %1 where ID_EVENTO = 3;")
                      .arg(c.exibir));
    employee.Situacao = QString::fromLatin1(c.situation);
    engine.LoadSetup(2024);
    // Called directly because start always selects node 3. The employee's exercise stays March
    // 2024 even for nodes 13 and 14, which is why stored still finds the row.
    engine.SelectEmployee(&employee, 3, c.month);
    engine.LoadEmployeeEvents(engine.OpenOccurrences(QStringLiteral("N")), EventSource::Occurrences);
    engine.setCurrentEvent(engine.FindEvent(2));
    engine.ApplyTypedValues(Money::fromInt(1), Money(), Money());
    // One hour gives P2 10, so a calculated D1 has base 10 and discount 1. When its code refuses
    // the month, D1 is neither stored nor added to the list.
    EXPECT_EQ(stored(3), c.calculated ? QStringLiteral("0.00|1.00|10.00|P") : QStringLiteral("none"));
    EXPECT_EQ(engine.FindEvent(3) != nullptr, c.calculated);
  }
}

TEST_F(PayrollEngineTest, AFormulaSettingForceDeleteDeletesTheStoredRow) {
  pdb.runScript(QStringLiteral("insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, "
                               "FH_EXERCICIO, FH_PROVENTO, FH_QTDE, "
                               "FH_LANCAMENTO) values (1, 1, 7, 4, '20240301', 80, 2, 'A');"));
  start(5);
  engine.LoadEmployeeEvents(engine.OpenResults(), EventSource::Results);
  ASSERT_EQ(engine.ListEvento().rowCount(), 1);
  // Formula 4 sets ForceDelete when Qtd > 0, and the stored quantity is 2, so the row goes
  // although the formula also gives 50. The event has EV_REPROCESSAR 'S', so its formula runs even
  // for a calculated employee.
  EXPECT_TRUE(engine.CalculateEvent(engine.FindEvent(4), true, false));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from ZODAD")).at(0).value(0).toInt(), 0);
  EXPECT_EQ(engine.ListEvento().rowCount(), 0);
}

TEST_F(PayrollEngineTest, ACycleOfIncidencesIsRefusedWithTheTrace) {
  // Together with the fixture's incidence of 2 on 3 this closes the circle 2, 3, 2.
  pdb.runScript(
      QStringLiteral("insert into INCIDENCIA (ID_EVENTO, ID_INCIDENCIA, IN_TIPO) values (3, 2, '0');"
                     "delete from OCORRENCIA where ID_EVENTO <> 2;"));
  start(3);
  engine.LoadEmployeeEvents(engine.OpenOccurrences(QStringLiteral("N")), EventSource::Occurrences);
  ASSERT_EQ(engine.ListEvento().rowCount(), 1);
  engine.setCurrentEvent(engine.FindEvent(2));
  // The chain gets through 2 and 3 and is refused when it comes back to 2, so the trace in the
  // message names each of them once.
  EXPECT_EQ(errorOf([&] { engine.ApplyTypedValues(Money::fromInt(2), Money(), Money()); }),
            QStringLiteral("Recursividade inválida de eventos !\n\r_2__3_"));
  // What was stored before the refusal stays stored.
  EXPECT_EQ(stored(2), QStringLiteral("20.00|0.00|0.00|H"));
  EXPECT_EQ(stored(3), QStringLiteral("0.00|2.00|20.00|P"));

  // The next calculation starts its own trace.
  pdb.runScript(QStringLiteral("delete from INCIDENCIA where ID_EVENTO = 3;"));
  // The register is read again to drop the deleted incidence. The employee and the list outlast
  // this, so event 2 is found without loading them anew.
  engine.LoadSetup(2024);
  engine.setCurrentEvent(engine.FindEvent(2));
  engine.ApplyTypedValues(Money::fromInt(1), Money(), Money());
  EXPECT_EQ(engine.trace(), QStringLiteral("_2__3_"));
}

TEST_F(PayrollEngineTest, FormulaFailuresNameTheEventAndLeaveItsValues) {
  // The new text is as long as the old one, so the edited file differs in content but not in size.
  // It is emptied before the write and closed before the engine reads it.
  const QString path7 = integration::FormulaFilePath(control.executableDir(), 7);
  QFile edited(path7);
  ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
  QByteArray contents = edited.readAll();
  contents.replace("Qtd / 3", "Qtd / 4");
  edited.resize(0);
  edited.write(contents);
  edited.close();

  start(3);
  struct Case {
    int event;
    QString message; // the evaluator's own message also says where, after this
  };
  // Event 5 divides by Qtd - Qtd, which is 0 for any quantity; event 6 has no file; event 7 has
  // the file edited above, which is refused instead of being run.
  const Case cases[] = {
      {5,
       QStringLiteral("Falha ao executar a fórmula do evento [5]-[QUEBRA] !\nDivisão por zero na linha 1")},
      {6, QStringLiteral("Falha ao executar a fórmula do evento [6]-[SEM ARQUIVO] !\nArquivo de fórmula não "
                         "encontrado [") +
              integration::FormulaFilePath(control.executableDir(), 6) + QStringLiteral("] !")},
      {7,
       QStringLiteral("Falha ao executar a fórmula do evento [7]-[EDITADO] !\nUnable to load file ") + path7},
  };
  for (const Case& c : cases) {
    // The event is made from the register alone and never joins the list. The 11 and the 3 are
    // marks: a failed formula must hand nothing back, so both are found unchanged.
    auto event = engine.CreateEvento(c.event);
    event->Qtd = Money::fromInt(3);
    event->Provento = Money::fromInt(11);
    const QString message = errorOf([&] { engine.RunEventFormula(*event); });
    EXPECT_EQ(message.left(c.message.size()), c.message);
    // The message is two lines, the event and the cause, with whatever the evaluator adds kept on
    // the second.
    EXPECT_EQ(message.count(QLatin1Char('\n')), 1) << message.toStdString();
    EXPECT_EQ(event->Provento, Money::fromInt(11));
    EXPECT_EQ(event->Qtd, Money::fromInt(3));
  }
  try {
    // An event number missing from the register raises an error instead of giving a null event.
    engine.CreateEvento(777);
    ADD_FAILURE() << "created";
  } catch (const EsysDatabaseError& e) {
    EXPECT_EQ(db::errorMessage(e), QStringLiteral("Falha ! CreateEvento pesquisa [777] !"));
  }
}

TEST_F(PayrollEngineTest, TheResultsAreRoundedToTwoDecimalsWhenTakenBack) {
  pdb.runScript(QStringLiteral("update FORMULA set FO_FORMULA = 'Provento := Qtd / 3; Sd_Credor := 0.005; "
                               "Teto := 1.2349; Percent := 0.3333' where ID_FORMULA = 7;"));
  // The formula text was changed in the database, so its file has to be written again before the
  // event can run it.
  engine.LoadFormula(7, true);
  start(3);
  auto event = engine.CreateEvento(7);
  event->Qtd = Money::fromInt(2);
  engine.RunEventFormula(*event);
  // Money counts in ten-thousandths: 2 / 3 comes back as 0.67, or 6700 units. The half in 0.005
  // goes up to 0.01, and 1.2349 goes down to 1.23.
  EXPECT_EQ(event->Provento, Money::fromUnits(6700));
  EXPECT_EQ(event->Saldo, Money::fromUnits(100));
  EXPECT_EQ(event->Teto, Money::fromUnits(12300));
  EXPECT_EQ(event->Percent, Money::fromUnits(3333)); // not an amount: as the formula left it
  // The employee's own amount is not rounded: it keeps 0.6667 where the event has 0.67.
  EXPECT_EQ(employee.Provento, Money::fromUnits(6667));
}

TEST_F(PayrollEngineTest, TotalsAreTheSameWhenLoadedAndWhenRecalculated) {
  pdb.runScript(QStringLiteral(R"(
    insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_SUB_TOTAL, EV_LIQUIDO_LOCAL)
      values (8, 'PREMIO', 'P', '002', 'N', 14);
    insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_LIQUIDO_LOCAL) values (9, 'IRRF', 'D', '091', 0);
    insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO) values (10, 'INSS', 'D', '034');
    insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_LIQUIDO_LOCAL) values (11, 'JANEIRO', 'P', '011', 1);
    insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO, EV_LIQUIDO_LOCAL, EV_LIQUIDO)
      values (12, 'FORA', 'P', '012', 14, 'N');
    insert into EVENTO (ID_EVENTO, EV_TITULO, EV_OPERACAO, EV_TIPO) values (13, 'FGTS', 'P', '083');
    insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_PROVENTO) values (1, 1, 7, 1, '20250101', 2000);
    insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_PROVENTO) values (1, 1, 7, 8, '20250101', 100);
    insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_DESCONTO, FH_BASE) values (1, 1, 7, 9, '20250101', 50, 1500);
    insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_DESCONTO, FH_BASE) values (1, 1, 7, 10, '20250101', 200, 2100);
    insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_PROVENTO) values (1, 1, 7, 11, '20250101', 10);
    insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_PROVENTO) values (1, 1, 7, 12, '20250101', 1000);
    insert into ZODAD (ID_EMPRESA, ID_FILIAL, ID_FUNCIONARIO, ID_EVENTO, FH_EXERCICIO, FH_PROVENTO, FH_BASE) values (1, 1, 7, 13, '20250101', 0, 2110);
  )"));
  // Both forms of the date must change together, as the stored rows are keyed by the text form
  // 20250101. The setup stays that of 2024, whose node 14 this January is.
  employee.Exercicio = QDate(2025, 1, 1);
  employee.StrExercicio = QStringLiteral("20250101");
  employee.Situacao = QStringLiteral("2");
  engine.LoadSetup(2024);
  engine.SelectEmployee(&employee, 5, 14); // the next January counts as month 1
  engine.LoadEmployeeEvents(engine.OpenResults(), EventSource::Results);
  // All seven rows are listed, including those that count in no total; nothing is calculated here,
  // so the totals come from the stored amounts.
  ASSERT_EQ(engine.ListEvento().rowCount(), 7);

  const auto check = [&] {
    const auto& t = engine.totals();
    // The earnings are 2000 + 10. Event 12 with its 1000 is left out of this total and of the net,
    // while the premium counts in the net only: 2010 + 100 - 250 = 1860.
    EXPECT_EQ(t.TotProvento, Money::fromInt(2010)); // the premium is no sub-total
    EXPECT_EQ(t.TotDesconto, Money::fromInt(250));
    EXPECT_EQ(t.Liquido, Money::fromInt(1860));
    // These three are bases, not amounts: 2100 is the base of event 10, whose discount is 200, and
    // the other two are the bases of events 9 and 13.
    EXPECT_EQ(t.INSS, Money::fromInt(2100));
    EXPECT_EQ(t.BaseIRRF, Money::fromInt(1500));
    EXPECT_EQ(t.BaseFGTS, Money::fromInt(2110));
  };
  check();
  // The first check reads the totals made while loading; this builds them again from the list, and
  // a sum that started from the old totals would double them.
  engine.RecalcTotals();
  check();
}

} // namespace
