#pragma once

#include "platform/Money.h"

#include <QChar>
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
}

// The chart editor's side of the opening balances: which procedure a typed
// balance goes through (SaveOpeningBalances), the stored balances of the
// editor's current rows, the account group letter the procedures take, and
// the text of the imbalance label. No widgets: the editor hands in what its
// tables hold and shows what comes back.
namespace ld::masterdata {

// The state of one of the editor's detail tables.
enum class DetailState { Browse, Edit, Insert };

// The asset table's current row; `stateAtLastPost` is the state the table
// had when it was last posted.
struct AssetBalanceRow {
  DetailState stateAtLastPost = DetailState::Browse;
  bool balanceChanged = false; // PA_ALTER_SALDO = "S"
  int account = 0;
  int branch = 0;
  int costCentre = 0;
  int asset = 0;
  std::optional<Money> balance; // PA_SALDOANTERIOR; null counts as 0
};

struct CostCentreBalanceRow {
  DetailState state = DetailState::Browse;
  bool balanceChanged = false; // CU_ALTER_SALDO = "S"
  int account = 0;
  int branch = 0;
  int costCentre = 0;
  std::optional<Money> balance; // CU_SALDOANTERIOR
};

struct BranchBalanceRow {
  DetailState state = DetailState::Browse;
  bool balanceChanged = false; // the branch table's PL_ALTER_SALDO = "S"
  int account = 0;
  int branch = 0;
  std::optional<Money> balance; // FL_SALDOANTERIOR
};

struct AccountBalanceRow {
  bool itemSave = false;       // PL_ALTER_ITEM = "S": the save is a detail row's
  bool balanceChanged = false; // PL_ALTER_SALDO = "S"
  bool signChanged = false;    // PL_ALTER_SINAL = "S"
  int account = 0;
  QString code; // PL_COD_ORDEM
  std::optional<Money> balance;
  bool signSentDown = false; // the new sign was given to every sub-account too
};

struct OpeningBalanceRows {
  QString selectedCode; // classified code of the selected tree node; empty: none selected
  AssetBalanceRow asset;
  CostCentreBalanceRow costCentre;
  BranchBalanceRow branch;
  AccountBalanceRow account;
};

struct OpeningBalanceSwitches {
  bool branchControl = false;     // pr_filial
  bool costCentreControl = false; // pr_centro_custo
  int headOffice = 0;
  int lastGrade = 5;
};

// What SaveOpeningBalances did: the level whose balance went to the database
// (the editor posts that table and writes its audit record), or the message
// that stops the save (recorded in the error list; the save then aborts
// silently and rolls back).
struct OpeningBalanceSave {
  enum class Level { None, Asset, CostCentre, Branch, Account };
  Level level = Level::None;
  QString stop;
  bool stopped() const { return !stop.isEmpty(); }
};

class OpeningBalances {
public:
  // Works in the caller's transaction (the save's) for the company and
  // the exercise start given.
  OpeningBalances(db::Connection& connection, db::Transaction& transaction, int company, QDate exercise);

  // Sends the balance typed at the lowest level in `rows` to its
  // procedure; runs after every save of an account or of a link row.
  OpeningBalanceSave SaveOpeningBalances(const OpeningBalanceRows& rows,
                                         const OpeningBalanceSwitches& switches);

  // The stored balances for the exercise start (0 when there is no row).
  Money accountBalance(int account);
  Money branchBalance(int account, int branch);
  Money costCentreBalance(int account, int branch, int costCentre);
  Money assetBalance(int account, int branch, int costCentre, int asset);

  // SP_DIFERENCA_SALDO for the company and the exercise start.
  Money difference();

  // Every exercise the company's four opening-balance tables hold, and
  // `exercise` when it is valid, in order.
  static std::vector<QDate> ExercisesHeld(db::Connection& connection, db::Transaction& transaction,
                                          int company, QDate exercise);

  // "A" for the assets (AccountGroupOf 0: "1" and the codes under it), else
  // "O".
  static QString kindLetter(const QString& code);
  // The imbalance label: empty for 0.
  static QString differenceLabel(Money difference, QChar decimalSeparator, QChar thousandSeparator);
  // The same with the separators configured for the session.
  static QString differenceLabel(Money difference, const fw::TsysControl& session);

private:
  int updateCostCentre(int account, int branch, int costCentre, const std::optional<Money>& balance,
                       bool checkAssets, const QString& kind);
  int updateAccount(int account, const QString& code, const std::optional<Money>& balance, bool check,
                    const QString& kind);
  Money readBalance(const QString& sql, int account, int branch, int costCentre, int asset);
  QString repostAfterSignChange(const AccountBalanceRow& row, const QString& kind);
  QString recomputeSubtree(const AccountBalanceRow& row);
  void recalcOtherExercises(int posted);

  db::Connection& m_connection;
  db::Transaction& m_transaction;
  int m_company;
  QDate m_exercise;
};

} // namespace ld::masterdata
