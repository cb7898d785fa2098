/*
 * Looks for differences between debit and credit totals by day, by user and by entry group. A
 * request is first checked against the workbench context; then three call descriptions, each a
 * procedure name with its parameters, are built and executed one after another in a single
 * read-only transaction. The rows are turned into typed results, and the caller gets all three
 * lists or none. Building a call is kept apart from executing it, so the parameters can be
 * examined without a database.
 */
#include "journal/DifferenceFinder.h"

#include "framework/base/Messages.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchContext.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

const QString kByPeriod = QStringLiteral("SP_LIST_DIFERENCA_PERIODO");
const QString kByUser = QStringLiteral("SP_LIST_DIFERENCA_USUARIO");

// Both procedures take the same six parameters, so the callers differ only in procedure, batch
// range and kind. The keys set here have to match the names that open() binds.
DifferenceCall call(const QString& procedure, const DifferenceRequest& r, const WorkbenchContext& context,
                    const db::Value& batchFrom, const db::Value& batchTo, const QString& kind) {
  DifferenceCall c;
  c.procedure = procedure;
  c.params.insert(QStringLiteral("PID_EMPRESA"), context.Company);
  c.params.insert(QStringLiteral("PLOTE_INI"), batchFrom);
  c.params.insert(QStringLiteral("PLOTE_FIM"), batchTo);
  c.params.insert(QStringLiteral("PDATA_INI"), r.from);
  c.params.insert(QStringLiteral("PDATA_FIM"), r.to);
  c.params.insert(QStringLiteral("PTIPO"), kind);
  return c;
}

// The procedure name is joined into the SQL text because a name cannot be a bound parameter; the
// values are bound. All rows are fetched before the statement closes, so the result does not
// depend on an open cursor.
std::vector<db::Row> open(db::Connection& connection, db::Transaction& transaction, const DifferenceCall& c) {
  static const QStringList names{QStringLiteral("PID_EMPRESA"), QStringLiteral("PLOTE_INI"),
                                 QStringLiteral("PLOTE_FIM"),   QStringLiteral("PDATA_INI"),
                                 QStringLiteral("PDATA_FIM"),   QStringLiteral("PTIPO")};
  db::Statement s(
      connection, transaction,
      QStringLiteral("select * from ") + c.procedure +
          QStringLiteral("(:PID_EMPRESA, :PLOTE_INI, :PLOTE_FIM, :PDATA_INI, :PDATA_FIM, :PTIPO)"));
  for (const QString& name : names)
    s.setParam(name, c.param(name));
  s.open(transaction);
  std::vector<db::Row> rows = s.fetchAll();
  s.close();
  return rows;
}

// A NULL total counts as zero, so a row without a debit or credit sum still gives a usable amount.
Money money(const db::Row& row, const QString& name) {
  const db::Value& v = row.value(name);
  return v.isNull() ? Money() : v.toMoney();
}

int integer(const db::Row& row, const QString& name) {
  const db::Value& v = row.value(name);
  return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

} // namespace

// Returns the first refusal found, or nullopt when the request may run. The batch range is tested
// before the dates, so a request wrong in both is told about the batch.
std::optional<DifferenceRefusal> CheckDifferenceRequest(const DifferenceRequest& r,
                                                        const WorkbenchContext& context) {
  if (context.UseBatches) {
    // Zero and negative numbers are refused here, before the order is compared: 0 to 5 gets this
    // message, 7 to 5 the next one, and 5 to 5 passes as a single batch.
    if (r.batchFrom <= 0 || r.batchTo <= 0)
      return DifferenceRefusal{QStringLiteral("Informe um lote válido !!!"), false};
    if (r.batchFrom > r.batchTo)
      return DifferenceRefusal{QStringLiteral("Inicial maior que lote final !!!"), true};
  }
  // The exercise start itself is accepted; with a start of 01/01/2024, 31/12/2023 fails and
  // 01/01/2024 passes. Validity is tested first, so an empty date does not reach the comparison.
  const auto inExercise = [&](const QDate& d) {
    return d.isValid() && masterdata::IsOnOrAfter(d, context.ExerciseStart);
  };
  if (!inExercise(r.from) && !inExercise(r.to))
    return DifferenceRefusal{QStringLiteral("Informe uma data válida !!!"), false};
  return std::nullopt;
}

// Without batches the range is passed as NULL at both ends, unlike the user call, which passes 0.
// Keep the two apart when changing either.
DifferenceCall DayDifferencesCall(const DifferenceRequest& r, const WorkbenchContext& context) {
  return context.UseBatches ? call(kByPeriod, r, context, r.batchFrom, r.batchTo, QStringLiteral("D"))
                            : call(kByPeriod, r, context, db::Value(), db::Value(), QStringLiteral("D"));
}

DifferenceCall UserDifferencesCall(const DifferenceRequest& r, const WorkbenchContext& context) {
  const int from = context.UseBatches ? r.batchFrom : 0;
  const int to = context.UseBatches ? r.batchTo : 0;
  return call(kByUser, r, context, from, to, QStringLiteral("D"));
}

// Uses the same procedure as the day list; the kind "G" instead of "D" selects groups. The batch
// range is 0 to 0 in both modes, so the request's batch numbers play no part in this list.
DifferenceCall GroupDifferencesCall(const DifferenceRequest& r, const WorkbenchContext& context) {
  return call(kByPeriod, r, context, 0, 0, QStringLiteral("G"));
}

DifferenceFinder::DifferenceFinder(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

QString DifferenceFinder::failureText() {
  return QStringLiteral("Erro ao exibir pesquisa de diferença !!! ");
}

// Returns nullopt both for a refused request and for a failed query. A caller that has to tell
// them apart passes `refusal`, which is filled only in the first case.
std::optional<DifferenceResult> DifferenceFinder::run(const DifferenceRequest& request,
                                                      const WorkbenchContext& context,
                                                      std::optional<DifferenceRefusal>* refusal) {
  const std::optional<DifferenceRefusal> refused = CheckDifferenceRequest(request, context);
  // Written on each call, so a refusal left over from an earlier call is cleared when this request
  // is accepted.
  if (refusal) *refusal = refused;
  if (refused) {
    ShowInfoMessage(m_presenter, refused->text);
    return std::nullopt;
  }
  DifferenceResult result;
  try {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    // The three queries only select, and the read-only option makes the database reject a write
    // within this transaction.
    options.readOnly = true;
    db::TransactionGuard guard(connection, options);
    // The columns are read by name, so the procedure must return RDATA and the three amounts under
    // exactly these names for this kind.
    const std::vector<db::Row> days = open(connection, *guard, DayDifferencesCall(request, context));
    result.days.reserve(days.size());
    for (const db::Row& row : days)
      result.days.push_back(
          {row.value(QStringLiteral("RDATA")).toDate(), money(row, QStringLiteral("RTOTAL_DEB")),
           money(row, QStringLiteral("RTOTAL_CRE")), money(row, QStringLiteral("RDIFERENCA"))});
    const std::vector<db::Row> users = open(connection, *guard, UserDifferencesCall(request, context));
    result.users.reserve(users.size());
    for (const db::Row& row : users)
      result.users.push_back(
          {integer(row, QStringLiteral("RID_USUARIO")), row.value(QStringLiteral("RUS_NOME")).toString(),
           money(row, QStringLiteral("RTOTAL_DEB")), money(row, QStringLiteral("RTOTAL_CRE")),
           money(row, QStringLiteral("RDIFERENCA"))});
    // This list reads RID_ITEM_GRUPO from the procedure that gave RDATA for the day list; which
    // column is read has to follow the kind passed.
    const std::vector<db::Row> groups = open(connection, *guard, GroupDifferencesCall(request, context));
    result.groups.reserve(groups.size());
    for (const db::Row& row : groups)
      result.groups.push_back(
          {integer(row, QStringLiteral("RID_ITEM_GRUPO")), money(row, QStringLiteral("RTOTAL_DEB")),
           money(row, QStringLiteral("RTOTAL_CRE")), money(row, QStringLiteral("RDIFERENCA"))});
    guard.commit();
  } catch (const db::DbError& e) {
    // DbError is caught first because its own message() supplies the text; other exceptions offer
    // only what(), read as UTF-8. Either way the lists filled so far are dropped, so a partial
    // result is not returned.
    ShowErrorMessage(m_presenter, failureText() + QLatin1Char('\n') + e.message());
    return std::nullopt;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, failureText() + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  // Three empty lists are still a result: they mean that the queries ran and returned no rows.
  return result;
}

} // namespace ld::journal
