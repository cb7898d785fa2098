#pragma once

#include "platform/StagedFile.h"

#include <QString>

#include <deque>

namespace ld::report {

// Files written under temporary names beside their targets and put in place
// together by commit(): until then, and after any failure, every target keeps
// what it held. Temporary files not committed are removed when this object
// goes. Writers that stream into one device use QSaveFile instead; this serves
// those that hand a file name or a device to a painter or image writer, and
// sets of files (one image per page) that must all be complete before any
// replaces an older one.
class StagedFiles {
public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // Creates an empty temporary file in `target`'s folder (so that the final
  // rename replaces the target in one step) with the permissions an existing
  // target has, and returns its name. Throws ExportError when it cannot.
  QString stage(const QString& target);
  // Renames every temporary file over its target, in the order staged.
  // Throws ExportError when one cannot be.
  void commit();

private:
  std::deque<StagedFile> m_files;
};

} // namespace ld::report
