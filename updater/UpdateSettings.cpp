/*
 * Builds the paths of the configuration files and reads two settings in different ways.
 * MultiAliasWeb is found by scanning the plain lines of the file, while the password comes from a
 * temporary session object that loads the whole configuration.
 */
#include "updater/UpdateSettings.h"

#include "framework/session/SysControl.h"
#include "platform/Aliases.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace ld::updater {

namespace {

QString settingsFolder(const QString& installRoot) {
  return QDir(installRoot).filePath(QStringLiteral("Kelda") + fw::kModuleName);
}

} // namespace

QString UpdateSettings::settingsFileName(const QString& installRoot, const QString& systemName) {
  return QDir(settingsFolder(installRoot)).filePath(systemName + QStringLiteral(".ini"));
}

QString UpdateSettings::aliasFileName(const QString& installRoot) {
  return QDir(settingsFolder(installRoot)).filePath(QLatin1String(Aliases::FileName));
}

QString UpdateSettings::multiAliasWebValue(const QStringList& lines) {
  for (const QString& line : lines) {
    // Only the first "=" separates name and value, so "multialiasweb = A=B" gives "A=B".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(QLatin1String("MultiAliasWeb"), Qt::CaseInsensitive) == 0)
      return line.mid(eq + 1).trimmed();
  }
  return QString();
}

QString UpdateSettings::readMultiAliasWeb(const QString& settingsFile) {
  if (!QFileInfo(settingsFile).isFile())
    throw std::runtime_error(
        QStringLiteral("Arquivo de configuração não encontrado [%1].").arg(settingsFile).toStdString());
  QString text = win1252::readFile(settingsFile);
  // The pairs must be replaced before the lone carriage returns, or each CR LF would become two
  // line breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return multiAliasWebValue(text.split(QLatin1Char('\n')));
}

QString UpdateSettings::readDatabasePassword(const QString& settingsFile, const QString& installRoot,
                                             const QString& systemName) {
  // A session object of its own, so the program's one stays unloaded and
  // nothing is written back.
  fw::TsysControl settings;
  // Set before loading, so the object's destruction writes nothing back even when LoadFromIni
  // throws.
  settings.setWriteBackOnDestroy(false);
  settings.setInstallRoot(installRoot);
  settings.SystemName = systemName;
  settings.LoadFromIni(settingsFile);
  return settings.DatabasePassword;
}

} // namespace ld::updater
