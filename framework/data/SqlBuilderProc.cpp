/*
 * Fills a stored procedure's parameters from dataset fields by name, executes it and reads single
 * results back. The overloads that take a transaction do the work; those that take the data
 * modules wrap them in inMainTransaction, which picks the transaction. GetStoredProcResult comes
 * last, after an execution.
 */
#include "framework/data/SqlBuilderProc.h"

#include "framework/session/SysDataModules.h"
#include "platform/db/Transaction.h"

namespace ld::fw {

namespace {

// The main transaction when it is open; else a short one that commits when
// the work succeeds.
template <class Work> void inMainTransaction(TsysDataModules& dm, Work&& work) {
  // Joins the open transaction without committing, so the outcome stays with whoever opened it. In
  // the other case an exception from the work skips the commit below.
  if (dm.inTransaction()) {
    work(dm.transaction());
    return;
  }
  db::TransactionGuard own(dm.VantorServer());
  work(own.transaction());
  own.commit();
}

} // namespace

void SetStoredProcParams(db::StoredProc& proc, const TDataSet& dataSet, bool /*useNewValues*/,
                         db::Transaction& transaction) {
  proc.close();
  for (const QString& param : proc.paramNames(transaction)) {
    // Drops the parameter's one-letter prefix to get the field name: PCODIGO is filled from
    // CODIGO. Parameters without a matching field are not set here and must be supplied by the
    // caller.
    const QString fieldName = param.mid(1, 100);
    if (const TField* f = dataSet.findField(fieldName)) proc.setParam(param, f->value());
  }
}

void ExecStoredProc(db::StoredProc& proc, db::Transaction& transaction) {
  proc.execute(transaction);
}

void ExecStoredProcFrom(db::StoredProc& proc, const TDataSet& dataSet, bool useNewValues,
                        db::Transaction& transaction) {
  SetStoredProcParams(proc, dataSet, useNewValues, transaction);
  ExecStoredProc(proc, transaction);
}

void SetStoredProcParams(TsysDataModules& modules, db::StoredProc& proc, const TDataSet& dataSet,
                         bool useNewValues) {
  inMainTransaction(modules,
                    [&](db::Transaction& t) { SetStoredProcParams(proc, dataSet, useNewValues, t); });
}

void ExecStoredProc(TsysDataModules& modules, db::StoredProc& proc) {
  inMainTransaction(modules, [&](db::Transaction& t) { ExecStoredProc(proc, t); });
}

void ExecStoredProcFrom(TsysDataModules& modules, db::StoredProc& proc, const TDataSet& dataSet,
                        bool useNewValues) {
  // Filling and execution share one call, and so one transaction.
  inMainTransaction(modules, [&](db::Transaction& t) { ExecStoredProcFrom(proc, dataSet, useNewValues, t); });
}

db::Value GetStoredProcResult(db::StoredProc& proc, const QString& name, const db::Value& defaultValue) {
  try {
    db::Statement& st = proc.statement();
    // Result columns carry an R prefix: asking for CODIGO reads RCODIGO. An unknown column, no row
    // and a NULL all give the default, so a caller cannot tell them apart.
    const int i = st.columnIndex(QLatin1Char('R') + name);
    if (i < 0 || !st.hasRow()) return defaultValue;
    const db::Value v = st.value(i);
    return v.isNull() ? defaultValue : v;
  } catch (const db::DbError&) {
    return defaultValue; // never executed
  }
}

QString GetSGDBName(int sgdb) {
  switch (sgdb) {
  case 0:
    return QStringLiteral("Interbase");
  case 1:
    return QStringLiteral("SQL Anywhere");
  case 2:
    return QStringLiteral("SQL Server");
  case 3:
    return QStringLiteral("Oracle");
  case 4:
    return QStringLiteral("DB2");
  default:
    return QStringLiteral("SGDB unknow");
  }
}

} // namespace ld::fw
