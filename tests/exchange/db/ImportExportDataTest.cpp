// What the import/export wizard reads: the companies the user may open and
// the trees built from them and from the working company's branches and
// cost centres, the working company's head office and links, and the
// sibling modules' look-ups on their stand-ins.

#include "tests/exchange/ImportExportFixture.h"

#include "exchange/ImportExportCompanyData.h"
#include "exchange/SiblingLookups.h"

using namespace ld;
using namespace ld::exchange;

namespace {

// Runs the company reader and the sibling look-ups against prepared databases and flattens their
// results into strings, so that one comparison covers order, content and absence together. The two
// helpers build a new reader per call from the shared session and modules, which is why a test can
// change the session's company or the switches and simply ask again. The reader has to be opened
// or read before its lists and trees are asked for. The sibling tests keep one look-up object
// across several connects and check that its lists follow the latest one.
class ImportExportDataTest : public test::exchange::ImportExportDb {
protected:
  QStringList treeNames(bool forExport) {
    ImportExportCompanyData data(modules, session);
    data.OpenCompanyList();
    QStringList names;
    for (const masterdata::TEmpresa& company : data.companyTree(forExport).companies)
      names << QStringLiteral("%1 %2").arg(company.companyId).arg(company.name);
    return names;
  }

  // "<branch caption>[<branch id>]: <cost centres as branch/id>" per branch.
  QStringList branchTree() {
    // A reader of its own per call makes switches changed between two calls count. The read comes
    // first because the tree is built from what it loaded.
    ImportExportCompanyData data(modules, session);
    EXPECT_TRUE(data.readCompany());
    const BranchCostCentreTreeData tree = data.branchCostCentreTree();
    // The root line gets " +" when the first branch is to be shown expanded, so that flag is
    // compared along with the captions.
    QStringList lines{tree.root + (tree.expandFirstBranch ? QStringLiteral(" +") : QString())};
    for (const BranchNode& branch : tree.branches) {
      QString line = branch.caption;
      // The id is printed only for a branch that carries data: "FILIAL 1[1]:" against "FILIAL 1:"
      // tells the two kinds of node apart.
      if (branch.data) line += QStringLiteral("[%1]").arg(branch.data->branchId);
      line += QLatin1Char(':');
      for (const masterdata::TCentroCusto& centre : branch.costCentres)
        line += QStringLiteral(" %1/%2").arg(centre.branchId).arg(centre.costCentreId);
      lines << line;
    }
    return lines;
  }
};

TEST_F(ImportExportDataTest, TheCompanyTreeLeavesOutTheWorkingCompanyExceptForTheExport) {
  EXPECT_EQ(treeNames(false), QStringList({"2 ZULU COMERCIO LTDA"}));
  EXPECT_EQ(treeNames(true), QStringList({"1 EMPRESA 1 LTDA", "2 ZULU COMERCIO LTDA"}));

  // With company 2 as the working one the result turns round: 2 drops out and 1 is offered, so the
  // exclusion follows the session and not a fixed id.
  session.Empresa = 2;
  EXPECT_EQ(treeNames(false), QStringList({"1 EMPRESA 1 LTDA"}));

  ImportExportCompanyData data(modules, session);
  data.OpenCompanyList();
  EXPECT_EQ(data.ExerciseStart(), QDate(2024, 1, 1));
  // Stops the test here if the count is off, since the next line indexes into the list.
  ASSERT_EQ(data.qryEmpresa().size(), 2u); // company 3 is not open to the user
  EXPECT_EQ(data.qryEmpresa()[0].name, QStringLiteral("EMPRESA 1 LTDA"));
}

TEST_F(ImportExportDataTest, CompanyReadsAndTheBranchAndCostCentreTreeBySwitches) {
  session.Empresa = 2;
  // The third switch is the one read back below as batches; the first two decide on branches and
  // cost centres in the tree.
  setSwitches(true, false, true);
  {
    ImportExportCompanyData data(modules, session);
    ASSERT_TRUE(data.readCompany());
    EXPECT_TRUE(data.switches().batches);
    EXPECT_EQ(data.MatrizBranch()->id, 1);
    EXPECT_EQ(data.MatrizBranch()->name, QStringLiteral("FILIAL 1"));
    EXPECT_EQ(data.GeneralCostCentre()->name, QStringLiteral("CENTRO 1"));
    // Links are kept per action: 7 for the fiscal entries, 1 for the payroll entries, and 0 for
    // the chart copy, which has no linked company.
    EXPECT_EQ(data.linkedSiblingCompany(acFiscalEntries), 7);
    EXPECT_EQ(data.linkedSiblingCompany(acPayrollEntries), 1);
    EXPECT_EQ(data.linkedSiblingCompany(acCopyChart), 0);
  }
  // Branches only: each branch carries its data.
  EXPECT_EQ(branchTree(), QStringList({"ZULU COMERCIO LTDA", "FILIAL 1[1]:", "FILIAL 2[2]:"}));
  // Cost centres under every branch, the branches carry nothing.
  setSwitches(true, true);
  // The same three cost centres hang under both branches, and each copy names the branch it hangs
  // under: centre 2 appears as 1/2 and again as 2/2.
  EXPECT_EQ(branchTree(),
            QStringList({"ZULU COMERCIO LTDA", "FILIAL 1: 1/1 1/2 1/3", "FILIAL 2: 2/1 2/2 2/3"}));
  // Without branches only the first branch stands for the company.
  setSwitches(false, true);
  EXPECT_EQ(branchTree(), QStringList({"ZULU COMERCIO LTDA +", "FILIAL 1: 1/1 1/2 1/3"}));
}

TEST_F(ImportExportDataTest, WithoutAHeadOfficeTheReadSaysSo) {
  // Takes the head office mark from all branches of company 1, the session's company here. The
  // read then returns false and the head office stays an empty optional, so callers must test it
  // before use.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  ImportExportCompanyData data(modules, session);
  EXPECT_FALSE(data.readCompany());
  EXPECT_FALSE(data.MatrizBranch().has_value());
}

TEST_F(ImportExportDataTest, BothSiblingLookupsReadTheirModulesDatabase) {
  SiblingLookups fiscalLookups(modules);
  // One connect fills both lists: the companies of the sibling database and the branches of the
  // company asked for, here the two of company 7.
  ASSERT_TRUE(fiscalLookups.ConnectSiblingModule(acFiscalEntries, 7));
  ASSERT_EQ(fiscalLookups.qryEmpresaSel().size(), 2u);
  EXPECT_EQ(fiscalLookups.qryEmpresaSel()[0].name, QStringLiteral("FISCAL QUATRO SA")); // by name
  EXPECT_EQ(fiscalLookups.qryEmpresaSel()[1].tradeName, QStringLiteral("SETE"));
  // The index is a zero-based position in the list sorted by name, not an id: company 7 comes
  // second and so gives 1.
  EXPECT_EQ(fiscalLookups.indexOfCompany(7), 1);
  ASSERT_EQ(fiscalLookups.qryFilialSel().size(), 2u);
  EXPECT_EQ(fiscalLookups.qryFilialSel()[1].company, 7);
  EXPECT_EQ(fiscalLookups.qryFilialSel()[1].id, 2);
  EXPECT_EQ(fiscalLookups.qryFilialSel()[1].name, QStringLiteral("LOJA"));
  // Opening another company's branches replaces the list instead of adding to it: two rows for
  // company 7 become one for company 4.
  ASSERT_TRUE(fiscalLookups.openBranches(4));
  ASSERT_EQ(fiscalLookups.qryFilialSel().size(), 1u);
  EXPECT_EQ(fiscalLookups.qryFilialSel()[0].name, QStringLiteral("UNICA"));

  fw::ConnectPrompts prompts;
  // The payroll connect is handed a callback for choosing the alias, while the fiscal one above
  // got by without prompts.
  prompts.selectAlias = &ImportExportDataTest::pickPayroll;
  SiblingLookups payrollLookups(modules);
  ASSERT_TRUE(payrollLookups.ConnectSiblingModule(acPayrollEntries, 1, prompts));
  EXPECT_EQ(payrollLookups.moduleKind(), fw::mkPayroll);
  ASSERT_EQ(payrollLookups.qryEmpresaSel().size(), 1u);
  EXPECT_EQ(payrollLookups.qryEmpresaSel()[0].name, QStringLiteral("FOLHA UM LTDA"));
  ASSERT_EQ(payrollLookups.qryFilialSel().size(), 1u);
  EXPECT_EQ(payrollLookups.qryFilialSel()[0].company, 1);
  EXPECT_EQ(payrollLookups.qryFilialSel()[0].id, 3);
  EXPECT_FALSE(modules.inTransaction()); // nothing ran on the main connection
}

TEST_F(ImportExportDataTest, AnUnreachableOrUnreadableSiblingLeavesTheLookupsUnavailable) {
  // The fiscal alias now names a scratch path with no usable database behind it, while the payroll
  // alias stays good. The connect must fail with a single message and leave the company list
  // empty.
  useAliases(test::scratchPath(QStringLiteral(".fdb")), payroll.path());
  SiblingLookups lookups(modules);
  EXPECT_FALSE(lookups.ConnectSiblingModule(acFiscalEntries, 7));
  EXPECT_FALSE(lookups.available());
  EXPECT_TRUE(lookups.qryEmpresaSel().empty());
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QStringLiteral("Erro na conexão com o Fiscal\n")));

  // A database that opens but lacks the tables: no message, nothing usable.
  presenter.clear();
  useAliases(payroll.path(), payroll.path());
  payroll.runScript(QStringLiteral("DROP TABLE EMPRESA;"));
  // The same object is used after its first failure. This time the connection opens and the
  // look-up fails on the dropped table, so the result is again false and unavailable, but the
  // cleared presenter must stay silent.
  EXPECT_FALSE(lookups.ConnectSiblingModule(acFiscalEntries, 7));
  EXPECT_FALSE(lookups.available());
  EXPECT_TRUE(presenter.texts().isEmpty());
}

} // namespace
