// The company listing (only the companies the user may open, each with its
// branches), the integration rules' listing (filters, sub-reports by kind,
// decoded texts) and the accountant, country and statement-configuration
// listings, run through the source tree's templates over the journal's test
// companies.

#include "tests/books/db/RangeReportFixture.h"

#include "books/CompanyListing.h"
#include "books/IntegrationListing.h"
#include "books/SimpleListings.h"
#include "platform/report/PageDrawing.h"

#include <QFile>
#include <QTemporaryDir>

using namespace ld;
using books::CompanyListing;
using books::IntegrationListing;
using books::SimpleListing;

namespace {

// What a run printed: per component, its texts in print order.
using Printed = QHash<QString, QStringList>;

// The template's name must be set before LoadTemplate(), and OpenData() comes before start() so
// that the rows are there to print. Since each call opens the data again, a test can change
// filters or tables between two runs of the same listing.
Printed run(books::StandardListing& editor, report::Report& report, const char* templateName) {
  report.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") +
                             QLatin1String(templateName));
  // Looking up a component that printed nothing gives an empty list, so a missing text shows up as
  // a failed comparison.
  Printed printed;
  EXPECT_TRUE(editor.OpenData());
  editor.LoadTemplate();
  const auto producer = report.start();
  report::PageDrawing page;
  while (producer->nextPage(page))
    for (const report::DrawOp& op : page.ops)
      if (const auto* text = std::get_if<report::DrawText>(&op)) printed[text->component] << text->text;
  return printed;
}

class ListingsTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    RangeReportFixture::SetUp();
    test::journal::createCompany(*conn, 3, false);
    // Company 3's branches become LOJA 1 and LOJA 2, so they cannot be mistaken for the FILIAL 1
    // and FILIAL 2 of company 2.
    exec(QStringLiteral("update FILIAL set FL_NOME = 'LOJA ' || ID_FILIAL where ID_EMPRESA = 3"));
  }

  // Adds one access row. With browse "N" the row exists but does not give the right to open the
  // company.
  void allow(int user, int company, int branch, const char* browse = "S") {
    exec(QStringLiteral("insert into ACESSOEMPRESA (ID_USUARIO, ID_EMPRESA, ID_FILIAL, AC_BROWSE) "
                        "values (:U, :E, :F, :B)"),
         {{"U", user}, {"E", company}, {"F", branch}, {"B", QString::fromLatin1(browse)}});
  }

  // A rule of company 1; `kind` goes to IN_CONDICAO_6.
  int rule(const char* system, const QString& description, const QString& code, const char* kind,
           const db::Value& debit = 1005, const db::Value& credit = 1011, const char* tax = nullptr,
           const char* cond5 = nullptr, const char* cond9 = nullptr, const char* event = nullptr) {
    // The counter is static and runs on from test to test, so the numbers are unique but do not
    // start at 1 in each test. Tests that need one keep the returned value.
    static int next = 0;
    ++next;
    // The optional arguments go to numbered columns: tax to IN_CONDICAO_2, cond5 to IN_CONDICAO_5,
    // event to IN_CONDICAO_7 and cond9 to IN_CONDICAO_9. The code itself is IN_CONDICAO. A null
    // pointer is stored as SQL null, whereas an empty code is passed on as an empty text.
    exec(QStringLiteral("insert into INTEGRACAO (ID_EMPRESA, ID_INTEGRACAO, IN_SISTEMA, IN_DESCRICAO, "
                        "IN_CONDICAO, ID_PLANO_DEBITO, ID_PLANO_CREDITO, IN_HISTORICO, IN_TIPO, "
                        "IN_CONDICAO_2, IN_CONDICAO_5, IN_CONDICAO_6, IN_CONDICAO_7, IN_CONDICAO_9) "
                        "values (1, :ID, :S, :D, :C, :DEB, :CRE, 'HIST', '1', :TAX, :C5, :K, :EV, :C9)"),
         {{"ID", next},
          {"S", QString::fromLatin1(system)},
          {"D", description},
          {"C", code},
          {"DEB", debit},
          {"CRE", credit},
          {"TAX", tax ? db::Value(QString::fromLatin1(tax)) : db::Value()},
          {"C5", cond5 ? db::Value(QString::fromLatin1(cond5)) : db::Value()},
          {"K", QString::fromLatin1(kind)},
          {"EV", event ? db::Value(QString::fromLatin1(event)) : db::Value()},
          {"C9", cond9 ? db::Value(QString::fromLatin1(cond9)) : db::Value()}});
    return next;
  }
};

TEST_F(ListingsTest, CompanyListingShowsOnlyTheCompaniesTheUserMayOpenEachWithItsBranches) {
  // ANA may open one of the three companies.
  allow(kAna, 2, 2);
  // Company 3 has an access row but not the right to browse, so a listing that only looked for the
  // row would wrongly include it.
  allow(kAna, 3, 1, "N");
  {
    CompanyListing listing(session, modules);
    const Printed p = run(listing, listing.report(), CompanyListing::kTemplate);
    EXPECT_EQ(p.value("ppDBText2"), QStringList{"EMPRESA 2 LTDA"});
    // The access row names branch 2 alone, yet both branches print: the right is tested per
    // company and the branches follow from it. The same holds for company 3 further down.
    EXPECT_EQ(p.value("ppDBText15"), (QStringList{"FILIAL 1", "FILIAL 2"}));
    EXPECT_EQ(p.value("def_Pagina"), QStringList{"00001"});
    // The heading shows company 1, the one being worked in, although the user has no access row
    // for it and it is not listed.
    EXPECT_EQ(p.value("def_NomeEmpresa"), QStringList{"00001 - EMPRESA 1 LTDA"});
    EXPECT_EQ(p.value("rblabCNPJ"), QStringList{"CNPJ : 12.345.678/0001-95"});
    // The property rows follow the same rule.
    report::DataSource* properties =
        listing.report().dataSource(QString::fromLatin1(CompanyListing::kProperties));
    ASSERT_NE(properties, nullptr);
    QList<qint64> companies;
    // first() positions on the first row and next() moves on, and both return false when there is
    // no row. An empty source therefore skips the loop and fails the comparison below.
    for (bool more = properties->first(); more; more = properties->next())
      companies << properties->row().value(QStringLiteral("ID_EMPRESA")).toInt();
    EXPECT_EQ(companies, QList<qint64>{2});
  }
  // Allowed through the user's group: company 3 too, by name, each company
  // with its own branches.
  exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (950, 'GRUPO', 'grupo')"));
  // From here ANA also has the rights of user 950, who serves as her group.
  exec(QStringLiteral("update USUARIO set US_GRUPO = 950 where ID_USUARIO = :U"), {{"U", kAna}});
  // Removes ANA's own "N" row, so that the group's row is the only one that speaks for company 3.
  exec(QStringLiteral("delete from ACESSOEMPRESA where ID_EMPRESA = 3"));
  allow(950, 3, 2);
  CompanyListing listing(session, modules);
  const Printed p = run(listing, listing.report(), CompanyListing::kTemplate);
  EXPECT_EQ(p.value("ppDBText2"), (QStringList{"EMPRESA 2 LTDA", "EMPRESA 3 LTDA"}));
  // The branches of company 2 come first because they print inside their company, in the order of
  // the companies.
  EXPECT_EQ(p.value("ppDBText15"), (QStringList{"FILIAL 1", "FILIAL 2", "LOJA 1", "LOJA 2"}));
}

TEST_F(ListingsTest, ListingsThatCannotReadTheirRowsShowTheErrorAndPrintNothing) {
  // Gives the user a company to list, so that a lack of rights is not what keeps the page empty.
  allow(kAna, 1, 1);
  // These modules share the working session but were never connected, so the failure comes from
  // the database side alone.
  fw::TsysDataModules unconnected(session);
  CompanyListing companies(session, unconnected);
  SimpleListing accountants(session, unconnected, books::accountantListing());
  SimpleListing dre(session, unconnected, books::dreConfigurationListing());
  IntegrationListing rules(session, unconnected);
  // The four listings have different classes and are driven through their common base, which shows
  // that they share the same refusal.
  const struct {
    books::StandardListing* listing;
    const char* templateName;
  } cases[] = {{&companies, "rbEmpresa.rtm"},
               {&accountants, "rbContador.rtm"},
               {&dre, "rbConfiguracaoDRE.rtm"},
               {&rules, "rbIntegracao.rtm"}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    // Printing to a PDF file makes the result visible: a run that went ahead in spite of the error
    // would leave the file behind. Each case has its own directory, so no file of an earlier case
    // can interfere.
    c.listing->selectDevice(report::Device::PDF);
    c.listing->TextFileName = dir.filePath(QStringLiteral("listing.PDF"));
    c.listing->report().setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") +
                                            QLatin1String(c.templateName));
    // The messages are cleared before each click, because the comparison expects exactly one text
    // from that click.
    presenter.clear();
    c.listing->def_btnPrinterClick();
    EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8("Não há conexão com o banco de dados.")})
        << c.templateName;
    EXPECT_FALSE(QFile::exists(c.listing->TextFileName)) << c.templateName;
    // "Visualizar" reads first as well.
    presenter.clear();
    c.listing->def_btnVisualizarClick();
    EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8("Não há conexão com o banco de dados.")})
        << c.templateName;
  }
}

TEST_F(ListingsTest, IntegrationListingFiltersBySystemRuleAndCodeAsParameters) {
  // Each system gets one rule with "123" and one with "456". The fiscal rules hold it in
  // IN_CONDICAO and the others in IN_CONDICAO_7, so a filter on the wrong column would find
  // nothing.
  const int fiscal123 =
      rule("0", QStringLiteral("VENDAS A PRAZO"), QStringLiteral("123"), "0", 1005, 1011, "06");
  rule("0", QStringLiteral("COMPRAS"), QStringLiteral("456"), "0");
  const int zodad123 =
      rule("2", QStringLiteral("SALARIOS"), QString(), "00001", 1005, 1011, nullptr, nullptr, nullptr, "123");
  rule("2", QStringLiteral("FERIAS"), QString(), "00001", 1005, 1011, nullptr, nullptr, nullptr, "456");

  IntegrationListing listing(session, modules);
  // The argument is the position in the choice, not the stored code: 0 selects the rules with
  // IN_SISTEMA "0", while 1 selects those with "2".
  listing.selectSystem(0);
  EXPECT_EQ(listing.codeLabel(), QString::fromUtf8("Código Fiscal"));
  // Fatal, because the next line indexes the list.
  ASSERT_EQ(listing.rules().size(), 2u);
  // COMPRAS was inserted second but comes first, as the list is ordered by description.
  EXPECT_EQ(listing.rules()[0].description, QStringLiteral("COMPRAS"));
  // Runs the listing afresh on each call, so it reflects the filters set just before.
  auto descriptions = [&] {
    return run(listing, listing.report(), IntegrationListing::kTemplate).value("ppDBText2");
  };
  EXPECT_EQ(descriptions().size(), 2);
  listing.setCode(QStringLiteral("123"));
  EXPECT_EQ(descriptions(), QStringList{"VENDAS A PRAZO"});
  // Compared as typed: blanks around the code match nothing; a text that
  // looks like SQL is only a value.
  for (const char* code : {" 123", "123' or '1'='1"}) {
    listing.setCode(QString::fromLatin1(code));
    EXPECT_TRUE(descriptions().isEmpty()) << code;
  }
  // A code made only of blanks counts as no filter and both rules return, whereas " 123" above was
  // compared with its blank and matched none.
  listing.setCode(QStringLiteral("   "));
  EXPECT_EQ(descriptions().size(), 2);

  // Zodad with "123": the event code, not the fiscal code.
  listing.selectSystem(1);
  EXPECT_EQ(listing.codeLabel(), QString::fromUtf8("Código Evento"));
  listing.setCode(QStringLiteral("123"));
  // FERIAS belongs to the same system but carries event 456, so it drops out.
  EXPECT_EQ(descriptions(), QStringList{"SALARIOS"});
  // The query is built without running it, to show that the column follows the system and that the
  // typed code stays out of the SQL text, which holds only the :CODIGO placeholder.
  const IntegrationListing::Query q = listing.buildQuery();
  EXPECT_TRUE(q.sql.contains(QStringLiteral("I.IN_CONDICAO_7 = :CODIGO"))) << q.sql.toStdString();
  EXPECT_FALSE(q.sql.contains(QStringLiteral("123")));

  // Only a rule of the list can be chosen; switching the system clears both
  // filters and lists the other system's rules.
  EXPECT_FALSE(listing.setRule(fiscal123));
  // The rule of the other system was refused, and the refusal leaves the rule filter unset.
  EXPECT_EQ(listing.rule(), std::nullopt);
  EXPECT_TRUE(listing.setRule(zodad123));
  // With the code emptied, the rule filter alone has to pick SALARIOS out of the two rules.
  listing.setCode(QString());
  EXPECT_EQ(descriptions(), QStringList{"SALARIOS"});
  listing.selectSystem(0);
  EXPECT_EQ(listing.rule(), std::nullopt);
  EXPECT_TRUE(listing.code().isEmpty());
  EXPECT_EQ(listing.rules().size(), 2u);
  EXPECT_EQ(descriptions().size(), 2);
}

TEST_F(ListingsTest, IntegrationListingPrintsTheSubReportOfEachKindWithDecodedTexts) {
  rule("0", QStringLiteral("A DOCUMENTOS"), QStringLiteral("5102"), "0", 1005, 1011, "06");
  rule("0", QStringLiteral("B APURACAO"), QString(), "1", 1005, 1011, "02", "1");
  // A typed null, not an omitted argument: leaving the credit out would take the default account
  // 1011.
  rule("0", QStringLiteral("C TOMADOS"), QString(), "3", 1005, db::Value(), "14", nullptr, "2");
  rule("0", QStringLiteral("D OUTRO"), QString(), "7", 1005, 1011, "15");
  IntegrationListing listing(session, modules);
  listing.selectSystem(0);
  const Printed p = run(listing, listing.report(), IntegrationListing::kTemplate);
  EXPECT_EQ(p.value("ppLabel39"), QStringList{"00001 - EMPRESA 1 LTDA"});
  EXPECT_EQ(p.value("ppLabel41"), QStringList{"CNPJ : 12.345.678/0001-95"});
  // By kind: documents, apuration, services taken, then the unknown kind.
  EXPECT_EQ(p.value("ppDBText2"), (QStringList{"A DOCUMENTOS", "B APURACAO", "C TOMADOS", "D OUTRO"}));
  // The kinds "0", "1" and "3" decode to the first three texts, and "7", which has no text of its
  // own, falls to the last.
  EXPECT_EQ(p.value("ppDBText3"),
            (QStringList{QString::fromUtf8("Lançamentos"), QString::fromUtf8("Apuração"),
                         QStringLiteral("Serviços Tomados"), "<< Não Definido >>"}));
  // A rule without a credit account still lists, with no name printed.
  EXPECT_EQ(p.value("ppDBText5"), (QStringList{"FORNECEDOR A", "FORNECEDOR A", "FORNECEDOR A"}));
  // The debit name prints for all four rules, against three credit names, so the rule without a
  // credit account has not lost its row.
  EXPECT_EQ(p.value("ppDBText4").size(), 4);
  // Each sub-report once, for its own rule; none for the unknown kind.
  EXPECT_EQ(p.value("ppDBText6"), QStringList{"5102"});
  EXPECT_EQ(p.value("ppDBText7"), QStringList{QString::fromUtf8("Á prazo")});
  // The tax code of each rule is decoded in its own sub-report: "06" of rule A gives ISS, "02" of
  // B gives ICMS Normal and "14" of C gives INSS. The "15" of rule D appears nowhere, as its kind
  // has no sub-report.
  EXPECT_EQ(p.value("ppDBText9"), QStringList{"ISS"});
  EXPECT_EQ(p.value("ppDBText19"), QStringList{"ICMS Normal"});
  EXPECT_EQ(p.value("ppDBText26"), QStringList{"Saldo Credor"});
  EXPECT_EQ(p.value("ppDBText29"), QStringList{QString::fromUtf8("INSS - PREVIDÊNCIA SOCIAL")});
  EXPECT_EQ(p.value("ppDBText34"), QStringList{"Valor do Imposto"});
  EXPECT_TRUE(p.value("ppDBText12").isEmpty());
}

TEST_F(ListingsTest, SimpleListingsReadTheirRowsAtEachRun) {
  exec(QStringLiteral(
      "insert into CONTADOR (ID_CONTADOR, CO_NOME, CO_CRC, ID_MUNICIPIO, ID_USUARIO, DT_UPDATE) "
      "values (5, 'JOSÉ DA SILVA', 'BA-012345/O', 2927408, 1, '2024-05-02')"));
  // This one object serves both runs below. MARIA is inserted after it was built and still
  // appears, because the rows are read in OpenData() and not on construction.
  SimpleListing accountants(session, modules, books::accountantListing());
  Printed p = run(accountants, accountants.report(), "rbContador.rtm");
  EXPECT_EQ(p.value("ppDBText2"), QStringList{QString::fromUtf8("JOSÉ DA SILVA")});
  EXPECT_EQ(p.value("ppDBText4"), QStringList{"SALVADOR"});
  // Without a municipality it still lists, the municipality empty.
  exec(QStringLiteral("insert into CONTADOR (ID_CONTADOR, CO_NOME, ID_USUARIO, DT_UPDATE) "
                      "values (6, 'MARIA', 1, '2024-05-02')"));
  p = run(accountants, accountants.report(), "rbContador.rtm");
  QStringList names = p.value("ppDBText2");
  // Sorted here because this test does not fix the order of the accountants.
  names.sort();
  EXPECT_EQ(names, (QStringList{QString::fromUtf8("JOSÉ DA SILVA"), "MARIA"}));
  // Still a single entry: MARIA's empty municipality draws no text, so this list cannot be matched
  // by position with the names.
  EXPECT_EQ(p.value("ppDBText4"), QStringList{"SALVADOR"});

  // Countries by description.
  SimpleListing countries(session, modules, books::countryListing());
  const QStringList listed = run(countries, countries.report(), "rbPais.rtm").value("ppDBText2");
  // An empty list counts as sorted, so it must be ruled out before the order is checked.
  ASSERT_FALSE(listed.isEmpty());
  // QString's own comparison goes by character code and not by language, so that is the order the
  // descriptions must follow.
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << listed.join('|').toStdString();
}

TEST_F(ListingsTest, DreConfigurationListsTheCompanyRowsByTypeAndOrderWithTheirNames) {
  // The rows go in against the expected order. By type and then order they become 1005 (0, 1),
  // 1006 (0, 2) and 1011 (2, 1). The fourth row, of company 2, must not appear.
  exec(QStringLiteral(
      "insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, ID_PLANO_PAI) "
      "values (1, 1011, '2', '5', 1, 1010)"));
  exec(QStringLiteral(
      "insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, ID_PLANO_PAI) "
      "values (1, 1006, '0', '5', 2, 1004)"));
  exec(QStringLiteral(
      "insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, ID_PLANO_PAI) "
      "values (1, 1005, '0', '5', 1, 1004)"));
  exec(QStringLiteral(
      "insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, ID_PLANO_PAI) "
      "values (2, 2005, '3', '5', 1, 2004)"));
  SimpleListing listing(session, modules, books::dreConfigurationListing());
  const Printed p = run(listing, listing.report(), "rbConfiguracaoDRE.rtm");
  // Here "0" reads Receitas and "2" Despesas. This list differs from the account type of the chart
  // listing, where "0" is Custo and "1" Receitas.
  EXPECT_EQ(p.value("ppDBText1"), (QStringList{"Receitas", "Receitas", "Despesas"}));
  // These are the names of the parent accounts: 1004 is printed for both of its children, then
  // 1010.
  EXPECT_EQ(p.value("ppDBText3"), (QStringList{"CAIXA E BANCOS", "CAIXA E BANCOS", "FORNECEDORES"}));
  EXPECT_EQ(p.value("ppDBText4"), (QStringList{"CAIXA", QString::fromUtf8("VEÍCULOS"), "FORNECEDOR A"}));
}

} // namespace
