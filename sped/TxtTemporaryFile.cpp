#include "sped/TxtTemporaryFile.h"

#include "sped/TxtClass.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace ld::sped {

TxtTemporaryFile::TxtTemporaryFile(const QString& target) : m_target(target) {
  QTemporaryFile file(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX"));
  file.setAutoRemove(false);
  if (!file.open())
    throw EACBrTXTClassErro(QStringLiteral("Não foi possível criar o arquivo temporário para \"%1\": %2")
                                .arg(target, file.errorString()));
  m_temporary = file.fileName();
  file.close();
}

TxtTemporaryFile::~TxtTemporaryFile() {
  discard();
}

void TxtTemporaryFile::commit() {
  if (m_committed) return;
  // rename() replaces an existing target in one step.
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(m_temporary).toStdString()),
                          std::filesystem::path(QFile::encodeName(m_target).toStdString()), error);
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
