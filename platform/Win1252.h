#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1252 ("ANSI") text, the encoding of the configuration and exchange
// files that the system reads and writes. The table is our own, so the codec
// does not depend on what the platform's converters happen to support.
namespace ld::win1252 {

// Characters without a Windows-1252 byte become '?' and set *ok to false
// (*ok is true otherwise). A surrogate pair counts as one character.
QByteArray encode(const QString& text, bool* ok = nullptr);

// Every byte has a meaning: 0x80..0x9F follow the Windows table (0x80 is the
// euro sign); the five bytes the table leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same number, so that
// decoding and encoding again gives back the same bytes.
QString decode(QByteArrayView bytes);

// Reads a whole file as Windows-1252. Throws std::runtime_error naming the
// file when it cannot be read.
QString readFile(const QString& path);

// Replaces a file with `text` in Windows-1252, atomically (the old contents
// stay until the new ones are complete). Throws std::runtime_error naming the
// file when it cannot be written or when `text` holds a character that
// Windows-1252 cannot represent (nothing is written then).
void writeFile(const QString& path, const QString& text);

} // namespace ld::win1252
