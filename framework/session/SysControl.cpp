/*
 * Loads the session's settings from an INI file, holds them in public fields while the program
 * runs and writes them back when the object is destroyed. LoadConfig picks the file and
 * LoadFromIni fills the fields, with defaults for values that are absent or out of range;
 * SaveToIni and writeSettings go the other way under the same key names, into the shared file. The
 * database password and its key are scrambled on the way out and the password is unscrambled on
 * the way in. A process-wide pointer, set by ScopedSysControl and read through sysControl, gives
 * other code access to the object without owning it.
 */
#include "framework/session/SysControl.h"

#include "framework/base/Messages.h"
#include "framework/base/Scramble.h"
#include "framework/base/StrUtils.h"
#include "framework/base/SystemInfo.h"
#include "platform/IniFile.h"
#include "platform/Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace ld::fw {

namespace {

TsysControl* g_control = nullptr;

// The database administrator's password when the file holds none. It is only
// a default: the file's value always wins.
const QLatin1String kDefaultDatabasePassword{"plumtrees"};
// The password's key, before scrambling.
const QLatin1String kPasswordKeyName{"DatabaseAdminPassword"};
const QLatin1String kDefaultLogName{"KeldaDoravive"};

// The password and its key are stored as the hexadecimal digits of their
// scrambled Windows-1252 bytes: a scrambled text may hold line breaks or edge
// blanks that a line-based file would not keep.
QString scrambledForFile(const QString& text) {
  return QString::fromLatin1(ScrambleString(win1252::encode(text)).toHex().toUpper());
}

// The text back from its stored form. *ok is false (and the result empty)
// when the stored form is not an even run of hexadecimal digits.
QString unscrambledFromFile(const QString& stored, bool* ok) {
  *ok = stored.size() % 2 == 0;
  // fromHex skips characters that are not hexadecimal digits, so without this check a damaged
  // value would decode to some other password instead of being refused.
  for (QChar ch : stored) {
    const char16_t c = ch.unicode();
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))) *ok = false;
  }
  if (!*ok) return QString();
  // The same ScrambleString call serves both directions, so a stored password can be read back
  // only while applying it twice gives the original bytes.
  return win1252::decode(ScrambleString(QByteArray::fromHex(stored.toLatin1())));
}

// LoadFromIni and writeSettings both find the password under this key. A change to
// kPasswordKeyName, ScrambleString or the encoding can make passwords stored earlier unfindable,
// and loading then falls back to the default.
QString passwordKey() {
  return scrambledForFile(kPasswordKeyName);
}

// A whole number of the file within [low, high]; anything else (absent, not a
// number, out of range) gives the default.
template <class T> T readNumber(const IniFile& ini, const QString& section, const char* key, T defaultValue) {
  bool ok = false;
  const qlonglong number = ini.value(section, QLatin1String(key)).toLongLong(&ok, 10);
  // The limits are compared as 64-bit numbers before the cast, so a value too large is rejected
  // and not wrapped: for a uint16_t, 70000 gives the default where a bare cast would give 4464.
  if (!ok || number < static_cast<qlonglong>(std::numeric_limits<T>::min()) ||
      number > static_cast<qlonglong>(std::numeric_limits<T>::max())) {
    return defaultValue;
  }
  return static_cast<T>(number);
}

// "1"/"0" in the file; any non-zero number is true, anything else the default.
bool readBool(const IniFile& ini, const QString& section, const char* key, bool defaultValue) {
  bool ok = false;
  const qlonglong number = ini.value(section, QLatin1String(key)).toLongLong(&ok, 10);
  return ok ? number != 0 : defaultValue;
}

QString readText(const IniFile& ini, const QString& section, const char* key,
                 const QString& defaultValue = QString()) {
  return ini.value(section, QLatin1String(key), defaultValue);
}

// Only a comma or a point passes. A locale that groups digits with a blank, for example, gets the
// fallback.
QString separatorOr(const QString& value, const QString& fallback) {
  return value == QLatin1String(",") || value == QLatin1String(".") ? value : fallback;
}

QString boolText(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString withTrailingSeparator(const QString& path) {
  return path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator()) ? path
                                                                             : path + QDir::separator();
}

QString writeAccessMessage(const QString& fileName, const QString& errorText) {
  return QStringLiteral("\n\nPermissão de escrita insuficiente para o usuário \"") + GetWindowsUserName() +
         QStringLiteral("\" no arquivo \"") + fileName + QStringLiteral("\"\nI/O erro: ") + errorText;
}

} // namespace

// --- ShortText ---------------------------------------------------------------

ShortText& ShortText::operator=(const QString& text) {
  QString::operator=(text.left(kMaxLength));
  return *this;
}

ShortText& ShortText::operator=(QString&& text) {
  QString::operator=(std::move(text));
  cut();
  return *this;
}

// The texts are joined first and the tail is cut afterwards: 250 characters plus 10 leave 254,
// without the last 6 of the new text.
ShortText& ShortText::append(const QString& text) {
  QString::append(text);
  cut();
  return *this;
}

void ShortText::cut() {
  if (size() > kMaxLength) truncate(kMaxLength);
}

// --- PropertyList ------------------------------------------------------------

void PropertyList::loadRow(const db::Row& row) {
  m_items.clear();
  for (int i = 0; i < row.size(); ++i)
    m_items.emplace_back(row.name(i), row.value(i).toString());
}

// An empty result means either a missing name or an empty value; contains tells them apart.
QString PropertyList::value(const QString& name) const {
  for (const auto& [itemName, itemValue] : m_items) {
    if (itemName.compare(name, Qt::CaseInsensitive) == 0) return itemValue;
  }
  return QString();
}

bool PropertyList::contains(const QString& name) const {
  for (const auto& item : m_items) {
    if (item.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QStringList PropertyList::names() const {
  QStringList result;
  for (const auto& item : m_items)
    result.append(item.first);
  return result;
}

QStringList PropertyList::lines() const {
  QStringList result;
  for (const auto& [name, value] : m_items)
    result.append(name + QLatin1Char('=') + value);
  return result;
}

// --- TsysControl -------------------------------------------------------------

TsysControl::TsysControl() = default;

TsysControl::~TsysControl() {
  // Comes before the save, so that nothing called from there can reach the dying object through
  // sysControl.
  if (g_control == this) g_control = nullptr;
  if (!m_loaded || !m_writeBackOnDestroy) return;
  try {
    SaveToIni();
  } catch (...) {
    // SaveToIni reports its own failures; a failing presenter must not
    // escape a destructor.
  }
}

QString TsysControl::installRoot() const {
  if (!m_installRoot.isEmpty()) return QDir::toNativeSeparators(withTrailingSeparator(m_installRoot));
  // The current directory with its last component removed.
  const QString current = QDir::currentPath();
  // Run from /opt/app/bin, the root is /opt/app/. It is worked out anew on each call and follows a
  // change of the current directory unless setInstallRoot fixed it.
  QString parent = QFileInfo(current).path();
  if (parent.isEmpty()) parent = current;
  return QDir::toNativeSeparators(withTrailingSeparator(parent));
}

QString TsysControl::executableDir() const {
  QString dir = m_executableDir;
  if (dir.isEmpty()) {
    // applicationDirPath needs an application object. Before there is one, the link /proc/self/exe
    // tells where the executable is, and the current directory serves when the link cannot be
    // read.
    if (QCoreApplication::instance()) {
      dir = QCoreApplication::applicationDirPath();
    } else {
      std::error_code error;
      const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
      dir = error ? QDir::currentPath() : QString::fromStdString(exe.parent_path().string());
    }
  }
  return QDir::toNativeSeparators(withTrailingSeparator(dir));
}

// SystemName is part of the file name and also names the section, so it has to be final before
// LoadConfig; a later change would send SaveToIni to another file and section.
QString TsysControl::GetSharedIniFileName() const {
  return installRoot() + QStringLiteral("Kelda") + kModuleName + QDir::separator() + SystemName +
         QStringLiteral(".ini");
}

QDate TsysControl::GetPeriodStart() const {
  return QDate(Ano, Mes, 1);
}

QString TsysControl::systemDecimalSeparator() {
  return separatorOr(QLocale::system().decimalPoint(), QStringLiteral("."));
}

QString TsysControl::systemThousandSeparator() {
  const QString fallback =
      systemDecimalSeparator() == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
  return separatorOr(QLocale::system().groupSeparator(), fallback);
}

// Append mode leaves the content of an existing file untouched, and the owner-only permissions
// count only for a file created here. A missing folder makes the open fail, and so throws too.
void TsysControl::CheckWriteAccess(const QString& fileName) const {
  QFile file(fileName);
  // A file created here may later hold the database password: owner only.
  if (file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    file.close();
    return;
  }
  const QString message = writeAccessMessage(fileName, file.errorString());
  // The box is optional but the throw below is not: without a presenter the text travels only
  // inside the exception.
  if (hasMessagePresenter()) {
    MessageRequest request = infoMessageRequest(message);
    request.caption = QCoreApplication::applicationName();
    request.beep = false;
    currentMessagePresenter().present(request);
  }
  throw EProgramEnd(message);
}

void TsysControl::LoadConfig() {
  // The shared file is read where it is; it is never copied elsewhere (it
  // holds the database password).
  const QString shared = GetSharedIniFileName();
  const QFileInfo sharedInfo(shared);
  const QString fileName = sharedInfo.exists() && !sharedInfo.isDir()
                               ? shared
                               : executableDir() + SystemName + QStringLiteral(".ini");
  LoadFromIni(fileName);
  // Set only after LoadFromIni has returned: if a first load throws, m_loaded stays false and the
  // destructor does not write half-read settings back. A direct call of LoadFromIni does not set
  // it either.
  m_configFileName = fileName;
  m_loaded = true;
}

void TsysControl::LoadFromIni(const QString& fileName) {
  // Creates a missing file, so the load below finds an empty one and the settings take their
  // defaults.
  CheckWriteAccess(fileName);

  IniFile ini;
  ini.load(fileName);
  const QString section = SystemName;
  const QDate today = QDate::currentDate();

  DatabaseUser = readText(ini, section, "LoginServerName");
  DatabasePassword = kDefaultDatabasePassword;
  if (ini.hasKey(section, passwordKey())) {
    bool ok = false;
    const QString password = unscrambledFromFile(ini.value(section, passwordKey()), &ok);
    if (ok) DatabasePassword = password;
  }
  ServerName = readText(ini, section, "ServerName", SystemName);
  LogName = readText(ini, section, "LogName", kDefaultLogName);
  DecimalSeparator = separatorOr(readText(ini, section, "DecimalSeparator"), systemDecimalSeparator());
  ThousandSeparator = separatorOr(readText(ini, section, "ThousandSeparator"), systemThousandSeparator());
  Station = readNumber<uint16_t>(ini, section, "Station", 0);
  Login = readText(ini, section, "Login");
  Empresa = readNumber<int32_t>(ini, section, "Empresa", 0);
  Estabelecimento = readNumber<uint16_t>(ini, section, "Estabelecimento", 0);
  Ano = readNumber<uint16_t>(ini, section, "Ano", 0);
  if (Ano == 0) Ano = static_cast<uint16_t>(today.year());
  // Read as a plain int because the valid range is narrower than the type: 13 passes readNumber,
  // and the next line puts today's month in its place. For Ano only 0 is replaced, which
  // readNumber also gives for a missing year or one above 65535.
  const int month = readNumber<int>(ini, section, "Mes", 0);
  Mes = static_cast<uint16_t>(month >= 1 && month <= 12 ? month : today.month());
  Security = readText(ini, section, "Security");
  Shell = readText(ini, section, "Shell");
  Plugins = readText(ini, section, "Plugins");
  ErrorLog = readText(ini, section, "ErrorLog");
  WindowWallpaper = readText(ini, section, "WindowWallpaper");
  VantorPaper = readText(ini, section, "VantorPaper");
  SGDB = readNumber<uint8_t>(ini, section, "SGDB", 0);
  Reports = AddBackslash(readText(ini, section, "Reports"));
  m_configuredReports = Reports;
  MultiAlias = readBool(ini, section, "MultiAlias", false);
  MultiAliasWeb = readBool(ini, section, "MultiAliasWeb", false);
  DiretorioMagneticos = readText(ini, section, "DiretorioMagneticos");
  AlertaBackup = readBool(ini, section, "AlertaBackup", true);
  AlertaAtualizacao = readBool(ini, section, "AlertaAtualizacao", true);
  HostName = readText(ini, section, "HostName");
  HostPath = readText(ini, section, "HostPath");
}

bool TsysControl::SaveToIni() {
  // The target is the shared file even when LoadConfig read the one beside the executable. Once
  // written there, the next LoadConfig under the same root prefers it.
  const QString fileName = GetSharedIniFileName();
  // An installation without the shared folder keeps its settings beside
  // the executable and never has them written.
  if (!QFileInfo(QFileInfo(fileName).path()).isDir()) return false;
  try {
    writeSettings(fileName);
    return true;
  } catch (const std::exception& error) {
    // Without a presenter, the false result is the only sign of the failure. Exceptions of other
    // types, and those ShowErrorMessage throws, pass on to the caller, which is why the destructor
    // has its own catch.
    if (hasMessagePresenter()) {
      ShowErrorMessage(QStringLiteral("Não foi possível gravar as configurações no arquivo \"") + fileName +
                       QStringLiteral("\"\n") + QString::fromStdString(error.what()));
    }
    return false;
  }
}

// The order matters: the existing file is loaded before the fields are put in, so that they
// replace its old values, and the owner-only setting comes before the save because the file holds
// the database password.
void TsysControl::writeSettings(const QString& fileName) const {
  IniFile ini;
  ini.setOwnerOnly(true);
  ini.load(fileName); // keeps the file's other sections and keys

  // The reports folder the file configured goes back unchanged (the
  // session's value may have been replaced for one client); without one,
  // the installation's reports folder.
  const QString reports = m_configuredReports.isEmpty()
                              ? installRoot() + QStringLiteral("Kelda") + kModuleName + QDir::separator() +
                                    QStringLiteral("Reports")
                              : m_configuredReports;

  const QString section = SystemName;
  // Each key has to match the name LoadFromIni reads; one changed on a single side would make the
  // setting fall back to its default at the next start.
  const auto put = [&](const char* key, const QString& value) {
    ini.setValue(section, QLatin1String(key), value);
  };
  put("LoginServerName", DatabaseUser);
  ini.setValue(section, passwordKey(), scrambledForFile(DatabasePassword));
  put("ServerName", ServerName);
  put("LogName", LogName);
  put("DecimalSeparator", DecimalSeparator);
  put("ThousandSeparator", ThousandSeparator);
  put("Station", QString::number(Station));
  put("Login", Login);
  put("Empresa", QString::number(Empresa));
  put("Estabelecimento", QString::number(Estabelecimento));
  put("Ano", QString::number(Ano));
  put("Mes", QString::number(Mes));
  put("Security", Security);
  put("Shell", Shell);
  put("Plugins", Plugins);
  put("ErrorLog", ErrorLog);
  put("WindowWallpaper", WindowWallpaper);
  put("VantorPaper", VantorPaper);
  put("SGDB", QString::number(SGDB));
  put("Reports", reports);
  put("MultiAlias", boolText(MultiAlias));
  put("MultiAliasWeb", boolText(MultiAliasWeb));
  put("DiretorioMagneticos", DiretorioMagneticos);
  put("AlertaBackup", boolText(AlertaBackup));
  put("AlertaAtualizacao", boolText(AlertaAtualizacao));
  put("HostName", HostName);
  put("HostPath", HostPath);
  ini.save(fileName);
}

// --- The process-wide instance -----------------------------------------------

TsysControl& sysControl() {
  if (!g_control) throw std::logic_error("no session object (sysControl) installed");
  return *g_control;
}

bool hasSysControl() {
  return g_control != nullptr;
}

// Scopes nest: with A installed and then B, the end of B brings A back.
ScopedSysControl::ScopedSysControl(TsysControl& control) : m_previous(g_control), m_installed(&control) {
  g_control = &control;
}

ScopedSysControl::~ScopedSysControl() {
  // Restores only while its own object is still the current one. When that object was destroyed
  // first, its destructor has already set the pointer to null, and it stays null.
  if (g_control == m_installed) g_control = m_previous;
}

} // namespace ld::fw
