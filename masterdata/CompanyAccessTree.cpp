/*
 * Keeps a flat list of nodes addressed by index, with two parallel flag lists of the same length,
 * m_checked and m_modified. build() creates the nodes, load() fills in the branches' checks, and
 * setChecked() changes them and marks what it touched. A check is stored for branches alone; the
 * state of a node above them is computed from its branches at each call.
 */
#include "masterdata/CompanyAccessTree.h"

namespace ld::masterdata {

int CompanyAccessTree::add(AccessNode node) {
  // The new index is taken before the push, so the parent must already be in the list; the three
  // lists grow together so that one index serves them all.
  const int index = count();
  if (node.parent >= 0) m_nodes[static_cast<size_t>(node.parent)].children.push_back(index);
  m_nodes.push_back(std::move(node));
  m_checked.push_back(false);
  m_modified.push_back(false);
  return index;
}

void CompanyAccessTree::build(const std::vector<BranchRow>& branches) {
  m_nodes.clear();
  m_checked.clear();
  m_modified.clear();
  const int root = add({QStringLiteral("Acessos"), AccessNodeKind::Root, -1, {}, 0, 0});
  const int all = add({QStringLiteral("Selecionar Todas"), AccessNodeKind::SelectAll, root, {}, 0, 0});
  int companyNode = -1;
  int company = 0;
  for (const BranchRow& b : branches) {
    // The first test opens a node for the first row even when its company is 0; rows of one
    // company that are not adjacent would give it two nodes.
    if (companyNode < 0 || b.company != company) {
      company = b.company;
      companyNode = add({b.companyName, AccessNodeKind::Company, all, {}, b.company, 0});
    }
    add({QStringLiteral("%1 ( %2 )").arg(b.branchName, b.cnpj),
         AccessNodeKind::Branch,
         companyNode,
         {},
         b.company,
         b.branch});
  }
  m_built = true;
  m_touched = false;
}

int CompanyAccessTree::findBranch(int company, int branch) const {
  for (int i = 0; i < count(); ++i) {
    const AccessNode& n = m_nodes[static_cast<size_t>(i)];
    if (n.kind == AccessNodeKind::Branch && n.company == company && n.branch == branch) return i;
  }
  return -1;
}

void CompanyAccessTree::load(const std::function<bool(int, int)>& mayBrowse) {
  for (int i = 0; i < count(); ++i) {
    const AccessNode& n = m_nodes[static_cast<size_t>(i)];
    m_checked[static_cast<size_t>(i)] = n.kind == AccessNodeKind::Branch && mayBrowse(n.company, n.branch);
  }
  clearMarks();
}

void CompanyAccessTree::branchesUnder(int index, std::vector<int>& out) const {
  const AccessNode& n = node(index);
  if (n.kind == AccessNodeKind::Branch) {
    out.push_back(index);
    return;
  }
  for (int child : n.children)
    branchesUnder(child, out);
}

bool CompanyAccessTree::isChecked(int index) const {
  return checkState(index) == RightsCheck::Checked;
}

RightsCheck CompanyAccessTree::checkState(int index) const {
  std::vector<int> branches;
  branchesUnder(index, branches);
  qsizetype checked = 0;
  for (int b : branches)
    if (m_checked[static_cast<size_t>(b)]) ++checked;
  // Tested first because a node without branches has 0 of 0 checked and would otherwise come out
  // as Checked.
  if (checked == 0) return RightsCheck::Unchecked;
  return checked == static_cast<qsizetype>(branches.size()) ? RightsCheck::Checked : RightsCheck::Partial;
}

void CompanyAccessTree::setChecked(int index, bool checked) {
  std::vector<int> branches;
  branchesUnder(index, branches);
  for (int b : branches) {
    m_checked[static_cast<size_t>(b)] = checked;
    // The mark is set even when the branch already had this value.
    m_modified[static_cast<size_t>(b)] = true;
    m_touched = true;
  }
}

void CompanyAccessTree::clearMarks() {
  std::fill(m_modified.begin(), m_modified.end(), false);
  m_touched = false;
}

std::vector<int> CompanyAccessTree::modifiedBranchNodes() const {
  std::vector<int> out;
  for (int i = 0; i < count(); ++i)
    if (m_nodes[static_cast<size_t>(i)].kind == AccessNodeKind::Branch && m_modified[static_cast<size_t>(i)])
      out.push_back(i);
  return out;
}

} // namespace ld::masterdata
