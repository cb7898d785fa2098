#pragma once

#include "masterdata/RightsCheck.h"

#include <QString>

#include <functional>
#include <vector>

// The companies-and-branches tree of the users screen, without widgets:
// the root "Acessos", under it "Selecionar Todas", under that one node per
// company and under each company one node per branch ("<name> ( <CNPJ> )").
// Only branch nodes carry data: whether the user may see the branch, and a
// modified mark.
namespace ld::masterdata {

enum class AccessNodeKind { Root, SelectAll, Company, Branch };

struct AccessNode {
  QString text;
  AccessNodeKind kind = AccessNodeKind::Branch;
  int parent = -1;
  std::vector<int> children;
  int company = 0;
  int branch = 0;
};

// One branch as the tree is built from it.
struct BranchRow {
  int company = 0;
  QString companyName;
  int branch = 0;
  QString branchName;
  QString cnpj;
};

class CompanyAccessTree {
public:
  // Builds the nodes from the branches ordered by company and branch.
  void build(const std::vector<BranchRow>& branches);
  bool isBuilt() const { return m_built; }

  const std::vector<AccessNode>& nodes() const { return m_nodes; }
  const AccessNode& node(int index) const { return m_nodes.at(static_cast<size_t>(index)); }
  int count() const { return static_cast<int>(m_nodes.size()); }
  int findBranch(int company, int branch) const;

  // Reloads every branch node from `mayBrowse` and clears the marks.
  void load(const std::function<bool(int company, int branch)>& mayBrowse);

  // A branch node: its own state; a company, "Selecionar Todas" or the root:
  // checked when every branch under it is.
  bool isChecked(int index) const;
  // What the node's check box shows: a branch its own state; any other
  // node checked when every branch under it is, unchecked when none is,
  // else partially checked.
  RightsCheck checkState(int index) const;
  bool isModified(int branchNode) const { return m_modified.at(static_cast<size_t>(branchNode)); }

  // The user checks or unchecks a node: a branch node changes itself, any
  // other node every branch under it. Marks the changed branches modified
  // and the tree touched.
  void setChecked(int index, bool checked);

  bool touched() const { return m_touched; }
  void clearMarks();
  std::vector<int> modifiedBranchNodes() const;

private:
  int add(AccessNode node);
  void branchesUnder(int index, std::vector<int>& out) const;

  std::vector<AccessNode> m_nodes;
  std::vector<bool> m_checked;
  std::vector<bool> m_modified;
  bool m_built = false;
  bool m_touched = false;
};

} // namespace ld::masterdata
