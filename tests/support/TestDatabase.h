#pragma once

#include "tests/support/ScratchDatabase.h"

#include <QString>

#include <vector>

namespace ld::updater {
struct SchemaFile;
}

namespace ld::test {

// Where a template database built from `files` is cached: under the scratch
// folder, named `prefix` and a hash of the files and of the program version,
// so that a change to either gives a new template.
QString templateCachePath(const QString& prefix, const std::vector<updater::SchemaFile>& files);

// A fresh client database for one test: a copy of a template built once from
// the project's SQL (the template is cached on disk, keyed by the SQL's
// content, so parallel test processes share it). The copy is removed when the
// object is destroyed.
class TestDatabase : public ScratchDatabase {
public:
  TestDatabase();

  // The folder where tests put their scratch files (created on demand).
  static QString scratchFolder();
  // A unique path for a new scratch file with the given suffix.
  static QString scratchPath(const QString& suffix);
};

} // namespace ld::test
