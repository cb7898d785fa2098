// The company listing and the simple listings from their menu entries: the
// dialogs' texts and templates, the integration listing's "Sistema" switch
// and rule look-up, PDFs of the company and integration listings, and
// screenshots of the integration dialog and of both previews.

#include "books/ui/BooksScreens.h"
#include "books/ui/RepConfiguracaoDRE.h"
#include "books/ui/RepContador.h"
#include "books/ui/RepEmpresas.h"
#include "books/ui/RepListaIntegracao.h"
#include "books/ui/RepPais.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;

namespace {

// The templates SetUp copies to the reports folder, one for each listing in the table of the first
// test.
const char* const kTemplates[] = {"rbEmpresa.rtm", "rbContador.rtm", "rbPais.rtm", "rbIntegracao.rtm",
                                  "rbConfiguracaoDRE.rtm"};
// The names TearDown unregisters; they must be spelled exactly as the classes are registered.
const char* const kClasses[] = {"TsysRepEmpresas", "TRepContador", "TRepPais", "TRepListaIntegracao",
                                "TsysRepConfiguracaoDRE"};

// Fixture for the five listings. SetUp leaves three companies, one access row and four integration
// rules, chosen so that each filter has something to print and something to leave out.
class ListingFormsTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* name : kTemplates)
      QFile::copy(test::sourceRoot() + QStringLiteral("/books/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    modules.setMainConnection(database.connect());
    db::Connection& c = modules.VantorServer();
    // Company 12 is the one the session works in; 13 and 14 exist so that the company listing has
    // to choose.
    for (int e : {company, 13, 14})
      test::journal::createCompany(c, e, false);
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (7, 'ANA', 'ana')"));
    // User 7 is given company 13 alone, so the listing must print 13 and leave out 14.
    exec(QStringLiteral("insert into ACESSOEMPRESA (ID_USUARIO, ID_EMPRESA, ID_FILIAL, AC_BROWSE) "
                        "values (7, 13, 1, 'S')"));
    // Two rules for system "0", shown as "Fiscal", and two for system "2", shown as "Zodad". Each
    // pair is inserted against alphabetical order, so a look-up list left in insertion order would
    // fail the test.
    rule(1, "0", "VENDAS A VISTA", "5102", "0", nullptr);
    rule(2, "0", "ICMS A RECOLHER", "", "1", nullptr);
    rule(3, "2", "SALARIOS", "", "00001", "123");
    rule(4, "2", "FERIAS", "", "00001", "456");
    books::registerBooksScreens();
  }
  void TearDown() override {
    ShellFixture::TearDown();
    for (const char* name : kClasses)
      UnregisterScreenClass(QLatin1String(name));
  }

  // Runs one statement without parameters in a transaction of its own. It also serves in the
  // middle of a test, to add rows before the next screen is opened.
  void exec(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    tx.commit();
  }

  // Inserts one rule for the fixture's company. The code goes to IN_CONDICAO, the kind to
  // IN_CONDICAO_6 and the event to IN_CONDICAO_7; the other conditions are fixed. Texts are read
  // as Latin-1, so keep them to plain ASCII: an accented literal in this UTF-8 source would be
  // stored garbled.
  void rule(int id, const char* system, const char* description, const char* code, const char* kind,
            const char* event) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(
        modules.VantorServer(), *tx,
        QStringLiteral("insert into INTEGRACAO (ID_EMPRESA, ID_INTEGRACAO, IN_SISTEMA, IN_DESCRICAO, "
                       "IN_CONDICAO, ID_PLANO_DEBITO, ID_PLANO_CREDITO, IN_HISTORICO, IN_TIPO, "
                       "IN_CONDICAO_2, IN_CONDICAO_5, IN_CONDICAO_6, IN_CONDICAO_7) values (:E, :ID, "
                       ":S, :D, :C, :DEB, :CRE, 'HIST', '0', '06', '0', :K, :EV)"));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("ID"), id);
    s.setParam(QStringLiteral("S"), QString::fromLatin1(system));
    s.setParam(QStringLiteral("D"), QString::fromLatin1(description));
    s.setParam(QStringLiteral("C"), QString::fromLatin1(code));
    // All rules share the same debit and credit accounts, so only the description, code, kind and
    // event tell them apart.
    s.setParam(QStringLiteral("DEB"), test::journal::account(company, 5));
    s.setParam(QStringLiteral("CRE"), test::journal::account(company, 11));
    s.setParam(QStringLiteral("K"), QString::fromLatin1(kind));
    // A null event is passed as an empty db::Value and not as an empty text, which keeps "no
    // event" apart from an event without characters.
    s.setParam(QStringLiteral("EV"), event ? db::Value(QString::fromLatin1(event)) : db::Value());
    s.execute(*tx);
    tx.commit();
  }

  // Gives the page in front after the command, or null if it is not a Form. With TsysFormReport as
  // the type it accepts any of the listings, which the table-driven test relies on.
  template <class Form> Form* open(const char* command) {
    if (!window) mainWindow();
    runCommand(QLatin1String(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  // The form's report as a PDF beside its template; its text.
  QString printPdf(TsysFormReport* form, const QString& base) {
    // Earlier messages are dropped so that the comparison below sees those of this run alone.
    presenter.clear();
    form->mnuPDF->trigger();
    form->def_btnPrinter->click();
    const QString pdf = reportsFolder() + base + QStringLiteral(".PDF");
    // The message is what proves a fresh file: repeated calls on one form write to the same path,
    // so a PDF of an earlier call may already lie there.
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Arquivo gravado: ") + pdf});
    return test::pdfText(pdf);
  }

  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

TEST_F(ListingFormsTest, EachListingOpensDockedWithItsTextsAndTemplate) {
  // The texts are UTF-8 literals and are converted with fromUtf8, because several carry accents.
  const struct {
    const char* command;
    const char* caption;
    const char* comment;
    const char* description;
    const char* templateName;
  } cases[] = {
      {"PluginEmpresaRep", "Empresas", "Imprimir Listagem das Empresa(s)", "", "rbEmpresa.rtm"},
      {"PluginRepContador", "Contador", "Imprimir Relatório", "Relatório de Contador", "rbContador.rtm"},
      {"PluginRepPais", "Países", "Imprimir Relatório", "Listagem de Países", "rbPais.rtm"},
      {"PluginRepListaIntegracao", "Listagem de Configuração de Integração",
       "Listagem de Configuração de Integração", "Imprimir Relatório", "rbIntegracao.rtm"},
      {"PluginRepListaConfiguracaoDRE", "Listagem de Configuração de DRE", "Listagem de Configuração de DRE",
       "Imprimir Listagem", "rbConfiguracaoDRE.rtm"},
  };
  // No page is closed between turns, so the listings pile up in the window and the checks always
  // concern the current tab.
  for (const auto& c : cases) {
    auto* form = open<TsysFormReport>(c.command);
    ASSERT_NE(form, nullptr) << c.command << presenter.texts().join('|').toStdString();
    // Also guards the cast above: had the command opened nothing, the previous listing would still
    // be in front and would pass as a TsysFormReport, but under the wrong caption.
    EXPECT_EQ(window->pageControl()->tabText(window->pageControl()->currentIndex()),
              QString::fromUtf8(c.caption));
    EXPECT_EQ(form->def_labComentario->text(), QString::fromUtf8(c.comment));
    EXPECT_EQ(form->def_labDescComentario->text(), QString::fromUtf8(c.description));
    // The form holds the path with the platform's separators, so the expected one is converted
    // too; on Windows that turns slashes into backslashes.
    EXPECT_EQ(form->editor().Report->templateFileName(),
              QDir::toNativeSeparators(reportsFolder() + QLatin1String(c.templateName)));
    // Each previews without a message.
    form->def_btnPrinter->click();
    EXPECT_TRUE(presenter.texts().isEmpty()) << c.command << presenter.texts().join('|').toStdString();
    ASSERT_NE(form->preview(), nullptr) << c.command;
    // Pages are made in the background, so the count is read only once generation has ended.
    ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
    EXPECT_GE(form->preview()->ppViewer1->pageCount(), 1) << c.command;
  }
}

TEST_F(ListingFormsTest, CompanyListingPrintsTheOneCompanyTheUserMayOpen) {
  auto* form = open<books::TsysRepEmpresas>("PluginEmpresaRep");
  ASSERT_NE(form, nullptr);
  const QString text = printPdf(form, QStringLiteral("rbEmpresa"));
  EXPECT_TRUE(text.contains(QStringLiteral("EMPRESA 13 LTDA"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("EMPRESA 12 LTDA"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("EMPRESA 14 LTDA"))) << text.toStdString();
  // The access row names branch 1, yet the text "FILIAL 2" is expected as well: company 13 is not
  // cut down to that one branch.
  EXPECT_TRUE(text.contains(QStringLiteral("FILIAL 2"))) << text.toStdString();
  // The heading names company 12, where the session runs, although the access row covers only
  // company 13.
  EXPECT_TRUE(text.contains(QString::fromUtf8("00012 - COMÉRCIO E INDÚSTRIA SÃO JOÃO LTDA")))
      << text.toStdString();
}

TEST_F(ListingFormsTest, SwitchingTheSystemClearsBothFiltersAndOffersOnlyItsRules) {
  auto* form = open<books::TRepListaIntegracao>("PluginRepListaIntegracao");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->rdbFiscal->isChecked());
  EXPECT_EQ(form->Label10->text(), QString::fromUtf8("Código Fiscal"));
  // Rules can only be picked from the list, so there is no half-typed name to resolve.
  EXPECT_FALSE(form->rxlkpIntegracao->isEditable());
  // Reads the box anew at each call, so it shows the list as refilled after a switch.
  const auto items = [&] {
    QStringList texts;
    for (int i = 0; i < form->rxlkpIntegracao->count(); ++i)
      texts << form->rxlkpIntegracao->itemText(i);
    return texts;
  };
  // The blank first row stands for no rule chosen; the names follow in alphabetical order.
  EXPECT_EQ(items(), (QStringList{QString(), "ICMS A RECOLHER", "VENDAS A VISTA"}));
  // Index 2 is "VENDAS A VISTA". Together with the code 5102 both filters are now set, so the
  // switch below has something to clear.
  form->rxlkpIntegracao->setCurrentIndex(2);
  form->ed_codFiscal_CodEvento->setText(QStringLiteral("5102"));

  // One click must change the label, empty the code, return the box to its blank row and replace
  // the rules by those of the other system.
  form->rdbZodad->click();
  EXPECT_EQ(form->Label10->text(), QString::fromUtf8("Código Evento"));
  EXPECT_TRUE(form->ed_codFiscal_CodEvento->text().isEmpty());
  EXPECT_EQ(form->rxlkpIntegracao->currentIndex(), 0);
  EXPECT_EQ(items(), (QStringList{QString(), "FERIAS", "SALARIOS"}));

  // "Zodad" with the event "123".
  form->ed_codFiscal_CodEvento->setText(QStringLiteral("123"));
  // Event 123 belongs to "SALARIOS" and 456 to "FERIAS", so only the first may be printed.
  QString text = printPdf(form, QStringLiteral("rbIntegracao"));
  EXPECT_TRUE(text.contains(QStringLiteral("SALARIOS"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("FERIAS"))) << text.toStdString();
  // A rule of the list, no code: that rule only.
  form->ed_codFiscal_CodEvento->clear();
  // Index 1 is now "FERIAS". The code was cleared first, since event 123 belongs to the other
  // rule.
  form->rxlkpIntegracao->setCurrentIndex(1);
  text = printPdf(form, QStringLiteral("rbIntegracao"));
  EXPECT_TRUE(text.contains(QStringLiteral("FERIAS"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("SALARIOS"))) << text.toStdString();
  // Back to "Fiscal": every fiscal rule, the tax kind decoded.
  form->rdbFiscal->click();
  text = printPdf(form, QStringLiteral("rbIntegracao"));
  // "ISS" and "Valor Apurado" are in none of the texts rule() was given, so they can only come
  // from the report's decoding.
  for (const char* expected : {"VENDAS A VISTA", "ICMS A RECOLHER", "ISS", "Valor Apurado"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("SALARIOS"))) << text.toStdString();
}

TEST_F(ListingFormsTest, ScreenshotListagens) {
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // Saves the dialog as name.png and its preview as name-preview.png. An ASSERT in here leaves
  // only the lambda: the test is marked as failed but goes on to the next listing. The null check
  // comes first because open() is evaluated in the call itself.
  const auto shoot = [&](TsysFormReport* form, const char* name) {
    ASSERT_NE(form, nullptr);
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral(".png")));
    form->def_btnPrinter->click();
    ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
    // The page is fitted to the window's width after generation, and the events are run so that
    // the picture shows the new size.
    form->preview()->spbPreviewWidthClick();
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral("-preview.png")));
  };
  shoot(open<books::TRepListaIntegracao>("PluginRepListaIntegracao"), "listagem-integracao");
  shoot(open<books::TsysRepEmpresas>("PluginEmpresaRep"), "listagem-empresas");
  // Added before the listing is opened so that its preview has a row to show; the name has an
  // accent, hence fromUtf8.
  exec(QString::fromUtf8("insert into CONTADOR (ID_CONTADOR, CO_NOME, CO_CRC, ID_MUNICIPIO, ID_USUARIO, "
                         "DT_UPDATE) values (5, 'JOSÉ DA SILVA', 'BA-012345/O', 2927408, 1, '2024-05-02')"));
  // Places account 12005 under 12004 for company 12, which gives the last listing a row as well.
  exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                      "ID_PLANO_PAI) values (12, 12005, '0', '5', 1, 12004)"));
  shoot(open<books::TRepContador>("PluginRepContador"), "listagem-contador");
  shoot(open<books::TRepPais>("PluginRepPais"), "listagem-paises");
  shoot(open<books::TsysRepConfiguracaoDRE>("PluginRepListaConfiguracaoDRE"), "listagem-configuracao-dre");
}

} // namespace
