#pragma once

#include <QString>

namespace ld::db {
class Connection;
} // namespace ld::db

// Names shown beside the link nodes of an account tree. Each reads in a
// read-only transaction of its own and gives an empty text when there is no
// such row.
namespace ld::masterdata {

// FL_NOME of the branch.
QString LookupBranchName(db::Connection& connection, int company, int branch);
// CU_DESCRICAO of the cost centre.
QString LookupCostCentreName(db::Connection& connection, int company, int costCentre);
// PA_DESCRICAO of the asset of the account under the branch and cost centre.
QString LookupAssetName(db::Connection& connection, int company, int branch, int account, int costCentre,
                        int asset);

} // namespace ld::masterdata
