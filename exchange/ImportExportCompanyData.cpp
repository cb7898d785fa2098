/*
 * Loads what the wizard must know of the session's company and turns it into the contents of its
 * two trees. OpenCompanyList fills the company list that companyTree filters, and readCompany
 * fills the switches and the name that branchCostCentreTree builds on, so each loader has to run
 * before its tree. The loaded values stay in members until the next load. companyTree works from
 * memory alone, while branchCostCentreTree queries the branches and cost centres afresh on each
 * call.
 */
#include "exchange/ImportExportCompanyData.h"

#include "framework/data/SqlBuilder.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"

namespace ld::exchange {

namespace {

// On means exactly a capital S once outer blanks are trimmed: " S " is on, while "s", "N" and an
// empty text are off.
bool companySwitch(const fw::TsysControl& session, const char* name) {
  return session.CompanyProperties.value(QString::fromLatin1(name)).trimmed() == QLatin1String("S");
}

int intField(const fw::SqlQuery& query, const QString& name) {
  return static_cast<int>(query.fieldByName(name).value().toInt(0));
}

QString textField(const fw::SqlQuery& query, const QString& name) {
  return query.fieldByName(name).asString();
}

} // namespace

ImportExportCompanyData::ImportExportCompanyData(fw::TsysDataModules& modules, const fw::TsysControl& session)
    : m_modules(modules), m_session(session) {}

void ImportExportCompanyData::OpenCompanyList() {
  fw::SqlQuery query(m_modules);
  query.setSession(&m_session);
  // The order set here is the order of the tree too, as companyTree walks m_companies without
  // sorting.
  query.SQL << QStringLiteral("select * from sp_list_emp_acesso( :usuario ) order by EM_NOMERAZAO");
  query.setParam(QStringLiteral("usuario"), static_cast<int>(m_session.UserId));
  query.open();
  // Emptied so that a repeated call replaces the list instead of doubling it. Coming after open,
  // it leaves the old list in place should open throw.
  m_companies.clear();
  for (query.first(); !query.eof(); query.next())
    m_companies.push_back({intField(query, QStringLiteral("ID_EMPRESA")),
                           textField(query, QStringLiteral("EM_NOMERAZAO")),
                           textField(query, QStringLiteral("EM_FANTASIA"))});
  query.close();

  // The grade count plays no part in reading the exercise.
  const masterdata::AccountingLib lib(m_modules, 5);
  fw::SqlQuery exercise(m_modules);
  exercise.setSession(&m_session);
  m_exerciseStart = lib.GetExerciseStart(exercise);
}

// Stores its results step by step: switches first, then name and sibling links, head office and
// general cost centre. Only a missing head office makes it return false.
bool ImportExportCompanyData::readCompany() {
  m_switches.batches = companySwitch(m_session, "pr_usar_lote");
  m_switches.branches = companySwitch(m_session, "pr_filial");
  m_switches.costCentres = companySwitch(m_session, "pr_centro_custo");

  fw::SqlQuery query(m_modules);
  query.setSession(&m_session);
  // When this select yields nothing, the name and both links keep the values they had; on a fresh
  // object that is an empty name and 0 for the links.
  if (fw::CreateSQLSelect(query, QStringLiteral("EMPRESA"), true, false,
                          {QStringLiteral("EM_NOMERAZAO"), QStringLiteral("ID_EMPRESA_FISCAL"),
                           QStringLiteral("ID_EMPRESA_ZODAD")},
                          {}, {})) {
    m_companyName = textField(query, QStringLiteral("EM_NOMERAZAO"));
    m_fiscalCompany = intField(query, QStringLiteral("ID_EMPRESA_FISCAL"));
    m_payrollCompany = intField(query, QStringLiteral("ID_EMPRESA_ZODAD"));
  }

  // Reset first, so that a head office from an earlier call cannot outlive a select that finds
  // none.
  m_matriz.reset();
  if (fw::CreateSQLSelect(query, QStringLiteral("FILIAL"), true, false,
                          {QStringLiteral("ID_FILIAL"), QStringLiteral("FL_NOME")},
                          {QStringLiteral("FL_MATRIZ")}, {QStringLiteral("S")}, {}, {},
                          {QStringLiteral("ID_FILIAL")}))
    m_matriz = CompanyUnit{intField(query, QStringLiteral("ID_FILIAL")),
                           textField(query, QStringLiteral("FL_NOME"))};
  // The cost centre read below is skipped in this case, but the switches, the name and the links
  // are already stored.
  if (!m_matriz) return false;

  m_generalCostCentre.reset();
  // The general cost centre is the one with ID_CUSTO 1. Without it the optional stays empty and
  // the call still succeeds.
  if (fw::CreateSQLSelect(query, QStringLiteral("CENTRO_CUSTO"), true, false,
                          {QStringLiteral("ID_CUSTO"), QStringLiteral("CU_DESCRICAO")},
                          {QStringLiteral("ID_CUSTO")}, {1}))
    m_generalCostCentre = CompanyUnit{intField(query, QStringLiteral("ID_CUSTO")),
                                      textField(query, QStringLiteral("CU_DESCRICAO"))};
  return true;
}

// Answers from what readCompany stored. A 0 can mean that the company has no link or that the
// action uses none.
int ImportExportCompanyData::linkedSiblingCompany(int action) const {
  if (action == acFiscalEntries) return m_fiscalCompany;
  if (action == acPayrollEntries) return m_payrollCompany;
  return 0;
}

// Runs no query, so before OpenCompanyList the tree is empty. With companies 1, 2 and 3 and the
// session in 2, a copy is offered 1 and 3, the export all three.
CompanyTreeData ImportExportCompanyData::companyTree(bool forExport) const {
  CompanyTreeData tree;
  tree.forExport = forExport;
  for (const AccessibleCompany& company : m_companies) {
    // A company never copies onto itself; the export may take it.
    if (!forExport && company.id == m_session.Empresa) continue;
    masterdata::TEmpresa node;
    node.companyId = company.id;
    node.name = company.name;
    tree.companies.push_back(node);
  }
  return tree;
}

// Joins branches and cost centres in memory: every branch node gets the full cost-centre list as
// its children. With both switches on, two branches and three centres give two nodes of three
// children each.
BranchCostCentreTreeData ImportExportCompanyData::branchCostCentreTree() const {
  BranchCostCentreTreeData tree;
  tree.root = m_companyName;
  fw::SqlQuery branches(m_modules);
  branches.setSession(&m_session);
  fw::CreateSQLSelect(branches, QStringLiteral("FILIAL"), true, false,
                      {QStringLiteral("ID_FILIAL"), QStringLiteral("FL_NOME")}, {}, {}, {}, {},
                      {QStringLiteral("ID_FILIAL")});
  // Read once ahead of the branch loop instead of once per branch; it stays empty when the
  // cost-centre switch is off.
  std::vector<masterdata::TCentroCusto> costCentres;
  if (m_switches.costCentres) {
    fw::SqlQuery centres(m_modules);
    centres.setSession(&m_session);
    fw::CreateSQLSelect(centres, QStringLiteral("CENTRO_CUSTO"), true, false,
                        {QStringLiteral("ID_CUSTO"), QStringLiteral("CU_DESCRICAO")}, {}, {}, {}, {},
                        {QStringLiteral("ID_CUSTO")});
    for (centres.first(); !centres.eof(); centres.next()) {
      masterdata::TCentroCusto centre;
      centre.costCentreId = intField(centres, QStringLiteral("ID_CUSTO"));
      centre.description = textField(centres, QStringLiteral("CU_DESCRICAO"));
      costCentres.push_back(centre);
    }
  }
  for (branches.first(); !branches.eof(); branches.next()) {
    BranchNode node;
    node.caption = textField(branches, QStringLiteral("FL_NOME"));
    const int branch = intField(branches, QStringLiteral("ID_FILIAL"));
    // With cost centres on, data stays empty and the branch id travels in the children's branchId
    // instead.
    if (m_switches.branches && !m_switches.costCentres) {
      masterdata::TFilial data;
      data.companyId = m_session.Empresa;
      data.branchId = branch;
      data.name = node.caption;
      node.data = data;
    }
    if (m_switches.costCentres) {
      // Has to be a copy, since the loop below stamps this branch's id on every centre; one shared
      // list would end up with the last branch's id throughout.
      node.costCentres = costCentres;
      for (masterdata::TCentroCusto& centre : node.costCentres)
        centre.branchId = branch;
    }
    tree.branches.push_back(std::move(node));
    // Without branches only the first one stands for the company.
    if (!m_switches.branches) break;
  }
  // The loop has then stopped after at most one node, and the cost centres hang below it.
  tree.expandFirstBranch = m_switches.costCentres && !m_switches.branches;
  return tree;
}

} // namespace ld::exchange
