#include "ReportTestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Fonts and painting need a QGuiApplication; the offscreen platform serves.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_tests";
    static char* argv[] = {name, nullptr};
    m_app = new QGuiApplication(argc, argv);
  }

private:
  QGuiApplication* m_app = nullptr;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

} // namespace

namespace ld::report::test {

QDir testDataRoot() {
  QString source = qEnvironmentVariable("LD_SOURCE_DIR");
  if (source.isEmpty()) source = QStringLiteral(LD_TEST_SOURCE_DIR);
  return QDir(source + QStringLiteral("/tests/report"));
}

QString readUtf8(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString compareWithGolden(const QString& goldenName, const QString& actual) {
  const QString path = testDataRoot().filePath(QStringLiteral("golden/") + goldenName);
  if (qEnvironmentVariable("LD_UPDATE_GOLDEN") == u"1") {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(actual.toUtf8());
      file.commit();
    }
    return {};
  }
  const QString expected = readUtf8(path);
  if (expected == actual) return {};
  const QStringList want = expected.split(u'\n');
  const QStringList got = actual.split(u'\n');
  QString diff = QStringLiteral("golden file %1 differs:\n").arg(path);
  for (int i = 0; i < std::max(want.size(), got.size()); ++i) {
    if (want.value(i) == got.value(i)) continue;
    diff += QStringLiteral("line %1\n  expected: [%2]\n  actual:   [%3]\n")
                .arg(i + 1)
                .arg(want.value(i), got.value(i));
  }
  return diff;
}

} // namespace ld::report::test
