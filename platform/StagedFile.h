#pragma once

#include <QString>

#include <stdexcept>

namespace ld {

// Why a StagedFile could not be created or put in place: the target it was
// for and the system's reason, for the caller to word in its own message.
class StagedFileError : public std::runtime_error {
public:
  StagedFileError(const QString& target, const QString& reason);
  const QString& target() const { return m_target; }
  const QString& reason() const { return m_reason; }

private:
  QString m_target;
  QString m_reason;
};

// A file written under a temporary name beside its target and renamed over
// it by commit(), so that the target holds either what it held before or the
// complete new contents. The temporary file is removed when this object goes
// without a commit.
//
//   StagedFile out(target);        // creates "<target>.<8 hex digits><suffix>"
//   write to out.temporaryPath();
//   out.commit();                  // renames it over the target
class StagedFile {
public:
  // Creates an empty temporary file exclusively in `target`'s folder (so that
  // the rename replaces the target in one step), under a name of our own so
  // that two writers of one target never share it. It gets the permissions of
  // an existing target, else those of any new file (a QTemporaryFile would be
  // readable by its owner only, and the rename would hand that on). Throws
  // StagedFileError when it cannot be created.
  explicit StagedFile(const QString& target, const QString& suffix = QString());
  ~StagedFile(); // discard() unless committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const QString& target() const { return m_target; }
  const QString& temporaryPath() const { return m_temporary; }
  bool committed() const { return m_committed; }

  // Renames the temporary file over the target (nothing once committed).
  // Throws StagedFileError when that fails; the temporary file stays until
  // discard() or the destructor.
  void commit();
  // Removes the temporary file (nothing after commit).
  void discard();

private:
  QString m_target;
  QString m_temporary;
  bool m_committed = false;
};

} // namespace ld
