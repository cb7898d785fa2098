/*
 * Fetches a branch, cost-centre or asset name for display through one stored procedure call per
 * name. Each public function only pairs its ids with the procedure's parameter names and picks the
 * output. The shared locate helper opens the transaction, executes and turns the result into text,
 * so the handling of nulls and blanks is the same for the three.
 */
#include "masterdata/AccountTreeLookups.h"

#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

namespace ld::masterdata {

namespace {

using Inputs = QList<std::pair<QString, db::Value>>;

// Runs a locate procedure in a read-only transaction of its own and returns
// its one output as text (empty when null).
QString locate(db::Connection& connection, const QString& procedure, const Inputs& inputs,
               const QString& output) {
  // Declared before the procedure object, which is therefore destroyed first, while the
  // transaction it ran in still exists.
  db::TransactionGuard tx(connection, {db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
  db::StoredProc sp(connection, procedure);
  for (const auto& [name, value] : inputs)
    sp.setParam(name, value);
  sp.execute(*tx);
  const db::Value v = sp.value(output);
  // Null and blank both end as an empty text, so a caller can't tell a missing row from an unnamed
  // one.
  return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

QString LookupBranchName(db::Connection& connection, int company, int branch) {
  return locate(connection, QStringLiteral("SP_LOCATE_FILIAL"),
                {{QStringLiteral("PID_EMPRESA"), company}, {QStringLiteral("PID_FILIAL"), branch}},
                QStringLiteral("RFL_NOME"));
}

QString LookupCostCentreName(db::Connection& connection, int company, int costCentre) {
  return locate(connection, QStringLiteral("SP_LOCATE_CENTRO_CUSTO"),
                {{QStringLiteral("PID_EMPRESA"), company}, {QStringLiteral("PID_CUSTO"), costCentre}},
                QStringLiteral("RCU_DESCRICAO"));
}

// The asset is located by the five ids together; the account travels as PID_PLANO.
QString LookupAssetName(db::Connection& connection, int company, int branch, int account, int costCentre,
                        int asset) {
  return locate(connection, QStringLiteral("SP_LOCATE_PATRIMONIO"),
                {{QStringLiteral("PID_EMPRESA"), company},
                 {QStringLiteral("PID_FILIAL"), branch},
                 {QStringLiteral("PID_PLANO"), account},
                 {QStringLiteral("PID_CUSTO"), costCentre},
                 {QStringLiteral("PID_PATRIMONIO"), asset}},
                QStringLiteral("RPA_DESCRICAO"));
}

} // namespace ld::masterdata
