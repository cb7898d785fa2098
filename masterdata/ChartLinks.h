#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld {
class MessagePresenter;
} // namespace ld

// The chart editor's link operations on an analytic account: linking
// branches and cost centres (with the automatic assets and the depreciation
// account's twins), registering and renaming assets, and deleting a link or
// an asset. No widgets: the editor passes the selected node's data.
//
// Linking and registering need the chart screen's insert right, deleting its
// delete right; each operation checks it when it runs. Each runs in a
// transaction of its own (never the editor's open one), writes one audit row
// and rolls back whole on error, showing the operation's text and the error.
namespace ld::masterdata {

// A submenu item: a branch or cost centre of the company, checked when the
// account already has that link.
struct LinkMenuItem {
  int id = 0;
  QString caption;
  bool checked = false;
};

// An asset as the "Patrimônio" page holds it.
struct AssetInput {
  int account = 0;
  int branch = 0;
  int costCentre = 0;
  int asset = 0; // the number; 0 for a new one
  QString description;
  QString reference;
  QString observation;
  QDate acquisition; // invalid, or 30/12/1899: none
  Money rate;
  int origin = 0;
};

// What a link node of the tree stands for.
enum class LinkNodeKind { Branch, CostCentre, Asset };

// The description of a depreciation account's twin of an asset: the base
// cut so that " DEP. (-)" fits the 60 characters.
QString TwinDescription(const QString& description);

// A description typed into an asset row without reference is copied into
// the reference, and the other way round; returns the pair to show.
std::pair<QString, QString> CopyDescriptionAndReference(const QString& description, const QString& reference);

class ChartLinks {
public:
  ChartLinks(fw::TsysDataModules& modules, const fw::TsysControl& session, MessagePresenter& presenter,
             QDate exercise);

  // The submenus: every branch (cost centre) of the company, checked when
  // the account has it (under `branch` for cost centres).
  std::vector<LinkMenuItem> BranchItems(int account);
  std::vector<LinkMenuItem> CostCentreItems(int account, int branch);

  // Links the account to each branch given that it lacks (an empty list:
  // "Todas as filiais", every branch it lacks): the branch link ("S") and its
  // cost centre 1 ("N"), the automatic asset when the account has a rate and
  // no depreciation source, and the same for the account's depreciation
  // account. `name` is the node's text (the assets' description).
  bool LinkBranches(int account, const QString& name, const std::vector<int>& branches);
  // The same for cost centres under `branch` ("Todos os Centros de Custos":
  // an empty list). Without branch control the account is first linked to
  // the head office ("N").
  // The assets take the account's name.
  bool LinkCostCentres(int account, int branch, const std::vector<int>& costCentres, bool branchControl);

  // "Cadastrar Patrimônio ...": the checks, then the asset and the
  // depreciation account's twin. A branch of 0 is the head office, a cost
  // centre of 0 is 1. Returns the new number.
  std::optional<int> RegisterAsset(const AssetInput& input);
  // An edited asset (in the caller's transaction, the save's): the row, and
  // the twin with the same values and its own description. Returns the text
  // that stops the save, or empty.
  QString UpdateAsset(db::Transaction& tx, const AssetInput& input);

  // The delete of a link node with its question; true when deleted.
  bool DeleteLink(LinkNodeKind kind, int account, int branch, int costCentre, int asset);

  // The first account whose depreciation source is `account`; 0 when none.
  int DepreciationAccountOf(db::Transaction& tx, int account);

private:
  bool allowed(int option);
  int headOffice(db::Transaction& tx);
  int insertAsset(db::Transaction& tx, const AssetInput& input, int account, const QString& description,
                  int origin);
  void setAssetBalance(db::Transaction& tx, int account, int branch, int costCentre, int asset,
                       QDate exercise, const QString& kind);
  void removeAsset(db::Transaction& tx, int account, int branch, int costCentre, int asset,
                   const QString& kind);
  void audit(db::Transaction& tx, const QString& table, int operation, const QString& key,
             const QString& what, int account, int count);

  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  int m_company;
  QDate m_exercise;
};

} // namespace ld::masterdata
