#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace ld {

// The database aliases (the stand-in for the BDE alias configuration): one
// INI section per alias in the file "Aliases.ini" beside the configuration
// file, with the parameter names the aliases always had: "SERVER NAME"
// (a plain path for the embedded engine, or host:path), "USER NAME" and
// "DRIVER" ("INTRBASE"). Alias names compare without regard to case.
class Aliases {
public:
  static constexpr const char* FileName = "Aliases.ini";

  Aliases() = default;
  // Reads the file; a missing file means no aliases. Throws
  // std::runtime_error naming the file when it exists but cannot be read.
  explicit Aliases(const QString& path);

  const QString& path() const { return m_path; }
  bool exists(const QString& alias) const;
  QStringList names() const;
  // All parameters of an alias; empty when the alias does not exist.
  QMap<QString, QString> params(const QString& alias) const;
  QString param(const QString& alias, const QString& name) const;

  // Adds or replaces an alias and writes the file (readable by its owner only).
  void setAlias(const QString& alias, const QString& serverName, const QString& userName);

private:
  QString m_path;
  QMap<QString, QMap<QString, QString>> m_aliases; // key: alias in upper case
  QMap<QString, QString> m_spelling;               // upper case -> as written
};

} // namespace ld
