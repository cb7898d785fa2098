/*
 * Holds a company's chart of accounts as a tree of heap nodes that Qt views read through model
 * indexes. Opening an unread node goes from expandNode to its record's Expand; load is the frame
 * that empties the node, runs one of the fill methods and sets the loaded mark. The fill methods
 * select the rows of one level, turn them into records and hand them to appendNodes, which tells
 * the views. Indexes carry raw node pointers, so removals must go through removeChildren or clear,
 * which also keep the current node valid.
 */
#include "masterdata/AccountTreeModel.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::masterdata {

namespace {

using Params = QList<std::pair<QString, db::Value>>;

const db::TransactionOptions kTreeReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true};

// The account columns every account read takes.
const QString kAccountColumns = QStringLiteral(
    "ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL, "
    "ID_PLANO_DEPRECIACAO, PL_TAXA");

// Accounts that share a parent (or are all of grade 1) differ only in their
// last segment, which compares as a number: the shorter code first.
const QString kByCode = QStringLiteral(" order by char_length(PL_COD_ORDEM), PL_COD_ORDEM");
// Accounts with the same name fall back to their code, which keeps their order stable between
// reads.
const QString kByName = QStringLiteral(" order by PL_DESCRICAO, PL_COD_ORDEM");

QString text(const db::Row& row, const QString& column) {
  const db::Value& v = row.value(column);
  return v.isNull() ? QString() : v.toString().trimmed();
}

int integer(const db::Row& row, const QString& column) {
  return static_cast<int>(row.value(column).toInt(0));
}

} // namespace

// --- Switches ------------------------------------------------------------------------

AccountTreeSwitches AccountTreeSwitches::read(db::Connection& connection, int company) {
  // Both queries run in the one transaction below. Fields whose query finds no row keep their
  // defaults: switches off, head office 0.
  AccountTreeSwitches s;
  db::TransactionGuard tx(connection, kTreeReadOnly);
  {
    // The block ends the first statement before the second is made, and both end before the
    // transaction guard does.
    db::Statement q(
        connection, *tx,
        QStringLiteral("select PR_FILIAL, PR_CENTRO_CUSTO, PR_PATRIMONIO from PROPRIEDADE_EMPRESA "
                       "where ID_EMPRESA = :E"));
    q.setParam(QStringLiteral("E"), company);
    q.open(*tx);
    if (q.fetch()) {
      // Only a capital S counts as on, after blanks are trimmed; any other text leaves the level
      // off.
      const auto on = [&](int i) { return q.value(i).toString().trimmed() == QLatin1String("S"); };
      s.branches = on(0);
      s.costCentres = on(1);
      s.assets = on(2);
    }
  }
  {
    // Should several branches be flagged as head office, the lowest ID_FILIAL is taken.
    db::Statement q(
        connection, *tx,
        QStringLiteral("select first 1 ID_FILIAL from FILIAL where ID_EMPRESA = :E and FL_MATRIZ = 'S' "
                       "order by ID_FILIAL"));
    q.setParam(QStringLiteral("E"), company);
    q.open(*tx);
    if (q.fetch()) s.headOfficeId = static_cast<int>(q.value(0).toInt(0));
  }
  return s;
}

// --- Construction ----------------------------------------------------------------------

AccountTreeModel::AccountTreeModel(db::Connection& connection, int company, int gradeCount,
                                   const AccountTreeSwitches& switches, QObject* parent)
    : QAbstractItemModel(parent), m_connection(connection), m_company(company), m_gradeCount(gradeCount),
      m_switches(switches) {
  // Without the branch level the lower levels are read for the head office,
  // never for a branch 0 that does not exist.
  if (!m_switches.branches) m_defaultBranch = m_switches.headOfficeId;
}

AccountTreeModel::~AccountTreeModel() = default;

void AccountTreeModel::setDecorationProvider(std::function<QVariant(int)> provider) {
  m_decoration = std::move(provider);
}

// Busy looks at the hook both when it starts and when it ends, so replacing it during a load would
// send the true and the false to different hooks.
void AccountTreeModel::setBusyHook(std::function<void(bool)> hook) {
  m_busyHook = std::move(hook);
}

// --- Reading ---------------------------------------------------------------------------

std::vector<db::Row> AccountTreeModel::select(const QString& sql, const Params& params) {
  db::TransactionGuard tx(m_connection, kTreeReadOnly);
  db::Statement q(m_connection, *tx, sql);
  for (const auto& [name, value] : params)
    q.setParam(name, value);
  q.open(*tx);
  // All rows are fetched before the transaction ends, so nodes are built and views notified with
  // no transaction open. A read that throws leaves the row counter unchanged.
  std::vector<db::Row> rows = q.fetchAll();
  m_rowsRead += static_cast<qint64>(rows.size());
  return rows;
}

// Builds the record without its Node pointer, which makeNode fills in once the node exists. The
// caption isn't part of the record; callers read PL_DESCRICAO separately.
std::unique_ptr<TRecordPlano> AccountTreeModel::accountRecord(const db::Row& row,
                                                              AccountTreeNode* parentNode) {
  auto r = std::make_unique<TRecordPlano>(this, m_gradeCount);
  r->CompanyId = integer(row, QStringLiteral("ID_EMPRESA"));
  r->AccountId = integer(row, QStringLiteral("ID_PLANO"));
  r->CodOrdem = text(row, QStringLiteral("PL_COD_ORDEM"));
  r->CodOrdemParent = text(row, QStringLiteral("PL_COD_ORDEM_PARENTE"));
  r->Grade = integer(row, QStringLiteral("PL_GRAU"));
  r->Sign = text(row, QStringLiteral("PL_SINAL"));
  r->DepreciationAccountId = integer(row, QStringLiteral("ID_PLANO_DEPRECIACAO"));
  const db::Value& rate = row.value(QStringLiteral("PL_TAXA"));
  // An account without a rate gets a default Money instead of a converted null.
  r->Rate = rate.isNull() ? Money() : rate.toMoney();
  r->ParentNode = parentNode;
  return r;
}

void AccountTreeModel::fillChildAccounts(AccountTreeNode* node, const TRecordPlano& parent) {
  // The children of the last grade (analytic accounts) come by name, the
  // others by code.
  const bool byName = parent.GradeCount == parent.Grade + 1;
  // In a chart of 5 grades, a grade-4 parent lists its grade-5 children by name, while a grade-3
  // parent lists its children by code: 1.9 (3 characters) comes before 1.10 (4 characters).
  const std::vector<db::Row> rows =
      select(QStringLiteral("select ") + kAccountColumns +
                 QStringLiteral(" from PLANO_CONTA where ID_EMPRESA = :E and PL_COD_ORDEM_PARENTE = :P") +
                 (byName ? kByName : kByCode),
             {{QStringLiteral("E"), m_company}, {QStringLiteral("P"), parent.CodOrdem}});
  std::vector<std::pair<std::unique_ptr<TRecord>, QString>> items;
  items.reserve(rows.size());
  for (const db::Row& row : rows)
    items.emplace_back(accountRecord(row, node), text(row, QStringLiteral("PL_DESCRICAO")));
  appendNodes(node, std::move(items));
}

namespace {

// Makes a record for a level below the analytic account. It repeats the account's ids and codes
// because the next level down is again selected by parent.AccountId, and it passes the default
// branch and cost centre on. The caller fills in the branch, cost-centre and asset ids.
template <class R>
std::unique_ptr<R> linkRecord(AccountTreeModel* model, const TRecordPlano& parent, AccountTreeNode* node,
                              int gradeStep) {
  auto r = std::make_unique<R>(model, parent.GradeCount);
  r->CompanyId = parent.CompanyId;
  r->AccountId = parent.AccountId;
  r->CodOrdem = parent.CodOrdem;
  r->CodOrdemParent = parent.CodOrdemParent;
  r->DefaultBranchId = parent.DefaultBranchId;
  r->DefaultCostCentreId = parent.DefaultCostCentreId;
  // The grade tells the kind of link, not the depth: with 5 grades a branch is 6, a cost centre 7
  // and an asset 8, even when a level between is switched off.
  r->Grade = model->gradeCount() + gradeStep;
  r->ParentNode = node;
  return r;
}

} // namespace

void AccountTreeModel::fillBranches(AccountTreeNode* node, const TRecordPlano& parent) {
  // The left join keeps a link whose FILIAL row is missing; its node then appears with an empty
  // caption instead of vanishing.
  const std::vector<db::Row> rows = select(
      QStringLiteral(
          "select L.ID_FILIAL, F.FL_NOME from PLANO_FILIAL L "
          "left join FILIAL F on F.ID_EMPRESA = L.ID_EMPRESA and F.ID_FILIAL = L.ID_FILIAL "
          "where L.ID_EMPRESA = :E and L.ID_PLANO = :P order by L.ID_EMPRESA, L.ID_FILIAL, L.ID_PLANO"),
      {{QStringLiteral("E"), m_company}, {QStringLiteral("P"), parent.AccountId}});
  std::vector<std::pair<std::unique_ptr<TRecord>, QString>> items;
  items.reserve(rows.size());
  for (const db::Row& row : rows) {
    auto r = linkRecord<TRecordFilial>(this, parent, node, 1);
    r->BranchId = integer(row, QStringLiteral("ID_FILIAL"));
    items.emplace_back(std::move(r), text(row, QStringLiteral("FL_NOME")));
  }
  appendNodes(node, std::move(items));
}

// The branch comes as an argument because the parent may be a plain account with no branch of its
// own. It is stored in each record so that the asset level can be read for the same branch.
void AccountTreeModel::fillCostCentres(AccountTreeNode* node, const TRecordPlano& parent, int branch) {
  const std::vector<db::Row> rows = select(
      QStringLiteral("select L.ID_CUSTO, C.CU_DESCRICAO from PLANO_CENTRO_CUSTO L "
                     "left join CENTRO_CUSTO C on C.ID_EMPRESA = L.ID_EMPRESA and C.ID_CUSTO = L.ID_CUSTO "
                     "where L.ID_EMPRESA = :E and L.ID_FILIAL = :F and L.ID_PLANO = :P "
                     "order by L.ID_EMPRESA, L.ID_FILIAL, L.ID_PLANO, L.ID_CUSTO"),
      {{QStringLiteral("E"), m_company},
       {QStringLiteral("F"), branch},
       {QStringLiteral("P"), parent.AccountId}});
  std::vector<std::pair<std::unique_ptr<TRecord>, QString>> items;
  items.reserve(rows.size());
  for (const db::Row& row : rows) {
    auto r = linkRecord<TRecordCusto>(this, parent, node, 2);
    r->BranchId = branch;
    r->CostCentreId = integer(row, QStringLiteral("ID_CUSTO"));
    items.emplace_back(std::move(r), text(row, QStringLiteral("CU_DESCRICAO")));
  }
  appendNodes(node, std::move(items));
}

// Assets are selected straight from PATRIMONIO, with no link table between, and need branch,
// account and cost centre all to match. They are listed by description within that group.
void AccountTreeModel::fillAssets(AccountTreeNode* node, const TRecordPlano& parent, int branch,
                                  int costCentre) {
  const std::vector<db::Row> rows =
      select(QStringLiteral("select ID_PATRIMONIO, PA_DESCRICAO from PATRIMONIO "
                            "where ID_EMPRESA = :E and ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C "
                            "order by ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PA_DESCRICAO"),
             {{QStringLiteral("E"), m_company},
              {QStringLiteral("F"), branch},
              {QStringLiteral("P"), parent.AccountId},
              {QStringLiteral("C"), costCentre}});
  std::vector<std::pair<std::unique_ptr<TRecord>, QString>> items;
  items.reserve(rows.size());
  for (const db::Row& row : rows) {
    auto r = linkRecord<TRecordPatrimonio>(this, parent, node, 3);
    r->BranchId = branch;
    r->CostCentreId = costCentre;
    r->AssetId = integer(row, QStringLiteral("ID_PATRIMONIO"));
    items.emplace_back(std::move(r), text(row, QStringLiteral("PA_DESCRICAO")));
  }
  appendNodes(node, std::move(items));
}

// --- Nodes ---------------------------------------------------------------------------------

namespace {

// Builds a node that is not yet in the tree; appendNodes sets its row and inserts it. Nodes live
// on the heap, so the pointers held by records, children and model indexes stay good when a
// children vector grows.
std::unique_ptr<AccountTreeNode> makeNode(AccountTreeNode* parent, std::unique_ptr<TRecord> record,
                                          const QString& caption) {
  auto n = std::make_unique<AccountTreeNode>();
  n->parent = parent;
  n->caption = caption;
  if (record) {
    n->image = record->imageIndex();
    // The placeholder gives an unread node a row count of 1, which is what makes a view offer to
    // expand it before anything has been read.
    if (record->mayHaveChildren()) {
      auto placeholder = std::make_unique<AccountTreeNode>();
      placeholder->parent = n.get();
      placeholder->caption = QStringLiteral("children");
      n->children.push_back(std::move(placeholder));
    }
    // Must come before the move, which leaves record null. From here record and node point at each
    // other, and the node owns the record.
    record->Node = n.get();
    n->record = std::move(record);
  }
  return n;
}

} // namespace

AccountTreeNode* AccountTreeModel::appendNode(AccountTreeNode* parent, std::unique_ptr<TRecord> record,
                                              const QString& caption) {
  std::vector<std::pair<std::unique_ptr<TRecord>, QString>> items;
  items.emplace_back(std::move(record), caption);
  AccountTreeNode* p = parent ? parent : &m_root;
  appendNodes(p, std::move(items));
  // The single item guarantees that appendNodes added a node, so back() is the new one.
  return p->children.back().get();
}

void AccountTreeModel::appendNodes(AccountTreeNode* parent,
                                   std::vector<std::pair<std::unique_ptr<TRecord>, QString>>&& items) {
  // With no items the last row would come before the first, a range beginInsertRows doesn't
  // accept.
  if (items.empty()) return;
  const int first = static_cast<int>(parent->children.size());
  // The range is inclusive: 3 items under a node that has 2 children are announced as rows 2 to 4.
  // It must be announced before the vector changes.
  beginInsertRows(indexOfNode(parent), first, first + static_cast<int>(items.size()) - 1);
  parent->children.reserve(parent->children.size() + items.size());
  for (auto& [record, caption] : items) {
    auto n = makeNode(parent, std::move(record), caption);
    // Rows are added at the end and removed all together, so a stored row number never needs
    // renumbering. Inserting or removing in the middle would break indexOfNode.
    n->rowInParent = static_cast<int>(parent->children.size());
    parent->children.push_back(std::move(n));
  }
  endInsertRows();
}

void AccountTreeModel::removeChildren(AccountTreeNode* node) {
  if (node == nullptr || node->children.empty()) return;
  // Climbs from the current node to see whether it lies below this one. If so, the current mark
  // moves up to this node (to none for the root) before the children are freed, as it would
  // otherwise dangle. No signal is emitted for that.
  for (const AccountTreeNode* n = m_current; n != nullptr; n = n->parent)
    if (n->parent == node) {
      m_current = node == &m_root ? nullptr : node;
      break;
    }
  beginRemoveRows(indexOfNode(node), 0, static_cast<int>(node->children.size()) - 1);
  // Each node owns its record and its children: freed depth first.
  node->children.clear();
  endRemoveRows();
}

// The node must have a record, so the root can't be loaded this way. Pointers and indexes to its
// former children are invalid afterwards, and an empty fill just leaves the node without children.
void AccountTreeModel::load(AccountTreeNode* node, const std::function<void()>& fill) {
  // Its destructor reports the end of the load also when fill throws.
  Busy busy(*this);
  TRecord* record = node->record.get();
  record->Flags = static_cast<quint8>(record->Flags & ~TRecord::kChildrenLoaded);
  removeChildren(node);
  const auto finish = [&] {
    // A node that got no children stays unmarked, so the next expandNode reads it again. One that
    // was partly filled before an error counts as loaded until reload is called.
    if (!node->children.empty()) record->Flags |= TRecord::kChildrenLoaded;
  };
  try {
    if (fill) fill();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// A model reset replaces the row removals here, so views drop their indexes and expansion state.
// The current mark is cleared without a signal.
void AccountTreeModel::clear() {
  beginResetModel();
  m_root.children.clear();
  m_current = nullptr;
  endResetModel();
}

// An invalid index gives nullptr, not the root; index() and rowCount() map it to the root
// themselves. A removed node can't be recognised from its old index, so indexes kept across a load
// should be QPersistentModelIndex.
AccountTreeNode* AccountTreeModel::nodeAt(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<AccountTreeNode*>(index.internalPointer());
}

// The root is represented by the invalid index, which is also how Qt names the parent of top-level
// rows.
QModelIndex AccountTreeModel::indexOfNode(const AccountTreeNode* node) const {
  if (node == nullptr || node == &m_root) return {};
  return createIndex(node->rowInParent, 0, const_cast<AccountTreeNode*>(node)); // NOLINT
}

TRecord* AccountTreeModel::recordAt(const QModelIndex& index) const {
  const AccountTreeNode* n = nodeAt(index);
  return n ? n->record.get() : nullptr;
}

// The owner is compared first because a record of another model points to a node in that model's
// tree.
QModelIndex AccountTreeModel::indexOf(const TRecord* record) const {
  return record && record->Nodes == this ? indexOfNode(record->Node) : QModelIndex();
}

// Searches each child and then its whole subtree before the next sibling, reading nothing from the
// database. Link records repeat their account's id, so anything that is also a TRecordFilial is
// passed over to avoid returning a branch in place of its account.
AccountTreeNode* AccountTreeModel::findAccount(AccountTreeNode* from, int accountId) const {
  for (const auto& child : from->children) {
    if (const auto* r = dynamic_cast<const TRecordPlano*>(child->record.get());
        r && r->AccountId == accountId && dynamic_cast<const TRecordFilial*>(r) == nullptr)
      return child.get();
    if (AccountTreeNode* found = findAccount(child.get(), accountId)) return found;
  }
  return nullptr;
}

QModelIndex AccountTreeModel::indexOfAccount(int accountId) const {
  return indexOfNode(findAccount(const_cast<AccountTreeNode*>(&m_root), accountId)); // NOLINT
}

bool AccountTreeModel::isPlaceholder(const QModelIndex& index) const {
  const AccountTreeNode* n = nodeAt(index);
  return n && n->isPlaceholder();
}

QModelIndex AccountTreeModel::currentIndex() const {
  return indexOfNode(m_current);
}

void AccountTreeModel::setCurrentIndex(const QModelIndex& index) {
  AccountTreeNode* n = nodeAt(index);
  // An invalid index or a placeholder clears the current node, so a current node set here has a
  // record.
  m_current = n && n->record ? n : nullptr;
}

AccountTreeNode* AccountTreeModel::currentNode() const {
  return m_current;
}

void AccountTreeModel::emitCurrent(AccountTreeNode* node) {
  // Set before the signal, so slots that ask for currentIndex() already get the new node.
  m_current = node;
  emit currentIndexChanged(indexOfNode(node));
}

bool AccountTreeModel::expandNode(const QModelIndex& index) {
  AccountTreeNode* n = nodeAt(index);
  if (n == nullptr || !n->record) return false;
  // A loaded node is not read again, which makes collapsing and reopening free of database work.
  if (!n->record->childrenLoaded()) n->record->Expand(n, m_linksAtLastGrade);
  return !n->children.empty();
}

void AccountTreeModel::reload(const QModelIndex& index) {
  AccountTreeNode* n = nodeAt(index);
  if (n == nullptr || !n->record) return;
  // Without the mark the node counts as unread again, and Expand is called whether or not it had
  // been loaded.
  n->record->Flags = static_cast<quint8>(n->record->Flags & ~TRecord::kChildrenLoaded);
  n->record->Expand(n, m_linksAtLastGrade);
}

void AccountTreeModel::setNodeExpanded(const QModelIndex& index, bool expanded) {
  AccountTreeNode* n = nodeAt(index);
  // Asks the record's own image, not the node's: n->image is already the open one on collapse, and
  // testing it would keep the node from ever closing.
  if (n == nullptr || !n->record || n->record->imageIndex() != kImageSynthetic) return;
  const int image = expanded ? kImageSyntheticOpen : kImageSynthetic;
  if (n->image == image) return;
  n->image = image;
  emit dataChanged(index, index, {Qt::DecorationRole, ImageIndexRole});
}

// --- QAbstractItemModel ------------------------------------------------------------------

QModelIndex AccountTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const AccountTreeNode* p = parent.isValid() ? nodeAt(parent) : &m_root;
  if (p == nullptr || row >= static_cast<int>(p->children.size())) return {};
  return indexOfNode(p->children[static_cast<size_t>(row)].get());
}

// Nodes directly under m_root give the invalid index here, which tells Qt that they are top-level.
QModelIndex AccountTreeModel::parent(const QModelIndex& child) const {
  const AccountTreeNode* n = nodeAt(child);
  return n ? indexOfNode(n->parent) : QModelIndex();
}

int AccountTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children. The invalid index has column -1, so it passes this test and counts
  // the top-level nodes.
  if (parent.column() > 0) return 0;
  const AccountTreeNode* p = parent.isValid() ? nodeAt(parent) : &m_root;
  return p ? static_cast<int>(p->children.size()) : 0;
}

int AccountTreeModel::columnCount(const QModelIndex& /*parent*/) const {
  return 1;
}

QVariant AccountTreeModel::data(const QModelIndex& index, int role) const {
  const AccountTreeNode* n = nodeAt(index);
  if (n == nullptr) return {};
  const TRecord* r = n->record.get();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    return n->caption;
  case Qt::DecorationRole:
    // The placeholder has no record and so gets no icon, although its image field holds a default.
    return r && m_decoration ? m_decoration(n->image) : QVariant();
  case ImageIndexRole:
    return r ? QVariant(n->image) : QVariant();
  case AccountIdRole:
    return r ? r->AccountId : 0;
  // A link node answers with the code linkRecord copied from its account; a node without a
  // TRecordPlano gives an empty text.
  case CodeRole: {
    const auto* plano = dynamic_cast<const TRecordPlano*>(r);
    return plano ? plano->CodOrdem : QString();
  }
  case GradeRole:
    return r ? r->Grade : 0;
  default:
    return {};
  }
}

Qt::ItemFlags AccountTreeModel::flags(const QModelIndex& index) const {
  const AccountTreeNode* n = nodeAt(index);
  if (n == nullptr) return Qt::NoItemFlags;
  // The placeholder can't be selected, so a view doesn't offer it as the current account.
  return n->record ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

} // namespace ld::masterdata
