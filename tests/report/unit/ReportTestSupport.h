#pragma once

#include "tests/support/QStringPrinter.h"
#include <QDir>
#include <QString>

#include <ostream>

namespace ld::report::test {

// The source tree's tests/report folder (templates; golden files are in its
// golden/ folder, compared with tests/support/Golden.h).
QDir testDataRoot();

} // namespace ld::report::test
