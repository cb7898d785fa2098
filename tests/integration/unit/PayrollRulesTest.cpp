// The payroll calculation's rules that need no database: where an event
// counts in net pay, the unit shown after a quantity, and the calculation
// record as the event formulas see it.

#include "integration/Apuracao.h"
#include "integration/ApuracaoBindings.h"
#include "integration/PayrollEngine.h"
#include "integration/ZodadDataModule.h"
#include "platform/FormulaEvaluator.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using ld::FormulaError;
using ld::FormulaProgram;
using ld::FormulaValue;
using ld::Money;
using ld::integration::ApuracaoBindings;
using ld::integration::CountsInNetPay;
using ld::integration::PayrollEngine;
using ld::integration::TApuracao;

// Takes only literals that parse with '.' as the decimal separator, since the result is
// dereferenced at once.
Money payrollAmount(const char* text) {
  return *Money::parse(QString::fromLatin1(text), QLatin1Char('.'));
}

// The place code selects a rule, and situation and month decide within it. Place 15 accepts
// situation "3" in month 4, while place 17 accepts that situation and also month 13 with "2" or
// "5".
TEST(CountsInNetPay, FollowsThePlaceCodeAndTheNetFlagInvertsIt) {
  struct Case {
    int place;
    const char* situation;
    // Not limited to the calendar: 13 and 14 are valid inputs, and so is 21, which matches place
    // 21 and nothing else in the table.
    int month;
    bool counts; // with the net flag "S"
  };
  const Case cases[] = {
      // 0: the months 1 to 12 of a situation that is no leave and no thirteenth.
      {0, "2", 1, true},
      {0, "2", 12, true},
      {0, "0", 5, true},
      {0, "2", 13, false},
      {0, "2", 14, false},
      {0, "3", 5, false},
      {0, "4", 5, false},
      {0, "5", 5, false},
      {13, "5", 13, true},
      {13, "2", 13, false},
      {14, "3", 13, true},
      {14, "2", 1, true},
      {15, "3", 4, true},
      {15, "4", 4, false},
      {16, "4", 4, true},
      {16, "3", 4, false},
      // 17 to 20: a leave, or the thirteenth node calculated normally or as thirteenth.
      {17, "3", 6, true},
      {17, "5", 13, true},
      {17, "2", 13, true},
      {17, "2", 6, false},
      {17, "5", 6, false},
      {17, "4", 13, false},
      {18, "4", 6, true},
      {18, "2", 13, true},
      {18, "3", 13, false},
      {18, "2", 12, false},
      {19, "3", 1, true},
      {19, "4", 13, true},
      {19, "2", 13, false},
      {19, "5", 13, false},
      {20, "4", 2, true},
      {20, "5", 13, true},
      {20, "2", 2, false},
      // 1 to 12 and above 20: that month only (14 is not read as January).
      {3, "2", 3, true},
      {3, "3", 3, true},
      {3, "2", 4, false},
      {12, "2", 12, true},
      {1, "2", 14, false},
      {21, "2", 1, false},
      {21, "2", 21, true},
  };
  // Each row is checked three times: with "S", with a null flag that must behave like "S", and
  // with "N", which must give the opposite. Place 3 in month 4 does not count under "S" and
  // therefore counts under "N".
  for (const Case& c : cases) {
    const QString situation = QString::fromLatin1(c.situation);
    EXPECT_EQ(CountsInNetPay(QStringLiteral("S"), c.place, situation, c.month), c.counts)
        << "place " << c.place << ", situation " << c.situation << ", month " << c.month;
    EXPECT_EQ(CountsInNetPay(QString(), c.place, situation, c.month), c.counts)
        << "no flag: place " << c.place;
    EXPECT_EQ(CountsInNetPay(QStringLiteral("N"), c.place, situation, c.month), !c.counts)
        << "net flag N: place " << c.place << ", situation " << c.situation << ", month " << c.month;
  }
}

// Only the first letter matters ("Hx" reads as "H") and its case does too ("h" is unknown). A
// ceiling above zero wins even over an unknown letter, but not over an empty unit, and a negative
// ceiling counts as none.
TEST(PayrollUnitLabel, ByTheUnitsFirstLetterUnlessThereIsACeiling) {
  struct Case {
    const char* unit;
    const char* ceiling;
    const char* label;
  };
  const Case cases[] = {
      {"A", "0", "avo(s)"}, {"C", "0", "cota"},  {"D", "0", "dia(s)"},  {"H", "0", "hr(s)"},
      {"P", "0", "%"},      {"U", "0", "und"},   {"V", "0", "R$"},      {"Hx", "0", "hr(s)"},
      {"X", "0", "<<>>"},   {"h", "0", "<<>>"},  {"H", "0.01", "teto"}, {"X", "5", "teto"},
      {"", "0", "<<>>"},    {"", "100", "<<>>"}, {"H", "-1", "hr(s)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PayrollEngine::UnitLabel(QString::fromLatin1(c.unit), payrollAmount(c.ceiling)),
              QString::fromLatin1(c.label))
        << c.unit << " " << c.ceiling;
}

// Goes through the property table instead of naming each property, so one added to the table is
// exercised without new code here, apart from the count and possibly the last name.
TEST(ApuracaoProperties, EveryPropertyIsReachableByNameInItsType) {
  const auto& properties = TApuracao::properties();
  // An ASSERT, because front() and back() below need a table that is not empty.
  ASSERT_EQ(properties.size(), 32u);
  EXPECT_STREQ(properties.front().name, "Id_funcionario");
  EXPECT_STREQ(properties.back().name, "Ev_SalarioBase");

  TApuracao record;
  // Each property set through the table reads back through the table and
  // lands in its own member, not in a neighbour.
  for (const auto& p : properties) {
    FormulaValue value;
    // The value must hold the type that the table declares for the property, since setProperty
    // refuses most mixtures, as the end of this test shows.
    switch (p.type) {
    case TApuracao::PropertyType::Integer:
      value = qint64(41);
      break;
    case TApuracao::PropertyType::Currency:
      value = payrollAmount("12.3456");
      break;
    case TApuracao::PropertyType::Text:
      // Each text property receives its own name, so two text members swapped in the table show up
      // when the members are read directly.
      value = QString::fromLatin1(p.name);
      break;
    case TApuracao::PropertyType::Boolean:
      value = true;
      break;
    case TApuracao::PropertyType::DateTime:
      value = QDate(2024, 12, 1);
      break;
    }
    // Written in upper case and read in lower case, which proves that the lookup ignores case.
    record.setProperty(QString::fromLatin1(p.name).toUpper(), value);
    EXPECT_EQ(record.property(QString::fromLatin1(p.name).toLower()), value) << p.name;
  }
  // Reads the members themselves: a table entry that both wrote and read the wrong member would
  // pass the loop above.
  EXPECT_EQ(record.Nome, QStringLiteral("Nome"));
  EXPECT_EQ(record.Ev_Ocorrencia, QStringLiteral("Ev_Ocorrencia"));
  EXPECT_EQ(record.Sd_Credor, payrollAmount("12.3456"));
  EXPECT_EQ(record.Cbo, 41);
  EXPECT_TRUE(record.ForceDelete);
  EXPECT_EQ(record.Exercicio, QDate(2024, 12, 1));

  // Whole numbers go into money, whole amounts into integers; nothing else.
  record.setProperty(QStringLiteral("Provento"), qint64(7));
  EXPECT_EQ(record.Provento, Money::fromInt(7));
  record.setProperty(QStringLiteral("Id_Evento"), payrollAmount("9"));
  EXPECT_EQ(record.Id_Evento, 9);
  // 9.5 is not whole, and 2 to the 40th is more than a 32-bit integer holds. Both are refused
  // instead of being rounded or cut.
  EXPECT_THROW(record.setProperty(QStringLiteral("Id_Evento"), payrollAmount("9.5")), FormulaError);
  EXPECT_THROW(record.setProperty(QStringLiteral("Id_Evento"), qint64(1) << 40), FormulaError);
  EXPECT_THROW(record.setProperty(QStringLiteral("Nome"), qint64(1)), FormulaError);
  // An unknown name raises a different exception from a value of the wrong type, so a caller can
  // tell them apart.
  EXPECT_THROW(record.setProperty(QStringLiteral("NoSuchName"), qint64(1)), std::invalid_argument);
  // The refused writes left the earlier 9 in place.
  EXPECT_EQ(record.Id_Evento, 9);
}

// A record as the engine hands it to a formula.
TApuracao formulaRecord() {
  // Provento, Desconto and the other results are left at their defaults, so a value found in them
  // after a run was written by the formula.
  TApuracao r;
  r.Id_Evento = 7;
  r.Qtd = payrollAmount("10");
  r.Percent = payrollAmount("7.5");
  r.Base = payrollAmount("1500");
  r.Salario = payrollAmount("2000");
  r.Lancamento = QStringLiteral("A");
  r.Ev_Operacao = QStringLiteral("P");
  r.Situacao = QStringLiteral("2");
  return r;
}

// Compiles and runs against the same bindings, because names are resolved while compiling and
// values are read while running. Results land in the caller's record.
void runFormula(TApuracao& record, const QString& source) {
  ApuracaoBindings bindings(record);
  FormulaProgram::compile(source, bindings).run(bindings);
}

// Names work in any case, with or without the "Apuracao." prefix, and a statement sees what the
// one before it wrote: Provento becomes 10 * 2 = 20, so Desconto is 20 / 4 = 5. In the Teto case
// 1500 / 7 rounds to 214.29, below 300, so Max gives 300.
TEST(ApuracaoFormulas, ReadAndWriteTheRecordByItsNames) {
  struct Case {
    const char* source;
    const char* property;
    FormulaValue expected;
  };
  const Case cases[] = {
      {"Provento := Base * Percent / 100", "Provento", payrollAmount("112.5")},
      {"apuracao.PROVENTO := QTD * 2; Desconto := Apuracao.Provento / 4", "Desconto", payrollAmount("5")},
      {"if Situacao = '2' then Provento := Salario else Provento := 0", "Provento", payrollAmount("2000")},
      {"if Situacao <> '2' then Provento := Salario else Provento := 1", "Provento", payrollAmount("1")},
      {"if (Ev_Operacao = 'P') and (Lancamento = 'A') then Ev_Ocorrencia := 'H'", "Ev_Ocorrencia",
       QStringLiteral("H")},
      {"begin Sd_Credor := Round(Base / 7, 2); Teto := Max(Sd_Credor, 300) end", "Teto",
       payrollAmount("300")},
      {"ForceDelete := Qtd = 10", "ForceDelete", true},
      {"Id_Tabela := Id_Evento * 3", "Id_Tabela", qint64(21)},
      {"{ nada } if Exercicio > Exercicio then Nome := 'x' else Nome := 'y'", "Nome", QStringLiteral("y")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // A new record for each formula, as running one changes it.
    TApuracao record = formulaRecord();
    runFormula(record, QString::fromUtf8(c.source));
    EXPECT_EQ(record.property(QString::fromLatin1(c.property)), c.expected);
  }
}

// Each source begins with a valid assignment, so a formula run statement by statement would leave
// a trace in Provento before reaching the bad part.
TEST(ApuracaoFormulas, UnknownNamesAndRoutinesAreRefusedBeforeAnythingRuns) {
  const char* const sources[] = {
      "Provento := 1; Desconto := Valor",
      "Provento := 1; ShowMessage('x')",
      "Provento := 1; Folha.Provento := 2",
      "Provento := 1; Desconto := Apuracao.Calcula(1)",
      "Provento := 1; while Qtd > 0 do Qtd := Qtd - 1",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    TApuracao record = formulaRecord();
    // Caught by hand rather than with EXPECT_THROW because the message is checked as well: it has
    // to give the line of the error.
    try {
      runFormula(record, QString::fromLatin1(source));
      ADD_FAILURE() << "accepted";
    } catch (const FormulaError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("linha 1"))) << e.message().toStdString();
    }
    // Provento starts at zero in formulaRecord and would be 1 had the first assignment run.
    EXPECT_EQ(record.Provento, Money()); // the first statement never ran
  }
}

// Money does not go into text, and 1500 / 7 is not a whole amount, so it cannot go into the
// integer Id_Evento, which keeps its 7.
TEST(ApuracaoFormulas, AValueOfAnotherTypeStopsTheRun) {
  TApuracao record = formulaRecord();
  EXPECT_THROW(runFormula(record, QStringLiteral("Nome := Qtd")), FormulaError);
  EXPECT_THROW(runFormula(record, QStringLiteral("Id_Evento := Base / 7")), FormulaError);
  EXPECT_EQ(record.Id_Evento, 7);
}

} // namespace
