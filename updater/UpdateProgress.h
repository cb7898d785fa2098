#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>

#include <map>
#include <utility>

namespace ld::updater {

// Renovo's own record of how far it got with the items of the version being
// applied, in the table VTNVersionItem (created on first use): per item
// (its version and its place among the items of that version) the number of
// statements already run and whether the whole item ran. A statement and
// its progress row are committed together, so a run that stops (a crash, a
// failure answered No) resumes at the first statement that did not complete,
// and a version with two items is never left half applied. Rows of older
// versions are removed when a newer version is recorded in VTNVersionDB.
class UpdateProgress {
public:
  static constexpr const char* TableName = "VTNVersionItem";

  struct ItemState {
    int statementsDone = 0;
    bool complete = false;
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
  // Drops the rows of every version other than `version`.
  void forgetOtherVersions(db::Connection& connection, db::Transaction& transaction, const QString& version);

private:
  std::map<std::pair<QString, int>, ItemState> m_items;
};

} // namespace ld::updater
