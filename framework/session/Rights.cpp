/*
 * Answers what a user may do by running stored procedures and turning their flag outputs into
 * option sets. readAccess does the reading for one access id; GetUserAccess uses it once,
 * BuildAcess repeats it over a list, and BuildAcessValidated reduces each set to a yes or no.
 * ApplyMasterRights takes that last result for the kMasterLogin row, whoever is logged in.
 */
#include "framework/session/Rights.h"

#include "framework/session/Login.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/StoredProc.h"

namespace ld::fw {

namespace {

// Anything other than S or s, surrounding blanks aside, counts as not granted, an empty flag
// included.
bool accessFlagSet(const db::Value& flag) {
  return flag.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// Reads SP_LOCATE_ACESSO's flags for one access id with a procedure the
// caller keeps prepared.
TSecurityOptions readAccess(db::StoredProc& sp, db::Transaction& transaction, int userId, int accessId) {
  sp.setParam(QStringLiteral("PID_USUARIO"), userId);
  sp.setParam(QStringLiteral("PID_ACESSO"), accessId);
  sp.execute(transaction);
  TSecurityOptions options;
  if (accessFlagSet(sp.value(QStringLiteral("RAC_PARTIAL")))) options.insert(taPartial);
  if (accessFlagSet(sp.value(QStringLiteral("RAC_BROWSE")))) options.insert(taBrowse);
  if (accessFlagSet(sp.value(QStringLiteral("RAC_INSERT")))) options.insert(taInsert);
  if (accessFlagSet(sp.value(QStringLiteral("RAC_EDIT")))) options.insert(taEdit);
  if (accessFlagSet(sp.value(QStringLiteral("RAC_DELETE")))) options.insert(taDelete);
  return options;
}

} // namespace

TSecurityOptions GetUserAccess(TsysDataModules& modules, int userId, int accessId) {
  ScopedTransaction tx(modules);
  db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_LOCATE_ACESSO"));
  const TSecurityOptions options = readAccess(sp, tx.transaction(), userId, accessId);
  tx.commit();
  return options;
}

// One of the five flags is enough, taPartial alone included.
bool AnyAccess(TsysDataModules& modules, int userId, int accessId) {
  return !GetUserAccess(modules, userId, accessId).isEmpty();
}

// Only RAC_BROWSE is read, so the result is either taBrowse alone or an empty set.
TSecurityOptions GetCompanyAccess(TsysDataModules& modules, int userId, int company, int branch) {
  ScopedTransaction tx(modules);
  db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_LOCATE_ACESSO_EMP"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), company);
  sp.setParam(QStringLiteral("PID_FILIAL"), branch);
  sp.setParam(QStringLiteral("PID_USUARIO"), userId);
  sp.execute(tx.transaction());
  const bool browse = accessFlagSet(sp.value(QStringLiteral("RAC_BROWSE")));
  tx.commit();
  return browse ? TSecurityOptions{taBrowse} : TSecurityOptions();
}

RightsMap BuildAcess(TsysDataModules& modules, int userId, const QList<int>& accessIds) {
  RightsMap rights;
  ScopedTransaction tx(modules);
  db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_LOCATE_ACESSO"));
  // A repeated id is looked up once: the list 5, 5, 9 runs the procedure twice. An id without
  // rights still gets an entry, with an empty set.
  for (int id : accessIds)
    if (!rights.count(id)) rights[id] = readAccess(sp, tx.transaction(), userId, id);
  tx.commit();
  return rights;
}

VisibilityMap BuildAcessValidated(TsysDataModules& modules, int userId, const QList<int>& accessIds) {
  VisibilityMap visible;
  for (const auto& [id, options] : BuildAcess(modules, userId, accessIds))
    visible[id] = !options.isEmpty();
  return visible;
}

std::optional<VisibilityMap> ApplyMasterRights(TsysDataModules& modules, const QList<int>& accessIds) {
  ScopedTransaction tx(modules);
  // LocateUser finds nothing for a login longer than kLoginMaxLength; kMasterLogin has 19
  // characters against that limit of 20. Without the row the result stays nullopt, which a caller
  // can tell from a map whose ids are all false.
  const auto master = LocateUser(modules, 0, QString::fromLatin1(kMasterLogin), QLatin1Char('L'));
  std::optional<VisibilityMap> visible;
  if (master)
    visible = BuildAcessValidated(
        modules, static_cast<int>(master->value(QStringLiteral("RID_USUARIO")).toInt()), accessIds);
  tx.commit();
  return visible;
}

QString GetNoAccessText() {
  return rights_texts::NoAccess;
}

} // namespace ld::fw
