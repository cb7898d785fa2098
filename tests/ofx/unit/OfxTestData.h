#pragma once

#include "ofx/AcbrOfx.h"
#include "tests/support/Golden.h"
#include "tests/support/QStringPrinter.h"

#include <QString>

#include <ostream>

namespace ld::ofx::test {

// A statement file of tests/data/ofx.
inline QString dataFile(const QString& name) {
  return ld::test::sourceRoot() + QStringLiteral("/tests/data/ofx/") + name;
}

inline Money amount(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

// The message of the OfxError that reading `bytes` throws (empty when it
// reads), checking that nothing is left behind.
inline QString refusal(const QByteArray& bytes) {
  TACBrOFX ofx;
  ofx.Add();
  try {
    ofx.ImportBytes(bytes, QStringLiteral("extrato.ofx"));
  } catch (const OfxError& e) {
    if (ofx.Count() != 0 || !ofx.AccountID.isEmpty())
      return QStringLiteral("items or header left after: ") + QString::fromStdString(e.what());
    return QString::fromStdString(e.what());
  }
  return {};
}

} // namespace ld::ofx::test
