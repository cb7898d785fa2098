// The accountant register: codes, the document checks, the e-mail and CRC
// columns stored with the row on every save path, and the refusal to delete
// an accountant that a company names.

#include "books/AccountantEditor.h"
#include "tests/masterdata/db/MasterdataFixture.h"

#include <gtest/gtest.h>

using namespace ld;
using ld::books::AccountantEditor;
using ld::fw::TDataSetState;

namespace {

constexpr int kSalvador = 2927408;

class AccountantRegister : public test::MasterdataFixture {
protected:
  void SetUp() override {
    MasterdataFixture::SetUp();
    exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU) values (1, '5')"));
  }

  // Fills a new record with what the register needs.
  static void fill(AccountantEditor& e, const QString& name, const db::Value& code = db::Value()) {
    type(e, "ID_CONTADOR", code);
    type(e, "CO_NOME", name);
    type(e, "ID_MUNICIPIO", kSalvador);
  }

  int rows(const QString& name) {
    return static_cast<int>(count("select count(*) from CONTADOR where CO_NOME = :N", {{"N", name}}));
  }
};

TEST_F(AccountantRegister, CodeZeroOrTakenBecomesTheHighestPlusOneAndAFreeCodeIsKept) {
  exec("insert into CONTADOR (ID_CONTADOR, CO_NOME, ID_USUARIO, DT_UPDATE) values (7, 'SETE', 1, "
       "'2024-01-01')");
  auto e = open<AccountantEditor>();
  ASSERT_TRUE(e->acNew());
  EXPECT_EQ(e->defTable.fieldByName("CO_TIPO_PESSOA").asString(), QStringLiteral("3"));
  fill(*e, QStringLiteral("PRIMEIRO"), 0);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select ID_CONTADOR from CONTADOR where CO_NOME = 'PRIMEIRO'").toInt(), 8);

  // The next record starts at once, again as a person.
  ASSERT_EQ(e->defTable.state(), TDataSetState::Insert);
  EXPECT_EQ(e->defTable.fieldByName("CO_TIPO_PESSOA").asString(), QStringLiteral("3"));
  fill(*e, QStringLiteral("SEGUNDO"), 3);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select ID_CONTADOR from CONTADOR where CO_NOME = 'SEGUNDO'").toInt(), 3);
  EXPECT_EQ(scalar("select ID_USUARIO from CONTADOR where CO_NOME = 'SEGUNDO'").toInt(), chefe);

  // A code typed that a row already has is not refused: the row gets the
  // highest code plus 1, and that is the code the screen shows.
  fill(*e, QStringLiteral("TERCEIRO"), 7);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select ID_CONTADOR from CONTADOR where CO_NOME = 'TERCEIRO'").toInt(), 9);
  EXPECT_EQ(rows(QStringLiteral("SETE")), 1);
  ASSERT_TRUE(e->acCancel());
  EXPECT_EQ(e->defTable.fieldByName("CO_NOME").asString(), QStringLiteral("TERCEIRO"));
  EXPECT_EQ(e->defTable.fieldByName("ID_CONTADOR").asInteger(), 9);

  // A stored accountant's code changed to a taken one is still refused,
  // and "I&gnorar Erros" does not pass it.
  load(*e, "ID_CONTADOR", 3);
  ASSERT_TRUE(e->acEdit());
  type(*e, "ID_CONTADOR", 7);
  EXPECT_FALSE(e->acSave());
  EXPECT_TRUE(pending(*e).contains(
      QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Código]")))
      << pendingText(*e);
  EXPECT_FALSE(e->acIgnorarError());
  EXPECT_EQ(scalar("select ID_CONTADOR from CONTADOR where CO_NOME = 'SEGUNDO'").toInt(), 3);
}

TEST_F(AccountantRegister, MissingFieldsAndInvalidDocumentsStopTheSaveWhateverThePersonType) {
  auto e = open<AccountantEditor>();
  ASSERT_TRUE(e->acNew());
  type(*e, "CO_TIPO_PESSOA", db::Value());
  EXPECT_FALSE(e->acSave());
  for (const char* label : {"Nome", "Município", "Tipo Pessoa"})
    EXPECT_TRUE(pending(*e).contains(
        QStringLiteral("É obrigatório o preenchimento do campo [%1]").arg(QString::fromUtf8(label))))
        << label << "\n"
        << pendingText(*e);

  // An 11-digit CPF with wrong check digits is refused even for a firm, and
  // "I&gnorar Erros" does not pass it; nor a bad CNPJ.
  fill(*e, QStringLiteral("ESCRITÓRIO CONTÁBIL"));
  type(*e, "CO_TIPO_PESSOA", QStringLiteral("1"));
  type(*e, "CO_CPF", QStringLiteral("12345678900"));
  type(*e, "CO_CNPJ", QStringLiteral("11222333000180"));
  EXPECT_FALSE(e->acSave());
  EXPECT_TRUE(pending(*e).contains(QStringLiteral("C.P.F. Inválido !"))) << pendingText(*e);
  EXPECT_TRUE(pending(*e).contains(QStringLiteral("C.N.P.J Inválido !"))) << pendingText(*e);
  EXPECT_FALSE(e->acIgnorarError());
  EXPECT_EQ(count("select count(*) from CONTADOR"), 0);
  // The typed values stay.
  EXPECT_EQ(e->defTable.fieldByName("CO_CPF").asString(), QStringLiteral("12345678900"));

  // Valid numbers (and an empty CPF) pass.
  type(*e, "CO_CPF", db::Value());
  type(*e, "CO_CNPJ", QStringLiteral("11222333000181"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(rows(QStringLiteral("ESCRITÓRIO CONTÁBIL")), 1);
}

TEST_F(AccountantRegister, UnknownMunicipalityIsRefusedByTheDatabaseAndTheRecordStaysTyped) {
  auto e = open<AccountantEditor>();
  ASSERT_TRUE(e->acNew());
  fill(*e, QStringLiteral("CONTADOR SEM CIDADE"));
  type(*e, "ID_MUNICIPIO", 1);
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(rows(QStringLiteral("CONTADOR SEM CIDADE")), 0);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
  EXPECT_EQ(e->defTable.fieldByName("CO_NOME").asString(), QStringLiteral("CONTADOR SEM CIDADE"));
}

TEST_F(AccountantRegister, EmailAndCrcColumnsAreStoredWithTheRowOnEverySavePath) {
  auto e = open<AccountantEditor>();
  ASSERT_TRUE(e->acNew());
  fill(*e, QStringLiteral("MARIA DA SILVA"));
  type(*e, "CO_CRC", QStringLiteral("BA-012345/O"));
  type(*e, "CO_EMAIL", QStringLiteral("maria@exemplo.com.br"));
  type(*e, "CO_UF_CRC", QStringLiteral("BA"));
  type(*e, "CO_NUM_SEQ_CRC", QStringLiteral("BA/2024/000123"));
  type(*e, "CO_DT_CRC", QDate(2026, 3, 31));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

  // A second accountant with the same name and CRC: ignorable errors, saved
  // through "I&gnorar Erros", which stores the four columns as well.
  fill(*e, QStringLiteral("MARIA DA SILVA"));
  type(*e, "CO_CRC", QStringLiteral("BA-012345/O"));
  type(*e, "CO_EMAIL", QStringLiteral("outra@exemplo.com.br"));
  type(*e, "CO_UF_CRC", QStringLiteral("SE"));
  type(*e, "CO_NUM_SEQ_CRC", QStringLiteral("SE/2020/000001"));
  type(*e, "CO_DT_CRC", QDate(2025, 12, 1));
  EXPECT_FALSE(e->acSave());
  ASSERT_TRUE(e->acIgnorarError()) << pendingText(*e);

  struct Expected {
    int id;
    const char* email;
    const char* uf;
    const char* seq;
    QDate validity;
  } expected[] = {{1, "maria@exemplo.com.br", "BA", "BA/2024/000123", QDate(2026, 3, 31)},
                  {2, "outra@exemplo.com.br", "SE", "SE/2020/000001", QDate(2025, 12, 1)}};
  for (const Expected& x : expected) {
    const Params key{{"ID", x.id}};
    EXPECT_EQ(scalar("select CO_EMAIL from CONTADOR where ID_CONTADOR = :ID", key).toString(),
              QString::fromLatin1(x.email));
    EXPECT_EQ(scalar("select CO_UF_CRC from CONTADOR where ID_CONTADOR = :ID", key).toString(),
              QString::fromLatin1(x.uf));
    EXPECT_EQ(scalar("select CO_NUM_SEQ_CRC from CONTADOR where ID_CONTADOR = :ID", key).toString(),
              QString::fromLatin1(x.seq));
    EXPECT_EQ(scalar("select CO_DT_CRC from CONTADOR where ID_CONTADOR = :ID", key).toDate(), x.validity);
  }

  // A change of an existing accountant writes them too.
  ASSERT_TRUE(e->acCancel());
  load(*e, "ID_CONTADOR", 1);
  ASSERT_TRUE(e->acEdit());
  type(*e, "CO_UF_CRC", QStringLiteral("PE"));
  EXPECT_FALSE(e->acSave()); // the name and CRC repeat: ignorable
  ASSERT_TRUE(e->acIgnorarError()) << pendingText(*e);
  EXPECT_EQ(scalar("select CO_UF_CRC from CONTADOR where ID_CONTADOR = 1").toString(), QStringLiteral("PE"));
}

TEST_F(AccountantRegister, AFailureStoringTheCrcColumnsLeavesNoRow) {
  exec(QStringLiteral("create exception E_TESTE_CRC 'CRC recusado'"));
  exec(QStringLiteral("create trigger TU_TESTE_CRC for CONTADOR before update as begin "
                      "if (new.CO_UF_CRC = 'XX') then exception E_TESTE_CRC; end"));
  auto e = open<AccountantEditor>();
  ASSERT_TRUE(e->acNew());
  fill(*e, QStringLiteral("JOÃO RECUSADO"));
  type(*e, "CO_UF_CRC", QStringLiteral("XX"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(rows(QStringLiteral("JOÃO RECUSADO")), 0);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
}

TEST_F(AccountantRegister, AnAccountantACompanyNamesCannotBeDeleted) {
  auto e = open<AccountantEditor>();
  ASSERT_TRUE(e->acNew());
  fill(*e, QStringLiteral("CONTADOR DA EMPRESA"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  fill(*e, QStringLiteral("CONTADOR LIVRE"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  ASSERT_TRUE(e->acCancel());
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set ID_CONTADOR = 1 where ID_EMPRESA = 1"));

  presenter.answerYes();
  load(*e, "ID_CONTADOR", 1);
  EXPECT_FALSE(e->acDelete());
  EXPECT_TRUE(presenter.texts().contains(QStringLiteral(
      "Não é possível excluir o contador [CONTADOR DA EMPRESA] pois existem empresas vinculadas a ele !")))
      << presenter.texts().join('\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("CONTADOR DA EMPRESA")), 1);

  // The database refuses it too, whoever deletes.
  EXPECT_ANY_THROW(exec(QStringLiteral("delete from CONTADOR where ID_CONTADOR = 1")));
  EXPECT_EQ(rows(QStringLiteral("CONTADOR DA EMPRESA")), 1);

  // One that no company names goes.
  presenter.answerYes();
  load(*e, "ID_CONTADOR", 2);
  EXPECT_TRUE(e->acDelete()) << presenter.texts().join('\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("CONTADOR LIVRE")), 0);
}

} // namespace
