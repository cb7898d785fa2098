#pragma once

// A reference model of one company's chart links, assets and opening
// balances, in plain C++ (no database). It applies the same operations as
// the chart's stored procedures and says which rows the four opening-balance
// tables must hold afterwards:
//   - an analytic account's cost centre is the sum of its asset rows, its
//     branch the sum of its cost-centre rows, the account the sum of its
//     branch rows, each only when the level below has rows (otherwise the
//     level keeps the balance typed on it). A typed cost centre or branch
//     passes the difference up when its siblings have rows, as the
//     procedures do; the two agree while the level above holds the sum;
//   - a synthetic account's row is the sum of its direct sub-accounts' rows
//     with the sign rule (a sub-account counts as credit when its sign is
//     "C", as debit otherwise; a "C" account takes credits minus debits, any
//     other debits minus credits);
//   - its row per own cost-centre link is the same signed sum of its
//     sub-accounts' rows for that branch and cost centre, and its branch rows
//     the sums of its cost-centre rows;
//   - a refused update (-1, -3) changes nothing.
// Amounts of the tables are compared with a missing row counting as 0.

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

namespace ld::test {

class OpeningBalanceModel {
public:
  struct Account {
    int id = 0;
    QString code; // classified code, "1.01.001"
    QString name;
    QChar sign = QLatin1Char('D');
    QChar type = QLatin1Char('3');
    Money rate;                 // depreciation rate in percent
    bool correction = false;    // monetary correction "S"
    int depreciationSource = 0; // ID_PLANO_DEPRECIACAO
  };
  struct Asset {
    QString description;
    QString reference;
    QString observation;
    Money rate;
    int origin = 0;
  };

  using BranchKey = std::tuple<int, int>;          // account, branch
  using CostCentreKey = std::tuple<int, int, int>; // account, branch, cost centre
  using AssetKey = std::tuple<int, int, int, int>; // account, branch, cost centre, asset
  struct Balances {
    std::map<int, Money> accounts;
    std::map<BranchKey, Money> branches;
    std::map<CostCentreKey, Money> costCentres;
    std::map<AssetKey, Money> assets;
    bool operator==(const Balances&) const = default;
  };

  explicit OpeningBalanceModel(int company = 1) : m_company(company) {}
  int company() const { return m_company; }

  // --- the chart, branches and cost centres ----------------------------
  void addAccount(const Account& account);
  // Takes the account out of the chart with everything that hangs on it
  // (links, assets, balance rows), as the chart's cascades do; ancestors
  // are not recomputed.
  void removeAccount(int id);
  void setSign(int id, QChar sign);
  void addBranch(int id, bool headOffice);
  void addCostCentre(int id);
  const Account& account(int id) const { return m_accounts.at(id); }
  const std::map<int, Account>& accounts() const { return m_accounts; }
  std::optional<int> accountByCode(const QString& code) const;
  std::vector<int> children(int id) const; // direct sub-accounts, by code
  std::optional<int> parent(int id) const;
  int grade(int id) const;
  int headOffice() const;
  const std::set<int>& branches() const { return m_branches; }
  const std::set<int>& costCentres() const { return m_costCentres; }

  // --- links and assets ---------------------------------------------------
  const std::map<BranchKey, QChar>& branchLinks() const { return m_branchLinks; }
  const std::map<CostCentreKey, QChar>& costCentreLinks() const { return m_costCentreLinks; }
  const std::map<AssetKey, Asset>& assets() const { return m_assets; }

  // SP_INSERT_PLANO_FILIAL / SP_INSERT_PLANO_CENTRO_CUSTO: upsert, then climb
  // to the ancestors until one already has the link. A new cost-centre link
  // on an account with sub-accounts takes its balances: in every exercise
  // its row there becomes the signed sum of its sub-accounts', and so up.
  void insertBranchLink(int account, int branch, QChar show);
  void insertCostCentreLink(int account, int branch, int costCentre, QChar show);
  // SP_CHECK_PLANO_FILIAL_CUSTO
  void checkBranchCostCentre(int account, int branch, int costCentre);
  // SP_INSERT_PLANO_PATRIMONIO: a free number above 0 is kept, otherwise
  // the next one of the owner; returns it.
  int insertAsset(int account, int branch, int costCentre, int number, const Asset& asset);
  // The editor's delete of an asset: its balance set to 0, then the asset
  // row removed (its balance rows stay).
  void deleteAsset(int account, int branch, int costCentre, int number, QDate exercise);

  // --- balances (results as the procedures return them) -----------------
  int updateAsset(int account, int branch, int costCentre, int asset, Money value, QDate exercise);
  int updateCostCentre(int account, int branch, int costCentre, Money value, QDate exercise,
                       bool checkAssets);
  int updateBranch(int account, int branch, Money value, QDate exercise, bool checkCostCentres);
  int updateAccount(int account, Money value, QDate exercise, bool checkSubAccounts);
  // A new sign, then the balances above recomputed: the first sub-account's
  // balance posted again, or the account's own when it has none; in every
  // other exercise the posted account's parent is recomputed.
  void changeSign(int account, QChar sign, QDate exercise);
  // SP_INSERT_CONTA_ORIGEM_DEP
  int insertDepreciationLinks(int source, int depreciation, QDate exercise);
  // SP_DELETE_PLANO_FILIAL / SP_DELETE_PLANO_CENTRO_CUSTO: the balance of
  // the branch (cost centre 1 for the head office) or cost centre set to 0
  // in every exercise holding rows under it; what hangs under a removed link
  // goes with it (assets, cost-centre links, rows of all exercises); then
  // every exercise is recomputed for the account. The head office and cost
  // centre 1 stay linked (the head office disabled).
  int deleteBranchLink(int account, int branch, QDate exercise);
  int deleteCostCentreLink(int account, int branch, int costCentre, QDate exercise);
  // SP_RECALC_SALDO_ANTERIOR: the account from the level below it, then
  // its ancestors.
  void recalc(int account, QDate exercise);

  // SP_IMPORT_CENTRO_CUSTO / SP_IMPORT_FILIAL over the group (0..5) of the
  // last grade's accounts: the missing links, and with includeAssets an
  // automatic asset on each new cost-centre link of an account with a rate
  // (none when the owner has one of that description or reference). Cost
  // centres on the head office only first link the account to the head
  // office ("N") when it is not.
  void importCostCentres(int group, int lastGrade, bool onlyHeadOffice, int headOffice, bool includeAssets);
  void importBranches(int group, int lastGrade, int defaultCostCentre, bool includeAssets);
  bool inGroup(int account, int group) const;

  // SP_DIFERENCA_SALDO
  Money difference(QDate exercise) const;

  // --- expected rows ---------------------------------------------------------
  const std::map<QDate, Balances>& exercises() const { return m_balances; }
  Money accountBalance(int account, QDate exercise) const;
  Money branchBalance(int account, int branch, QDate exercise) const;
  Money costCentreBalance(int account, int branch, int costCentre, QDate exercise) const;
  Money assetBalance(int account, int branch, int costCentre, int asset, QDate exercise) const;

  // The model's own rows checked against the rules above; one line per
  // breach (only levels whose rows below exist are checked at an analytic
  // account; none with sumsOnly, which checks the accounts with
  // sub-accounts: the rows that no typing sets).
  QStringList ruleBreaches(QDate exercise, bool sumsOnly = false) const;

  // The description of a twin asset: the source's, cut so that the suffix
  // fits 60 characters.
  static QString twinDescription(const QString& description);

private:
  Money signedSum(int parent, const std::vector<std::pair<int, Money>>& values) const;
  void climbAfter(int account);
  void recalcAnalytic(int account, Balances& b);
  void recalcAncestorsOf(int account, Balances& b);
  void rebuildSynthetic(int account, Balances& b);
  void rebuildLinkUp(int account, int branch, int costCentre, Balances& b);
  void removeUnder(int account, int branch, std::optional<int> costCentre, bool assetsOnly, bool keepFirst);
  std::vector<QDate> exercisesWithRowsUnder(int account, int branch, std::optional<int> costCentre,
                                            QDate exercise) const;
  void recalcEveryExercise(int account, QDate exercise);
  void insertAutomaticAsset(int account, int branch, int costCentre, const QString& description);

  int m_company;
  std::map<int, Account> m_accounts;
  std::set<int> m_branches;
  int m_headOffice = 0;
  std::set<int> m_costCentres;
  std::map<BranchKey, QChar> m_branchLinks;
  std::map<CostCentreKey, QChar> m_costCentreLinks;
  std::map<AssetKey, Asset> m_assets;
  std::map<QDate, Balances> m_balances;
};

// The company's four opening-balance tables (every exercise) against the
// model: one line per amount that differs, a missing row counting as 0.
QStringList openingBalanceDifferences(db::Connection& connection, const OpeningBalanceModel& model);
// The company's branch and cost-centre links (with their flags) and assets
// (description and origin) against the model.
QStringList linkDifferences(db::Connection& connection, const OpeningBalanceModel& model);
// The same read inside a transaction of the caller's (which sees its own
// uncommitted work).
QStringList openingBalanceDifferences(db::Connection& connection, db::Transaction& transaction,
                                      const OpeningBalanceModel& model);
QStringList linkDifferences(db::Connection& connection, db::Transaction& transaction,
                            const OpeningBalanceModel& model);

} // namespace ld::test
