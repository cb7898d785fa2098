/*
 * Checks the INI-backed settings registry against real files in a temporary folder. The fixture
 * points LD_REGISTRY_FILE into that folder, so each Registry built without a path works on the
 * same test file. Objects in one test share nothing but that file, which is why a second object is
 * used to prove what the first one stored. Keys must be opened, with true to create them, before
 * values are written. The last test replaces objects by two processes that compete for one file.
 */
#include "platform/Registry.h"
#include "tests/support/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using ld::Registry;

namespace {

// Sets (or unsets, with nullopt) an environment variable for one scope.
class ScopedEnv {
public:
  // Members are initialised before the body runs, so the old state is captured before the variable
  // changes. The name is kept as a pointer and must outlive the object; string literals do.
  ScopedEnv(const char* name, std::optional<QString> value)
      : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
    if (value)
      qputenv(name, value->toLocal8Bit());
    else
      qunsetenv(name);
  }
  // An unset variable and an empty one both give an empty m_old; m_had tells them apart, so a
  // variable that was unset does not come back as empty.
  ~ScopedEnv() {
    if (m_had)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

const QString kFormMain = QStringLiteral("\\Software\\Vantor\\Davazedu\\FormMain");

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir m_dir;
  // Must stay below m_dir: its initialiser uses the folder, and being destroyed first it restores
  // the variable before the folder goes. Nothing here creates "sub", so the tests that write also
  // need Registry to make the parent folder.
  ScopedEnv m_env{"LD_REGISTRY_FILE", m_dir.filePath(QStringLiteral("sub/registry.ini"))};
};

} // namespace

TEST_F(RegistryTest, FileLocation) {
  EXPECT_EQ(Registry().filePath(), path("sub/registry.ini"));
  // An explicit path wins even while the environment variable is set.
  EXPECT_EQ(Registry(path("other.ini")).filePath(), path("other.ini"));
  {
    // Takes the fixture's override away, otherwise XDG_CONFIG_HOME would not decide the result.
    ScopedEnv noOverride("LD_REGISTRY_FILE", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", m_dir.path());
    EXPECT_EQ(Registry::defaultFilePath(), path("Vantor/registry.ini"));
    // A relative XDG_CONFIG_HOME is ignored in favour of .config. This object stacks on config for
    // the same variable; reverse destruction puts back config's value first, then the original.
    ScopedEnv relative("XDG_CONFIG_HOME", QStringLiteral("relative/dir"));
    EXPECT_TRUE(Registry::defaultFilePath().endsWith(QStringLiteral("/.config/Vantor/registry.ini")));
  }
}

TEST_F(RegistryTest, WritesReachTheFileAtOnce) {
  Registry writer;
  // With false a missing key is only reported, not created; the next call creates it.
  EXPECT_FALSE(writer.openKey(kFormMain, false));
  ASSERT_TRUE(writer.openKey(kFormMain, true));
  writer.writeString(QStringLiteral("Caption"), QString::fromUtf8("Ação 文"));
  writer.writeInteger(QStringLiteral("Interval"), -30);
  writer.writeBool(QStringLiteral("TimerEnabled"), true);

  // The writer is still alive with its key open, so the content cannot come from a save made on
  // closing or destruction.
  QFile file(path("sub/registry.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()),
            QString::fromUtf8("[Software\\Vantor\\Davazedu\\FormMain]\n"
                              "Caption=Ação 文\nInterval=-30\nTimerEnabled=1\n"));

  Registry reader;
  // Lower case throughout: keys and value names match without regard to case.
  ASSERT_TRUE(reader.openKey(QStringLiteral("\\software\\vantor\\davazedu\\formmain"), false));
  EXPECT_EQ(reader.currentPath(), kFormMain); // the spelling of the file
  EXPECT_EQ(reader.readString(QStringLiteral("caption")), QString::fromUtf8("Ação 文"));
  EXPECT_EQ(reader.readInteger(QStringLiteral("Interval"), 0), -30);
  EXPECT_TRUE(reader.readBool(QStringLiteral("TimerEnabled"), false));
}

TEST_F(RegistryTest, ReadsFallBackToDefaults) {
  Registry registry;
  // Reading with no key open gives the default, whereas writing in that state throws.
  EXPECT_EQ(registry.readString(QStringLiteral("X"), QStringLiteral("none")), QStringLiteral("none"));
  ASSERT_TRUE(registry.openKey(kFormMain, true));
  registry.writeString(QStringLiteral("Text"), QStringLiteral("abc"));
  registry.writeString(QStringLiteral("Word"), QStringLiteral("False"));
  EXPECT_EQ(registry.readInteger(QStringLiteral("Text"), 7), 7);
  EXPECT_EQ(registry.readInteger(QStringLiteral("Missing"), 7), 7);
  // "abc" is neither a number nor a truth value, so the default true comes back. "False" below is
  // understood, and its default is true so that the result can only come from the stored text.
  EXPECT_TRUE(registry.readBool(QStringLiteral("Text"), true));
  EXPECT_FALSE(registry.readBool(QStringLiteral("Word"), true));
  EXPECT_FALSE(registry.readBool(QStringLiteral("Missing"), false));
}

TEST_F(RegistryTest, KeyPaths) {
  Registry registry;
  ASSERT_TRUE(registry.openKey(kFormMain, true));
  EXPECT_TRUE(registry.keyExists(QStringLiteral("\\Software\\Vantor"))); // has a subkey
  EXPECT_FALSE(registry.keyExists(QStringLiteral("\\Software\\Vant")));  // a prefix is not a key
  EXPECT_FALSE(registry.keyExists(QStringLiteral("\\")));

  registry.closeKey();
  EXPECT_TRUE(registry.currentPath().isEmpty());
  // Exists only as the parent of FormMain. The trailing backslash here and the doubled one below
  // are dropped; a leading backslash makes a path absolute.
  ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Vantor\\"), false));
  ASSERT_TRUE(registry.openKey(QStringLiteral("Davazedu\\\\FormMain"), false)); // relative to the open key
  EXPECT_EQ(registry.currentPath(), kFormMain);
  ASSERT_TRUE(registry.openKey(QStringLiteral("Fonts"), true));
  EXPECT_EQ(registry.currentPath(), kFormMain + QStringLiteral("\\Fonts"));
}

TEST_F(RegistryTest, ObjectsDoNotUndoEachOthersWrites) {
  Registry first;
  Registry second;
  ASSERT_TRUE(first.openKey(kFormMain, true));
  ASSERT_TRUE(second.openKey(QStringLiteral("\\Software\\Vantor\\Manad"), true));
  // Both keys were opened before either write. If second saved the content it knew at opening, its
  // write would drop Left=10.
  first.writeInteger(QStringLiteral("Left"), 10);
  second.writeString(QStringLiteral("Iniciocontrato"), QStringLiteral("01/01/2020"));

  Registry reader;
  ASSERT_TRUE(reader.openKey(kFormMain, false));
  EXPECT_EQ(reader.readInteger(QStringLiteral("Left"), 0), 10);
  ASSERT_TRUE(reader.openKey(QStringLiteral("\\Software\\Vantor\\Manad"), false));
  EXPECT_EQ(reader.readString(QStringLiteral("Iniciocontrato")), QStringLiteral("01/01/2020"));
}

TEST_F(RegistryTest, DeleteValue) {
  Registry registry;
  ASSERT_TRUE(registry.openKey(kFormMain, true));
  registry.writeInteger(QStringLiteral("Top"), 5);
  EXPECT_TRUE(registry.valueExists(QStringLiteral("top")));
  EXPECT_TRUE(registry.deleteValue(QStringLiteral("TOP")));
  EXPECT_FALSE(registry.deleteValue(QStringLiteral("Top")));
  EXPECT_FALSE(registry.valueExists(QStringLiteral("Top")));
  Registry reader;
  ASSERT_TRUE(reader.openKey(kFormMain, false)); // the key stays, empty
  EXPECT_FALSE(reader.valueExists(QStringLiteral("Top")));
}

TEST_F(RegistryTest, WritingWithoutAnOpenKeyThrows) {
  Registry registry;
  EXPECT_THROW(registry.writeString(QStringLiteral("A"), QStringLiteral("b")), std::logic_error);
  EXPECT_THROW(registry.deleteValue(QStringLiteral("A")), std::logic_error);
  ASSERT_TRUE(registry.openKey(kFormMain, true));
  // A name with "=" is refused because the file separates name and value by that sign: "A=B=b"
  // could be read back as value "B=b" under the name A.
  EXPECT_THROW(registry.writeString(QStringLiteral("A=B"), QStringLiteral("b")), std::invalid_argument);
}

// Two programs writing different keys of one registry file at the same time:
// each write reloads, changes and saves the file, so without the lock one
// program's save drops the other's keys written in between.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kKeys = 60;
  const QString file = path("shared.ini");
  const QStringList prefixes{QStringLiteral("\\Software\\Vantor\\A"),
                             QStringLiteral("\\Software\\Vantor\\B")};
  // QProcess can be neither copied nor moved, so the vector holds pointers.
  std::vector<std::unique_ptr<QProcess>> writers;
  for (const QString& prefix : prefixes) {
    auto& p = writers.emplace_back(std::make_unique<QProcess>());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // start() does not wait for the writer to end, so both run together; waiting inside this loop
    // would run them one after the other and test nothing.
    p->start(QStringLiteral(LD_REGISTRY_WRITER), {file, prefix, QString::number(kKeys)});
  }
  for (auto& p : writers) {
    ASSERT_TRUE(p->waitForFinished(120000));
    ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p->exitCode(), 0);
  }

  Registry reader(file);
  int missing = 0;
  for (const QString& prefix : prefixes) {
    for (int i = 0; i < kKeys; ++i) {
      const QString key = prefix + QStringLiteral("\\K") + QString::number(i);
      // The default -1 equals no i from 0 to 59, so a missing value counts as lost just like a
      // wrong one. Key K17, for example, must hold N=17.
      if (!reader.openKey(key, false) || reader.readInteger(QStringLiteral("N"), -1) != i) {
        ADD_FAILURE() << "lost: " << key.toStdString();
        // Five losses are enough to show the failure without flooding the output.
        if (++missing == 5) return;
      }
    }
  }
}
