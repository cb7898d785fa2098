/*
 * Answers from the database whether a user may open the audit log and which companies' rows that
 * user sees.
 */
#include "framework/services/AuditLogQueryAccess.h"

#include "framework/session/Rights.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"

namespace ld::fw {

bool DatabaseAuditLogAccess::mayOpen(int userId) {
  const TSecurityOptions options = GetUserAccess(m_modules, userId, kLogSistemaRight);
  // Either flag alone is enough.
  return options.testFlag(taBrowse) || options.testFlag(taPartial);
}

// An empty list is a valid answer: passed to SearchAuditLog, it gives no rows.
QList<int> DatabaseAuditLogAccess::companies(int userId) {
  QList<int> ids;
  ScopedTransaction tx(m_modules);
  db::Statement query(m_modules.VantorServer(), tx.transaction(),
                      QStringLiteral("select id_empresa from sp_list_emp_acesso(:usuario)"));
  query.setParam(QStringLiteral("USUARIO"), userId);
  query.open(tx.transaction());
  while (query.fetch())
    ids.append(static_cast<int>(query.value(0).toInt()));
  query.close();
  tx.commit();
  return ids;
}

} // namespace ld::fw
