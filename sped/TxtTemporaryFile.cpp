#include "sped/TxtTemporaryFile.h"

#include "sped/TxtClass.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace ld::sped {

TxtTemporaryFile::TxtTemporaryFile(const QString& target) : m_target(target) {
  // Created exclusively under a name of our own, as an ordinary file would be
  // (a QTemporaryFile is readable by its owner only, and the rename would
  // hand that to the finished file); an existing target lends its
  // permissions.
  const QString base = QFileInfo(target).absoluteFilePath();
  QString error;
  for (int attempt = 0; attempt < 100 && m_temporary.isEmpty(); ++attempt) {
    const QString name =
        base + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      m_temporary = name;
    } else {
      error = file.errorString();
      if (!file.exists()) break;
    }
  }
  if (m_temporary.isEmpty())
    throw EACBrTXTClassErro(
        QStringLiteral("Não foi possível criar o arquivo temporário para \"%1\": %2").arg(target, error));
  if (QFileInfo::exists(target)) QFile::setPermissions(m_temporary, QFile::permissions(target));
}

TxtTemporaryFile::~TxtTemporaryFile() {
  discard();
}

void TxtTemporaryFile::commit() {
  if (m_committed) return;
  // rename() replaces an existing target in one step.
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(m_temporary.toStdU16String()),
                          std::filesystem::path(m_target.toStdU16String()), error);
  if (error) {
    discard();
    throw EACBrTXTClassErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                .arg(m_target, QString::fromLocal8Bit(error.message())));
  }
  m_committed = true;
}

void TxtTemporaryFile::discard() {
  if (m_committed || m_temporary.isEmpty()) return;
  QFile::remove(m_temporary);
}

} // namespace ld::sped
