// The managerial cost-centre result and the asset control from their menu
// entries: docked with their ranges and switches, printed as PDF through
// their templates (captions of the total rows, dates day first), the asset
// control's template switch, and screenshots of both.

#include "books/ui/BooksScreens.h"
#include "books/ui/DlgRepContPatrimonio.h"
#include "books/ui/RepCentroCustoGerencial.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/JournalInvariant.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

using namespace ld;
using namespace ld::fw;
using books::TsysRepDefPlanoContas;
using test::journal::account;

namespace {

// Runs two reports the way a user does: a menu command docks the form in the main window, its
// print button writes a PDF, and the test looks for captions, dates and totals in the PDF's text.
// SetUp fills a database with a small result chart and three March postings whose outcome can be
// worked out by hand. The open and printPdf helpers carry a test from command to text. Templates
// must be copied and screens registered before a command runs, and TearDown checks the journal
// while the connection is still there.
class ManagerialAndAssetFormsTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The shell's reports folder gets copies of the templates, and printPdf later looks for its
    // output in the same folder. Both asset templates are needed because the test switches from
    // one to the other.
    for (const char* name : {"rbCustoGerencial.rtm", "rbControlePatrimonio.rtm", "rbControlePatrimonio2.rtm"})
      QFile::copy(test::sourceRoot() + QStringLiteral("/books/reports/") + QLatin1String(name),
                  reportsFolder() + QLatin1String(name));
    modules.setMainConnection(database.connect());
    db::Connection& c = modules.VantorServer();
    test::journal::createCompany(c, company, false);
    {
      db::TransactionGuard tx(c);
      // A result group: sales (revenue) and rent (expense).
      const struct {
        int local;
        const char* code;
        const char* name;
        const char* sign;
        const char* type;
      } rows[] = {
          {40, "3", "RESULTADO", "C", nullptr},         {41, "3.1", "RECEITAS", "C", nullptr},
          {42, "3.1.01", "OPERACIONAIS", "C", nullptr}, {43, "3.1.01.001", "RECEITA BRUTA", "C", nullptr},
          {44, "3.1.01.001.0001", "VENDAS", "C", "1"},  {45, "3.2", "DESPESAS", "D", nullptr},
          {46, "3.2.01", "OPERACIONAIS", "D", nullptr}, {47, "3.2.01.001", "ADMINISTRATIVAS", "D", nullptr},
          {48, "3.2.01.001.0001", "ALUGUEL", "D", "2"}};
      for (const auto& r : rows) {
        const QString code = QString::fromLatin1(r.code);
        const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
        db::Statement s(
            c, *tx,
            QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                           "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, PL_TIPO) values (:E, :P, :D, :C, "
                           ":PAI, :G, :S, :T)"));
        s.setParam(QStringLiteral("E"), company);
        s.setParam(QStringLiteral("P"), account(company, r.local));
        s.setParam(QStringLiteral("D"), QString::fromLatin1(r.name));
        s.setParam(QStringLiteral("C"), code);
        // The root code 3 has no dot, so lastIndexOf gives -1 and the parent is stored as null,
        // not as an empty string.
        s.setParam(QStringLiteral("PAI"), dot > 0 ? db::Value(code.left(dot)) : db::Value());
        s.setParam(QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1));
        s.setParam(QStringLiteral("S"), QString::fromLatin1(r.sign));
        s.setParam(QStringLiteral("T"), r.type ? db::Value(QString::fromLatin1(r.type)) : db::Value());
        s.execute(*tx);
        // Of the nine rows only VENDAS and ALUGUEL have a type. They take the result postings, so
        // they are also linked to cost centre 1 of branch 1, the same pair that post puts on its
        // entries.
        if (r.type) {
          db::Statement link(
              c, *tx,
              QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, "
                             "ID_CUSTO, PC_EXIBIR) values (:E, 1, :P, 1, 'S')"));
          link.setParam(QStringLiteral("E"), company);
          link.setParam(QStringLiteral("P"), account(company, r.local));
          link.execute(*tx);
        }
      }
      // The prefix ends in a dot, so the update reaches the accounts below code 1, but neither 1
      // itself nor a code such as 10.
      db::Statement sign(c, *tx,
                         QStringLiteral("update PLANO_CONTA set PL_SINAL = 'D' where ID_EMPRESA = :E and "
                                        "PL_COD_ORDEM starting with '1.'"));
      sign.setParam(QStringLiteral("E"), company);
      sign.execute(*tx);
      // This date reads differently in the two orders, 05/03/2024 day first and 03/05/2024 month
      // first, so the asset test can tell them apart.
      db::Statement acquired(
          c, *tx, QStringLiteral("update PATRIMONIO set PA_AQUISICAO = '2024-03-05' where ID_EMPRESA = :E"));
      acquired.setParam(QStringLiteral("E"), company);
      acquired.execute(*tx);
      // Committed before the postings below, because post opens a transaction of its own for each
      // entry and has to find the new accounts there.
      tx.commit();
    }
    // Sales of 1000.00 less rent of 200.00 leave the profit of 800.00 that the managerial report
    // must print. The 25000.00 entry runs between accounts 6 and 5, outside group 3, so it leaves
    // that result alone.
    post({5, 0}, {44, 0}, "1000.00");
    post({48, 0}, {5, 0}, "200.00");
    post({6, 1}, {5, 0}, "25000.00");
    books::registerBooksScreens();
  }
  // The journal check reads through the main connection, so it comes before the shell is torn
  // down; an empty list means that no problem was found. The screen names are unregistered last,
  // so that these registrations don't carry over into the next test.
  void TearDown() override {
    EXPECT_EQ(test::journalInvariantProblems(modules.VantorServer(), company), QStringList());
    ShellFixture::TearDown();
    for (const char* name :
         {"TRepCentroCusto", "TsysRepBalanceteVerificacao", "TsysRepBalancoEncerramento",
          "TsysRepBalancoAbert", "TsysRepCentroCustoGerencial", "TSysDlgRepContPatrimonio"})
      UnregisterScreenClass(QLatin1String(name));
  }

  // A March entry (local account, asset) on branch 1 / cost centre 1.
  void post(std::pair<int, int> debit, std::pair<int, int> credit, const char* amount) {
    test::journal::Entry e;
    e.company = company;
    // The first number of each pair is a local account, turned into the company's own account id.
    // The second is the asset, 0 on a side that names none.
    e.debit = {account(company, debit.first), 1, 1, debit.second};
    e.credit = {account(company, credit.first), 1, 1, credit.second};
    // The amount must be valid text with a point as its decimal sign, since the parsed value is
    // taken without a test.
    e.amount = *Money::parse(std::string_view(amount), '.');
    e.date = QDate(2024, 3, 5);
    db::TransactionGuard tx(modules.VantorServer());
    test::journal::insertItem(*tx, e);
    tx.commit();
  }

  // Builds the main window on first use, runs the command and takes the page that is then in
  // front. The cast yields null when that page is not a Form, so callers assert on the pointer and
  // show the presenter's messages to explain a failure.
  template <class Form> Form* open(const char* command) {
    if (!window) mainWindow();
    runCommand(QLatin1String(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  // Prints the form to PDF and returns the PDF's text.
  QString printPdf(TsysRepDefPlanoContas* form, const QString& templateBase) {
    // The device has to be chosen before the click, which prints to the current one.
    form->mnuPDF->trigger();
    form->def_btnPrinter->click();
    // The file is expected under the template's base name with an upper-case extension, which
    // matters on file systems that tell the cases apart.
    const QString pdf = reportsFolder() + templateBase + QStringLiteral(".PDF");
    EXPECT_TRUE(QFile::exists(pdf)) << presenter.texts().join('|').toStdString();
    return test::pdfText(pdf);
  }

  // Members are built in this order and destroyed in reverse: the installed scope ends first, then
  // the modules go, and last the database they are connected to.
  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

TEST_F(ManagerialAndAssetFormsTest, ManagerialResultOpensOnTheResultAccountsAndPrintsItsTotals) {
  auto* form = open<books::TsysRepCentroCustoGerencial>("PluginRepCustoGerencial");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(window->pageControl()->tabText(window->pageControl()->currentIndex()),
            QStringLiteral("Centro de Custo Gerencial"));
  // The form proposes the result group as its range, from its first code to its last, and not the
  // whole chart.
  EXPECT_EQ(form->labCodOrdemInicial->text(), QStringLiteral("3"));
  EXPECT_EQ(form->labCodOrdemFinal->text(), QStringLiteral("3.2.01.001.0001"));
  EXPECT_FALSE(form->isTextModeVisible());
  EXPECT_TRUE(form->chkAnalitico->isHidden());

  const QString text = printPdf(form, QStringLiteral("rbCustoGerencial"));
  for (const QString& expected :
       {QStringLiteral("CENTRO DE CUSTO GERENCIAL"),
        QString::fromUtf8("Período de : 01/03/2024 à 31/03/2024"), QStringLiteral("VENDAS"),
        QStringLiteral("ALUGUEL"), QString::fromUtf8("Receita Líquida = >"),
        QStringLiteral("Total das Despesas = >"), QString::fromUtf8("Lucro do Período = >")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // 1000.00 minus 200.00 gives 800.00. The pattern accepts a run of spaces from the page layout
  // and either decimal sign.
  EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("Lucro do Período = > +800[.,]00"))))
      << text.toStdString();
  // The section subtotals carry no caption.
  EXPECT_EQ(text.count(QStringLiteral("= >")), 3) << text.toStdString();
}

TEST_F(ManagerialAndAssetFormsTest, AssetControlListsAssetsWithDayFirstDatesAndBothTotals) {
  auto* form = open<books::TSysDlgRepContPatrimonio>("PluginControlePatrimonio");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(window->pageControl()->tabText(window->pageControl()->currentIndex()),
            QString::fromUtf8("Controle de Patrimônio"));
  EXPECT_FALSE(form->isTextModeVisible());
  EXPECT_FALSE(form->chkAnalitico->isChecked());
  EXPECT_FALSE(form->chkExibirContaDep->isChecked());
  EXPECT_FALSE(form->def_edtcodFilialInicial->isEnabled());
  EXPECT_FALSE(form->def_edtCodCustoFinal->isEnabled());
  EXPECT_TRUE(form->RptName->text().endsWith(QStringLiteral("rbControlePatrimonio.rtm")));

  // A click, unlike setChecked, also emits the clicked signal. The template changes with it, so
  // the PDF below carries the second template's name.
  form->chkAnalitico->click();
  EXPECT_TRUE(form->RptName->text().endsWith(QStringLiteral("rbControlePatrimonio2.rtm")));
  const QString text = printPdf(form, QStringLiteral("rbControlePatrimonio2"));
  for (const QString& expected :
       {QString::fromUtf8("Controle de Patrimônio"), QString::fromUtf8("CAMINHÃO"),
        QStringLiteral("05/03/2024"), QStringLiteral("PLACA ABC1234"), QStringLiteral("Total do Grupo = >"),
        QString::fromUtf8("Total do Patrimônio = >")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // The list above finds the date day first; this makes sure that it is not printed month first
  // anywhere else in the text.
  EXPECT_FALSE(text.contains(QStringLiteral("03/05/2024"))) << text.toStdString();
}

TEST_F(ManagerialAndAssetFormsTest, ScreenshotCustoGerencialEControlePatrimonio) {
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // A failed ASSERT leaves the lambda and not the test, so trouble with the first report does not
  // stop the second. A call saves two pictures, the docked form and then its preview.
  const auto shoot = [&](TsysRepDefPlanoContas* form, const char* name) {
    ASSERT_NE(form, nullptr);
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral(".png")));
    form->def_btnPrinter->click();
    ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
    // Page generation goes on after the click, so the preview picture has to wait until the viewer
    // reports that it is done.
    ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
    form->preview()->spbPreviewWidthClick();
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral("-preview.png")));
  };
  shoot(open<books::TsysRepCentroCustoGerencial>("PluginRepCustoGerencial"), "custo-gerencial");
  shoot(open<books::TSysDlgRepContPatrimonio>("PluginControlePatrimonio"), "controle-patrimonio");
}

} // namespace
