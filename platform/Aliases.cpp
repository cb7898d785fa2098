/*
 * Keeps an INI file's sections in memory under upper-cased keys, so lookups ignore case and never
 * reread the file. A second map holds each section name as written, for names(). setAlias()
 * updates the file first and both maps after it.
 */
#include "platform/Aliases.h"

#include "platform/IniFile.h"

namespace ld {

Aliases::Aliases(const QString& path) : m_path(path) {
  IniFile ini;
  // With nothing loaded the maps stay empty, but the path is kept, so setAlias() can still write
  // there.
  if (!ini.load(path)) return;
  for (const QString& section : ini.sections()) {
    QMap<QString, QString> params;
    for (const QString& key : ini.keys(section))
      params.insert(key.toUpper(), ini.value(section, key));
    m_aliases.insert(section.toUpper(), params);
    m_spelling.insert(section.toUpper(), section);
  }
}

bool Aliases::exists(const QString& alias) const {
  return m_aliases.contains(alias.toUpper());
}

QStringList Aliases::names() const {
  // Sorted by the upper-case key, not in file order.
  return m_spelling.values();
}

QMap<QString, QString> Aliases::params(const QString& alias) const {
  return m_aliases.value(alias.toUpper());
}

QString Aliases::param(const QString& alias, const QString& name) const {
  return m_aliases.value(alias.toUpper()).value(name.toUpper());
}

void Aliases::setAlias(const QString& alias, const QString& serverName, const QString& userName) {
  IniFile ini;
  ini.load(m_path);
  ini.setOwnerOnly(true);
  ini.setValue(alias, QStringLiteral("DRIVER"), QStringLiteral("INTRBASE"));
  ini.setValue(alias, QStringLiteral("SERVER NAME"), serverName);
  ini.setValue(alias, QStringLiteral("USER NAME"), userName);
  ini.save(m_path);
  // Reached only once save() has returned: an exception there leaves the maps as they were.
  m_aliases[alias.toUpper()] = {{QStringLiteral("DRIVER"), QStringLiteral("INTRBASE")},
                                {QStringLiteral("SERVER NAME"), serverName},
                                {QStringLiteral("USER NAME"), userName}};
  m_spelling[alias.toUpper()] = alias;
}

} // namespace ld
