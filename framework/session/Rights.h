#pragma once

#include "framework/session/SysTableSecurity.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

// What each user may do: the rights of a user (or of its group) on the
// secured menu items, identified by their access id, and on the branches of
// the companies.
//
// The rights are computed as data (access id -> options, access id ->
// visible) in the options set that the secured menu items and the record
// buffers hold (TSecurityOptions); the menu applies them (ApplyMenuAccess,
// ApplyMenuVisibility of framework/MenuSecurity.h).
namespace ld::fw {

class TsysDataModules;

// Access id -> options, and access id -> visible.
using RightsMap = std::map<int, TSecurityOptions>;
using VisibilityMap = std::map<int, bool>;

namespace rights_texts {
inline const QString NoAccess = QStringLiteral("Sem Acesso");
} // namespace rights_texts

// The user's rights on one access id (SP_LOCATE_ACESSO: the user's own row,
// else its group's); empty when neither exists.
TSecurityOptions GetUserAccess(TsysDataModules& modules, int userId, int accessId);

// True when the user has any of the five rights on the access id.
bool AnyAccess(TsysDataModules& modules, int userId, int accessId);

// {taBrowse} when the user (or its group) may see the branch of the company
// (SP_LOCATE_ACESSO_EMP), else empty. Branch -1 asks about the company as a
// whole: may the user see at least one of its branches?
TSecurityOptions GetCompanyAccess(TsysDataModules& modules, int userId, int company, int branch);

// The user's options on every access id given (the secured items of a
// menu), in one transaction. The menu gives them to its normal items;
// restricted items keep the options they have.
RightsMap BuildAcess(TsysDataModules& modules, int userId, const QList<int>& accessIds);

// Visibility of every access id given: visible when the user has any right
// on it. The menu makes a visible restricted item a normal one.
VisibilityMap BuildAcessValidated(TsysDataModules& modules, int userId, const QList<int>& accessIds);

// When the master account exists, BuildAcessValidated with its id: the items
// it has no right on are hidden for every user. Nothing when it does not
// exist (visibility then stays as the screens define it).
std::optional<VisibilityMap> ApplyMasterRights(TsysDataModules& modules, const QList<int>& accessIds);

// "Sem Acesso": shown for a company the user may not see.
QString GetNoAccessText();

} // namespace ld::fw
