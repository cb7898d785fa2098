#pragma once

#include <QString>

namespace ld::updater {

// Orders schema versions ("2.0.4.4") part by part as numbers, so "2.0.10.0"
// comes after "2.0.9.0". Missing parts count as 0 ("2.0" equals "2.0.0.0");
// a part that is not a number is compared as text after the numbers of the
// same position. Blanks around the version and its parts are ignored. An
// empty version is older than any other.
// Returns a negative number, 0 or a positive number as `a` is older than,
// the same as or newer than `b`.
int compareVersions(const QString& a, const QString& b);

// True when `candidate` is newer than `stored`.
inline bool isNewerVersion(const QString& candidate, const QString& stored) {
  return compareVersions(candidate, stored) > 0;
}

} // namespace ld::updater
