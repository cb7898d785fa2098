#pragma once

#include "tests/support/ScratchDatabase.h"

#include <QString>

// Stand-ins for the sibling modules' databases (fiscal, payroll), which this
// system reads and writes but does not own. Their schemas are our own SQL,
// one file per object, in tests/support/sibling/fiscal/ and .../payroll/:
//   NNN_NAME.sql below 500 (e.g. "010_IMPOSTO.sql"): tables, generators,
//     indexes, run first in name order;
//   NAME.sql without a number (e.g. "SP_LOCATE_FILIAL.sql"): procedures,
//     triggers, views, in any order (one that needs an object not made yet
//     is retried after the others);
//   NNN_NAME.sql from 500 on: rows every copy starts with, run last.
// Rows of one test go into that test's copy (runScript, or statements).
namespace ld::test {

enum class Sibling { Fiscal, Payroll };

// The folder of a stand-in's SQL files in the source tree.
QString siblingSqlFolder(Sibling kind);

// A fresh copy of a stand-in database for one test. The schema is built
// once (cached on disk under the scratch folder, keyed by the SQL's content
// and the program version, so parallel test processes share it) and copied
// per object; the copy is removed when the object is destroyed.
class SiblingDatabase : public ScratchDatabase {
public:
  explicit SiblingDatabase(Sibling kind);

  Sibling kind() const { return m_kind; }
  // Runs a script (statements ended by ";", "SET TERM" understood) on this
  // copy and commits it: the rows a test starts from.
  void runScript(const QString& script) const;

private:
  Sibling m_kind;
};

} // namespace ld::test
