/*
 * Wraps the staged file so that its StagedFileError reaches callers as the line builder's
 * EACBrTXTClassErro, with the target path and the reason in the message.
 */
#include "sped/TxtTemporaryFile.h"

#include "sped/TxtClass.h"

namespace ld::sped {

namespace {

// A function of its own, so the constructor's initializer list can translate the exception while
// m_file is being built.
StagedFile create(const QString& target) {
  try {
    return StagedFile(target);
  } catch (const StagedFileError& e) {
    throw EACBrTXTClassErro(QStringLiteral("Não foi possível criar o arquivo temporário para \"%1\": %2")
                                .arg(target, e.reason()));
  }
}

} // namespace

TxtTemporaryFile::TxtTemporaryFile(const QString& target) : m_file(create(target)) {}

void TxtTemporaryFile::commit() {
  try {
    m_file.commit();
  } catch (const StagedFileError& e) {
    // Discarded before the throw, so the temporary file is gone even while this object still
    // lives.
    m_file.discard();
    throw EACBrTXTClassErro(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(e.target(), e.reason()));
  }
}

} // namespace ld::sped
