#pragma once

#include <QByteArray>
#include <QString>

// The program's own reversible scrambler for short texts (the database
// password and its key in the configuration file, and legacy user
// passwords). It is not encryption: it only keeps a text from being read at a
// glance. Applying it twice gives back the original text.
namespace ld {

// Walks the bytes with a cursor over a table of four odd signed 8-bit values
// (cycling 0, 1, 2, 3, 0, ...): an odd byte has the current value subtracted,
// an even byte has it added, modulo 256. The values must never change: stored
// passwords and configuration files depend on them.
QByteArray ScrambleString(const QByteArray& bytes);

// The same over the text's Windows-1252 bytes (the texts' own encoding); the
// result decodes back from those bytes, so it round-trips exactly for any
// text that Windows-1252 can represent.
QString ScrambleString(const QString& text);

} // namespace ld
