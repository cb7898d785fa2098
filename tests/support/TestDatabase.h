#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <memory>

namespace ld::test {

// A fresh client database for one test: a copy of a template built once from
// the project's SQL (the template is cached on disk, keyed by the SQL's
// content, so parallel test processes share it). The copy is removed when the
// object is destroyed.
class TestDatabase {
public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const QString& path() const { return m_path; }
  db::ConnectOptions options() const;
  // A new embedded connection to this test's database.
  std::unique_ptr<db::Connection> connect() const;

  // The folder where tests put their scratch files (created on demand).
  static QString scratchFolder();
  // A unique path for a new scratch file with the given suffix.
  static QString scratchPath(const QString& suffix);

private:
  QString m_path;
};

} // namespace ld::test
