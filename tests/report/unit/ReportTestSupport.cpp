/*
 * Creates the Qt GUI application the report tests need and locates their data folder.
 */
#include "ReportTestSupport.h"

#include "tests/support/Golden.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Fonts and painting need a QGuiApplication; the offscreen platform serves.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    // Must be set before the application is constructed; a platform already chosen in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_tests";
    static char* argv[] = {name, nullptr};
    m_app = new QGuiApplication(argc, argv);
  }

private:
  QGuiApplication* m_app = nullptr;
};

// The initialiser does the work: it registers the environment before main starts, and googletest
// then owns the object.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

} // namespace

namespace ld::report::test {

QDir testDataRoot() {
  return QDir(ld::test::sourceRoot() + QStringLiteral("/tests/report"));
}

} // namespace ld::report::test
