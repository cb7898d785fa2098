// The opening and closing terms without their form: the initial values read
// from the head office and the accountant, the labels of each page, and the
// template printed as two pages.

#include "tests/books/db/RangeReportFixture.h"

#include "books/BookTerms.h"
#include "platform/report/PageDrawing.h"
#include "tests/support/GuiApplication.h"

#include <QGuiApplication>

using namespace ld;
using books::BookTerms;
using books::TermBook;

namespace {

// Each test first sets up the branch row, the header or the accountant, then calls ready(),
// because FormCreate reads the initial values at that moment. The fields may still be changed
// afterwards: pageLabels and the report take their current values. label() and the printed pages
// use page 1 for the opening term and page 2 for the closing one.
class BookTermsTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    RangeReportFixture::SetUp();
    // The code BA becomes the name BAHIA in the registration sentence. FL_UF below holds the same
    // state, so a test that wants no state has to clear both.
    header.HeadOfficeUF = QStringLiteral("BA");
    // The three book numbers differ (3, 12 and 7), so a printed number shows which column was
    // read. The registry date has a different day and month, so 2010-02-03 printed as 03/02/2010
    // proves their order.
    exec(QStringLiteral(
        "update FILIAL set FL_ENDERECO = 'RUA DO SOL, 10', FL_BAIRRO = 'CENTRO', FL_MUNICIPIO = 'SALVADOR', "
        "FL_UF = 'BA', ID_MUNICIPIO = 2927408, FL_CEP = '40010000', FL_INSCRICAOMUNICIPAL = '123456', "
        "FL_INSCRICAOESTADUAL = '98765432', FL_CART_JUCEB = 'J', FL_NUMERO_JUCEB = '29201234567', "
        "FL_DT_JUCEB = '2010-02-03', FL_LIVRO_DIARIO = '3', FL_LIVRO_RAZAO = '12', FL_LIVRO_CAIXA = '7', "
        "FL_RESPONSAVEL = 'MARIA SOUZA', FL_RESPONSAVEL_CPF = '987.654.321-00', "
        "FL_RESPONSAVEL_FUNCAO_DESC = 'DIRETORA' where ID_EMPRESA = 1 and ID_FILIAL = 1"));
  }

  BookTerms& ready() {
    // A second call destroys the previous object, so a reference from an earlier ready() must not
    // be used after it.
    terms = std::make_unique<BookTerms>(session, modules);
    terms->FormCreate();
    return *terms;
  }

  static QString label(const BookTerms& t, int page, const char* name) {
    // Returns the text of the first pair whose key matches the component name.
    for (const auto& [key, text] : t.pageLabels(page))
      if (key == QLatin1String(name)) return text;
    // An empty text is a valid label, for example a registry date that is null, so an absent label
    // needs a value of its own.
    return QStringLiteral("<missing>");
  }

  std::unique_ptr<BookTerms> terms;
};

TEST_F(BookTermsTest, InitialValuesComeFromTheHeadOfficeAndTheAccountant) {
  // Both documents are given and the CPF wins: 12345678909 shows as 123.456.789-09, and the
  // company number is not used.
  addAccountant("12345678909", "11222333000181");
  BookTerms& t = ready();
  EXPECT_EQ(t.cboLivro, TermBook::Diario);
  EXPECT_EQ(t.datInicial, QDate(2024, 5, 1));
  EXPECT_EQ(t.datFinal, QDate(2024, 5, 31));
  EXPECT_EQ(t.edtZodadInicial, 1);
  EXPECT_EQ(t.edtLocal, QStringLiteral("SALVADOR"));
  // Kind 'J' in FL_CART_JUCEB selects the JUNTA COMERCIAL sentence, and FL_NUMERO_JUCEB supplies
  // its number.
  EXPECT_EQ(t.edtRegistro,
            QString::fromUtf8("REGISTRADO NA JUNTA COMERCIAL DO ESTADO BAHIA SOB O Nº 29201234567"));
  EXPECT_EQ(t.edtNome, QString::fromUtf8("JOSÉ DA SILVA"));
  EXPECT_EQ(t.edtCPF, QStringLiteral("123.456.789-09"));
  EXPECT_EQ(t.edtCRC, QStringLiteral("BA-012345/O"));
  // The tags stay in the editable text and are replaced when the labels are made, so a page count
  // changed later still reaches the printed term. The leading and double spaces are part of the
  // expected text.
  EXPECT_EQ(t.edtMensagemTermoAbertura,
            QString::fromUtf8("       CONTÉM ESTE LIVRO <<ZodadInicial>> (<<ExtensoZodadInicial>>) FOLHA(S) "
                              "NUMERADA(S) ELETRONICAMENTE E SEQUENCIALMENTE  DO NÚMERO 0001 AO "
                              "<<ZodadInicial2>> SERVIRÁ PARA O LANÇAMENTO DAS OPERAÇÕES  PROPRIAS DO "
                              "ESTABELECIMENTO DO CONTRIBUINTE ABAIXO IDENTIFICADO:"));
  // The closing text differs from the opening one by a single word. QString::replace changes the
  // string it is called on, hence the copy.
  EXPECT_EQ(
      t.edtMensagemTermoEncerramento,
      QString(t.edtMensagemTermoAbertura).replace(QString::fromUtf8("SERVIRÁ"), QStringLiteral("SERVIU")));
}

TEST_F(BookTermsTest, AccountantDocumentAndAMissingAccountant) {
  {
    // The block ends the life of this reference before the second ready() below replaces the
    // object.
    BookTerms& t = ready();
    EXPECT_EQ(t.edtNome, QString());
    EXPECT_EQ(t.edtCPF, QString());
    EXPECT_EQ(t.edtCRC, QString());
    // Without an accountant the caption still prints, with nothing after it.
    EXPECT_EQ(label(t, 1, "ppContador"), QStringLiteral("Contador: "));
  }
  // With no CPF the company number takes its place, and its 14 digits get the CNPJ punctuation.
  addAccountant(nullptr, "11222333000181");
  EXPECT_EQ(ready().edtCPF, QStringLiteral("11.222.333/0001-81"));
}

TEST_F(BookTermsTest, TwoHundredAndFiftyPagesOfTheLedger) {
  BookTerms& t = ready();
  // These fields are set after FormCreate, so the labels below prove that pageLabels works from
  // the current values. Razao selects FL_LIVRO_RAZAO, where '12' prints as 0012.
  t.cboLivro = TermBook::Razao;
  t.edtZodadInicial = 250;
  t.datInicial = QDate(2024, 1, 1);
  t.datFinal = QDate(2024, 12, 31);
  EXPECT_EQ(label(t, 1, "ppTitulo"), QStringLiteral("TERMO DE ABERTURA"));
  EXPECT_EQ(label(t, 2, "ppTitulo"), QStringLiteral("TERMO DE ENCERRAMENTO"));
  // The opening term carries the number of the first sheet and the closing term that of the last,
  // padded to four digits: 250 gives 0250.
  EXPECT_EQ(label(t, 1, "ppPaginaInicial"), QStringLiteral("Fol. 0001"));
  EXPECT_EQ(label(t, 2, "ppPaginaInicial"), QStringLiteral("Fol. 0250"));
  const QString opening = label(t, 1, "ppTexto");
  // This check ends after CINQUENTA and the next one begins at the closing parenthesis, so
  // whatever stands between them is not fixed by the test.
  EXPECT_TRUE(opening.startsWith(QString::fromUtf8("       CONTÉM ESTE LIVRO 250 (DUZENTOS e CINQUENTA ")))
      << opening.toStdString();
  EXPECT_TRUE(opening.contains(QString::fromUtf8(
      ") FOLHA(S) NUMERADA(S) ELETRONICAMENTE E SEQUENCIALMENTE  DO NÚMERO 0001 AO 0250 SERVIRÁ PARA")))
      << opening.toStdString();
  EXPECT_TRUE(label(t, 2, "ppTexto").contains(QStringLiteral("AO 0250 SERVIU PARA")));
  for (int page : {1, 2}) {
    EXPECT_EQ(label(t, page, "ppLivro"), QString::fromUtf8("LIVRO RAZÃO"));
    EXPECT_EQ(label(t, page, "ppNumOrdem"), QStringLiteral("0012"));
    EXPECT_EQ(label(t, page, "ppEmpresa"), QStringLiteral("EMPRESA 1 LTDA"));
    EXPECT_EQ(label(t, page, "ppDataAbertura"), QStringLiteral("DE: 01/01/2024"));
    EXPECT_EQ(label(t, page, "ppDataEncerramento"), QString::fromUtf8("ATÉ: 31/12/2024"));
    EXPECT_EQ(label(t, page, "ppCEP"), QStringLiteral("40.010-000"));
    EXPECT_EQ(label(t, page, "ppDataInscricaoCartJuceb"), QStringLiteral("03/02/2010"));
    EXPECT_EQ(label(t, page, "ppResponsavel"), QStringLiteral("DIRETORA: MARIA SOUZA"));
    EXPECT_EQ(label(t, page, "ppResponsavelCpf"), QStringLiteral("C.P.F.: 987.654.321-00"));
  }
  // The opening term is dated with the start of the period and the closing term with its end. The
  // place joins the municipality and the state.
  EXPECT_EQ(label(t, 1, "ppLocal"), QString::fromUtf8("SALVADOR-BA,  01 de Janeiro de 2024"));
  EXPECT_EQ(label(t, 2, "ppLocal"), QString::fromUtf8("SALVADOR-BA,  31 de Dezembro de 2024"));
  // A text the user wrote without tags prints as written.
  t.edtMensagemTermoAbertura = QStringLiteral("TEXTO LIVRE DO USUARIO");
  EXPECT_EQ(label(t, 1, "ppTexto"), QStringLiteral("TEXTO LIVRE DO USUARIO"));
}

TEST_F(BookTermsTest, TheTemplatePrintsTheOpeningThenTheClosingTerm) {
  // Qt's font classes need a QGuiApplication, so it has to exist before the pages are laid out.
  ld::test::ensureGuiApplication();
  BookTerms& t = ready();
  t.edtZodadInicial = 250;
  // The file name must be set before loadTemplate, and the template loaded before start.
  t.report().setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/rbTermoAbEnc.rtm"));
  t.report().loadTemplate();
  const auto producer = t.report().start();
  report::PageDrawing page;
  QStringList printed;
  // The same page object is filled again on each turn, so its texts are collected before the next
  // call. The page number goes in front of each text to show which page drew it.
  while (producer->nextPage(page))
    for (const report::DrawOp& op : page.ops)
      if (const auto* text = std::get_if<report::DrawText>(&op))
        if (text->component == QLatin1String("ppTitulo") ||
            text->component == QLatin1String("ppPaginaInicial"))
          printed << QString::number(page.number) + QLatin1Char(':') + text->text;
  // The list also fixes the drawing order within a page: the sheet number comes before the title.
  EXPECT_EQ(printed, (QStringList{QStringLiteral("1:Fol. 0001"), QStringLiteral("1:TERMO DE ABERTURA"),
                                  QStringLiteral("2:Fol. 0250"), QStringLiteral("2:TERMO DE ENCERRAMENTO")}));
}

TEST_F(BookTermsTest, RegistrationSentenceByRegistryKind) {
  struct Case {
    const char* kind;
    const char* expected;
  };
  // Only 'J' and 'C' have a sentence of their own; 'O' and an absent kind both give the OAB one.
  // The "(N)º" is literal text that stays in the result.
  const Case cases[] = {
      {"J", "REGISTRADO NA JUNTA COMERCIAL DO ESTADO BAHIA SOB O Nº 777"},
      {"C", "REGISTRADO NO CARTÓRIO DE (N)º OFICÍO DE REGISTRO CIVIL DAS PESSOAS JURÍDICAS Nº 777"},
      {"O", "REGISTRADO NA OAB DE (N)º OFICÍO DE REGISTRO CIVIL DAS PESSOAS JURÍDICAS Nº 777"},
      {"", "REGISTRADO NA OAB DE (N)º OFICÍO DE REGISTRO CIVIL DAS PESSOAS JURÍDICAS Nº 777"},
  };
  for (const Case& c : cases) {
    // An empty kind is bound as a default-built db::Value, not as an empty text.
    exec(QStringLiteral("update FILIAL set FL_CART_JUCEB = :K, FL_NUMERO_JUCEB = '777' where ID_FILIAL = 1"),
         {{"K", *c.kind ? db::Value(QString::fromLatin1(c.kind)) : db::Value()}});
    // The sentence is made in FormCreate, so each case needs a new object.
    EXPECT_EQ(ready().edtRegistro, QString::fromUtf8(c.expected)) << c.kind;
  }
  // Without a UF row the state's name stays a placeholder.
  header.HeadOfficeUF = QStringLiteral("ZZ");
  // The last case left the kind unset, and among these sentences only the 'J' one names a state.
  // The number 777 remains from the loop.
  exec(QStringLiteral("update FILIAL set FL_CART_JUCEB = 'J' where ID_FILIAL = 1"));
  // FL_UF is still 'BA' here, yet it is not used: a head office state that is filled in but
  // unknown does not fall back to it.
  EXPECT_EQ(ready().edtRegistro,
            QString::fromUtf8("REGISTRADO NA JUNTA COMERCIAL DO ESTADO <<Nome do Estado>> SOB O Nº 777"));
  // A head office without a municipality: the state the term prints beside
  // the municipality's name gives the state's; with no state at all the
  // placeholder stays.
  header.HeadOfficeUF.clear();
  EXPECT_EQ(ready().edtRegistro,
            QString::fromUtf8("REGISTRADO NA JUNTA COMERCIAL DO ESTADO BAHIA SOB O Nº 777"));
  exec(QStringLiteral("update FILIAL set FL_UF = null where ID_FILIAL = 1"));
  EXPECT_EQ(ready().edtRegistro,
            QString::fromUtf8("REGISTRADO NA JUNTA COMERCIAL DO ESTADO <<Nome do Estado>> SOB O Nº 777"));
}

TEST_F(BookTermsTest, ResponsiblePersonAndRegistryDate) {
  struct Case {
    const char* role;
    const char* name;
    const char* cpf;
    const char* label;
    const char* cpfLabel;
  };
  // An empty role gets a default title, while an empty name replaces the whole label even when a
  // role is given. The document is punctuated by its length, 11 or 14 digits, and one already
  // punctuated comes out the same.
  const Case cases[] = {
      {"DIRETORA", "MARIA", "98765432100", "DIRETORA: MARIA", "C.P.F.: 987.654.321-00"},
      {"", "MARIA", "987.654.321-00", "Adminstrador/Sócio: MARIA", "C.P.F.: 987.654.321-00"},
      {"DIRETORA", "", "11222333000181", "Responsável pela Firma", "C.P.F.: 11.222.333/0001-81"},
      {"", "", "", "Responsável pela Firma", "C.P.F.: "},
  };
  for (const Case& c : cases) {
    exec(QStringLiteral("update FILIAL set FL_RESPONSAVEL_FUNCAO_DESC = :R, FL_RESPONSAVEL = :N, "
                        "FL_RESPONSAVEL_CPF = :C, FL_DT_JUCEB = null where ID_FILIAL = 1"),
         {{"R", QString::fromLatin1(c.role)},
          {"N", QString::fromLatin1(c.name)},
          {"C", QString::fromLatin1(c.cpf)}});
    BookTerms& t = ready();
    EXPECT_EQ(label(t, 1, "ppResponsavel"), QString::fromUtf8(c.label));
    EXPECT_EQ(label(t, 1, "ppResponsavelCpf"), QString::fromUtf8(c.cpfLabel));
    // The empty result means the label exists without a date, since label() would return its
    // marker for an absent one.
    EXPECT_EQ(label(t, 1, "ppDataInscricaoCartJuceb"), QString());
  }
}

} // namespace
