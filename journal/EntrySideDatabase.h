#pragma once

#include "journal/EntrySides.h"

#include <memory>

namespace ld::fw {
class TsysDataModules;
}

namespace ld::masterdata {
class AccountTreeModel;
}

namespace ld::journal {

// The entry page's side service over the company's data and the two side
// trees: counter-entry rules, links, branch and cost-centre names through
// their procedures, each call in a read-only transaction of its own on the
// data module's main connection. Nodes added to a tree become its current
// node (the view follows when the page shows the side).
class DatabaseSideService : public EntrySideService {
public:
  DatabaseSideService(fw::TsysDataModules& modules, const WorkbenchContext& context,
                      masterdata::AccountTreeModel& debitTree, masterdata::AccountTreeModel& creditTree);
  ~DatabaseSideService() override;
  DatabaseSideService(const DatabaseSideService&) = delete;
  DatabaseSideService& operator=(const DatabaseSideService&) = delete;

  masterdata::AccountTreeModel& tree(EntrySideKind side) const;

  bool showAccountPath(EntrySideKind side, int account) override;
  QString currentNodeText(EntrySideKind side) override;
  masterdata::EntrySide selectedNode(EntrySideKind side) override;
  void addBranchNode(EntrySideKind side, int account, int branch, const QString& name) override;
  void addCostCentreNode(EntrySideKind side, int account, int branch, int costCentre,
                         const QString& name) override;
  // The asset node of a stored entry's side, under the current node.
  void addAssetNode(EntrySideKind side, int account, int branch, int costCentre, int asset);
  masterdata::CounterpartRule counterpartByDebit(int debitAccount) override;
  masterdata::CounterpartRule counterpartByCredit(int creditAccount) override;
  masterdata::CounterpartRule counterpartHistory(int debitAccount, int creditAccount) override;
  bool accountHasAssets(int account) override;
  bool isAccountLinked(int account, int branch, int costCentre) override;
  QString branchName(int branch) override;
  QString costCentreName(int costCentre) override;

private:
  struct Procs;
  // The codes of the account node at or above the side's current node.
  std::pair<QString, QString> accountCodes(EntrySideKind side) const;

  fw::TsysDataModules& m_modules;
  const WorkbenchContext& m_context;
  masterdata::AccountTreeModel& m_debitTree;
  masterdata::AccountTreeModel& m_creditTree;
  std::unique_ptr<Procs> m_procs;
};

} // namespace ld::journal
