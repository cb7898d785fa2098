// The account tree's helpers that build its top, add single nodes and open
// the path down to an account.

#include "masterdata/AccountTreeModel.h"

#include "masterdata/AccountCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QStringList>

namespace ld::masterdata {

namespace {

// ShowAccountPath uses these options for the one transaction that covers its lookup by id and its
// lookups by code.
const db::TransactionOptions kPathsReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true};

// Null and blank columns both come out empty, so either one in the parent code ends the climb in
// ShowAccountPath.
QString trimmed(const db::Value& v) {
  return v.isNull() ? QString() : v.toString().trimmed();
}

// One account of the path: what the tree needs to rebuild its node.
struct PathRow {
  int company = 0;
  int id = 0;
  QString code;
  QString parentCode;
  int grade = 0;
  QString caption;
};

// Reads by position: indexes 0 to 5 follow the column order of kPathColumns, so a change to one
// needs the same change in the other.
PathRow pathRow(const db::Statement& q) {
  PathRow r;
  r.company = static_cast<int>(q.value(0).toInt(0));
  r.id = static_cast<int>(q.value(1).toInt(0));
  r.code = trimmed(q.value(2));
  r.parentCode = trimmed(q.value(3));
  r.grade = static_cast<int>(q.value(4).toInt(0));
  r.caption = trimmed(q.value(5));
  return r;
}

// The text ends in "and ", so each user must append one more condition, and must bind :E as well
// as its own parameter.
const QString kPathColumns =
    QStringLiteral("select ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, PL_DESCRICAO "
                   "from PLANO_CONTA where ID_EMPRESA = :E and ");

// An account node (not a link node) among the node's children with that code.
AccountTreeNode* childWithCode(const AccountTreeNode& node, const QString& code) {
  for (const auto& child : node.children) {
    // TRecordFilial and the records derived from it are also TRecordPlano, so this cast alone
    // would accept link nodes; the second cast below rules them out. A child without a record
    // gives a null pointer here and is passed over.
    const auto* r = dynamic_cast<const TRecordPlano*>(child->record.get());
    if (r && dynamic_cast<const TRecordFilial*>(r) == nullptr && r->CodOrdem == code) return child.get();
  }
  return nullptr;
}

} // namespace

void AccountTreeModel::LoadTopAccounts() {
  Busy busy(*this);
  const std::vector<db::Row> rows =
      select(QStringLiteral(
                 "select ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, "
                 "PL_SINAL, ID_PLANO_DEPRECIACAO, PL_TAXA from PLANO_CONTA "
                 "where ID_EMPRESA = :E and PL_GRAU = '1' order by char_length(PL_COD_ORDEM), PL_COD_ORDEM"),
             {{QStringLiteral("E"), m_company}});
  // The rows are already read at this point, so the old tree stays in place while the query runs.
  // Sorting by code length first gives "1", "2", "10", where plain text order would give "1",
  // "10", "2".
  clear();
  std::vector<std::pair<std::unique_ptr<TRecord>, QString>> items;
  items.reserve(rows.size());
  for (const db::Row& row : rows) {
    auto r = accountRecord(row, nullptr);
    // Top accounts carry no depreciation account and a default rate, whatever the row holds.
    r->DepreciationAccountId = 0;
    r->Rate = Money();
    items.emplace_back(std::move(r), trimmed(row.value(QStringLiteral("PL_DESCRICAO"))));
  }
  // Each record's ParentNode must point at its own node, which exists only after this call, so the
  // loop has to come second.
  appendNodes(&m_root, std::move(items));
  // A top node is its own parent node.
  for (const auto& child : m_root.children)
    child->record->ParentNode = child.get();
}

// With no current node the record becomes a top node. Its own node does not exist until appendNode
// returns, so ParentNode starts as null and is set to the node itself afterwards.
AccountTreeNode* AccountTreeModel::addUnderCurrent(std::unique_ptr<TRecord> record, const QString& caption) {
  AccountTreeNode* parent = m_current;
  record->ParentNode = parent;
  AccountTreeNode* n = appendNode(parent, std::move(record), caption);
  if (parent == nullptr) n->record->ParentNode = n;
  return n;
}

QModelIndex AccountTreeModel::AddAccountNode(int company, int account, int grade, int depreciationAccount,
                                             const Money& rate, const QString& sign,
                                             const QString& parentCode, const QString& code,
                                             const QString& caption) {
  auto r = std::make_unique<TRecordPlano>(this, m_gradeCount);
  r->CompanyId = company;
  r->AccountId = account;
  // A grade equal to m_gradeCount makes the account analytic, which changes its image and what may
  // hang below it.
  r->Grade = grade;
  r->DepreciationAccountId = depreciationAccount;
  r->Rate = rate;
  r->Sign = sign;
  r->CodOrdemParent = parentCode;
  r->CodOrdem = code;
  return indexOfNode(addUnderCurrent(std::move(r), caption));
}

namespace {

// R must derive from TRecordFilial, as BranchId is set here. The step puts links past the last
// account grade: with 5 grades a branch gets 6, a cost centre 7 and an asset 8, so isAnalytic() is
// false for all three.
template <class R>
std::unique_ptr<R> addedLink(AccountTreeModel* model, int company, int account, int branch,
                             const QString& parentCode, const QString& code, int gradeStep) {
  auto r = std::make_unique<R>(model, model->gradeCount());
  r->CompanyId = company;
  r->AccountId = account;
  r->BranchId = branch;
  r->CodOrdemParent = parentCode;
  r->CodOrdem = code;
  r->Grade = model->gradeCount() + gradeStep;
  return r;
}

} // namespace

QModelIndex AccountTreeModel::AddBranchNode(int company, int account, int branch, const QString& parentCode,
                                            const QString& code, const QString& caption) {
  auto r = addedLink<TRecordFilial>(this, company, account, branch, parentCode, code, 1);
  return indexOfNode(addUnderCurrent(std::move(r), caption));
}

QModelIndex AccountTreeModel::AddCostCentreNode(int company, int account, int branch,
                                                const QString& parentCode, const QString& code,
                                                const QString& caption, int costCentre) {
  // The step is 2 even where the tree skips the branch level: the grade marks the kind of link,
  // not its depth.
  auto r = addedLink<TRecordCusto>(this, company, account, branch, parentCode, code, 2);
  r->CostCentreId = costCentre;
  return indexOfNode(addUnderCurrent(std::move(r), caption));
}

QModelIndex AccountTreeModel::AddAssetNode(int company, int account, int branch, const QString& parentCode,
                                           const QString& code, const QString& caption, int asset,
                                           int costCentre) {
  auto r = addedLink<TRecordPatrimonio>(this, company, account, branch, parentCode, code, 3);
  r->CostCentreId = costCentre;
  r->AssetId = asset;
  return indexOfNode(addUnderCurrent(std::move(r), caption));
}

// Replaces the whole tree with the path to one account. The false returns, for an id of 0 or less,
// an unknown account or one refused by analyticOnly, all come before clear(), so the old tree
// survives them.
bool AccountTreeModel::ShowAccountPath(int accountId, bool analyticOnly) {
  if (accountId <= 0) return false;
  Busy busy(*this);

  // The account and its ancestors, from the account up to grade 1.
  std::vector<PathRow> path;
  {
    // The reads share this transaction, and the block ends it before the tree is rebuilt and
    // expandNode loads children.
    db::TransactionGuard tx(m_connection, kPathsReadOnly);
    db::Statement byId(m_connection, *tx, kPathColumns + QStringLiteral("ID_PLANO = :ID"));
    byId.setParam(QStringLiteral("E"), m_company);
    byId.setParam(QStringLiteral("ID"), accountId);
    byId.open(*tx);
    if (!byId.fetch()) return false;
    path.push_back(pathRow(byId));
    ++m_rowsRead;
    byId.close();
    // With 5 grades, an account of grade 3 is refused here when only analytic accounts are wanted.
    if (analyticOnly && path.front().grade != m_gradeCount) return false;

    // One statement serves the whole climb: :E stays bound and only :C changes between openings.
    db::Statement byCode(m_connection, *tx, kPathColumns + QStringLiteral("PL_COD_ORDEM = :C"));
    byCode.setParam(QStringLiteral("E"), m_company);
    // A broken chain (a missing parent, a code that is its own ancestor)
    // ends the path where it breaks.
    while (!path.back().parentCode.isEmpty() && path.size() <= static_cast<size_t>(kMaxAccountGrades)) {
      // From "10.01.003" with parent "10.01", the first pass adds "10.01" and the second "10",
      // whose empty parent code ends the loop. The size test bounds a cycle: the path never
      // exceeds kMaxAccountGrades + 1 rows.
      byCode.setParam(QStringLiteral("C"), path.back().parentCode);
      byCode.open(*tx);
      const bool found = byCode.fetch();
      if (found) {
        path.push_back(pathRow(byCode));
        ++m_rowsRead;
      }
      // Closed before the break as well, so the statement is not left open when the parent is
      // missing.
      byCode.close();
      if (!found) break;
    }
  }

  clear();
  QList<QModelIndex> opened;
  AccountTreeNode* parent = nullptr;
  // The path was gathered from the account upwards, so it is walked backwards to create each
  // parent before its child.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    auto r = std::make_unique<TRecordPlano>(this, m_gradeCount);
    r->CompanyId = it->company;
    r->AccountId = it->id;
    r->CodOrdem = it->code;
    r->CodOrdemParent = it->parentCode;
    r->Grade = it->grade;
    r->ParentNode = parent;
    const bool last = std::next(it) == path.rend();
    AccountTreeNode* n = parent ? parent : &m_root;
    std::vector<std::pair<std::unique_ptr<TRecord>, QString>> items;
    // The account asked for goes through appendNodes like a normally loaded node. A path of one
    // row comes here on its first pass and becomes a top node.
    if (last) {
      items.emplace_back(std::move(r), it->caption);
      appendNodes(n, std::move(items));
    } else {
      // The nodes above the account hold only the path (no placeholder, not
      // marked loaded): their other children come when they are opened again.
      auto node = std::make_unique<AccountTreeNode>();
      node->parent = n;
      node->caption = it->caption;
      // Read while r still owns the record, and after Grade is set, since the image depends on it.
      node->image = r->imageIndex();
      // The child count before insertion is the new node's row, and the same number is announced
      // to the views.
      node->rowInParent = static_cast<int>(n->children.size());
      r->Node = node.get();
      node->record = std::move(r);
      // Qt requires the insertion to lie between beginInsertRows and endInsertRows, or views and
      // persistent indexes lose step with the model.
      beginInsertRows(indexOfNode(n), node->rowInParent, node->rowInParent);
      n->children.push_back(std::move(node));
      endInsertRows();
    }
    AccountTreeNode* added = n->children.back().get();
    if (parent == nullptr) added->record->ParentNode = added;
    // A node is listed once its child exists, so the list runs from the top down: "10", then
    // "10.01", then the account itself if expandNode succeeds below.
    if (parent != nullptr) opened << indexOfNode(parent);
    parent = added;
  }

  const QModelIndex account = indexOfNode(parent);
  if (expandNode(account)) opened << account;
  emit pathOpened(opened);
  emitCurrent(parent);
  return true;
}

// Unlike ShowAccountPath this keeps the tree and walks down from its present top nodes, so those
// must be loaded first. On failure neither signal is sent, though nodes expanded on the way stay
// loaded.
bool AccountTreeModel::SelectAccountInTree(int accountId) {
  if (accountId <= 0) return false;
  QString code;
  {
    const std::vector<db::Row> rows = select(
        QStringLiteral("select PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = :E and ID_PLANO = :ID"),
        {{QStringLiteral("E"), m_company}, {QStringLiteral("ID"), accountId}});
    if (rows.empty()) return false;
    code = trimmed(rows.front().value(0));
  }
  // Down the path segment by segment: the top node of the first segment,
  // then at each grade the child whose code is the account's code cut to
  // that grade ("10.01" lies under "10", never under "1").
  const QStringList segments = code.split(QLatin1Char('.'));
  // Splitting an empty code still gives one empty segment, so front() is valid.
  AccountTreeNode* node = childWithCode(m_root, segments.front());
  QList<QModelIndex> opened;
  // For "10.01.003", g = 1 looks for "10.01" and g = 2 for "10.01.003"; a code of one segment
  // skips the loop.
  for (qsizetype g = 1; node != nullptr && g < segments.size(); ++g) {
    const QModelIndex index = indexOfNode(node);
    // The children must be loaded before childWithCode can search them.
    if (!expandNode(index)) return false;
    opened << index;
    node = childWithCode(*node, segments.mid(0, g + 1).join(QLatin1Char('.')));
  }
  if (node == nullptr) return false;
  emit pathOpened(opened);
  emitCurrent(node);
  return true;
}

} // namespace ld::masterdata
