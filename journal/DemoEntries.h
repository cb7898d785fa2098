#pragma once

#include "platform/db/Connection.h"

#include <QDate>

// The demonstration journal: three months of typed entries in both demo
// companies, so that the journal-entry workbench, the books, the period
// runs and the statements open on data in a new demo database.
namespace ld::journal {

// The first day of the first of the three months the demo's entries cover:
// the two months before `today`'s and `today`'s own, moved forward to
// January, February and March when the year has not had three months yet
// (the entries stay within the exercise of `today`).
QDate demoFirstMonth(QDate today);

// Posts the demo companies' entries of the three months from
// demoFirstMonth (sales, receipts, payments, the payroll, purchases on
// credit, rent, a sale split over three lines of one group and, in the last
// month, the provisions for the taxes on the profit) through SP_INSERT_ITEM,
// in one transaction, written by `userId` (the demo supervisor). Company 1
// posts each month into a batch of its own; company 2 posts its office's
// entries at the head office and cost centre 1 and its sales at branch 2
// and cost centre 2, and moves money between the two. Run after
// masterdata::createDemoData. Returns the number of entries written; the
// database's error passes to the caller.
int createDemoEntries(db::Connection& connection, int userId, QDate today = QDate::currentDate());

} // namespace ld::journal
