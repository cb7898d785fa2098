/*
 * Compares the SQL text and parameter values that the builder functions return for select, locate,
 * last-code, update, insert and delete statements. Expected and actual lines are compared in
 * order, so a moved blank, comma or line break fails a test. Condition values are looked up apart
 * from the text, by parameter name, because the statement holds placeholders for them. One
 * constant session feeds the company and branch conditions, and a fixture holds one posted record
 * for the update and insert builders. Refused input is checked by the exact message of the
 * exception.
 */
#include "framework/data/SqlBuilder.h"
#include "framework/data/SqlBuilderProc.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ld;
using namespace ld::fw;

namespace {

// The first number is the company and the second the branch. Both are written into the statement
// as literals, "Id_Empresa=12" and "and Id_Filial =3", so they take no parameter and do not shift
// the parameter numbering.
const SessionFilter kSession{12, 3};

QStringList L(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines)
    out << QString::fromUtf8(l);
  return out;
}

// One joined string makes a mismatch readable in the test output: the lines "a" and "b" become
// "a|b". A "|" inside a line would look like a line boundary, so expected lines must not contain
// one.
std::string joined(const QStringList& lines) {
  return lines.join('|').toStdString();
}
std::string joinedL(std::initializer_list<const char*> lines) {
  return joined(L(lines));
}

// The message of the exception a call throws ("" when none).
template <class F> QString thrown(F&& f) {
  // An empty result means that the call went through, so a case that expects a message fails when
  // the builder accepts its input. Exceptions not derived from std::exception pass through to the
  // test framework.
  try {
    f();
  } catch (const std::exception& e) {
    // The expected texts contain accented letters, so the bytes of the message have to be decoded
    // as UTF-8 to compare equal.
    return QString::fromUtf8(e.what());
  }
  return {};
}

// A cost-centre record: company, code, description, in that order.
class CostCentre : public ::testing::Test {
protected:
  // The order of the fields matters: update and insert list their columns in the order in which
  // they were added here.
  void SetUp() override {
    set.fields().add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer);
    set.fields().add(QStringLiteral("ID_CUSTO"), TFieldType::Integer);
    set.fields().add(QStringLiteral("CU_DESCRICAO"), TFieldType::String, 60);
    set.open();
    set.append();
    set.fieldByName(QStringLiteral("ID_EMPRESA")).setValue(12);
    set.fieldByName(QStringLiteral("ID_CUSTO")).setValue(5);
    set.fieldByName(QStringLiteral("CU_DESCRICAO")).setValue(QStringLiteral("Vendas"));
    // Posting makes 12, 5 and "Vendas" the stored values of the row. A later edit() starts from
    // them, which is how the update builder can still find the old key.
    set.post();
  }
  // The framework creates a new fixture object for each test, so a test may edit or clear fields
  // without affecting the next one.
  TDataSet set;
};

// The command is built while the table is being initialised. A builder that throws therefore ends
// the test before the first comparison, and the case name is not shown.
struct LinesCase {
  const char* name;
  SqlCommand command;
  QStringList lines;
};

// Numbers in parameter names run on through the where and or lists: A, then B and C give A1, B2
// and C3, and A given twice gives A1 and A2, so each value keeps its own parameter. Delete uses
// the bare field name instead.
TEST(SqlBuilder, SelectLocateAndLastCodeGiveTheExactLines) {
  // In the locate cases the varchar length is that of the finished pattern: "Ven" becomes "Ven%",
  // 4 characters, and "x" searched anywhere becomes "%x%", 3 characters. Listed fields are written
  // in lower case, while where and order fields that the list lacks are appended as given: "a",
  // ",B", ",C".
  const QList<LinesCase> cases = {
      {"select with company and where",
       buildSelectSQL("CENTRO_CUSTO", true, false, {}, {"ID_CUSTO"}, {5}, {}, {}, {}, kSession),
       L({"select * from CENTRO_CUSTO where ", "Id_Empresa=12", " and ( ID_CUSTO =:ID_CUSTO1 ) "})},
      {"select with fields and order",
       buildSelectSQL("CENTRO_CUSTO", true, false, {"ID_CUSTO", "CU_DESCRICAO"}, {"ID_CUSTO"}, {5}, {}, {},
                      {"CU_DESCRICAO"}, kSession),
       L({"select", "id_custo", ",", "cu_descricao", ",Id_Empresa", "from CENTRO_CUSTO where",
          "Id_Empresa=12", " and ( ID_CUSTO =:ID_CUSTO1 ) ", "order by", "Id_Empresa ", ",CU_DESCRICAO"})},
      {"select without any condition",
       buildSelectSQL("CENTRO_CUSTO", false, false, {}, {}, {}, {}, {}, {}, kSession),
       L({"select * from CENTRO_CUSTO "})},
      {"the same where field twice gets two parameters",
       buildSelectSQL("T", false, false, {}, {"A", "A"}, {1, 2}, {}, {}, {}, kSession),
       L({"select * from T where ", " ( A =:A1 ) ", " and ( A =:A2 ) "})},
      {"where and or-fields with company and branch",
       buildSelectSQL("T", true, true, {}, {"A"}, {1}, {"B", "C"}, {2, 3}, {}, kSession),
       L({"select * from T where ", "Id_Empresa=12", "and Id_Filial =3", " and ( A =:A1 ) ", " and ( ",
          " ( B =:B2 ) ", " or ( C =:C3 ) ", " ) "})},
      {"a field list naming the company column gets no second one",
       buildSelectSQL("T", true, true, {"ID_EMPRESA", "id_filial", "A"}, {}, {}, {}, {}, {}, kSession),
       L({"select", "id_empresa", ",", "id_filial", ",", "a", "from T where", "Id_Empresa=12",
          "and Id_Filial =3"})},
      {"fields missing from the list are added",
       buildSelectSQL("T", false, false, {"A"}, {"B"}, {1}, {}, {}, {"C"}, kSession),
       L({"select", "a", ",B", ",C", "from T where", " ( B =:B1 ) ", "order by", "C"})},
      {"search: the last where field is a pattern",
       buildLocateSQL("CENTRO_CUSTO", true, false, {}, {"ID_CUSTO", "CU_DESCRICAO"}, {5, "Ven"}, {}, {}, {},
                      false, kSession),
       L({"select * from CENTRO_CUSTO where ", "Id_Empresa=12", " and ( ID_CUSTO =:ID_CUSTO1 ) ",
          " and CU_DESCRICAO like cast(:CU_DESCRICAO2 as varchar(4))"})},
      {"search without a preceding condition",
       buildLocateSQL("T", false, false, {}, {"NOME"}, {"x"}, {}, {}, {}, true, kSession),
       L({"select * from T where ", "NOME like cast(:NOME1 as varchar(3))"})},
      {"last code", buildLastCodeSQL("CENTRO_CUSTO", true, false, {"ID_CUSTO"}, kSession),
       L({"select", "id_custo", ",Id_Empresa", "from CENTRO_CUSTO where", "Id_Empresa=12", " order by ",
          "Id_Empresa", ",ID_CUSTO", "desc"})},
      {"last code of a group without company",
       buildLastCodeSQL("AGENCIA", false, false, {"ID_BANCO", "ID_AGENCIA"}, kSession),
       L({"select", "id_banco", ",", "id_agencia", "from AGENCIA ", " order by ", "ID_BANCO", ",ID_AGENCIA",
          "desc"})},
      {"delete", buildDeleteSQL("CENTRO_CUSTO", true, false, {"ID_CUSTO"}, {5}, kSession),
       L({"delete from CENTRO_CUSTO where ", "Id_Empresa=12", " and ID_CUSTO =:ID_CUSTO"})},
      {"delete without company", buildDeleteSQL("T", false, false, {"A", "B"}, {1, 2}, kSession),
       L({"delete from T where ", "A =:A", " and B =:B"})},
  };
  for (const LinesCase& c : cases) {
    // Adds the case name to a failure, since all cases share one comparison line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.command.lines.join('|').toStdString(), c.lines.join('|').toStdString());
  }
}

TEST(SqlBuilder, ConditionValuesAreParametersNamedAfterTheirFields) {
  const SqlCommand select =
      buildSelectSQL("CENTRO_CUSTO", true, false, {}, {"ID_CUSTO"}, {5}, {}, {}, {}, kSession);
  // Stops the test here if the count is wrong, because the next lines index the first parameter.
  ASSERT_EQ(select.params.size(), 1);
  EXPECT_EQ(select.params[0].first, QStringLiteral("ID_CUSTO1"));
  EXPECT_EQ(select.params[0].second, db::Value(5));

  // The typed text holds a quote, a semicolon and comment marks. As a parameter value it cannot
  // change the statement, whatever characters it has.
  const QString typed = QStringLiteral("O'Brien -- '; drop table T; --");
  // Without partial the pattern is the typed text plus "%", which matches beginnings. With it a
  // leading "%" is added too, so the text matches at any position.
  for (bool partial : {false, true}) {
    const SqlCommand search =
        buildLocateSQL("T", false, false, {}, {"NOME"}, {typed}, {}, {}, {}, partial, kSession);
    EXPECT_FALSE(search.text().contains(QStringLiteral("Brien")));
    EXPECT_EQ(search.param("NOME1"), db::Value(partial ? "%" + typed + "%" : typed + "%"));
  }
  // A delete parameter has no number: ID_CUSTO here, where a select would name it ID_CUSTO1.
  EXPECT_EQ(buildDeleteSQL("T", false, false, {"ID_CUSTO"}, {7}, kSession).param("ID_CUSTO"), db::Value(7));
}

TEST_F(CostCentre, UpdateSetsEveryDataFieldAndFindsTheRowByTheOriginalKey) {
  set.edit();
  set.fieldByName(QStringLiteral("ID_CUSTO")).setValue(9); // a key changed in the buffer
  set.fieldByName(QStringLiteral("CU_DESCRICAO")).clear();
  // The key was 5 when posted and is 9 in the buffer. The set clause needs 9 and the where clause
  // 5, so the latter gets its own parameter with a W in front; with one shared name the statement
  // would look for row 9.
  const SqlCommand c = buildUpdateSQL("CENTRO_CUSTO", true, false, set, {"ID_CUSTO"}, kSession);
  EXPECT_EQ(joined(c.lines),
            joinedL({"update CENTRO_CUSTO set ", "ID_EMPRESA=:ID_EMPRESA", ",ID_CUSTO=:ID_CUSTO",
                     ",CU_DESCRICAO=:CU_DESCRICAO", "where", "Id_Empresa=12", " and ID_CUSTO =:WID_CUSTO"}));
  EXPECT_EQ(c.param("ID_CUSTO"), db::Value(9));
  EXPECT_EQ(c.param("WID_CUSTO"), db::Value(5));
  EXPECT_TRUE(c.param("CU_DESCRICAO").isNull()); // empty stays NULL
}

TEST_F(CostCentre, UpdateKeepsZeroAsZeroAndNullAsNullAndSkipsNegativeTags) {
  // This test fills a data set of its own and leaves the fixture's record alone.
  TDataSet d;
  d.fields().add("ID_PLANO", TFieldType::Integer);
  d.fields().add("VALOR", TFieldType::BCD);
  d.fields().add("QTD", TFieldType::Integer);
  // Calculated fields are left out of the set clause, and so are fields with a negative tag, such
  // as the next one. Neither name appears in the expected lines.
  d.fields().add("DESCRICAO_CALC", TFieldType::String).setKind(TFieldKind::Calculated);
  d.fields().add("INTERNO", TFieldType::Integer).setTag(-1);
  // Being calculated, this field is not written, yet its value is used: 33 goes into the where
  // clause although the row's own ID_PLANO is 0.
  d.fields().add("OLD_ID_PLANO", TFieldType::Integer).setKind(TFieldKind::Calculated);
  d.open();
  d.append();
  d.fieldByName("ID_PLANO").setValue(0);
  d.fieldByName("VALOR").setValue(Money());
  d.fieldByName("OLD_ID_PLANO").setValue(33);
  // QTD has received no value at this point, so it is posted as null. It must reach the statement
  // as null and not as the 0 given to ID_PLANO.
  d.post();
  const SqlCommand c = buildUpdateSQL("T", false, false, d, {"ID_PLANO"}, kSession);
  EXPECT_EQ(c.lines, L({"update T set ", "ID_PLANO=:ID_PLANO", ",VALOR=:VALOR", ",QTD=:QTD", "where",
                        "ID_PLANO =:WID_PLANO"}));
  EXPECT_EQ(c.param("ID_PLANO"), db::Value(0));
  EXPECT_EQ(c.param("VALOR"), db::Value(Money()));
  EXPECT_TRUE(c.param("QTD").isNull());
  EXPECT_EQ(c.param("WID_PLANO"), db::Value(33)); // the OLD_ field wins
}

// Null fields are dropped from the column list and from the value list alike, which keeps the two
// in step. An update differs: it lists a cleared field and sets it to null.
TEST_F(CostCentre, InsertListsTheFieldsThatAreNotNull) {
  SqlCommand c = buildInsertSQL("CENTRO_CUSTO", set);
  EXPECT_EQ(joined(c.lines),
            joinedL({"insert into CENTRO_CUSTO ", "(", "ID_EMPRESA", ",ID_CUSTO", ",CU_DESCRICAO",
                     ") values (", ":ID_EMPRESA", ",:ID_CUSTO", ",:CU_DESCRICAO", ")"}));
  EXPECT_EQ(c.param("CU_DESCRICAO"), db::Value("Vendas"));
  set.edit();
  set.fieldByName("CU_DESCRICAO").clear();
  c = buildInsertSQL("CENTRO_CUSTO", set);
  EXPECT_EQ(joined(c.lines), joinedL({"insert into CENTRO_CUSTO ", "(", "ID_EMPRESA", ",ID_CUSTO",
                                      ") values (", ":ID_EMPRESA", ",:ID_CUSTO", ")"}));
}

TEST_F(CostCentre, BuildersRefuseWhatWouldBreakOrInjectTheStatement) {
  const struct {
    const char* name;
    // Holding the call back in a function object lets the exception arise inside thrown(). Calling
    // the builder directly in the table would end the test while the table is being built.
    std::function<void()> call;
    QString message;
  } cases[] = {
      {"branch without company", [] { buildSelectSQL("T", false, true, {}, {}, {}, {}, {}, {}, kSession); },
       "CreateSQLSelect:parametro invalido para multifilial"},
      {"branch without company in delete", [] { buildDeleteSQL("T", false, true, {"A"}, {1}, kSession); },
       "CreateSQLSelect:parametro invalido para multifilial"},
      {"where values of another length",
       [] { buildSelectSQL("T", false, false, {}, {"A"}, {}, {}, {}, {}, kSession); },
       "CreateSQLSelect : parametros invalidos"},
      {"or values of another length",
       [] {
         // The where lists are both empty and therefore agree; one or-field against two or-values
         // is the sole mismatch, so this case reaches the check on the second pair of lists.
         buildLocateSQL("T", false, false, {}, {}, {}, {"A"}, {1, 2}, {}, false, kSession);
       },
       "CreateSQLSelect : parametros invalidos"},
      {"delete values of another length", [] { buildDeleteSQL("T", false, false, {"A"}, {}, kSession); },
       "DeleteSQL : parametros invalidos"},
      {"delete without key", [] { buildDeleteSQL("T", true, false, {}, {}, kSession); },
       "DeleteSQL : parametros invalidos"},
      {"update without key", [this] { buildUpdateSQL("T", true, false, set, {}, kSession); },
       "CreateSQLUpdate : parametros invalidos"},
      {"a table name that is no identifier",
       [] { buildSelectSQL("T; drop table X", false, false, {}, {}, {}, {}, {}, {}, kSession); },
       "Identificador inválido [T; drop table X]"},
      {"a field name with a quote",
       [] { buildSelectSQL("T", false, false, {}, {"A' or '1'='1"}, {1}, {}, {}, {}, kSession); },
       "Identificador inválido [A' or '1'='1]"},
      {"an order expression",
       [] { buildSelectSQL("T", false, false, {}, {}, {}, {}, {}, {"A--"}, kSession); },
       "Identificador inválido [A--]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole message is compared, including the rejected name in brackets, so a case cannot
    // pass because of a different refusal.
    EXPECT_EQ(thrown(c.call), c.message);
  }
}

TEST(SqlBuilder, SmallFunctions) {
  // The search ignores case and returns the first match counted from 0: "b" already matches "B" at
  // index 1, before the exact "b" at 2. No match gives -1.
  EXPECT_EQ(IndexOfText("b", {"A", "B", "b"}), 1);
  EXPECT_EQ(IndexOfText("x", {"A"}), -1);
  EXPECT_EQ(IndexOfText("x", {}), -1);
  const FieldLabels labels{{"ID_CUSTO", "Código"}, {"CU_DESCRICAO", "Descrição"}};
  // Names are matched without regard to case, and an unknown name gives an empty string, not the
  // name itself.
  EXPECT_EQ(GetFieldLabel("cu_descricao", labels), QStringLiteral("Descrição"));
  EXPECT_EQ(GetFieldLabel("código", labels), QStringLiteral("Código")); // found by its label too
  EXPECT_EQ(GetFieldLabel("OUTRO", labels), QString());
  EXPECT_TRUE(IsEmptyString(" \t "));
  EXPECT_FALSE(IsEmptyString(" a "));
  // The index is the code: 0 gives "Interbase" and 4 gives "DB2". From 5 on the fallback text is
  // expected.
  const char* names[] = {"Interbase", "SQL Anywhere", "SQL Server", "Oracle",
                         "DB2",       "SGDB unknow",  "SGDB unknow"};
  for (int code = 0; code <= 5; ++code)
    EXPECT_EQ(GetSGDBName(code), QString::fromUtf8(names[code]));
  EXPECT_EQ(GetSGDBName(7), QStringLiteral("SGDB unknow"));
}

} // namespace
