#pragma once

#include "masterdata/ChartStructure.h"

#include <QString>

namespace ld::db {
class Transaction;
} // namespace ld::db

// The monthly accumulators after an account moved to another parent.
namespace ld::journal {

// Every ancestor holds the accumulator rows of the accounts below it (by
// branch and cost centre, then branch, then account). When an account moves
// with its subtree, its own rows (the subtree's totals) are taken off each
// account of the old parent's chain and added to each of the new parent's
// chain; an ancestor common to both ends where it was. Runs in the move's
// transaction, after the chart changed.
void MoveMonthlyTotals(db::Transaction& tx, int company, int account, const QString& oldParent,
                       const QString& newParent);

// Takes the month rows of BLOQUEIO_SALDO, as every writer does before it
// sums an entry, of every month from the first to the last the company holds
// accumulators or opening balances for (each exercise held counts with its
// twelve months): from here on no entry of those months is summed along
// either chain until the move ends. A month outside that span is not held.
// Runs in the move's transaction before the chart changes.
void LockMonthlyTotals(db::Transaction& tx, int company);

// The same as the chart editor's hook.
masterdata::MonthlyTotalsSync MonthlyTotalsMover();

} // namespace ld::journal
