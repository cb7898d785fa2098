/*
 * Turns a StagedFileError from creating or renaming a temporary file into an ExportError with the
 * same target and reason, so callers of stage() and commit() handle one error type.
 */
#include "platform/report/StagedFiles.h"

#include "platform/report/PageWriter.h"

namespace ld::report {

QString StagedFiles::stage(const QString& target) {
  try {
    return m_files.emplace_back(target, QStringLiteral(".tmp")).temporaryPath();
  } catch (const StagedFileError& e) {
    throw ExportError::cannotWrite(e.target(), e.reason());
  }
}

void StagedFiles::commit() {
  try {
    for (StagedFile& file : m_files)
      file.commit();
  } catch (const StagedFileError& e) {
    throw ExportError::cannotWrite(e.target(), e.reason());
  }
  m_files.clear();
}

} // namespace ld::report
