#pragma once

#include "platform/db/Connection.h"

#include <QDate>

// The demonstration journal: a month of typed entries for the demo company,
// so that the journal-entry workbench, the ledger and the trial balance
// open on data in a new demo database.
namespace ld::journal {

// Posts the demo company's entries of the month of `today` (sales,
// receipts, payments, a purchase on credit, rent and a sale split over two
// lines of one group) through SP_INSERT_ITEM, in one transaction, at the
// head office and cost centre 1, written by `userId` (the demo
// supervisor). Run after masterdata::createDemoData.
// Returns the number of entries written; the database's error passes to
// the caller.
int createDemoEntries(db::Connection& connection, int userId, QDate today = QDate::currentDate());

} // namespace ld::journal
