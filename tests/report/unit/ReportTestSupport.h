#pragma once

#include <QDir>
#include <QString>

#include <ostream>

// Lets GoogleTest print QStrings as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace ld::report::test {

// The source tree's tests/report folder (templates; golden files are in its
// golden/ folder, compared with tests/support/Golden.h).
QDir testDataRoot();

} // namespace ld::report::test
