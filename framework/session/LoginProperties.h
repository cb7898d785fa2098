#pragma once

#include <QString>

// The property rows of the session: the logged-in user's row of
// PROPRIEDADE_USUARIO (or its group's, when the user has none of its own)
// and the working company's row of the company's property table, copied
// into TsysControl::UserProperties and CompanyProperties.
namespace ld::fw {

class TsysDataModules;

// The company property table of this system.
inline const QString kCompanyPropertiesTable = QStringLiteral("PROPRIEDADE_EMPRESA");

// Loads the session user's property row into UserProperties and, when
// tableName is not blank, the session company's row of that table into
// CompanyProperties (a missing row leaves the list empty). Only the
// program's own property tables are accepted; any other name throws
// std::invalid_argument.
void LoadSessionProperties(TsysDataModules& modules, const QString& tableName = kCompanyPropertiesTable);

// One column of a user's property row (its group's row when it has none);
// defaultValue when there is no row or no such column, empty text for NULL.
QString GetUserProperty(TsysDataModules& modules, int userId, const QString& column,
                        const QString& defaultValue = QString());

// One column of the session company's row of a property table (the
// program's own tables only); empty when there is no row or no such column.
QString GetCompanyProperty(TsysDataModules& modules, const QString& column,
                           const QString& tableName = kCompanyPropertiesTable);

} // namespace ld::fw
