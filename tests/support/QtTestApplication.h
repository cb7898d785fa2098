#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// The QApplication of a widget test executable. It is created on first use
// and destroyed when the test run ends, before the program's static objects
// go (a QApplication destroyed among them crashes in Qt's own clean-up).
// Only for test executables that link Qt Widgets.
namespace ld::test {

class QtTestApplication : public ::testing::Environment {
public:
  static void ensure() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    application() = std::make_unique<QApplication>(argc, argv);
  }

  void TearDown() override { application().reset(); }

private:
  static std::unique_ptr<QApplication>& application() {
    static std::unique_ptr<QApplication> instance;
    return instance;
  }
};

// Registered once per executable, whichever test files include this header.
inline ::testing::Environment* const qtTestApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtTestApplication);

} // namespace ld::test
