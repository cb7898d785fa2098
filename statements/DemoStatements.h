#pragma once

#include "platform/db/Connection.h"

#include <QDate>

// The statements' part of the demonstration database: what the period runs
// and the income statements read of each demo company, and a statement of
// the user's own, so that they run on a new demo database without set-up.
namespace ld::statements {

// The demo statement's code in each company.
inline constexpr int kDemoStatement = 1;

// Writes, for both demo companies, in one transaction: the special
// accounts (PARAMETRO_CONTA: depreciation expense, accumulated profit and
// loss, the year's result, the provisions for the taxes on the profit, the
// current assets and liabilities), the DRE groups over the result accounts
// (revenues, costs and expenses of grade 3), and the user-defined statement
// "RESUMO DO RESULTADO" with its lines and formulas valid from the exercise
// of `today`, written by `userId`. Run after masterdata::createDemoData.
void createDemoStatements(db::Connection& connection, int userId, QDate today = QDate::currentDate());

} // namespace ld::statements
