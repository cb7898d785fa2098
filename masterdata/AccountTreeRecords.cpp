/*
 * Decides what appears below each kind of node in the account tree. Account, branch and
 * cost-centre records choose the next level from the model's switches and pass
 * AccountTreeModel::load a callback that fills it, or an empty one when nothing lies below. Levels
 * run from branches to cost centres to assets, and a skipped level is replaced by the default ids
 * taken from the model. Assign works up the class chain, with each class adding its own fields,
 * while Clone makes copies of plain accounts only.
 */
#include "masterdata/AccountTreeRecords.h"

#include "masterdata/AccountTreeModel.h"

#include <stdexcept>

namespace ld::masterdata {

// --- TRecord ---------------------------------------------------------------------

TRecord::TRecord(AccountTreeModel* nodes, int gradeCount) : Nodes(nodes), GradeCount(gradeCount) {
  if (nodes == nullptr) throw std::invalid_argument("Ancrestral error !");
  if (gradeCount <= 0) throw std::invalid_argument("Graus inválidos !");
  // Read after the null check and only at construction, so a later change of the model's defaults
  // does not reach existing records.
  DefaultBranchId = nodes->defaultBranchId();
  DefaultCostCentreId = nodes->defaultCostCentreId();
}

TRecord::~TRecord() = default;

void TRecord::ClearChildren(AccountTreeNode* node) {
  Nodes->removeChildren(node);
}

// Node, Nodes, GradeCount and the default ids stay those of the target.
void TRecord::Assign(const TRecord& source) {
  CompanyId = source.CompanyId;
  AccountId = source.AccountId;
  Flags = source.Flags;
  Grade = source.Grade;
}

// --- TRecordPlano ----------------------------------------------------------------

std::unique_ptr<TRecord> TRecordPlano::Clone() const {
  auto copy = std::make_unique<TRecordPlano>(Nodes, GradeCount);
  copy->Assign(*this);
  // Set after Assign, which copies the source's flags. A loaded source gives 8 | 4 = 12 and any
  // other gives 4, so no other bit is carried over.
  copy->Flags = childrenLoaded() ? (kChildrenLoaded | kCloned) : kCloned;
  copy->CopyParentCode = CodOrdemParent;
  return copy;
}

void TRecordPlano::Assign(const TRecord& source) {
  TRecord::Assign(source);
  if (const auto* plano = dynamic_cast<const TRecordPlano*>(&source)) {
    CodOrdem = plano->CodOrdem;
    CodOrdemParent = plano->CodOrdemParent;
    ParentNode = plano->ParentNode;
  }
}

// Has to agree with Expand and ExpandLinks: an analytic account with links on but all three
// switches off gets no children.
bool TRecordPlano::mayHaveChildren() const {
  if (!isAnalytic()) return true;
  const AccountTreeSwitches& s = Nodes->switches();
  return Nodes->linksAtLastGrade() && (s.branches || s.costCentres || s.assets);
}

void TRecordPlano::Expand(AccountTreeNode* node, bool linksAtLastGrade) {
  if (isAnalytic()) {
    // An analytic account has no sub-accounts: only its links can hang
    // below it.
    if (linksAtLastGrade)
      ExpandLinks(node);
    else
      Nodes->load(node, {});
    return;
  }
  // The callback captures locals by reference, so load must run it before returning.
  Nodes->load(node, [&] { Nodes->fillChildAccounts(node, *this); });
}

// Loads just the first enabled level; deeper ones come when its nodes are expanded. With branches
// off and cost centres on, the cost centres are those of DefaultBranchId.
void TRecordPlano::ExpandLinks(AccountTreeNode* node) {
  const AccountTreeSwitches& s = Nodes->switches();
  if (s.branches)
    Nodes->load(node, [&] { Nodes->fillBranches(node, *this); });
  else if (s.costCentres)
    Nodes->load(node, [&] { Nodes->fillCostCentres(node, *this, DefaultBranchId); });
  else if (s.assets)
    Nodes->load(node, [&] { Nodes->fillAssets(node, *this, DefaultBranchId, DefaultCostCentreId); });
  else
    Nodes->load(node, {});
}

// --- Link records: no copies -------------------------------------------------------

std::unique_ptr<TRecord> TRecordFilial::Clone() const {
  return nullptr;
}

// A source that is a plain account leaves BranchId as it was, since the cast then gives null.
void TRecordFilial::Assign(const TRecord& source) {
  TRecordPlano::Assign(source);
  if (const auto* filial = dynamic_cast<const TRecordFilial*>(&source)) {
    BranchId = filial->BranchId;
    ParentNode = filial->ParentNode;
  }
}

bool TRecordFilial::mayHaveChildren() const {
  return Nodes->switches().costCentres || Nodes->switches().assets;
}

// The branch's own id is the filter here, and only a skipped cost-centre level falls back to its
// default.
void TRecordFilial::Expand(AccountTreeNode* node, bool /*linksAtLastGrade*/) {
  const AccountTreeSwitches& s = Nodes->switches();
  if (s.costCentres)
    Nodes->load(node, [&] { Nodes->fillCostCentres(node, *this, BranchId); });
  else if (s.assets)
    Nodes->load(node, [&] { Nodes->fillAssets(node, *this, BranchId, DefaultCostCentreId); });
  else
    Nodes->load(node, {});
}

std::unique_ptr<TRecord> TRecordCusto::Clone() const {
  return nullptr;
}

void TRecordCusto::Assign(const TRecord& source) {
  TRecordFilial::Assign(source);
  if (const auto* custo = dynamic_cast<const TRecordCusto*>(&source)) {
    CostCentreId = custo->CostCentreId;
    ParentNode = custo->ParentNode;
  }
}

bool TRecordCusto::mayHaveChildren() const {
  return Nodes->switches().assets;
}

// Both filters come from the record itself, as its branch and cost centre are known by now.
void TRecordCusto::Expand(AccountTreeNode* node, bool /*linksAtLastGrade*/) {
  if (Nodes->switches().assets)
    Nodes->load(node, [&] { Nodes->fillAssets(node, *this, BranchId, CostCentreId); });
  else
    Nodes->load(node, {});
}

std::unique_ptr<TRecord> TRecordPatrimonio::Clone() const {
  return nullptr;
}

void TRecordPatrimonio::Assign(const TRecord& source) {
  TRecordCusto::Assign(source);
  if (const auto* asset = dynamic_cast<const TRecordPatrimonio*>(&source)) {
    AssetId = asset->AssetId;
    ParentNode = asset->ParentNode;
  }
}

// No level lies below an asset, so this only removes children and does not go through load.
void TRecordPatrimonio::Expand(AccountTreeNode* node, bool /*linksAtLastGrade*/) {
  ClearChildren(node);
}

} // namespace ld::masterdata
