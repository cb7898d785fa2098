// The reference data a new database receives (states, countries,
// municipalities) and the three small registers over them: countries,
// municipalities and the company's aggregation codes.

#include "tests/masterdata/db/MasterdataFixture.h"

#include "framework/data/RecordValidation.h"
#include "masterdata/CadAglutinacao.h"
#include "masterdata/CadEmpresa.h"
#include "masterdata/CadMunicipio.h"
#include "masterdata/CadPais.h"
#include "platform/db/DbError.h"

using namespace ld;
using namespace ld::fw;
using namespace ld::masterdata;
using ld::test::MasterdataFixture;

namespace {

using ReferenceRegisters = MasterdataFixture;

// Nothing is inserted here: the counts and samples describe what creating the database leaves
// behind. A change to that reference data has to be matched by the figures in this test.
TEST_F(ReferenceRegisters, NewDatabaseHoldsTheStatesCountriesAndMunicipalities) {
  EXPECT_EQ(count("select count(*) from UF"), 27);
  struct State {
    const char* code;
    const char* name;
    const char* internal;
    const char* external;
    const char* region;
  };
  for (const State& s :
       {State{"BA", "BAHIA", "17.00", "17.00", "1"}, State{"SP", "SÃO PAULO", "7.00", "7.00", "0"},
        State{"MG", "MINAS GERAIS", "7.00", "12.00", "0"},
        State{"ES", "ESPÍRITO SANTO", "12.00", "12.00", "0"}, State{"AM", "AMAZONAS", "12.00", "12.00", "1"},
        State{"TO", "TOCANTINS", "12.00", "12.00", "1"}}) {
    SCOPED_TRACE(s.code);
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement q(modules.VantorServer(), *tx,
                    "select UF_DESCRICAO, UF_ALIQUOTA_INT, UF_ALIQUOTA_EXT, UF_LOCAL_GEOGRAFICO from UF "
                    "where ID_UF = :UF");
    q.setParam("UF", QString::fromLatin1(s.code));
    // The key picks one row, so its values are read straight after the execute, without a fetch
    // loop.
    q.execute(*tx);
    // Names carry accents and are decoded as UTF-8; read as Latin-1, "SÃO PAULO" would not match.
    // The codes and rates are plain ASCII, so either decoding works for them.
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(s.name));
    EXPECT_EQ(q.value(1).toMoney(), Money::parse(QString::fromLatin1(s.internal), '.').value());
    EXPECT_EQ(q.value(2).toMoney(), Money::parse(QString::fromLatin1(s.external), '.').value());
    EXPECT_EQ(q.value(3).toString(), QString::fromLatin1(s.region));
  }

  EXPECT_EQ(
      scalar("select MU_CODIGO from MUNICIPIO where MU_DESCRICAO = 'SALVADOR' and ID_UF = 'BA'").toInt(),
      2927408);
  EXPECT_EQ(scalar("select MU_DESCRICAO from MUNICIPIO where MU_CODIGO = 3550308").toString(),
            QStringLiteral("SÃO PAULO"));
  EXPECT_EQ(scalar("select MU_DESCRICAO from MUNICIPIO where MU_CODIGO = 1100015").toString(),
            QStringLiteral("ALTA FLORESTA D'OESTE"));
  EXPECT_EQ(count("select count(*) from MUNICIPIO"), 5566);
  // Every municipality's state is the one its IBGE code names.
  EXPECT_EQ(count("select count(*) from MUNICIPIO where ID_UF = 'BA' and MU_CODIGO / 100000 <> 29"), 0);
  // The identifier equals the IBGE code in every delivered row. The municipality test below relies
  // on this when it takes the highest code as the highest identifier.
  EXPECT_EQ(count("select count(*) from MUNICIPIO where ID_MUNICIPIO <> MU_CODIGO"), 0);

  EXPECT_EQ(scalar("select PA_DESCRICAO from PAIS where ID_PAIS = 1058").toString(),
            QStringLiteral("BRASIL"));
  // The code is text with a leading zero, so it is compared as a string; as a number it would read
  // 1058.
  EXPECT_EQ(scalar("select PA_CODIGO from PAIS where ID_PAIS = 1058").toString(), QStringLiteral("01058"));
  EXPECT_GT(count("select count(*) from PAIS"), 200);
}

// The rules are read from each editor's table definition, so opening the editors is enough and no
// record has to be loaded or typed.
TEST_F(ReferenceRegisters, DuplicateRulesAreBackedByTheDatabase) {
  auto pais = open<PaisEditor>();
  auto municipio = open<MunicipioEditor>();
  auto aglutinacao = open<AglutinacaoContaEditor>();
  EXPECT_TRUE(UnbackedDuplicateRules(pais->defTable).isEmpty());
  EXPECT_TRUE(UnbackedDuplicateRules(municipio->defTable).isEmpty());
  EXPECT_TRUE(UnbackedDuplicateRules(aglutinacao->defTable).isEmpty());
}

TEST_F(ReferenceRegisters, CountriesAreNumberedAboveTheHighest) {
  // Emptying the table makes the numbering predictable: 1058 is stored as typed because nothing is
  // higher, and the next country becomes 1059.
  exec("delete from PAIS");
  auto e = open<PaisEditor>();
  ASSERT_TRUE(e->acNew());
  type(*e, "ID_PAIS", 1058);
  type(*e, "PA_CODIGO", QStringLiteral("01058"));
  type(*e, "PA_DESCRICAO", QStringLiteral("BRASIL"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  ASSERT_EQ(e->defTable.state(), TDataSetState::Insert); // the next one is started at once
  // The typed 1 is free but lies below the highest identifier, so the save replaces it with 1058 +
  // 1 = 1059 without refusing the record.
  type(*e, "ID_PAIS", 1);
  type(*e, "PA_CODIGO", QStringLiteral("00001"));
  type(*e, "PA_DESCRICAO", QStringLiteral("TERRA DO NUNCA"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select PA_DESCRICAO from PAIS where ID_PAIS = 1059").toString(),
            QStringLiteral("TERRA DO NUNCA"));
  // No user was typed; the save itself fills in the fixture's chefe.
  EXPECT_EQ(scalar("select ID_USUARIO from PAIS where ID_PAIS = 1058").toInt(), chefe);

  // An open companies screen lists the new country without being reopened.
  auto companies = open<EmpresaEditor>();
  // The count is taken while the companies screen is open and compared after the next save, so the
  // new row can only come from the screen refreshing its own list.
  const int listed = companies->qryPaises.recordCount();
  type(*e, "PA_CODIGO", QStringLiteral("00002"));
  type(*e, "PA_DESCRICAO", QStringLiteral("PASÁRGADA"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(companies->qryPaises.recordCount(), listed + 1);

  // The same name again is refused before the database sees it.
  type(*e, "PA_CODIGO", QStringLiteral("99999"));
  type(*e, "PA_DESCRICAO", QStringLiteral("BRASIL"));
  EXPECT_FALSE(e->acSave());
  EXPECT_TRUE(pending(*e).contains(
      QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Descrição]")))
      << pendingText(*e);
}

TEST_F(ReferenceRegisters, MunicipalitiesNeedAKnownStateAndAUniqueNameWithinIt) {
  auto e = open<MunicipioEditor>();
  EXPECT_EQ(e->states().size(), 27);
  EXPECT_EQ(e->states().front().code, QStringLiteral("AC"));

  ASSERT_TRUE(e->acNew());
  type(*e, "ID_MUNICIPIO", 10);
  type(*e, "ID_UF", QStringLiteral("BA"));
  // Salvador in BA is already part of the reference data, so the pair of state and name is taken
  // without any row being prepared here.
  type(*e, "MU_DESCRICAO", QStringLiteral("SALVADOR"));
  EXPECT_FALSE(e->acSave());
  EXPECT_TRUE(pending(*e).contains(
      QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [UF,Descrição ]")))
      << pendingText(*e);

  // Another state may have a municipality of that name; an identifier below
  // the highest becomes the highest plus 1.
  type(*e, "ID_UF", QStringLiteral("SE"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  const qint64 highest = 5300108; // Brasília, the highest IBGE code
  EXPECT_EQ(scalar("select ID_UF from MUNICIPIO where ID_MUNICIPIO = :ID", {{"ID", highest + 1}}).toString(),
            QStringLiteral("SE"));
  // The state is carried over into the next new municipality.
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
  EXPECT_EQ(e->defTable.fieldByName("ID_UF").asString(), QStringLiteral("SE"));

  type(*e, "ID_UF", QStringLiteral("XX"));
  type(*e, "MU_DESCRICAO", QStringLiteral("LUGAR NENHUM"));
  EXPECT_FALSE(e->acSave());
  EXPECT_TRUE(pending(*e).contains(
      QStringLiteral("O valor digitado no campo [UF] não existe no cadastro correspondente")))
      << pendingText(*e);
}

TEST_F(ReferenceRegisters, AggregationCodesKeepTheirOrderAndGuardTheAccountsUsingThem) {
  // A second company already uses the code A1, so the first save below shows that duplicates are
  // looked for within one company only.
  exec("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA) values (2, 'OUTRA', 'OUTRA')");
  exec("insert into AGLUTINACAO_CONTA (ID_EMPRESA, ID_AGLUTINACAO_CONTA, AC_COD_AGLUTINACAO) values (2, 1, "
       "'A1')");
  auto e = open<AglutinacaoContaEditor>();
  ASSERT_TRUE(e->acNew());
  type(*e, "ID_AGLUTINACAO_CONTA", 5);
  type(*e, "AC_DESCRICAO_AGLUTINACAO", QStringLiteral("ATIVO CIRCULANTE"));
  type(*e, "AC_NIVEL_AGLUTINACAO", QStringLiteral("2"));
  type(*e, "AC_COD_AGLUTINACAO", QStringLiteral("A1"));
  // The order is text: the leading zero of 010 has to survive the save.
  type(*e, "AC_ORDEM", QStringLiteral("010"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e); // "A1" of another company is no duplicate
  EXPECT_EQ(scalar("select AC_ORDEM from AGLUTINACAO_CONTA where ID_EMPRESA = 1 and ID_AGLUTINACAO_CONTA = 5")
                .toString(),
            QStringLiteral("010"));

  // A taken identifier becomes the company's highest plus 1.
  type(*e, "ID_AGLUTINACAO_CONTA", 5);
  type(*e, "AC_DESCRICAO_AGLUTINACAO", QStringLiteral("PASSIVO"));
  type(*e, "AC_NIVEL_AGLUTINACAO", QStringLiteral("1"));
  type(*e, "AC_COD_AGLUTINACAO", QStringLiteral("P1"));
  EXPECT_FALSE(e->acSave()); // the key rule refuses the typed one first
  // With the identifier left null the save assigns 5 + 1 = 6. Unlike a municipality's low number,
  // a taken one typed here is refused and not silently replaced.
  type(*e, "ID_AGLUTINACAO_CONTA", db::Value());
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(
      scalar("select ID_AGLUTINACAO_CONTA from AGLUTINACAO_CONTA where AC_COD_AGLUTINACAO = 'P1'").toInt(),
      6);

  // An account uses code 5: it cannot go, and a new identifier follows it.
  exec("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, ID_AGLUTINACAO_CONTA) values (1, 1, "
       "'CAIXA', 5)");
  // After the last save the editor has already begun another new record; it is dropped before
  // record 5 is loaded.
  e->acCancel();
  load(*e, "ID_AGLUTINACAO_CONTA", 5);
  // The deletion is confirmed, so the refusal comes from the account that uses the code and not
  // from the user's answer.
  presenter.answerYes();
  EXPECT_FALSE(e->acDelete());
  EXPECT_EQ(count("select count(*) from AGLUTINACAO_CONTA where ID_EMPRESA = 1 and ID_AGLUTINACAO_CONTA = 5"),
            1);
  // The identifier is changed by plain SQL, past the editor, so it is the database that has to
  // carry 50 into the account's reference.
  exec("update AGLUTINACAO_CONTA set ID_AGLUTINACAO_CONTA = 50 where ID_EMPRESA = 1 and ID_AGLUTINACAO_CONTA "
       "= 5");
  EXPECT_EQ(
      scalar("select ID_AGLUTINACAO_CONTA from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = 1").toInt(),
      50);
}

} // namespace
