#pragma once

#include "platform/IniFile.h"

#include <QString>

#include <functional>

namespace ld {

// The current user's registry, kept in an INI file: the key
// "\Software\Vantor\Davazedu\FormMain" is the section
// "[Software\Vantor\Davazedu\FormMain]" and its values are the section's keys.
// Key paths and value names ignore case, as in the Windows registry. The file
// is UTF-8, as registry texts are Unicode.
//
// Every write goes to disk at once: under a lock file beside the registry
// file it reloads the file, applies the change and replaces the file
// atomically, so that several Registry objects (and processes) writing
// different keys do not undo each other. Reads see the file
// as it was at the last openKey() or write.
class Registry {
public:
  // An empty `filePath` means defaultFilePath().
  explicit Registry(const QString& filePath = QString());

  // $LD_REGISTRY_FILE when set; else $XDG_CONFIG_HOME (or ~/.config) +
  // "/Vantor/registry.ini".
  static QString defaultFilePath();
  const QString& filePath() const { return m_filePath; }

  // A path starting with '\' is absolute; any other is relative to the open
  // key (or to the root when none is open). Returns false when the key does
  // not exist and `create` is false. A key exists when it was created or
  // has subkeys.
  bool openKey(const QString& path, bool create);
  void closeKey() { m_currentKey.clear(); }
  // The open key as "\Software\...", empty when none is open.
  QString currentPath() const;
  bool keyExists(const QString& path);

  // Values of the open key; readers give the default when no key is open,
  // writers throw std::logic_error then. Writers throw std::runtime_error
  // when the file cannot be written, std::invalid_argument for a value name
  // that is empty or holds '=' or a line break, or a text with a line break.
  QString readString(const QString& name, const QString& defaultValue = QString()) const;
  int readInteger(const QString& name, int defaultValue = 0) const;
  // Accepts integers (non-zero is true) and "true"/"false".
  bool readBool(const QString& name, bool defaultValue = false) const;
  void writeString(const QString& name, const QString& value);
  void writeInteger(const QString& name, int value);
  void writeBool(const QString& name, bool value);
  bool valueExists(const QString& name) const;
  bool deleteValue(const QString& name);

private:
  QString resolve(const QString& path) const;
  bool exists(const QString& section) const;
  void reload();
  // Reloads the file and applies `change` under the file's lock; saves when
  // `change` returns true.
  void update(const std::function<bool()>& change);
  void requireOpenKey(const char* operation) const;

  QString m_filePath;
  IniFile m_ini{IniFile::Encoding::Utf8};
  QString m_currentKey; // section name, without the leading '\'
};

} // namespace ld
