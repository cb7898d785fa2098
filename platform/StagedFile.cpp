/*
 * Creates an empty, uniquely named file beside a target for the caller to fill through its path,
 * then renames it over the target or removes it. A constructor that returns has always set
 * m_temporary, which commit and discard rely on.
 */
#include "platform/StagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace ld {

StagedFileError::StagedFileError(const QString& target, const QString& reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(target, reason).toStdString()), m_target(target),
      m_reason(reason) {}

StagedFile::StagedFile(const QString& target, const QString& suffix) : m_target(target) {
  const QString base = QFileInfo(target).absoluteFilePath();
  QString error;
  for (int attempt = 0; attempt < 100 && m_temporary.isEmpty(); ++attempt) {
    const QString name =
        base + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
        suffix;
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      m_temporary = name;
    } else {
      error = file.errorString();
      // A file of that name means a clash, worth another random name; any other failure, such as a
      // missing folder, would only repeat.
      if (!file.exists()) break;
    }
  }
  if (m_temporary.isEmpty()) throw StagedFileError(target, error);
  if (QFileInfo::exists(target)) QFile::setPermissions(m_temporary, QFile::permissions(target));
}

StagedFile::~StagedFile() {
  discard();
}

void StagedFile::commit() {
  if (m_committed) return;
  std::error_code error;
  // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do.
  std::filesystem::rename(std::filesystem::path(m_temporary.toStdU16String()),
                          std::filesystem::path(m_target.toStdU16String()), error);
  if (error) throw StagedFileError(m_target, QString::fromLocal8Bit(error.message()));
  m_committed = true;
}

void StagedFile::discard() {
  if (m_committed || m_temporary.isEmpty()) return;
  QFile::remove(m_temporary);
}

} // namespace ld
