#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>

#include <map>
#include <set>
#include <utility>

namespace ld::updater {

// Renovo's own record of how far it got with the items it ran, in the table
// VTNVersionItem (created on first use): per item (its version and its place
// among the items of that version) the number of the last statement reached,
// the statements among those that failed and are still to run, and whether
// the whole item ran without a pending failure. A statement and its progress
// row are committed together, so a run that stops (a crash, a failure
// answered No) resumes at the first statement that did not complete, a
// failure the operator let pass is run again by the next run, and a
// statement that succeeded is never run twice. Rows of a version are removed
// once a newer version is recorded in VTNVersionDB; rows of versions not yet
// recorded stay, whatever the order the runs reached them in.
class UpdateProgress {
public:
  static constexpr const char* TableName = "VTNVersionItem";

  struct ItemState {
    int statementsDone = 0; // the last statement reached (from 1)
    std::set<int> failed;   // statements up to statementsDone still to run
    bool complete = false;  // every statement ran, none failed
  };

  // Reads the progress rows (none when the table does not exist yet).
  void load(db::Connection& connection, db::Transaction& transaction);
  // Creates the table when missing (committed in a transaction of its own).
  static void ensureTable(db::Connection& connection);

  // State of the `ordinal`-th item (from 1) of `version`; nullptr when no row.
  const ItemState* find(const QString& version, int ordinal) const;
  // True when some row names `version`.
  bool hasVersion(const QString& version) const;

  // Writes the item's state in the caller's transaction.
  void record(db::Connection& connection, db::Transaction& transaction, const QString& version, int ordinal,
              const ItemState& state);
  // Drops the rows of every version older than `version`.
  void forgetOlderVersions(db::Connection& connection, db::Transaction& transaction, const QString& version);

private:
  std::map<std::pair<QString, int>, ItemState> m_items;
};

} // namespace ld::updater
