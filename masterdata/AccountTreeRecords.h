#pragma once

#include "platform/Money.h"

#include <QString>

#include <memory>

// The records hung on the nodes of an account tree: an account node
// (TRecordPlano) and, below an analytic account, the nodes of its branches
// (TRecordFilial), their cost centres (TRecordCusto) and their assets
// (TRecordPatrimonio), as far as the company's switches allow. The records
// belong to the tree's model (AccountTreeModel), which frees them with their
// nodes; nobody frees a record by hand.
namespace ld::masterdata {

class AccountTreeModel;
struct AccountTreeNode;

// Tree image indices (also the selected image).
enum AccountTreeImage : int {
  kImageSynthetic = 0,
  kImageSyntheticOpen = 1,
  kImageAnalytic = 2,
  kImageBranch = 3,
  kImageAsset = 9,
  kImageCostCentre = 10,
};

class TRecord {
public:
  // Flags bits.
  static constexpr quint8 kChildrenLoaded = 8;
  static constexpr quint8 kCloned = 4;

  // The tree (its node collection, which also reads the rows) and the
  // chart's number of grades. Throws std::invalid_argument "Ancrestral
  // error !" without a tree and "Graus inválidos !" for a grade count of 0
  // or less.
  TRecord(AccountTreeModel* nodes, int gradeCount);
  virtual ~TRecord();
  TRecord(const TRecord&) = delete;
  TRecord& operator=(const TRecord&) = delete;

  int CompanyId = 0;
  int AccountId = 0;
  // The branch and cost centre used as filters when the tree skips the
  // branch or cost-centre level.
  int DefaultBranchId = 0;
  int DefaultCostCentreId = 0;
  quint8 Flags = 0;
  AccountTreeNode* Node = nullptr;   // the node holding the record
  AccountTreeModel* Nodes = nullptr; // the tree; also the record's data set
  int Grade = 0;
  int GradeCount = 0;
  AccountTreeNode* ParentNode = nullptr; // a top node's is itself

  bool childrenLoaded() const { return (Flags & kChildrenLoaded) != 0; }

  // A copy of the record, or nullptr for a record that makes none (the
  // link records): callers check.
  virtual std::unique_ptr<TRecord> Clone() const = 0;
  // Loads the node's children (replacing what was there).
  virtual void Expand(AccountTreeNode* node, bool linksAtLastGrade) = 0;
  // Frees the records of all descendants of the node and removes them.
  void ClearChildren(AccountTreeNode* node);
  virtual void Assign(const TRecord& source);

  // The image of the node and whether it gets a placeholder child (a node
  // that may have children).
  virtual int imageIndex() const = 0;
  virtual bool mayHaveChildren() const { return true; }
};

// An account node.
class TRecordPlano : public TRecord {
public:
  using TRecord::TRecord;

  QString CodOrdem;       // PL_COD_ORDEM
  QString CodOrdemParent; // PL_COD_ORDEM_PARENTE
  QString CopyParentCode; // set by Clone
  QString Sign;           // PL_SINAL, "C" or "D"
  int DepreciationAccountId = 0;
  Money Rate;

  bool isAnalytic() const { return Grade == GradeCount; }

  std::unique_ptr<TRecord> Clone() const override;
  void Expand(AccountTreeNode* node, bool linksAtLastGrade) override;
  void Assign(const TRecord& source) override;
  int imageIndex() const override { return isAnalytic() ? kImageAnalytic : kImageSynthetic; }
  // A synthetic account always; an analytic one when the tree loads links
  // and the company keeps one of the link levels.
  bool mayHaveChildren() const override;
  // Loads the branch, cost-centre or asset level under an analytic account.
  virtual void ExpandLinks(AccountTreeNode* node);
};

// A branch under an analytic account.
class TRecordFilial : public TRecordPlano {
public:
  using TRecordPlano::TRecordPlano;
  int BranchId = 0;

  std::unique_ptr<TRecord> Clone() const override;
  void Expand(AccountTreeNode* node, bool linksAtLastGrade) override;
  void Assign(const TRecord& source) override;
  int imageIndex() const override { return kImageBranch; }
  bool mayHaveChildren() const override;
};

// A cost centre under a branch (or under the account when the tree skips
// the branch level).
class TRecordCusto : public TRecordFilial {
public:
  using TRecordFilial::TRecordFilial;
  int CostCentreId = 0;

  std::unique_ptr<TRecord> Clone() const override;
  void Expand(AccountTreeNode* node, bool linksAtLastGrade) override;
  void Assign(const TRecord& source) override;
  int imageIndex() const override { return kImageCostCentre; }
  bool mayHaveChildren() const override;
};

// An asset; it has no children.
class TRecordPatrimonio : public TRecordCusto {
public:
  using TRecordCusto::TRecordCusto;
  int AssetId = 0;

  std::unique_ptr<TRecord> Clone() const override;
  void Expand(AccountTreeNode* node, bool linksAtLastGrade) override;
  void Assign(const TRecord& source) override;
  int imageIndex() const override { return kImageAsset; }
  bool mayHaveChildren() const override { return false; }
};

} // namespace ld::masterdata
