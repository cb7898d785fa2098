#pragma once

#include "platform/StagedFile.h"

#include <QString>

namespace ld::sped {

// The file a generation writes: a unique temporary file beside the target,
// moved over the target only once every block is written. Until then the
// target name holds nothing, so a failed run leaves neither a partial file
// nor (once this object is gone) a temporary one.
//
//   TxtTemporaryFile out(target);         // reserves "<target>.<8 hex digits>"
//   blocks write to out.temporaryPath();
//   out.commit();                         // renames it over the target
//   (an exception before commit: the destructor removes the temporary file)
class TxtTemporaryFile {
public:
  // Raises EACBrTXTClassErro when the temporary file cannot be created. The
  // file gets the permissions of an existing target, else those of any new
  // file.
  explicit TxtTemporaryFile(const QString& target);
  TxtTemporaryFile(const TxtTemporaryFile&) = delete;
  TxtTemporaryFile& operator=(const TxtTemporaryFile&) = delete;

  const QString& target() const { return m_file.target(); }
  const QString& temporaryPath() const { return m_file.temporaryPath(); }
  bool committed() const { return m_file.committed(); }

  // Replaces the target by the temporary file. Raises EACBrTXTClassErro
  // when that fails; the temporary file is removed then.
  void commit();
  // Removes the temporary file (nothing after commit).
  void discard() { m_file.discard(); }

private:
  StagedFile m_file;
};

} // namespace ld::sped
