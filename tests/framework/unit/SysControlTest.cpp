/*
 * Runs TsysControl against real files in temporary installation trees. A test points the object at
 * its tree and calls LoadConfig, which reads the shared file or falls back to one beside the
 * executable; SaveToIni or the destructor then writes the shared file. Several tests therefore put
 * the object in an inner block and check the disk after it closes, while others switch the
 * write-back off. Messages go to a recording presenter that outlives the object, so those from the
 * destructor are caught too. The last tests cover period dates, text limits, property lists and
 * the process-wide instance without any file.
 */
#include "framework/session/SysControl.h"

#include "framework/base/Scramble.h"
#include "framework/base/SystemInfo.h"
#include "platform/IniFile.h"
#include "platform/Win1252.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>

using namespace ld;
using namespace ld::fw;

namespace {

// An installation tree of its own: <tmp>/root/ with bin/ (the executable's
// folder) and, unless told otherwise, the shared folder KeldaRovevozo/.
class Installation {
public:
  // Passing false leaves out the shared folder, and with it the place where settings are saved.
  explicit Installation(bool withSharedFolder = true) {
    QDir().mkpath(bin());
    if (withSharedFolder) QDir().mkpath(sharedDir());
  }
  // The trailing slash is required, because the other paths are made by appending to this one.
  QString root() const { return m_tmp.path() + QStringLiteral("/root/"); }
  QString bin() const { return root() + QStringLiteral("bin/"); }
  QString sharedDir() const { return root() + QStringLiteral("KeldaRovevozo/"); }
  // The shared file and the one beside the executable have the same name and differ in folder
  // alone.
  QString sharedFile() const { return sharedDir() + QStringLiteral("Davazedu.ini"); }
  QString exeFile() const { return bin() + QStringLiteral("Davazedu.ini"); }

  // Call this before LoadConfig. Without it the object would derive the installation root from the
  // current directory of the test process.
  void point(TsysControl& control) const {
    control.setInstallRoot(root());
    control.setExecutableDir(bin());
  }
  // The section header is put in front, so callers pass just the "key=value" lines.
  void writeShared(const QString& body) const {
    win1252::writeFile(sharedFile(), QStringLiteral("[Davazedu]\n") + body);
  }

private:
  // Deletes the whole tree on destruction. The Installation must therefore be declared before a
  // TsysControl that saves in its destructor, so that it is destroyed after it.
  QTemporaryDir m_tmp;
};

// The mask keeps the read, write and execute bits and drops special bits such as set-user-ID, so
// the result can be compared directly with kOwnerOnly.
std::filesystem::perms modeOf(const QString& path) {
  return std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::all;
}

constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// A failed load is reported together with its path, but the test goes on with whatever the object
// then holds.
IniFile readIni(const QString& path) {
  IniFile ini;
  EXPECT_TRUE(ini.load(path)) << path.toStdString();
  return ini;
}

QString sectionValue(const IniFile& ini, const char* key) {
  return ini.value(QStringLiteral("Davazedu"), QLatin1String(key));
}

// Restores an environment variable when it goes out of scope.
class EnvGuard {
public:
  // Whether the variable existed is recorded separately, because an unset variable and an empty
  // one both read as empty text.
  EnvGuard(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
    // The old value has to be read before the next line overwrites it.
    m_old = qgetenv(name);
    qputenv(name, value);
  }
  // A variable that did not exist before is removed again; setting it to an empty text would leave
  // it defined.
  ~EnvGuard() {
    if (m_had)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }

private:
  // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

} // namespace

// No configuration anywhere: an empty file beside the executable, every
// default, and at the end the shared file with the keys in their order.
TEST(SysControl, FirstRunCreatesEmptyFileBesideExecutableThenSavesSharedFile) {
  Installation inst;
  test::RecordingPresenter presenter;
  const QDate today = QDate::currentDate();
  {
    // The inner block ends the object's life, and it is the destructor that writes the shared file
    // checked below.
    TsysControl control;
    inst.point(control);
    control.LoadConfig();

    EXPECT_EQ(control.configFileName(), QDir::toNativeSeparators(inst.exeFile()));
    ASSERT_TRUE(QFileInfo::exists(inst.exeFile()));
    EXPECT_EQ(QFileInfo(inst.exeFile()).size(), 0);
    EXPECT_EQ(modeOf(inst.exeFile()), kOwnerOnly);
    // Loading alone does not create the shared file; it appears when the session ends.
    EXPECT_FALSE(QFileInfo::exists(inst.sharedFile()));

    EXPECT_EQ(control.ServerName, QStringLiteral("Davazedu"));
    EXPECT_EQ(control.LogName, QStringLiteral("KeldaDoravive"));
    EXPECT_EQ(control.DatabasePassword, QStringLiteral("plumtrees"));
    EXPECT_TRUE(control.DatabaseUser.isEmpty());
    EXPECT_EQ(control.Ano, today.year());
    EXPECT_EQ(control.Mes, today.month());
    EXPECT_EQ(control.Empresa, 0);
    EXPECT_EQ(control.Estabelecimento, 0);
    // The defaults for both separators come from the system, so they are asked for here and not
    // written as fixed characters.
    EXPECT_EQ(control.DecimalSeparator, TsysControl::systemDecimalSeparator());
    EXPECT_EQ(control.ThousandSeparator, TsysControl::systemThousandSeparator());
    EXPECT_TRUE(control.Reports.isEmpty());
    EXPECT_TRUE(control.AlertaBackup);
    EXPECT_TRUE(control.AlertaAtualizacao);
    EXPECT_FALSE(control.MultiAlias);
    EXPECT_FALSE(control.MultiAliasWeb);

    // What the session changes during the run is what the next run offers.
    control.Login = QStringLiteral("ana");
    control.Empresa = 3;
    control.Estabelecimento = 2;
    control.Ano = 2024;
    control.Mes = 2;
    control.AlertaBackup = false;
  }
  EXPECT_TRUE(presenter.calls().empty());
  // The settings were read by way of the file beside the executable but saved to the shared one,
  // so the former is still empty.
  EXPECT_EQ(QFileInfo(inst.exeFile()).size(), 0);
  ASSERT_TRUE(QFileInfo::exists(inst.sharedFile()));
  EXPECT_EQ(modeOf(inst.sharedFile()), kOwnerOnly);

  const IniFile ini = readIni(inst.sharedFile());
  EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Davazedu")});
  QStringList keys = ini.keys(QStringLiteral("Davazedu"));
  // Stops the test before an element is accessed in a list that is too short. The count includes
  // the scrambled key.
  ASSERT_EQ(keys.size(), 27);
  // The second key is the scrambled password key.
  EXPECT_NE(keys[1].compare(QStringLiteral("DatabasePassword"), Qt::CaseInsensitive), 0);
  // The scrambled name is replaced with a marker so that the other 26 names and their order can be
  // compared in one step.
  keys[1] = QStringLiteral("<password>");
  const QStringList expectedOrder =
      QStringLiteral(
          "LoginServerName <password> ServerName LogName DecimalSeparator ThousandSeparator Station Login "
          "Empresa Estabelecimento Ano Mes Security Shell Plugins ErrorLog WindowWallpaper VantorPaper SGDB "
          "Reports MultiAlias MultiAliasWeb DiretorioMagneticos AlertaBackup AlertaAtualizacao HostName "
          "HostPath")
          .split(QLatin1Char(' '));
  EXPECT_EQ(keys, expectedOrder);
  // The session left Reports empty, yet the file receives the default folder under the
  // installation root, without a final separator. Reading adds the separator, which is why the
  // next run shows the same folder ending in one.
  EXPECT_EQ(sectionValue(ini, "Reports"),
            QDir::toNativeSeparators(inst.root() + QStringLiteral("KeldaRovevozo/Reports")));
  EXPECT_EQ(sectionValue(ini, "ServerName"), QStringLiteral("Davazedu"));
  // Flags are stored as digits: false is written as 0 and true as 1.
  EXPECT_EQ(sectionValue(ini, "AlertaBackup"), QStringLiteral("0"));
  EXPECT_EQ(sectionValue(ini, "AlertaAtualizacao"), QStringLiteral("1"));

  // The next run reads the shared file.
  TsysControl next;
  inst.point(next);
  next.LoadConfig();
  EXPECT_EQ(next.configFileName(), QDir::toNativeSeparators(inst.sharedFile()));
  EXPECT_EQ(next.Login, QStringLiteral("ana"));
  EXPECT_EQ(next.Empresa, 3);
  EXPECT_EQ(next.Estabelecimento, 2);
  // The saved year 2024 and month 2 come back as the first of February 2024.
  EXPECT_EQ(next.GetPeriodStart(), QDate(2024, 2, 1));
  EXPECT_FALSE(next.AlertaBackup);
  EXPECT_EQ(next.DatabasePassword, QStringLiteral("plumtrees"));
  EXPECT_EQ(next.Reports, QDir::toNativeSeparators(inst.root() + QStringLiteral("KeldaRovevozo/Reports/")));
  // Nothing is checked after this point, so the second object need not rewrite the file when it
  // goes out of scope.
  next.setWriteBackOnDestroy(false);
}

TEST(SysControl, WithoutSharedFolderNothingIsWrittenAndNothingShown) {
  Installation inst(false);
  test::RecordingPresenter presenter;
  {
    TsysControl control;
    inst.point(control);
    control.LoadConfig();
    // Without the folder saving returns false and shows no message. The destructor makes no noise
    // about it either, as the checks after the block confirm.
    EXPECT_FALSE(control.SaveToIni());
  }
  EXPECT_TRUE(presenter.calls().empty());
  // Saving must not create the missing folder by itself.
  EXPECT_FALSE(QFileInfo::exists(inst.sharedDir()));
  EXPECT_EQ(QFileInfo(inst.exeFile()).size(), 0);
}

// A configuration file that cannot be written ends the program after one
// message. A directory in the file's place refuses writing even to root.
TEST(SysControl, UnwritableConfigurationEndsProgramAfterOneMessage) {
  Installation inst;
  // Creates a folder under the very name that the configuration file should have.
  ASSERT_TRUE(QDir().mkpath(inst.exeFile()));
  // The message names the user, so the variable is set to a known value for the comparison.
  EnvGuard user("USER", "contador");
  test::RecordingPresenter presenter;
  {
    TsysControl control;
    inst.point(control);
    // A plain try block is used because the exception's own text and exit code are examined as
    // well as its type.
    try {
      control.LoadConfig();
      // FAIL leaves the test function at once, so this line is reached only when no exception was
      // thrown.
      FAIL() << "LoadConfig did not end the program";
    } catch (const EProgramEnd& end) {
      ASSERT_EQ(presenter.calls().size(), 1u);
      const QString shown = presenter.calls().front().text;
      const QString expectedStart =
          QStringLiteral("\n\nPermissão de escrita insuficiente para o usuário \"contador\" no arquivo \"") +
          QDir::toNativeSeparators(inst.exeFile()) + QStringLiteral("\"\nI/O erro: ");
      EXPECT_TRUE(shown.startsWith(expectedStart)) << shown.toStdString();
      // The wording of the system's error differs between systems, so the test merely requires
      // that some text follows the fixed part.
      EXPECT_GT(shown.size(), expectedStart.size()) << "the system's error text is missing";
      EXPECT_EQ(end.message(), shown);
      EXPECT_NE(end.exitCode(), 0);
    }
    // An object whose loading failed counts as not loaded. Its destructor then neither saves nor
    // adds a second message, as the checks after the block show.
    EXPECT_FALSE(control.isConfigLoaded());
  }
  // Nothing is saved.
  EXPECT_EQ(presenter.calls().size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(inst.sharedFile()));
}

TEST(SysControl, SaveFailureIsShownOnceAndTheRunGoesOn) {
  Installation inst;
  ASSERT_TRUE(QDir().mkpath(inst.sharedFile())); // not a file: the program falls back to its own
  test::RecordingPresenter presenter;
  {
    // Loading succeeds with the file beside the executable. The failure comes in the destructor,
    // when the shared path turns out to be a folder, so the message is expected only after the
    // block.
    TsysControl control;
    inst.point(control);
    control.LoadConfig();
    EXPECT_EQ(control.configFileName(), QDir::toNativeSeparators(inst.exeFile()));
    EXPECT_TRUE(presenter.calls().empty());
  }
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.calls().front().kind, MessageKind::Error);
  EXPECT_TRUE(presenter.calls().front().text.contains(QDir::toNativeSeparators(inst.sharedFile())));
}

// Defaults and the rules applied after reading, one key at a time.
TEST(SysControl, ReadingRulesTable) {
  const QDate today = QDate::currentDate();
  // 300 characters are more than the limit of 254 that applies to Login, but DiretorioMagneticos
  // must take all of them.
  const QString longText(300, QLatin1Char('x'));
  struct Case {
    QString line;
    std::function<void(const TsysControl&)> check;
  };
  // Values out of range fall back and are not clipped: month 13 gives the current month, not 12,
  // and SGDB 300 gives 0, not 300 modulo 256, which is 44. A negative Empresa is kept while a
  // negative Estabelecimento becomes 0. For AlertaBackup, "sim" is not a number, so the default of
  // true stays.
  const std::vector<Case> cases = {
      {"Mes=13", [&](const TsysControl& c) { EXPECT_EQ(c.Mes, today.month()); }},
      {"Mes=0", [&](const TsysControl& c) { EXPECT_EQ(c.Mes, today.month()); }},
      {"Mes=-3", [&](const TsysControl& c) { EXPECT_EQ(c.Mes, today.month()); }},
      {"Mes=12", [](const TsysControl& c) { EXPECT_EQ(c.Mes, 12); }},
      {"Ano=0", [&](const TsysControl& c) { EXPECT_EQ(c.Ano, today.year()); }},
      {"Ano=1999", [](const TsysControl& c) { EXPECT_EQ(c.Ano, 1999); }},
      {"Ano=70000", [&](const TsysControl& c) { EXPECT_EQ(c.Ano, today.year()); }},
      {"DecimalSeparator=;",
       [](const TsysControl& c) { EXPECT_EQ(c.DecimalSeparator, TsysControl::systemDecimalSeparator()); }},
      {"DecimalSeparator=,",
       [](const TsysControl& c) { EXPECT_EQ(c.DecimalSeparator, QStringLiteral(",")); }},
      {"ThousandSeparator=.",
       [](const TsysControl& c) { EXPECT_EQ(c.ThousandSeparator, QStringLiteral(".")); }},
      {"ThousandSeparator=' '",
       [](const TsysControl& c) { EXPECT_EQ(c.ThousandSeparator, TsysControl::systemThousandSeparator()); }},
      {"Reports=/srv/rel", [](const TsysControl& c) { EXPECT_EQ(c.Reports, QStringLiteral("/srv/rel/")); }},
      {"Reports=/srv/rel/", [](const TsysControl& c) { EXPECT_EQ(c.Reports, QStringLiteral("/srv/rel/")); }},
      {"ServerName=Filial", [](const TsysControl& c) { EXPECT_EQ(c.ServerName, QStringLiteral("Filial")); }},
      {"LoginServerName=sysdba",
       [](const TsysControl& c) { EXPECT_EQ(c.DatabaseUser, QStringLiteral("sysdba")); }},
      {"Empresa=-5", [](const TsysControl& c) { EXPECT_EQ(c.Empresa, -5); }},
      {"Empresa=abc", [](const TsysControl& c) { EXPECT_EQ(c.Empresa, 0); }},
      {"Estabelecimento=-1", [](const TsysControl& c) { EXPECT_EQ(c.Estabelecimento, 0); }},
      {"Station=65535", [](const TsysControl& c) { EXPECT_EQ(c.Station, 65535); }},
      {"SGDB=4", [](const TsysControl& c) { EXPECT_EQ(c.SGDB, 4); }},
      {"SGDB=300", [](const TsysControl& c) { EXPECT_EQ(c.SGDB, 0); }},
      {"MultiAlias=2", [](const TsysControl& c) { EXPECT_TRUE(c.MultiAlias); }},
      {"MultiAliasWeb=1", [](const TsysControl& c) { EXPECT_TRUE(c.MultiAliasWeb); }},
      {"AlertaBackup=0", [](const TsysControl& c) { EXPECT_FALSE(c.AlertaBackup); }},
      {"AlertaBackup=sim", [](const TsysControl& c) { EXPECT_TRUE(c.AlertaBackup); }},
      {"AlertaAtualizacao=0", [](const TsysControl& c) { EXPECT_FALSE(c.AlertaAtualizacao); }},
      {"Login=" + longText, [](const TsysControl& c) { EXPECT_EQ(c.Login.size(), 254); }},
      {"DiretorioMagneticos=" + longText,
       [](const TsysControl& c) { EXPECT_EQ(c.DiretorioMagneticos.size(), 300); }},
      {"HostPath=/dados/cont.fdb",
       [](const TsysControl& c) { EXPECT_EQ(c.HostPath, QStringLiteral("/dados/cont.fdb")); }},
  };
  for (const Case& testCase : cases) {
    // Shortens the label, since two of the cases hold 300 filler characters.
    SCOPED_TRACE(testCase.line.left(40).toStdString());
    // Each case gets a new tree and a new object, so one key is tested with all the others at
    // their defaults.
    Installation inst;
    inst.writeShared(testCase.line + QLatin1Char('\n'));
    TsysControl control;
    inst.point(control);
    control.LoadConfig();
    testCase.check(control);
    // Without this each case would also save its settings in the destructor, which is not the
    // subject of this table.
    control.setWriteBackOnDestroy(false);
  }
}

// The file's own reports folder goes back unchanged even when the session
// replaced it (multi-client runs do); other sections and keys survive.
TEST(SysControl, SaveKeepsConfiguredReportsFolderAndTheRestOfTheFile) {
  Installation inst;
  // The extra section and the key Extra are unknown to the program; they are there to show that
  // saving edits the existing file and does not replace it.
  win1252::writeFile(inst.sharedFile(),
                     QStringLiteral("[Outra]\nChave=1\n[Davazedu]\nReports=/srv/rel\nExtra=x\n"));
  test::RecordingPresenter presenter;
  TsysControl control;
  inst.point(control);
  control.LoadConfig();
  // Stands for a folder chosen for this session. It must not reach the file.
  control.Reports = QStringLiteral("/work/0042Reports/");
  control.Login = QStringLiteral("maria");
  ASSERT_TRUE(control.SaveToIni());
  // The explicit save above is the one under test, so the second one in the destructor is switched
  // off.
  control.setWriteBackOnDestroy(false);

  // Saving puts the configured folder into the file but leaves the session's value in memory as it
  // was.
  EXPECT_EQ(control.Reports, QStringLiteral("/work/0042Reports/"));
  const IniFile ini = readIni(inst.sharedFile());
  // The separator was added when "/srv/rel" was read, so that form is written back.
  EXPECT_EQ(sectionValue(ini, "Reports"), QStringLiteral("/srv/rel/"));
  EXPECT_EQ(sectionValue(ini, "Login"), QStringLiteral("maria"));
  EXPECT_EQ(sectionValue(ini, "Extra"), QStringLiteral("x"));
  EXPECT_EQ(ini.value(QStringLiteral("Outra"), QStringLiteral("Chave")), QStringLiteral("1"));
  EXPECT_TRUE(presenter.calls().empty());
}

// The password and its key are written scrambled (as hexadecimal digits of
// the scrambled bytes), never in clear, into an owner-only file.
TEST(SysControl, DatabasePasswordIsStoredScrambledInOwnerOnlyFile) {
  Installation inst;
  inst.writeShared(QStringLiteral("Login=ze\n"));
  // The file is opened to group and others first. The owner-only mode found later thus shows that
  // saving narrows the permissions of an existing file.
  QFile::setPermissions(inst.sharedFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // Edge blanks, "=", and characters whose scrambled bytes are a line
  // feed and a blank must all come back.
  const QString password = QStringLiteral(" sênha=1 \u2030\u0178x ");
  {
    TsysControl control;
    inst.point(control);
    control.LoadConfig();
    // The value is set after loading, so it reaches the file through the destructor.
    control.DatabasePassword = password;
  }
  EXPECT_EQ(modeOf(inst.sharedFile()), kOwnerOnly);
  const QString text = win1252::readFile(inst.sharedFile());
  EXPECT_FALSE(text.contains(QStringLiteral("sênha")));
  EXPECT_FALSE(text.contains(QStringLiteral("plumtrees"), Qt::CaseInsensitive));
  // The plain key name must be missing as well, not just the value.
  EXPECT_FALSE(text.contains(QStringLiteral("Password"), Qt::CaseInsensitive));

  const IniFile ini = readIni(inst.sharedFile());
  // The one key that is not a plain setting name.
  QString key;
  for (const QString& name : ini.keys(QStringLiteral("Davazedu"))) {
    // A name without any letter from G to Z can consist of hexadecimal digits. Each plain setting
    // name has at least one such letter, for example the "n" in "Ano", which leaves the scrambled
    // key.
    if (!name.contains(QRegularExpression(QStringLiteral("[G-Zg-z]")))) key = name;
  }
  ASSERT_FALSE(key.isEmpty());
  const QByteArray stored = QByteArray::fromHex(ini.value(QStringLiteral("Davazedu"), key).toLatin1());
  // Applying the same function to the stored bytes gives back the clear bytes, so it is its own
  // inverse. The comparison uses Windows-1252 bytes, the encoding in which the text was scrambled.
  EXPECT_EQ(ScrambleString(stored), win1252::encode(password));

  TsysControl next;
  inst.point(next);
  next.LoadConfig();
  EXPECT_EQ(next.DatabasePassword, password);
  next.setWriteBackOnDestroy(false);
}

TEST(SysControl, InstallationRootIsParentOfCurrentDirectoryAndSharedFileIsNotCopied) {
  Installation inst;
  inst.writeShared(QStringLiteral("ServerName=Matriz\n"));
  // The current directory belongs to the whole process, so it is kept here and restored after the
  // block; otherwise later tests would run inside a deleted tree.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(inst.bin()));
  {
    TsysControl control;
    // setInstallRoot is deliberately not called: with bin/ as the current directory, the root has
    // to come out as its parent.
    control.setExecutableDir(inst.root());
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, while the current directory is reported resolved.
    EXPECT_EQ(QDir::cleanPath(control.installRoot()),
              QDir::cleanPath(QFileInfo(inst.root()).canonicalFilePath()));
    // File paths are made by appending to the root, so it must end in a separator.
    EXPECT_TRUE(control.installRoot().endsWith(QDir::separator()));
    EXPECT_EQ(QFileInfo(control.GetSharedIniFileName()).canonicalFilePath(),
              QFileInfo(inst.sharedFile()).canonicalFilePath());
    control.LoadConfig();
    EXPECT_EQ(control.ServerName, QStringLiteral("Matriz"));
    control.setWriteBackOnDestroy(false);
  }
  QDir::setCurrent(previous);
  EXPECT_FALSE(QFileInfo::exists(inst.bin() + QStringLiteral("Davazedu.ini")));
}

// The date is computed from the two fields at each call, so changing them is enough and no
// configuration has to be loaded.
TEST(SysControl, GetPeriodStartIsFirstDayOfWorkingMonth) {
  TsysControl control;
  control.Ano = 2024;
  control.Mes = 2;
  EXPECT_EQ(control.GetPeriodStart(), QDate(2024, 2, 1));
  control.Ano = 1999;
  control.Mes = 12;
  EXPECT_EQ(control.GetPeriodStart(), QDate(1999, 12, 1));
}

TEST(SysControl, TextFieldsAreCutTo254Characters) {
  TsysControl control;
  control.HostPath = QString(300, QLatin1Char('p'));
  EXPECT_EQ(control.HostPath.size(), 254);
  control.Title = QString(250, QLatin1Char('t'));
  // 250 characters plus 9 would make 259; the first four of the added ones fit and the rest are
  // dropped.
  control.Title += QStringLiteral("123456789");
  EXPECT_EQ(control.Title.size(), 254);
  // A text that is already full ignores what is appended and raises no error.
  control.Title.append(QStringLiteral("more"));
  EXPECT_EQ(control.Title, QString(250, QLatin1Char('t')) + QStringLiteral("1234"));
  control.TypedPassword = QString(300, QLatin1Char('s')); // a growable text
  EXPECT_EQ(control.TypedPassword.size(), 300);
}

TEST(SysControl, PropertyListsHoldRowAsNameValueLines) {
  TsysControl control;
  // A leftover entry shows that loading replaces the list: OLD must be gone afterwards.
  control.UserProperties.add(QStringLiteral("OLD"), QStringLiteral("1"));
  // Names and values are matched by position, so the row needs one value per name in the same
  // order.
  const auto names = std::make_shared<const QStringList>(
      QStringList{QStringLiteral("ID_USUARIO"), QStringLiteral("PR_Flag"), QStringLiteral("PR_NULL")});
  control.LoadUserProperties(db::Row(names, {db::Value(7), db::Value(QStringLiteral("S")), db::Value()}));

  EXPECT_EQ(
      control.UserProperties.lines(),
      (QStringList{QStringLiteral("ID_USUARIO=7"), QStringLiteral("PR_Flag=S"), QStringLiteral("PR_NULL=")}));
  // Lookups ignore the case of the name, while the lines keep the spelling of the row.
  EXPECT_EQ(control.UserProperties.value(QStringLiteral("pr_flag")), QStringLiteral("S"));
  EXPECT_EQ(control.UserProperties.value(QStringLiteral("id_usuario")), QStringLiteral("7"));
  EXPECT_TRUE(control.UserProperties.value(QStringLiteral("OLD")).isEmpty());
  EXPECT_TRUE(control.UserProperties.value(QStringLiteral("PR_MISSING")).isEmpty());
  // A missing name and a null value both read as empty text, so contains() is needed to find out
  // that a name is absent.
  EXPECT_FALSE(control.UserProperties.contains(QStringLiteral("PR_MISSING")));
  EXPECT_TRUE(control.CompanyProperties.isEmpty());

  // The same names are loaded with other values to show that the two lists do not share storage:
  // the company has N where the user still has S.
  control.LoadCompanyProperties(db::Row(names, {db::Value(1), db::Value(QStringLiteral("N")), db::Value()}));
  EXPECT_EQ(control.CompanyProperties.value(QStringLiteral("PR_FLAG")), QStringLiteral("N"));
  EXPECT_EQ(control.UserProperties.value(QStringLiteral("PR_FLAG")), QStringLiteral("S"));
}

TEST(SysControl, ProcessWideInstanceIsInstalledByScope) {
  // No earlier test may leave an instance installed, or this first check fails.
  EXPECT_FALSE(hasSysControl());
  EXPECT_THROW(sysControl(), std::logic_error);
  // Both objects are declared outside the scopes that install them, so the installed one exists
  // for as long as it can be reached.
  TsysControl outer;
  TsysControl inner;
  {
    ScopedSysControl installOuter(outer);
    EXPECT_EQ(&sysControl(), &outer);
    {
      // A nested scope hides the outer instance, and its end brings that one back. The sequence is
      // outer, inner, outer, none.
      ScopedSysControl installInner(inner);
      EXPECT_EQ(&sysControl(), &inner);
    }
    EXPECT_EQ(&sysControl(), &outer);
  }
  EXPECT_FALSE(hasSysControl());
}
