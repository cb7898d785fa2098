#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace ld::db {
class Connection;
}

// The days of a period whose debit and credit totals differ
// (SP_LIST_DIFERENCA_PERIODO, kind "D") and the sums over them.
namespace ld::journal {

struct PeriodDifferenceDay {
  QDate date;
  Money debit;
  Money credit;
  Money difference;
};

struct PeriodDifference {
  std::vector<PeriodDifferenceDay> days;
  Money totalDebit;      // Total_Deb
  Money totalCredit;     // Total_Cre
  Money totalDifference; // Total_Dif
};

// Reads the period for the company; both batch bounds are cleared when
// either is below 1. Database errors pass to the caller.
PeriodDifference readPeriodDifference(db::Connection& connection, int company, int firstBatch, int lastBatch,
                                      const QDate& from, const QDate& to);

} // namespace ld::journal
