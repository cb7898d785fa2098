/*
 * Checks the typed values of the ledger and the trial balance, turns them into argument lists for
 * the books procedures, and shapes the returned rows into results. RunLedger and RunTrialBalance
 * take the same path: typed code to reduced number, number to account, range checks, then a call
 * built by one of the Call functions and run by openCall. SelectionOf serves all three calls, so
 * rows and totals are selected alike. The account lookup and the row reading use separate
 * read-only transactions. A run stopped by a check or an error returns the outcome as filled so
 * far, without a result.
 */
#include "journal/LedgerPage.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchContext.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <limits>

namespace ld::journal {

namespace {

const QString kLedger = QStringLiteral("SP_LIST_LIVRO_RAZAO");
const QString kLedgerTotals = QStringLiteral("SP_TOTAL_LANCAMENTO");
const QString kTrialBalance = QStringLiteral("SP_LIST_BALANCETE");

// The messages hold accented letters, so the literals are decoded as UTF-8.
QString text(const char* s) {
  return QString::fromUtf8(s);
}

// A missing column and a null both read as zero, so callers cannot tell them from a stored 0.
Money rowMoney(const db::Row& row, const QString& name) {
  if (!row.contains(name)) return {};
  const db::Value& v = row.value(name);
  return v.isNull() ? Money() : v.toMoney();
}

QString string(const db::Row& row, const QString& name) {
  return row.contains(name) ? row.value(name).toString() : QString();
}

// Reads the number through its text: text that is not a whole number, such as "12.5", gives 0,
// just as a null or a missing column does.
int rowInteger(const db::Row& row, const QString& name) {
  if (!row.contains(name)) return 0;
  const db::Value& v = row.value(name);
  return v.isNull() ? 0 : static_cast<int>(v.toString().trimmed().toLongLong());
}

// An invalid date counts as before the exercise, so an empty date edit is refused with the same
// message as one that is too early.
bool beforeExercise(const QDate& date, const WorkbenchContext& context) {
  return !date.isValid() || !masterdata::IsOnOrAfter(date, context.ExerciseStart);
}

// The typed digits as a number; 0 when there are none or too many.
qint64 typedNumber(const QString& typed) {
  const QString digits = OnlyDigits(typed);
  // Any 18-digit number fits a qint64, whose largest value has 19 digits, so the conversion below
  // cannot overflow.
  if (digits.isEmpty() || digits.size() > 18) return 0;
  return digits.toLongLong();
}

// Runs a selectable procedure with its arguments bound by position: three arguments give "select *
// from NAME(:P0, :P1, :P2)". The order of call.args must therefore be the procedure's parameter
// order. The procedure name goes into the SQL as text, so it has to be one of the constants above
// and never typed input.
std::vector<db::Row> openCall(db::Connection& connection, db::Transaction& transaction,
                              const ProcedureCall& call) {
  QStringList marks;
  marks.reserve(static_cast<qsizetype>(call.args.size()));
  for (size_t i = 0; i < call.args.size(); ++i)
    marks << QStringLiteral(":P%1").arg(i);
  db::Statement s(
      connection, transaction,
      QStringLiteral("select * from %1(%2)").arg(call.procedure, marks.join(QStringLiteral(", "))));
  // Each marker occurs once and in order, so argument i belongs to marker :Pi.
  for (size_t i = 0; i < call.args.size(); ++i)
    s.setParam(static_cast<int>(i), call.args[i]);
  s.open(transaction);
  // All rows are copied out before the close, so the caller can use them after the transaction has
  // ended.
  std::vector<db::Row> rows = s.fetchAll();
  s.close();
  return rows;
}

// The cast lets callers catch std::exception once and still show a database error by its own
// message instead of what().
void showFailure(MessagePresenter& presenter, const QString& head, const std::exception& e) {
  const auto* dbError = dynamic_cast<const db::DbError*>(&e);
  ShowErrorMessage(presenter,
                   head + QLatin1Char('\n') + (dbError ? dbError->message() : QString::fromUtf8(e.what())));
}

} // namespace

// The cost-centre test comes after the branch test so that it can overwrite "F". Branches 1 to 3
// with cost centres 5 to 9 give "C" with branches 1 to 3; in a company without branches, whose
// head office is 1, they give "C" with branches 1 to 1.
BalanceSelection SelectionOf(const BalanceRanges& typed, const WorkbenchContext& context) {
  BalanceSelection s{QStringLiteral("N"), typed};
  if (context.UseBranches && typed.branchFrom > 0 && typed.branchTo > 0) s.kind = QStringLiteral("F");
  // A range counts only with both ends above 0. Cost centres 0 to 9 leave the kind at "N" or "F",
  // though the typed numbers still travel in the ranges.
  if (typed.costFrom > 0 && typed.costTo > 0) {
    s.kind = QStringLiteral("C");
    if (!context.UseBranches) s.ranges.branchFrom = s.ranges.branchTo = context.HeadOfficeBranch;
  }
  return s;
}

ProcedureCall LedgerCall(const QString& classifiedCode, const LedgerRequest& r,
                         const WorkbenchContext& context) {
  const BalanceSelection s = SelectionOf(r.ranges, context);
  const QString n = QStringLiteral("N");
  const QString show = QStringLiteral("S");
  // Twenty values by position. The same classified code stands at both ends of the code range,
  // which limits the list to one account.
  return {kLedger,
          {context.Company,
           Money::fromInt(1),
           classifiedCode,
           classifiedCode,
           s.ranges.branchFrom,
           s.ranges.branchTo,
           s.ranges.costFrom,
           s.ranges.costTo,
           context.ExerciseStart,
           r.from,
           r.to,
           n,
           n,
           QStringLiteral("E"),
           QStringLiteral("D"),
           s.kind,
           show,
           show,
           QString::number(context.LastGrau),
           db::Value()}};
}

// Takes the reduced account number where LedgerCall takes the classified code. The order differs
// too: here "D" comes before "E" and the ranges follow the kind, so a change in one list cannot
// simply be copied to the other.
ProcedureCall LedgerTotalsCall(int account, const LedgerRequest& r, const WorkbenchContext& context) {
  const BalanceSelection s = SelectionOf(r.ranges, context);
  return {kLedgerTotals,
          {context.Company, account, r.from, r.to, QStringLiteral("N"), QStringLiteral("D"),
           QStringLiteral("E"), s.kind, s.ranges.branchFrom, s.ranges.branchTo, s.ranges.costFrom,
           s.ranges.costTo}};
}

ProcedureCall TrialBalanceCall(const QString& firstCode, const QString& lastCode,
                               const TrialBalanceRequest& r, const WorkbenchContext& context) {
  const BalanceSelection s = SelectionOf(r.ranges, context);
  ProcedureCall call{kTrialBalance,
                     {context.Company, s.ranges.branchFrom, s.ranges.branchTo, s.ranges.costFrom,
                      s.ranges.costTo, Money::fromInt(1)}};
  // 6 values above, 8 empty ones and 14 below make 28. The figure only sizes the buffer; what
  // counts for the procedure is the position of each value.
  call.args.reserve(28);
  // These empty values hold parameters that are not used here. They put firstCode at marker :P14;
  // one more or one less would shift every value after them.
  for (int i = 0; i < 8; ++i)
    call.args.emplace_back();
  // The zero-balance and quiet-account flags: "S" shows them.
  for (const db::Value& v :
       {db::Value(firstCode), db::Value(lastCode), db::Value(QString::number(context.LastGrau)),
        db::Value(context.ExerciseStart), db::Value(r.from), db::Value(r.to), db::Value("N"), db::Value("D"),
        db::Value("E"), db::Value("S"), db::Value("S"), db::Value(s.kind), db::Value("N"), db::Value()})
    call.args.push_back(v);
  return call;
}

// The padding counts the dash and the check digit: the five characters "123-6" become "00123-6".
QString TrialBalanceCodeText(qint64 account, bool checkDigitEntry) {
  const QString text = masterdata::ReducedCodeText(account, checkDigitEntry);
  return checkDigitEntry ? PadZeros(text, 7) : text;
}

// The whole trimmed name must match: " Caixa Geral " counts as cash, "Caixa Pequeno" does not.
bool IsCashAccountName(const QString& name) {
  const QString n = name.trimmed().toUpper();
  return n == QStringLiteral("CAIXA") || n == QStringLiteral("CAIXA GERAL");
}

// A balance of exactly 0 is not red, nor is a row whose IT_SALDO_ATUAL is null or missing, because
// rowMoney reads that as zero.
bool LedgerRowInRed(const QString& accountName, const db::Row& row) {
  return IsCashAccountName(accountName) && rowMoney(row, QStringLiteral("IT_SALDO_ATUAL")) < Money();
}

LedgerPage::LedgerPage(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

// The integer division by 10 drops the check digit: "1236" gives 123 with check-digit entry and
// 1236 without. A lone digit such as "5" gives 0 with check-digit entry. A code too large for an
// int also gives 0 rather than a truncated number that could name another account.
int LedgerPage::ReducedCode(const QString& typed, bool checkDigitEntry) {
  const qint64 number = typedNumber(typed);
  const qint64 code = checkDigitEntry ? number / 10 : number;
  return code > 0 && code <= std::numeric_limits<int>::max() ? static_cast<int>(code) : 0;
}

// Needs the text as typed, since the test runs on the number with its check digit still on; the
// result of ReducedCode has already lost it.
bool LedgerPage::CheckDigitOk(const QString& typed, bool checkDigitEntry) {
  return !checkDigitEntry || masterdata::CheckDigitSum(typedNumber(typed));
}

// Finds an account by its reduced number. An unknown account gives nullopt, while a database error
// leaves as an exception, so every caller wraps this in a try block.
std::optional<LedgerAccount> LedgerPage::locate(int account, const WorkbenchContext& context,
                                                bool lastGradeOnly) {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionOptions options;
  options.readOnly = true;
  db::TransactionGuard guard(connection, options);
  db::StoredProc proc(connection, QStringLiteral("SP_LOCATE_PLANO"));
  const masterdata::AccountingLib lib(m_modules, context.LastGrau);
  if (!lib.LocateAccount(proc, *guard, account, QString(), QString(), QStringLiteral("C"), QString()))
    return std::nullopt;
  // An account of another grade counts as not found: with LastGrau 5, an account of grade 3 gives
  // nullopt.
  if (lastGradeOnly &&
      proc.value(QStringLiteral("RPL_GRAU")).toString().trimmed().toInt() != context.LastGrau)
    return std::nullopt;
  // The outputs are taken from the procedure before the commit ends its transaction.
  LedgerAccount a{account, proc.value(QStringLiteral("RPL_COD_ORDEM")).toString(),
                  proc.value(QStringLiteral("RPL_DESCRICAO")).toString()};
  guard.commit();
  return a;
}

// An empty code, a wrong check digit and an unknown account all give nullopt without a box, so
// leaving an edit does not interrupt the user. Only an exception is shown, and it gives nullopt as
// well.
std::optional<QString> LedgerPage::typedAccountName(const QString& typed, const WorkbenchContext& context,
                                                    bool lastGradeOnly) {
  const int code = ReducedCode(typed, context.CheckDigitEntry);
  // Tested before the lookup, so a mistyped code costs no database call.
  if (code < 1 || !CheckDigitOk(typed, context.CheckDigitEntry)) return std::nullopt;
  try {
    if (const auto a = locate(code, context, lastGradeOnly)) return a->name;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
  return std::nullopt;
}

std::optional<QString> LedgerPage::LedgerAccountName(const QString& typed, const WorkbenchContext& context) {
  return typedAccountName(typed, context, true);
}

std::optional<QString> LedgerPage::AccountName(const QString& typed, const WorkbenchContext& context) {
  return typedAccountName(typed, context, false);
}

// The list is ordered by name but first and last go by classified code, so they are generally not
// the ends of the vector. Either pointer may be null, and with no accounts both targets keep their
// values. Database errors are not caught here; they reach the caller.
std::vector<LedgerAccount> LedgerPage::Accounts(const WorkbenchContext& context, LedgerAccount* first,
                                                LedgerAccount* last) {
  std::vector<LedgerAccount> accounts;
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionOptions options;
  options.readOnly = true;
  db::TransactionGuard guard(connection, options);
  // ID_PLANO settles the order of accounts that share a name.
  db::Statement s(connection, *guard,
                  QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO from PLANO_CONTA "
                                 "where ID_EMPRESA = :E order by PL_DESCRICAO, ID_PLANO"));
  s.setParam(QStringLiteral("E"), context.Company);
  s.open(*guard);
  while (s.fetch())
    accounts.push_back({static_cast<int>(s.value(0).toInt()), s.value(1).toString(), s.value(2).toString()});
  s.close();
  guard.commit();
  // minmax_element returns the end iterator for an empty list, which must not be dereferenced.
  if (!accounts.empty()) {
    const auto byCode = [](const LedgerAccount& a, const LedgerAccount& b) {
      // Comparing segments as numbers puts "1.9" before "1.10"; a plain text comparison would
      // reverse them.
      return masterdata::AccountCodeBefore(a.code, b.code);
    };
    const auto [lo, hi] = std::minmax_element(accounts.begin(), accounts.end(), byCode);
    if (first) *first = *lo;
    if (last) *last = *hi;
  }
  return accounts;
}

// The checks run from cheap to costly, and the first that fails ends the run. The order also
// decides which message the user sees when several values are wrong.
LedgerOutcome LedgerPage::RunLedger(const LedgerRequest& r, const WorkbenchContext& context,
                                    LedgerTrigger trigger) {
  LedgerOutcome outcome;
  const bool checkDigit = context.CheckDigitEntry;
  const int code = ReducedCode(r.code, checkDigit);
  const bool outside = beforeExercise(r.from, context) || beforeExercise(r.to, context);
  // A date outside the exercise is reported even when the code is missing too. A missing code
  // alone gets a message only from Enter in the code edit; the run button returns silently. In all
  // these cases cleared stays false, so the page keeps its figures.
  if (code < 1 || outside) {
    if (outside)
      ShowErrorMessage(m_presenter, text("Data está fora do exercício !!!"));
    else if (trigger == LedgerTrigger::CodeEnter)
      ShowErrorMessage(m_presenter, text("Informe a Conta corretamente !!!"));
    return outcome;
  }
  // Set before the remaining checks, so even a run that stops below has the page clear the figures
  // of the previous one.
  outcome.cleared = true;
  if (!CheckDigitOk(r.code, checkDigit)) {
    ShowInfoMessage(m_presenter, text("Digito verificador inválido !!!"));
    return outcome;
  }
  const QString failure = text("Erro ao exibir o Livro Razão !!! ");
  std::optional<LedgerAccount> account;
  try {
    // Any grade is accepted here, although LedgerAccountName gives a name only for accounts of the
    // last grade.
    account = locate(code, context, false);
  } catch (const std::exception& e) {
    showFailure(m_presenter, failure, e);
    return outcome;
  }
  if (!account) {
    ShowInfoMessage(m_presenter, text("Conta Inicial não encontrada !!!"));
    return outcome;
  }
  // An empty end reads as 0, so branches 5 to 0 are refused, while 0 to 0 passes as no range.
  if (r.ranges.branchTo < r.ranges.branchFrom) {
    ShowInfoMessage(m_presenter, text("Filial Final näo pode ser menor que Filial Inicial !!!"));
    return outcome;
  }
  if (r.ranges.costTo < r.ranges.costFrom) {
    ShowInfoMessage(m_presenter, text("Custo Final näo pode ser menor que Custo Inicial !!!"));
    return outcome;
  }
  // For cost centres 3 to 7 SelectionOf would choose "C" and pass branches 0 to 0. A company
  // without branches is exempt because SelectionOf puts in the head office.
  if (context.UseBranches && r.ranges.branchFrom == 0 && r.ranges.branchTo == 0 && r.ranges.costFrom != 0 &&
      r.ranges.costTo != 0) {
    ShowErrorMessage(m_presenter, text("Informe uma Filial !!!"));
    return outcome;
  }
  LedgerResult result;
  result.account = *account;
  // The result is filled locally and handed over only after both reads succeed, so a failure in
  // the second call does not leave rows without totals.
  try {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    db::TransactionGuard guard(connection, options);
    // Both calls run in one transaction. The rows are asked for by classified code, the totals by
    // reduced code.
    result.rows = openCall(connection, *guard, LedgerCall(account->code, r, context));
    const std::vector<db::Row> totals = openCall(connection, *guard, LedgerTotalsCall(code, r, context));
    guard.commit();
    if (!totals.empty()) {
      result.totalDebit = rowMoney(totals.front(), QStringLiteral("RTOT_DEBITO"));
      result.totalCredit = rowMoney(totals.front(), QStringLiteral("RTOT_CREDITO"));
    }
  } catch (const std::exception& e) {
    showFailure(m_presenter, failure, e);
    return outcome;
  }
  // The opening balance comes from the first row and the closing one from the last: a first row
  // opening at 100 and a last row ending at 250 give 100 and 250. With ID_ITEM 0 in the first row
  // both are 100. Without rows the balances stay at their zero defaults.
  if (!result.rows.empty()) {
    const db::Row& firstRow = result.rows.front();
    result.parentName = string(firstRow, QStringLiteral("PL_DESCRICAO_PAR"));
    result.previousBalance = rowMoney(firstRow, QStringLiteral("IT_SALDO_ANTERIOR"));
    // A quiet account's one row carries no entry: its balance is the opening one.
    result.currentBalance = rowInteger(firstRow, QStringLiteral("ID_ITEM")) == 0
                                ? result.previousBalance
                                : rowMoney(result.rows.back(), QStringLiteral("IT_SALDO_ATUAL"));
  }
  // The name goes out together with the result; the returns above leave it unset.
  outcome.accountName = account->name;
  outcome.result = std::move(result);
  return outcome;
}

// Unlike the ledger run, this one hands out each account name as soon as it is found, so the names
// survive a later refusal or failed read.
TrialBalanceOutcome LedgerPage::RunTrialBalance(const TrialBalanceRequest& r,
                                                const WorkbenchContext& context) {
  TrialBalanceOutcome outcome;
  const bool checkDigit = context.CheckDigitEntry;
  const int firstCode = ReducedCode(r.firstCode, checkDigit);
  const int lastCode = ReducedCode(r.lastCode, checkDigit);
  // Worked out before the code test because it also chooses the message there: with a missing code
  // and a bad date, the date is reported.
  const bool outside = beforeExercise(r.from, context) || beforeExercise(r.to, context);
  if (firstCode < 1 || lastCode < 1) {
    ShowErrorMessage(m_presenter, outside ? text("Data está fora do exercício !!!")
                                          : text("Informe a Conta Inicial e Final corretamente !!!"));
    return outcome;
  }
  if (outside) {
    ShowErrorMessage(m_presenter, text("Data está fora do exercício !!!"));
    return outcome;
  }
  // The codes are typed as the ledger's: with check-digit entry the last
  // digit is checked and dropped.
  if (!CheckDigitOk(r.firstCode, checkDigit) || !CheckDigitOk(r.lastCode, checkDigit)) {
    ShowInfoMessage(m_presenter, text("Digito verificador inválido !!!"));
    return outcome;
  }
  const QString failure = text("Erro ao exibir o Balancete !!! ");
  TrialBalanceResult result;
  try {
    const std::optional<LedgerAccount> first = locate(firstCode, context, false);
    if (!first) {
      ShowInfoMessage(m_presenter, text("Conta Inicial não encontrada"));
      return outcome;
    }
    // Set before the second lookup, so the first name still shows when the last account is missing
    // or its lookup throws.
    outcome.firstName = first->name;
    const std::optional<LedgerAccount> last = locate(lastCode, context, false);
    if (!last) {
      ShowInfoMessage(m_presenter, text("Conta Final não encontrada"));
      return outcome;
    }
    outcome.lastName = last->name;
    result.first = *first;
    result.last = *last;
  } catch (const std::exception& e) {
    showFailure(m_presenter, failure, e);
    return outcome;
  }
  const BalanceRanges& g = r.ranges;
  if (g.branchTo < g.branchFrom) {
    ShowInfoMessage(m_presenter, text("Filial Final náo pode ser meno que Filial Inicial"));
    return outcome;
  }
  if (g.costTo < g.costFrom) {
    ShowInfoMessage(m_presenter, text("Custo Final näo pode ser menor que Custo Incial"));
    return outcome;
  }
  // A cost-centre range needs a branch range when the company has branches.
  const bool noBranchForCost = g.branchFrom == 0 && g.branchTo == 0 && g.costFrom != 0 && g.costTo != 0;
  // Only the ends were typed, for example branches 0 to 3 with cost centres 0 to 7. The order
  // checks above let that through, and SelectionOf would treat neither as a range.
  const bool noStarts = g.branchFrom == 0 && g.costFrom == 0 && g.branchTo != 0 && g.costTo != 0;
  if (context.UseBranches && (noStarts || noBranchForCost)) {
    ShowErrorMessage(m_presenter, text("Informe uma Filial !!!"));
    return outcome;
  }
  try {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    db::TransactionGuard guard(connection, options);
    // The range runs between the classified codes of the two located accounts, not between the
    // typed reduced codes.
    const std::vector<db::Row> rows =
        openCall(connection, *guard, TrialBalanceCall(result.first.code, result.last.code, r, context));
    guard.commit();
    result.lines.reserve(rows.size());
    // The values fill TrialBalanceLine by position, so their order must follow its fields. Several
    // are Money, and swapping two of those would still compile.
    for (const db::Row& row : rows)
      result.lines.push_back(
          {rowInteger(row, QStringLiteral("ID_PLANO")), string(row, QStringLiteral("PL_COD_ORDEM")),
           string(row, QStringLiteral("PL_DESCRICAO")), rowInteger(row, QStringLiteral("PL_GRAU")),
           string(row, QStringLiteral("IT_SINAL")), rowMoney(row, QStringLiteral("IT_SALDO_ANTERIOR")),
           rowMoney(row, QStringLiteral("IT_DEBITO")), rowMoney(row, QStringLiteral("IT_CREDITO")),
           rowMoney(row, QStringLiteral("IT_SALDO_ATUAL"))});
  } catch (const std::exception& e) {
    showFailure(m_presenter, failure, e);
    return outcome;
  }
  outcome.result = std::move(result);
  return outcome;
}

} // namespace ld::journal
