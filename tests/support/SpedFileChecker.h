#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks the framing and the counts of a SPED text file (ECF or ECD), so a
// test can assert that what a writer produced is well formed:
//   EXPECT_EQ(ld::test::checkSpedFile(path), QStringList());
//
// - every line is "|", a four-character code (digits and capitals), "|", ...,
//   "|" and ends in CR LF, the last line too; no other control byte;
// - the bytes are Windows-1252: none of the five bytes the code page leaves
//   undefined, and no UTF-8 multi-byte sequence (the usual sign of a file
//   written in the wrong encoding);
// - the file starts with 0000 and ends with 9999; each block's lines are
//   together, open with X001 (0000 and 0001 in block 0) and close with X990
//   (9990 and then 9999 in block 9);
// - each X001 holds 0 when the block has lines between it and X990, 1 when
//   it has none;
// - each X990 holds its block's number of lines (X001 to X990, block 0 from
//   0000, block 9 up to 9999);
// - block 9 holds one 9900 entry per register code present, no other, and
//   each entry's count equals that code's number of lines;
// - 9999 holds the file's number of lines.
namespace ld::test {

// The problems found, each naming its line ("line 3: ..."); empty when the
// file is well formed.
QStringList checkSpedBytes(const QByteArray& bytes);
// The same for a file on disk; a file that cannot be read is one problem.
QStringList checkSpedFile(const QString& path);

} // namespace ld::test
