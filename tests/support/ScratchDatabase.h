#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <memory>

// Scratch files and empty databases for tests that need only the database
// layer (no schema of the project, so no link to the updater).
namespace ld::test {

// The folder where tests put their scratch files (created on demand, open to
// the Firebird server's user).
QString scratchFolder();
// A unique path for a new scratch file with the given suffix.
QString scratchPath(const QString& suffix);

// A new empty database (dialect 3, WIN1252) for one test, removed when the
// object is destroyed.
class ScratchDatabase {
public:
  ScratchDatabase();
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
