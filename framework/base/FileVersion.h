#pragma once

#include <QString>

// File versions, as the about box, the database version check and the update
// guide read them.
//
// The running program's version is the one compiled into this build
// (2.0.4.4). Any other file is searched for a fixed file-version block, the
// layout of a Windows version resource (signature 0xFEEF04BD, structure
// version 1.0, then the version as two little-endian 32-bit words: major <<
// 16 | minor, release << 16 | build); that reads the siblings' Windows
// executables and any file that carries such a block.
namespace ld {

struct FileVersionNumbers {
  int Major = 0;
  int Minor = 0;
  int Release = 0;
  int Build = 0;

  friend bool operator==(const FileVersionNumbers&, const FileVersionNumbers&) = default;
};

// Throws std::runtime_error "Can't get file version information for <file>"
// when the file has no version (or cannot be read).
FileVersionNumbers GetFileVersionNumbers(const QString& fileName);

// All 0 when the file does not exist or carries no version information (a
// sibling program that is not installed, or one without a version, counts as
// "0.0.0.0"); otherwise as GetFileVersionNumbers.
FileVersionNumbers GetFileVersionNumbersIfExists(const QString& fileName);

// "%d.%d.%d.%d" of GetFileVersionNumbers; throws as it does.
QString GetFileVersionStr(const QString& fileName);

} // namespace ld
