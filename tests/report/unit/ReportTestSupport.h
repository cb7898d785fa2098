#pragma once

#include <QDir>
#include <QString>

#include <ostream>

// Lets GoogleTest print QStrings as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace ld::report::test {

// The source tree's tests/report folder (golden files, templates).
QDir testDataRoot();
// Reads a UTF-8 file; empty when missing.
QString readUtf8(const QString& path);
// Compares text with a golden file under tests/report/golden; with
// LD_UPDATE_GOLDEN=1 in the environment the golden file is rewritten instead.
// Returns an empty string when equal, otherwise a readable line diff.
QString compareWithGolden(const QString& goldenName, const QString& actual);

} // namespace ld::report::test
