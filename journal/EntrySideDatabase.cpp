/*
 * Answers the entry page's questions about accounts, links and counter-entry rules from the
 * database, and adds the chosen branches, cost centres and assets to the debit and credit trees.
 * The lookups that use Procs or the asset count run inside inReadTransaction, which gives each of
 * them a short transaction. The node-adding methods start from the current node of a side's tree
 * and leave the new node current, so the order of calls decides the nesting.
 */
#include "journal/EntrySideDatabase.h"

#include "framework/session/SysDataModules.h"
#include "journal/JournalShared.h"
#include "masterdata/AccountTreeLookups.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/AccountTreeRecords.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <functional>

namespace ld::journal {

namespace {} // namespace

// Built once with the service and reused by the lookups below, which supply only a transaction and
// their arguments. The connection given here has to be the one inReadTransaction opens its
// transactions on.
struct DatabaseSideService::Procs {
  explicit Procs(db::Connection& c)
      : byDebit(c, QStringLiteral("SP_LOCATE_CP_DEBITO")),
        byCredit(c, QStringLiteral("SP_LOCATE_CP_CREDITO")),
        pairHistory(c, QStringLiteral("SP_LOCATE_CP_HISTORICO")),
        linked(c, QStringLiteral("SP_LOCATE_PLANO_FILIAL_CUSTO")),
        branch(c, QStringLiteral("SP_LOCATE_FILIAL")),
        costCentre(c, QStringLiteral("SP_LOCATE_CENTRO_CUSTO")) {}

  db::StoredProc byDebit;
  db::StoredProc byCredit;
  db::StoredProc pairHistory;
  db::StoredProc linked;
  db::StoredProc branch;
  db::StoredProc costCentre;
};

// The modules, the context and both trees are held by reference, so all four must outlive the
// service. A later change to the context's company or LastGrau is seen by the next call.
DatabaseSideService::DatabaseSideService(fw::TsysDataModules& modules, const WorkbenchContext& context,
                                         masterdata::AccountTreeModel& debitTree,
                                         masterdata::AccountTreeModel& creditTree)
    : m_modules(modules), m_context(context), m_debitTree(debitTree), m_creditTree(creditTree),
      m_procs(std::make_unique<Procs>(modules.VantorServer())) {}

// Defined here because unique_ptr needs the complete Procs type to delete it, and the header only
// declares that type.
DatabaseSideService::~DatabaseSideService() = default;

masterdata::AccountTreeModel& DatabaseSideService::tree(EntrySideKind side) const {
  return side == EntrySideKind::Debit ? m_debitTree : m_creditTree;
}

bool DatabaseSideService::showAccountPath(EntrySideKind side, int account) {
  return tree(side).ShowAccountPath(account, true);
}

QString DatabaseSideService::currentNodeText(EntrySideKind side) {
  return tree(side).currentIndex().data(Qt::DisplayRole).toString();
}

// The casts are separate tests, not alternatives, so a record that passes more than one fills more
// than one field. Without a current record the result keeps the defaults of EntrySide.
masterdata::EntrySide DatabaseSideService::selectedNode(EntrySideKind side) {
  masterdata::EntrySide node;
  const masterdata::TRecord* record = tree(side).recordAt(tree(side).currentIndex());
  if (!record) return node;
  node.account = record->AccountId;
  if (const auto* branch = dynamic_cast<const masterdata::TRecordFilial*>(record))
    node.branch = branch->BranchId;
  if (const auto* cost = dynamic_cast<const masterdata::TRecordCusto*>(record))
    node.costCentre = cost->CostCentreId;
  if (const auto* asset = dynamic_cast<const masterdata::TRecordPatrimonio*>(record))
    node.asset = asset->AssetId;
  return node;
}

// Climbs from the current node towards the root until it meets an account record. The second cast
// passes over records that are also branches, so a current node below an account still yields that
// account's codes. Both strings are empty when the path holds no account.
std::pair<QString, QString> DatabaseSideService::accountCodes(EntrySideKind side) const {
  const masterdata::AccountTreeModel& model = tree(side);
  QModelIndex index = model.currentIndex();
  while (index.isValid()) {
    const masterdata::TRecord* record = model.recordAt(index);
    if (const auto* plano = dynamic_cast<const masterdata::TRecordPlano*>(record);
        plano && !dynamic_cast<const masterdata::TRecordFilial*>(record))
      return {plano->CodOrdemParent, plano->CodOrdem};
    index = index.parent();
  }
  return {};
}

namespace {

// The current node is to hold the nodes added under it: its placeholder
// goes, and opening it in the view keeps them instead of reading its links.
void holdAddedNodes(masterdata::AccountTreeModel& model) {
  const QModelIndex current = model.currentIndex();
  masterdata::TRecord* record = model.recordAt(current);
  if (!record) return;
  // Only a lone placeholder is cleared, so children already present stay. This has to run before
  // the new node is added: afterwards the row count would be 2 and the placeholder would remain
  // beside it.
  if (model.rowCount(current) == 1 && model.isPlaceholder(model.index(0, 0, current)))
    record->ClearChildren(record->Node);
  record->Flags |= masterdata::TRecord::kChildrenLoaded;
}

} // namespace

void DatabaseSideService::addBranchNode(EntrySideKind side, int account, int branch, const QString& name) {
  const auto [parentCode, code] = accountCodes(side);
  masterdata::AccountTreeModel& model = tree(side);
  holdAddedNodes(model);
  model.setCurrentIndex(model.AddBranchNode(m_context.Company, account, branch, parentCode, code, name));
}

void DatabaseSideService::addCostCentreNode(EntrySideKind side, int account, int branch, int costCentre,
                                            const QString& name) {
  // Right after addBranchNode the current node is the new branch, and accountCodes finds the
  // account by climbing past it.
  const auto [parentCode, code] = accountCodes(side);
  masterdata::AccountTreeModel& model = tree(side);
  holdAddedNodes(model);
  model.setCurrentIndex(
      model.AddCostCentreNode(m_context.Company, account, branch, parentCode, code, name, costCentre));
}

void DatabaseSideService::addAssetNode(EntrySideKind side, int account, int branch, int costCentre,
                                       int asset) {
  const auto [parentCode, code] = accountCodes(side);
  masterdata::AccountTreeModel& model = tree(side);
  const QString name = masterdata::LookupAssetName(m_modules.VantorServer(), m_context.Company, branch,
                                                   account, costCentre, asset);
  holdAddedNodes(model);
  model.setCurrentIndex(
      model.AddAssetNode(m_context.Company, account, branch, parentCode, code, name, asset, costCentre));
}

namespace {

// Runs one piece of work between start and commit and returns its result by value. The result is
// used after the commit, so the work must return data that stands on its own, such as a
// CounterpartRule or a QString, and nothing that still reads through the transaction.
template <typename Work> auto inReadTransaction(fw::TsysDataModules& modules, Work&& work) {
  db::Transaction read(modules.VantorServer(), readOnlyCommitted());
  read.start();
  auto result = work(read);
  read.commit();
  return result;
}

} // namespace

masterdata::CounterpartRule DatabaseSideService::counterpartByDebit(int debitAccount) {
  return inReadTransaction(m_modules, [&](db::Transaction& read) {
    masterdata::CounterpartRule rule;
    masterdata::AccountingLib(m_modules, m_context.LastGrau)
        .LocateCounterpartByDebit(m_procs->byDebit, read, debitAccount, rule);
    return rule;
  });
}

masterdata::CounterpartRule DatabaseSideService::counterpartByCredit(int creditAccount) {
  return inReadTransaction(m_modules, [&](db::Transaction& read) {
    masterdata::CounterpartRule rule;
    masterdata::AccountingLib(m_modules, m_context.LastGrau)
        .LocateCounterpartByCredit(m_procs->byCredit, read, creditAccount, rule);
    return rule;
  });
}

masterdata::CounterpartRule DatabaseSideService::counterpartHistory(int debitAccount, int creditAccount) {
  return inReadTransaction(m_modules, [&](db::Transaction& read) {
    masterdata::CounterpartRule rule;
    // Only the history id and text are handed over to be filled. The rule's otherAccount keeps its
    // default, as the caller already knows both accounts.
    masterdata::AccountingLib(m_modules, m_context.LastGrau)
        .LocateCounterpartHistory(m_procs->pairHistory, read, debitAccount, creditAccount, rule.historyId,
                                  rule.historyText);
    return rule;
  });
}

bool DatabaseSideService::accountHasAssets(int account) {
  return inReadTransaction(m_modules, [&](db::Transaction& read) {
    // count(*) yields a row even when nothing matches, so an account without assets reads as 0 and
    // gives false.
    db::Statement query(
        m_modules.VantorServer(), read,
        QStringLiteral("select count(*) from PATRIMONIO where ID_EMPRESA = :E and ID_PLANO = :P"));
    query.setParam(QStringLiteral("E"), m_context.Company);
    query.setParam(QStringLiteral("P"), account);
    query.execute(read);
    return query.value(0).toInt() > 0;
  });
}

bool DatabaseSideService::isAccountLinked(int account, int branch, int costCentre) {
  return inReadTransaction(m_modules, [&](db::Transaction& read) {
    return masterdata::AccountingLib(m_modules, m_context.LastGrau)
        .IsAccountLinked(m_procs->linked, read, account, branch, costCentre);
  });
}

QString DatabaseSideService::branchName(int branch) {
  return inReadTransaction(m_modules, [&](db::Transaction& read) {
    return masterdata::AccountingLib(m_modules, m_context.LastGrau)
        .GetBranchName(m_procs->branch, read, branch);
  });
}

QString DatabaseSideService::costCentreName(int costCentre) {
  return inReadTransaction(m_modules, [&](db::Transaction& read) {
    return masterdata::AccountingLib(m_modules, m_context.LastGrau)
        .GetCostCentreName(m_procs->costCentre, read, costCentre);
  });
}

} // namespace ld::journal
