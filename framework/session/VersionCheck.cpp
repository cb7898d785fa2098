/*
 * Reads the version text stored in the database and compares it with the program's, returning a
 * status instead of acting on it. CheckDatabaseVersion looks for the table first, so that the
 * query in GetDatabaseVersion does not fail on a database without it. Both steps use
 * ScopedTransaction and so join a transaction that is already open.
 */
#include "framework/session/VersionCheck.h"

#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"

namespace ld::fw {

namespace {
const QString kVersionTable = QStringLiteral("VTNVersionDB");
}

QString GetDatabaseVersion(TsysDataModules& modules) {
  ScopedTransaction tx(modules);
  db::Statement query(modules.VantorServer(), tx.transaction(),
                      QStringLiteral("select VERSAO from VTNVersionDB"));
  query.open(tx.transaction());
  const QString version = query.fetch() ? query.value(0).toString() : QString();
  query.close();
  tx.commit();
  return version;
}

VersionCheckResult CheckDatabaseVersion(TsysDataModules& modules, const QString& programVersion) {
  VersionCheckResult result;
  result.programVersion = programVersion;
  {
    ScopedTransaction tx(modules);
    const bool hasTable = modules.VantorServer().tableExists(tx.transaction(), kVersionTable);
    tx.commit();
    // Returns before the query, which would throw here rather than give a result with a message.
    if (!hasTable) {
      result.status = VersionCheckStatus::Missing;
      result.message = version_texts::NoVersionTable;
      return result;
    }
  }
  result.databaseVersion = GetDatabaseVersion(modules);
  if (result.databaseVersion.isEmpty()) {
    result.status = VersionCheckStatus::Missing;
    result.message = version_texts::NoVersionRow;
  } else {
    result.status =
        result.databaseVersion == programVersion ? VersionCheckStatus::Match : VersionCheckStatus::Mismatch;
  }
  return result;
}

} // namespace ld::fw
