#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>
#include <memory>

// Scratch files and empty databases for tests that need only the database
// layer (no schema of the project, so no link to the updater).
namespace ld::test {

// The folder where tests put their scratch files (created on demand, open to
// the Firebird server's user).
QString scratchFolder();
// A unique path for a new scratch file with the given suffix.
QString scratchPath(const QString& suffix);

// A database file shared by the test processes: returns `path` after
// building it there when no process has done so yet. The check and the build
// run under a lock on `path` + ".lock"; `build` makes the database under a
// temporary name (the options it is given) and closes it, and only a whole
// database is renamed to `path`, so that no process copies half of one.
QString sharedDatabase(const QString& path, const std::function<void(const db::ConnectOptions&)>& build);

// The database file of one test, removed when the object is destroyed.
class ScratchDatabase {
public:
  // A new empty database (dialect 3, WIN1252).
  ScratchDatabase();
  // A copy of the database file `templatePath`.
  explicit ScratchDatabase(const QString& templatePath);
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const QString& path() const { return m_path; }
  db::ConnectOptions options() const;
  // A new embedded connection to this test's database.
  std::unique_ptr<db::Connection> connect() const;

private:
  QString m_path;
};

} // namespace ld::test
