#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace ld {
class MessagePresenter;
}
namespace ld::db {
class Connection;
}
namespace ld::masterdata {
class AccountTreeModel;
}

// Which branch, cost centre or asset one side of an entry takes: the list
// offered for the side's account (chosen from the company's switches and the
// values fixed on the workbench), the rule that skips the choice when there
// is nothing to choose, and the nodes the choice adds under the account in
// the side's tree. Widget-free: the dialog that shows the list is passed in.
namespace ld::journal {

// What the side asks for.
struct AccountLinkRequest {
  int company = 0;
  int account = 0;
  int fixedBranch = 0;     // 0: none fixed
  int fixedCostCentre = 0; // 0: none fixed
  bool wantAsset = false;
  bool useCostCentres = false;
  bool useBranches = false;
};

// The list offered. Every query returns the same columns, ID_FILIAL,
// FL_NOME, ID_CUSTO, CU_DESCRICAO, ID_PATRIMONIO, PA_DESCRICAO (constants
// where the list does not have them), ordered by the chosen id; `columns`
// names the ones the grid shows, the code first.
struct AccountLinkList {
  enum class Kind { None, Branch, CostCentre, Asset };
  Kind kind = Kind::None;
  QString sql;
  QList<std::pair<QString, db::Value>> params; // the company and the account always
  QStringList columns;                         // shown columns, code first
  QStringList titles;                          // their grid titles
  QString caption;                             // "Filial", "Centro de Custo", "Patrimônio"
  QString comment;                             // "Selecione uma Filial", ...
};

// The list for a request (pure). Kind None when neither branches, cost
// centres nor an asset are involved.
AccountLinkList accountLinkList(const AccountLinkRequest& request);

// One row of the list.
struct AccountLinkRow {
  int branch = 0;
  QString branchName;
  int costCentre = 0;
  QString costCentreName;
  int asset = 0;
  QString assetName;

  // The value of one of the query's columns ("ID_FILIAL", "FL_NOME", ...).
  QString column(const QString& name) const;
};

// Reads the list's rows (read-only transaction of its own).
std::vector<AccountLinkRow> readAccountLinkRows(db::Connection& connection, const AccountLinkList& list);

// Shows the rows and returns the index chosen, or -1 when cancelled.
using AccountLinkChooser =
    std::function<int(const AccountLinkList& list, const std::vector<AccountLinkRow>& rows)>;

// Where the chosen nodes go: under the tree's current node (the side's
// account), with the account node's codes.
struct AccountLinkTarget {
  masterdata::AccountTreeModel* tree = nullptr;
  QString parentCode; // the account node's parent code
  QString code;       // the account node's code
};

// The whole choice. Returns -1 when cancelled (or when the account has no
// link at all: "A conta não possui vínculo com filial ou centro de custo
// !!!" is shown), 0 when no choice was needed (the single row's nodes are
// added), 1 when the chooser picked a row (its nodes are added, each under
// the previous one). The chooser runs only when an asset is wanted or the
// list has two rows or more.
int SelectAccountLink(db::Connection& connection, MessagePresenter& presenter,
                      const AccountLinkRequest& request, const AccountLinkTarget& target,
                      const AccountLinkChooser& chooser);

} // namespace ld::journal
