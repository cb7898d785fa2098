#pragma once

#include <QString>

// Golden files: expected outputs kept in the source tree and compared with
// what a test produces. Any subsystem's tests may keep golden files under
// their own folder (for instance tests/report/golden/).
namespace ld::test {

// The source tree's root: $LD_SOURCE_DIR when set, else the tree the tests
// were built from.
QString sourceRoot();

// Reads a UTF-8 file; empty when it is missing.
QString readUtf8(const QString& path);

// Compares `actual` with the golden file at `goldenPath` (relative to the
// source root, e.g. "tests/report/golden/page.txt"). With LD_UPDATE_GOLDEN=1
// in the environment the golden file is rewritten instead. Returns an empty
// string when equal, otherwise a readable line diff naming the file.
QString compareWithGolden(const QString& goldenPath, const QString& actual);

} // namespace ld::test
