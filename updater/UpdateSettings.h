#pragma once

#include <QString>
#include <QStringList>

namespace ld::updater {

// What Renovo takes from the installation: the configuration file it shares
// with Ledgerdesk and the database aliases beside it.
class UpdateSettings {
public:
  // "<root>Kelda<module>/<system>.ini": the configuration file in the
  // installation root (folder KeldaRovevozo, file Davazedu.ini).
  static QString settingsFileName(const QString& installRoot, const QString& systemName);
  // "<root>Kelda<module>/Aliases.ini".
  static QString aliasFileName(const QString& installRoot);

  // The value that a line "MultiAliasWeb=<value>" assigns, wherever the line
  // stands (sections are not looked at); the first such line counts. The
  // name compares without regard to case; name and value are trimmed as the
  // configuration reader trims them. Empty when no line assigns it.
  static QString multiAliasWebValue(const QStringList& lines);
  // Reads the file's lines (Windows-1252) and gives the value as above.
  // Throws std::runtime_error when the file does not exist or cannot be read.
  static QString readMultiAliasWeb(const QString& settingsFile);

  // The database administrator's password, read from the configuration
  // file as Ledgerdesk reads it (its default when the file holds none).
  // Throws fw::EProgramEnd, after showing why, when the file cannot be
  // written (the configuration reader insists on that).
  static QString readDatabasePassword(const QString& settingsFile, const QString& installRoot,
                                      const QString& systemName);
};

} // namespace ld::updater
