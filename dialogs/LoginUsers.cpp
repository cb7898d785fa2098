/*
 * Runs one query inside a scoped transaction and copies each row into a LoginUser. The commit
 * comes after the last row is read and the query closed, so an exception on the way skips it.
 */
#include "dialogs/LoginUsers.h"

#include "framework/session/Login.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"

namespace ld::dialogs {

std::vector<LoginUser> loadLoginUsers(fw::TsysDataModules& dataModules) {
  fw::ScopedTransaction transaction(dataModules);
  db::Statement query(dataModules.VantorServer(), dataModules.transaction(),
                      QStringLiteral("select ID_USUARIO, US_LOGIN, US_NOME, US_SUPER from USUARIO "
                                     "where US_GRUPO > 0 and US_LOGIN <> :MASTER "
                                     "order by US_NOME"));
  // The maker's account is an ordinary row that no user list shows.
  query.setParam(QStringLiteral("MASTER"), QString::fromLatin1(fw::kMasterLogin));
  query.open(dataModules.transaction());
  std::vector<LoginUser> users;
  while (query.fetch()) {
    LoginUser user;
    // Values are read by position, so these indexes must follow the select list.
    user.Id = static_cast<int>(query.value(0).toInt());
    user.Login = query.value(1).toString();
    user.Name = query.value(2).toString();
    // Exactly "S" makes a supervisor; a null or other text gives false.
    user.Supervisor = query.value(3).toString() == QLatin1String("S");
    users.push_back(std::move(user));
  }
  query.close();
  transaction.commit();
  return users;
}

} // namespace ld::dialogs
