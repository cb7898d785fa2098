/*
 * Finds the branch, cost centre or asset for one side of an entry and adds the matching nodes to
 * an account tree. SelectAccountLink drives it: accountLinkList builds the query and the grid
 * layout from the request, readAccountLinkRows runs it, and the chooser is asked unless the result
 * settles itself. The row taken then goes to addNodes, which uses the tree's current node as its
 * cursor. That node must therefore be the account when the selection starts.
 */
#include "journal/AccountLinkChoice.h"

#include "framework/base/Messages.h"
#include "masterdata/AccountTreeModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

// These names must equal the column names of the three queries below, since rows are read and grid
// columns are addressed by them.
const QString kBranchId = QStringLiteral("ID_FILIAL");
const QString kBranchName = QStringLiteral("FL_NOME");
const QString kCostCentreId = QStringLiteral("ID_CUSTO");
const QString kCostCentreName = QStringLiteral("CU_DESCRICAO");
const QString kAssetId = QStringLiteral("ID_PATRIMONIO");
const QString kAssetName = QStringLiteral("PA_DESCRICAO");

QString titleOf(const QString& column) {
  if (column == kBranchName) return QStringLiteral("Filial");
  if (column == kCostCentreName) return QStringLiteral("Centro de Custo");
  if (column == kAssetName) return QStringLiteral("Patrimônio");
  return QStringLiteral("Código");
}

// The links of the account to branches (PLANO_FILIAL).
const QString kBranchLinks = QStringLiteral(
    "select L.ID_FILIAL, F.FL_NOME, cast(0 as integer) as ID_CUSTO, cast('' as varchar(60)) as CU_DESCRICAO, "
    "cast(0 as integer) as ID_PATRIMONIO, cast('' as varchar(60)) as PA_DESCRICAO "
    "from PLANO_FILIAL L "
    "left join FILIAL F on F.ID_EMPRESA = L.ID_EMPRESA and F.ID_FILIAL = L.ID_FILIAL "
    "where L.ID_EMPRESA = :EMPRESA and L.ID_PLANO = :PLANO");

// The links of the account to cost centres in branches (PLANO_CENTRO_CUSTO).
const QString kCostCentreLinks =
    QStringLiteral("select L.ID_FILIAL, F.FL_NOME, L.ID_CUSTO, C.CU_DESCRICAO, "
                   "cast(0 as integer) as ID_PATRIMONIO, cast('' as varchar(60)) as PA_DESCRICAO "
                   "from PLANO_CENTRO_CUSTO L "
                   "left join FILIAL F on F.ID_EMPRESA = L.ID_EMPRESA and F.ID_FILIAL = L.ID_FILIAL "
                   "left join CENTRO_CUSTO C on C.ID_EMPRESA = L.ID_EMPRESA and C.ID_CUSTO = L.ID_CUSTO "
                   "where L.ID_EMPRESA = :EMPRESA and L.ID_PLANO = :PLANO");

// The account's assets (PATRIMONIO).
const QString kAssets = QStringLiteral(
    "select L.ID_FILIAL, F.FL_NOME, L.ID_CUSTO, C.CU_DESCRICAO, L.ID_PATRIMONIO, L.PA_DESCRICAO "
    "from PATRIMONIO L "
    "left join FILIAL F on F.ID_EMPRESA = L.ID_EMPRESA and F.ID_FILIAL = L.ID_FILIAL "
    "left join CENTRO_CUSTO C on C.ID_EMPRESA = L.ID_EMPRESA and C.ID_CUSTO = L.ID_CUSTO "
    "where L.ID_EMPRESA = :EMPRESA and L.ID_PLANO = :PLANO");

// Both fragments start with " and" because each query already ends in a where clause. They also
// serve as markers: accountLinkList looks for them in the filter to decide which parameters to
// bind.
const QString kByBranch = QStringLiteral(" and L.ID_FILIAL = :FILIAL");
const QString kByCostCentre = QStringLiteral(" and L.ID_CUSTO = :CUSTO");

// The names come through left joins, so a link whose branch or cost centre record does not exist
// has a null name, which becomes an empty string.
QString textOf(const db::Value& v) {
  return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// Ids that do not apply to the list come out as "0", and an unknown column name gives an empty
// string.
QString AccountLinkRow::column(const QString& name) const {
  if (name == kBranchId) return QString::number(branch);
  if (name == kBranchName) return branchName;
  if (name == kCostCentreId) return QString::number(costCentre);
  if (name == kCostCentreName) return costCentreName;
  if (name == kAssetId) return QString::number(asset);
  if (name == kAssetName) return assetName;
  return {};
}

AccountLinkList accountLinkList(const AccountLinkRequest& request) {
  AccountLinkList list;
  const bool fixedBranch = request.fixedBranch > 0;
  const bool fixedCostCentre = request.fixedCostCentre > 0;
  QString filter;
  QString order;

  // An asset takes precedence over cost centres, and cost centres over branches. The branch-only
  // query is used just when neither of the others applies.
  if (request.wantAsset) {
    list.kind = AccountLinkList::Kind::Asset;
    list.sql = kAssets;
    list.columns = {kAssetId, kAssetName};
    if (fixedBranch) filter += kByBranch;
    if (fixedCostCentre) filter += kByCostCentre;
    // A fixed branch is the same in every row, so its column is left out; the cost centre column
    // below follows the same rule.
    if (!fixedBranch && request.useBranches) list.columns << kBranchName;
    if (!fixedCostCentre && request.useCostCentres) list.columns << kCostCentreName;
    order = QStringLiteral(" order by L.ID_PATRIMONIO, L.ID_FILIAL, L.ID_CUSTO");
    list.caption = QStringLiteral("Patrimônio");
    list.comment = QStringLiteral("Selecione um Patrimônio");
  } else if (request.useCostCentres) {
    list.sql = kCostCentreLinks;
    // A fixed branch is tested before a fixed cost centre. With branch 3 fixed the list offers the
    // cost centres linked in branch 3; with only a cost centre fixed it offers branches instead.
    if (fixedBranch) {
      filter = kByBranch;
      list.columns = {kCostCentreId, kCostCentreName};
    } else if (fixedCostCentre) {
      // The branches where the fixed cost centre is linked to the account.
      filter = kByCostCentre;
      list.columns = {kBranchId, kBranchName};
    } else {
      list.columns = {kCostCentreId, kCostCentreName};
      if (request.useBranches) list.columns << kBranchName;
    }
    // The first column is the code being chosen, so it decides the kind and the sort order.
    // Sorting by that id first keeps its rows together, for example one cost centre with all of
    // its branches.
    if (list.columns.front() == kBranchId) {
      list.kind = AccountLinkList::Kind::Branch;
      order = QStringLiteral(" order by L.ID_FILIAL, L.ID_CUSTO");
    } else {
      list.kind = AccountLinkList::Kind::CostCentre;
      order = QStringLiteral(" order by L.ID_CUSTO, L.ID_FILIAL");
    }
  } else if (request.useBranches) {
    list.kind = AccountLinkList::Kind::Branch;
    list.sql = kBranchLinks;
    list.columns = {kBranchId, kBranchName};
    order = QStringLiteral(" order by L.ID_FILIAL");
  } else {
    // The kind is still None and the SQL is empty, so callers must test the kind before running
    // the query.
    return list; // nothing to choose
  }

  // The asset list already has its texts, so only the other two kinds are handled here.
  if (list.kind == AccountLinkList::Kind::Branch) {
    list.caption = QStringLiteral("Filial");
    list.comment = QStringLiteral("Selecione uma Filial");
  } else if (list.kind == AccountLinkList::Kind::CostCentre) {
    list.caption = QStringLiteral("Centro de Custo");
    list.comment = QStringLiteral("Selecione um Centro de Custo");
  }

  // The filter must come before the order, as SQL takes no conditions after "order by".
  list.sql += filter + order;
  list.params = {{QStringLiteral("EMPRESA"), request.company}, {QStringLiteral("PLANO"), request.account}};
  // A parameter is added only when its placeholder is in the text. With just a branch fixed the
  // query has EMPRESA, PLANO and FILIAL, but no CUSTO.
  if (filter.contains(kByBranch)) list.params.append({QStringLiteral("FILIAL"), request.fixedBranch});
  if (filter.contains(kByCostCentre)) list.params.append({QStringLiteral("CUSTO"), request.fixedCostCentre});
  // Titles are added in column order, so both lists match by index. as_const keeps the loop from
  // detaching the shared Qt list.
  for (const QString& c : std::as_const(list.columns))
    list.titles << titleOf(c);
  return list;
}

std::vector<AccountLinkRow> readAccountLinkRows(db::Connection& connection, const AccountLinkList& list) {
  std::vector<AccountLinkRow> rows;
  // This kind has no SQL to prepare, so no transaction is started.
  if (list.kind == AccountLinkList::Kind::None) return rows;
  db::TransactionGuard tx(connection, {db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
  db::Statement q(connection, *tx, list.sql);
  for (const auto& [name, value] : list.params)
    q.setParam(name, value);
  q.open(*tx);
  while (q.fetch()) {
    AccountLinkRow row;
    // All six columns can be read for any kind because each query selects them, with 0 and '' as
    // constants where it has no such data.
    row.branch = static_cast<int>(q.value(kBranchId).toInt());
    row.branchName = textOf(q.value(kBranchName));
    row.costCentre = static_cast<int>(q.value(kCostCentreId).toInt());
    row.costCentreName = textOf(q.value(kCostCentreName));
    row.asset = static_cast<int>(q.value(kAssetId).toInt());
    row.assetName = textOf(q.value(kAssetName));
    rows.push_back(row);
  }
  return rows;
}

namespace {

// Marks the tree's current node as holding its children, so that opening
// it in the view keeps the nodes added here instead of reading its links.
void keepChildren(masterdata::AccountTreeModel* tree) {
  if (masterdata::TRecord* parent = tree->recordAt(tree->currentIndex()))
    parent->Flags |= masterdata::TRecord::kChildrenLoaded;
}

// The row's nodes, each under the previous one, starting under the tree's
// current node; the last one becomes current.
void addNodes(const AccountLinkRequest& request, const AccountLinkTarget& target, const AccountLinkRow& row) {
  masterdata::AccountTreeModel* tree = target.tree;
  // Without a tree the selection still runs and returns its result; just no nodes are added.
  if (tree == nullptr) return;
  // The order of the three steps makes the nesting: each new node becomes current and so is the
  // parent of the next. With everything in use the path is account, branch, cost centre, asset;
  // with branches off, the cost centre goes straight under the account. keepChildren has to run
  // before each addition, as it marks whichever node is current at that moment.
  if (request.useBranches) {
    keepChildren(tree);
    tree->setCurrentIndex(tree->AddBranchNode(request.company, request.account, row.branch, target.parentCode,
                                              target.code, row.branchName));
  }
  if (request.useCostCentres) {
    keepChildren(tree);
    tree->setCurrentIndex(tree->AddCostCentreNode(request.company, request.account, row.branch,
                                                  target.parentCode, target.code, row.costCentreName,
                                                  row.costCentre));
  }
  if (request.wantAsset) {
    keepChildren(tree);
    tree->setCurrentIndex(tree->AddAssetNode(request.company, request.account, row.branch, target.parentCode,
                                             target.code, row.assetName, row.asset, row.costCentre));
  }
}

} // namespace

int SelectAccountLink(db::Connection& connection, MessagePresenter& presenter,
                      const AccountLinkRequest& request, const AccountLinkTarget& target,
                      const AccountLinkChooser& chooser) {
  const AccountLinkList list = accountLinkList(request);
  // Here 0 means that the request involves no links: nothing is read and no nodes are added.
  if (list.kind == AccountLinkList::Kind::None) return 0;
  const std::vector<AccountLinkRow> rows = readAccountLinkRows(connection, list);

  // A wanted asset is put to the chooser even with one row or none, so it is never taken without
  // asking.
  if (!request.wantAsset && rows.size() < 2) {
    if (rows.empty()) {
      // A side without a branch or cost centre could only name ones that do
      // not exist.
      ShowWarningMessage(presenter,
                         QStringLiteral("A conta não possui vínculo com filial ou centro de custo !!!"));
      return -1;
    }
    addNodes(request, target, rows.front());
    return 0;
  }

  // A missing chooser counts as cancelled.
  const int chosen = chooser ? chooser(list, rows) : -1;
  // The index comes from outside, so it is checked against the rows: with three rows, 0 to 2 are
  // accepted and 3 is treated like a cancel.
  if (chosen < 0 || chosen >= static_cast<int>(rows.size())) return -1;
  addNodes(request, target, rows.at(static_cast<size_t>(chosen)));
  return 1;
}

} // namespace ld::journal
