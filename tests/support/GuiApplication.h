#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace ld::test {

// A QGuiApplication for the database tests that paint reports (fonts and
// pictures need one); kept for the whole run.
inline void ensureGuiApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "ld_tests";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

} // namespace ld::test
