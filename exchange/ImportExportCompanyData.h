#pragma once

#include "exchange/ImportExportFlow.h"
#include "masterdata/AccountTreeDataObjects.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::exchange {

// A company the user may open (SP_LIST_EMP_ACESSO).
struct AccessibleCompany {
  int id = 0;
  QString name;      // EM_NOMERAZAO
  QString tradeName; // EM_FANTASIA
};

// A branch or cost centre of the working company: its id and name.
struct CompanyUnit {
  int id = 0;
  QString name;
};

// The company tree of "Empresas": the root "Empresas do Sistema" and the
// companies under it, or, for the export, under its checked child "Todas as
// Empresas".
struct CompanyTreeData {
  bool forExport = false;
  std::vector<masterdata::TEmpresa> companies;
};

// One branch node of the branch and cost-centre tree.
struct BranchNode {
  QString caption;                                   // FL_NOME
  std::optional<masterdata::TFilial> data;           // carried with branches but no cost centres
  std::vector<masterdata::TCentroCusto> costCentres; // its children, with cost centres
};

// The branch and cost-centre tree: the working company's name as the root.
struct BranchCostCentreTreeData {
  QString root;
  std::vector<BranchNode> branches;
  bool expandFirstBranch = false; // cost centres without branches
};

// What the import/export wizard reads of the working company and of the
// companies the user may open. Every company table is read through the SQL
// builders for the session's company.
class ImportExportCompanyData {
public:
  ImportExportCompanyData(fw::TsysDataModules& modules, const fw::TsysControl& session);

  // The companies the user may open, by name, and the working company's
  // exercise start.
  void OpenCompanyList();
  const std::vector<AccessibleCompany>& qryEmpresa() const { return m_companies; }
  const QDate& ExerciseStart() const { return m_exerciseStart; }

  // The creation reads: the switches, the sibling links, the head office
  // and the general cost centre. False when the company has no head office
  // (the wizard then says so and closes).
  bool readCompany();

  const CompanySwitches& switches() const { return m_switches; }
  // The sibling modules' companies linked to the working company
  // (ID_EMPRESA_FISCAL, ID_EMPRESA_ZODAD); 0 when none.
  int fiscalCompany() const { return m_fiscalCompany; }
  int payrollCompany() const { return m_payrollCompany; }
  // The sibling company linked for an action (3 fiscal, 4 payroll).
  int linkedSiblingCompany(int action) const;
  const std::optional<CompanyUnit>& MatrizBranch() const { return m_matriz; }
  const std::optional<CompanyUnit>& GeneralCostCentre() const { return m_generalCostCentre; }
  const QString& companyName() const { return m_companyName; }

  // The trees' contents. The company tree leaves the working company out
  // unless it is for the export.
  CompanyTreeData companyTree(bool forExport) const;
  BranchCostCentreTreeData branchCostCentreTree() const;

private:
  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  std::vector<AccessibleCompany> m_companies;
  QDate m_exerciseStart;
  CompanySwitches m_switches;
  int m_fiscalCompany = 0;
  int m_payrollCompany = 0;
  QString m_companyName;
  std::optional<CompanyUnit> m_matriz;
  std::optional<CompanyUnit> m_generalCostCentre;
};

} // namespace ld::exchange
