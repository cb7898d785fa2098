/*
 * Loads the list of update items that the engine plans from. fromFolder() reads items.txt line by
 * line and turns each entry into a TQueryItem, loading the named script at once, so a missing
 * script fails the load and not a half-done update. Resource paths and plain folders go through
 * the same code. Items keep the order of the list; nothing here sorts them.
 */
#include "updater/SysUpdateVersion.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace ld::updater {

namespace {

QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Script de atualização não encontrado [%1].").arg(path).toStdString());
  return QString::fromUtf8(f.readAll());
}

// "a\r\nb\n" gives "a" and "b". Only one empty last line is removed, so "a\n\n" keeps a blank
// second line, and empty text gives an empty list.
QStringList toLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  // A final line break does not start another line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

} // namespace

TQueryItem::TQueryItem(QString version, QStringList sql)
    : Name(QStringLiteral("ver ") + version), Sql(std::move(sql)), Version(std::move(version)) {}

QString TQueryItem::displayName() const {
  return Name.isEmpty() ? QStringLiteral("TQueryItem") : Name;
}

TSysUpdateVersion TSysUpdateVersion::builtIn() {
  return fromFolder(QStringLiteral(":/updatescripts"));
}

TSysUpdateVersion TSysUpdateVersion::fromFolder(const QString& folder) {
  static const QRegularExpression versionPattern(QStringLiteral("^\\d+(\\.\\d+)*$"));
  const QDir dir(folder);
  const QStringList lines = toLines(readText(dir.filePath(QStringLiteral("items.txt"))));
  TSysUpdateVersion out;
  // The index also counts skipped lines, so the error below names the line as an editor shows it.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2 || !versionPattern.match(parts[0]).hasMatch())
      throw std::runtime_error(
          QStringLiteral("Lista de atualizações inválida (linha %1): %2").arg(i + 1).arg(line).toStdString());
    const QString& version = parts[0];
    const QString& what = parts[1];
    if (what == QLatin1String("empty")) {
      out.Querys.emplace_back(version, QStringList());
    } else if (what == QLatin1String("pending")) {
      out.Querys.emplace_back(version, QStringList());
      // The item also joins the collection, so it still counts towards the target version. The
      // engine checks this list and refuses the run before changing anything.
      out.m_pending << version;
    } else {
      out.Querys.emplace_back(version, toLines(readText(dir.filePath(what))));
    }
  }
  return out;
}

} // namespace ld::updater
