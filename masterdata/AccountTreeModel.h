#pragma once

#include "masterdata/AccountTreeRecords.h"
#include "platform/db/Value.h"

#include <QAbstractItemModel>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace ld::db {
class Connection;
class Row;
} // namespace ld::db

namespace ld::masterdata {

// The company switches that decide which levels hang under an analytic
// account (the first that is on decides), and the company's head office.
struct AccountTreeSwitches {
  bool branches = false;    // PR_FILIAL = 'S'
  bool costCentres = false; // PR_CENTRO_CUSTO = 'S'
  bool assets = false;      // PR_PATRIMONIO = 'S'
  int headOfficeId = 0;     // the branch with FL_MATRIZ = 'S' (0 when none)

  // Reads them for a company (all off and no head office when the company
  // has no properties row or no head office).
  static AccountTreeSwitches read(db::Connection& connection, int company);
};

// One node of the tree. A node that may have children and has not loaded
// them holds one placeholder child (caption "children", no record).
struct AccountTreeNode {
  std::unique_ptr<TRecord> record; // null for the placeholder and the root
  QString caption;
  int image = kImageSynthetic;
  AccountTreeNode* parent = nullptr;
  std::vector<std::unique_ptr<AccountTreeNode>> children;

  int rowInParent = 0;

  bool isPlaceholder() const { return !record && parent != nullptr; }
};

// The chart of a company as a lazy tree: the grade-1 accounts first, the
// children of a node read one level at a time when the node is opened. It
// owns its nodes and their records. Every screen that shows or picks
// accounts uses it (through ui/AccountTreeView). One column: the caption.
// Reads run in read-only transactions of their own on the given connection;
// database errors propagate (db::DbError) and leave the node partly filled.
class AccountTreeModel : public QAbstractItemModel {
  Q_OBJECT

public:
  enum Role {
    ImageIndexRole = Qt::UserRole + 1, // int: the node's image index
    AccountIdRole,                     // int: ID_PLANO (0 for the placeholder)
    CodeRole,                          // QString: PL_COD_ORDEM
    GradeRole,                         // int: the record's grade
  };

  // A tree of `company`'s chart of `gradeCount` grades (the company's
  // LastGrau). With the branch level off the default branch starts as the
  // head office.
  AccountTreeModel(db::Connection& connection, int company, int gradeCount,
                   const AccountTreeSwitches& switches, QObject* parent = nullptr);
  ~AccountTreeModel() override;

  int company() const { return m_company; }
  int gradeCount() const { return m_gradeCount; }
  const AccountTreeSwitches& switches() const { return m_switches; }
  db::Connection& connection() const { return m_connection; }

  // Filters used by records made from now on (see TRecord).
  int defaultBranchId() const { return m_defaultBranch; }
  void setDefaultBranchId(int branch) { m_defaultBranch = branch; }
  int defaultCostCentreId() const { return m_defaultCostCentre; }
  void setDefaultCostCentreId(int costCentre) { m_defaultCostCentre = costCentre; }
  // Whether opening an analytic account loads its branch, cost-centre or
  // asset level (off: analytic accounts have no children).
  bool linksAtLastGrade() const { return m_linksAtLastGrade; }
  void setLinksAtLastGrade(bool on) { m_linksAtLastGrade = on; }

  // --- The tree helpers -----------------------------------------------------

  // Clears the tree; one node per grade-1 account, by code.
  void LoadTopAccounts();
  // Add one node under the current node (at the top when there is none).
  QModelIndex AddAccountNode(int company, int account, int grade, int depreciationAccount, const Money& rate,
                             const QString& sign, const QString& parentCode, const QString& code,
                             const QString& caption);
  QModelIndex AddBranchNode(int company, int account, int branch, const QString& parentCode,
                            const QString& code, const QString& caption);
  QModelIndex AddCostCentreNode(int company, int account, int branch, const QString& parentCode,
                                const QString& code, const QString& caption, int costCentre);
  QModelIndex AddAssetNode(int company, int account, int branch, const QString& parentCode,
                           const QString& code, const QString& caption, int asset, int costCentre);
  // Rebuilds the tree as the path from grade 1 down to the account, loads
  // the account's children and makes it current. False (tree untouched)
  // for an id of 0 or less, an unknown account, or, with analyticOnly, an
  // account that is not of the last grade.
  bool ShowAccountPath(int accountId, bool analyticOnly);
  // Finds the account in the loaded tree by opening the nodes on its path
  // (segment by segment) and makes it current. False when not found.
  bool SelectAccountInTree(int accountId);

  // --- Current node ("the tree's selected node") ---------------------------
  QModelIndex currentIndex() const;
  // Does not emit currentIndexChanged (the view calls it on its selection).
  void setCurrentIndex(const QModelIndex& index);

  // --- Nodes and records ----------------------------------------------------
  TRecord* recordAt(const QModelIndex& index) const;
  QModelIndex indexOf(const TRecord* record) const;
  // The loaded account node of that id (first found, depth first).
  QModelIndex indexOfAccount(int accountId) const;
  AccountTreeNode* nodeAt(const QModelIndex& index) const;
  QModelIndex indexOfNode(const AccountTreeNode* node) const;
  bool isPlaceholder(const QModelIndex& index) const;

  // The screens' expanding event: loads the node's children unless they are
  // loaded; true when the node then has children (an expansion is allowed).
  bool expandNode(const QModelIndex& index);
  // F5: clears the loaded mark and loads the node's children again.
  void reload(const QModelIndex& index);
  // Removes every node (and record).
  void clear();
  // A synthetic account shows image 1 while expanded, 0 while collapsed.
  void setNodeExpanded(const QModelIndex& index, bool expanded);

  // Rows read from the database since construction or the last reset.
  qint64 rowsRead() const { return m_rowsRead; }
  void resetRowsRead() { m_rowsRead = 0; }

  // What Qt::DecorationRole returns for an image index (the view installs
  // its icons; without a provider the role is empty).
  void setDecorationProvider(std::function<QVariant(int image)> provider);
  // Called with true before and false after every load (the view shows the
  // wait cursor).
  void setBusyHook(std::function<void(bool busy)> hook);

  // --- QAbstractItemModel ---------------------------------------------------
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // The model made a node current (ShowAccountPath, SelectAccountInTree,
  // an Add...Node).
  void currentIndexChanged(const QModelIndex& index);
  // ShowAccountPath or SelectAccountInTree opened these nodes (top first);
  // the view expands them without loading anything.
  void pathOpened(const QList<QModelIndex>& opened);

private:
  friend class TRecord;
  friend class TRecordPlano;
  friend class TRecordFilial;
  friend class TRecordCusto;
  friend class TRecordPatrimonio;

  // Tells the busy hook that a load runs, for the scope.
  class Busy {
  public:
    explicit Busy(const AccountTreeModel& model) : m_model(model) {
      if (m_model.m_busyHook) m_model.m_busyHook(true);
    }
    ~Busy() {
      if (m_model.m_busyHook) m_model.m_busyHook(false);
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    const AccountTreeModel& m_model;
  };

  // Runs a parameterised select in a read-only transaction of its own and
  // returns its rows (counted in rowsRead).
  std::vector<db::Row> select(const QString& sql, const QList<std::pair<QString, db::Value>>& params);
  // Appends a node for the record under `parent` (nullptr: the root), with a
  // placeholder when the record may have children.
  AccountTreeNode* appendNode(AccountTreeNode* parent, std::unique_ptr<TRecord> record,
                              const QString& caption);
  // Appends many at once (one insertion for the view).
  void appendNodes(AccountTreeNode* parent,
                   std::vector<std::pair<std::unique_ptr<TRecord>, QString>>&& items);
  // Removes every child of the node (records included).
  void removeChildren(AccountTreeNode* node);
  // The load frame of Expand: clears, runs `fill`, sets the loaded mark
  // when children came, also when `fill` throws.
  void load(AccountTreeNode* node, const std::function<void()>& fill);
  void fillChildAccounts(AccountTreeNode* node, const TRecordPlano& parent);
  void fillBranches(AccountTreeNode* node, const TRecordPlano& parent);
  void fillCostCentres(AccountTreeNode* node, const TRecordPlano& parent, int branch);
  void fillAssets(AccountTreeNode* node, const TRecordPlano& parent, int branch, int costCentre);
  std::unique_ptr<TRecordPlano> accountRecord(const db::Row& row, AccountTreeNode* parentNode);
  AccountTreeNode* currentNode() const;
  AccountTreeNode* addUnderCurrent(std::unique_ptr<TRecord> record, const QString& caption);
  void emitCurrent(AccountTreeNode* node);
  AccountTreeNode* findAccount(AccountTreeNode* from, int accountId) const;

  db::Connection& m_connection;
  int m_company;
  int m_gradeCount;
  AccountTreeSwitches m_switches;
  int m_defaultBranch = 0;
  int m_defaultCostCentre = 0;
  bool m_linksAtLastGrade = false;
  AccountTreeNode m_root;
  AccountTreeNode* m_current = nullptr;
  qint64 m_rowsRead = 0;
  std::function<QVariant(int)> m_decoration;
  std::function<void(bool)> m_busyHook;
};

} // namespace ld::masterdata
