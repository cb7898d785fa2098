/*
 * Reads single property rows of a user or of the session's company, and either passes them to the
 * session or hands out one column as text. userRow and companyRow each choose a query and run it
 * through firstRow; columnOf then supplies the fallback for the two getters. No row is cached
 * here, so a getter queries the database again on each call.
 */
#include "framework/session/LoginProperties.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"

#include <optional>
#include <stdexcept>

namespace ld::fw {

namespace {

// The table names that may be spliced into the company query.
QString checkedCompanyTable(const QString& tableName) {
  // A table name cannot be bound as a parameter, so it is checked against the one constant and
  // returned normalized: " propriedade_empresa " passes as PROPRIEDADE_EMPRESA.
  const QString name = tableName.trimmed().toUpper();
  if (name == kCompanyPropertiesTable) return name;
  throw std::invalid_argument("not a company property table of this program");
}

std::optional<db::Row> firstRow(TsysDataModules& modules, const QString& sql, const QString& param,
                                const db::Value& value) {
  ScopedTransaction tx(modules);
  db::Statement query(modules.VantorServer(), tx.transaction(), sql);
  query.setParam(param, value);
  query.open(tx.transaction());
  std::optional<db::Row> row;
  if (query.fetch()) row = query.row();
  query.close();
  tx.commit();
  return row;
}

// The user's own property row, else the row of its group.
std::optional<db::Row> userRow(TsysDataModules& modules, int userId) {
  // The coalesce picks whose row to join: user 7 of group 3 gets row 7 if it exists, otherwise row
  // 3. With neither row the join yields nothing.
  return firstRow(modules,
                  QStringLiteral("select p.* from USUARIO u "
                                 "join PROPRIEDADE_USUARIO p on p.ID_USUARIO = "
                                 "coalesce((select q.ID_USUARIO from PROPRIEDADE_USUARIO q "
                                 "where q.ID_USUARIO = u.ID_USUARIO), u.US_GRUPO) "
                                 "where u.ID_USUARIO = :ID_USUARIO"),
                  QStringLiteral("ID_USUARIO"), userId);
}

std::optional<db::Row> companyRow(TsysDataModules& modules, const QString& tableName) {
  const QString table = checkedCompanyTable(tableName);
  return firstRow(
      modules, QStringLiteral("select * from ") + table + QStringLiteral(" where ID_EMPRESA = :ID_EMPRESA"),
      QStringLiteral("ID_EMPRESA"), static_cast<int>(modules.control().Empresa));
}

QString columnOf(const std::optional<db::Row>& row, const QString& column, const QString& fallback) {
  if (!row || !row->contains(column)) return fallback;
  return row->value(column).toString();
}

} // namespace

void LoadSessionProperties(TsysDataModules& modules, const QString& tableName) {
  TsysControl& session = modules.control();
  const auto user = userRow(modules, session.UserId);
  if (user)
    session.LoadUserProperties(*user);
  else
    session.UserProperties.clear();
  // A blank table name keeps CompanyProperties as it was, whereas a missing row clears it so that
  // no values of an earlier company remain.
  if (tableName.trimmed().isEmpty()) return;
  const auto company = companyRow(modules, tableName);
  if (company)
    session.LoadCompanyProperties(*company);
  else
    session.CompanyProperties.clear();
}

QString GetUserProperty(TsysDataModules& modules, int userId, const QString& column,
                        const QString& defaultValue) {
  return columnOf(userRow(modules, userId), column, defaultValue);
}

// Unlike in LoadSessionProperties, a blank table name throws here, since it goes straight to
// checkedCompanyTable.
QString GetCompanyProperty(TsysDataModules& modules, const QString& column, const QString& tableName) {
  return columnOf(companyRow(modules, tableName), column, QString());
}

} // namespace ld::fw
