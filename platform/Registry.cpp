/*
 * Keeps a tree of keys and values in an INI file, where a key's path is its section name. openKey
 * picks the section that the read and write methods work on, so it comes first: without it readers
 * return their defaults and writers throw. Reads use the copy in memory, which openKey, keyExists
 * and the writes refresh. Changes go through update, which locks, reloads, runs a callback and
 * saves if the callback says so.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <stdexcept>
#include <string>

namespace ld {

namespace {

const QLatin1Char kSeparator('\\');
constexpr int kLockTimeoutMs = 10000;

} // namespace

Registry::Registry(const QString& filePath) : m_filePath(filePath.isEmpty() ? defaultFilePath() : filePath) {
  reload();
}

QString Registry::defaultFilePath() {
  const QString fromEnvironment = qEnvironmentVariable("LD_REGISTRY_FILE");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset; otherwise the file's place would change with the
  // working directory.
  if (configHome.isEmpty() || QDir::isRelativePath(configHome))
    configHome = QDir::homePath() + QLatin1String("/.config");
  return configHome + QLatin1String("/Vantor/registry.ini");
}

QString Registry::currentPath() const {
  return m_currentKey.isEmpty() ? QString() : kSeparator + m_currentKey;
}

// A failed open leaves the previously open key in place, since m_currentKey changes only once the
// section exists. A path with no parts, such as "\", cannot be opened.
bool Registry::openKey(const QString& path, bool create) {
  reload();
  const QString section = resolve(path);
  if (section.isEmpty()) return false;
  if (!exists(section)) {
    if (!create) return false;
    update([&] {
      if (exists(section)) return false; // another writer created it meanwhile
      m_ini.addSection(section);
      return true;
    });
  }
  m_currentKey = section;
  // Keep the spelling of the file when the key has a section of its own.
  for (const QString& name : m_ini.sections()) {
    // With a section Software\App in the file, opening \software\app stores Software\App. A key
    // known only through its subkeys matches nothing here and keeps the caller's spelling.
    if (name.compare(section, Qt::CaseInsensitive) == 0) m_currentKey = name;
  }
  return true;
}

bool Registry::keyExists(const QString& path) {
  reload();
  const QString section = resolve(path);
  return !section.isEmpty() && exists(section);
}

QString Registry::readString(const QString& name, const QString& defaultValue) const {
  if (m_currentKey.isEmpty()) return defaultValue;
  return m_ini.value(m_currentKey, name, defaultValue);
}

int Registry::readInteger(const QString& name, int defaultValue) const {
  if (m_currentKey.isEmpty()) return defaultValue;
  return m_ini.intValue(m_currentKey, name, defaultValue);
}

bool Registry::readBool(const QString& name, bool defaultValue) const {
  // A missing value reads as empty text, which is neither a number nor a word, so it ends at
  // defaultValue, as "yes" does; " 2 " gives true.
  const QString text = readString(name).trimmed();
  bool isNumber = false;
  const qlonglong number = text.toLongLong(&isNumber);
  if (isNumber) return number != 0;
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  return defaultValue;
}

void Registry::writeString(const QString& name, const QString& value) {
  requireOpenKey("writeString");
  update([&] {
    m_ini.setValue(m_currentKey, name, value);
    return true;
  });
}

void Registry::writeInteger(const QString& name, int value) {
  writeString(name, QString::number(value));
}

void Registry::writeBool(const QString& name, bool value) {
  writeString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Registry::valueExists(const QString& name) const {
  return !m_currentKey.isEmpty() && m_ini.hasKey(m_currentKey, name);
}

bool Registry::deleteValue(const QString& name) {
  requireOpenKey("deleteValue");
  bool removed = false;
  // The assignment's result is also what update receives, so a name that was not there causes no
  // save.
  update([&] { return removed = m_ini.removeKey(m_currentKey, name); });
  return removed;
}

// "\A\B", "A\B\" and "A\\B" all give "A\B"; a relative path hangs below the
// open key.
QString Registry::resolve(const QString& path) const {
  QStringList parts;
  // With A\B open, C resolves to A\B\C and \C to C.
  if (!path.startsWith(kSeparator) && !m_currentKey.isEmpty()) parts.append(m_currentKey);
  for (const QString& part : path.split(kSeparator)) {
    if (!part.trimmed().isEmpty()) parts.append(part.trimmed());
  }
  return parts.join(kSeparator);
}

bool Registry::exists(const QString& section) const {
  if (m_ini.hasSection(section)) return true;
  // The separator ends the prefix so that A\BC does not count as a subkey of A\B.
  const QString prefix = section + kSeparator;
  for (const QString& name : m_ini.sections()) {
    if (name.startsWith(prefix, Qt::CaseInsensitive)) return true;
  }
  return false;
}

void Registry::reload() {
  m_ini.load(m_filePath);
}

// The reload, the change and the save happen under a lock file beside the
// registry file, so that a writer in another process cannot save between our
// reload and our save and lose our change (or we lose its).
void Registry::update(const std::function<bool()>& change) {
  const QString folder = QFileInfo(m_filePath).absolutePath();
  if (!QDir().mkpath(folder))
    throw std::runtime_error("cannot create the folder \"" + folder.toStdString() +
                             "\" of the registry file");
  QLockFile lock(m_filePath + QLatin1String(".lock"));
  if (!lock.tryLock(kLockTimeoutMs))
    throw std::runtime_error("cannot lock the registry file \"" + m_filePath.toStdString() + "\"");
  // Replaces the copy in memory, so change works on what other writers saved last. The lock is
  // held until this function ends, also by an exception.
  reload();
  if (change()) m_ini.save(m_filePath);
}

void Registry::requireOpenKey(const char* operation) const {
  if (m_currentKey.isEmpty())
    throw std::logic_error(std::string("Registry::") + operation + ": no key is open");
}

} // namespace ld
