/*
 * Builds a client's folder and limits typed file names to it. MultiClientFileFolder gives the
 * folder with its closing separator, and ConfinedFileName relies on that separator when it appends
 * the name. No disk is touched: both work on the text alone.
 */
#include "framework/record/MultiClientFiles.h"

#include <QDir>

#include <stdexcept>

namespace ld::fw {

QString MultiClientFileFolder(const TsysControl& session) {
  if (!session.MultiAliasWeb) return QString();
  // Checked only in multi-client mode, before the code becomes part of a path.
  if (!IsValidClientCode(session.ClientCode))
    throw std::invalid_argument(
        QStringLiteral("Código do cliente inválido [%1].").arg(session.ClientCode).toStdString());
  QString base = QDir::fromNativeSeparators(session.DiretorioMagneticos);
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return QDir::toNativeSeparators(base + session.ClientCode + QLatin1Char('/'));
}

std::optional<QString> ConfinedFileName(const QString& folder, const QString& typed) {
  QString name = typed;
  const QString nativeFolder = QDir::toNativeSeparators(folder);
  // Converting separators keeps the length, so the prefix can be cut from the text as typed. A
  // folder written in different case does not match and is refused below for its separators.
  if (!folder.isEmpty() && QDir::toNativeSeparators(name).startsWith(nativeFolder))
    name = name.mid(nativeFolder.size());
  name = name.trimmed();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return std::nullopt;
  // No folder part at all: neither separator (the system's own files name
  // folders with "\"), nor a drive.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
    return std::nullopt;
  return QDir::toNativeSeparators(QDir::fromNativeSeparators(folder) + name);
}

QString FileOutsideFolderText(const QString& folder, const QString& typed) {
  return QStringLiteral("Informe somente o nome do arquivo: [%1] não fica na pasta [%2].").arg(typed, folder);
}

} // namespace ld::fw
