#pragma once

#include <QByteArray>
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

// The same for a file kept byte for byte (e.g. Windows-1252 with CR LF):
// the lines that differ are shown as Latin-1.
QString compareBytesWithGolden(const QString& goldenPath, const QByteArray& actual);

} // namespace ld::test
