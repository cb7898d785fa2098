#pragma once

#include <QStringList>

namespace ld::db {
class Connection;
}

namespace ld::test {

// Checks a company's journal against what its entries and its chart say:
//   I1  the four balance tables hold exactly the rows recomputed from the
//       entries (the side's asset, cost-centre, branch and account rows,
//       then those of every ancestor found by classified code in the same
//       company up to grade 1), rows whose totals are all zero ignored;
//   I2  no balance total is null;
//   I3  every entry's batch exists, and its group when it has one;
//   I4  without batches, no entry number is used twice in the company.
// Returns one line per difference found, each starting with its rule
// ("I1 ..."); an empty list when the journal is sound. Reads in a
// transaction of its own.
QStringList journalInvariantProblems(db::Connection& connection, int company);

} // namespace ld::test
