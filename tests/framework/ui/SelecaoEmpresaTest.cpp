// Company and period selection: the companies a user may open, the working
// branch, what OK writes into the session, and the dialog over it.

#include "framework/session/SelecaoEmpresa.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/session/SelecaoEmpresaDialog.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ld;
using namespace ld::fw;

namespace {

// Fills a fresh database for each test with companies 10 to 14, each standing for one case of the
// access rules. User 2 has rights rows of its own, user 4 has none and depends on group 1.
class Companies : public ::testing::Test {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    control.setWriteBackOnDestroy(false);
    modules.setMainConnection(database.connect());
    // A group (1), two of its users (2 with rows of its own, 4 without).
    exec("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_GRUPO) values (1, 'Contabilidade', "
         "'contab', null)");
    exec("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_GRUPO) values (2, 'Ana Souza', 'ana', 1)");
    exec(
        "insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN, US_GRUPO) values (4, 'Bruno Lima', 'bruno', 1)");
    // Rights are weighed branch by branch: the refusal for branch 1 does not hide branch 2, so
    // company 10 is listed for user 2.
    company(10, "ALFA COMÉRCIO LTDA");
    branch(10, 1, "ALFA LOJA 1", "N");
    branch(10, 2, "ALFA MATRIZ", "S");
    access(2, 10, 1, "N"); // the user may not see branch 1 ...
    access(1, 10, 2, "S"); // ... but its group may see the head office
    // The counterpart of company 10: both rows concern the same branch, so the user's own "N"
    // beats the group's "S". User 4, with no row, still gets the company.
    company(11, "BETA INDÚSTRIA SA");
    branch(11, 1, "BETA MATRIZ", "S");
    access(1, 11, 1, "S"); // the group may, but
    access(2, 11, 1, "N"); // the user's own row says no
    // Branch 5 is inserted before 3, so taking the first row inserted would give the wrong working
    // branch. The only rights row is for branch 5, which is enough to list the company, while OK
    // is expected to choose branch 3.
    company(12, "GAMA SERVIÇOS LTDA");
    branch(12, 5, "GAMA FILIAL NORTE", "N");
    branch(12, 3, "GAMA FILIAL CENTRO", "N"); // no head office: the lowest code
    access(2, 12, 5, "S");
    company(13, "DELTA AGRO ME"); // nobody may see it
    branch(13, 1, "DELTA MATRIZ", "S");
    // Has a rights row but no branch to go with it, so it must stay off the list.
    company(14, "ÉPSILON SEM FILIAL"); // no branch at all
    access(2, 14, 1, "S");
  }
  // Each statement commits in a transaction of its own, so the transactions opened later by the
  // selection see its result.
  void exec(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    modules.VantorServer().executeImmediate(*tx, sql);
    tx.commit();
  }
  // Literals are read as UTF-8 because the company names carry accents.
  void exec(const char* sql) { exec(QString::fromUtf8(sql)); }
  // %2 stands twice in the text, so one name fills both name columns. Names go into the SQL as
  // they are and must not contain an apostrophe.
  void company(int id, const char* name) {
    exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA) values (%1, '%2', '%2')")
             .arg(id)
             .arg(QString::fromUtf8(name)));
  }
  // Derives the registrations from the codes so that a test can tell which branch was loaded.
  // Company 12, branch 3 gives 12 * 1000 + 3 = 12003, padded to the 14 digits "00000000012003",
  // with "IE3" and "IM3" beside it.
  void branch(int company, int id, const char* name, const char* headOffice) {
    exec(QStringLiteral("insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_CGC, FL_INSCRICAOESTADUAL, "
                        "FL_INSCRICAOMUNICIPAL, FL_MATRIZ) values (%1, %2, '%3', '%4', 'IE%2', 'IM%2', '%5')")
             .arg(company)
             .arg(id)
             .arg(QString::fromUtf8(name))
             .arg(QString::number(company * 1000 + id).rightJustified(14, QLatin1Char('0')))
             .arg(QString::fromUtf8(headOffice)));
  }
  // Arguments come user first, but the procedure wants company, branch, user: access(2, 10, 1,
  // "N") runs SP_EMP_ACESSO(10, 1, 2, 'N').
  void access(int user, int company, int branch, const char* browse) {
    exec(QStringLiteral("execute procedure SP_EMP_ACESSO(%1, %2, %3, '%4')")
             .arg(company)
             .arg(branch)
             .arg(user)
             .arg(QString::fromUtf8(browse)));
  }
  // Builds a new selection for each call, so nothing loaded for one user reaches the next. The ids
  // keep the order of companies(), and the comparisons in the tests include that order.
  std::vector<int> listedFor(int user) {
    control.UserId = static_cast<uint16_t>(user);
    SelecaoEmpresa selection(modules, control);
    selection.loadCompanies();
    std::vector<int> ids;
    for (const auto& c : selection.companies())
      ids.push_back(c.Id);
    return ids;
  }
  // A session that worked on another company before.
  void previousSession() {
    control.UserId = 2;
    // Company 13 is not on user 2's list, and no branch in the database has code 7 or these
    // registrations, so a value left over from this session is easy to recognise.
    control.Empresa = 13;
    control.Estabelecimento = 7;
    control.Mes = 1;
    control.Ano = 2020;
    control.BranchName = QStringLiteral("ANTERIOR");
    control.BranchCNPJ = QStringLiteral("11111111000111");
    control.BranchStateRegistration = QStringLiteral("IE-ANT");
    control.BranchMunicipalRegistration = QStringLiteral("IM-ANT");
  }

  test::TestDatabase database;
  TsysControl control;
  // Declared last and so destroyed first, while the control it refers to and the database it is
  // connected to still exist.
  TsysDataModules modules{control};
};

TEST_F(Companies, OnlyCompaniesWithABranchTheUserOrItsGroupMayBrowseAreListed) {
  // 10 comes through the group's row for branch 2 and 12 through the user's own row. 11 is refused
  // by the user's own row, 13 has no rights row and 14 has no branch.
  EXPECT_EQ(listedFor(2), (std::vector<int>{10, 12})); // own rows first, the group's otherwise
  EXPECT_EQ(listedFor(4), (std::vector<int>{10, 11})); // only the group's rows
  EXPECT_EQ(listedFor(99), (std::vector<int>{}));      // an unknown user sees nothing
}

// Queries the stored procedure directly, with no selection object in between. Comparing the whole
// list also proves that branch 1, refused to user 2, is absent.
TEST_F(Companies, TheBranchListOffersOnlyTheBranchesTheUserMayBrowse) {
  db::TransactionGuard tx(modules.VantorServer());
  db::Statement q(modules.VantorServer(), *tx,
                  QStringLiteral("select ID_FILIAL, FL_NOME from SP_LIST_FILIAL_ACESSO(:U, :E)"));
  q.setParam(QStringLiteral("U"), 2);
  q.setParam(QStringLiteral("E"), 10);
  q.open(*tx);
  QStringList rows;
  while (q.fetch())
    rows << QString::number(q.value(0).toInt()) + QLatin1Char(' ') + q.value(1).toString();
  EXPECT_EQ(rows, QStringList{QStringLiteral("2 ALFA MATRIZ")});
}

TEST_F(Companies, OkWritesCompanyPeriodAndTheWorkingBranchIntoTheSession) {
  const struct {
    int company;
    int branch;
    QString branchName;
  } cases[] = {
      {12, 3, QStringLiteral("GAMA FILIAL CENTRO")}, // no head office: the lowest code
      {10, 2, QStringLiteral("ALFA MATRIZ")},        // the head office, not the first row
  };
  // Each pass starts from the previous session again, so values written by the first case cannot
  // satisfy the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.company);
    previousSession();
    SelecaoEmpresa selection(modules, control);
    selection.loadCompanies();
    // pickCompany only chooses; the session changes in accept(), which takes month and year.
    ASSERT_TRUE(selection.pickCompany(c.company));
    selection.accept(3, 2024);
    EXPECT_EQ(control.Empresa, c.company);
    EXPECT_EQ(control.Mes, 3);
    EXPECT_EQ(control.Ano, 2024);
    EXPECT_EQ(control.Estabelecimento, c.branch);
    EXPECT_EQ(control.BranchName, c.branchName);
    EXPECT_EQ(control.BranchStateRegistration, QStringLiteral("IE%1").arg(c.branch));
    EXPECT_EQ(control.BranchMunicipalRegistration, QStringLiteral("IM%1").arg(c.branch));
    EXPECT_EQ(control.BranchCNPJ.size(), 14);
    // The caption shows the code with five digits: branch 3 gives " [ 00003 - GAMA FILIAL CENTRO
    // ]". The four zeros written here fit one-digit branches only.
    EXPECT_EQ(SelecaoEmpresa::FormatBranchCaption(control),
              QStringLiteral(" [ 0000%1 - %2 ]").arg(c.branch).arg(c.branchName));
  }
  // accept() reads the branch from the database and must not leave a transaction open behind it.
  EXPECT_FALSE(modules.inTransaction());
}

TEST_F(Companies, ACompanyThatLostItsBranchesClearsThePreviousBranch) {
  previousSession();
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  ASSERT_TRUE(selection.pickCompany(12));
  // Deleted between the pick and OK, so accept() has to look for the branch at that moment and
  // finds none.
  exec("delete from FILIAL where ID_EMPRESA = 12"); // meanwhile, on another workstation
  selection.accept(3, 2024);
  EXPECT_EQ(control.Empresa, 12);
  // The company is still taken over, but code, name and registrations are emptied. Otherwise
  // company 12 would be paired with branch 7 of the session before.
  EXPECT_EQ(control.Estabelecimento, 0);
  EXPECT_TRUE(control.BranchName.isEmpty());
  EXPECT_TRUE(control.BranchCNPJ.isEmpty());
  EXPECT_TRUE(control.BranchStateRegistration.isEmpty());
  EXPECT_TRUE(control.BranchMunicipalRegistration.isEmpty());
  EXPECT_EQ(selection.resultCaption(), QStringLiteral("00012 - GAMA SERVIÇOS LTDA"));
}

TEST_F(Companies, TheDialogStartsOnTheSessionsCompanyAndPeriod) {
  previousSession();
  // Replaces company 13, which user 2 cannot open, with a listed one, so the dialog has something
  // to preselect.
  control.Empresa = 12;
  control.Mes = 3;
  control.Ano = 1975; // outside the list: the current year
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  TsysDlgSelecaoEmpresa dialog(selection);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Seleção de Empresa"));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labTitulo"))->text(),
            QStringLiteral("Selecionando uma Empresa"));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labComentario"))->text(),
            QStringLiteral("Digite o código ou selecione o nome da empresa em seguida clique em OK."));
  EXPECT_TRUE(dialog.branchGroup()->isHidden());
  // The height that goes with the hidden branch group.
  EXPECT_EQ(dialog.height(), 290);
  EXPECT_EQ(dialog.codeLookup()->currentText(), QStringLiteral("12"));
  EXPECT_EQ(dialog.nameLookup()->currentText(), QStringLiteral("GAMA SERVIÇOS LTDA"));
  EXPECT_TRUE(dialog.okButton()->isEnabled());
  EXPECT_EQ(dialog.monthList()->currentText(), QStringLiteral("Março"));
  EXPECT_EQ(dialog.monthList()->count(), 12);
  EXPECT_EQ(dialog.yearList()->currentText(), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(dialog.yearList()->itemText(0), QStringLiteral("1980"));
  EXPECT_EQ(dialog.yearList()->itemText(dialog.yearList()->count() - 1), QStringLiteral("2030"));
}

TEST_F(Companies, TypingACodePicksTheCompanyAndOkAcceptsIt) {
  previousSession(); // company 13 is not the user's any more: nothing preselected
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  TsysDlgSelecaoEmpresa dialog(selection);
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  EXPECT_TRUE(dialog.nameLookup()->currentText().isEmpty());

  // setText() does not emit editingFinished, so the test emits it to stand for the user leaving
  // the field. No company has code 99, and OK stays disabled.
  dialog.codeLookup()->lineEdit()->setText(QStringLiteral("99"));
  emit dialog.codeLookup()->lineEdit()->editingFinished();
  EXPECT_FALSE(dialog.okButton()->isEnabled());

  dialog.codeLookup()->lineEdit()->setText(QStringLiteral("12"));
  emit dialog.codeLookup()->lineEdit()->editingFinished();
  EXPECT_EQ(dialog.nameLookup()->currentText(), QStringLiteral("GAMA SERVIÇOS LTDA"));
  ASSERT_TRUE(dialog.okButton()->isEnabled());

  // The two lookups follow each other in both directions: above, the code set the name; here the
  // name sets the code.
  dialog.nameLookup()->setCurrentIndex(0); // by name: ALFA first
  EXPECT_EQ(dialog.codeLookup()->currentText(), QStringLiteral("10"));

  // List positions start at 0, so index 2 is March and reaches the session as month 3.
  dialog.monthList()->setCurrentIndex(2);
  dialog.yearList()->setCurrentText(QStringLiteral("2024"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(control.Empresa, 10);
  EXPECT_EQ(control.Mes, 3);
  EXPECT_EQ(control.Ano, 2024);
  EXPECT_EQ(selection.resultCaption(), QStringLiteral("00010 - ALFA COMÉRCIO LTDA"));
}

TEST_F(Companies, AFailedOkShowsTheErrorKeepsTheDialogOpenAndTheSessionAsItWas) {
  // This fixture has no presenter of its own, so the test brings one to catch the error message.
  test::RecordingPresenter presenter;
  previousSession();
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  TsysDlgSelecaoEmpresa dialog(selection);
  dialog.show();
  dialog.pickCompany(12);
  // Closed only after the companies are loaded and one is picked, so that the failure falls in OK
  // itself.
  modules.closeMainConnection(); // the branch query cannot run
  dialog.okButton()->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // Must hold before last() is read, and shows that the error is reported once only.
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.last().caption, QStringLiteral("Erro"));
  // The branch has to be read before anything is written to the session; writing company or period
  // first would leave them changed after the failure.
  EXPECT_EQ(control.Empresa, 13);
  EXPECT_EQ(control.Mes, 1);
  EXPECT_EQ(control.Estabelecimento, 7);
  EXPECT_EQ(control.BranchName, QStringLiteral("ANTERIOR"));
}

// Not a check: saves a picture of the dialog into LD_SCREENSHOT_DIR
// (tools/screenshots.sh runs it under a virtual display).
TEST_F(Companies, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  // GTEST_SKIP returns from the test, so an ordinary run stops here.
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  control.UserId = 2;
  control.Empresa = 12;
  control.Mes = 3;
  control.Ano = 2024;
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  TsysDlgSelecaoEmpresa dialog(selection);
  dialog.show();
  // Lets pending layout and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  const QString path = QDir(folder).filePath(QStringLiteral("selecao-empresa.png"));
  // save() does not create the folder; it returns false, and the test fails, if the folder is
  // missing.
  EXPECT_TRUE(dialog.grab().save(path));
}

} // namespace
