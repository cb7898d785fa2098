/*
 * Checks the small statement language built on top of the expressions: assignments, conditions,
 * blocks and a closed list of functions. A source is first compiled against a set of named
 * bindings, which settles names and kinds, and then run on bindings, which it reads and changes.
 * Most tests take a fresh record of bindings, run one source and compare either a value read back
 * or the error message. The rest cover nesting limits, long or random texts, syntax checks without
 * bindings, and reuse of a compiled program.
 */
#include "platform/FormulaStatements.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

using ld::FormulaBindings;
using ld::FormulaError;
using ld::FormulaEvaluator;
using ld::FormulaProgram;
using ld::FormulaValue;
using ld::MapFormulaBindings;
using ld::Money;

namespace {

// The parse result is dereferenced without a test, so the text must be a valid amount with "." as
// the decimal point, as the literals in these tests are.
Money moneyOf(const char* text) {
  return *Money::parse(QString::fromLatin1(text), QLatin1Char('.'));
}

// A calculation record like the payroll's: money, whole numbers, texts, a
// flag and dates, reachable bare or as "Apuracao.Name".
MapFormulaBindings payrollRecord() {
  // The list holds the prefixes under which the names may also be written; with another prefix, as
  // in "Folha.Provento", a name counts as undefined.
  MapFormulaBindings b({QStringLiteral("Apuracao")});
  b.bind(QStringLiteral("Qtd"), moneyOf("10"));
  b.bind(QStringLiteral("Percent"), moneyOf("7.5"));
  b.bind(QStringLiteral("Base"), moneyOf("1500"));
  // The zero amounts are targets for assignments, and a test can tell from a remaining zero that a
  // statement did not run.
  b.bind(QStringLiteral("Provento"), Money());
  b.bind(QStringLiteral("Desconto"), Money());
  b.bind(QStringLiteral("Teto"), Money());
  // The type of the bound value fixes the kind of the name. The explicit qint64 makes this a whole
  // number, which refuses decimals on assignment, where a Money would accept them.
  b.bind(QStringLiteral("Id_Evento"), qint64(7));
  b.bind(QStringLiteral("Contador"), qint64(0));
  b.bind(QStringLiteral("Lancamento"), QStringLiteral("A"));
  // An empty text still gives the name the text kind, so only texts can be assigned to it.
  b.bind(QStringLiteral("Ev_Ocorrencia"), QString());
  b.bind(QStringLiteral("ForceDelete"), false);
  b.bind(QStringLiteral("Exercicio"), QDate(2024, 3, 1));
  b.bind(QStringLiteral("Admissao"), QDate(2023, 12, 15));
  return b;
}

QString shownValue(const FormulaValue& v) {
  // The case numbers follow the order of the alternatives in FormulaValue: money, whole number,
  // text, flag, date. If that order changes, these cases must change with it, or std::get throws
  // on the wrong alternative.
  switch (v.index()) {
  case 0:
    return std::get<Money>(v).toString(4, QLatin1Char('.'));
  case 1:
    return QString::number(std::get<qint64>(v));
  case 2:
    // The quotes keep an empty text visible as '' and tell the text '7' from the whole number 7.
    return QLatin1Char('\'') + std::get<QString>(v) + QLatin1Char('\'');
  case 3:
    return std::get<bool>(v) ? QStringLiteral("true") : QStringLiteral("false");
  default:
    return std::get<QDate>(v).toString(Qt::ISODate);
  }
}

void runOn(FormulaBindings& b, const QString& source) {
  // The same bindings serve both steps: compiling looks up names and kinds in them, and running
  // reads and assigns their values. A compile error leaves them untouched because run is then not
  // reached.
  FormulaProgram::compile(source, b).run(b);
}

// The error a source gives (compiled and run on `b`), or "" when it runs.
QString statementErrorOf(FormulaBindings& b, const QString& source) {
  try {
    // This covers both stages, so an error from compiling and one from running come back in the
    // same form.
    runOn(b, source);
  } catch (const FormulaError& e) {
    return e.message();
  }
  return QString();
}

struct StatementRunCase {
  const char* source;
  const char* name;     // a name read back after the run
  const char* expected; // as shownValue()
};

TEST(FormulaStatements, RunsAssignmentsConditionsAndBlocks) {
  // Several rows pin down grouping. "-Qtd * -2" gives 20, as a minus may follow an operator here
  // although the plain evaluator refuses "2 * -3". "Qtd > 5 and not ForceDelete or false" needs no
  // parentheses, because comparisons bind tighter than "and", and "and" tighter than "or".
  // Division keeps its fraction even for whole numbers: 7 / 2 * 2 is 3.5 * 2 = 7, which fits
  // Contador.
  const StatementRunCase cases[] = {
      {"Provento := Base * Percent / 100", "Provento", "112.5000"},
      {"Provento := 1; Desconto := Provento + 1.25;", "Desconto", "2.2500"},
      {"Provento := 2 + 3 * 4 - 10 / 4", "Provento", "11.5000"},
      {"Provento := -Qtd * -2", "Provento", "20.0000"},
      {"Provento := -2 ^ 2", "Provento", "-4.0000"},
      {"if Qtd > 5 then Provento := 1 else Provento := 2", "Provento", "1.0000"},
      {"if Qtd > 50 then Provento := 1 else Provento := 2", "Provento", "2.0000"},
      {"if Qtd > 0 then begin Provento := 1; Desconto := 2 end else Teto := 3;", "Desconto", "2.0000"},
      {"if Qtd < 0 then begin Provento := 1; Desconto := 2 end else Teto := 3;", "Teto", "3.0000"},
      // "else" belongs to the nearest "if".
      {"if Qtd > 0 then if Qtd > 50 then Provento := 1 else Provento := 2", "Provento", "2.0000"},
      {"if Qtd < 0 then if Qtd > 50 then Provento := 1 else Provento := 2", "Provento", "0.0000"},
      {"begin begin Provento := 1 end; begin end; ; Desconto := Provento * 3 end.", "Desconto", "3.0000"},
      {"if (Qtd >= 10) and (Percent <= 7.5) and (Qtd <> 11) then Provento := 1", "Provento", "1.0000"},
      {"if Qtd > 5 and not ForceDelete or false then Provento := 1", "Provento", "1.0000"},
      {"if not (Qtd = 10) or (Base < 0) then Provento := 1 else Provento := 9", "Provento", "9.0000"},
      // "and" and "or" stop at the side that decides: no division by zero here.
      {"if false and (1 / 0 > 0) then Provento := 1 else Provento := 2", "Provento", "2.0000"},
      {"if true or (1 / 0 > 0) then Provento := 3", "Provento", "3.0000"},
      {"ForceDelete := Qtd = 10", "ForceDelete", "true"},
      {"ForceDelete := true; ForceDelete := not ForceDelete", "ForceDelete", "false"},
      // Texts compared, with '' as an escaped quote.
      {"if Lancamento = 'A' then Ev_Ocorrencia := 'H'", "Ev_Ocorrencia", "'H'"},
      {"if Lancamento <> 'a' then Ev_Ocorrencia := 'd''água'", "Ev_Ocorrencia", "'d'água'"},
      {"if ('abc' < 'abd') and ('b' > 'abc') and ('' < 'a') then Lancamento := 'I'", "Lancamento", "'I'"},
      {"Ev_Ocorrencia := ''''", "Ev_Ocorrencia", "'''"},
      {"if Exercicio > Admissao then Lancamento := 'I'", "Lancamento", "'I'"},
      // Names in any case, bare or with the accepted prefix.
      {"APURACAO.provento := qtd * 2; apuracao.DESCONTO := Apuracao.Provento + PROVENTO", "Desconto",
       "40.0000"},
      {"Id_Evento := ID_EVENTO * 2 + 1", "Id_Evento", "15"},
      // Whole numbers into money and money without decimals into whole numbers.
      {"Provento := Id_Evento", "Provento", "7.0000"},
      {"Contador := 7 / 2 * 2", "Contador", "7"},
      {"Contador := Round(Qtd / 4)", "Contador", "3"},
      // The closed list of functions.
      {"Contador := Round(2.5)", "Contador", "3"},
      {"Contador := Round(-2.5)", "Contador", "-3"},
      {"Contador := Trunc(-2.99)", "Contador", "-2"},
      {"Provento := Round(1.23456, 2)", "Provento", "1.2300"},
      {"Provento := Round(2.345, 2)", "Provento", "2.3500"},
      {"Provento := Trunc(-1.239, 2)", "Provento", "-1.2300"},
      {"Provento := Round(Base / 7, 4)", "Provento", "214.2857"},
      {"Provento := Abs(-3.5) + abs(2)", "Provento", "5.5000"},
      {"Provento := Min(Qtd, 3) + MAX(Qtd, 3.5)", "Provento", "13.0000"},
      {"Contador := Min(Id_Evento, 3)", "Contador", "3"},
      {"Provento := Max(Min(Base, Qtd * Percent), Round(Teto))", "Provento", "75.0000"},
      // Comments of the three forms, across lines.
      {"// first line\nProvento := 1 { block } + (* another\n comment *) 2 // end", "Provento", "3.0000"},
      {"{ if Qtd > 0 then Provento := 5 } Provento := 4", "Provento", "4.0000"},
      {"", "Provento", "0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Each row gets a new record, as the sources change it and a leftover value could make a later
    // row pass or fail wrongly.
    MapFormulaBindings b = payrollRecord();
    // The error is compared first, so that a source that was refused shows its message and not
    // just an unchanged value.
    EXPECT_EQ(statementErrorOf(b, QString::fromUtf8(c.source)), QString());
    EXPECT_EQ(shownValue(b.get(QString::fromLatin1(c.name))), QString::fromUtf8(c.expected));
  }
}

// Expressions compute exactly what the expression evaluator computes.
TEST(FormulaStatements, ArithmeticMatchesTheExpressionEvaluator) {
  // Only texts that both parsers accept can stand here. The rows include roundings, products of
  // many digits and the largest result, where two separate calculations would be most likely to
  // drift apart.
  const char* const texts[] = {
      "1/3*3",
      "2/3",
      "-2/3",
      "0.00005",
      "0.00004999",
      "0.1 + 0.2 - 0.3",
      "( 2 ^ 3 ^ 2 )",
      "1.5 ^ 2",
      "(-2) ^ 3",
      "10 - 4 - 3",
      "100 / 10 / 5",
      "1000000000000000 / 1000000",
      "123456789.123456789 * 1000",
      "400000000000000 / 3000",
      "-500000000000000 / 3000",
      "123456789012.345 * 12345678.9012345678 / 123456789",
      "999999999999.99",
      ".5",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    MapFormulaBindings b = payrollRecord();
    runOn(b, QStringLiteral("Provento := ") + QString::fromLatin1(text));
    // The two amounts are compared directly and not as shown text, so no formatting can hide a
    // difference. The value has also passed through an assignment, which must not alter it.
    EXPECT_EQ(std::get<Money>(b.get(QStringLiteral("Provento"))),
              FormulaEvaluator::evaluate(QString::fromLatin1(text)));
  }
}

struct StatementErrorCase {
  const char* source;
  const char* message;
};

TEST(FormulaStatements, RefusesWhatDoesNotCompileWithLineAndColumn) {
  // Lines and columns count from 1, and the column starts again after a line break. A missing word
  // is reported where the next token stands, or just past the end: "begin Provento := 1" has 19
  // characters and misses its "end" at column 20. A kind that does not fit is reported at the
  // operator, or at the operand for a condition, a sign or an argument.
  const StatementErrorCase cases[] = {
      {"Provento := Valor", "Nome não definido \"Valor\" na linha 1, coluna 13"},
      {"begin\n  Provento := 1;\n  Desconto := Salario * 2\nend",
       "Nome não definido \"Salario\" na linha 3, coluna 15"},
      {"Folha.Provento := 1", "Nome não definido \"Folha.Provento\" na linha 1, coluna 1"},
      {"Apuracao.Valor := 1", "Nome não definido \"Apuracao.Valor\" na linha 1, coluna 1"},
      {"ShowMessage('x')", "Rotina não permitida \"ShowMessage\" na linha 1, coluna 1"},
      {"Provento := 1;\n  Provento := Exec('rm') + 1", "Rotina não permitida \"Exec\" na linha 2, coluna 15"},
      {"Provento := Apuracao.Calcula(1)", "Rotina não permitida \"Apuracao.Calcula\" na linha 1, coluna 13"},
      {"Provento := Qtd(1)", "Rotina não permitida \"Qtd\" na linha 1, coluna 13"},
      {"while Qtd > 0 do Qtd := Qtd - 1", "Palavra reservada não permitida \"while\" na linha 1, coluna 1"},
      {"Provento := Qtd div 2", "Palavra reservada não permitida \"div\" na linha 1, coluna 17"},
      {"if Qtd > 0 do Provento := 1", "Palavra reservada não permitida \"do\" na linha 1, coluna 12"},
      {"for Contador := 1 to 10 do Provento := Provento + 1",
       "Palavra reservada não permitida \"for\" na linha 1, coluna 1"},
      {"repeat Provento := 1 until false", "Palavra reservada não permitida \"repeat\" na linha 1, coluna 1"},
      {"if Qtd > 0 Provento := 1", "Esperado \"then\" na linha 1, coluna 12"},
      {"Provento = 1", "Esperado \":=\" na linha 1, coluna 10"},
      {"Provento := 1 Desconto := 2", "Esperado \";\" na linha 1, coluna 15"},
      {"begin Provento := 1", "Esperado \"end\" na linha 1, coluna 20"},
      {"begin Provento := 1 Desconto := 2 end", "Esperado \";\" na linha 1, coluna 21"},
      {"if Qtd > 0 then Provento := 1; else Provento := 2", "Comando inválido na linha 1, coluna 32"},
      {"Provento := 1 end", "Comando inválido na linha 1, coluna 15"},
      {"Provento := (1 + 2", "Esperado \")\" na linha 1, coluna 19"},
      {"Provento := 1 +", "Expressão inválida na linha 1, coluna 16"},
      {"Provento := * 2", "Expressão inválida na linha 1, coluna 13"},
      {"Provento := then", "Expressão inválida na linha 1, coluna 13"},
      {"Round(Qtd)", "Comando inválido na linha 1, coluna 1"},
      {"ForceDelete := 1 < 2 < 3", "Esperado \";\" na linha 1, coluna 22"},
      {"\n\nEv_Ocorrencia := 'abc", "Texto não terminado na linha 3, coluna 18"},
      {"Ev_Ocorrencia := 'a\nb'", "Texto não terminado na linha 1, coluna 18"},
      {"Provento := 1; { never closed", "Comentário não terminado na linha 1, coluna 16"},
      {"Provento := 1 (* never closed *", "Comentário não terminado na linha 1, coluna 15"},
      {"Provento := 1 # 2", "Caractere inválido \"#\" na linha 1, coluna 15"},
      {"Provento : = 1", "Caractere inválido \":\" na linha 1, coluna 10"},
      {"Provento := 10000000000000000000000000",
       "Resultado fora do limite de 999.999.999.999,99 na linha 1, coluna 13"},
      // Kinds that do not fit.
      {"Provento := 'a'", "Tipos incompatíveis na linha 1, coluna 10"},
      {"Lancamento := 1", "Tipos incompatíveis na linha 1, coluna 12"},
      {"ForceDelete := Qtd", "Tipos incompatíveis na linha 1, coluna 13"},
      {"if Qtd then Provento := 1", "Tipos incompatíveis na linha 1, coluna 4"},
      {"if Lancamento > 1 then Provento := 1", "Tipos incompatíveis na linha 1, coluna 15"},
      {"if ForceDelete < true then Provento := 1", "Tipos incompatíveis na linha 1, coluna 16"},
      {"if Exercicio = Qtd then Provento := 1", "Tipos incompatíveis na linha 1, coluna 14"},
      {"Provento := Lancamento + 1", "Tipos incompatíveis na linha 1, coluna 24"},
      {"Provento := -Lancamento", "Tipos incompatíveis na linha 1, coluna 13"},
      {"if Qtd and true then Provento := 1", "Tipos incompatíveis na linha 1, coluna 8"},
      {"ForceDelete := not Qtd", "Tipos incompatíveis na linha 1, coluna 16"},
      {"Provento := Abs(Lancamento)", "Tipos incompatíveis na linha 1, coluna 17"},
      {"Provento := Round(1.5, 0.5)", "Tipos incompatíveis na linha 1, coluna 24"},
      {"Provento := Round(1, 2, 3)", "Número de argumentos inválido para Round na linha 1, coluna 13"},
      {"Provento := Max(1)", "Número de argumentos inválido para Max na linha 1, coluna 13"},
      {"Provento := abs()", "Número de argumentos inválido para abs na linha 1, coluna 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    MapFormulaBindings b = payrollRecord();
    // The whole message is compared, so a change of wording, of the quoted name or of the column
    // fails the row.
    EXPECT_EQ(statementErrorOf(b, QString::fromUtf8(c.source)), QString::fromUtf8(c.message));
  }
}

// A routine outside the closed list is refused while compiling: the
// statements before it never run.
TEST(FormulaStatements, RefusesACallOutBeforeAnythingRuns) {
  // Each source starts with an assignment that is valid by itself. If statements ran while the
  // text was still being read, Provento would hold 99 by the time the call is refused.
  const char* const sources[] = {
      "Provento := 99; ShowMessage('x')",
      "Provento := 99; Desconto := Exec('rm -rf /')",
      "Provento := 99; if Qtd > 0 then Apuracao.Free()",
      "Provento := 99; Halt(1)",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    MapFormulaBindings b = payrollRecord();
    // Only the start is compared, because the routine's name and its column differ from row to
    // row.
    EXPECT_TRUE(
        statementErrorOf(b, QString::fromLatin1(source)).startsWith(QStringLiteral("Rotina não permitida")));
    EXPECT_EQ(std::get<Money>(b.get(QStringLiteral("Provento"))), Money());
    EXPECT_EQ(std::get<Money>(b.get(QStringLiteral("Desconto"))), Money());
  }
}

TEST(FormulaStatements, FailuresWhileRunningNameTheirPlace) {
  // These sources compile, as the fault depends on values. Qtd is 10, so Qtd - 10 is the zero
  // divisor, and Qtd / 4 is 2.5, which a whole number refuses. The result limit is checked at the
  // assignment, hence column 10 for 10 ^ 12. Steps have a wider range: 10 ^ 24 still passes, and
  // the second "*" at column 31 fails when it would reach 10 ^ 25.
  const StatementErrorCase cases[] = {
      {"Provento := 1;\nDesconto := Qtd / (Qtd - 10)", "Divisão por zero na linha 2, coluna 17"},
      {"Provento := 10 ^ 12", "Resultado fora do limite de 999.999.999.999,99 na linha 1, coluna 10"},
      {"Provento := 10 ^ 12 * 10 ^ 12 * 10",
       "Resultado fora do limite de 999.999.999.999,99 na linha 1, coluna 31"},
      {"Provento := 2 ^ 0.5", "O expoente deve ser um número inteiro de 0 a 64 na linha 1, coluna 15"},
      {"Contador := 2.5", "Número inteiro não aceita casas decimais na linha 1, coluna 10"},
      {"Contador := Qtd / 4", "Número inteiro não aceita casas decimais na linha 1, coluna 10"},
      {"Provento := Round(Qtd, 5)", "O número de casas decimais deve ser de 0 a 4 na linha 1, coluna 13"},
      {"Provento := Trunc(Qtd, -1)", "O número de casas decimais deve ser de 0 a 4 na linha 1, coluna 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    MapFormulaBindings b = payrollRecord();
    EXPECT_EQ(statementErrorOf(b, QString::fromUtf8(c.source)), QString::fromUtf8(c.message));
  }
  // What ran before the failure stays assigned; the caller decides what to keep.
  MapFormulaBindings b = payrollRecord();
  // The returned message is ignored here, as only the state left behind matters: the first line
  // has stored 1 before the second one divides by zero.
  statementErrorOf(b, QStringLiteral("Provento := 1;\nDesconto := Qtd / (Qtd - 10)"));
  EXPECT_EQ(std::get<Money>(b.get(QStringLiteral("Provento"))), Money::fromInt(1));
}

TEST(FormulaStatements, NestingStopsAtTheEvaluatorsLimit) {
  // Each builder nests exactly the given number of levels of one construct around a valid core, so
  // 200 and 201 differ by a single level.
  const auto blocks = [](int levels) {
    return QStringLiteral("begin ").repeated(levels) + QStringLiteral("Provento := 1") +
           QStringLiteral(" end").repeated(levels);
  };
  const auto parens = [](int levels) {
    return QStringLiteral("Provento := ") + QString(levels, QLatin1Char('(')) + QStringLiteral("7") +
           QString(levels, QLatin1Char(')'));
  };
  const auto ifs = [](int levels) {
    return QStringLiteral("if true then ").repeated(levels) + QStringLiteral("Provento := 1");
  };
  const QString limit = QStringLiteral("Fórmula com mais de 200 níveis de aninhamento na linha 1, coluna ");
  // One record is enough for all these checks, since none of them reads a value back.
  MapFormulaBindings b = payrollRecord();
  // The three accepted texts show that the limit itself is still allowed and that the innermost
  // statement or number takes no level of its own.
  EXPECT_EQ(statementErrorOf(b, blocks(200)), QString());
  EXPECT_EQ(statementErrorOf(b, parens(200)), QString());
  EXPECT_EQ(statementErrorOf(b, ifs(200)), QString());
  // "begin " has 6 characters, so the 200 accepted ones fill columns 1 to 1200 and the one too
  // many starts at 1201.
  EXPECT_EQ(statementErrorOf(b, blocks(201)), limit + QString::number(200 * 6 + 1));
  // "Provento := " takes 12 columns, which puts the 201st parenthesis at column 213.
  EXPECT_EQ(statementErrorOf(b, parens(201)), limit + QString::number(12 + 201));
  // "if true then " has 13 characters, so the 201st "if" starts at column 2601.
  EXPECT_EQ(statementErrorOf(b, ifs(201)), limit + QString::number(200 * 13 + 1));
  // Chains of "not", of signs and of function calls also use up levels. Their 300 repetitions are
  // well over the limit, and only the start of the message is checked, not the column.
  EXPECT_TRUE(statementErrorOf(b, QStringLiteral("ForceDelete := ") + QStringLiteral("not ").repeated(300) +
                                      QStringLiteral("true"))
                  .startsWith(limit));
  EXPECT_TRUE(statementErrorOf(b, QStringLiteral("Provento := ") + QStringLiteral("-").repeated(300) +
                                      QStringLiteral("1"))
                  .startsWith(limit));
  EXPECT_TRUE(statementErrorOf(b, QStringLiteral("Provento := ") + QStringLiteral("Abs(").repeated(300) +
                                      QStringLiteral("1") + QString(300, QLatin1Char(')')))
                  .startsWith(limit));
}

// Long and hostile texts end in a result or a FormulaError: operators of
// one level, long else-chains of blocks and many statements need no depth.
TEST(FormulaStatements, LongAndHostileTextsEndWithoutACrash) {
  MapFormulaBindings b = payrollRecord();
  // A chain of additions stays on one level, so its 100000 operators must not run into the limit
  // of 200.
  EXPECT_EQ(statementErrorOf(b, QStringLiteral("Contador := 0") + QStringLiteral(" + 1").repeated(100000)),
            QString());
  EXPECT_EQ(std::get<qint64>(b.get(QStringLiteral("Contador"))), 100000);
  EXPECT_EQ(statementErrorOf(b, QStringLiteral("Contador := Contador + 1;").repeated(50000)), QString());
  // The record is kept between the steps: the 50000 statements add to the 100000 that the long sum
  // left in Contador.
  EXPECT_EQ(std::get<qint64>(b.get(QStringLiteral("Contador"))), 150000);
  EXPECT_EQ(statementErrorOf(
                b, QStringLiteral("if Qtd > 0 and Qtd < 100 or false then begin Teto := Teto + 1 end; ")
                       .repeated(20000)),
            QString());
  // Qtd is 10, so the condition holds in each of the 20000 statements, and Teto, which starts at
  // zero, grows by 1 each time.
  EXPECT_EQ(std::get<Money>(b.get(QStringLiteral("Teto"))), Money::fromInt(20000));
  // Many distinct names cost no more than many statements.
  QString distinct;
  // Both markers take the same number, so i = 7 adds "n7 := m7 + 1;" and the text ends up with
  // 100000 different names.
  for (int i = 0; i < 50000; ++i)
    distinct += QStringLiteral("n%1 := m%1 + 1;").arg(i);
  // The names have no bindings, and compiling would stop at the first one. The syntax check
  // accepts unknown names and so reads the text to its end.
  EXPECT_NO_THROW(FormulaProgram::checkSyntax(distinct));
  // These texts leave something open, close what was not opened, or hold numbers with far too many
  // digits. The count of 20001 quotes is odd on purpose: after the opening one the rest pair up as
  // escaped quotes, and the text is never closed.
  const QStringList hostile = {
      QString(64 * 1024, QLatin1Char('(')),
      QStringLiteral("Provento := ") + QString(64 * 1024, QLatin1Char('(')),
      QString(64 * 1024, QLatin1Char('{')),
      QStringLiteral("begin ").repeated(20000),
      QStringLiteral("end ").repeated(20000),
      QStringLiteral("'").repeated(20001),
      QStringLiteral("Provento := ") + QString(60000, QLatin1Char('9')),
      QStringLiteral("Provento := 0.") + QString(60000, QLatin1Char('9')),
      QString(3, QChar(0)),
      QStringLiteral("Provento := ١٢٣"),
  };
  for (const QString& text : hostile) {
    try {
      // A normal end is as good as a FormulaError here; an exception of another type or a crash
      // fails the test.
      runOn(b, text);
    } catch (const FormulaError& e) {
      EXPECT_GT(e.position(), 0);
      // An error at the end of the text points one past its last character: "Provento := 1 +" has
      // 15 characters and fails at 16.
      EXPECT_LE(e.position(), text.size() + 1);
    }
  }
}

// Deterministic pseudo-random texts over the layer's words and symbols end in
// a result or a FormulaError that points inside the text.
TEST(FormulaStatements, ArbitraryTextsEndInAResultOrAnError) {
  // Whole words are drawn instead of single characters, since random letters would hardly form a
  // keyword or a bound name. Lone quotes and comment marks are included so that some texts swallow
  // the pieces after them.
  const QStringList pieces = {
      QStringLiteral("begin "),      QStringLiteral("end"),        QStringLiteral(" if "),
      QStringLiteral(" then "),      QStringLiteral(" else "),     QStringLiteral(" and "),
      QStringLiteral(" or "),        QStringLiteral(" not "),      QStringLiteral("Qtd"),
      QStringLiteral("Provento"),    QStringLiteral("Lancamento"), QStringLiteral("Apuracao."),
      QStringLiteral("ForceDelete"), QStringLiteral("Contador"),   QStringLiteral(":="),
      QStringLiteral(";"),           QStringLiteral("("),          QStringLiteral(")"),
      QStringLiteral(","),           QStringLiteral("+"),          QStringLiteral("-"),
      QStringLiteral("*"),           QStringLiteral("/"),          QStringLiteral("^"),
      QStringLiteral("="),           QStringLiteral("<"),          QStringLiteral(">="),
      QStringLiteral("0"),           QStringLiteral("2.5"),        QStringLiteral("'a'"),
      QStringLiteral("'"),           QStringLiteral("{"),          QStringLiteral("}"),
      QStringLiteral("(*"),          QStringLiteral("*)"),         QStringLiteral("//"),
      QStringLiteral("\n"),          QStringLiteral("Round("),     QStringLiteral("Min("),
      QStringLiteral("Abs("),        QStringLiteral("Exec("),      QStringLiteral("true"),
      QStringLiteral("."),           QStringLiteral(" ")};
  // With a fixed seed the 20000 texts are the same on each run, and the failing one is printed
  // with the message.
  uint32_t seed = 4242;
  int ran = 0;
  for (int n = 0; n < 20000; ++n) {
    QString text;
    // The length is 1 to 24 pieces; the first text has 1 + 4242 % 24 = 19.
    const int length = 1 + static_cast<int>(seed % 24);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The shift drops the low bits, which repeat in short cycles in this kind of generator, and
      // the remainder keeps the index inside the list.
      text += pieces.at(static_cast<int>((seed >> 16) % static_cast<uint32_t>(pieces.size())));
    }
    // A new record keeps the outcome of a text independent of what earlier texts assigned.
    MapFormulaBindings b = payrollRecord();
    try {
      runOn(b, text);
      ++ran;
    } catch (const FormulaError& e) {
      EXPECT_GT(e.position(), 0) << qPrintable(text);
      EXPECT_LE(e.position(), text.size() + 1) << qPrintable(text);
      // Errors must name their line whether they arise in compiling or in running, so this check
      // covers both stages.
      EXPECT_TRUE(e.message().contains(QStringLiteral(" na linha "))) << qPrintable(text);
    }
  }
  // Without this the test would also pass if each text were refused and nothing had run.
  EXPECT_GT(ran, 0);
}

TEST(FormulaStatements, SyntaxAloneLeavesNamesToTheCaller) {
  // None of these names is bound, and "Apuracao." is no known prefix here, yet the text is
  // accepted because only its form is judged.
  EXPECT_NO_THROW(FormulaProgram::checkSyntax(
      QStringLiteral("if Apuracao.Qualquer > 0 then Outro := Round(Nome, 2) else Texto := 'x'")));
  // Some checks need no bindings: the list of functions is closed, so ShowMessage is refused, and
  // the kinds of literals are known, so 'a' + 1 fails at the "+" in column 10.
  const StatementErrorCase cases[] = {
      {"Outro := ShowMessage(1)", "Rotina não permitida \"ShowMessage\" na linha 1, coluna 10"},
      {"if x Outro := 1", "Esperado \"then\" na linha 1, coluna 6"},
      {"x := 'a' + 1", "Tipos incompatíveis na linha 1, coluna 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      FormulaProgram::checkSyntax(QString::fromUtf8(c.source));
      // Reached only when nothing was thrown. ADD_FAILURE records the failure and goes on with the
      // next row, where FAIL would leave the test.
      ADD_FAILURE() << "accepted";
    } catch (const FormulaError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
    }
  }
}

TEST(FormulaStatements, AssignmentsKeepTheKindTheNameHolds) {
  // The second argument only supplies the kind to convert to: the whole number 3 becomes the
  // amount 3 although the sample amount is zero.
  EXPECT_EQ(ld::convertFormulaValue(qint64(3), Money()), FormulaValue(Money::fromInt(3)));
  EXPECT_EQ(ld::convertFormulaValue(Money::fromInt(3), qint64(0)), FormulaValue(qint64(3)));
  EXPECT_EQ(ld::convertFormulaValue(QStringLiteral("x"), QString()), FormulaValue(QStringLiteral("x")));
  // Money turns into a whole number only without decimals; 3.5 is refused and not rounded. The
  // next lines show that texts, flags and dates do not turn into other kinds, not even the text
  // "3" into money.
  EXPECT_THROW(ld::convertFormulaValue(moneyOf("3.5"), qint64(0)), FormulaError);
  EXPECT_THROW(ld::convertFormulaValue(QStringLiteral("3"), Money()), FormulaError);
  EXPECT_THROW(ld::convertFormulaValue(true, qint64(0)), FormulaError);
  EXPECT_THROW(ld::convertFormulaValue(QDate(2024, 1, 1), QString()), FormulaError);
  // A program compiled once runs again on other bindings of the same names.
  MapFormulaBindings first = payrollRecord();
  // The first record serves only for compiling, to supply names and kinds; the program is then run
  // on another record.
  const FormulaProgram program =
      FormulaProgram::compile(QStringLiteral("Provento := Qtd * 2; Contador := Contador + 1"), first);
  MapFormulaBindings second = payrollRecord();
  // Names ignore case, so this replaces the value of Qtd and adds no second name.
  second.bind(QStringLiteral("qtd"), moneyOf("0.5"));
  program.run(second);
  program.run(second);
  // The result is 0.5 * 2 = 1. With the values of the first record it would be 20, so the program
  // reads its bindings at each run.
  EXPECT_EQ(std::get<Money>(second.get(QStringLiteral("Provento"))), Money::fromInt(1));
  // Two runs on the same record count from 0 to 2, as assignments stay in the record from one run
  // to the next.
  EXPECT_EQ(std::get<qint64>(second.get(QStringLiteral("Contador"))), 2);
  // A name whose kind changed since compiling is refused, not misread.
  second.bind(QStringLiteral("Qtd"), QStringLiteral("dez"));
  try {
    program.run(second);
    ADD_FAILURE() << "ran";
  } catch (const FormulaError& e) {
    // Column 13 is where Qtd is read. The program was compiled for money there and now meets a
    // text.
    EXPECT_EQ(e.message(), QStringLiteral("Tipos incompatíveis na linha 1, coluna 13"));
  }
}

} // namespace
