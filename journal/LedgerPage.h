#pragma once

#include "platform/Money.h"
#include "platform/db/Row.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

// The workbench's on-screen ledger ("Razao") and trial balance
// ("Balancete"): the checks of the typed values, the calls of the books
// procedures that give their rows, and how the rows are shown. The pages
// only copy their controls in and the results out.
namespace ld::journal {

struct WorkbenchContext;

// The branch and cost-centre edits as the page holds them (0 when empty or
// disabled).
struct BalanceRanges {
  int branchFrom = 0;
  int branchTo = 0;
  int costFrom = 0;
  int costTo = 0;
};

// PTIPOSELECAO and the ranges passed with it: "N" the whole account; "F"
// with branches and both branch edits above 0; "C" when both cost-centre
// edits are above 0, with the typed branch range (with branches) or the
// head office at both ends. "C" wins over "F".
struct BalanceSelection {
  QString kind;
  BalanceRanges ranges;
};
BalanceSelection SelectionOf(const BalanceRanges& typed, const WorkbenchContext& context);

// A selectable or executable procedure with its arguments in order.
struct ProcedureCall {
  QString procedure;
  std::vector<db::Value> args;
};

struct LedgerRequest {
  QString code; // the account code edit as typed
  QDate from;
  QDate to;
  BalanceRanges ranges;
};

struct TrialBalanceRequest {
  QString firstCode; // "Conta Inicial" / "Conta Final" code edits as typed
  QString lastCode;
  QDate from;
  QDate to;
  BalanceRanges ranges;
};

struct LedgerAccount {
  int id = 0;
  QString code; // PL_COD_ORDEM
  QString name;
};

// SP_LIST_LIVRO_RAZAO for one account: its classified code at both ends,
// no totals rows, every entry kind, zero and quiet accounts shown.
ProcedureCall LedgerCall(const QString& classifiedCode, const LedgerRequest& request,
                         const WorkbenchContext& context);
// SP_TOTAL_LANCAMENTO for the ledger's account and selection.
ProcedureCall LedgerTotalsCall(int account, const LedgerRequest& request, const WorkbenchContext& context);
// SP_LIST_BALANCETE over a classified-code range, no ancestor rows.
ProcedureCall TrialBalanceCall(const QString& firstCode, const QString& lastCode,
                               const TrialBalanceRequest& request, const WorkbenchContext& context);

// The trial balance's "Cód": with check-digit entry the code, "-" and its
// digit sum, left-padded with "0" to seven characters (never cut);
// otherwise the plain code.
QString TrialBalanceCodeText(qint64 account, bool checkDigitEntry);

// True while the ledger lists the cash account ("CAIXA" or "CAIXA GERAL",
// in any case): its rows with a negative balance are drawn in red.
bool IsCashAccountName(const QString& name);
bool LedgerRowInRed(const QString& accountName, const db::Row& row);

// One trial-balance line.
struct TrialBalanceLine {
  int account = 0;
  QString code; // PL_COD_ORDEM
  QString name;
  int grade = 0;
  QString sign;
  Money previous;
  Money debit;
  Money credit;
  Money current;
};

struct LedgerResult {
  LedgerAccount account;
  std::vector<db::Row> rows; // the rows of SP_LIST_LIVRO_RAZAO
  Money totalDebit;
  Money totalCredit;
  Money previousBalance;
  Money currentBalance;
  QString parentName;
};

// What a ledger run did: whether the page clears its totals and parent
// label (the account and dates passed the first check), the account name
// to show once it was found, and the result when the rows were read.
struct LedgerOutcome {
  bool cleared = false;
  std::optional<QString> accountName;
  std::optional<LedgerResult> result;
};

struct TrialBalanceResult {
  LedgerAccount first;
  LedgerAccount last;
  std::vector<TrialBalanceLine> lines;
};

// The names to show in the two name lists (each once its account was
// found) and the result when the rows were read.
struct TrialBalanceOutcome {
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<TrialBalanceResult> result;
};

// What starts a ledger run: the run button (and the other Enter keys) or
// Enter in the account code, which also asks for a missing code.
enum class LedgerTrigger { RunButton, CodeEnter };

// Runs the two pages for the data module's session on its main connection,
// each run in a read-only transaction of its own; boxes go to the presenter.
class LedgerPage {
public:
  LedgerPage(fw::TsysDataModules& modules, MessagePresenter& presenter);

  LedgerOutcome RunLedger(const LedgerRequest& request, const WorkbenchContext& context,
                          LedgerTrigger trigger = LedgerTrigger::RunButton);
  TrialBalanceOutcome RunTrialBalance(const TrialBalanceRequest& request, const WorkbenchContext& context);

  // Leaving the ledger's code edit: the name of the account of the last
  // grade the code names (its check digit checked and dropped with
  // check-digit entry); nothing when the code names none.
  std::optional<QString> LedgerAccountName(const QString& typed, const WorkbenchContext& context);
  // Leaving a trial-balance code edit: the name of the account of any grade
  // the code names, read as the ledger's code is.
  std::optional<QString> AccountName(const QString& typed, const WorkbenchContext& context);

  // Every account of the company (by name) and its first and last account
  // in classified-code order (segments compared as numbers).
  std::vector<LedgerAccount> Accounts(const WorkbenchContext& context, LedgerAccount* first = nullptr,
                                      LedgerAccount* last = nullptr);

  // The reduced code a typed code names: its digits, with check-digit
  // entry less the last one. 0 when there is none.
  static int ReducedCode(const QString& typed, bool checkDigitEntry);
  // True when the typed code passes the check-digit test (always without
  // check-digit entry).
  static bool CheckDigitOk(const QString& typed, bool checkDigitEntry);

private:
  std::optional<LedgerAccount> locate(int account, const WorkbenchContext& context, bool lastGradeOnly);
  std::optional<QString> typedAccountName(const QString& typed, const WorkbenchContext& context,
                                          bool lastGradeOnly);

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
};

} // namespace ld::journal
